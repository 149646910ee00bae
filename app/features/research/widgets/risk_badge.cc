/*
 * Maps a breakout alert's risk level and status to colours and draws each as a text chip; both
 * public builders go through one helper, so the two chips differ only in text and colour.
 */
#include "app/features/research/widgets/risk_badge.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

Color riskLevelColor(RiskLevel level) {
  switch (level) {
    case RiskLevel::low:
      return AppColors::gain();
    case RiskLevel::high:
      return AppColors::loss();
    // Medium takes the return after the switch, which also covers a value outside the enum.
    case RiskLevel::medium:
      break;
  }
  return kAmberTone;
}

Color alertStatusColor(AlertStatus status) {
  switch (status) {
    case AlertStatus::targetHit:
      return AppColors::gain();
    case AlertStatus::stoppedOut:
      return AppColors::loss();
    case AlertStatus::expired:
      return AppColors::textTertiary();
    // With no default label here, a compiler can warn about a status added without a case.
    case AlertStatus::active:
      break;
  }
  return kBrandGreen;
}

namespace {

Gtk::Widget* alertBadgeLabel(const char* text, Color c) {
  return ui::box(
      ui::text(text, AppTextStyle().text10().semiBold().color(c)),
      BoxStyle{
          .color = c.withOpacityFactor(0.15), .radius = 4, .padding = Insets::symmetric(8, 3)});
}

}  // namespace

Gtk::Widget* riskBadge(RiskLevel level) {
  return alertBadgeLabel(riskLevelLabel(level), riskLevelColor(level));
}

Gtk::Widget* alertStatusBadge(AlertStatus status) {
  return alertBadgeLabel(alertStatusLabel(status), alertStatusColor(status));
}

}  // namespace veltaro

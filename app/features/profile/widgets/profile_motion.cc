#include "app/features/profile/widgets/profile_motion.h"

#include <algorithm>
#include <cctype>

#include "app/core/services/app_logger.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/press_scale.h"
#include "app/core/utils/safe_launch_url.h"

namespace veltaro {

namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

Gtk::Widget* pressableScale(Gtk::Widget* child, std::function<void()> onTap,
                            const std::string& name, bool enabled, double pressedScale) {
  auto* target = ui::tap(child, std::move(onTap), {.enabled = enabled, .name = name});
  return pressScaleMotion(target, target, pressedScale, 130, Curve::easeOut, 130, Curve::easeOut);
}

Gtk::Widget* profileSectionTitle(const std::string& title) {
  auto* bar =
      ui::box(ui::gap(0),
              BoxStyle{.color = kProfileBrandGreen, .radius = 2, .minWidth = 4, .minHeight = 16});
  return ui::row(
      {bar, ui::gap(8),
       ui::text(upper(title), AppTextStyle::text12SemiBold().textSecondary().letterSpacing(0.6))});
}

Gtk::Widget* profileActionTile(const ProfileMenuAction& action, bool showDivider) {
  const Color accent = action.accentColor.value_or(kProfileBrandGreen);
  auto* leading = ui::box(
      ui::center(ui::icon(action.icon, 20, accent)),
      BoxStyle{
          .color = accent.withOpacityFactor(0.12), .radius = 12, .minWidth = 40, .minHeight = 40});
  Gtk::Widget* trailing = action.trailing;
  if (trailing == nullptr) {
    trailing =
        ui::box(ui::icon("chevron-right", 16, AppColors::textTertiary()),
                BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(4)});
  }
  auto* content = ui::row(
      {leading, ui::gap(12),
       ui::expanded(ui::column(
           {ui::text(action.label, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1}),
            ui::gap(2),
            ui::text(action.subtitle, AppTextStyle::text12Regular().textTertiary(),
                     {.maxLines = 1})})),
       ui::gap(8), trailing});
  auto* tile =
      pressableScale(ui::padding(content, Insets::symmetric(4, 10)), action.onTap, action.label);
  if (!showDivider) return tile;
  return ui::column({tile, ui::divider({.indent = 52})});
}

Gtk::Widget* profileMenuSection(const std::string& title,
                                const std::vector<ProfileMenuAction>& actions) {
  ui::Children children{profileSectionTitle(title), ui::gap(8)};
  for (std::size_t i = 0; i < actions.size(); ++i) {
    children.push_back(profileActionTile(actions[i], i + 1 < actions.size()));
  }
  return ui::card(ui::column(std::move(children)), {.radius = 18,
                                                    .color = AppColors::card(),
                                                    .padding = Insets::all(14),
                                                    .border = Border{1, AppColors::border()}});
}

}  // namespace veltaro

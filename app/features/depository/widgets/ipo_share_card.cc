#include "app/features/depository/widgets/ipo_share_card.h"

#include <cairomm/context.h>

#include "app/core/gen/assets.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/depository/models/credential_forms.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "app/features/market/utils/home_share.h"

namespace veltaro {

namespace {

constexpr Color kFailedAmber = Color::hex(0xC98F0A);
constexpr Color kAllottedTint = Color::hex(0xF59E0B);

const char* statusIcon(IpoCheckOutcome outcome) {
  switch (outcome) {
    case IpoCheckOutcome::allotted:
      return "circle-check";
    case IpoCheckOutcome::notAllotted:
      return "circle-x";
    case IpoCheckOutcome::checkFailed:
      return "circle-alert";
  }
  return "circle-alert";
}

std::string withoutScheme(std::string address) {
  for (const char* scheme : {"https://", "http://"}) {
    if (address.rfind(scheme, 0) == 0) return address.substr(std::string(scheme).size());
  }
  return address;
}

Gtk::Widget* batchRow(const IpoShareEntry& e) {
  const Color color = ipoOutcomeColor(e.outcome);
  const bool failed = e.outcome == IpoCheckOutcome::checkFailed;
  return ui::box(
      ui::row(
          {ui::icon(statusIcon(e.outcome), 18, color),
           ui::expanded(ui::column(
               {ui::text(e.label, AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1}),
                ui::text(maskBoid(e.boid), AppTextStyle::text11Regular().textSecondary(),
                         {.maxLines = 1})},
               {.spacing = 1})),
           ui::text(ipoShareStatusText(e), AppTextStyle::text12Bold().color(color))},
          {.spacing = 10, .cross = ui::CrossAxis::center}),
      BoxStyle{.color = failed ? AppColors::card() : color.withOpacityFactor(0.08),
               .radius = 10,
               .padding = Insets::symmetric(10, 5),
               .border = Border{1, failed ? AppColors::border() : color.withOpacityFactor(0.35)}});
}

Gtk::Widget* shareQr() {
  return ui::box(styledQr(kProductWebAddress, 64),
                 BoxStyle{.color = Color::hex(0xFFFFFF), .radius = 10, .padding = Insets::all(5)});
}

}  // namespace

Color ipoOutcomeColor(IpoCheckOutcome outcome) {
  switch (outcome) {
    case IpoCheckOutcome::allotted:
      return AppColors::gain();
    case IpoCheckOutcome::notAllotted:
      return AppColors::loss();
    case IpoCheckOutcome::checkFailed:
      return kFailedAmber;
  }
  return kFailedAmber;
}

Gtk::Widget* ipoShareCardBatch(const std::string& companyName,
                               const std::vector<IpoShareEntry>& entries,
                               const std::string& scrip) {
  const IpoShareRows rows = ipoShareRows(entries);
  const bool anyAllotted = rows.allottedCount > 0;
  const Color headline = anyAllotted ? AppColors::gain() : AppColors::loss();
  const Color background = AppColors::background();
  const Color tint = anyAllotted ? background.mix(kAllottedTint, 0.22)
                                 : background.mix(AppColors::textSecondary(), 0.10);

  Gtk::Widget* brand =
      ui::row({ui::box(Assets::images.veltaroLogo.image({.width = 34, .height = 34}),
                       BoxStyle{.radius = 8}),
               ui::expanded(ui::column(
                   {ui::text("Veltaro", AppTextStyle::text18Bold().textPrimary()),
                    ui::text("Bulk IPO Result", AppTextStyle::text11SemiBold().color(kKitGreen))},
                   {.spacing = 0})),
               ui::box(ui::text("N E P S E", AppTextStyle::text10Bold().color(kKitGreen)),
                       BoxStyle{.color = kKitGreen.withOpacityFactor(0.10),
                                .radius = 10,
                                .padding = Insets::symmetric(8, 3),
                                .border = Border{1, kKitGreen.withOpacityFactor(0.4)}})},
              {.spacing = 10, .cross = ui::CrossAxis::center});

  ui::Children body = {
      ui::align(ui::box(ui::text(scrip.empty() ? "IPO" : scrip,
                                 AppTextStyle::text18Bold().color(kKitGreen)),
                        BoxStyle{.color = kKitGreen.withOpacityFactor(0.10),
                                 .radius = 8,
                                 .padding = Insets::symmetric(10, 3)}),
                ui::Alignment::centerLeft),
      ui::text(companyName, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 2}),
      ui::row({ui::icon(anyAllotted ? "party-popper" : "circle-x", 24, headline),
               ui::text(std::to_string(rows.allottedCount) + " ",
                        AppTextStyle::text24Bold().color(headline)),
               ui::text("of " + std::to_string(rows.total) + " allotted",
                        AppTextStyle::text16SemiBold().textPrimary())},
              {.spacing = 6, .cross = ui::CrossAxis::center})};
  for (const auto& e : rows.rows) body.push_back(batchRow(e));
  if (rows.more > 0) {
    body.push_back(
        ui::text(ipoShareMoreLine(rows.more), AppTextStyle::text12Medium().textSecondary()));
  }

  Gtk::Widget* footer = ui::box(
      ui::row({ui::expanded(ui::column(
                   {ui::row({ui::icon("search-check", 16, kKitGreen),
                             ui::text("Check yours free",
                                      AppTextStyle::text14SemiBold().textPrimary())},
                            {.spacing = 6, .cross = ui::CrossAxis::center}),
                    ui::text("All your BOIDs in one tap",
                             AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1}),
                    ui::text(withoutScheme(kProductWebAddress),
                             AppTextStyle::text11SemiBold().color(kKitGreen))},
                   {.spacing = 2})),
               shareQr()},
              {.spacing = 10, .cross = ui::CrossAxis::center}),
      BoxStyle{.color = AppColors::card(),
               .radius = 14,
               .padding = Insets::all(12),
               .border = Border{1, kKitGreen.withOpacityFactor(0.2)}});

  // The body fills the middle at the card's width, from the top.
  Gtk::Widget* content = ui::box(
      ui::column({brand, ui::gap(14), ui::expanded(ui::column(body, {.spacing = 6})), footer}),
      BoxStyle{.gradient = Gradient{{tint, background, background}, 180},
               .padding = Insets::all(20)});
  ui::Children layers = {ui::sized(content, kIpoShareCardWidth, kIpoShareCardWidth * 5 / 4)};
  if (anyAllotted) {
    // A soft glow of the gain colour at the top of the card.
    const Color glow = AppColors::gain();
    layers.push_back(ui::paint([glow](const Cairo::RefPtr<Cairo::Context>& cr, double w, double) {
      auto g = Cairo::RadialGradient::create(w / 2, 0, 0, w / 2, 0, w * 0.6);
      g->add_color_stop_rgba(0, glow.red() / 255.0, glow.green() / 255.0, glow.blue() / 255.0,
                             0.18);
      g->add_color_stop_rgba(1, glow.red() / 255.0, glow.green() / 255.0, glow.blue() / 255.0, 0);
      cr->set_source(g);
      cr->paint();
    }));
  }
  // The outer box keeps the 4 : 5 size when a renderer sets the width of what it is given.
  return ui::box(ui::stack(layers), BoxStyle{});
}

}  // namespace veltaro

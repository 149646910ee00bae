/*
 * Builds the small GTK widgets that mark seasonal figures, and picks the colours and icon names
 * they use. The reliability badge takes both colour and icon from one reliability value, while the
 * note pill gets them from its caller. The substitution notice and the disclaimer hold longer,
 * wrapping texts, and outside wording goes through plainSeasonText before it is drawn. No state is
 * kept here between calls: whether the disclaimer is open lives in the visibility of its caveat
 * list.
 */
#include "app/features/signals/widgets/season_badges.h"

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

namespace {
constexpr Color kAmber = Color::hex(0xF59E0B);
}  // namespace

Color pctColor(std::optional<double> value) {
  // NaN needs its own test: it is neither equal to 0 nor above it, so without the test it would
  // fall through to the loss colour.
  if (!value || std::isnan(*value) || *value == 0) return AppColors::textTertiary();
  return *value > 0 ? AppColors::gain() : AppColors::loss();
}

Color reliabilityColor(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return kBrandGreen;
    case SeasonalReliability::moderate:
      return kAmber;
    default:
      return AppColors::textTertiary();
  }
}

// Weak and the remaining values share one colour in reliabilityColor, so the icon is what tells
// them apart.
std::string reliabilityIcon(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return "shield-check";
    case SeasonalReliability::moderate:
      return "shield";
    case SeasonalReliability::weak:
      return "shield-alert";
    default:
      return "shield-off";
  }
}

Gtk::Widget* seasonReliabilityBadge(SeasonalReliability r, std::int64_t years) {
  // One colour serves icon, text, fill and border; the fill at 12 % and the border at 35 % keep
  // the text readable on its own hue.
  const Color c = reliabilityColor(r);
  return ui::box(ui::row({ui::icon(reliabilityIcon(r), scaledPx(12), c),
                          ui::text(reliabilityName(r) + " \u00b7 " + std::to_string(years) + "y",
                                   AppTextStyle().size(10).bold().color(c))},
                         {.spacing = scaledPx(4)}),
                 BoxStyle{.color = c.withOpacityFactor(0.12),
                          .radius = scaled(6),
                          .padding = Insets::symmetric(scaled(8), scaled(3)),
                          .border = Border{1, c.withOpacityFactor(0.35)}});
}

Gtk::Widget* seasonNotePill(const std::string& text, const std::string& icon, Color color) {
  return ui::box(ui::row({ui::icon(icon, scaledPx(10), color),
                          ui::text(text, AppTextStyle().size(10).medium().color(color))},
                         {.spacing = scaledPx(4)}),
                 BoxStyle{.color = color.withOpacityFactor(0.12),
                          .radius = scaled(6),
                          .padding = Insets::symmetric(scaled(7), scaled(3)),
                          .border = Border{1, color.withOpacityFactor(0.3)}});
}

Gtk::Widget* seasonSubstitutionNotice(const std::string& symbol, const std::string& sector,
                                      const std::string& why) {
  // A given reason is reworded by plainSeasonText; the built-in sentence is already plain and goes
  // in as it is.
  const std::string reason =
      why.empty() ? symbol +
                        " has too little history for month by month stats, so these are "
                        "its sector numbers."
                  : plainSeasonText(why);
  return ui::box(
      ui::row({ui::align(ui::icon("replace", scaledPx(13), kAmber), ui::Alignment::topCenter),
               ui::expanded(ui::column(
                   {ui::text("Showing " + sector + ", not " + symbol,
                             AppTextStyle::text11SemiBold().color(kAmber)),
                    ui::text(reason, AppTextStyle().size(10).medium().textSecondary().height(1.4),
                             {.wrap = true})},
                   {.spacing = scaledPx(3)}))},
              {.spacing = scaledPx(8)}),
      BoxStyle{.color = kAmber.withOpacityFactor(0.08),
               .radius = scaled(10),
               .padding = Insets::symmetric(scaled(10), scaled(9)),
               .border = Border{1, kAmber.withOpacityFactor(0.28)}});
}

Gtk::Widget* seasonalityDisclaimer(const std::vector<std::pair<std::string, std::string>>& caveats,
                                   bool compact) {
  // Built once for both outcomes: it either stands alone or becomes part of the tappable head,
  // since a GTK widget can have just one parent.
  Gtk::Widget* line = ui::row(
      {ui::icon("info", scaledPx(12), AppColors::textTertiary()),
       ui::expanded(ui::text(
           "Past months, not a forecast. Costs of about 1.4% per round trip are not included.",
           AppTextStyle().size(10).medium().textTertiary().height(1.4), {.wrap = true}))},
      {.spacing = scaledPx(6)});
  // The compact flag counts in this branch alone; with caveats the head has its own fixed padding.
  if (caveats.empty()) {
    return ui::padding(line, Insets::symmetric(0, scaled(compact ? 4 : 8)));
  }
  ui::Children rows;
  for (const auto& [key, text] : caveats) {
    Gtk::Widget* dot = ui::box(ui::gap(0), BoxStyle{.color = AppColors::textTertiary(),
                                                    .radius = scaled(2),
                                                    .minWidth = scaled(4),
                                                    .minHeight = scaled(4)});
    // Keeps the dot at its natural height at the top, beside the first line of a caveat that
    // wraps, instead of filling the height it is given.
    dot->set_valign(Gtk::ALIGN_START);
    rows.push_back(ui::padding(
        ui::row({ui::padding(dot, Insets::only(scaled(5), 0, 0, 0)), ui::gap(scaledPx(8)),
                 ui::expanded(ui::text(plainSeasonText(text),
                                       AppTextStyle().size(10).medium().textTertiary().height(1.45),
                                       {.wrap = true}))},
                {.cross = ui::CrossAxis::start}),
        Insets::only(0, 0, scaled(8), scaled(18))));
  }
  Gtk::Widget* list =
      ui::named(ui::padding(ui::column(rows), Insets::only(0, 0, scaled(8), 0)), "season-caveats");
  // A show_all on a parent would otherwise open the list, so it is left out of that call and then
  // hidden.
  list->set_no_show_all(true);
  list->hide();
  Gtk::Image* arrow = ui::icon("chevron-down", 20, AppColors::textTertiary());
  Gtk::Widget* head = ui::tap(
      ui::padding(ui::row({ui::expanded(line), arrow}, {.spacing = 8}), Insets::symmetric(0, 8)),
      [list, arrow] {
        // The list's own visibility is the state, so a rebuilt disclaimer starts closed again. The
        // captured pointers belong to the same returned column as the head that is tapped.
        const bool open = !list->get_visible();
        list->set_visible(open);
        ui::setIcon(arrow, open ? "chevron-up" : "chevron-down", 20, AppColors::textTertiary());
      },
      {.name = "season-disclaimer"});
  return ui::column({head, list});
}

}  // namespace veltaro

/*
 * Builds the shared page and card widgets of the research screens from plain values. No function
 * keeps state between calls: a tap runs the callback that was passed in, and a new state, such as
 * the other price half or a running retry, shows once the caller builds again with other
 * arguments. The two public empty views differ in their picture alone and meet in one private
 * helper. Level and toggle prices share one money format, while the pick header writes its live
 * price with two decimals after its own prefix.
 */
#include "app/features/premium_content/widgets/premium_pick_kit.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using premium_fields::money;

Gtk::Widget* premiumAppBar(const std::string& title, const std::string& about) {
  std::vector<Gtk::Widget*> actions;
  if (!about.empty()) {
    // The tap handler is passed in before the button exists, yet the sheet needs that button as
    // its widget. The handler therefore holds this shared slot, which is filled once ui::tap has
    // returned. The slot keeps a bare pointer, so the button is not kept alive by its own handler.
    auto self = std::make_shared<Gtk::Widget*>(nullptr);
    Gtk::Button* button =
        ui::tap(ui::padding(ui::icon("info", 22, AppColors::textPrimary()), Insets::all(8)),
                [self, about] {
                  // Null only until the slot is filled below.
                  if (*self != nullptr) showPremiumDisclaimerBottomSheet(*self, about);
                },
                {.name = "premium-about"});
    ui::tooltip(button, "About this feature");
    *self = button;
    actions.push_back(button);
  }
  return customAppBar({.title = title, .actions = actions});
}

Gtk::Widget* premiumLoadingView() {
  return ui::center(ui::spinner(28, kBrandGreen));
}

// While a retry runs, a spinner takes the place of the button, so a second tap cannot start
// another one. In that case the retry callback is not used.
Gtk::Widget* premiumErrorView(std::function<void()> retry, bool retrying,
                              const std::string& message) {
  // ui::tap yields a Gtk::Button*, and the cast brings that branch to the base type the variable
  // has.
  Gtk::Widget* action =
      retrying
          ? ui::spinner(20, kBrandGreen)
          : static_cast<Gtk::Widget*>(ui::tap(
                ui::padding(ui::text("Retry", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                            Insets::symmetric(16, 8)),
                std::move(retry), {.name = "premium-retry"}));
  return ui::center(ui::column(
      {ui::icon("circle-alert", 48, AppColors::loss()),
       ui::text(message.empty() ? "Something went wrong" : message,
                AppTextStyle::text14Regular().textSecondary(), {.align = ui::TextAlign::center}),
       action},
      {.spacing = 10, .cross = ui::CrossAxis::center}));
}

namespace {

// Holds the layout common to both empty views. The detail line is added only when it has text,
// because an empty label would still take up the 10 px spacing.
Gtk::Widget* emptyView(Gtk::Widget* picture, const std::string& text, const std::string& detail) {
  ui::Children parts = {picture, ui::text(text, AppTextStyle::text14Regular().textSecondary(),
                                          {.align = ui::TextAlign::center})};
  if (!detail.empty())
    parts.push_back(ui::text(detail, AppTextStyle::text12Regular().textTertiary(),
                             {.align = ui::TextAlign::center}));
  return ui::center(ui::padding(ui::column(parts, {.spacing = 10, .cross = ui::CrossAxis::center}),
                                Insets::all(24)));
}

}  // namespace

Gtk::Widget* premiumEmptyView(const std::string& icon, const std::string& text,
                              const std::string& detail) {
  return emptyView(ui::icon(icon, 48, AppColors::textTertiary()), text, detail);
}

Gtk::Widget* premiumEmptyView(const SvgGenImage& picture, const std::string& text,
                              const std::string& detail) {
  return emptyView(picture.svg({.height = 48, .color = AppColors::textTertiary()}), text, detail);
}

Gtk::Widget* premiumEqualColumns(ui::Children children, int spacing,
                                 std::optional<ui::CrossAxis> cross) {
  // Loops by reference to swap each pointer for its expanding version. The list is a copy taken by
  // value, so the caller's own list stays as it was.
  for (Gtk::Widget*& child : children) child = ui::expanded(child);
  Gtk::Widget* row = ui::row(std::move(children), {.spacing = spacing, .cross = cross});
  // Expanding shares out only the spare width, so a column with longer text would stay wider;
  // homogeneous is what makes them equal. ui::row returns a plain widget pointer, hence the cast,
  // and a row that is not a Gtk::Box is returned without this step.
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
  return row;
}

Gtk::Widget* premiumCentredText(const std::string& text) {
  return ui::center(ui::padding(ui::text(text, AppTextStyle::text14Regular().textSecondary(),
                                         {.align = ui::TextAlign::center}),
                                Insets::all(24)));
}

// Draws the choice but does not hold it: fromAlert says which half is chosen, and a tap only calls
// choose. The highlight moves when the caller builds the toggle again with the new value.
Gtk::Widget* premiumLtpToggle(bool fromAlert, double live, double entry,
                              std::function<void(bool)> choose) {
  auto half = [&](bool alertHalf) -> Gtk::Widget* {
    // True for exactly one of the two halves, whatever fromAlert is.
    const bool chosen = alertHalf == fromAlert;
    const char* label = alertHalf ? "Alert Time LTP" : "Current LTP";
    const Color accent = alertHalf ? kBrandViolet : kBrandGreen;
    ui::Children parts = {ui::text(label,
                                   chosen ? AppTextStyle::text12SemiBold().color(accent)
                                          : AppTextStyle::text12Regular().textTertiary(),
                                   {.align = ui::TextAlign::center})};
    // Only the chosen half shows a price. The alert half shows entry without a test, while a live
    // price of 0 leaves "Current LTP" as a label alone.
    if (chosen && (alertHalf || live > 0)) {
      parts.push_back(ui::text(money(alertHalf ? entry : live),
                               AppTextStyle().text13().semiBold().textPrimary(),
                               {.align = ui::TextAlign::center}));
    }
    BoxStyle look{.radius = 8, .padding = Insets::symmetric(8, 6)};
    if (chosen) {
      look.color = AppColors::card();
      look.shadows = {Shadow{Color::argb(0x1A000000), 0, 1, 2, 0}};
    }
    Gtk::Widget* body =
        ui::box(ui::column(parts, {.spacing = 2, .cross = ui::CrossAxis::center}), look);
    // The outer lambda may capture by reference because it runs only inside this function. This
    // handler runs later, so it copies choose and alertHalf. Tapping the half already chosen calls
    // choose as well.
    return ui::expanded(ui::tap(body, [choose, alertHalf] { choose(alertHalf); },
                                {.name = alertHalf ? "ltp-alert" : "ltp-current"}));
  };
  return ui::box(
      ui::row({half(false), half(true)}, {.spacing = 4}),
      BoxStyle{.color = AppColors::container(), .radius = 10, .padding = Insets::all(3)});
}

Gtk::Widget* premiumLevelRow(const PremiumLevelRow& r) {
  ui::Children label = {
      ui::text(r.label, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})};
  if (r.reached) label.push_back(ui::icon("circle-check", 14, r.color));
  // The colour follows the flag, not the sign in the distance text, so the caller has to set the
  // two in agreement.
  const Color distanceColor = r.negative ? AppColors::loss() : AppColors::gain();
  // The label takes three shares of the width and the level two, so the levels of the rows line
  // up in one column.
  auto* shares = Gtk::make_managed<Gtk::Grid>();
  // Five equal columns give the 3 to 2 split: the label spans columns 0 to 2 and the level 3 to 4.
  // Without this the columns would follow their text and differ from row to row.
  shares->set_column_homogeneous(true);
  shares->set_column_spacing(8);
  shares->attach(*ui::row(label, {.spacing = 4}), 0, 0, 3, 1);
  Gtk::Widget* level = ui::text(money(r.level), AppTextStyle::text12SemiBold().color(r.color),
                                {.maxLines = 1, .align = ui::TextAlign::end});
  level->set_halign(Gtk::ALIGN_END);
  shares->attach(*level, 3, 0, 2, 1);
  // The grid is made directly and starts hidden in GTK 3, unlike what it holds from the ui
  // builders, so it has to be shown here.
  shares->show_all();
  // The distance has a fixed 70 px, which leaves the grid the same width in rows of equal width;
  // the levels line up between rows only because of that.
  Gtk::Widget* content =
      ui::row({ui::expanded(shares),
               ui::sized(ui::text(r.distance, AppTextStyle::text12Medium().color(distanceColor),
                                  {.maxLines = 1, .align = ui::TextAlign::end}),
                         70, -1)},
              {.spacing = 8});
  BoxStyle look{.color = r.color.withOpacityFactor(r.reached ? 0.12 : 0.05),
                .radius = 8,
                .padding = Insets::symmetric(10, 8)};
  if (r.reached) look.border = Border{1, r.color.withOpacityFactor(0.35)};
  // The widget name changes with the state too, so a lookup by name has to know both forms.
  return ui::named(ui::box(content, look), r.reached ? "premium-level-reached" : "premium-level");
}

Gtk::Widget* premiumSectionHeader(const std::string& text, Color color) {
  return ui::text(text, AppTextStyle::text12SemiBold().color(color));
}

// One colour serves text and background; fill is the opacity of the background only, so the text
// keeps its full strength.
Gtk::Widget* premiumChip(const std::string& text, Color color, double radius, double fill,
                         int weight) {
  return ui::box(
      ui::text(text, AppTextStyle().text10().weight(weight).color(color), {.maxLines = 1}),
      BoxStyle{.color = color.withOpacityFactor(fill),
               .radius = radius,
               .padding = Insets::symmetric(8, 3)});
}

// Leading and trailing may be null and are then left out, with no spacing in their place. The
// names expand between them, which pushes trailing to the right end, and the row aligns to the top
// because the names take two lines.
Gtk::Widget* premiumPickHeader(const std::string& symbol, const std::string& name, double live,
                               Gtk::Widget* trailing, Gtk::Widget* leading) {
  ui::Children top = {ui::text(symbol, AppTextStyle::text16Bold().textPrimary(), {.maxLines = 1})};
  if (live > 0)
    top.push_back(ui::text("LTP: " + premium_fields::fixed(live, 2),
                           AppTextStyle::text11Medium().textSecondary(), {.maxLines = 1}));
  Gtk::Widget* names =
      ui::column({ui::row(top, {.spacing = 6}),
                  ui::text(name, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})},
                 {.spacing = 2});
  ui::Children parts;
  if (leading != nullptr) parts.push_back(leading);
  parts.push_back(ui::expanded(names));
  if (trailing != nullptr) parts.push_back(trailing);
  return ui::row(parts, {.spacing = 10, .cross = ui::CrossAxis::start});
}

Gtk::Widget* premiumNote(const std::string& caption, const std::string& text, Color fill,
                         const std::string& icon, std::optional<Color> iconColor) {
  // The body is wrapped from the inside out: text, then caption above it, then icon beside both.
  // Swapping the last two steps would put the caption over the icon as well. iconColor has no
  // effect without an icon.
  Gtk::Widget* body = ui::text(text, AppTextStyle::text12Regular().textSecondary());
  if (!caption.empty())
    body = ui::column({ui::text(caption, AppTextStyle::text11SemiBold().textTertiary()), body},
                      {.spacing = 4});
  if (!icon.empty())
    body = ui::row({ui::icon(icon, 16, iconColor.value_or(AppColors::info())), ui::expanded(body)},
                   {.spacing = 8, .cross = ui::CrossAxis::start});
  return ui::box(body, BoxStyle{.color = fill, .radius = 8, .padding = Insets::all(10)});
}

// The outline is left to the caller, while fill, radius and padding are fixed here so that cards
// in one list match.
Gtk::Widget* premiumCard(Gtk::Widget* content, Color outline) {
  return ui::card(content, {.radius = 12,
                            .color = AppColors::card(),
                            .padding = Insets::all(14),
                            .border = Border{1, outline}});
}

}  // namespace veltaro

/*
 * Assembles small widget trees from the ui builders and hands them back to the caller. The
 * functions keep no state between calls, so a changed figure or label needs a newly built piece;
 * actions are passed in as callbacks and moved into the tap handlers. Some pieces build on others:
 * the two halves of a deal strip come from one helper, and the hint chips are bulk chips laid out
 * in a wrapping row. fillRoundedRect is the exception, drawing straight into a Cairo context for
 * custom-painted widgets such as the share card's bars.
 */
#include "app/features/broker_views/widgets/broker_tab_kit.h"

#include <algorithm>
#include <cctype>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/wrap_box.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"

namespace veltaro {

// The label takes the width left between the two icons, which holds the arrow at the right edge,
// and is limited to one line. The height is fixed at 40, so the box needs no vertical padding of
// its own.
Gtk::Widget* timespanTile(const std::string& label, std::function<void()> onTap) {
  Gtk::Widget* content = ui::row(
      {ui::icon("calendar-range", 14, AppColors::textSecondary()),
       ui::expanded(ui::text(label, AppTextStyle::text12Bold().color(AppColors::textTertiary()),
                             {.maxLines = 1})),
       ui::icon("chevron-down", 16, AppColors::textSecondary())},
      {.spacing = 8});
  return ui::tap(ui::sized(ui::box(content, BoxStyle{.color = AppColors::card(),
                                                     .radius = 8,
                                                     .padding = Insets::symmetric(12, 0),
                                                     .border = Border{1, AppColors::border()}}),
                           -1, 40),
                 std::move(onTap), {.name = "Timespan"});
}

// `selected` only sets the tab the strip starts on; later changes are reported through
// `onSelected`.
Gtk::Widget* bottomTabStrip(const std::vector<std::string>& labels, int selected,
                            std::function<void(int)> onSelected) {
  // Both states use the same text colour, so the accent fill and the heavier weight are what mark
  // the selected tab.
  Gtk::Widget* strip =
      customTabBarOnly({.labels = labels,
                        .selectedColor = AppColors::textPrimary(),
                        .unselectedColor = AppColors::textPrimary(),
                        .selectedBackground = AppColors::accent(),
                        .initialIndex = selected,
                        .onTabChanged = std::move(onSelected),
                        .selectedTextStyle = AppTextStyle::text14SemiBold().spaceGrotesk(),
                        .unselectedTextStyle = AppTextStyle::text14Medium().spaceGrotesk()});
  // 60 high and 4 inside at the top and bottom, in design units scaled to the screen.
  return ui::named(ui::sized(ui::box(ui::align(strip, ui::Alignment::topCenter),
                                     BoxStyle{.color = AppColors::appBarBackground(),
                                              .padding = Insets::only(scaled(4), 8, scaled(4), 8)}),
                             -1, scaledPx(60)),
                   "bottom-tab-strip");
}

// The parts are stacked in a column and centred as a block. `sidePadding` narrows the lines at
// left and right, while the space above and below stays at 16.
Gtk::Widget* brokerMessage(const std::string& icon, const std::string& title,
                           const std::string& message, std::function<void()> onRetry,
                           std::optional<Color> iconColor, int iconSize, double sidePadding) {
  ui::Children parts = {
      ui::icon(icon, iconSize, iconColor.value_or(AppColors::textSecondary())),
      ui::gap(12),
      ui::text(title, AppTextStyle::text14Medium().color(AppColors::textPrimary()),
               {.align = ui::TextAlign::center}),
      ui::gap(6),
      ui::text(message, AppTextStyle::text12Regular().color(AppColors::textSecondary()),
               {.align = ui::TextAlign::center}),
  };
  // An empty function means there is nothing to retry, so neither the gap nor the button is added.
  // The test has to come before the function is moved into the tap handler.
  if (onRetry) {
    parts.push_back(ui::gap(8));
    // The padding sits inside the tap, so the area that reacts is larger than the word itself.
    parts.push_back(ui::center(ui::tap(
        ui::padding(ui::text("Retry", AppTextStyle::text14SemiBold().color(AppColors::accent())),
                    Insets::symmetric(12, 6)),
        std::move(onRetry))));
  }
  return ui::center(ui::padding(ui::column(parts, {.cross = ui::CrossAxis::center}),
                                Insets::symmetric(sidePadding, 16)));
}

// Builds the path, sets the colour, then fills. Cairo's fill clears the path, so a following call
// does not paint this shape again. The context is not saved or restored here, so the colour stays
// set on it afterwards.
void fillRoundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                     double h, double r, Color color) {
  paint::roundedRect(cr, x, y, w, h, r);
  paint::setColor(cr, color);
  cr->fill();
}

// The share card's bar chart spells out the same box style in broker_share_scope.cc, so a change
// of look here does not reach it. The padding scales with the screen, the radius and border do
// not.
Gtk::Widget* fsCard(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 14,
                                 .padding = Insets::all(scaled(12)),
                                 .border = Border{1, AppColors::border()}});
}

// A large figure over its caption, with an optional pill at the right.
Gtk::Widget* fsHeadline(const std::string& value, const std::string& caption,
                        const std::optional<std::string>& badge) {
  Gtk::Widget* left = ui::column(
      {ui::text(value, AppTextStyle::text22Bold().poppins().color(kBrokerGreen).height(1.1)),
       ui::gap(2),
       ui::text(caption, AppTextStyle::text11Medium().color(AppColors::textTertiary()))});
  // Without a badge the bare column is returned, not a row, so a caller should not count on a
  // fixed widget structure.
  if (!badge) return left;
  Gtk::Widget* pill = ui::box(ui::text(*badge, AppTextStyle::text11SemiBold().color(kBrokerGreen)),
                              BoxStyle{.color = kBrokerGreen.withOpacityFactor(0.12),
                                       .radius = 99,
                                       .padding = Insets::symmetric(9, 3)});
  // The expanded column pushes the pill to the right edge, and aligning to the start keeps it
  // level with the figure instead of centred on both lines.
  return ui::row({ui::expanded(left), ui::align(pill, ui::Alignment::topRight)},
                 {.cross = ui::CrossAxis::start});
}

// In each pair the first string is the figure and the second the caption under it. The row gets
// one weight of 1 per item, so the weights and the appended columns must stay equal in number.
Gtk::Widget* fsStatRow(const std::vector<std::pair<std::string, std::string>>& items) {
  // Equal columns whatever their figures; each but the first starts with its divider.
  auto* columns = Gtk::make_managed<ui::ShareRow>(std::vector<int>(items.size(), 1), 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A figure wider than its column is drawn smaller, not cut.
    Gtk::Widget* column = ui::column(
        {ui::center(Gtk::make_managed<DeskFitText>(
             items[i].first, AppTextStyle().text15().weight(600).color(AppColors::textPrimary()),
             false)),
         ui::gap(2),
         ui::text(items[i].second,
                  AppTextStyle().text11().regular().color(AppColors::textTertiary()),
                  {.align = ui::TextAlign::center})});
    // The divider is placed inside the column, so it takes its 1 px from that column's share and
    // the columns stay equal. Three items give two dividers, in the second and third columns.
    if (i > 0) {
      column = ui::row({ui::sized(ui::divider({.color = AppColors::border(), .vertical = true}), 1,
                                  scaledPx(26)),
                        ui::expanded(column)});
    }
    columns->append(*column);
  }
  columns->show();
  return columns;
}

// A broker in a deal card: a coloured label with its icon, the broker's number and short name, and
// an optional caption.
Gtk::Widget* fsBrokerTile(const std::string& label, Color color, const std::string& icon,
                          const std::optional<std::string>& number,
                          const std::optional<std::string>& name,
                          const std::optional<std::string>& caption) {
  // The number decides what is shown: without one the dash stays, even if a name was given.
  std::string who = "-";
  if (number) {
    who = "#" + *number;
    // Number 58 with a name gives "#58" and the shortened name; a missing or empty name leaves
    // "#58" with no trailing space.
    if (name && !name->empty()) who += " " + shortBrokerName(*name);
  }
  ui::Children lines = {
      ui::row({ui::icon(icon, 11, color), ui::gap(4),
               ui::text(label, AppTextStyle::text10Medium().color(color))}),
      ui::gap(3),
      ui::text(who, AppTextStyle::text12SemiBold().color(AppColors::textPrimary()),
               {.maxLines = 1})};
  // The gap is added together with the caption, so a tile without one has no empty space at its
  // foot.
  if (caption) {
    lines.push_back(ui::gap(1));
    lines.push_back(ui::text(
        *caption, AppTextStyle::text10Regular().color(AppColors::textTertiary()), {.maxLines = 1}));
  }
  return ui::tap(ui::box(ui::column(lines), BoxStyle{.color = AppColors::background(),
                                                     .radius = 10,
                                                     .padding = Insets::only(8, 8, 8, 10)}),
                 [] {}, {.focusable = false});
}

// `label` is both the text shown and the name given to the tap target, so changing the wording
// also changes what the button is found by.
Gtk::Widget* fsPillButton(const std::string& label, const std::string& icon,
                          std::function<void()> onTap) {
  ui::Children parts;
  // An empty icon name drops the gap as well, which keeps a text-only pill evenly padded.
  if (!icon.empty()) {
    parts.push_back(ui::icon(icon, 12, AppColors::textSecondary()));
    parts.push_back(ui::gap(5));
  }
  parts.push_back(
      ui::text(label, AppTextStyle::text11SemiBold().color(AppColors::textSecondary())));
  return ui::tap(ui::box(ui::row(parts), BoxStyle{.color = AppColors::card(),
                                                  .radius = 99,
                                                  .padding = Insets::symmetric(10, 5),
                                                  .border = Border{1, AppColors::border()}}),
                 [onTap = std::move(onTap)] {
                   // The haptic comes before the action, so the tap is felt first however long the
                   // action takes. It also runs when no action was given.
                   ui::Haptics::selectionClick();
                   // Checked at the tap because calling an empty std::function throws.
                   if (onTap) onTap();
                 },
                 {.name = label});
}

// Upper-cases a copy one byte at a time, so it suits plain ASCII labels; letters made of several
// UTF-8 bytes are not converted as a whole.
Gtk::Widget* fsSectionLabel(const std::string& text) {
  std::string upper = text;
  // The parameter is an unsigned char because toupper is undefined for negative values other than
  // EOF, which a plain char above 127 can become.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ui::text(upper, AppTextStyle::text12SemiBold().color(AppColors::textTertiary()));
}

namespace {

// One half of the deal strip. `end` moves both the text and the column to the right, so the
// seller's side mirrors the buyer's.
Gtk::Widget* dealSide(const std::string& label, const std::string& number, const std::string& name,
                      Color color, bool end, const std::string& unnamed) {
  const std::string top = number.empty() ? label : label + " #" + number;
  // The first case that fits wins: a name, then the number, then `unnamed`. With label "Buyer",
  // number "58" and no name, the lines read "Buyer #58" and "Broker 58"; with neither number nor
  // name they read "Buyer" and the `unnamed` text.
  const std::string who = !name.empty()                        ? shortBrokerName(name)
                          : !number.empty() || unnamed.empty() ? "Broker " + number
                                                               : unnamed;
  const ui::TextAlign align = end ? ui::TextAlign::end : ui::TextAlign::start;
  return ui::column(
      {ui::text(top, AppTextStyle::text10Medium().color(color), {.align = align}), ui::gap(2),
       ui::text(who, AppTextStyle::text12Medium().color(AppColors::textPrimary()),
                {.maxLines = 1, .align = align})},
      {.cross = end ? ui::CrossAxis::end : ui::CrossAxis::start});
}

}  // namespace

// The arrow is laid over the row, not placed in it, so the row must leave room: 8 + 14 + 8 is a 30
// px gap around a 14 px icon. Change the icon's size and the middle term together. Each side picks
// its own wording, so `unnamed` can appear on one side while the other shows a broker.
Gtk::Widget* fsDealSides(const BulkTransactionModel& deal, const std::string& unnamed) {
  return ui::box(
      // Two equal sides whatever their names, the arrow in the middle with 8 px either side.
      ui::stack({evenRow({dealSide("Buyer", deal.buyerBrokerId, deal.buyerBrokerName,
                                   AppColors::success(), false, unnamed),
                          dealSide("Seller", deal.sellerBrokerId, deal.sellerBrokerName, kBrokerRed,
                                   true, unnamed)},
                         8 + 14 + 8),
                 ui::center(ui::icon("arrow-right", 14, AppColors::textTertiary()))}),
      BoxStyle{
          .color = AppColors::background(), .radius = 10, .padding = Insets::symmetric(10, 8)});
}

// The 4 px spacing applies between parts, so a chip without the icon has no gap before its text.
// Fill and border are derived from `color`, so one argument tints the whole chip.
Gtk::Widget* bulkChip(const std::string& label, Color color, bool icon) {
  ui::Children parts;
  if (icon) parts.push_back(ui::icon("sparkles", 11, color));
  parts.push_back(ui::text(label, AppTextStyle::text11Medium().color(color), {.maxLines = 1}));
  return ui::box(ui::row(parts, {.spacing = 4}),
                 BoxStyle{.color = color.withOpacityFactor(0.10),
                          .radius = 6,
                          .padding = Insets::symmetric(8, 4),
                          .border = Border{1, color.withOpacityFactor(0.22)}});
}

// The chips keep the order of the hints, and an empty list gives a wrap with nothing in it.
Gtk::Widget* bulkHintChips(const std::vector<BulkHint>& hints) {
  ui::Children chips;
  for (const BulkHint& hint : hints) {
    // Set afresh for each hint, so a tone never carries over; the neutral case relies on this
    // starting value.
    Color color = AppColors::textSecondary();
    switch (hint.tone) {
      case BulkHintTone::good:
        color = AppColors::success();
        break;
      case BulkHintTone::bad:
        color = kBrokerRed;
        break;
      case BulkHintTone::info:
        color = AppColors::info();
        break;
      case BulkHintTone::neutral:
        break;
    }
    // The icon argument is left at its default, so each hint shows the small icon in its tone's
    // colour.
    chips.push_back(bulkChip(hint.text, color));
  }
  return ui::wrap(chips, {.spacing = 6, .runSpacing = 6});
}

}  // namespace veltaro

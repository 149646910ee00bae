/*
 * Shows a promoter lock-in as a tappable card and as a bottom sheet with the share counts and
 * dates. Both take the record together with a number d from the caller: below 1 the lock-in is
 * worded as over, and the same number picks the urgency colour used throughout. The sheet's button
 * closes it with true, and onOpen runs from the close handler only on that result.
 */
#include "app/features/broker_tools/widgets/lock_in_card.h"

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/utils/lock_in_labels.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {
namespace {

// Used by both the pill and the card's date line, which change icon under the same condition of d
// below 1.
constexpr const char* kUnlockedIcon = "lock-open";
constexpr const char* kUpcomingPillIcon = "hourglass";
constexpr const char* kUpcomingDateIcon = "calendar-clock";
constexpr const char* kShareHintIcon = "pie-chart";
constexpr const char* kCountHintIcon = "layers";
constexpr const char* kExplainIcon = "info";
constexpr const char* kButtonIcon = "arrow-up-right";

// The one place where d becomes a colour, so the card, its pill and the sheet agree for the same
// value.
Color urgencyColor(int d) {
  return Color::argb(lockInUrgencyColor(lockInUrgencyOf(d)));
}

// Only d matters here; the record is accepted but left unnamed. Zero and negative values get the
// open lock, 1 and above the hourglass.
Gtk::Widget* pill(const PromoterUnlockModel&, int d) {
  const Color c = urgencyColor(d);
  return ui::box(
      ui::row({ui::icon(d < 1 ? kUnlockedIcon : kUpcomingPillIcon, 12, c),
               ui::text(lockInPillLabel(d), AppTextStyle::text11SemiBold().color(c))},
              {.spacing = 4}),
      BoxStyle{
          .color = c.withOpacityFactor(0.14), .radius = 10, .padding = Insets::symmetric(8, 4)});
}

Gtk::Widget* hint(const char* icon, const std::string& text, Color c) {
  return ui::box(
      ui::row({ui::icon(icon, 12, c), ui::text(text, AppTextStyle::text11Medium().color(c))},
              {.spacing = 4}),
      BoxStyle{
          .color = c.withOpacityFactor(0.12), .radius = 8, .padding = Insets::symmetric(8, 4)});
}

// A labelled value; a value wider than its tile is scaled down to fit rather than cut.
Gtk::Widget* tile(const std::string& label, const std::string& value, std::optional<Color> color) {
  // The ellipsis is off so that a long value is left whole for the scaling widget to shrink, and
  // without a colour the value uses the primary text colour.
  auto* fit = Gtk::make_managed<DeskScaleDown>(
      ui::text(value, AppTextStyle::text14Bold().color(color.value_or(AppColors::textPrimary())),
               {.maxLines = 1, .ellipsis = false}));
  // This widget is made directly and not by a ui builder, so it is shown explicitly; hidden, it
  // would leave the tile with its label alone.
  fit->show();
  return ui::box(
      ui::column({ui::text(label, AppTextStyle::text11Regular().textSecondary()), fit},
                 {.spacing = 4}),
      BoxStyle{.color = AppColors::container(), .radius = 10, .padding = Insets::all(10)});
}

// Gives the tiles equal widths, so the SHARES and DATES rows, with three tiles each, line up under
// one another.
Gtk::Widget* tiles(std::vector<Gtk::Widget*> three) {
  ui::Children row;
  for (auto* t : three) row.push_back(ui::expanded(t));
  return ui::row(row, {.spacing = 8});
}

}  // namespace

// The caller supplies d, and nothing here compares it with the end date, so the two have to agree:
// at 1 the card says "Unlocks on" and at 0 "Unlocked on" with the same date.
Gtk::Widget* lockInCard(const PromoterUnlockModel& r, int d, std::function<void()> onTap) {
  const bool unlocked = d < 1;
  const Color c = urgencyColor(d);
  // The formatter takes a double, which holds whole numbers exactly up to 2^53, so the cast loses
  // nothing for counts within that range.
  const std::string shares = brokerShares(static_cast<double>(r.lockedShare));
  Gtk::Widget* body = ui::column(
      {ui::row(
           {ui::expanded(ui::column(
                {ui::text(r.symbol, AppTextStyle::text16Bold().spaceGrotesk().textPrimary()),
                 ui::text(r.name, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})},
                {.spacing = 2})),
            pill(r, d)},
           {.spacing = 8}),
       ui::row(
           {ui::icon(unlocked ? kUnlockedIcon : kUpcomingDateIcon, 13, AppColors::textSecondary()),
            ui::text((unlocked ? "Unlocked on " : "Unlocks on ") + lockInDateLabel(r.lockInEndDate),
                     AppTextStyle::text12Medium().textSecondary())},
           {.spacing = 6}),
       ui::wrap({hint(kShareHintIcon, lockInPercentLabel(r) + " of the company", c),
                 hint(kCountHintIcon,
                      shares + (unlocked ? " shares free to sell" : " shares become free"),
                      AppColors::textSecondary())},
                {.spacing = 6, .runSpacing = 6})},
      {.spacing = 10});
  // The tap handler owns only the moved callback and keeps no reference to the record, so the
  // caller's record need not live until the tap. The symbol in the name tells the cards of a list
  // apart.
  return ui::tap(ui::box(body, BoxStyle{.color = AppColors::surface(),
                                        .radius = 14,
                                        .padding = Insets::all(14),
                                        .border = Border{0.5, AppColors::border()}}),
                 [onTap = std::move(onTap)] {
                   ui::Haptics::lightImpact();
                   if (onTap) onTap();
                 },
                 {.name = "lock-in-" + r.symbol, .focusable = true});
}

// Builds the header and content first and hands them over at the end. The context widget must
// belong to an overlay layer: without one the call returns before building anything, and onOpen
// never runs.
void showLockInSheet(Gtk::Widget* context, const PromoterUnlockModel& r, int d,
                     std::function<void()> onOpen) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return;
  const bool unlocked = d < 1;
  const Color c = urgencyColor(d);
  // The button is built before showSheet returns the reference it has to close. Both share this
  // cell, which is filled by the last statement, and the button can only be pressed once the sheet
  // is up.
  auto modal = std::make_shared<ui::ModalRef>();
  Gtk::Widget* header = ui::row(
      {ui::expanded(ui::column(
           {ui::text(r.symbol, AppTextStyle::text18Bold().spaceGrotesk().textPrimary()),
            ui::text(r.name, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 2})},
           {.spacing = 2})),
       ui::box(ui::text(lockInPillLabel(d), AppTextStyle::text12SemiBold().color(c)),
               BoxStyle{.color = c.withOpacityFactor(0.14),
                        .radius = 10,
                        .padding = Insets::symmetric(10, 5)})},
      {.spacing = 8});
  Gtk::Widget* explain = ui::box(
      ui::row({ui::icon(kExplainIcon, 16, c),
               ui::expanded(
                   ui::text(lockInSentence(r, d), AppTextStyle::text13Regular().textPrimary()))},
              {.spacing = 10}),
      BoxStyle{.color = c.withOpacityFactor(0.10), .radius = 12, .padding = Insets::all(12)});
  // The locked count is written out in grouped digits here, while the card passes the same number
  // through brokerShares, so the two may look different.
  Gtk::Widget* shares = tiles({tile("Locked shares", formatGroupedWhole(r.lockedShare), c),
                               tile("All shares", formatGroupedWhole(r.totalShare), std::nullopt),
                               tile("Of company", lockInPercentLabel(r), c)});
  Gtk::Widget* dates =
      tiles({tile("Locked on", lockInDateLabel(r.allotmentDate), std::nullopt),
             tile(unlocked ? "Unlocked on" : "Unlocks on", lockInDateLabel(r.lockInEndDate), c),
             tile("Locked for", lockInLockLength(r), std::nullopt)});
  // Passing true marks this way of closing as the request to open the details; the button does not
  // call onOpen itself.
  Gtk::Widget* button = ScannerPrimaryButton{"Open " + r.symbol + " details",
                                             [modal] { modal->close(std::any(true)); }, kButtonIcon}
                            .build();
  // The header and its divider stay put; the list under them scrolls with the sheet.
  Gtk::Widget* top = ui::column({ui::padding(header, Insets::only(4, 18, 10, 18)), ui::divider()});
  Gtk::Widget* content =
      ui::padding(ui::column({explain, ui::gap(6), ScannerBlockLabel{"SHARES"}.build(), shares,
                              ui::gap(6), ScannerBlockLabel{"DATES"}.build(), dates, ui::gap(8),
                              ui::named(button, "lock-in-open")},
                             {.spacing = 10}),
                  Insets::all(18));
  ui::SheetOptions options;
  // The header already exists at this point, and the lambda only returns it, as the content lambda
  // below does. Neither one builds a new widget when called.
  options.header = [top](ui::ModalRef) { return top; };
  // Opens at 68 % of the height and is dragged between 45 % and 90 %.
  options.drag = SheetDrag{.initial = 0.68, .min = 0.45, .max = 0.9};
  options.color = AppColors::surface();
  options.onClosed = [onOpen = std::move(onOpen)](std::any result) {
    // A null pointer here means that the sheet closed with no result or with one that is not a
    // bool, and then nothing is opened.
    const bool* open = std::any_cast<bool>(&result);
    if (open != nullptr && *open && onOpen) onOpen();
  };
  *modal = overlay->showSheet([content](ui::ModalRef) { return content; }, options);
}

}  // namespace veltaro

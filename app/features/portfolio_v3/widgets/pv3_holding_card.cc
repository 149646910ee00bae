/*
 * Builds the card of an open holding and the row of a sold one from a `Holding`, keeping no state
 * of its own. The open card works out its profit for the caller's `nowMicros` and lets its value
 * count on from the shared amount memory. Both end in `pv3ActionCard` under "holding-" and the
 * symbol, so either kind is found by the same name.
 */
#include "app/features/portfolio_v3/widgets/pv3_holding_card.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

Gtk::Widget* chip(const std::string& text, Color colour) {
  return ui::box(ui::text(text, pv3Text(10, 700).color(colour)),
                 BoxStyle{.color = colour.withOpacityFactor(0.12),
                          .radius = 6,
                          .padding = Insets::symmetric(6, 2)});
}

}  // namespace

Gtk::Widget* pv3HoldingCard(const Pv3HoldingCardOptions& o) {
  const Holding& h = o.holding;
  const double profit = h.unrealisedPnl(o.nowMicros);
  // The avatar follows the sign of the profit even when `showToday` puts today's move in the chip,
  // so the two can differ in colour. Without a price it stays neutral.
  const Color avatarColour = h.hasPrice ? pv3ChangeColour(profit) : AppColors::textTertiary();
  Gtk::Widget* avatar = ui::sized(
      ui::box(ui::center(ui::text(pv3Initials(h.symbol), pv3Text(12, 700).color(avatarColour))),
              BoxStyle{.color = avatarColour.withOpacityFactor(0.12),
                       .radius = 10,
                       .border = Border{1, avatarColour.withOpacityFactor(0.25)}}),
      40, 40);
  ui::Children title = {
      ui::expanded(ui::text(h.symbol, pv3Text(14, 700).textPrimary(), {.maxLines = 1}))};
  // A plain symbol replaces the expanded one here: expanded, it would take the free width and push
  // the triangle to the far end instead of beside the symbol.
  if (h.hasMissingPrice) {
    title.back() = ui::text(h.symbol, pv3Text(14, 700).textPrimary(), {.maxLines = 1});
    title.push_back(ui::gap(4));
    title.push_back(ui::named(ui::icon("alert-triangle", 13, kPv3Amber), "missing-price"));
  }
  Gtk::Widget* identity =
      ui::column({ui::row(std::move(title)), ui::gap(2),
                  ui::text(pv3HoldingSubtitle(h), pv3Text(11).textTertiary(), {.maxLines = 1})});
  Gtk::Widget* figures;
  if (!h.hasPrice) {
    figures = ui::column({ui::text("\u2014", pv3Text(14, 600).textTertiary()),
                          ui::text("no price", pv3Text(10).textTertiary())},
                         {.cross = ui::CrossAxis::end});
  } else {
    const Pv3HoldingFigures f = pv3HoldingFigures(h, o.showToday, o.nowMicros);
    // The symbol in the key ties the count to this holding across rebuilds: 10 units going from
    // 500 to 510 count from 5,000 to 5,100, while a first build shows its value at once.
    figures = ui::column(
        {ui::align(pv3AnimatedAmount(
                       h.units * h.ltp, [](double v) { return Pv3Format::rupees(v, 0); },
                       pv3Text(14, 600).textPrimary(), o.amounts, "holding-value-" + h.symbol),
                   ui::Alignment::centerRight),
         ui::gap(3),
         ui::row({chip(f.chip, pv3ToneColour(f.chipTone)), ui::gap(6),
                  ui::text(f.side, pv3Text(10).textTertiary())})},
        {.cross = ui::CrossAxis::end});
  }
  Gtk::Widget* more =
      pv3Pressable(ui::icon("more-vertical", 18, AppColors::textTertiary()), o.onMore,
                   "holding-more-" + h.symbol, BoxStyle{.padding = Insets::all(4)});
  return pv3ActionCard(
      ui::row({avatar, ui::gap(12), ui::expanded(identity), ui::gap(8), figures, ui::gap(4), more}),
      Insets::all(14), o.onTap, o.onMore, "holding-" + h.symbol);
}

Gtk::Widget* pv3ClosedHoldingRow(const Holding& h, std::function<void()> onTap) {
  const double booked = h.realisedPnl();
  const Color colour = pv3ChangeColour(booked);
  Gtk::Widget* tile = ui::box(ui::icon("check", 14, AppColors::textTertiary()),
                              BoxStyle{.color = AppColors::textTertiary().withOpacityFactor(0.10),
                                       .radius = 8,
                                       .padding = Insets::all(7)});
  Gtk::Widget* row =
      ui::row({tile, ui::gap(12),
               ui::expanded(ui::column(
                   {ui::text(h.symbol, pv3Text(13, 600).textSecondary(), {.maxLines = 1}),
                    ui::text("Sold " + Pv3Format::units(h.soldUnits) + " units",
                             pv3Text(10).textTertiary())})),
               ui::text(Pv3Format::signedRupees(booked), pv3Text(12, 600).color(colour))});
  // The tap sits on the row inside the card, whose own tap and long press stay empty, so any press
  // motion is the row's and not the card's.
  return pv3ActionCard(pv3Pressable(row, std::move(onTap), {}, BoxStyle{}), Insets::all(12), {}, {},
                       "holding-" + h.symbol);
}

}  // namespace veltaro

/*
 * Builds the cards for bulk deals: the day's summary, one deal, one stock's roll-up and one
 * broker's roll-up. Each public card function turns plain model values into text through the
 * shared formatters, stacks the small private pieces in a column and hands that to card(), which
 * adds the frame, the widget name and, where there is a callback, the tap. The deal and stock
 * cards take their last section as a ready widget, which bulkDealHintsPart and bulkStockChips can
 * build beforehand. Nothing is kept between calls, so new figures need new widgets.
 */
#include "app/features/desk_discovery/widgets/bulk_cards.h"

#include <gtkmm/container.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/bulk_deals/models/bulk_card_texts.h"

namespace veltaro {

namespace {

// Neutral leaves the switch and shares the grey return below it. There is no default case, so a
// compiler with switch warnings on can point out a tone added later.
Color toneColor(BulkTone tone) {
  switch (tone) {
    case BulkTone::good:
      return AppColors::success();
    case BulkTone::bad:
      return kBrokerRed;
    case BulkTone::neutral:
      break;
  }
  return AppColors::textSecondary();
}

// The name goes on the outermost widget: the tap wrapper when the card can be tapped, otherwise
// the box itself, and only if it isn't empty.
Gtk::Widget* card(Gtk::Widget* child, std::function<void()> onTap, const std::string& name = "") {
  Gtk::Widget* box = ui::box(child, BoxStyle{.color = AppColors::card(),
                                             .radius = 14,
                                             .padding = Insets::all(12),
                                             .border = Border{1, AppColors::border()}});
  // An empty std::function tests false here, and calling one would throw, so a card without a
  // callback returns before the tap wrapper and its haptic are made.
  if (!onTap) return name.empty() ? box : ui::named(box, name);
  return ui::tap(box,
                 [onTap = std::move(onTap)] {
                   ui::Haptics::lightImpact();
                   onTap();
                 },
                 {.name = name});
}

Gtk::Widget* chip(const std::string& label, Color color, bool icon = true) {
  return bulkChip(label, color, icon);
}

// A figure too wide for its third of the card is drawn smaller, whole, never cut.
Gtk::Widget* kv(const std::string& label, const std::string& value,
                std::optional<Color> color = std::nullopt) {
  auto* shown = Gtk::make_managed<DeskFitText>(
      value, AppTextStyle::text13SemiBold().color(color.value_or(AppColors::textPrimary())), false);
  // A GTK 3 widget starts hidden. Showing it here means the figure doesn't depend on a later
  // show_all from a parent.
  shown->show();
  return ui::expanded(
      ui::column({ui::text(label, AppTextStyle::text11Medium().color(AppColors::textSecondary())),
                  ui::gap(4), shown}));
}

Gtk::Widget* mini(const std::string& value, const std::string& label) {
  return ui::expanded(ui::column(
      {ui::text(value, AppTextStyle().text15().weight(600).color(AppColors::textPrimary()),
                {.align = ui::TextAlign::center}),
       ui::text(label, AppTextStyle::text11Regular().color(AppColors::textTertiary()),
                {.align = ui::TextAlign::center})},
      {.cross = ui::CrossAxis::center}));
}

// The box has no child to give it a size, so the fixed 1 by 26 is what makes the line visible.
Gtk::Widget* miniDivider() {
  return ui::sized(ui::box(nullptr, BoxStyle{.color = AppColors::border()}), 1, 26);
}

// Half of the summary's bottom row: icon and label over a value held to one line. Unlike card(),
// it doesn't test onTap, so the callback passed in must not be empty.
Gtk::Widget* pick(const std::string& icon, const std::string& label, const std::string& value,
                  std::function<void()> onTap, const std::string& name) {
  Gtk::Widget* body = ui::box(
      ui::row({ui::expanded(ui::column(
                   {ui::row({ui::icon(icon, 12, AppColors::textTertiary()),
                             ui::text(label, AppTextStyle::text10Medium().color(
                                                 AppColors::textTertiary()))},
                            {.spacing = 4}),
                    ui::gap(2),
                    ui::text(value, AppTextStyle::text12SemiBold().color(AppColors::textPrimary()),
                             {.maxLines = 1})})),
               ui::icon("chevron-right", 14, AppColors::textTertiary())}),
      BoxStyle{.color = AppColors::background(), .radius = 10, .padding = Insets::all(10)});
  return ui::tap(body,
                 [onTap = std::move(onTap)] {
                   ui::Haptics::selectionClick();
                   onTap();
                 },
                 {.name = name});
}

// Ranks 1 to 3 are green and any other number, 0 included, is grey. The radius of 13 is half the
// 26 side, which makes the box a circle.
Gtk::Widget* rankDot(int rank) {
  const bool top = rank >= 1 && rank <= 3;
  const Color fg = top ? kBrokerGreen : AppColors::textSecondary();
  const Color bg = top ? kBrokerGreen.withOpacityFactor(0.16)
                       : AppColors::textTertiary().withOpacityFactor(0.12);
  return ui::sized(
      ui::box(ui::center(ui::text(std::to_string(rank), AppTextStyle::text12Bold().color(fg))),
              BoxStyle{.color = bg, .radius = 13}),
      26, 26);
}

Gtk::Widget* titleBlock(const std::string& symbol, const std::string& company,
                        const AppTextStyle& style) {
  ui::Children parts = {ui::text(symbol, style, {.maxLines = 1})};
  // Without a company name the second line is left out altogether, so the block is one line high
  // and has no blank row.
  if (!company.empty()) {
    parts.push_back(ui::text(
        company, AppTextStyle::text11Regular().color(AppColors::textSecondary()), {.maxLines = 1}));
  }
  return ui::expanded(ui::column(parts, {.spacing = 2}));
}

}  // namespace

// The stock tiles call onOpenStock without testing it, so it has to hold a target whenever the day
// has a biggest deal or any stocks.
Gtk::Widget* bulkSummaryCard(const BulkDay& day,
                             std::function<void(const std::string&)> onOpenStock) {
  const BulkDaySummary& s = day.summary;
  ui::Children heading = {ui::expanded(ui::column(
      {ui::text(brokerRupees(s.totalAmount), AppTextStyle().size(24).bold().color(kBrokerGreen)),
       ui::text("Total bulk money",
                AppTextStyle::text12Regular().color(AppColors::textSecondary()))}))};
  // With no pill text for the date, the heading is just the total, which then has the row to
  // itself.
  if (auto pill = bulkDayPill(day.date)) {
    heading.push_back(ui::box(ui::text(*pill, AppTextStyle::text12SemiBold().color(kBrokerGreen)),
                              BoxStyle{.color = kBrokerGreen.withOpacityFactor(0.12),
                                       .radius = 10,
                                       .padding = Insets::symmetric(10, 4)}));
  }
  ui::Children parts = {ui::row(heading), ui::gap(12),
                        ui::row({mini(std::to_string(s.dealCount), "deals"), miniDivider(),
                                 mini(brokerShares(static_cast<double>(s.totalQuantity)), "shares"),
                                 miniDivider(), mini(std::to_string(s.symbolCount), "stocks")},
                                {.cross = ui::CrossAxis::center})};
  // Holds zero, one or two tiles. The gap and the row are added only when there is at least one,
  // so an empty day ends at the counts.
  ui::Children picks;
  if (s.biggest) {
    // The symbol is copied because the tap comes later, when the day passed by reference may no
    // longer exist.
    const std::string symbol = s.biggest->symbol;
    picks.push_back(ui::expanded(pick(
        "trophy", "Biggest deal", symbol + " · " + brokerRupees(s.biggest->amount),
        [onOpenStock, symbol] { onOpenStock(symbol); }, "bulk-pick-biggest")));
  }
  if (!day.stocks.empty()) {
    // The first stock is taken as it stands, with no comparison of amounts, so the "Most money"
    // label relies on day.stocks being ordered with the largest amount first.
    const BulkStockRollup& first = day.stocks.front();
    const std::string symbol = first.symbol;
    // Shares of the day are taken of the deals loaded, so they add up on a capped day.
    picks.push_back(ui::expanded(pick(
        "coins", "Most money", symbol + " · " + shareOfTotalText(first.amount, day.loadedAmount()),
        [onOpenStock, symbol] { onOpenStock(symbol); }, "bulk-pick-most")));
  }
  if (!picks.empty()) {
    parts.push_back(ui::gap(12));
    parts.push_back(ui::row(picks, {.spacing = 8}));
  }
  return card(ui::column(parts), {}, "bulk-summary");
}

// The hints widget goes in last with no gap before it, because bulkDealHintsPart carries its own
// gap and hides it along with the chips. A deal without a traded time shows "-" in that column.
Gtk::Widget* bulkDealCard(const BulkTransactionModel& deal, Gtk::Widget* hints,
                          std::function<void()> onTap) {
  ui::Children parts = {
      ui::row(
          {titleBlock(deal.symbol, deal.companyName,
                      AppTextStyle().text15().weight(600).color(AppColors::textPrimary())),
           ui::text(brokerRupees(deal.amount), AppTextStyle::text14SemiBold().color(kBrokerGreen))},
          {.spacing = 8}),
      ui::gap(10),
      ui::row({kv("Rate", bulkRate(deal.rate)), kv("Shares", groupedWhole(deal.quantity)),
               kv("Time", deal.tradedTime ? bulkTimeText(*deal.tradedTime) : "-")}),
      ui::gap(10),
      fsDealSides(deal),
      hints};
  return card(ui::column(parts), std::move(onTap), "bulk-deal-" + deal.symbol);
}

// Slot 0 is kept for the price hint, meaning one with a good or bad tone, and the others follow in
// their given order. Hints A (other), B (good), C (other) become B, A, C; without B they become a
// blank, A, C. If several hints are good or bad, the last one is kept. The result always has at
// least one entry, so front() can be used on it.
std::vector<BulkHint> bulkDealHintSlots(const std::vector<BulkHint>& hints) {
  std::optional<BulkHint> price;
  std::vector<BulkHint> slots(1);
  for (const BulkHint& h : hints) {
    if (h.tone == BulkHintTone::good || h.tone == BulkHintTone::bad) {
      price = h;
    } else {
      slots.push_back(h);
    }
  }
  if (price) slots.front() = *price;
  return slots;
}

Gtk::Widget* bulkDealHintsPart(const std::vector<BulkHint>& hints) {
  const std::vector<BulkHint> slots = bulkDealHintSlots(hints);
  // A blank slot 0 is recognised by its empty text.
  const bool priced = !slots.front().text.empty();
  // Without a price hint its chip is there unseen (in the look of a rate above today's), so the
  // part keeps its make as the hint comes and goes.
  std::vector<BulkHint> chips = slots;
  if (!priced) chips.front() = BulkHint{" ", BulkHintTone::good};
  Gtk::Widget* wrap = bulkHintChips(chips);
  // The first child is taken to be the price chip, so bulkHintChips has to keep the order of the
  // chips it is given. If the result isn't a container, nothing is hidden.
  auto* box = dynamic_cast<Gtk::Container*>(wrap);
  if (!priced && box != nullptr && !box->get_children().empty()) {
    Gtk::Widget* first = box->get_children().front();
    // Hiding alone wouldn't last: a show_all on a parent would bring the placeholder back, so the
    // chip is first taken out of show_all.
    first->set_no_show_all(true);
    first->hide();
  }
  // Slot 0 always exists, so only a size above 1 means there are other hints. No hints gives size
  // 1 and no price, and the whole part is hidden; one hint of another tone gives size 2, and it
  // shows.
  const bool any = priced || slots.size() > 1;
  Gtk::Widget* gap = ui::gap(10);
  // The gap and the chips switch together, otherwise a deal without hints would keep 10 pixels of
  // blank space. show_all stops at a widget marked this way, so it won't reach the chips inside
  // the wrap either; they must already be shown.
  for (Gtk::Widget* w : {gap, wrap}) {
    w->set_no_show_all(true);
    w->set_visible(any);
  }
  return ui::column({gap, wrap});
}

Gtk::Widget* bulkStockCard(const BulkStockRollup& rollup, int rank, double dayTotal,
                           Gtk::Widget* chips, std::function<void()> onTap) {
  // Average price per share, weighted by size: an amount of 50,000 over 200 shares gives 250. A
  // roll-up with no shares gives 0 instead of dividing by zero.
  const double avg =
      rollup.quantity == 0 ? 0 : rollup.amount / static_cast<double>(rollup.quantity);
  // The share is measured against the dayTotal passed in. It agrees with the summary's "Most
  // money" tile only if that is the day's loadedAmount().
  ui::Children parts = {
      ui::row({rankDot(rank),
               titleBlock(rollup.symbol, rollup.companyName,
                          AppTextStyle::text14Bold().color(AppColors::textPrimary())),
               ui::column({ui::text(brokerRupees(rollup.amount),
                                    AppTextStyle::text14SemiBold().color(kBrokerGreen),
                                    {.align = ui::TextAlign::end}),
                           ui::text(shareOfTotalText(rollup.amount, dayTotal) + " of the day",
                                    AppTextStyle::text11Regular().color(AppColors::textSecondary()),
                                    {.align = ui::TextAlign::end})},
                          {.cross = ui::CrossAxis::end})},
              {.spacing = 10}),
      ui::gap(10),
      ui::row({kv("Deals", std::to_string(rollup.deals)),
               kv("Shares", brokerShares(static_cast<double>(rollup.quantity))),
               kv("Avg rate", bulkRate(avg))})};
  if (auto range = bulkPriceRangeLine(rollup)) {
    parts.push_back(ui::gap(8));
    parts.push_back(
        ui::text(*range, AppTextStyle::text12Regular().color(AppColors::textSecondary())));
  }
  // Added without a gap, since bulkStockChips brings its own when it has chips.
  parts.push_back(chips);
  return card(ui::column(parts), std::move(onTap), "bulk-stock-" + rollup.symbol);
}

Gtk::Widget* bulkStockChips(const BulkStockRollup& rollup,
                            const std::optional<BulkToneText>& average) {
  ui::Children chips;
  if (average) {
    chips.push_back(chip(average->text, toneColor(average->tone)));
  }
  if (auto top = rollup.topBuyer()) {
    chips.push_back(chip("Top buyer #" + top->brokerId, AppColors::success()));
  }
  if (auto top = rollup.topSeller())
    chips.push_back(chip("Top seller #" + top->brokerId, kBrokerRed));
  // An empty column, not null, lets the stock card add the result without a test and with no gap.
  if (chips.empty()) return ui::column({});
  return ui::column({ui::gap(10), ui::wrap(chips, {.spacing = 6, .runSpacing = 6})});
}

Gtk::Widget* bulkBrokerCard(const BulkBrokerRollup& rollup, int rank, std::function<void()> onTap) {
  // A broker without a name is shown by its id, as in "Broker 58" for id 58.
  const std::string name =
      rollup.brokerName.empty() ? "Broker " + rollup.brokerId : shortBrokerName(rollup.brokerName);
  // The net figure below drops its sign, so this text and tone must tell the direction: 300 bought
  // and 500 sold shows an amount of 200 under this label.
  const BulkToneText net = bulkNetLabel(rollup);
  const BulkToneText verdict = bulkVerdictChip(rollup);
  Gtk::Widget* body = ui::column(
      {ui::row(
           {rankDot(rank),
            ui::expanded(ui::text(name, AppTextStyle::text14Bold().color(AppColors::textPrimary()),
                                  {.maxLines = 2})),
            chip("#" + rollup.brokerId, AppColors::textSecondary(), false),
            ui::icon("chevron-right", 16, AppColors::textTertiary())},
           {.spacing = 10}),
       ui::gap(10),
       ui::row({kv("Bought", brokerRupees(rollup.buyAmount), AppColors::success()),
                kv("Sold", brokerRupees(rollup.sellAmount), kBrokerRed),
                kv(net.text, brokerRupees(std::fabs(rollup.buyAmount - rollup.sellAmount)),
                   toneColor(net.tone))}),
       ui::gap(10),
       ui::wrap({chip(verdict.text, toneColor(verdict.tone)),
                 chip(bulkDealCountText(rollup), AppColors::info())},
                {.spacing = 6, .runSpacing = 6})});
  return card(body, std::move(onTap), "bulk-broker-" + rollup.brokerId);
}

}  // namespace veltaro

/*
 * Builds one stock's bulk deals as a list of cards under a card of totals, fed by a paged
 * provider. A change of the provider's state or of the sort order rebuilds the list, while a price
 * change reaches only the small hint region inside each card. Each rebuild derives one day
 * summary, which the totals, the cards' shares and the hints all use. Scrolling near the end asks
 * for the next page, and a pull refreshes the provider.
 */
#include "app/features/desk_stock/broker/widgets/symbol_bulk_deals_view.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"

namespace veltaro {

namespace {

// Today's price of the stock, from its live record; none while it is not known.
std::optional<double> todaysPrice(ui::BuildContext& c, const std::string& symbol) {
  // The watch is registered on the context passed in, so the region that calls this is the one
  // that follows the price. Calling it with the list's context would rebuild every card on each
  // price change.
  const std::optional<StockModel>& stock = c.watch(stockLiveRecordProvider(symbol));
  if (!stock) return std::nullopt;
  return stock->ltp;
}

// Appends the labels under a widget, depth first and in child order. The hint update relies on
// that order to pair label i with hint i, and on starting from an empty vector.
void labelsIn(Gtk::Widget& w, std::vector<Gtk::Label*>& out) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
    out.push_back(label);
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&w)) {
    for (Gtk::Widget* child : container->get_children()) labelsIn(*child, out);
  }
}

// A deal's hints, which follow today's price: a price that moves changes the texts of the chips
// shown; only hints that come, go or change tone build the chips again.
Gtk::Widget* dealHints(ui::BuildContext& ctx, const std::string& symbol,
                       const BulkTransactionModel& deal, std::size_t position,
                       const std::shared_ptr<const BulkDaySummary>& day) {
  // The hints now on screen, shared by the build and update functions below. Each stores what it
  // has just shown, since the next update compares against it.
  auto shown = std::make_shared<std::vector<BulkHint>>();
  return ui::viewRegion(
      ctx,
      [symbol, deal, position, day](ui::BuildContext& c) {
        // This runs again on price changes, after the list's build has ended, so the region holds
        // the day summary by shared pointer and not by reference.
        return bulkDealHints(deal, position, todaysPrice(c, symbol), *day);
      },
      [shown](const std::vector<BulkHint>& hints) -> Gtk::Widget* {
        *shown = hints;
        // Without hints the region still needs a widget; a zero gap also spares the card the 10 of
        // padding above the chips.
        if (hints.empty()) return ui::gap(0);
        return ui::padding(bulkHintChips(hints), Insets::only(10, 0, 0, 0));
      },
      [shown](Gtk::Widget& widget, const std::vector<BulkHint>& hints) {
        // Returning false has the chips built again. Going from two hints to three does so, while
        // a new text in the same tone only rewrites its label. All checks come before the first
        // label is changed, so a refused update leaves the chips as they were.
        if (hints.size() != shown->size()) return false;
        for (std::size_t i = 0; i < hints.size(); ++i) {
          if (hints[i].tone != (*shown)[i].tone) return false;
        }
        std::vector<Gtk::Label*> labels;
        labelsIn(widget, labels);
        // Pairing by index holds only if each chip has exactly one label. Any other count falls
        // back to a rebuild.
        if (labels.size() != hints.size()) return false;
        for (std::size_t i = 0; i < hints.size(); ++i) ui::setText(labels[i], hints[i].text);
        *shown = hints;
        return true;
      });
}

Gtk::Widget* kv(const std::string& label, const std::string& value) {
  return ui::column(
      {ui::text(label, AppTextStyle::text11Medium().color(AppColors::textSecondary())), ui::gap(4),
       // A value wider than its column is drawn smaller, not cut.
       Gtk::make_managed<DeskFitText>(
           value, AppTextStyle::text13SemiBold().color(AppColors::textPrimary()), false)});
}

// `dayTotal` covers the deals loaded, so a card's share can shrink as pages arrive: a deal of 2
// million is 20% of 10 million loaded, but 10% once 20 million are. The hints come in ready made
// because they are a region that needs the build context. A deal without a traded time shows a
// dash.
Gtk::Widget* dealCard(const BulkTransactionModel& deal, double dayTotal, Gtk::Widget* hints) {
  return fsCard(ui::column(
      {ui::row({ui::text(brokerRupees(deal.amount),
                         AppTextStyle().text15().weight(600).color(kBrokerGreen)),
                ui::spacer(), ui::icon("clock", 12, AppColors::textTertiary()), ui::gap(4),
                ui::text(deal.tradedTime ? bulkTimeText(*deal.tradedTime) : "-",
                         AppTextStyle::text12Medium().color(AppColors::textSecondary()))}),
       ui::gap(12),
       evenRow(
           {kv("Rate", "Rs " + groupedMoney(deal.rate)), kv("Shares", groupedWhole(deal.quantity)),
            kv("Of the day", shareOfTotalText(deal.amount, dayTotal))},
           0),
       ui::gap(10), fsDealSides(deal, "Shown after 3:10 PM"), hints}));
}

Gtk::Widget* summaryCard(const std::string& symbol, const std::vector<BulkTransactionModel>& deals,
                         const BulkDaySummary& day, std::int64_t dealCount, bool hasMore) {
  // The deals are all of one stock, so only the first rollup is used. `rollup` points into this
  // vector and is null when there are no deals, which leaves both brokers unset.
  const auto rollups = BulkStockRollup::of(deals);
  const BulkStockRollup* rollup = rollups.empty() ? nullptr : &rollups.front();
  const auto topBuyer = rollup ? rollup->topBuyer() : std::nullopt;
  const auto topSeller = rollup ? rollup->topSeller() : std::nullopt;
  std::optional<std::string> badge;
  // The badge takes its day from the first deal in loaded order, whatever order the cards are
  // shown in.
  if (!deals.empty() && deals.front().tradedTime) badge = bulkDayBadge(*deals.front().tradedTime);
  // The average is weighted by shares: 100 at 500 and 300 at 540 give 212,000 / 400 = 530, not the
  // plain mean of 520. A zero quantity gives 0 instead of a division by zero.
  const double avgRate =
      day.totalQuantity == 0 ? 0 : day.totalAmount / static_cast<double>(day.totalQuantity);
  ui::Children parts = {fsHeadline(brokerRupees(day.totalAmount), "Bulk money in " + symbol, badge),
                        ui::gap(12),
                        fsStatRow({{std::to_string(dealCount), "deals"},
                                   {brokerShares(static_cast<double>(day.totalQuantity)), "shares"},
                                   {"Rs " + groupedMoney(avgRate), "avg rate"}})};
  // One known broker is enough for the row. The other tile is then drawn without a broker, so both
  // keep their place.
  if (topBuyer || topSeller) {
    auto tile = [&](const std::string& label, Color color, const std::string& icon,
                    const std::optional<BulkTopBroker>& top) {
      if (!top) return fsBrokerTile(label, color, icon, std::nullopt, std::nullopt, std::nullopt);
      return fsBrokerTile(label, color, icon, top->brokerId, top->brokerName,
                          shareOfTotalText(top->money, day.totalAmount) + " of the money");
    };
    parts.push_back(ui::gap(12));
    parts.push_back(evenRow({tile("Top buyer", AppColors::success(), "trending-up", topBuyer),
                             tile("Top seller", kBrokerRed, "trending-down", topSeller)},
                            8));
  }
  const auto hint =
      bulkConcentrationHint(deals, topBuyer ? std::optional(topBuyer->brokerId) : std::nullopt,
                            topSeller ? std::optional(topSeller->brokerId) : std::nullopt);
  if (hint) {
    parts.push_back(ui::gap(10));
    parts.push_back(bulkHintChips({{*hint, BulkHintTone::neutral}}));
  }
  // The deal count above may be the provider's total while the sums cover only loaded deals, so
  // this line states how many they include.
  if (hasMore) {
    parts.push_back(ui::gap(10));
    parts.push_back(
        ui::text("Totals cover the " + std::to_string(deals.size()) + " deals loaded so far.",
                 AppTextStyle::text11Regular().color(AppColors::textTertiary())));
  }
  return fsCard(ui::column(parts));
}

}  // namespace

Gtk::Widget* symbolBulkDealsView(ui::BuildContext& ctx, const std::string& symbol) {
  // Kept outside the consumer so that the choice survives rebuilds. False leaves the deals in
  // loaded order.
  auto sortBySize = std::make_shared<ui::Observable<bool>>(false);
  ProviderContainer* container = &ctx.container();
  // The callbacks below capture this reference and run long after this call, so it has to refer to
  // an object that outlives the view.
  const auto& provider = symbolBulkTransactionsProvider(symbol);
  Gtk::Widget* content = ui::consumer(
      ctx, [sortBySize, symbol, container, &provider](ui::BuildContext& c) -> Gtk::Widget* {
        const auto& s = c.watch(provider);
        const bool bySize = c.watch(*sortBySize);
        if (s.isLoading) return listLoadingWidget(5);
        // The error takes over the screen only when nothing is loaded. If deals are present, a
        // failure leaves them on show.
        if (s.error && s.transactions.empty()) {
          return errorStateWidget(
              "Could not load bulk deals. Check your internet.",
              [container, &provider] { container->notifier(provider).refresh(); });
        }
        if (s.transactions.empty()) {
          return emptyStateWidget("No bulk deals today",
                                  "Big block trades in this stock will show here.", "clipboard");
        }
        // Today's price reaches only the deals' hints, each a region of its own.
        auto daySummary =
            std::make_shared<const BulkDaySummary>(BulkDaySummary::of(s.transactions));
        const BulkDaySummary& day = *daySummary;
        // A total of zero or less counts as not given: 0 with 20 deals loaded shows 20, while 57
        // with 20 loaded shows 57.
        const std::int64_t count =
            s.totalItems > 0 ? s.totalItems : static_cast<std::int64_t>(s.transactions.size());
        // The deals' places in the loaded list, in the order shown.
        std::vector<std::size_t> shown(s.transactions.size());
        for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = i;
        if (bySize) {
          // Indexes are sorted, not deals, because the provider's state is read only here. The
          // stable sort keeps equal amounts in loaded order: amounts 5, 9, 9 give the order 1, 2,
          // 0.
          std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
            return s.transactions[a].amount > s.transactions[b].amount;
          });
        }
        ui::Children items = {
            summaryCard(symbol, s.transactions, day, count, s.hasMore), ui::gap(14),
            ui::row({fsSectionLabel(std::to_string(count) + " deal" + (count == 1 ? "" : "s")),
                     ui::spacer(),
                     fsPillButton(bySize ? "Biggest first" : "Newest first", "arrow-down-up",
                                  [sortBySize] { sortBySize->set(!sortBySize->value()); })}),
            ui::gap(8)};
        // `i` is the deal's place in the loaded list and not its row on screen, so its hints are
        // the same under either sort order.
        for (const std::size_t i : shown) {
          const BulkTransactionModel& deal = s.transactions[i];
          items.push_back(
              dealCard(deal, day.totalAmount, dealHints(c, symbol, deal, i, daySummary)));
          items.push_back(ui::gap(scaledPx(10)));
        }
        if (s.isLoadingMore) {
          items.push_back(
              ui::padding(ui::center(ui::spinner(20)), Insets::symmetric(0, scaled(16))));
        }
        return ui::padding(ui::column(items), Insets::only(10, scaled(12), 16, scaled(12)));
      });
  // The cast relies on `ui::scroll` returning a scrolled window; its adjustment is needed to
  // follow the position.
  auto* scroller = static_cast<Gtk::ScrolledWindow*>(ui::scroll(content));
  auto adjustment = scroller->get_vadjustment();
  // With an upper bound of 3000 and a page of 800 the furthest position is 2200, so loading starts
  // from 2000. The handler runs on every change of position, so `loadMore` can be called many
  // times near the end.
  adjustment->signal_value_changed().connect([adjustment, container, &provider] {
    const double maxExtent = adjustment->get_upper() - adjustment->get_page_size();
    if (adjustment->get_value() >= maxExtent - 200) container->notifier(provider).loadMore();
  });
  return ui::refreshable(scroller, [container, &provider](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    // The pull ends when the refresh reports back, with a lighter tap than at its start.
    container->notifier(provider).refresh([done = std::move(done)] {
      ui::Haptics::lightImpact();
      if (done) done();
    });
  });
}

}  // namespace veltaro

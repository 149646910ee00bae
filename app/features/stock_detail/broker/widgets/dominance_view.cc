/*
 * Shows who controls the trading of one stock by weighing its largest buying brokers against its
 * largest selling ones. Two observables, the timeframe and the group size, are written by the pill
 * rows and watched by both the controls and the content. The timeframe is part of the flow
 * provider's key, so changing it asks for another flow, while the group is applied afterwards to
 * the flow already held. The content then settles on an error message, an empty message, a
 * breakdown or a spinner. The breakdown is put together from small card builders fed by one
 * BrokerDominanceRow.
 */
#include "app/features/stock_detail/broker/widgets/dominance_view.h"

#include <gtkmm/grid.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/refreshable.h"
#include "app/features/broker_intelligence/widgets/bi_animated_pill_row.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/broker/models/broker_formats.h"
#include "app/features/stock_detail/broker/notifiers/stock_broker_notifiers.h"
#include "app/features/stock_detail/broker/widgets/broker_tab_kit.h"

namespace veltaro {

namespace {

// The selections and the pill rows' memory for one tab. The builders run again after each change,
// so what must survive a rebuild is kept here and not inside them.
struct DominanceState {
  ui::Observable<AccDistTimeframe> timeframe{AccDistTimeframe::oneDay};
  ui::Observable<BrokerDominanceGroup> group{BrokerDominanceGroup::top5};
  std::shared_ptr<BIPillRowMemory> timeframeRow = std::make_shared<BIPillRowMemory>();
  std::shared_ptr<BIPillRowMemory> groupRow = std::make_shared<BIPillRowMemory>();
};

Color verdictColor(const BrokerDominanceRow& row) {
  // Balance goes first, because the comparison below would otherwise still name a winner. After
  // it, only a larger sell side gives the loss colour.
  if (row.isBalanced()) return AppColors::textSecondary();
  return row.topBuyersBuyQty < row.topSellersSellQty ? AppColors::loss() : AppColors::gain();
}

Gtk::Widget* panel(Gtk::Widget* child, std::optional<Color> border = std::nullopt) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 16,
                                 .padding = Insets::all(14),
                                 .border = Border{1, border.value_or(AppColors::border())}});
}

// Weights of the two parts of a bar, each held to [low, 1000].
std::pair<double, double> splitWeights(double share, double low) {
  // A share of 0.7 gives 700 and 300. With low at 1, a share of 1 gives 1000 and 1, so the empty
  // side keeps a sliver and the sum used as a divisor cannot be 0.
  const double a = std::clamp(std::round(share * 1000), low, 1000.0);
  const double b = std::clamp(std::round((1 - share) * 1000), low, 1000.0);
  return {a, b};
}

Gtk::Widget* tugOfWar(std::int64_t buy, std::int64_t sell) {
  const double sum = static_cast<double>(buy + sell);
  // Without trades the bar splits evenly, which avoids dividing by 0. Buying 300 and selling 100
  // gives a share of 0.75.
  const double share = sum > 0 ? static_cast<double>(buy) / sum : 0.5;
  auto dot = [](Color c) {
    return ui::sized(ui::box(nullptr, BoxStyle{.color = c, .radius = 4}), 8, 8);
  };
  Gtk::Widget* legend =
      ui::row({dot(AppColors::gain()), ui::text("Buy " + biQty(buy), AppTextStyle::text12Medium()),
               ui::spacer(), dot(AppColors::loss()),
               ui::text("Sell " + biQty(sell), AppTextStyle::text12Medium())},
              {.spacing = 6});
  const auto [wb, ws] = splitWeights(share, 1);
  Gtk::Widget* bar = ui::paint(
      [share, wb, ws](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double buyW = w * wb / (wb + ws);
        // The loss colour fills the full width and the gain colour is painted over its left part,
        // so the order of these two calls matters. On a width of 400, weights of 750 and 250 put
        // the edge at 300.
        fillRoundedRect(cr, 0, 0, w, h, 6, AppColors::loss());
        fillRoundedRect(cr, 0, 0, buyW, h, 6, AppColors::gain());
        cr->set_source_rgb(1, 1, 1);
        cr->set_font_size(11);
        cr->select_font_face("sans", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
        // A part holding 18% or less gets no label, which keeps text out of a part too narrow for
        // it. The label is worked out from the real share, not from the clamped weights.
        if (share > 0.18) {
          cr->move_to(8, h / 2 + 4);
          cr->show_text(toFixed(std::round(share * 100), 0) + "%");
        }
        if (1 - share > 0.18) {
          const std::string t = toFixed(std::round((1 - share) * 100), 0) + "%";
          Cairo::TextExtents ext;
          cr->get_text_extents(t, ext);
          // The measured advance makes the text end 8 units before the right edge. The extents
          // depend on the current font, so the font calls must come before the measuring.
          cr->move_to(w - 8 - ext.x_advance, h / 2 + 4);
          cr->show_text(t);
        }
      },
      {.height = 22});
  return panel(ui::column({legend, ui::gap(6), bar}));
}

Gtk::Widget* miniStat(const std::string& label, const std::string& value, Color color) {
  return ui::expanded(
      ui::column({ui::text(label, AppTextStyle::text10Medium().color(AppColors::textTertiary())),
                  ui::gap(3), ui::text(value, AppTextStyle::text14SemiBold().color(color))},
                 {.cross = ui::CrossAxis::center}));
}

Gtk::Widget* statsGrid(const BrokerDominanceRow& row) {
  std::string share = "—";
  if (row.totalVol > 0) {
    // Bought and sold units are added and set against the volume once, so the raw figure can pass
    // 100: 700 bought and 600 sold out of 1,000 give 130, which the clamp turns into 100%.
    const double p = static_cast<double>(row.topBuyersBuyQty + row.topSellersSellQty) /
                     static_cast<double>(row.totalVol) * 100;
    share = toFixed(std::clamp(p, 0.0, 100.0), 0) + "%";
  }
  auto vline = [] { return ui::sized(ui::divider({.vertical = true}), 1, 30); };
  return panel(ui::column(
      {ui::row({miniStat("TOP BUY", biQty(row.topBuyersBuyQty), AppColors::gain()), vline(),
                miniStat("TOP SELL", biQty(row.topSellersSellQty), AppColors::loss())}),
       ui::padding(ui::divider(), Insets::symmetric(0, 8)),
       ui::row({miniStat("TOTAL VOLUME", biQty(row.totalVol), AppColors::textPrimary()), vline(),
                miniStat("TOP-N SHARE", share, AppColors::textPrimary())})}));
}

Gtk::Widget* magnitudeBar(std::int64_t value, std::int64_t max, Color color) {
  // A max of 0 gives an empty track instead of a division by 0, and the clamp keeps the fill
  // inside the track.
  const double fraction =
      max > 0 ? std::clamp(static_cast<double>(value) / static_cast<double>(max), 0.0, 1.0) : 0;
  return ui::paint(
      [fraction, color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        fillRoundedRect(cr, 0, 0, w, h, 3, AppColors::border().withOpacityFactor(0.5));
        if (fraction > 0) fillRoundedRect(cr, 0, 0, w * fraction, h, 3, color);
      },
      {.height = 5});
}

// Draws one side's ranking for either card; buyers decides which quantity is the main one. The
// position number is just the index in the list, so the caller has to pass the brokers already
// ranked.
Gtk::Widget* brokerListCard(const std::string& title, const std::string& subtitle, Color color,
                            const std::vector<BrokerDominanceContributor>& list, bool buyers,
                            const std::set<std::string>& bothSides) {
  ui::Children parts = {
      ui::row({ui::icon(buyers ? "trending-up" : "trending-down", 16, color),
               ui::text(title, AppTextStyle::text14SemiBold()), ui::spacer(),
               ui::text(subtitle, AppTextStyle::text11Regular().color(AppColors::textTertiary()))},
              {.spacing = 6}),
      ui::gap(12)};
  if (list.empty()) {
    parts.push_back(
        ui::text("None.", AppTextStyle::text12Regular().color(AppColors::textTertiary())));
  }
  std::int64_t scale = 0;
  // The largest value in this list is the full bar, so bars compare brokers within a card and not
  // between the two cards: with 400 and 100, the second bar fills a quarter.
  for (const auto& c : list) scale = std::max(scale, buyers ? c.buyQty : c.sellQty);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& c = list[i];
    const std::int64_t value = buyers ? c.buyQty : c.sellQty;
    const std::int64_t other = buyers ? c.sellQty : c.buyQty;
    ui::Children name = {ui::text(c.brokerName.empty() ? "Broker " + c.brokerId : c.brokerName,
                                  AppTextStyle::text12SemiBold(), {.maxLines = 1})};
    // This note rests on the broker's opposite quantity, while the "both sides" pill below needs
    // its id in the set passed in, so a broker can show the note without the pill.
    if (other > 0) {
      name.push_back(ui::text((buyers ? "also sold " : "also bought ") + biQty(other),
                              AppTextStyle::text10Regular().color(AppColors::textTertiary())));
    }
    ui::Children line = {
        ui::sized(ui::box(ui::center(ui::text(std::to_string(i + 1),
                                              AppTextStyle::text11Bold().color(color))),
                          BoxStyle{.color = color.withOpacityFactor(0.12), .radius = 6}),
                  20, 20),
        ui::expanded(ui::column(name))};
    if (bothSides.count(c.brokerId) != 0) {
      line.push_back(
          ui::pill("both sides", AppTextStyle::text10Medium().color(AppColors::textSecondary())));
    }
    line.push_back(ui::text(biQty(value), AppTextStyle::text12Bold().color(color)));
    if (i > 0) parts.push_back(ui::gap(12));
    parts.push_back(ui::row(line, {.spacing = 8}));
    parts.push_back(ui::gap(7));
    parts.push_back(magnitudeBar(value, scale, color));
  }
  return panel(ui::column(parts));
}

std::vector<Gtk::Widget*> breakdown(BrokerDominanceGroup group, const std::string& period,
                                    const BrokerDominanceRow& row) {
  const Color color = verdictColor(row);
  const bool balanced = row.isBalanced();
  // Without buyer dominance this reads "Sellers" even for a balanced row, so each use has to test
  // balanced first.
  const std::string side = row.buyersDominant() ? "Buyers" : "Sellers";
  Gtk::Widget* verdict =
      panel(ui::column(
                {ui::row({ui::text(balanced ? "None" : dominanceRatioText(row.ratio()),
                                   AppTextStyle().size(30).bold().color(color)),
                          ui::text(balanced ? "Neither side in control" : side + " in control",
                                   AppTextStyle::text12Medium().color(AppColors::textSecondary()))},
                         {.spacing = 10, .main = ui::MainAxis::center}),
                 ui::gap(8),
                 ui::text(dominanceExplanation(row, period), AppTextStyle::text12Regular(),
                          {.align = ui::TextAlign::center})}),
            color.withOpacityFactor(0.3));
  std::set<std::string> buyerIds;
  // The ids found in both rankings of this row. Both cards get the same set, so such a broker is
  // marked on each of them.
  std::set<std::string> both;
  for (const auto& c : row.topBuyers) buyerIds.insert(c.brokerId);
  for (const auto& c : row.topSellers) {
    if (buyerIds.count(c.brokerId) != 0) both.insert(c.brokerId);
  }
  const std::string label = brokerDominanceGroupLabel(group);
  std::string hint;
  if (balanced) {
    hint =
        "The biggest buyers and the biggest sellers are trading about the same amount, so no "
        "side is in control. Try a longer period, or check again after the next trading day.";
  } else if (row.buyersDominant()) {
    hint =
        "A handful of brokers are absorbing most of the buying while sellers are thin — "
        "often a sign of concentrated accumulation. The wider the ratio, the more one-sided "
        "the demand.";
  } else {
    hint =
        "A handful of brokers are behind most of the selling while buyers are thin — often a "
        "sign of concentrated distribution. The wider the ratio, the more one-sided the "
        "supply.";
  }
  Gtk::Widget* howTo =
      ui::box(ui::row({ui::icon("info", 16, AppColors::info()),
                       ui::expanded(ui::text(hint, AppTextStyle::text12Regular()))},
                      {.spacing = 8, .cross = ui::CrossAxis::start}),
              BoxStyle{.color = AppColors::info().withOpacityFactor(0.08),
                       .radius = 12,
                       .padding = Insets::all(12)});
  return {verdict,
          ui::gap(14),
          ui::text("TOP BUYERS vs TOP SELLERS",
                   AppTextStyle::text11SemiBold().color(AppColors::textTertiary())),
          ui::gap(8),
          tugOfWar(row.topBuyersBuyQty, row.topSellersSellQty),
          ui::gap(14),
          statsGrid(row),
          ui::gap(18),
          brokerListCard(label + " buyers", "Ranked by buy units", AppColors::gain(), row.topBuyers,
                         true, both),
          ui::gap(12),
          brokerListCard(label + " sellers", "Ranked by sell units", AppColors::loss(),
                         row.topSellers, false, both),
          ui::gap(16),
          howTo};
}

}  // namespace

Gtk::Widget* brokerDominanceTabView(ui::BuildContext& ctx, const std::string& symbol) {
  // Held by shared_ptr because the builders and the pill callbacks use it after this call has
  // returned. A second call starts again from one day and the top five.
  auto state = std::make_shared<DominanceState>();
  Gtk::Widget* controls = ui::consumer(ctx, [state](ui::BuildContext& c) {
    const AccDistTimeframe timeframe = c.watch(state->timeframe);
    const BrokerDominanceGroup group = c.watch(state->group);
    Gtk::Widget* periods = BIAnimatedPillRow<AccDistTimeframe>{
        .options = {AccDistTimeframe::oneDay, AccDistTimeframe::threeDay, AccDistTimeframe::oneWeek,
                    AccDistTimeframe::oneMonth},
        .selected = timeframe,
        .label = [](const AccDistTimeframe& t) { return std::string(accDistTimeframeDuration(t)); },
        .onSelected = [state](const AccDistTimeframe& t) { state->timeframe.set(t); },
        .memory = state->timeframeRow}
                               .build();
    Gtk::Widget* groups = BIAnimatedPillRow<BrokerDominanceGroup>{
        .options = {BrokerDominanceGroup::top5, BrokerDominanceGroup::top10},
        .selected = group,
        .label = [](const BrokerDominanceGroup& g) { return brokerDominanceGroupLabel(g); },
        .onSelected = [state](const BrokerDominanceGroup& g) { state->group.set(g); },
        .memory = state->groupRow}
                              .build();
    // The timeframes over three fifths of the width, the groups over two.
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    // Equal columns turn the spans into widths: the timeframes take 3 of 5 columns and the groups
    // 2. Without this, each column would follow the size of its content.
    grid->set_column_homogeneous(true);
    grid->set_column_spacing(10);
    grid->attach(*periods, 0, 0, 3, 1);
    grid->attach(*groups, 3, 0, 2, 1);
    grid->show();
    return ui::padding(grid, Insets::symmetric(16, 8));
  });
  Gtk::Widget* content = ui::consumer(ctx, [state, symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const AccDistTimeframe timeframe = c.watch(state->timeframe);
    const BrokerDominanceGroup group = c.watch(state->group);
    const auto& provider = stockBrokerFlowProvider({symbol, timeframe});
    const AsyncValue<StockBrokerFlow>& flow = c.watch(provider);
    // The container is captured and not c, because reload runs later, from a button or a refresh,
    // when this run of the builder is over. The container has to outlive the widgets that hold the
    // callback.
    ProviderContainer* container = &c.container();
    auto reload = [container, symbol, timeframe](std::function<void()> done) {
      container->notifier(stockBrokerFlowProvider({symbol, timeframe})).reload(std::move(done));
    };
    Gtk::Widget* dateLabel = nullptr;
    if (flow.value()) {
      if (auto text = formatBIDataDateRange(flow.value()->dateRange)) {
        dateLabel = ui::padding(
            ui::row({ui::icon("calendar", 12, AppColors::textTertiary()),
                     ui::text(*text, AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                              {.maxLines = 1})},
                    {.spacing = 6}),
            Insets::symmetric(16, 4));
      }
    }
    Gtk::Widget* body = nullptr;
    // The error is tested before the value, so a flow that carries both shows the message and not
    // the old figures.
    if (flow.hasError()) {
      std::string message = "Please check your connection and try again.";
      try {
        // The message inside a stored exception can be read only by throwing it again and catching
        // it.
        std::rethrow_exception(flow.error());
      } catch (const std::exception& e) {
        message = e.what();
      }
      body = brokerMessage("circle-alert", "Could not load broker data", message,
                           [reload] { reload({}); });
    } else if (const StockBrokerFlow* f = flow.value()) {
      // The row is worked out on each rebuild and not stored, so it cannot fall behind the flow or
      // the chosen group.
      const auto row =
          BrokerDominanceRow::fromBrokerFlow(f->accumulation, group, f->distribution, symbol);
      // Both sides have to be 0 to count as no trade. With only one at 0 the breakdown is still
      // drawn, and a list without brokers reads "None." there.
      if (row.topBuyersBuyQty == 0 && row.topSellersSellQty == 0) {
        body = brokerMessage("inbox", "No broker trades yet",
                             "Nobody traded this stock in this period. Try a longer period.");
      } else {
        body = ui::padding(ui::column(breakdown(group, dominancePeriodPhrase(timeframe), row)),
                           Insets::only(4, 16, 24, 16));
      }
    } else {
      // Neither an error nor a value means there is no result yet. Returning here also skips the
      // refresh wrapper below, which needs a body.
      return ui::center(ui::spinner(32, kBrokerGreen));
    }
    // The done callback is passed through to the notifier, which runs it when the load ends,
    // whatever the result. The error and empty messages sit in the same wrapper as the breakdown,
    // so they can be refreshed too.
    Gtk::Widget* list = ui::refreshable(
        ui::scroll(body), [reload](std::function<void()> done) { reload(std::move(done)); });
    return ui::column({dateLabel, ui::expanded(list)});
  });
  return ui::column({controls, ui::expanded(content)});
}

}  // namespace veltaro

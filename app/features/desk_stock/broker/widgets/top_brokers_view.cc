/*
 * Lists the brokers that lead in buying, holding or selling one stock, under a bar chart of the
 * first of them. One loaded analysis carries all three lists, so changing the segment only picks
 * another list, while the period belongs to the notifier and is changed through it. A single
 * consumer rebuilds the view on either change. The segment index ties the labels, the list and the
 * layout of each entry together, and the list on show is also handed to the share scope.
 */
#include "app/features/desk_stock/broker/widgets/top_brokers_view.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/tooltip.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/broker_views/widgets/broker_share_scope.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The wording of one segment: `strip` is its tab label, `title` the heading over the list, and the
// last two name the columns of each entry. `flow` sets the chart's colour and goes to the share
// scope.
struct Segment {
  const char* strip;
  const char* title;
  BrokerFlow flow;
  const char* qtyLabel;
  const char* amountLabel;
};

// The order is fixed by code below that tests the index directly: 0 for buyers, 1 for holders, 2
// for sellers. Moving a row here means changing the choice of list and the tests in `entryItem` as
// well.
constexpr Segment kSegments[] = {
    {"Top Buyers", "TOP BUYERS", BrokerFlow::buy, "Qty", "Amount (Rs)"},
    {"Top Holders", "TOP HOLDERS", BrokerFlow::holding, "Net Qty", "Net Amt (Rs)"},
    {"Top Sellers", "TOP SELLERS", BrokerFlow::sell, "Qty", "Amount (Rs)"},
};

// Created outside the consumer, so the chosen segment survives reloads and changes of period.
struct TopBrokersState {
  ui::Observable<int> segment{0};
};

// The value of a bar as its tooltip shows it.
std::string barValueText(double value) {
  // The fraction is dropped before the unit is chosen, so 999.9 reads 999 and does not round up to
  // 1000. Further up, 1,250 reads 1.25K and 2,500,000 reads 2.50M.
  const double whole = std::trunc(value);
  if (whole < 1000) return toFixed(whole, 0);
  if (whole < 1000000) return toFixed(whole / 1000, 2) + "K";
  return toFixed(whole / 1000000, 2) + "M";
}

// The leading brokers' quantities as bars over their numbers.
Gtk::Widget* miniBarChart(std::vector<double> values, std::vector<std::string> labels, Color color,
                          int height) {
  // Null tells the caller to leave out the chart and its gap. The return also has to come before
  // the lines below, which dereference the largest value and divide by the count.
  if (values.empty()) return nullptr;
  // A tenth of headroom keeps the tallest bar below the top edge: a largest value of 1000 gives a
  // scale of 1100, on which 550 fills half the plot.
  const double top = *std::max_element(values.begin(), values.end()) * 1.1;
  // When all values are zero the scale becomes 1, so the bars get height zero and not a division
  // by zero.
  const double maxY = top > 0 ? top : 1;
  // Bar width, corner and label drop are design sizes on the phone scale; the title band is not.
  const double kBar = scaled(12);
  const double kBarRadius = scaled(4);
  const double kLabelDrop = scaled(4);
  constexpr double kBottom = 22;
  // Drawing and tooltip both take the slot width from here, so the area that answers the pointer
  // matches the bar drawn in it.
  auto slotOf = [n = values.size()](double width) { return width / static_cast<double>(n); };
  // The area is made shorter by the padding above and below it, so the padded box comes to
  // `height`: 180 leaves 164 for drawing at scale one.
  auto* area = ui::paint(
      [values, labels, color, maxY, slotOf, kBar, kBarRadius, kLabelDrop](
          const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double plot = h - kBottom;
        const double slot = slotOf(w);
        for (std::size_t i = 0; i < values.size(); ++i) {
          // Centres the bar in its slot. Twelve values over a width of 300 give slots of 25, so
          // the first bar, 12 wide, starts at 12.5 - 6 = 6.5.
          const double x = slot * (static_cast<double>(i) + 0.5) - kBar / 2;
          // A negative value would give a negative height, so it is drawn as nothing. The caller
          // passes absolute values for this reason.
          const double barH = std::max(0.0, values[i] / maxY * plot);
          fillRoundedRect(cr, x, plot - barH, kBar, barH, kBarRadius, color);
          const Color t = AppColors::textSecondary();
          // Cairo takes channels from 0 to 1, so the 0 to 255 colour values are divided; alpha is
          // already a fraction.
          cr->set_source_rgba(t.red() / 255.0, t.green() / 255.0, t.blue() / 255.0, t.alpha);
          auto text = paint::interText(cr, labels[i], 10, 500);
          // Under its own bar, in its slot, 4 below the axis.
          const paint::Room under{slot * static_cast<double>(i), plot, slot, kBottom};
          paint::showLayoutAt(
              cr, text, slot * (static_cast<double>(i) + 0.5) - paint::textExtent(text).width / 2,
              plot + kLabelDrop, &under);
        }
      },
      {.height = height - 2 * scaledPx(8)});
  area->set_has_tooltip(true);
  area->signal_query_tooltip().connect(
      [area, values, labels, slotOf](int x, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tip) {
        // The whole slot answers, not just the bar: with slots of 25, x = 60 gives 2.4 and so the
        // third broker. Negative positions count as the first slot, and a position past the last
        // one shows no tooltip.
        const auto i = static_cast<std::size_t>(
            std::max(0.0, x / slotOf(static_cast<double>(area->get_allocated_width()))));
        if (i >= values.size()) return false;
        tip->set_text("Broker " + labels[i] + "\n" + barValueText(values[i]));
        return true;
      });
  area->set_name("top-brokers-chart");
  return ui::box(area, BoxStyle{.color = AppColors::surface(),
                                .radius = scaled(8),
                                .padding = Insets::all(scaledPx(8)),
                                .border = Border{1, AppColors::border().withOpacityFactor(0.5)}});
}

Gtk::Widget* kvBlock(const std::string& label, const std::string& value, Color color) {
  return ui::column(
      {ui::text(label, AppTextStyle::text11Medium().poppins().color(AppColors::textSecondary())),
       ui::gap(scaledPx(4)),
       ui::text(value, AppTextStyle::text12Medium().poppins().color(color), {.maxLines = 1})});
}

Gtk::Widget* kvBlockSmall(const std::string& label, const std::string& value, Color color) {
  return ui::column(
      {ui::text(label, AppTextStyle::text10Medium().poppins().color(AppColors::textSecondary())),
       ui::gap(2),
       ui::text(value, AppTextStyle::text11Bold().poppins().color(color), {.maxLines = 1})});
}

// Shows the other side of an entry's trading: what a top buyer sold, or what a top seller bought.
// `buyers` names the list the entry comes from, not the side shown.
Gtk::Widget* oppositeRow(const BrokerStockEntry& e, bool buyers) {
  const std::string word = buyers ? "Sold" : "Bought";
  const Color color = buyers ? kBrokerRed : AppColors::success();
  const std::int64_t qty = buyers ? e.sellQty : e.buyQty;
  const double amount = buyers ? e.sellAmt : e.buyAmt;
  Gtk::Widget* badge = ui::box(
      ui::text(word, AppTextStyle::text11SemiBold().color(color)),
      BoxStyle{
          .color = color.withOpacityFactor(0.1), .radius = 6, .padding = Insets::symmetric(8, 3)});
  Gtk::Widget* content;
  // A zero quantity gets a sentence in place of three zero figures. The average is amount over
  // quantity, so 52,000 for 100 shares gives 520, and a negative quantity gives 0.
  if (qty != 0) {
    content = ui::row(
        {badge, ui::expanded(kvBlockSmall("Qty", topBrokersQty(static_cast<double>(qty)), color)),
         ui::expanded(kvBlockSmall("Amount", topBrokersAmount(amount), color)),
         ui::expanded(kvBlockSmall(
             "Avg", groupedMoney(qty > 0 ? amount / static_cast<double>(qty) : 0), color))},
        {.spacing = 10});
  } else {
    // Lowers the first letter for use inside the sentence. The cast to unsigned char matters
    // because `std::tolower` is undefined for negative char values.
    std::string lower = word;
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    content =
        ui::row({badge, ui::text("No " + lower + " transactions",
                                 AppTextStyle::text12Regular().color(AppColors::textSecondary()))},
                {.spacing = 10});
  }
  return ui::box(
      content, BoxStyle{.color = AppColors::background(), .radius = 8, .padding = Insets::all(8)});
}

// `segment` indexes the table unchecked, so it must be 0 to 2; the caller clamps it.
Gtk::Widget* entryItem(const BrokerStockEntry& e, int segment) {
  const Segment& s = kSegments[segment];
  ui::Children parts = {
      ui::text(e.symbol + " (" + e.sector + ")", AppTextStyle::text14Bold().spaceGrotesk(),
               {.maxLines = 2}),
      ui::gap(8),
      ui::row({ui::expanded(kvBlock(s.qtyLabel, topBrokersQty(static_cast<double>(e.qty)),
                                    AppColors::textPrimary())),
               ui::expanded(
                   kvBlock(s.amountLabel, topBrokersAmount(e.amount), AppColors::textPrimary())),
               ui::expanded(kvBlock("Avg (Rs)", groupedMoney(e.avgRate), AppColors::textPrimary())),
               ui::expanded(kvBlock("Total %", toFixed(e.totalPercent, 1) + "%",
                                    segment == 2 ? kBrokerRed : AppColors::success()))}),
  };
  // Holders are listed by net figures, so they have no opposite side to show.
  if (segment != 1) {
    parts.push_back(ui::gap(8));
    parts.push_back(oppositeRow(e, segment == 0));
  }
  return ui::column({ui::padding(ui::column(parts), Insets::symmetric(16, 12)), ui::divider()});
}

}  // namespace

Gtk::Widget* topBrokersTabView(ui::BuildContext& ctx, const std::string& symbol) {
  auto state = std::make_shared<TopBrokersState>();
  return ui::consumer(ctx, [state, symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& provider = stockBrokerAnalysisProvider(symbol);
    const BrokerAnalysisState& s = c.watch(provider);
    // The notifier's timeframe is the one shown: it outlives this view's rebuilds.
    const AccDistTimeframe timeframe = s.timeframe;
    const int segment = std::clamp(c.watch(state->segment), 0, 2);
    // Loading is tested before the error, so an error that is still set does not show while a new
    // attempt runs.
    if (s.isLoading) return ui::center(ui::spinner(32, kBrokerGreen));
    if (s.error) {
      ProviderContainer* container = &c.container();
      return brokerMessage(
          "info", "No broker data available", *s.error,
          [container, symbol] {
            container->notifier(stockBrokerAnalysisProvider(symbol)).refresh();
          },
          std::nullopt, 48);
    }
    // The labels and the list are picked by the same index and must stay in step, or one group's
    // figures would stand under another's title.
    const Segment& seg = kSegments[segment];
    const std::vector<BrokerStockEntry>& list = segment == 0   ? s.topBuyStocks
                                                : segment == 1 ? s.topHoldingStocks
                                                               : s.topSellStocks;

    ProviderContainer* container = &c.container();
    // The tile's callback needs the tile itself, which does not exist until `timespanTile`
    // returns. The shared holder starts null and is filled right after, before any tap can arrive.
    auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
    Gtk::Widget* tile = timespanTile(
        std::string(accDistTimeframeLabel(timeframe)),
        [anchor, container, symbol, timeframe, alive = c.region()->lifetime()] {
          // The answer comes later, when the view may be gone; the lifetime token tells whether
          // its region still exists. An empty answer changes nothing.
          TimespanSelectionSheet::show(
              *anchor, timeframe,
              [container, symbol, alive](std::optional<AccDistTimeframe> picked) {
                // The notifier ignores the timeframe it already has.
                if (!alive.alive() || !picked) return;
                container->notifier(stockBrokerAnalysisProvider(symbol)).setTimeframe(*picked);
              },
              std::vector<AccDistTimeframe>(kAccDistTimeframeApiSupported.begin(),
                                            kAccDistTimeframeApiSupported.end()));
        });
    *anchor = tile;
    ui::Children header = {
        ui::row({ui::expanded(tile), brandedShareButton("Share")}, {.spacing = 8})};
    if (s.lastUpdated) {
      header.push_back(ui::gap(6));
      header.push_back(
          ui::row({ui::icon("refresh-cw", 12, AppColors::textSecondary()),
                   ui::text("Data as of " + brokerDataDate(s.lastUpdated),
                            AppTextStyle::text11Medium().color(AppColors::textSecondary()))},
                  {.spacing = 4}));
    }
    ui::Children items = {ui::gap(scaledPx(10)),
                          ui::padding(ui::column(header), Insets::symmetric(16, 0)), ui::gap(10)};
    // The tab bar is rebuilt along with the view, so it is given the current segment as its start;
    // a fixed 0 would jump back to the first tab.
    items.push_back(ui::padding(
        customTabBarOnly({.labels = {kSegments[0].strip, kSegments[1].strip, kSegments[2].strip},
                          .selectedColor = AppColors::textPrimary(),
                          .unselectedColor = AppColors::textSecondary(),
                          .selectedBackground = kBrokerViolet,
                          .initialIndex = segment,
                          .onTabChanged = [state](int i) { state->segment.set(i); },
                          .scrollable = true}),
        Insets::symmetric(16, 0)));
    std::vector<double> values;
    std::vector<std::string> labels;
    // The chart stops at twelve bars while the list below runs on. Net quantities of holders can
    // be negative, so the bar shows the size alone: -300 is drawn as 300. The labels, also used in
    // the tooltips, come from each entry's `sector` field.
    for (std::size_t i = 0; i < list.size() && i < 12; ++i) {
      values.push_back(std::fabs(static_cast<double>(list[i].qty)));
      labels.push_back(digitsOrText(list[i].sector));
    }
    if (Gtk::Widget* chart =
            miniBarChart(values, labels, brokerFlowColor(seg.flow), scaledPx(180))) {
      items.push_back(ui::gap(10));
      items.push_back(ui::padding(chart, Insets::symmetric(16, 0)));
    }
    // The title band is added even when the list is empty, so the segment keeps its heading.
    items.push_back(ui::gap(10));
    items.push_back(ui::box(
        ui::center(ui::text(seg.title, AppTextStyle::text14Bold().spaceGrotesk())),
        BoxStyle{.color = AppColors::appBarBackground(), .padding = Insets::symmetric(0, 10)}));
    for (const auto& entry : list) items.push_back(entryItem(entry, segment));
    Gtk::Widget* listView = ui::expanded(ui::scroll(ui::column(items)));
    // The scope wraps the list view, and so the Share button in its header. It receives the full
    // list, not just the twelve entries charted, with the flow, date and period on show.
    return brokerShareScope(listView,
                            {seg.flow, BrokerRowSubject::broker, symbol, list, s.lastUpdated,
                             std::string(accDistTimeframeLabel(timeframe))});
  });
}

}  // namespace veltaro

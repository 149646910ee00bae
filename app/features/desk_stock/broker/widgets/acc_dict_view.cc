#include "app/features/desk_stock/broker/widgets/acc_dict_view.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/acc_dist_table.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"

namespace veltaro {

namespace {

using SortChoice = std::optional<std::pair<AccDistColumn, AccDistSortOrder>>;

struct AccDictState {
  ui::Observable<AccDistTimeframe> timeframe{AccDistTimeframe::oneDay};
  ui::Observable<int> tab{0};
  // One sort per side; a new timeframe starts both afresh.
  ui::Observable<SortChoice> sort[2];
};

constexpr AccDistColumn kColumns[] = {
    AccDistColumn::symbol,  AccDistColumn::broker,  AccDistColumn::netQty,    AccDistColumn::netAmt,
    AccDistColumn::percent, AccDistColumn::avgRate, AccDistColumn::buyQty,    AccDistColumn::buyAmt,
    AccDistColumn::sellQty, AccDistColumn::sellAmt, AccDistColumn::brokerName};

float alignOf(AccDistColumn column) {
  switch (column) {
    case AccDistColumn::symbol:
    case AccDistColumn::brokerName:
      return 0;
    case AccDistColumn::broker:
      return 0.5;
    default:
      return 1;
  }
}

Gtk::Widget* cell(const std::string& text, AccDistColumn column, const AppTextStyle& style) {
  auto* label = ui::text(text, style,
                         {.maxLines = 1,
                          .align = alignOf(column) == 0     ? ui::TextAlign::start
                                   : alignOf(column) == 0.5 ? ui::TextAlign::center
                                                            : ui::TextAlign::end});
  label->set_xalign(alignOf(column));
  // The column's width, never the text's: a long name or figure is cut short rather than
  // pushing the cells after it out from under their headers.
  label->set_size_request(accDistColumnWidth(column) - 12, -1);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_max_width_chars(1);
  return ui::padding(label, Insets::symmetric(6, 0));
}

Gtk::Widget* table(AccDistSide side, const std::vector<AccDistEntry>& rows, const SortChoice& sort,
                   std::function<void(AccDistColumn)> onHeader) {
  ui::Children header;
  for (AccDistColumn column : kColumns) {
    const bool sorted = sort && sort->first == column;
    const Color color = sorted ? kBrokerGreen : AppColors::textSecondary();
    std::string label = accDistHeader(side, column);
    if (sorted) label += sort->second == AccDistSortOrder::ascending ? " ↑" : " ↓";
    Gtk::Widget* content = cell(label, column, AppTextStyle::text11SemiBold().color(color));
    if (sorted) {
      content = ui::box(content, BoxStyle{.color = kBrokerGreen.withOpacityFactor(0.1)});
    }
    // The header takes its height here and keeps the width its cell gave it, the rows' width.
    content->property_height_request() = 36;
    header.push_back(ui::tap(content, [onHeader, column] { onHeader(column); },
                             {.name = accDistHeader(side, column)}));
  }
  ui::Children lines = {ui::box(ui::row(header), BoxStyle{.color = AppColors::card()})};
  const Color net = side == AccDistSide::accumulation ? AppColors::gain() : AppColors::loss();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ui::Children cells;
    for (AccDistColumn column : kColumns) {
      const bool coloured = column == AccDistColumn::netQty || column == AccDistColumn::netAmt;
      cells.push_back(
          cell(accDistCell(side, column, rows[i]), column,
               AppTextStyle::text12Medium().color(coloured ? net : AppColors::textPrimary())));
    }
    lines.push_back(ui::box(ui::sized(ui::row(cells), -1, 40),
                            BoxStyle{.color = i % 2 == 1 ? AppColors::card().withOpacityFactor(0.3)
                                                         : Color::transparent()}));
  }
  return ui::scroll(ui::column(lines), {.vertical = true, .horizontal = true});
}

Gtk::Widget* sideView(ui::BuildContext& ctx, std::shared_ptr<AccDictState> state, AccDistSide side,
                      const std::string& symbol, std::function<void()> retry) {
  const int index = side == AccDistSide::accumulation ? 0 : 1;
  const auto& list = accDistProvider(AccDistScope::stock(symbol));
  return ui::consumer(ctx, [state, side, index, retry, &list](ui::BuildContext& c) -> Gtk::Widget* {
    const AccDistState& s = c.watch(list);
    const SortChoice& sort = c.watch(state->sort[index]);
    if (s.isLoading || (!s.data && !s.error)) {
      return ui::center(ui::spinner(28, kBrokerGreen));
    }
    if (s.error) {
      return brokerMessage("circle-alert", "Failed to load data", s.error->message, retry,
                           AppColors::loss());
    }
    std::vector<AccDistEntry> rows = accDistRows(side, s.data->entries);
    if (rows.empty()) {
      return ui::center(
          ui::column({ui::icon("inbox", 40, AppColors::textSecondary()), ui::gap(10),
                      ui::text(side == AccDistSide::accumulation ? "No accumulation data available"
                                                                 : "No distribution data available",
                               AppTextStyle::text14Medium().color(AppColors::textSecondary()),
                               {.align = ui::TextAlign::center})},
                     {.cross = ui::CrossAxis::center}));
    }
    if (sort) rows = sortedAccDistRows(side, std::move(rows), sort->first, sort->second);
    return table(side, rows, sort, [state, index](AccDistColumn column) {
      const SortChoice& now = state->sort[index].value();
      if (now && now->first == column) {
        state->sort[index].set(std::make_pair(column, now->second == AccDistSortOrder::ascending
                                                          ? AccDistSortOrder::descending
                                                          : AccDistSortOrder::ascending));
      } else {
        state->sort[index].set(std::make_pair(column, firstSortOrder(column)));
      }
    });
  });
}

}  // namespace

Gtk::Widget* accDictTabView(ui::BuildContext& ctx, const std::string& symbol) {
  auto state = std::make_shared<AccDictState>();
  ProviderContainer* container = &ctx.container();
  // Loads the shown tab's rows after the current frame.
  auto fetch = [state, container, symbol](LifetimeToken alive) {
    postToMainLoop(alive, [state, container, symbol] {
      container->notifier(accDistProvider(AccDistScope::stock(symbol)))
          .fetchBySymbol(symbol, state->timeframe.value());
    });
  };
  ui::Region* tileRegion = ui::consumer(ctx, [state, fetch](ui::BuildContext& c) {
    const AccDistTimeframe timeframe = c.watch(state->timeframe);
    LifetimeToken alive = c.region()->lifetime();
    auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
    Gtk::Widget* tile =
        timespanTile(std::string(accDistTimeframeLabel(timeframe)), [state, anchor, fetch, alive] {
          TimespanSelectionSheet::show(
              *anchor, state->timeframe.value(),
              [state, fetch, alive](std::optional<AccDistTimeframe> picked) {
                if (!alive.alive() || !picked || *picked == state->timeframe.value()) return;
                // Fresh tables for the new timeframe; the shown tab loads at once.
                state->sort[0].set(std::nullopt);
                state->sort[1].set(std::nullopt);
                state->timeframe.set(*picked);
                fetch(alive);
              });
        });
    *anchor = tile;
    return ui::padding(tile, Insets::symmetric(16, 10));
  });
  // Loads stop with this view.
  auto retry = [fetch, alive = tileRegion->lifetime()] { fetch(alive); };
  Gtk::Widget* tabs =
      customTabBarWidget({.titles = {"Accumulation", "Distribution"},
                          .views = {sideView(ctx, state, AccDistSide::accumulation, symbol, retry),
                                    sideView(ctx, state, AccDistSide::distribution, symbol, retry)},
                          .labelFontSize = 14,
                          .labelFontWeight = 500,
                          .selectedColor = kBrokerViolet,
                          .radius = 4,
                          .onTabChanged = [state, retry](int i) {
                            if (i == state->tab.value()) return;
                            state->tab.set(i);
                            retry();
                          }});
  retry();
  return ui::column({tileRegion, ui::expanded(tabs)});
}

}  // namespace veltaro

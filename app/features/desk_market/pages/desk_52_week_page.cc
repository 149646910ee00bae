#include "app/features/desk_market/pages/desk_52_week_page.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/market_time.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/stock/notifiers/stock_list_providers.h"

namespace veltaro {

namespace {

constexpr double kInspectorWidth = 1180;
constexpr const char* kIcon = "calendar-range";
const Nepse52WeekTab kTabs[] = {Nepse52WeekTab::all, Nepse52WeekTab::nearHigh,
                                Nepse52WeekTab::nearLow, Nepse52WeekTab::highEqualsLtp,
                                Nepse52WeekTab::lowEqualsLtp};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::optional<std::string> asOfLabel(const Nepse52WeekResponse* response) {
  if (response == nullptr || response->asOfDate.empty()) return std::nullopt;
  const std::string& d = response->asOfDate;
  const bool plainDay = d.size() == 10 && d[4] == '-' && d[7] == '-';
  if (plainDay) {
    if (auto label = MarketTime::dayLabel(d)) return label;
  }
  return DeskFormat::dataDate(d);
}

std::string priceOrDash(const std::optional<double>& v) {
  return v && *v != 0 ? DeskFormat::price(*v) : std::string("-");
}

std::optional<DeskSortKey> keyOf(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  return DeskSortKey{*v};
}

std::vector<DeskColumn<Nepse52WeekEntry>> columnsFor(const DeskPalette& p, double width,
                                                     bool& showNames) {
  const Desk52WeekColumns fit = desk52WeekColumns(width);
  showNames = fit.showNames;
  const bool names = fit.showNames;
  const double s = fit.scale;
  using E = Nepse52WeekEntry;
  std::vector<DeskColumn<E>> cols;
  cols.push_back(
      {.label = "Stock",
       .sortKey = [](const E& e) -> std::optional<DeskSortKey> { return DeskSortKey{e.symbol}; },
       .cell =
           [names](const E& e) {
             return DeskSymbolCell{.symbol = e.symbol,
                                   .subtitle = names ? std::optional(e.companyName) : std::nullopt,
                                   .tooltip = names ? std::nullopt : std::optional(e.companyName)};
           }});
  cols.push_back(
      {.label = "LTP",
       .width = 84 * s,
       .numeric = true,
       .sortKey = [](const E& e) { return keyOf(e.ltp); },
       .cell = [](const E& e) { return DeskNum{.text = priceOrDash(e.ltp), .emphasized = true}; }});
  cols.push_back(
      {.label = "52W high",
       .width = 84 * s,
       .numeric = true,
       .sortKey = [](const E& e) { return keyOf(e.fiftyTwoWeekHigh); },
       .cell = [](const E& e) { return DeskNum{.text = priceOrDash(e.fiftyTwoWeekHigh)}; }});
  cols.push_back(
      {.label = "52W low",
       .width = 84 * s,
       .numeric = true,
       .sortKey = [](const E& e) { return keyOf(e.fiftyTwoWeekLow); },
       .cell = [](const E& e) { return DeskNum{.text = priceOrDash(e.fiftyTwoWeekLow)}; }});
  const Color gain = p.gain, loss = p.loss;
  if (fit.fromHigh) {
    cols.push_back({.label = "From high",
                    .width = 84 * s,
                    .numeric = true,
                    .sortKey = [](const E& e) { return keyOf(e.pctFromHigh); },
                    .cell =
                        [gain](const E& e) {
                          const bool near = e.pctFromHigh && *e.pctFromHigh >= -5;
                          return DeskNum{.text = e.pctFromHigh ? DeskFormat::percent(*e.pctFromHigh)
                                                               : std::string("-"),
                                         .color = near ? std::optional(gain) : std::nullopt};
                        }});
  }
  if (fit.fromLow) {
    cols.push_back({.label = "From low",
                    .width = 84 * s,
                    .numeric = true,
                    .sortKey = [](const E& e) { return keyOf(e.pctFromLow); },
                    .cell =
                        [loss](const E& e) {
                          const bool near = e.pctFromLow && *e.pctFromLow <= 5;
                          return DeskNum{.text = e.pctFromLow ? DeskFormat::percent(*e.pctFromLow)
                                                              : std::string("-"),
                                         .color = near ? std::optional(loss) : std::nullopt};
                        }});
  }
  if (fit.range) {
    cols.push_back({.label = "52W range",
                    .width = 100 * s,
                    .numeric = true,
                    .sortKey = [](const E& e) -> std::optional<DeskSortKey> {
                      const auto pos = deskRangePosition(e.fiftyTwoWeekLow, e.fiftyTwoWeekHigh,
                                                         e.ltp.value_or(0));
                      if (!pos) return std::nullopt;
                      return DeskSortKey{*pos};
                    },
                    .cell =
                        [](const E& e) {
                          return DeskRangeMini{.low = e.fiftyTwoWeekLow,
                                               .high = e.fiftyTwoWeekHigh,
                                               .value = e.ltp.value_or(0),
                                               .width = 84};
                        }});
  }
  return cols;
}

}  // namespace

Desk52WeekPage::Desk52WeekPage() : memory_(std::make_shared<DeskMarketTableMemory>()) {}

Desk52WeekPage::~Desk52WeekPage() = default;

void Desk52WeekPage::refresh() {
  if (container_ != nullptr) container_->notifier(nepse52WeekProvider).refresh();
}

std::vector<Nepse52WeekEntry> Desk52WeekPage::scoped(ui::BuildContext& c,
                                                     const Nepse52WeekResponse& response,
                                                     Nepse52WeekTab tab) {
  std::vector<Nepse52WeekEntry> rows = Nepse52WeekFilter::filterFor(response, tab);
  const auto& sector = sector_.value();
  if (!sector) return rows;
  const auto& sectors = c.watch(symbolSectorsProvider);
  std::vector<Nepse52WeekEntry> out;
  for (auto& e : rows) {
    const auto it = sectors.find(upper(e.symbol));
    if (it != sectors.end() && it->second == *sector) out.push_back(std::move(e));
  }
  return out;
}

Gtk::Widget* Desk52WeekPage::side(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(nepse52WeekProvider);
    const Nepse52WeekTab tab = c.watch(tab_);
    const auto& sector = c.watch(sector_);
    const Nepse52WeekResponse* response = state.data();
    std::vector<DeskOption<Nepse52WeekTab>> views;
    for (Nepse52WeekTab t : kTabs) {
      DeskOption<Nepse52WeekTab> o{.value = t, .label = desk52WeekLabel(t)};
      if (response != nullptr) o.count = static_cast<long long>(scoped(c, *response, t).size());
      if (t == Nepse52WeekTab::nearHigh || t == Nepse52WeekTab::highEqualsLtp) o.color = p.gain;
      if (t == Nepse52WeekTab::nearLow || t == Nepse52WeekTab::lowEqualsLtp) o.color = p.loss;
      views.push_back(std::move(o));
    }
    auto token = lifetime_.token();
    ui::Children parts{DeskPaneSection{
        .title = "Show",
        .child = DeskOptionList<Nepse52WeekTab>{.options = views,
                                                .selected = tab,
                                                .onSelect =
                                                    [this, token](const Nepse52WeekTab& t) {
                                                      if (token.alive()) tab_.set(t);
                                                    }}
                     .build()}
                           .build()};
    const std::vector<std::string>& names = c.watch(availableSectorsProvider);
    if (!names.empty()) {
      std::vector<DeskOption<std::string>> options;
      for (const std::string& name : names) {
        options.push_back(
            {.value = name, .label = name == kAllSectors ? "All sectors" : deskSectorName(name)});
      }
      parts.push_back(DeskPaneSection{
          .title = "Sector",
          .child = DeskOptionList<std::string>{.options = options,
                                               .selected = sector.value_or(kAllSectors),
                                               .onSelect =
                                                   [this, token](const std::string& v) {
                                                     if (!token.alive()) return;
                                                     sector_.set(v == kAllSectors
                                                                     ? std::nullopt
                                                                     : std::optional(v));
                                                   },
                                               .dense = true}
                       .build()}
                          .build());
    }
    return ui::column(parts);
  });
}

Gtk::Widget* Desk52WeekPage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(nepse52WeekProvider);
    const Nepse52WeekTab tab = c.watch(tab_);
    const auto& sector = c.watch(sector_);
    const bool wide = c.watch(wide_);
    const auto& picked = c.watch(selected_);
    const int width = c.watch(tableWidth_);
    const Nepse52WeekResponse* response = state.data();
    const std::vector<Nepse52WeekEntry> rows =
        response != nullptr ? scoped(c, *response, tab) : std::vector<Nepse52WeekEntry>{};
    const std::string title =
        response != nullptr ? desk52WeekHeadline(tab, rows.size()) : desk52WeekLabel(tab);
    Gtk::Widget* area = nullptr;
    if (state.isError()) {
      area =
          DeskTableFrame{.child = ui::center(DeskError{.onRetry = [this] { refresh(); }}.build())}
              .build();
    } else if (response == nullptr) {
      area = DeskTableLoading{.rows = 12}.build();
    } else {
      // A new view or sector starts the table afresh.
      const std::string key = std::to_string(static_cast<int>(tab)) + ":" + sector.value_or("null");
      if (key != memoryKey_) {
        memoryKey_ = key;
        memory_ = std::make_shared<DeskMarketTableMemory>();
      }
      bool showNames = false;
      auto cols = columnsFor(p, width > 0 ? width : 900, showNames);
      std::optional<std::string> highlighted;
      for (const auto& e : rows) {
        if (picked && e.symbol == *picked) highlighted = picked;
      }
      if (!highlighted && wide && !rows.empty()) highlighted = rows.front().symbol;
      auto token = lifetime_.token();
      DeskMarketTable<Nepse52WeekEntry> marketTable{
          .columns = cols,
          .rows = rows,
          .selected = highlighted,
          .rowHeight = showNames ? 44.0 : 40.0,
          .empty = [] { return DeskEmpty{.icon = kIcon, .title = "No stocks"}.build(); },
          .hPadding = 14,
          .memory = memory_};
      deskWireStockRows<Nepse52WeekEntry>(marketTable, c, token, selected_, wide,
                                          [](const Nepse52WeekEntry& e) { return e.symbol; });
      auto* table = marketTable.build();
      area = DeskTableFrame{
          .child = deskMeasured(table, [this, token](int px) {
            if (token.alive()) tableWidth_.set(px);
          })}.build();
    }
    return deskResults(title, sector ? std::optional(deskSectorName(*sector)) : std::nullopt, area);
  });
}

Gtk::Widget* Desk52WeekPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* freshness = ui::consumer(c, [](ui::BuildContext& cc) -> Gtk::Widget* {
      const auto label = asOfLabel(cc.watch(nepse52WeekProvider).data());
      if (!label) return ui::column({});
      return ui::named(DeskFreshness{.live = false, .label = *label}.build(), "desk-52w-as-of");
    });
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(
          c,
          [this](ui::BuildContext& cc) -> std::optional<std::string> {
            const auto& state = cc.watch(nepse52WeekProvider);
            cc.watch(sector_);
            const auto& picked = cc.watch(selected_);
            const Nepse52WeekResponse* response = state.data();
            std::optional<std::string> symbol;
            if (response != nullptr) {
              const auto rows = scoped(cc, *response, cc.watch(tab_));
              for (const auto& e : rows) {
                if (picked && e.symbol == *picked) symbol = picked;
              }
              if (!symbol && !rows.empty()) symbol = rows.front().symbol;
            }
            return symbol;
          },
          false);
    }
    return DeskToolLayout{.title = "52W High & Low",
                          .icon = DeskToolIcon{.icon = kIcon}.build(),
                          .actions = {deskRefreshButton([this, token] {
                            if (token.alive()) refresh();
                          })},
                          .headerTrailing = freshness,
                          .filters = {side(c)},
                          .body = body(c),
                          .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-52-week");
}

}  // namespace veltaro

#include "app/features/market_lists/pages/desk_dividend_leaderboard_page.h"

#include <algorithm>
#include <map>

#include "app/core/ui/wrap_box.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/discovery_frame/widgets/disco_frame.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/stock_detail/models/dividend_leaderboard_view.h"
#include "app/features/stock_detail/repositories/dividend_service.h"

namespace veltaro {

namespace {

using Entry = DividendLeaderboardEntry;

Color brandGreen(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

Gtk::Widget* pctText(const DeskPalette& p, double value, bool ranked) {
  AppTextStyle style = DeskText::number(p);
  if (ranked) style = style.color(brandGreen(p)).weight(700);
  return ui::text(discoPercent2(value), style, {.maxLines = 1});
}

std::string companyLine(const Entry& e) {
  return e.companyName.empty() ? deskSectorName(e.sector) : e.companyName;
}

std::string fiscalYearText(const Entry& e) {
  return e.fiscalYearBs.empty() ? e.fiscalYearAd : e.fiscalYearAd + " (" + e.fiscalYearBs + ")";
}

std::vector<DiscoCol<Entry>> columns(const DeskPalette& p, const std::string& sort,
                                     std::shared_ptr<const std::map<std::string, int>> ranks) {
  auto rankOf = [ranks](const Entry& e) {
    const auto it = ranks->find(e.symbol);
    return it == ranks->end() ? 0 : it->second;
  };
  const bool byYield = sort == kDividendSortYield;
  auto num = [](double v) { return std::optional<DeskSortKey>(DeskSortKey(v)); };
  auto txt = [](std::string v) { return std::optional<DeskSortKey>(DeskSortKey(std::move(v))); };
  return {
      {.column = {.label = "#",
                  .width = 38,
                  .sortKey = [rankOf, num](const Entry& e) { return num(rankOf(e)); },
                  .cell = [rankOf](const Entry& e) { return DiscoRank{rankOf(e)}.build(); }}},
      {.column = {
           .label = "Stock",
           .flex = 3,
           .sortKey = [txt](const Entry& e) { return txt(e.symbol); },
           .cell =
               [](const Entry& e) {
                 return DiscoStockCell{.symbol = e.symbol, .subtitle = companyLine(e)}.build();
               }},
       .minWidth = 150},
      {.column = {.label = "Sector",
                  .flex = 2,
                  .sortKey = [txt](const Entry& e) { return txt(deskSectorName(e.sector)); },
                  .cell =
                      [&p](const Entry& e) {
                        return ui::text(e.sector.empty() ? "-" : deskSectorName(e.sector, true),
                                        DeskText::label(p), {.maxLines = 1});
                      }},
       .priority = 5,
       .minWidth = 110},
      {.column = {.label = "Bonus %",
                  .width = 78,
                  .numeric = true,
                  .sortKey = [num](const Entry& e) { return num(e.bonusPct); },
                  .cell = [&p](const Entry& e) { return pctText(p, e.bonusPct, false); }},
       .priority = 2},
      {.column = {.label = "Cash %",
                  .width = 78,
                  .numeric = true,
                  .sortKey = [num](const Entry& e) { return num(e.cashPct); },
                  .cell = [&p](const Entry& e) { return pctText(p, e.cashPct, false); }},
       .priority = 2},
      {.column = {
           .label = "Total %",
           .width = 82,
           .numeric = true,
           .sortKey = [num](const Entry& e) { return num(e.totalDividendPct); },
           .cell = [&p,
                    byYield](const Entry& e) { return pctText(p, e.totalDividendPct, !byYield); }}},
      {.column = {
           .label = "Yield %",
           .width = 80,
           .numeric = true,
           .sortKey = [num](const Entry& e) { return num(e.dividendYield); },
           .cell = [&p, byYield](const Entry& e) { return pctText(p, e.dividendYield, byYield); }}},
      {.column = {.label = "LTP",
                  .width = 92,
                  .numeric = true,
                  .sortKey = [num](const Entry& e) { return num(e.currentPrice); },
                  .cell =
                      [&p](const Entry& e) {
                        return ui::text(DeskFormat::price(e.currentPrice), DeskText::number(p),
                                        {.maxLines = 1});
                      }},
       .priority = 1},
      {.column = {
           .label = "Book close",
           .width = 96,
           .numeric = true,
           .sortKey = [txt](const Entry& e) { return txt(e.bookClosureDateAd.value_or("")); },
           .cell =
               [&p](const Entry& e) {
                 return ui::text(discoDateText(e.bookClosureDateAd), DeskText::number(p),
                                 {.maxLines = 1});
               }},
       .priority = 4},
  };
}

Gtk::Widget* historyTable(const std::vector<DividendEntry>& entries) {
  const DeskPalette& p = DeskPalette::of();
  double largest = 0;
  for (const auto& d : entries) largest = std::max(largest, d.totalDividendPct);
  // The year takes three parts of the width, bonus, cash and total two each.
  auto line = [](ui::Children cells, const std::string& name) {
    auto* row = Gtk::make_managed<ui::ShareRow>(std::vector<int>{3, 2, 2, 2}, 0);
    for (Gtk::Widget* cell : cells) row->append(*cell);
    row->set_name(name);
    row->show();
    return row;
  };
  const AppTextStyle head = DeskText::overline(p);
  ui::Children rows{ui::padding(
      line({ui::text("Year", head), ui::text("Bonus", head, {.align = ui::TextAlign::end}),
            ui::text("Cash", head, {.align = ui::TextAlign::end}),
            ui::text("Total", head, {.align = ui::TextAlign::end})},
           "dividend-history-head"),
      Insets::symmetric(0, 8))};
  for (const auto& d : entries) {
    const double fraction = largest > 0 ? d.totalDividendPct / largest : 0;
    auto num = [&p](double v, std::optional<Color> c = std::nullopt) {
      return ui::text(discoPercent2(v), DeskText::numberSmall(p, c), {.align = ui::TextAlign::end});
    };
    rows.push_back(ui::padding(
        ui::column(
            {line({ui::text(d.fiscalYearAd, DeskText::label(p)), num(d.bonusPct), num(d.cashPct),
                   num(d.totalDividendPct, brandGreen(p))},
                  "dividend-history-row"),
             ui::gap(4),
             DiscoBar{.fraction = fraction, .color = Color::hex(0x009E72), .height = 3}.build()}),
        Insets::symmetric(0, 8)));
  }
  return DiscoGroup{.children = rows, .sidePadding = 12}.build();
}

Gtk::Widget* dividendDetail(ui::BuildContext& ctx, const Entry& e) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<DiscoFact> facts = {
      {"Bonus", discoPercent2(e.bonusPct)},
      {"Cash", discoPercent2(e.cashPct)},
      {"Total", discoPercent2(e.totalDividendPct), brandGreen(p)},
      {"Yield", discoPercent2(e.dividendYield)},
      {"Fiscal year", fiscalYearText(e)},
  };
  if (e.bookClosureDateAd && !e.bookClosureDateAd->empty()) {
    facts.push_back({"Book close", discoDateText(e.bookClosureDateAd)});
  }
  Gtk::Widget* history = ui::consumer(ctx, [symbol = e.symbol](ui::BuildContext& c) {
    const DeskPalette& pp = DeskPalette::of();
    const auto& state = c.watch(symbolDividendsProvider(symbol));
    if (state.hasError())
      return static_cast<Gtk::Widget*>(ui::text("Couldn't load", DeskText::caption(pp)));
    if (state.value() == nullptr) {
      return ui::column({DeskSkeleton{.height = 12}.build(), ui::gap(6),
                         DeskSkeleton{.height = 12}.build(), ui::gap(6),
                         DeskSkeleton{.height = 12}.build()});
    }
    if (state.value()->empty()) {
      return static_cast<Gtk::Widget*>(ui::text("No history", DeskText::caption(pp)));
    }
    std::vector<DividendEntry> first(
        state.value()->begin(),
        state.value()->begin() + std::min<std::size_t>(5, state.value()->size()));
    return historyTable(first);
  });
  return ui::column({DiscoFacts{.facts = facts}.build(),
                     DiscoBlock{.title = "History", .child = history}.build()});
}

}  // namespace

DeskDividendLeaderboardPage::DeskDividendLeaderboardPage()
    : frame_(std::make_unique<DiscoFrame<Entry>>()) {}
DeskDividendLeaderboardPage::~DeskDividendLeaderboardPage() = default;

Gtk::Widget* DeskDividendLeaderboardPage::build(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const DividendLeaderboardState& s = c.watch(dividendLeaderboardProvider);
    ProviderContainer* container = &c.container();
    const bool hasRows = !s.entries.empty();
    auto ranks = std::make_shared<std::map<std::string, int>>();
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
      ranks->emplace(s.entries[i].symbol, static_cast<int>(i) + 1);
    }
    auto refresh = [container] { container->notifier(dividendLeaderboardProvider).refresh(); };
    DiscoFrame<Entry>::Fields f{
        .title = "Dividend Leaderboard",
        .icon = discoIcon("hand-coins"),
        .headerTrailing = s.fiscalYear.empty()
                              ? nullptr
                              : DeskFreshness{.live = false, .label = "FY " + s.fiscalYear}.build(),
        .actions = {DiscoRefresh{.busy = s.isLoading && hasRows, .onRefresh = refresh}.build()},
        .rows = hasRows ? std::optional<std::vector<Entry>>(s.entries) : std::nullopt,
        .keyOf = [](const Entry& e) { return e.symbol; },
        .tableBuilder =
            [this, s, container, ranks, refresh](ui::BuildContext&,
                                                 const DiscoSelection<Entry>& sel) {
              const DeskPalette& pp = DeskPalette::of();
              const bool rows = !s.entries.empty();
              ui::Children parts;
              if (s.error && rows)
                parts.push_back(
                    DiscoInlineError{.onRetry = refresh, .asOf = s.lastUpdated}.build());
              const auto years = FiscalYearOptions::recentYears();
              std::vector<DeskOption<std::string>> yearOptions{{.value = "", .label = "Latest"}};
              for (const auto& y : years) yearOptions.push_back({.value = y, .label = "FY " + y});
              const std::string requested =
                  s.requestedFiscalYear && std::find(years.begin(), years.end(),
                                                     *s.requestedFiscalYear) != years.end()
                      ? *s.requestedFiscalYear
                      : "";
              const bool loading = s.isLoading;
              const auto requestedNow = s.requestedFiscalYear;
              parts.push_back(DeskResultsHeader{
                  .title = rows ? std::to_string(s.entries.size()) + " companies" : "Companies",
                  .actions = {DeskSegmented<std::string>{
                                  .values = {kDividendSortTotal, kDividendSortYield},
                                  .selected = s.sort,
                                  .labelOf =
                                      [](const std::string& v) {
                                        return v == kDividendSortYield ? std::string("Yield")
                                                                       : std::string("Total");
                                      },
                                  .onChanged =
                                      [container, loading](const std::string& v) {
                                        if (loading) return;
                                        container->notifier(dividendLeaderboardProvider).setSort(v);
                                      }}
                                  .build(),
                              DeskDropdown<std::string>{
                                  .options = yearOptions,
                                  .selected = requested,
                                  .onChanged =
                                      [container, loading, requestedNow](const std::string& v) {
                                        const std::optional<std::string> year =
                                            v.empty() ? std::nullopt
                                                      : std::optional<std::string>(v);
                                        if (loading || year == requestedNow) return;
                                        container->notifier(dividendLeaderboardProvider)
                                            .setFiscalYear(year);
                                      },
                                  .icon = "calendar"}
                                  .build()}}
                                  .build());
              Gtk::Widget* body = nullptr;
              if (s.isLoading && !rows) {
                body = DiscoLoadingTable{.rows = 12}.build();
              } else if (s.error && !rows) {
                body = ui::center(DeskError{.onRetry = refresh}.build());
              } else if (rows) {
                body =
                    DiscoDim{
                        .dimmed = s.isLoading,
                        .child = DiscoTablePanel{.child = frame_->table(
                                                     {.key = "div-" + s.sort + "-" + s.fiscalYear,
                                                      .columns = columns(pp, s.sort, ranks),
                                                      .rows = s.entries},
                                                     sel)}
                                     .build(),
                        .fade = frame_->fade("table")}
                        .build();
              } else {
                body = ui::center(DeskEmpty{.icon = "inbox", .title = "0 companies"}.build());
              }
              parts.push_back(ui::expanded(body));
              return ui::column(parts);
            },
        .inspector =
            [](ui::BuildContext& ic, const Entry& e, std::function<void()> close) {
              return DeskStockQuickView{.symbol = e.symbol,
                                        .extra = dividendDetail(ic, e),
                                        .extraTitle = std::string("Dividend"),
                                        .onClose = std::move(close)}
                  .build(ic);
            },
        .loading = s.isLoading && !hasRows};
    return frame_->build(c, std::move(f));
  });
}

}  // namespace veltaro

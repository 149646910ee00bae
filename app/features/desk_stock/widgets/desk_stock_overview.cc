/*
 * Lays out the stock page's overview in one or two columns, depending on the width its scroller is
 * given. The today, fundamentals and company panels each work in two steps: a function watches the
 * providers and reduces them to a plain view struct, and a builder turns that struct into widgets
 * through ui::viewRegion. The today panel adds a third step that changes its existing widgets in
 * place. Size allocation writes the layout and the chart height into two shared observables. A new
 * layout rebuilds the whole grid, while a new height or timeframe rebuilds just the chart.
 */
#include "app/features/desk_stock/widgets/desk_stock_overview.h"

#include <array>
#include <cstdint>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/widgets/desk_stock_chart.h"
#include "app/features/desk_stock/widgets/desk_stock_depth.h"
#include "app/features/desk_stock/widgets/desk_stock_news.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_detail/repositories/stock_detail_service.h"

namespace veltaro {

namespace {

// Falls back only when `own` is absent, not when it is zero: 0 against 5 gives 0. Argument order
// therefore decides which source wins.
template <typename T>
std::optional<T> either(const std::optional<T>& own, const std::optional<T>& other) {
  return own ? own : other;
}

// Two views side by side at equal widths, `gap` apart, aligned at their tops. The gap is the
// box's spacing: a gap child of a box whose children share its width would take a share too.
Gtk::Widget* equalPair(Gtk::Widget* a, Gtk::Widget* b, int gap, const std::string& name) {
  Gtk::Widget* row = ui::row({a, b}, {.spacing = gap, .cross = ui::CrossAxis::start});
  // The unchecked cast relies on ui::row() returning a Gtk::Box.
  static_cast<Gtk::Box*>(row)->set_homogeneous(true);
  return ui::named(row, name);
}

// The detail record's current or last known value; none while unknown or when it failed.
const StockDetail* detailOf(ui::BuildContext& ctx, const std::string& symbol) {
  const auto& value = ctx.watch(stockDetailRecordProvider(symbol));
  const auto* detail = value.value();
  // There are two ways to have no record: no value pointer at all, or a pointer to an empty
  // optional. The result points into the provider's state, so use it within the current build and
  // copy whatever has to last.
  return detail != nullptr && *detail ? &**detail : nullptr;
}

// What the "Today's trading" panel shows: its rows, the stale-day note and the day's range.
struct DeskTodayView {
  // Stays false while the stock itself is unknown, and the builder then shows an empty gap instead
  // of a panel.
  bool known = false;
  std::vector<DeskKv> rows;
  std::optional<std::string> stale;
  std::optional<std::array<double, 3>> dayRange;  // low, high, price
  // The rows hold formatted text, so a push that changes neither the displayed text nor the raw
  // range gives an equal view.
  bool operator==(const DeskTodayView&) const = default;
};

// Reduces the live stock, the detail record and the market's state to what the panel displays. The
// live stock comes first; the record only fills in the trade count and the two averages.
DeskTodayView deskTodayOf(ui::BuildContext& c, const std::string& symbol) {
  const std::optional<StockModel> merged = watchDeskStock(c, symbol);
  if (!merged) return {};
  const StockModel& s = *merged;
  const StockDetail* d = detailOf(c, symbol);
  // The market's status and day, not every push's stamp.
  const StockMarketPhase phase = c.watch(stockMarketPhaseProvider);
  const std::string& day = c.watch(stockMarketDayProvider);
  DeskTodayView v{.known = true};
  // The note compares the stock's own business date with the market's day and takes into account
  // whether the market is open. It ends up as the panel's subtitle.
  v.stale = deskStaleTradingDay(s.businessDate, phase == StockMarketPhase::open, day);
  // These four rows are always present, while some of the later ones depend on the data, so the
  // number of rows can differ between two views.
  v.rows = {
      {.label = "Open", .value = DeskFormat::price(s.openPrice)},
      {.label = "Prev close", .value = DeskFormat::price(s.previousClose)},
      {.label = "High", .value = DeskFormat::price(s.highPrice)},
      {.label = "Low", .value = DeskFormat::price(s.lowPrice)},
  };
  if (s.closePrice) v.rows.push_back({.label = "Close", .value = DeskFormat::price(s.closePrice)});
  v.rows.push_back(
      {.label = "Vol", .value = DeskFormat::whole(static_cast<double>(s.totalTradeQuantity))});
  v.rows.push_back({.label = "Turnover", .value = DeskFormat::rupees(s.totalTradeValue)});
  // The live count wins, then the record's. With neither, the row stays and the formatter is given
  // an empty value.
  std::optional<double> trades;
  if (s.totalTrades) {
    trades = static_cast<double>(*s.totalTrades);
  } else if (d != nullptr && d->today.totalTrades) {
    trades = static_cast<double>(*d->today.totalTrades);
  }
  v.rows.push_back({.label = "Trades", .value = DeskFormat::whole(trades)});
  // The average is weighted by volume: a turnover of 1,000,000 over 2,000 shares gives 500. Before
  // the first trade the volume is 0, so a dash replaces the division.
  v.rows.push_back({.label = "Avg price",
                    .value = s.totalTradeQuantity > 0
                                 ? DeskFormat::price(s.totalTradeValue /
                                                     static_cast<double>(s.totalTradeQuantity))
                                 : "-",
                    .tooltip = "Turnover / shares traded"});
  // The averages get a row only if one of the two sources has them, unlike the trade count above.
  if (auto a = either(s.avg120Day, d != nullptr ? d->general.average120Days : std::nullopt)) {
    v.rows.push_back({.label = "120 day avg", .value = DeskFormat::price(a)});
  }
  if (auto a = either(s.avg180Day, d != nullptr ? d->general.average180Days : std::nullopt)) {
    v.rows.push_back({.label = "180 day avg", .value = DeskFormat::price(a)});
  }
  // A day without movement, such as high and low both at 500, has no span to place the price on,
  // and a low of 0 means there is no usable range. The order low, high, price must match the
  // unpacking in deskTodayBody() and showDeskToday().
  if (s.highPrice > s.lowPrice && s.lowPrice > 0) {
    v.dayRange = std::array<double, 3>{s.lowPrice, s.highPrice, s.ltp};
  }
  return v;
}

// The panel's live widgets, found when it is built.
struct DeskTodayParts {
  // `known` and `stale` record what the panel was built with, so that an update can tell whether
  // it still fits. The widget pointers do not own anything; the panel's widget tree does.
  bool known = false;
  std::optional<std::string> stale;
  Gtk::Widget* range = nullptr;
  Gtk::Widget* grid = nullptr;
};

Gtk::Widget* deskTodayBody(const DeskTodayView& v, DeskTodayParts& parts) {
  // Resetting the whole struct first drops the pointers of an earlier build, whose widgets may be
  // gone by now.
  parts = DeskTodayParts{.known = v.known, .stale = v.stale};
  // Leaves the parts marked as unknown, so showDeskToday() turns down the next view and the panel
  // is not updated in place.
  if (!v.known) return ui::gap(0);
  ui::Children body;
  // Without a range, `parts.range` stays null, which later tells the update that this panel has no
  // bar.
  if (v.dayRange) {
    const auto& [low, high, price] = *v.dayRange;
    parts.range =
        DeskRangeBar{.label = "Day range", .low = low, .high = high, .value = price}.build();
    body.push_back(parts.range);
    body.push_back(ui::gap(14));
  }
  parts.grid = DeskKeyValueGrid{.items = v.rows, .columns = 2, .minColumnWidth = 150}.build();
  body.push_back(parts.grid);
  return ui::named(
      DeskPanel{.title = "Today's trading", .subtitle = v.stale, .child = ui::column(body)}.build(),
      "desk-today-panel");
}

// A push that keeps the rows, the note and the range changes the values and the range's marker
// where they are.
bool showDeskToday(DeskTodayParts& parts, const DeskTodayView& v) {
  // The note sits in the panel's subtitle, which is not updated in place, and a range that appears
  // or disappears changes the set of widgets. Either case returns false, as does a panel or view
  // without a stock. Passing this test also makes both dereferences below valid.
  if (!v.known || !parts.known || parts.stale != v.stale ||
      (parts.range != nullptr) != v.dayRange.has_value() || parts.grid == nullptr) {
    return false;
  }
  if (v.dayRange) {
    const auto& [low, high, price] = *v.dayRange;
    if (!DeskRangeBar{.label = "Day range", .low = low, .high = high, .value = price}.showIn(
            *parts.range)) {
      return false;
    }
  }
  // The grid has the last word on whether the new rows fit the ones it was built with.
  return DeskKeyValueGrid::showIn(*parts.grid, v.rows);
}

Gtk::Widget* todayPanel(ui::BuildContext& ctx, const std::string& symbol) {
  // Shared because the build and update callbacks both need it after this function has returned:
  // the first fills in the widget pointers and the second reads them.
  auto parts = std::make_shared<DeskTodayParts>();
  return ui::viewRegion(
      ctx, [symbol](ui::BuildContext& c) { return deskTodayOf(c, symbol); },
      [parts](const DeskTodayView& v) { return deskTodayBody(v, *parts); },
      [parts](Gtk::Widget&, const DeskTodayView& v) { return showDeskToday(*parts, v); });
}

// What the "Fundamentals" panel shows; none of it moves with the price, so a push builds
// nothing here.
struct DeskFundamentalsView {
  bool known = false;
  std::vector<DeskKv> rows;
  // Shown as the panel's subtitle and again as the tooltip of the EPS row.
  std::optional<std::string> period;
  bool operator==(const DeskFundamentalsView&) const = default;
};

// For most figures the live stock's value is preferred and the detail record's is the fallback. A
// figure that neither has gets no row.
DeskFundamentalsView deskFundamentalsOf(ui::BuildContext& c, const std::string& symbol) {
  const DeskPalette& p = DeskPalette::of();
  const std::optional<StockModel> merged = watchDeskStock(c, symbol);
  if (!merged) return {};
  const StockModel& s = *merged;
  const StockDetail* d = detailOf(c, symbol);
  // A missing record is replaced by default structs, so the fallbacks below can read their fields
  // without a null test each time.
  const StockDetailPerformance perf = d != nullptr ? d->performance : StockDetailPerformance{};
  const StockDetailGeneral general = d != nullptr ? d->general : StockDetailGeneral{};
  std::optional<std::string> period;
  if (s.epsFiscalYear) {
    period = "FY " + *s.epsFiscalYear;
    // The quarter is added only to a known fiscal year. Year "2081/82" with quarter 2 gives "FY
    // 2081/82 Q2"; a quarter alone gives no period.
    if (s.epsQuarter) *period += " Q" + std::to_string(*s.epsQuarter);
  }
  std::vector<DeskKv> rows;
  // Formats a value only when there is one, so the formatters can take a plain double. The list
  // can therefore end up empty, which the panel shows as having no financial data.
  auto add = [&rows](const char* label, std::optional<double> v,
                     const std::function<std::string(double)>& format, std::string tooltip = {},
                     std::optional<Color> color = std::nullopt) {
    if (v) {
      rows.push_back(
          {.label = label, .value = format(*v), .valueColor = color, .tooltip = tooltip});
    }
  };
  auto price = [](double v) { return DeskFormat::price(v); };
  add("EPS", either(s.eps, perf.eps), price, period.value_or(""));
  add("P/E", either(s.peRatio, perf.peRatio), price);
  add("Book value", either(s.bookValue, perf.bookValue), price);
  add("P/BV", either(s.pbv, perf.pbv), price);
  std::optional<double> dividend = s.dividendPercent;
  // The fallback is a call on the record itself and not a field of the default structs, so it
  // needs its own null test.
  if (!dividend && d != nullptr) dividend = d->latestDividendPct();
  add(
      "Dividend", dividend, [](double v) { return DeskFormat::percent(v, 2, false); },
      s.dividendFiscalYear ? "FY " + *s.dividendFiscalYear : "");
  // Kept in a variable because it is used twice, for the text and for the colour of its change.
  // The colour is worked out only when there is a yield, which avoids reading an empty optional.
  const auto yield = either(s.oneYearYield, perf.oneYearYield);
  add(
      "1 year yield", yield, [](double v) { return DeskFormat::percent(v); }, "",
      yield ? std::optional(p.change(*yield)) : std::nullopt);
  add("Market cap", either(s.marketCapMerolagani, general.marketCapitalization), deskBigRupees);
  add("Paid-up capital", either(s.totalPaidupValueMerolagani, general.paidUpCapital),
      deskBigRupees);
  // This figure and the next come from the live stock alone and have no fallback in the record.
  add("Listed shares", s.listedSharesMerolagani, [](double v) { return DeskFormat::compact(v); });
  add("Shares outstanding", s.sharesOutstanding, [](double v) { return DeskFormat::compact(v); });
  // `known` is true even without rows, which keeps a stock without figures apart from an unknown
  // stock.
  return {.known = true, .rows = std::move(rows), .period = std::move(period)};
}

Gtk::Widget* fundamentalsPanel(ui::BuildContext& ctx, const std::string& symbol,
                               std::function<void()> onViewAll) {
  // No update callback is passed here, unlike in todayPanel(), as these figures seldom change and
  // the panel can be built anew.
  return ui::viewRegion(
      ctx, [symbol](ui::BuildContext& c) { return deskFundamentalsOf(c, symbol); },
      [onViewAll](const DeskFundamentalsView& v) -> Gtk::Widget* {
        if (!v.known) return ui::gap(0);
        Gtk::Widget* body =
            v.rows.empty()
                ? DeskEmpty{.icon = "file-x", .title = "No financial data", .compact = true}.build()
                : DeskKeyValueGrid{.items = v.rows, .columns = 2, .minColumnWidth = 200}.build();
        // The link is passed even when there are no rows, so the fundamentals tab stays reachable
        // from an empty panel.
        return ui::named(DeskPanel{.title = "Fundamentals",
                                   .subtitle = v.period,
                                   .onViewAll = onViewAll,
                                   .child = body}
                             .build(),
                         "desk-fundamentals-panel");
      });
}

// What the "Company" panel reads: the detail record's load and the stock's own company facts
// (none of which a price push changes).
struct DeskCompanyView {
  // Kept apart from `known`: the stock can be known while its detail record is still loading or
  // has failed.
  enum class Load { loading, failed, loaded };
  bool known = false;
  Load load = Load::loading;
  // Can be empty even when `load` is loaded, because the provider's value is itself an optional
  // record.
  std::optional<StockDetail> detail;
  std::string website;
  std::optional<std::int64_t> holdingPublicShares;
  std::optional<double> holdingPublicSharePercent;
  std::optional<std::int64_t> holdingPromoterShares;
  std::optional<double> holdingPromoterSharePercent;
  bool operator==(const DeskCompanyView&) const = default;
};

// Copies the record and the stock's company facts into the view, so the builder reads no provider
// and keeps no pointer into their state.
DeskCompanyView deskCompanyOf(ui::BuildContext& c, const std::string& symbol) {
  const std::optional<StockModel> merged = watchDeskStock(c, symbol);
  if (!merged) return {};
  const auto& state = c.watch(stockDetailRecordProvider(symbol));
  DeskCompanyView v{.known = true,
                    .website = merged->website,
                    .holdingPublicShares = merged->holdingPublicShares,
                    .holdingPublicSharePercent = merged->holdingPublicSharePercent,
                    .holdingPromoterShares = merged->holdingPromoterShares,
                    .holdingPromoterSharePercent = merged->holdingPromoterSharePercent};
  // Counts as loading only while there is no value, so a refresh keeps the old details on screen
  // instead of going back to the skeleton. An error counts as failed even if an old value is still
  // held, and so does having no value when nothing is loading.
  if (state.value() == nullptr && state.isLoading()) {
    v.load = DeskCompanyView::Load::loading;
  } else if (state.value() == nullptr || state.hasError()) {
    v.load = DeskCompanyView::Load::failed;
  } else {
    v.load = DeskCompanyView::Load::loaded;
    v.detail = *state.value();
  }
  return v;
}

Gtk::Widget* companyPanel(ui::BuildContext& ctx, const std::string& symbol, bool sideBySide) {
  // The retry handler runs after the build, so it captures the container and not the context.
  auto* container = &ctx.container();
  return ui::viewRegion(
      ctx, [symbol](ui::BuildContext& c) { return deskCompanyOf(c, symbol); },
      [container, symbol, sideBySide](const DeskCompanyView& s) -> Gtk::Widget* {
        if (!s.known) return ui::gap(0);
        const DeskPalette& p = DeskPalette::of();
        Gtk::Widget* body = nullptr;
        if (s.load == DeskCompanyView::Load::loading) {
          body = DeskPanelSkeleton{.rows = 6}.build();
        } else if (s.load == DeskCompanyView::Load::failed) {
          // detailOf() watches this same provider, so a retry here also renews the record that the
          // today and fundamentals panels read.
          body = DeskError{.onRetry =
                               [container, symbol] {
                                 container->invalidate(stockDetailRecordProvider(symbol));
                               },
                           .compact = true}
                     .build();
        } else {
          // A loaded but empty record gives null here and default structs below. The website and
          // the holdings can then still come from the stock.
          const StockDetail* d = s.detail ? &*s.detail : nullptr;
          const StockDetailGeneral g = d != nullptr ? d->general : StockDetailGeneral{};
          const StockDetailOwnership o = d != nullptr ? d->ownership : StockDetailOwnership{};
          std::vector<DeskKv> facts;
          // Skips missing and empty values alike, so no label appears without text beside it.
          auto fact = [&facts](const char* label, const std::optional<std::string>& value) {
            if (value && !value->empty()) facts.push_back({.label = label, .value = *value});
          };
          // Turns an empty date into no value before formatting, so fact() drops the row instead
          // of showing whatever the formatter gives for an empty date.
          auto iso = [](const std::optional<std::string>& text) -> std::optional<std::string> {
            if (!text || text->empty()) return std::nullopt;
            return deskIsoDate(text);
          };
          auto price = [](const std::optional<double>& v) -> std::optional<std::string> {
            return v ? std::optional(DeskFormat::price(v)) : std::nullopt;
          };
          fact("Listed on", iso(g.listingDate));
          fact("Face value", price(g.faceValue));
          fact("Market cap (float)",
               g.marketCapitalizationFloat
                   ? std::optional(deskBigRupees(*g.marketCapitalizationFloat))
                   : std::nullopt);
          fact("All time high", price(g.allTimeHigh));
          fact("All time low", price(g.allTimeLow));
          fact("52W high (adj)", price(g.fiftyTwoWeekHighAdj));
          fact("52W low (adj)", price(g.fiftyTwoWeekLowAdj));
          fact("Promoter unlock", iso(g.unlockingDate));
          // The website comes from the stock as a plain string in which empty means none, so it is
          // turned into an optional for fact().
          fact("Website", s.website.empty() ? std::nullopt : std::optional(s.website));

          // The record comes first here and the stock second, the reverse of the order in
          // deskFundamentalsOf().
          const auto publicPct = either(o.publicPercentage, s.holdingPublicSharePercent);
          const auto promoterPct = either(o.promoterPercentage, s.holdingPromoterSharePercent);
          // The stock holds whole share counts and the record holds doubles. Converting gives both
          // sides of either() the same type.
          auto count = [](std::optional<std::int64_t> v) {
            return v ? std::optional(static_cast<double>(*v)) : std::nullopt;
          };
          const auto publicShares = either(o.publicShares, count(s.holdingPublicShares));
          const auto promoterShares = either(o.promoterShares, count(s.holdingPromoterShares));
          const auto listed = o.totalListedShares;
          // Tests whether any figure is present, not whether it is above zero, so a holding of 0 %
          // still brings up the block.
          const bool ownership =
              publicPct || promoterPct || publicShares || promoterShares || listed;
          Gtk::Widget* own = nullptr;
          if (ownership) {
            ui::Children parts{ui::text("Ownership", DeskText::overline(p)), ui::gap(10)};
            // The bar needs both shares. With just one known it is left out, and the other is not
            // worked out as the rest of 100.
            if (publicPct && promoterPct) {
              parts.push_back(DeskSplitBar{
                  .left = *publicPct,
                  .right = *promoterPct,
                  .leftColor = DeskPalette::brandGreen,
                  .rightColor = p.warning,
                  .leftLabel = "Public " + DeskFormat::percent(publicPct, 2, false),
                  .rightLabel = "Promoter " + DeskFormat::percent(promoterPct, 2, false)}
                                  .build());
              parts.push_back(ui::gap(12));
            }
            // A missing count gives a dash even when the percentage is known. The percentage is
            // added in brackets only behind a count.
            auto shares = [](std::optional<double> n, std::optional<double> pct) {
              if (!n) return std::string("-");
              std::string text = DeskFormat::compact(n);
              if (pct) text += " (" + DeskFormat::percent(pct, 2, false) + ")";
              return text;
            };
            std::vector<DeskKv> rows;
            // The listed row appears only with a figure, while the public and promoter rows below
            // always appear, with a dash if need be.
            if (listed)
              rows.push_back({.label = "Listed shares", .value = DeskFormat::whole(listed)});
            rows.push_back({.label = "Public shares", .value = shares(publicShares, publicPct)});
            DeskKv promoter{.label = "Promoter shares",
                            .value = shares(promoterShares, promoterPct)};
            // The lock marks promoter shares that are known and above zero, so neither a dash nor
            // a holding of 0 carries it.
            if (promoterShares && *promoterShares > 0) {
              promoter.icon = "lock";
              promoter.iconColor = p.warning;
            }
            rows.push_back(promoter);
            parts.push_back(
                DeskKeyValueGrid{.items = rows, .columns = 1, .minColumnWidth = 160}.build());
            own = ui::column(parts);
          }
          // The empty state needs both halves to be missing; either one alone is enough to fill
          // the panel.
          if (facts.empty() && !own) {
            body = DeskEmpty{.icon = "building-2", .title = "No company details", .compact = true}
                       .build();
          } else {
            // Stays null without facts, so that no empty grid takes up half of the panel.
            Gtk::Widget* factGrid =
                facts.empty()
                    ? nullptr
                    : DeskKeyValueGrid{.items = facts, .columns = 1, .minColumnWidth = 160}.build();
            if (factGrid != nullptr && own != nullptr && sideBySide) {
              body = equalPair(factGrid, own, 24, "desk-company-halves");
            } else if (factGrid != nullptr && own != nullptr) {
              body = ui::column({factGrid, ui::gap(16), own});
            } else {
              // Exactly one of the two is set at this point, since the cases with both and with
              // neither are handled above.
              body = factGrid != nullptr ? factGrid : own;
            }
          }
        }
        return ui::named(DeskPanel{.title = "Company", .child = body}.build(),
                         "desk-company-panel");
      });
}

}  // namespace

// `timeframe` is kept by address, so the caller's observable must outlive the returned widget.
// Choosing a timeframe goes out through `onTimeframe` and comes back as a change of that
// observable.
Gtk::Widget* deskStockOverview(ui::BuildContext& ctx, const std::string& symbol,
                               const ui::Observable<StockChartTimeframe>& timeframe,
                               std::function<void(StockChartTimeframe)> onTimeframe,
                               std::function<void(DeskStockTab)> onSelectTab) {
  // Starting values for a content width of 1100 and a chart height of 360. They hold until the
  // scroller gets its first real size.
  auto layout = std::make_shared<ui::Observable<DeskOverviewLayout>>(deskOverviewLayout(1100));
  auto chartHeight = std::make_shared<ui::Observable<int>>(360);
  // Created outside the consumers, so the same object is handed to every rebuild of the chart
  // panel.
  auto chartFade = std::make_shared<ui::SwitchMemory>();
  // The lambdas below capture by copy, which for a reference would copy the observable itself.
  // Copying a pointer keeps them watching the caller's one.
  const ui::Observable<StockChartTimeframe>* range = &timeframe;
  Gtk::Widget* grid = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskOverviewLayout l = c.watch(*layout);
    // The chart has a consumer of its own, so that changing the timeframe or the height does not
    // rebuild the panels around it.
    Gtk::Widget* chart = ui::consumer(c, [=](ui::BuildContext& cc) {
      return DeskStockChartPanel{.symbol = symbol,
                                 .timeframe = cc.watch(*range),
                                 .onTimeframe = onTimeframe,
                                 .height = static_cast<double>(cc.watch(*chartHeight)),
                                 .fade = chartFade}
          .build(cc);
    });
    Gtk::Widget* today = todayPanel(c, symbol);
    Gtk::Widget* fundamentals =
        fundamentalsPanel(c, symbol, [onSelectTab] { onSelectTab(DeskStockTab::fundamentals); });
    Gtk::Widget* company = companyPanel(c, symbol, l.companySideBySide);
    Gtk::Widget* news =
        deskNewsPanel(c, symbol, [onSelectTab] { onSelectTab(DeskStockTab::news); });
    Gtk::Widget* dividends =
        deskDividendsPanel(c, symbol, [onSelectTab] { onSelectTab(DeskStockTab::dividends); });
    Gtk::Widget* depth =
        deskDepthPanel(c, symbol, [onSelectTab] { onSelectTab(DeskStockTab::depth); });
    // Puts two panels beside each other at equal widths, or one above the other with the same gap
    // of 16 when there is too little room.
    auto pair = [](Gtk::Widget* a, Gtk::Widget* b, bool sideBySide) -> Gtk::Widget* {
      if (!sideBySide) return ui::column({a, ui::gap(16), b});
      return equalPair(a, b, 16, "desk-overview-pair");
    };
    // The main column takes the width that is left beside the fixed side column. Here the pair
    // flag affects just news and dividends, as the other panels are stacked.
    if (l.twoColumns) {
      Gtk::Widget* main = ui::column(
          {chart, ui::gap(16), pair(news, dividends, l.pairSideBySide), ui::gap(16), company});
      Gtk::Widget* side =
          ui::sized(ui::column({today, ui::gap(16), depth, ui::gap(16), fundamentals}),
                    static_cast<int>(l.side), -1);
      return ui::row({ui::expanded(main), ui::gap(16), side}, {.cross = ui::CrossAxis::start});
    }
    // A single column keeps the chart on top and places the other six panels in three pairs, which
    // turn into stacks together when `pairSideBySide` is false.
    return ui::column({chart, ui::gap(16), pair(today, depth, l.pairSideBySide), ui::gap(16),
                       pair(fundamentals, company, l.pairSideBySide), ui::gap(16),
                       pair(news, dividends, l.pairSideBySide)});
  });
  auto* scroller = ui::scroll(ui::padding(grid, Insets::all(24)));
  scroller->set_vexpand(true);
  scroller->signal_size_allocate().connect([layout, chartHeight](Gtk::Allocation& a) {
    // GTK 3 gives a widget a 1 by 1 placeholder size before its first real allocation. Taking that
    // as a width would switch the layout for nothing.
    if (a.get_width() <= 1) return;
    // The 48 is the grid's padding of 24 on both sides, so an allocation 1148 wide gives a content
    // width of 1100.
    layout->set(deskOverviewLayout(a.get_width() - 48));
    // Uses the scroller's own height, which is the visible part of the page, so the chart's height
    // does not depend on how long the content is.
    chartHeight->set(static_cast<int>(deskOverviewChartHeight(a.get_height())));
  });
  // Ties shared ownership of both observables to the scroller object. GLib calls the function
  // below when the scroller is finalized or the key is set again, and that releases this share.
  g_object_set_data_full(
      G_OBJECT(scroller->gobj()), "vx-desk-overview", new std::pair(layout, chartHeight),
      [](gpointer d) {
        // The pointer arrives untyped, so this type has to match exactly the pair created above.
        // If either observable's type changes, change it here too.
        delete static_cast<std::pair<std::shared_ptr<ui::Observable<DeskOverviewLayout>>,
                                     std::shared_ptr<ui::Observable<int>>>*>(d);
      });
  return ui::named(scroller, "desk-stock-overview");
}

}  // namespace veltaro

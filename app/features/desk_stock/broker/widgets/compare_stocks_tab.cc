/*
 * Compares the screen's stock with a second one the user picks, side by side in a table. The pick
 * lives in an observable that rebuilds the symbol bar and the body: a prompt while it is empty,
 * the table once it is set. The table is first built as plain row data by comparisonRows and then
 * drawn by comparisonCard, inside a nested region that watches the first stock's live record. New
 * live figures therefore rerun only the table, not the bar around it.
 */
#include "app/features/desk_stock/broker/widgets/compare_stocks_tab.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_views/widgets/compare_table_parts.h"

namespace veltaro {

namespace {

using Cell = CompareCell;

Color signColor(std::optional<double> v) {
  return compareChangeColor(v);
}

Cell plain(std::string text) {
  return {std::move(text), AppColors::textPrimary()};
}

// Only a missing value gives "N/A"; a value of 0 is present and goes through the formatter.
Cell orNa(std::optional<double> v, const std::function<std::string(double)>& format) {
  return plain(v ? format(*v) : "N/A");
}

std::string twoDecimals(double v) {
  return toFixed(v, 2);
}

// One row of the table as data, so the table shown takes new figures where they are.
struct CompareRow {
  // A header keeps the two symbols in its cells and has no label, a section has only a label, and
  // a line uses all three.
  enum class Kind { header, section, line };
  Kind kind = Kind::line;
  std::string label;
  Cell left;
  Cell right;
  // Equality covers the cells as well as kind and label, so two rows for the same figure differ
  // once its text changes.
  bool operator==(const CompareRow&) const = default;
};

// Emits the same rows in the same order whatever the data holds: a missing figure becomes "N/A"
// and its row is never dropped. The in-place update of the table depends on this, since a row that
// came and went would change the table's shape.
std::vector<CompareRow> comparisonRows(const StockModel& a, const CompareFacts& fa,
                                       const StockModel& b, const CompareFacts& fb) {
  std::vector<CompareRow> out;
  auto section = [&](const std::string& title) {
    out.push_back({.kind = CompareRow::Kind::section, .label = title});
  };
  // Runs one cell function on each stock with its own facts, so the two columns share one format
  // and one rule for missing values. To add a figure, add a single call at the place where its row
  // should appear.
  auto both = [&](const std::string& label,
                  const std::function<Cell(const StockModel&, const CompareFacts&)>& cell) {
    out.push_back({.label = label, .left = cell(a, fa), .right = cell(b, fb)});
  };
  out.push_back(
      {.kind = CompareRow::Kind::header, .left = plain(a.symbol), .right = plain(b.symbol)});
  section("Price Data");
  both("LTP", [](const StockModel& s, const CompareFacts&) { return plain(compareMoney(s.ltp)); });
  both("Change", [](const StockModel& s, const CompareFacts&) {
    return Cell{compareChange(s.change), signColor(s.change)};
  });
  both("Change %", [](const StockModel& s, const CompareFacts&) {
    return Cell{comparePercent(s.changePercent), signColor(s.changePercent)};
  });
  both("Pr. Close", [](const StockModel& s, const CompareFacts&) {
    return plain(compareMoney(s.previousClose));
  });
  both("Open Price",
       [](const StockModel& s, const CompareFacts&) { return plain(compareMoney(s.openPrice)); });
  both("High Price",
       [](const StockModel& s, const CompareFacts&) { return plain(compareMoney(s.highPrice)); });
  both("Low Price",
       [](const StockModel& s, const CompareFacts&) { return plain(compareMoney(s.lowPrice)); });
  section("52-Week Range");
  both("52W High", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.fiftyTwoWeekHigh(), compareMoney);
  });
  both("52W Low", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.fiftyTwoWeekLow(), compareMoney);
  });
  both("120 Day Avg",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.avg120Day(), compareMoney); });
  both("180 Day Avg",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.avg180Day(), compareMoney); });
  section("Trading Volume");
  both("Total Trades", [](const StockModel& s, const CompareFacts&) {
    // The count is optional: a reported zero prints as a number, and only an absent count reads
    // "N/A".
    return plain(s.totalTrades ? groupedWhole(*s.totalTrades) : "N/A");
  });
  both("Traded Qty", [](const StockModel& s, const CompareFacts&) {
    return plain(groupedWhole(s.totalTradeQuantity));
  });
  both("Turnover", [](const StockModel& s, const CompareFacts&) {
    return plain(compareLargeAmount(s.totalTradeValue));
  });
  both("Total Buy Qty",
       [](const StockModel& s, const CompareFacts&) { return plain(groupedWhole(s.totalBuyQty)); });
  both("Total Sell Qty", [](const StockModel& s, const CompareFacts&) {
    return plain(groupedWhole(s.totalSellQty));
  });
  section("Valuation");
  both("P/E Ratio",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.peRatio(), twoDecimals); });
  both("P/BV Ratio",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.pbv(), twoDecimals); });
  both("Book Value",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.bookValue(), compareMoney); });
  both("Market Cap", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.marketCap(), compareLargeAmount);
  });
  section("Financial Metrics");
  both("EPS", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.eps(), [](double v) { return "Rs " + toFixed(v, 2); });
  });
  both("Dividend %", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.dividendPercent(), [](double v) { return toFixed(v, 2) + "%"; });
  });
  both("1Y Yield", [](const StockModel&, const CompareFacts& f) {
    // The yield is needed twice, for the text and for the sign colour, so it is read once and
    // checked before use. orNa would not do here, as it gives its cells the plain text colour.
    const auto v = f.oneYearYield();
    if (!v) return plain("N/A");
    return Cell{toFixed(*v, 2) + "%", signColor(v)};
  });
  section("Capital Structure");
  // Share counts carry no currency.
  both("Shares Outstanding", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.sharesOutstanding(), compareLargeCount);
  });
  both("Listed Shares", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.listedShares(), compareLargeCount);
  });
  both("Paid-up Value",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.faceValue(), compareMoney); });
  both("Total Paid-up Capital", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.paidUpCapital(), compareLargeAmount);
  });
  section("Company Info");
  both("Company", [](const StockModel& s, const CompareFacts&) {
    // The company and sector names are plain strings, so emptiness marks them as missing, where
    // the optional facts use an absent value.
    return plain(s.companyName.empty() ? "N/A" : s.companyName);
  });
  both("Sector", [](const StockModel& s, const CompareFacts&) {
    return plain(s.sectorName.empty() ? "N/A" : s.sectorName);
  });
  both("Listed On", [](const StockModel&, const CompareFacts& f) {
    return plain(f.listingDate().value_or("N/A"));
  });
  return out;
}

// Turns the row data into widgets, one row and one divider at a time, so the last row is followed
// by a divider too. A header passes on only its cells' texts; their colours matter for lines
// alone.
Gtk::Widget* comparisonCard(const std::vector<CompareRow>& table) {
  ui::Children rows;
  for (const CompareRow& r : table) {
    switch (r.kind) {
      case CompareRow::Kind::header:
        rows.push_back(compareTableHeader(r.left.text, r.right.text));
        break;
      case CompareRow::Kind::section:
        rows.push_back(compareTableSection(r.label));
        break;
      case CompareRow::Kind::line:
        rows.push_back(compareTableLine(r.label, r.left, r.right));
        break;
    }
    rows.push_back(ui::divider({.thickness = 0.5, .color = AppColors::border()}));
  }
  return ui::padding(ui::box(ui::column(rows), BoxStyle{.color = AppColors::surface(),
                                                        .radius = 8,
                                                        .border = Border{1, AppColors::border()}}),
                     Insets::symmetric(16, 0));
}

}  // namespace

Gtk::Widget* compareStocksTabView(ui::BuildContext& ctx, std::optional<StockModel> stock,
                                  CompareDetailReader readDetail) {
  // Nothing is watched on this path, so the spinner stays until the caller builds the tab again
  // with a stock.
  if (!stock) return ui::center(ui::spinner(32, kBrokerGreen));
  // Created outside the region so that the pick survives the region's rebuilds; it starts empty,
  // which selects the prompt.
  auto second = std::make_shared<ui::Observable<std::optional<StockModel>>>();
  // The search sheet opens from the tab's context rather than the region's, because the pick it
  // returns rebuilds that region. The copy lets the tap handler use it after this function has
  // returned.
  ui::BuildContext pageContext = ctx;
  return ui::consumer(ctx, [stock = *stock, second, readDetail,
                            pageContext](ui::BuildContext& c) mutable {
    // The table region below takes its own copy of the picked stock, because its reader runs again
    // after this build has ended.
    const std::optional<StockModel>& other = c.watch(*second);
    auto pick = [second, pageContext]() mutable {
      showStockSearchSheet(pageContext, [second](std::optional<StockModel> chosen) {
        // Closing the sheet without a choice keeps the earlier pick and its table. A choice
        // replaces it, and the watch above then rebuilds the bar and the body.
        if (chosen) second->set(std::move(chosen));
      });
    };
    const AppTextStyle word =
        AppTextStyle::text14Medium().poppins().color(AppColors::textSecondary());
    // Only the second symbol box is wrapped in a tap; the first is fixed to the screen's stock.
    // The second stays tappable after a pick, so the comparison can be changed at any time.
    Gtk::Widget* bar = ui::box(
        ui::row(
            {ui::text("Stocks", word), compareSymbolBox(stock.symbol), ui::text("vs", word),
             ui::tap(compareSymbolBox(other ? other->symbol : "Select"), pick, {.name = "Select"})},
            {.main = ui::MainAxis::spaceBetween}),
        BoxStyle{.color = AppColors::surface(), .padding = Insets::symmetric(24, 10)});
    ui::Children parts = {bar, ui::gap(16)};
    if (!other) {
      parts.push_back(ui::padding(
          ui::box(
              ui::column({ui::icon("arrow-left-right", 48, AppColors::textSecondary()), ui::gap(12),
                          ui::text("Select a stock to compare", AppTextStyle::text16Medium(),
                                   {.align = ui::TextAlign::center}),
                          ui::gap(6),
                          ui::text("Tap on \"Select\" above to choose a stock for comparison",
                                   AppTextStyle::text12Regular().color(AppColors::textSecondary()),
                                   {.align = ui::TextAlign::center})},
                         {.cross = ui::CrossAxis::center}),
              BoxStyle{.color = AppColors::surface(),
                       .radius = 12,
                       .padding = Insets::all(32),
                       .border = Border{1, AppColors::border()}}),
          Insets::symmetric(16, 0)));
    } else {
      // The screen's side follows the live row (the second side is the copy taken when it was
      // picked); new figures change the table's texts and colours where they are.
      parts.push_back(ui::patchRegion(
          c,
          [stock, second = *other, readDetail](ui::BuildContext& r) {
            // An empty detail reader is allowed: the facts are then built from the stock alone.
            // The reader receives this region's context, so a record it watches through that
            // context reruns the table and not the whole tab.
            auto facts = [&](const StockModel& s) {
              return CompareFacts(s, readDetail ? readDetail(r, s.symbol) : std::nullopt);
            };
            const std::optional<StockModel>& live = r.watch(stockLiveRecordProvider(stock.symbol));
            // Until a live record exists, the stock passed to the tab fills the left column. If
            // that stock has an LTP of 500 and a live record arrives with 505, the next run shows
            // 505, and the facts are rebuilt from the live record as well.
            const StockModel& left = live ? *live : stock;
            // The picked stock's own figures stay as copied, but its details are read again on
            // each run, through the same reader as the left side's.
            return comparisonRows(left, facts(left), second, facts(second));
          },
          // The card holds no handlers: rows of the same kinds and labels patch in place.
          [](const std::vector<CompareRow>& rows) {
            // The cells are left out on purpose. When LTP moves from 500 to 505, its entry is
            // still a line labelled "LTP", so the shape is equal and the card is kept. Putting
            // cell texts in here would make each new figure look like a different table.
            std::vector<std::pair<CompareRow::Kind, std::string>> shape;
            for (const CompareRow& r : rows) shape.emplace_back(r.kind, r.label);
            return shape;
          },
          comparisonCard));
    }
    parts.push_back(ui::gap(scaledPx(20)));
    return ui::scroll(ui::column(parts));
  });
}

}  // namespace veltaro

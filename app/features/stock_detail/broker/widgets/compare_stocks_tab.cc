/*
 * Builds the tab that sets one stock beside a second one picked by the user. The pick lives in an
 * observable shared by the search callback, which writes it, and the consumer, which watches it
 * and rebuilds the page. Until there is a pick the page shows a prompt; after it, both stocks are
 * paired with their CompareFacts and handed to a table builder that runs one cell function per row
 * for both sides. Optional figures that are missing become "N/A".
 */
#include "app/features/stock_detail/broker/widgets/compare_stocks_tab.h"

#include <cmath>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/broker/models/broker_formats.h"
#include "app/features/stock_detail/broker/widgets/broker_tab_kit.h"
#include "app/features/stock_detail/broker/widgets/compare_table_parts.h"

namespace veltaro {

namespace {

using Cell = CompareCell;

Color signColor(std::optional<double> v) {
  return compareChangeColor(v);
}

Cell plain(std::string text) {
  return {std::move(text), AppColors::textPrimary()};
}

// A missing figure and a real 0 stay distinct: no value gives "N/A", while 0 goes through the
// formatter like any other number.
Cell orNa(std::optional<double> v, const std::function<std::string(double)>& format) {
  return plain(v ? format(*v) : "N/A");
}

std::string twoDecimals(double v) {
  return toFixed(v, 2);
}

Gtk::Widget* line(const std::string& label, const Cell& left, const Cell& right) {
  return compareTableLine(label, left, right);
}

Gtk::Widget* section(const std::string& title) {
  return compareTableSection(title);
}

// Rows appear in the order of the calls below, so moving a call moves its line on screen. Each set
// of facts must belong to the stock just before it in the parameters, since nothing here checks
// the match.
Gtk::Widget* comparison(const StockModel& a, const CompareFacts& fa, const StockModel& b,
                        const CompareFacts& fb) {
  ui::Children rows;
  // Each widget, headers and section titles included, is followed by a hairline, so the table also
  // ends with one.
  auto add = [&](Gtk::Widget* w) {
    rows.push_back(w);
    rows.push_back(ui::divider({.thickness = 0.5, .color = AppColors::border()}));
  };
  // One cell function serves both columns, so the two sides cannot drift apart in format or in the
  // figure they read. A cell takes what it needs from the stock or from its facts and leaves the
  // other argument unnamed.
  auto both = [&](const std::string& label,
                  const std::function<Cell(const StockModel&, const CompareFacts&)>& cell) {
    add(line(label, cell(a, fa), cell(b, fb)));
  };
  add(compareTableHeader(a.symbol, b.symbol));
  add(section("Price Data"));
  both("LTP", [](const StockModel& s, const CompareFacts&) { return plain(compareMoney(s.ltp)); });
  // Coloured rows build their Cell by hand, because plain fixes the text to the primary colour.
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
  add(section("52-Week Range"));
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
  add(section("Trading Volume"));
  both("Total Trades", [](const StockModel& s, const CompareFacts&) {
    // The trade count is optional, unlike the quantities below, so it needs its own "N/A" case;
    // orNa would turn the whole number into a double first.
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
  add(section("Valuation"));
  both("P/E Ratio",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.peRatio(), twoDecimals); });
  both("P/BV Ratio",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.pbv(), twoDecimals); });
  both("Book Value",
       [](const StockModel&, const CompareFacts& f) { return orNa(f.bookValue(), compareMoney); });
  both("Market Cap", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.marketCap(), compareLargeAmount);
  });
  add(section("Financial Metrics"));
  both("EPS", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.eps(), [](double v) { return "Rs " + toFixed(v, 2); });
  });
  both("Dividend %", [](const StockModel&, const CompareFacts& f) {
    return orNa(f.dividendPercent(), [](double v) { return toFixed(v, 2) + "%"; });
  });
  both("1Y Yield", [](const StockModel&, const CompareFacts& f) {
    // The result is optional and orNa would drop the sign colour, so the missing case is handled
    // first and the colour is taken from the same value as the text.
    const auto v = f.oneYearYield();
    if (!v) return plain("N/A");
    return Cell{toFixed(*v, 2) + "%", signColor(v)};
  });
  add(section("Capital Structure"));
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
  add(section("Company Info"));
  both("Company", [](const StockModel& s, const CompareFacts&) {
    // Text fields show a missing value by being empty, not by an optional, hence the empty() test.
    return plain(s.companyName.empty() ? "N/A" : s.companyName);
  });
  both("Sector", [](const StockModel& s, const CompareFacts&) {
    return plain(s.sectorName.empty() ? "N/A" : s.sectorName);
  });
  both("Listed On", [](const StockModel&, const CompareFacts& f) {
    return plain(f.listingDate().value_or("N/A"));
  });
  return ui::padding(ui::box(ui::column(rows), BoxStyle{.color = AppColors::surface(),
                                                        .radius = 8,
                                                        .border = Border{1, AppColors::border()}}),
                     Insets::symmetric(16, 0));
}

}  // namespace

Gtk::Widget* compareStocksTabView(ui::BuildContext& ctx, std::optional<StockModel> stock,
                                  CompareDetailReader readDetail) {
  // Without a stock there is only a spinner, and nothing in it waits for one: the caller has to
  // build the view again once the stock is known.
  if (!stock) return ui::center(ui::spinner(32, kBrokerGreen));
  // Held by shared_ptr because the builder and the search callback both run after this call has
  // returned. Each call makes a new one, so building the tab afresh forgets the pick.
  auto second = std::make_shared<ui::Observable<std::optional<StockModel>>>();
  // Copied because ctx is a reference and pick runs on a later tap.
  ui::BuildContext pageContext = ctx;
  // The stock is captured by value, so a rebuild after a pick reuses the figures the view was
  // created with.
  return ui::consumer(ctx, [stock = *stock, second, readDetail,
                            pageContext](ui::BuildContext& c) mutable {
    const std::optional<StockModel>& other = c.watch(*second);
    auto pick = [second, pageContext]() mutable {
      SearchScreen::show(pageContext, [second](std::optional<StockModel> chosen) {
        // An empty result leaves the earlier pick in place; a real one makes the consumer rebuild
        // through its watch on second.
        if (chosen) second->set(std::move(chosen));
      });
    };
    const AppTextStyle word =
        AppTextStyle::text14Medium().poppins().color(AppColors::textSecondary());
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
      auto facts = [&](const StockModel& s) {
        // readDetail may be an empty function, and the facts then get no detail. It is given c,
        // the context of the current rebuild, not the outer one.
        return CompareFacts(s, readDetail ? readDetail(c, s.symbol) : std::nullopt);
      };
      parts.push_back(comparison(stock, facts(stock), *other, facts(*other)));
    }
    parts.push_back(ui::gap(20));
    return ui::scroll(ui::column(parts));
  });
}

}  // namespace veltaro

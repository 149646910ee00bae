/*
 * Compares two picked stocks in a table of labelled lines. On the phone, tapping a symbol box
 * opens the stock search; the choice is stored in an observable, and the body that watches both
 * sides is built anew. Each build makes the table from scratch, taking the day's figures from the
 * picked row and the rest from facts that combine the row with the stock's detail figures. The
 * desktop layout is a separate view that does not use these observables.
 */
#include "app/features/trade_tools/pages/compare_stocks_page.h"

#include "app/features/trade_tools/pages/desk_compare_view.h"

#include <cmath>
#include <functional>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/models/compare_facts.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_views/widgets/compare_detail_figures.h"
#include "app/features/stock_views/widgets/compare_table_parts.h"

namespace veltaro {

namespace {

// A plain cell in the primary text colour, or one coloured by the sign of a change.
struct Cell {
  std::string text;
  // Empty means the primary text colour, which `Table::line` fills in.
  std::optional<Color> color;
};

Color changeColor(double v) {
  return compareChangeColor(v);
}

using RowCell = std::function<Cell(const StockModel&)>;
using FactCell = std::function<Cell(const CompareFacts&)>;

// Makes a cell maker from a getter of `CompareFacts` and a number format, so that a line of the
// table needs no lambda of its own. An empty figure reads "N/A" without reaching `format`; a
// figure of 0 is present and is formatted.
FactCell figure(std::optional<double> (CompareFacts::*get)() const,
                std::function<std::string(double)> format) {
  return [get, format](const CompareFacts& f) {
    const auto v = (f.*get)();
    return Cell{v ? format(*v) : "N/A", {}};
  };
}

// The text counterpart of `figure`: the text is shown as it stands, and "N/A" replaces a missing
// one, not one that is present but empty.
FactCell words(std::optional<std::string> (CompareFacts::*get)() const) {
  return [get](const CompareFacts& f) { return Cell{(f.*get)().value_or("N/A"), {}}; };
}

std::string two(double v) {
  return toFixed(v, 2);
}

// Gathers the lines in the order of the calls. The stock pointers are borrowed and null for a side
// not yet picked, so they must stay valid while rows are added; the facts are the table's own
// copies.
class Table {
 public:
  Table(const StockModel* a, CompareFacts fa, const StockModel* b, CompareFacts fb)
      : a_(a), b_(b), fa_(std::move(fa)), fb_(std::move(fb)) {}

  void header() { add(compareTableHeader(a_ ? a_->symbol : "--", b_ ? b_->symbol : "--")); }
  void section(const std::string& title) { add(compareTableSection(title)); }
  // A figure of the picked row; `absent` on a side without a stock.
  void row(const std::string& label, const RowCell& cell, const char* absent = "--") {
    line(label, a_ ? cell(*a_) : Cell{absent, {}}, b_ ? cell(*b_) : Cell{absent, {}});
  }
  // A figure of the facts; an unpicked side has empty facts, so it reads "N/A".
  void fact(const std::string& label, const FactCell& cell) { line(label, cell(fa_), cell(fb_)); }
  // Call it after the last row, since it wraps the rows gathered so far.
  Gtk::Widget* widget() const {
    return ui::box(ui::column(rows_), BoxStyle{.color = AppColors::surface(),
                                               .radius = 8,
                                               .border = Border{1, AppColors::border()}});
  }

 private:
  void add(Gtk::Widget* w) {
    // The divider goes in ahead of an entry, and not before the first, so the table has lines
    // between its entries but none along its top or bottom edge.
    if (!rows_.empty())
      rows_.push_back(ui::divider({.thickness = 0.5, .color = AppColors::border()}));
    rows_.push_back(w);
  }
  void line(const std::string& label, const Cell& left, const Cell& right) {
    auto shown = [](const Cell& c) {
      return CompareCell{c.text, c.color.value_or(AppColors::textPrimary())};
    };
    // Both sides have a definite colour by now, as `CompareCell` is given one in either case.
    add(compareTableLine(label, shown(left), shown(right)));
  }

  const StockModel* a_;
  const StockModel* b_;
  CompareFacts fa_;
  CompareFacts fb_;
  ui::Children rows_;
};

// The order of the calls is the order on the screen. `row` reads the picked stock and is skipped
// over for a null side; `fact` reads the facts, which exist for both sides.
Gtk::Widget* comparison(const StockModel* a, CompareFacts fa, const StockModel* b,
                        CompareFacts fb) {
  Table t(a, std::move(fa), b, std::move(fb));
  t.header();
  t.section("Price Data");
  t.row("LTP", [](const StockModel& s) { return Cell{compareMoney(s.ltp), {}}; });
  t.row("Change", [](const StockModel& s) {
    // The amount and the percentage below are each coloured by their own sign.
    return Cell{compareChange(s.change), changeColor(s.change)};
  });
  t.row("Change %", [](const StockModel& s) {
    return Cell{comparePercent(s.changePercent), changeColor(s.changePercent)};
  });
  t.row("Pr. Close", [](const StockModel& s) { return Cell{compareMoney(s.previousClose), {}}; });
  t.row("Open Price", [](const StockModel& s) { return Cell{compareMoney(s.openPrice), {}}; });
  t.row("High Price", [](const StockModel& s) { return Cell{compareMoney(s.highPrice), {}}; });
  t.row("Low Price", [](const StockModel& s) { return Cell{compareMoney(s.lowPrice), {}}; });
  t.section("52-Week Range");
  t.fact("52W High", figure(&CompareFacts::fiftyTwoWeekHigh, compareMoney));
  t.fact("52W Low", figure(&CompareFacts::fiftyTwoWeekLow, compareMoney));
  t.fact("120 Day Avg", figure(&CompareFacts::avg120Day, compareMoney));
  t.fact("180 Day Avg", figure(&CompareFacts::avg180Day, compareMoney));
  t.section("Trading Volume");
  // A side without a stock reads "N/A" here, as a stock without a count does.
  t.row(
      "Total Trades",
      [](const StockModel& s) {
        // A count of 0 is present and is shown as a number; "N/A" is for a stock without a count.
        return Cell{s.totalTrades ? groupedWhole(*s.totalTrades) : "N/A", {}};
      },
      "N/A");
  t.row("Traded Qty", [](const StockModel& s) {
    return Cell{groupedWhole(s.totalTradeQuantity), {}};
  });
  t.row("Turnover", [](const StockModel& s) {
    return Cell{compareLargeAmount(s.totalTradeValue), {}};
  });
  t.row("Total Buy Qty", [](const StockModel& s) { return Cell{groupedWhole(s.totalBuyQty), {}}; });
  t.row("Total Sell Qty", [](const StockModel& s) {
    return Cell{groupedWhole(s.totalSellQty), {}};
  });
  t.section("Valuation");
  t.fact("P/E Ratio", figure(&CompareFacts::peRatio, two));
  t.fact("P/BV Ratio", figure(&CompareFacts::pbv, two));
  t.fact("Book Value", figure(&CompareFacts::bookValue, compareMoney));
  t.fact("Market Cap", figure(&CompareFacts::marketCap, compareLargeAmount));
  t.section("Financial Metrics");
  t.fact("EPS", figure(&CompareFacts::eps, [](double v) { return "Rs " + toFixed(v, 2); }));
  t.fact("Dividend %",
         figure(&CompareFacts::dividendPercent, [](double v) { return toFixed(v, 2) + "%"; }));
  // Written out instead of using `figure`, which gives its cells no colour: the yield is coloured
  // by its sign.
  t.fact("1Y Yield", [](const CompareFacts& f) {
    const auto v = f.oneYearYield();
    if (!v) return Cell{"N/A", {}};
    return Cell{toFixed(*v, 2) + "%", changeColor(*v)};
  });
  t.section("Capital Structure");
  // Share counts are no money: they carry no "Rs ".
  t.fact("Shares Outstanding", figure(&CompareFacts::sharesOutstanding, compareLargeCount));
  t.fact("Listed Shares", figure(&CompareFacts::listedShares, compareLargeCount));
  t.fact("Paid-up Value", figure(&CompareFacts::faceValue, compareMoney));
  t.fact("Total Paid-up Capital", figure(&CompareFacts::paidUpCapital, compareLargeAmount));
  t.section("Company Info");
  t.fact("Company", words(&CompareFacts::companyName));
  t.fact("Sector", words(&CompareFacts::sector));
  t.fact("Listed On", words(&CompareFacts::listingDate));
  return t.widget();
}

}  // namespace

// Side 0 is the first stock and any other number the second. Setting the observable is enough to
// refresh the phone layout, whose body watches both.
void CompareStocksPage::pick(int side, StockModel stock) {
  (side == 0 ? first_ : second_).set(std::move(stock));
}

void CompareStocksPage::choose(int side) {
  ui::Haptics::selectionClick();
  // The answer may come after the page has gone, so the lifetime token is tested before `this` is
  // used. An empty answer leaves the side as it was.
  selectStock([this, side, alive = lifetime()](std::optional<StockModel> chosen) {
    if (alive.alive() && chosen) pick(side, std::move(*chosen));
  });
}

CompareStocksPage::CompareStocksPage() = default;
// Defaulted here because deleting `desk_` needs the complete `DeskCompareView`.
CompareStocksPage::~CompareStocksPage() = default;

Gtk::Widget* CompareStocksPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskCompareView>();
  return desk_->build(ctx);
}

Gtk::Widget* CompareStocksPage::buildPhone(ui::BuildContext& ctx) {
  // Both sides are watched inside this consumer, so a new pick rebuilds the body and leaves the
  // app bar outside it alone.
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& a = c.watch(first_);
    const auto& b = c.watch(second_);
    const AppTextStyle word =
        AppTextStyle::text14Medium().poppins().color(AppColors::textSecondary());
    Gtk::Widget* bar =
        ui::box(ui::row({ui::text("Stocks", word),
                         ui::tap(compareSymbolBox(a ? a->symbol : "Select"), [this] { choose(0); },
                                 {.name = "select-first"}),
                         ui::text("vs", word),
                         ui::tap(compareSymbolBox(b ? b->symbol : "Select"), [this] { choose(1); },
                                 {.name = "select-second"})},
                        {.main = ui::MainAxis::spaceBetween}),
                BoxStyle{.color = AppColors::surface(), .padding = Insets::symmetric(24, 10)});
    ui::Children parts = {bar, ui::gap(16)};
    // The prompt is for two empty sides. One pick is enough for the table, whose other column then
    // shows placeholders.
    if (!a && !b) {
      parts.push_back(ui::padding(
          ui::box(
              ui::column({ui::icon("arrow-left-right", 48, AppColors::textSecondary()), ui::gap(12),
                          ui::text("Select stocks to compare", AppTextStyle::text16Medium(),
                                   {.align = ui::TextAlign::center}),
                          ui::gap(6),
                          ui::text("Choose two stocks from the dropdowns above to see a "
                                   "detailed comparison",
                                   AppTextStyle::text12Regular().textSecondary(),
                                   {.align = ui::TextAlign::center})},
                         {.cross = ui::CrossAxis::center}),
              BoxStyle{.color = AppColors::surface(),
                       .radius = 12,
                       .padding = Insets::all(32),
                       .border = Border{1, AppColors::border()}}),
          Insets::symmetric(16, 0)));
    } else {
      // Joins the picked row with the detail figures looked up by its symbol. An unpicked side
      // gets default facts, so no lookup is made for it.
      auto facts = [&c](const std::optional<StockModel>& s) {
        if (!s) return CompareFacts();
        return CompareFacts(*s, compareDetailFigures(c, s->symbol));
      };
      // The pointers reach into the watched optionals. That holds because `comparison` runs its
      // cell makers at once and keeps no pointer in the widget it returns.
      parts.push_back(
          ui::padding(comparison(a ? &*a : nullptr, facts(a), b ? &*b : nullptr, facts(b)),
                      Insets::symmetric(16, 0)));
    }
    parts.push_back(ui::gap(20));
    return ui::scroll(ui::column(parts));
  });
  return ui::box(ui::column({customAppBar({.title = "Compare Stocks"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro

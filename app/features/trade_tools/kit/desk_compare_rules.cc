/*
 * Describes the comparison table as data and turns it into cell texts and winners. The table is
 * built on first use; its metrics carry closures that read a number from the company facts or from
 * the stock-list row, or a text from the facts. deskCompareCellText() runs those closures for one
 * side and formats the result, while deskCompareWinner() sees just two numbers and a preference. A
 * missing figure travels as an empty optional the whole way, so it can neither win nor be shown as
 * zero.
 */
#include "app/features/trade_tools/kit/desk_compare_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro::trade_desk {

namespace {

using Facts = CompareFacts;
using Value = std::function<std::optional<double>(const CompareFacts&, const StockModel*)>;

// A figure of the side's stock-list row.
template <typename F>
Value rowValue(F field) {
  // A side may have facts but no list row; its row figures then come out as missing. The declared
  // return type lets `field` return either a plain double or an optional one.
  return [field](const Facts&, const StockModel* row) -> std::optional<double> {
    if (row == nullptr) return std::nullopt;
    return field(*row);
  };
}

// Takes a pointer to a CompareFacts getter and ignores the row, so these figures work for a side
// without one.
Value factsValue(std::optional<double> (CompareFacts::*getter)() const) {
  return [getter](const Facts& f, const StockModel*) { return (f.*getter)(); };
}

std::string priceText(double v) {
  return DeskFormat::price(v);
}
std::string signedText(double v) {
  return DeskFormat::signedValue(v);
}
std::string percentText(double v) {
  return DeskFormat::percent(v);
}
std::string percentPlain(double v) {
  return DeskFormat::percent(v, 2, false);
}
std::string twoDecimals(double v) {
  return plainFixed(v, 2);
}
std::string rupeesText(double v) {
  return DeskFormat::rupees(v);
}
std::string wholeText(double v) {
  return DeskFormat::whole(v);
}
std::string compactText(double v) {
  return DeskFormat::compact(v);
}

DeskCompareMetric metric(std::string label, Value value, std::string (*format)(double),
                         DeskBetter better = DeskBetter::none, bool signedColour = false,
                         std::optional<std::string> hint = std::nullopt) {
  // The values are matched to the members of DeskCompareMetric by position, so the order here must
  // follow the struct. The last one leaves `text` empty, which is how deskCompareCellText() knows
  // a numeric metric.
  return {std::move(label), std::move(value), format, better, signedColour, std::move(hint), {}};
}

DeskCompareMetric textMetric(std::string label,
                             std::function<std::optional<std::string>(const CompareFacts&)> text) {
  DeskCompareMetric m;
  m.label = std::move(label);
  m.value = [](const Facts&, const StockModel*) { return std::nullopt; };
  m.format = [](double) { return std::string(); };
  m.text = std::move(text);
  return m;
}

// Narrows the range [b, e) from both ends. For a blank text the two meet and the result is empty.
std::string trimmed(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

const std::vector<DeskCompareSection>& deskCompareSections() {
  // A function-local static is initialised once, even when threads race to the first call, and
  // lives until the program exits. Callers may therefore keep references to the sections and
  // metrics.
  static const std::vector<DeskCompareSection> sections = [] {
    const auto H = DeskBetter::higher;
    const auto L = DeskBetter::lower;
    std::vector<DeskCompareSection> s;
    s.push_back(
        {"Price",
         {metric("LTP", rowValue([](const StockModel& r) { return r.ltp; }), priceText),
          metric("Ch", rowValue([](const StockModel& r) { return r.change; }), signedText, H, true),
          metric("Ch %", rowValue([](const StockModel& r) { return r.changePercent; }), percentText,
                 H, true),
          metric("Prev close", rowValue([](const StockModel& r) { return r.previousClose; }),
                 priceText),
          metric("Open", rowValue([](const StockModel& r) { return r.openPrice; }), priceText),
          metric("High", rowValue([](const StockModel& r) { return r.highPrice; }), priceText),
          metric("Low", rowValue([](const StockModel& r) { return r.lowPrice; }), priceText)}});
    s.push_back({"52W range",
                 {metric("52W high", factsValue(&CompareFacts::fiftyTwoWeekHigh), priceText),
                  metric("52W low", factsValue(&CompareFacts::fiftyTwoWeekLow), priceText),
                  metric("120D avg", factsValue(&CompareFacts::avg120Day), priceText,
                         DeskBetter::none, false, "120 day average"),
                  metric("180D avg", factsValue(&CompareFacts::avg180Day), priceText,
                         DeskBetter::none, false, "180 day average")}});
    s.push_back(
        {"Trading",
         {metric("Trades", rowValue([](const StockModel& r) -> std::optional<double> {
                   // An absent trade count stays missing and shows as "-", which keeps it apart
                   // from a real count of 0.
                   if (!r.totalTrades) return std::nullopt;
                   return static_cast<double>(*r.totalTrades);
                 }),
                 wholeText, H),
          metric("Vol", rowValue([](const StockModel& r) {
                   return static_cast<double>(r.totalTradeQuantity);
                 }),
                 wholeText, H),
          metric("Turnover", rowValue([](const StockModel& r) { return r.totalTradeValue; }),
                 rupeesText, H),
          metric("Buy qty",
                 rowValue([](const StockModel& r) { return static_cast<double>(r.totalBuyQty); }),
                 wholeText),
          metric("Sell qty",
                 rowValue([](const StockModel& r) { return static_cast<double>(r.totalSellQty); }),
                 wholeText)}});
    s.push_back(
        {"Valuation",
         {metric("P/E", factsValue(&CompareFacts::peRatio), twoDecimals, L, false,
                 "Lower is better"),
          metric("P/BV", factsValue(&CompareFacts::pbv), twoDecimals, L, false, "Lower is better"),
          metric("Book value", factsValue(&CompareFacts::bookValue), priceText),
          metric("Market cap", factsValue(&CompareFacts::marketCap), rupeesText)}});
    s.push_back(
        {"Earnings",
         {metric("EPS", factsValue(&CompareFacts::eps), priceText, H),
          metric("Dividend", factsValue(&CompareFacts::dividendPercent), percentPlain, H),
          metric("1Y return", factsValue(&CompareFacts::oneYearYield), percentText, H, true)}});
    s.push_back(
        {"Capital",
         {metric("Shares outstanding", factsValue(&CompareFacts::sharesOutstanding), compactText),
          metric("Listed shares", factsValue(&CompareFacts::listedShares), compactText),
          metric("Paid-up value", factsValue(&CompareFacts::faceValue), priceText),
          metric("Paid-up capital", factsValue(&CompareFacts::paidUpCapital), rupeesText)}});
    s.push_back({"Company",
                 {textMetric("Name", [](const Facts& f) { return f.companyName(); }),
                  textMetric("Sector",
                             [](const Facts& f) -> std::optional<std::string> {
                               auto sector = f.sector();
                               // A missing or empty sector goes back as it is, so deskSectorName()
                               // is asked only about real text.
                               if (!sector || sector->empty()) return sector;
                               return deskSectorName(*sector);
                             }),
                  textMetric("Listed", [](const Facts& f) -> std::optional<std::string> {
                    // deskListedText() supplies its own "-" for a missing date, so this metric has
                    // a text for any input.
                    return deskListedText(f.listingDate());
                  })}});
    return s;
  }();
  return sections;
}

std::optional<int> deskCompareWinner(DeskBetter better, std::optional<double> left,
                                     std::optional<double> right) {
  // After this line both values are present and differ, which the comparisons below rely on.
  if (better == DeskBetter::none || !left || !right || *left == *right) return std::nullopt;
  if (better == DeskBetter::higher) return *left > *right ? 0 : 1;
  // A ratio such as P/E means little at or below zero, so the smaller number must not win by being
  // negative. With 12 against 18 the left wins; with -4 against 18 the right wins, being the one
  // above zero; with -4 against -7 nobody does.
  const bool l = *left > 0;
  const bool r = *right > 0;
  if (l && r) return *left < *right ? 0 : 1;
  if (l) return 0;
  if (r) return 1;
  return std::nullopt;
}

std::string deskCompareCellText(const DeskCompareMetric& metric, const CompareFacts& facts,
                                const StockModel* row, bool filled) {
  // Tested first, so no closure runs for an empty side, whose facts hold nothing to show.
  if (!filled) return "";
  // A text metric must be caught before the numeric path, where its value would turn each cell
  // into "-".
  if (metric.text) {
    auto t = metric.text(facts);
    return t ? *t : "-";
  }
  const auto v = metric.value(facts, row);
  return v ? metric.format(*v) : "-";
}

std::string deskListedText(const std::optional<std::string>& text) {
  // A missing text and a blank one both end up empty here.
  const std::string t = trimmed(text.value_or(""));
  if (t.empty()) return "-";
  int y = 0;
  int m = 0;
  int d = 0;
  char tail = 0;
  // The count tells what followed the day: 3 when the text ended there, 4 when another character
  // came after it. "2015-03-09" gives 3 and "2015-03-09T00:00" gives 4 with 'T', and both go on as
  // dates. "2015-03-09x" gives 4 with 'x' and is returned as written, as is "March 2015", which
  // gives 0.
  const int read = std::sscanf(t.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail);
  if (read < 3 || (read == 4 && tail != 'T' && tail != ' ') || y >= 2040) return t;
  const auto day = DeskFormat::localDate(y, m, d);
  // When localDate() yields no day for the numbers, the trimmed text is shown instead.
  return day ? DeskFormat::date(day) : t;
}

std::vector<StockModel> deskMostTraded(const std::vector<StockModel>& stocks, std::size_t count) {
  // Sorting pointers avoids moving whole stock models about; only the chosen ones are copied at
  // the end, so the result does not depend on `stocks` staying alive.
  std::vector<const StockModel*> order;
  order.reserve(stocks.size());
  for (const auto& s : stocks) order.push_back(&s);
  // The sort's middle position must not pass the end, so a list shorter than `count` is taken
  // whole.
  const std::size_t n = std::min(count, order.size());
  // Puts only the first n in order, which is cheaper than a full sort. Stocks of equal turnover
  // come in no guaranteed order.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                    [](const StockModel* a, const StockModel* b) {
                      // The comparison must stay strict: with >= equal turnovers would break the
                      // ordering the sort requires.
                      return a->totalTradeValue > b->totalTradeValue;
                    });
  std::vector<StockModel> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(*order[i]);
  return out;
}

}  // namespace veltaro::trade_desk

/*
 * Builds JSON documents and a chart page for a stock by mixing real figures of the market view
 * with numbers drawn from its symbol. The draws keep no state: a symbol and a salt give the same
 * number wherever they are used, so documents agree as long as they share salts. Dividends come
 * from one helper, which the detail, the corporate actions, the leaderboard and the stock row's
 * percent have in common. Dated records are placed by counting sessions back from the last bar,
 * and those that would fall before the first bar are left out.
 */
#include "stock_facts.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <vector>

namespace veltaro::backend {

using nlohmann::json;

namespace {

// A number in [0, 1) fixed by the symbol and a salt.
double unit(const std::string& symbol, uint64_t salt) {
  // The salt alters the starting value, so one symbol yields a different number for each purpose.
  // Reusing a salt ties two figures together, and changing one changes the published figures.
  uint64_t h = 1469598103934665603ull ^ (salt * 0x9E3779B97F4A7C15ull);
  for (unsigned char c : symbol) h = (h ^ c) * 1099511628211ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  // The shift keeps the top 53 bits, which a double holds exactly, and the divisor is 2^53, so the
  // result cannot round up to 1.
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

// Gives 0 to count - 1, as the draw stays below 1: with a count of 6, a draw of 0.99 gives 5.
int pick(const std::string& symbol, uint64_t salt, int count) {
  return static_cast<int>(unit(symbol, salt) * count);
}

double round2Of(double v) {
  return std::round(v * 100) / 100;
}

struct YearMonth {
  int year;
  unsigned month;
};

// Takes `day` as days since 1970-01-01, the epoch of sys_days.
YearMonth civilOf(int64_t day) {
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month())};
}

// Keeps the last two digits with a leading zero: 2025 gives "25" and 2100 gives "00".
std::string twoDigits(int v) {
  v %= 100;
  return (v < 10 ? "0" : "") + std::to_string(v);
}

// The fiscal year (mid-July to mid-July) whose profit a book closure on `day` pays out: the one
// that ended before it.
int paidFiscalYearStart(int64_t day) {
  // The month alone decides, so the whole of July still belongs to the older year. A closure in
  // March 2025 gives 2023, as 2023/24 ended in July 2024; one in August 2025 gives 2024.
  const YearMonth ym = civilOf(day);
  return ym.month >= 8 ? ym.year - 1 : ym.year - 2;
}

std::string fiscalYearAd(int start) {
  return std::to_string(start) + "/" + twoDigits(start + 1);
}
// The same fiscal year in the Nepali calendar, 57 years ahead at its start: 2024 gives "2081/82"
// here and "2024/25" above.
std::string fiscalYearBs(int start) {
  return std::to_string(start + 57) + "/" + twoDigits(start + 58);
}

// One draw in six means no dividends. Salt 1 is used for this alone, so the answer is the same in
// each document.
bool paysDividends(const Company& c) {
  return pick(c.symbol, 1, 6) != 0;
}

// `fiscalStart` is the AD year in which the paid fiscal year begins; `bonus` and `cash` are
// percentages of the face value.
struct Dividend {
  int64_t bookClosureDay;
  int fiscalStart;
  double bonus;
  double cash;
};

// Two dividends, a year apart, each closing its books inside the price history.
std::vector<Dividend> dividendsOf(const MarketView& view, const Company& c) {
  std::vector<Dividend> out;
  if (!paysDividends(c)) return out;
  const int last = view.data().sessions - 1;
  for (int k = 0; k < 2; ++k) {
    // Both closures share the draw of salt 2, which keeps them exactly 245 sessions apart, the
    // newer first. With `last` at 599 and a draw of 100 they fall on bars 459 and 214. Callers
    // rely on this order.
    const int bar = last - 40 - pick(c.symbol, 2, 150) - k * 245;
    // The next closure would lie further back still, so the loop can end here.
    if (bar < 0) break;
    const int64_t day = view.dayOf(bar);
    // A third of the draws give no bonus; the others give up to 12 percent. Cash runs from 1 to 15
    // percent, so a listed dividend has a total above zero.
    const double bonus = pick(c.symbol, 10 + k, 3) == 0 ? 0 : round2Of(unit(c.symbol, 20 + k) * 12);
    const double cash = round2Of(1 + unit(c.symbol, 30 + k) * 14);
    out.push_back({day, paidFiscalYearStart(day), bonus, cash});
  }
  return out;
}

json dividendJson(const Dividend& d) {
  return {{"kind", "dividend"},
          {"fiscalYearAd", fiscalYearAd(d.fiscalStart)},
          {"fiscalYearBs", fiscalYearBs(d.fiscalStart)},
          {"bonusPct", d.bonus},
          {"cashPct", d.cash},
          {"totalDividendPct", round2Of(d.bonus + d.cash)},
          {"bookClosureDateAd", dateText(d.bookClosureDay)}};
}

// The window counts sessions, not traded bars: if 20 of 120 sessions had no trades, the mean is of
// the other 100 closes. A stock without trades in the window gets 0.
double averageClose(const MarketView& view, size_t company, int sessions) {
  const int last = view.data().sessions - 1;
  double sum = 0;
  int n = 0;
  for (int bar = std::max(0, last - sessions + 1); bar <= last; ++bar) {
    const DatedBar b = view.stockBar(company, bar);
    if (b.bar.trades == 0) continue;
    sum += b.bar.close;
    ++n;
  }
  return n > 0 ? round2Of(sum / n) : 0;
}

// Works backwards from the price: the divisor lies between 12 and 40 and becomes the price to
// earnings ratio, apart from rounding.
double epsOf(const Company& c, double price) {
  return round2Of(price / (12 + unit(c.symbol, 40) * 28));
}

}  // namespace

StockValuation stockValuation(const Company& c, double price) {
  // The stock's detail works out its book value with the same expression and salt 41. Change both
  // together, or the stock row and the detail will show different ratios.
  const double bookValue = round2Of(price / (1.2 + unit(c.symbol, 41) * 2.5));
  return {epsOf(c, price), bookValue > 0 ? round2Of(price / bookValue) : 0.0};
}

std::optional<double> latestDividendPercent(const MarketView& view, size_t company) {
  const auto dividends = dividendsOf(view, view.data().companies[company]);
  if (dividends.empty()) return std::nullopt;
  // The front entry is the newest closure, given the order dividendsOf builds.
  return round2Of(dividends.front().bonus + dividends.front().cash);
}

json stockDetailJson(const MarketView& view, size_t company) {
  const Company& c = view.data().companies[company];
  const Quote& q = view.quote(company);
  const int sessions = view.data().sessions;
  double high52 = 0, low52 = 0, highAll = 0, lowAll = 0;
  bool first52 = true, firstAll = true;
  for (int bar = 0; bar < sessions; ++bar) {
    const DatedBar b = view.stockBar(company, bar);
    if (b.bar.trades == 0) continue;
    // The first traded bar sets both bounds. Without the flag, the starting 0 would win each
    // comparison for the low.
    highAll = firstAll ? b.bar.high : std::max(highAll, b.bar.high);
    lowAll = firstAll ? b.bar.low : std::min(lowAll, b.bar.low);
    firstAll = false;
    // The last 250 sessions stand for the 52 weeks. Sessions without trades use up part of that
    // window although they are skipped above.
    if (bar >= sessions - 250) {
      high52 = first52 ? b.bar.high : std::max(high52, b.bar.high);
      low52 = first52 ? b.bar.low : std::min(low52, b.bar.low);
      first52 = false;
    }
  }
  const double price = q.ltp;
  const double eps = epsOf(c, price);
  const double bookValue = round2Of(price / (1.2 + unit(c.symbol, 41) * 2.5));
  const auto listed = static_cast<double>(c.listedShares);
  const auto publicShares = static_cast<double>(c.publicShares);
  // Shares that are not public count as the promoters', so the two parts add up to the listed
  // total.
  const double promoter = listed - publicShares;
  json dividends = json::array();
  for (const Dividend& d : dividendsOf(view, c)) dividends.push_back(dividendJson(d));
  // The year runs from 1995 to 2019. The date text below puts a month of 1 to 9 after "-0" and one
  // digit after "-1", giving days 10 to 19 that exist in each month: draws of 12, 3 and 4 make
  // "2007-04-14".
  const int listingYear = 1995 + pick(c.symbol, 50, 25);
  json general = {{"companyName", c.companyName},
                  {"sector", c.sectorName},
                  {"marketCapitalization", round2Of(price * listed)},
                  {"marketCapitalizationFloat", round2Of(price * publicShares)},
                  {"paidUpCapital", listed * 100},
                  {"faceValue", 100},
                  {"fiftyTwoWeekHigh", high52},
                  {"fiftyTwoWeekLow", low52},
                  {"fiftyTwoWeekHighAdj", round2Of(high52 * 0.97)},
                  {"fiftyTwoWeekLowAdj", round2Of(low52 * 0.97)},
                  {"average120Days", averageClose(view, company, 120)},
                  {"average180Days", averageClose(view, company, 180)},
                  {"allTimeHigh", highAll},
                  {"allTimeLow", lowAll},
                  {"listingDate", std::to_string(listingYear) + "-0" +
                                      std::to_string(1 + pick(c.symbol, 51, 9)) + "-1" +
                                      std::to_string(pick(c.symbol, 52, 10))},
                  {"unlockingDate", nullptr}};
  // The percent change is taken from this rounded change, so it matches the figure shown beside
  // it. A previous close of 0 gives 0 percent instead of a division by zero.
  const double change = round2Of(q.ltp - q.previousClose);
  return {{"symbol", c.symbol},
          {"asOfDate", dateText(view.session().day)},
          {"today",
           {{"ltp", q.ltp},
            {"change", change},
            {"percentChange", q.previousClose > 0 ? round2Of(change / q.previousClose * 100) : 0.0},
            {"previousClose", q.previousClose},
            {"open", q.open},
            {"high", q.high},
            {"low", q.low},
            {"totalTradedQuantity", q.volume},
            {"totalTrades", q.trades}}},
          {"performance",
           {{"oneYearYield", round2Of(-20 + unit(c.symbol, 42) * 60)},
            {"eps", eps},
            {"peRatio", eps > 0 ? round2Of(price / eps) : 0.0},
            {"bookValue", bookValue},
            {"pbv", bookValue > 0 ? round2Of(price / bookValue) : 0.0}}},
          {"ownership",
           {{"publicShares", publicShares},
            {"promoterShares", promoter},
            {"totalListedShares", listed},
            {"publicPercentage", listed > 0 ? round2Of(publicShares / listed * 100) : 0.0},
            {"promoterPercentage", listed > 0 ? round2Of(promoter / listed * 100) : 0.0}}},
          {"general", std::move(general)},
          {"recentDividends", std::move(dividends)}};
}

json financialsJson(const MarketView& view, size_t company) {
  const Company& c = view.data().companies[company];
  static const char* const kQuarters[] = {"First Quarter", "Second Quarter", "Third Quarter",
                                          "Fourth Quarter"};
  const double price = view.quote(company).ltp;
  const double paidUp = static_cast<double>(c.listedShares) * 100;
  const int last = view.data().sessions - 1;
  // One year on from the last year that ended: a last session in March 2025 gives 2023 + 1, the
  // start of 2024/25.
  const int fyNow = paidFiscalYearStart(view.dayOf(last)) + 1;  // the running fiscal year
  json entries = json::array();
  // Six quarters back from the last one reported, then the last two annual reports.
  for (int k = 0; k < 6; ++k) {
    // Reports lie 62 sessions apart, about a quarter, with the newest 20 sessions before the last
    // bar.
    const int bar = last - 20 - k * 62;
    if (bar < 0) break;
    const int64_t day = view.dayOf(bar);
    // The quarter that ended about a month before the report: the fiscal year's quarters end in
    // mid-October, January, April and July.
    const YearMonth ended = civilOf(day - 35);
    const int fy = ended.month >= 8 ? ended.year : ended.year - 1;
    // Counts months from August in threes: August to October give 0, November to January 1,
    // February to April 2, May to July 3. A report of 20 May 2025 looks back to 15 April, so it is
    // the third quarter of the year begun in 2024.
    const int q = static_cast<int>((ended.month + 12 - 8) % 12) / 3;
    const double growth = 0.7 + unit(c.symbol, 60 + static_cast<uint64_t>(k)) * 0.6;
    // Earnings are cumulative over the fiscal year, hence the share of (q + 1) / 4. With 20 for
    // the year and a growth of 1, the second quarter shows 10, and `peValue` scales it back to 20
    // before dividing the price.
    const double eps = round2Of(epsOf(c, price) * growth * (q + 1) / 4);
    // This name has a three-digit ending, unlike the dividends' one: 2024 gives "2081-082".
    entries.push_back({{"fiscalYearNepali", std::to_string(fy + 57) + "-0" + twoDigits(fy + 58)},
                       {"quarter", kQuarters[q]},
                       {"reportType", "Quarterly"},
                       {"eps", eps},
                       {"peValue", eps > 0 ? round2Of(price / (eps * 4 / (q + 1))) : 0.0},
                       {"paidUpCapital", paidUp},
                       {"profitAmount", round2Of(eps * static_cast<double>(c.listedShares))},
                       {"netWorthPerShare", round2Of(100 + unit(c.symbol, 70) * 150 * growth)},
                       {"submittedDate", dateText(day)}});
  }
  for (int k = 0; k < 2; ++k) {
    const int bar = last - 100 - k * 245;
    if (bar < 0) break;
    const int fy = fyNow - 2 - k;
    // A full year's earnings, so the ratio below needs no scaling. The draw moves them 20 percent
    // at most either way.
    const double eps = round2Of(epsOf(c, price) * (0.8 + unit(c.symbol, 80 + k) * 0.4));
    entries.push_back({{"fiscalYearNepali", std::to_string(fy + 57) + "-0" + twoDigits(fy + 58)},
                       {"quarter", "Annual"},
                       {"reportType", "Annual Report"},
                       {"eps", eps},
                       {"peValue", eps > 0 ? round2Of(price / eps) : 0.0},
                       {"paidUpCapital", paidUp},
                       {"profitAmount", round2Of(eps * static_cast<double>(c.listedShares))},
                       {"netWorthPerShare", round2Of(110 + unit(c.symbol, 90 + k) * 140)},
                       {"submittedDate", dateText(view.dayOf(bar))}});
  }
  return {{"symbol", c.symbol}, {"entries", std::move(entries)}};
}

json corporateActionsJson(const MarketView& view, size_t company, int64_t limit) {
  const Company& c = view.data().companies[company];
  // The day is kept beside the document so that sorting need not read dates back out of the JSON.
  std::vector<std::pair<int64_t, json>> actions;
  for (const Dividend& d : dividendsOf(view, c)) {
    actions.emplace_back(d.bookClosureDay, dividendJson(d));
  }
  // Some companies also issued rights inside the history.
  if (pick(c.symbol, 3, 3) == 0) {
    // Places the rights issue 90 to 289 sessions before the last bar; a shorter history may leave
    // it out.
    const int bar = view.data().sessions - 1 - 90 - pick(c.symbol, 4, 200);
    if (bar >= 0) {
      const int64_t day = view.dayOf(bar);
      actions.emplace_back(day, json{{"kind", "right"},
                                     {"ratio", "1:" + std::to_string(1 + pick(c.symbol, 5, 4))},
                                     {"bookClosureDateAd", dateText(day)}});
    }
  }
  // Newest first. Being stable, the sort keeps a dividend ahead of a rights issue of the same day,
  // as dividends were added first.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  json entries = json::array();
  for (auto& [day, action] : actions) {
    // Tested before adding, so a limit of 0 or less gives an empty list.
    if (static_cast<int64_t>(entries.size()) >= limit) break;
    entries.push_back(std::move(action));
  }
  return {{"symbol", c.symbol}, {"entries", std::move(entries)}};
}

std::optional<json> dividendLeaderboardJson(const MarketView& view, const std::string& sort,
                                            const std::string& fiscalYear) {
  if (sort != "total" && sort != "yield") return std::nullopt;
  const MarketData& data = view.data();
  std::string year = fiscalYear;
  // The app names a year in full ("2024/2025"); the records end it in two digits ("2024/25").
  const auto digits = [](auto from, auto to) {
    // The unsigned char parameter matters: isdigit is undefined for negative values, which a plain
    // char can hold.
    return std::all_of(from, to, [](unsigned char c) { return std::isdigit(c) != 0; });
  };
  // The digit checks come before std::stoi, which would throw on other text. Only consecutive
  // years are shortened: "2024/2025" becomes "2024/" plus "25", while "2024/2026" stays as it is
  // and matches no record.
  if (year.size() == 9 && year[4] == '/' && digits(year.begin(), year.begin() + 4) &&
      digits(year.begin() + 5, year.end()) &&
      std::stoi(year.substr(5)) == std::stoi(year.substr(0, 4)) + 1) {
    year = year.substr(0, 5) + year.substr(7);
  }
  if (year.empty()) {
    // The server's default: the latest fiscal year any company paid for.
    int latest = 0;
    for (const Company& c : data.companies) {
      for (const Dividend& d : dividendsOf(view, c)) latest = std::max(latest, d.fiscalStart);
    }
    // When no company pays dividends the year stays empty, which matches no row, and the reply has
    // an empty list.
    if (latest > 0) year = fiscalYearAd(latest);
  }
  json entries = json::array();
  std::vector<json> rows;
  for (size_t k = 0; k < data.companies.size(); ++k) {
    const Company& c = data.companies[k];
    for (const Dividend& d : dividendsOf(view, c)) {
      // A year may be asked for by either name, so "2024/25" and "2081/82" select the same rows.
      if (fiscalYearAd(d.fiscalStart) != year && fiscalYearBs(d.fiscalStart) != year) continue;
      const double price = view.quote(k).ltp;
      json row = dividendJson(d);
      row.erase("kind");
      row["symbol"] = c.symbol;
      row["companyName"] = c.companyName;
      row["sector"] = c.sectorName;
      row["currentPrice"] = price;
      // Counts cash alone, not the bonus. Cash is a percent of 100, so 10 percent is 10 a share,
      // and at a price of 400 the yield is 2.5 percent.
      row["dividendYield"] = price > 0 ? round2Of(d.cash * 100 / price) : 0.0;  // face value 100
      rows.push_back(std::move(row));
      // Leaves one row per company, the newest dividend that matches.
      break;
    }
  }
  // Both keys are set on each row above, which the comparison's get<double>() needs. Ties keep the
  // order of the company list.
  const char* key = sort == "yield" ? "dividendYield" : "totalDividendPct";
  std::stable_sort(rows.begin(), rows.end(), [key](const json& a, const json& b) {
    return a[key].get<double>() > b[key].get<double>();
  });
  for (auto& row : rows) entries.push_back(std::move(row));
  return json{{"sort", sort}, {"fiscalYear", year}, {"entries", std::move(entries)}};
}

json companyNewsJson(const MarketView& view, size_t company) {
  const Company& c = view.data().companies[company];
  const int last = view.data().sessions - 1;
  json news = json::array();
  const int count = pick(c.symbol, 100, 5);  // some companies have announced nothing lately
  for (int k = 0; k < count; ++k) {
    // The step of 37 is larger than the widest draw, 19, so each item is at least 18 sessions
    // older than the one before and the list runs newest first.
    const int bar = last - 3 - k * 37 - pick(c.symbol, 101 + static_cast<uint64_t>(k), 20);
    if (bar < 0) break;
    const std::string day = dateText(view.dayOf(bar));
    json item;
    // The draw picks the first kind and `k` moves on from it; with four items at most, no kind
    // comes up twice.
    switch ((k + pick(c.symbol, 110, 4)) % 4) {
      case 0:
        item = {{"headline", c.companyName + " calls its annual general meeting"},
                {"body",
                 "<p>The board has called the <b>annual general meeting</b> to approve the "
                 "audited accounts and the proposed dividend.</p>"},
                {"newsType", "AGM/SGM"}};
        break;
      case 1:
        item = {{"headline", c.companyName + " publishes its quarterly report"},
                {"body",
                 "<p>The unaudited financial statements of the quarter are published. "
                 "Net profit and earnings per share are in the report.</p>"},
                {"newsType", "Financial Report"}};
        break;
      case 2:
        item = {{"headline", c.companyName + " proposes a dividend"},
                {"body",
                 "<div>The board proposes a bonus and cash dividend, subject to the "
                 "approval of the general meeting.</div>"},
                {"newsType", "Dividend"}};
        break;
      default:
        item = {{"headline", c.symbol + ": notice to shareholders"},
                {"body",
                 "<p>Shareholders are asked to update their bank details with the share "
                 "registrar.</p>"},
                {"newsType", "Others"}};
    }
    // Leaves room for 100 items per company, so ids of different companies do not collide: the
    // third item of company 7 is 702.
    item["id"] = static_cast<int64_t>(company) * 100 + k;
    item["newsSource"] = k % 2 == 0 ? "Exchange" : "Company";
    item["submittedDate"] = day;
    item["modifiedDate"] = day + "T15:30:00";
    news.push_back(std::move(item));
  }
  return {{"news", std::move(news)}};
}

namespace {

// Works through the input once, so the "&" of an entity it has just written is not escaped again.
std::string htmlEscape(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(ch);
    }
  }
  return out;
}

}  // namespace

std::string chartPageHtml(const std::string& title, const json& points, const std::string& theme) {
  // The points go in as JSON with "<" escaped, so no text of theirs can end the script.
  std::string data = points.dump();
  std::string safe;
  for (char ch : data) {
    if (ch == '<') {
      safe += "\\u003c";
    } else {
      safe.push_back(ch);
    }
  }
  // Anything but "light" becomes "dark", so the caller's own text does not reach the class
  // attribute.
  const std::string mode = theme == "light" ? "light" : "dark";
  // The page is cut into raw strings that end at a bracket followed by a double quote, so its
  // script keeps to single quotes. draw() needs two points, since it divides by their number less
  // one, and widens a flat series by 1 each way so the price range is not zero. It reads its
  // colours from the body's class, which is why the theme function sets the class before drawing
  // again.
  return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>)" +
         htmlEscape(title) + R"(</title>
<style>
html,body{margin:0;height:100%;font-family:sans-serif}
body.dark{background:#0f1419;color:#e6e6e6}body.light{background:#ffffff;color:#1a1a1a}
#head{padding:8px 12px;font-weight:600}
#chart{position:absolute;top:36px;left:0;display:block;width:100%;height:calc(100% - 36px)}
</style></head>
<body class=")" +
         mode + R"("><div id="head">)" + htmlEscape(title) +
         R"( &middot; 1Y</div><canvas id="chart"></canvas>
<script>
var points = )" +
         safe +
         R"(;
function draw() {
  var c = document.getElementById('chart');
  var w = c.clientWidth, h = c.clientHeight;
  c.width = w; c.height = h;
  var g = c.getContext('2d');
  var dark = document.body.className === 'dark';
  g.clearRect(0, 0, w, h);
  if (points.length < 2) return;
  var lo = Infinity, hi = -Infinity;
  points.forEach(function (p) { lo = Math.min(lo, p.close); hi = Math.max(hi, p.close); });
  if (hi === lo) { hi += 1; lo -= 1; }
  g.strokeStyle = dark ? '#2a3038' : '#e5e7eb';
  for (var i = 0; i <= 4; i++) {
    var y = 10 + (h - 30) * i / 4;
    g.beginPath(); g.moveTo(50, y); g.lineTo(w - 10, y); g.stroke();
    g.fillStyle = dark ? '#9aa4ae' : '#6b7280';
    g.fillText((hi - (hi - lo) * i / 4).toFixed(2), 4, y + 4);
  }
  var rising = points[points.length - 1].close >= points[0].close;
  g.strokeStyle = rising ? '#16a34a' : '#dc2626';
  g.lineWidth = 2;
  g.beginPath();
  points.forEach(function (p, i) {
    var x = 50 + (w - 60) * i / (points.length - 1);
    var y = 10 + (h - 30) * (hi - p.close) / (hi - lo);
    if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
  });
  g.stroke();
}
window.setVeltaroChartTheme = function (mode) {
  document.body.className = mode === 'light' ? 'light' : 'dark';
  draw();
};
window.addEventListener('resize', draw);
draw();
</script></body></html>
)";
}

}  // namespace veltaro::backend

/*
 * Turns one stored set of sample bars and trades into the market as it stands at a given moment.
 * Market is built once: it replays the trades into running totals, derives the index values minute
 * by minute from them, and makes the broker book last. MarketClock tells the day and second of the
 * session, and a MarketView, fixed to that Session, takes its quotes from Market and writes the
 * JSON replies. The last stored bar stands for the current session, so a view puts the live quote
 * in its place and dates the bars backwards from the session's day.
 */
#include "market.h"
#include "stock_facts.h"

#include <map>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltaro::backend {

using nlohmann::json;

namespace {

struct Civil {
  int64_t year;
  unsigned month, day;
};

// Days since 1970-01-01 to the proleptic Gregorian date.
Civil civilFromDays(int64_t z) {
  // Day 0 traced through: z = 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, so d = 1, m = 1
  // and the year is 369 + 1600 + 1 = 1970.
  z += 719468;
  // Division in C++ cuts towards zero, so a negative z is lowered first to round down: z = -1
  // gives era -1 and doe 146096, which keeps doe from going negative.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Years are counted from March here: mp 0 is March and mp 10 is January. The leap day is thus
  // the last day of a year, and January and February need one added to the year.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Rounds down also for negative values, unlike plain division: -1 by 86400 gives -1, not 0. The
// rest that callers work out from it is then never negative.
int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Writes the seconds as they are, without a zone: callers add the Nepal offset beforehand and the
// suffix afterwards. One second before the epoch gives 1969-12-31T23:59:59.
std::string clockText(int64_t seconds) {
  const int64_t day = floorDiv(seconds, 86400);
  const int64_t rest = seconds - day * 86400;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "T%02d:%02d:%02d", static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return dateText(day) + buffer;
}

// A made-up but stable number from a few integers, for the order book.
uint64_t mix(uint64_t a, uint64_t b) {
  // Unsigned arithmetic wraps round by definition, so the same two numbers give the same result on
  // any run and machine.
  uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C159E3779B9ull + (a << 6) + (a >> 2));
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  return x;
}

// 99.99 still moves in steps of 0.01, while 100 already moves in steps of 0.1.
double tickSize(double price) {
  return price < 100 ? 0.01 : 0.1;
}

}  // namespace

// Halves go away from zero. It also clears the dust of binary fractions: 100.1 - 100 comes out
// slightly below 0.1 and is rounded to 0.1, so tests of a change against zero are reliable to the
// paisa.
double round2(double value) {
  return std::round(value * 100.0) / 100.0;
}

// Goes by the weekday alone, so public holidays count as trading days. Days 1 and 2 give 5 and 6,
// Friday and Saturday, and are refused; day 3 gives 0, a Sunday. The second remainder keeps days
// before 1970 in range.
bool isTradingDay(int64_t day) {
  const int64_t weekday = ((day + 4) % 7 + 7) % 7;  // 0 = Sunday; 1970-01-01 was a Thursday
  return weekday <= 4;
}

// Steps back at least one day, even from a trading day: Monday gives Sunday, and Sunday gives
// Thursday.
int64_t previousTradingDay(int64_t day) {
  do {
    --day;
  } while (!isTradingDay(day));
  return day;
}

std::string dateText(int64_t day) {
  const Civil c = civilFromDays(day);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month,
                c.day);
  return buffer;
}

// The same wall clock as nepalTimestamp but without the offset, so a reader has to know that it is
// Nepal time.
std::string nepalWallTimestamp(int64_t utcSeconds) {
  return clockText(utcSeconds + kNepalOffsetSeconds);
}

// The suffix is fixed text and has to agree with kNepalOffsetSeconds.
std::string nepalTimestamp(int64_t utcSeconds) {
  return clockText(utcSeconds + kNepalOffsetSeconds) + "+05:45";
}

std::string utcTimestamp(int64_t utcSeconds) {
  return clockText(utcSeconds) + ".000Z";
}

// The day number counts Nepal days, so the opening second is first taken as local time and then
// moved back to UTC: an opening at 11:00 in Nepal is 05:15 UTC.
int64_t sessionStartUtc(int64_t day) {
  return day * 86400 + kSessionOpenSecond - kNepalOffsetSeconds;
}

// The replay is timed from here by the steady clock, so setting the system time does not make it
// jump.
MarketClock::MarketClock(MarketMode mode, double replaySpeed)
    : mode_(mode), replaySpeed_(replaySpeed), start_(std::chrono::steady_clock::now()) {}

Session MarketClock::now() const {
  const auto utc = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return at(utc, elapsed);
}

// Depends on nothing but its arguments, the mode and the speed; now() merely supplies the current
// times.
Session MarketClock::at(int64_t utcSeconds, double replayElapsedSeconds) const {
  Session s;
  s.nowUtc = utcSeconds;
  const int64_t local = utcSeconds + kNepalOffsetSeconds;
  const int64_t today = floorDiv(local, 86400);
  const int64_t secondOfDay = local - today * 86400;
  const bool afterOpen = isTradingDay(today) && secondOfDay >= kSessionOpenSecond;
  const bool afterClose =
      isTradingDay(today) && secondOfDay >= kSessionOpenSecond + kSessionSeconds;
  switch (mode_) {
    case MarketMode::kOpen: {
      s.open = true;
      s.replay = true;
      // The forced session is dated today even on a Friday or Saturday.
      s.day = today;
      const auto replayed = static_cast<int64_t>(replayElapsedSeconds * replaySpeed_);
      // The replay starts over when it reaches the end. With a speed of 60 and a session of four
      // hours, 14400 seconds, 250 real seconds give 15000, which is second 600 of the second run.
      s.second = static_cast<int>(replayed % kSessionSeconds);
      break;
    }
    case MarketMode::kAuto:
      // Before the opening and on days off, the previous session is shown in full. On a Sunday
      // morning that is Thursday's, with the second set to the session's end.
      s.day = afterOpen ? today : previousTradingDay(today);
      s.open = afterOpen && secondOfDay < kSessionOpenSecond + kSessionSeconds;
      s.second = s.open ? static_cast<int>(secondOfDay - kSessionOpenSecond) : kSessionSeconds;
      break;
    case MarketMode::kClosed:
      // The last session that has ended.
      s.open = false;
      // While today's session is still running it has not ended, so the previous trading day is
      // used until the closing time.
      s.day = afterClose ? today : previousTradingDay(today);
      s.second = kSessionSeconds;
      break;
  }
  return s;
}

// Afterwards running_[c][n] holds the totals of stock c after its first n + 1 trades. tradesOf
// must list the trades in order of time, since quoteAt searches the seconds by halves.
Market::Market(MarketData data) : data_(std::move(data)) {
  running_.resize(data_.companies.size());
  for (size_t c = 0; c < data_.companies.size(); ++c) {
    Running r{0, 0, 0, 0, 0};
    bool first = true;
    for (size_t t : data_.tradesOf[c]) {
      const Trade& trade = data_.trades[t];
      r.second = trade.second;
      // The first trade sets high and low itself; compared with the starting zeros, the low would
      // stay at 0.
      r.high = first ? trade.rate : std::max(r.high, trade.rate);
      r.low = first ? trade.rate : std::min(r.low, trade.rate);
      r.turnover += trade.rate * static_cast<double>(trade.quantity);
      r.volume += trade.quantity;
      first = false;
      running_[c].push_back(r);
    }
  }

  // Index values through the session, and the last session's index bar made to agree with them.
  const int minutes = kSessionSeconds / 60;
  // Must come after the loop above, because quoteAt reads the running totals of each index member.
  // Both ends are included: a session of 240 minutes gives 241 values.
  const int last = data_.sessions - 1;
  indexPath_.resize(data_.indices.size());
  for (size_t k = 0; k < data_.indices.size(); ++k) {
    const IndexDef& def = data_.indices[k];
    for (int m = 0; m <= minutes; ++m) {
      double sum = 0;
      for (size_t c : def.members) {
        const auto& company = data_.companies[c];
        const double weight =
            static_cast<double>(def.publicWeight ? company.publicShares : company.listedShares);
        // Price times share count, added up and divided by the index's divisor. A stock that has
        // not traded by this minute counts with its previous close, so the index does not dip for
        // it.
        sum += quoteAt(c, m * 60).ltp * weight;
      }
      indexPath_[k].push_back(sum / def.divisor);
    }
    // Overwrites the last stored bar in memory. High and low come from the minute values, so they
    // agree with what the charts draw.
    Bar& bar = data_.indexBars[k][static_cast<size_t>(last)];
    bar.open = round2(indexPath_[k].front());
    bar.close = round2(indexPath_[k].back());
    bar.high = round2(*std::max_element(indexPath_[k].begin(), indexPath_[k].end()));
    bar.low = round2(*std::min_element(indexPath_[k].begin(), indexPath_[k].end()));
  }
  // The 52 weeks are 250 sessions, the current one among them.
  auto pastYear = [sessions = data_.sessions](const std::vector<Bar>& bars) {
    std::optional<std::pair<double, double>> range;
    // Stops before the current session, which yearRange adds as it develops. With 300 sessions it
    // covers bars 50 to 298, 249 of them; with one session there is no past and the result is
    // empty. The pair holds the high first, then the low.
    for (int i = std::max(0, sessions - 250); i < sessions - 1; ++i) {
      const Bar& b = bars[static_cast<size_t>(i)];
      range = range ? std::pair(std::max(range->first, b.high), std::min(range->second, b.low))
                    : std::pair(b.high, b.low);
    }
    return range;
  };
  for (const auto& bars : data_.stockBars) stockPastYear_.push_back(pastYear(bars));
  for (const auto& bars : data_.indexBars) indexPastYear_.push_back(pastYear(bars));
  // Made last, once the stored index bars have been brought into line above.
  brokerBook_ = std::make_unique<BrokerBook>(data_);
}

Quote Market::quoteAt(size_t company, int second) const {
  const auto& bars = data_.stockBars[company];
  Quote q;
  // The last bar is the current session, so the one before it holds the previous close. Each stock
  // needs at least two bars.
  q.previousClose = bars[bars.size() - 2].close;
  const auto& run = running_[company];
  // Finds the first trade after the given second, so trades in that very second are included: with
  // trades at 10, 20, 20 and 35, second 20 gives a count of 3.
  const auto it = std::upper_bound(run.begin(), run.end(), second,
                                   [](int s, const Running& r) { return s < r.second; });
  const size_t count = static_cast<size_t>(it - run.begin());
  if (count == 0) {
    // Before the first trade all four prices are the previous close, so the change is zero. Other
    // methods tell such a stock by its trade count.
    q.open = q.high = q.low = q.ltp = q.previousClose;
    return q;
  }
  const auto& trades = data_.tradesOf[company];
  const Running& r = run[count - 1];
  q.open = data_.trades[trades.front()].rate;
  // The constructor stored one running total for each trade, so the same position serves both
  // lists.
  q.ltp = data_.trades[trades[count - 1]].rate;
  q.high = r.high;
  q.low = r.low;
  q.volume = r.volume;
  q.trades = static_cast<int64_t>(count);
  q.turnover = round2(r.turnover);
  return q;
}

// Works out all quotes once for the session's second. The methods below reuse them, so the parts
// of one reply agree with each other.
MarketView::MarketView(const Market& market, const Session& session)
    : market_(market), session_(session) {
  const MarketData& d = market.data_;
  quotes_.reserve(d.companies.size());
  for (size_t c = 0; c < d.companies.size(); ++c) {
    quotes_.push_back(market.quoteAt(c, session.second));
  }
  const int minute = std::min(session.second / 60, kSessionSeconds / 60);
  for (size_t k = 0; k < d.indices.size(); ++k) {
    const IndexDef& def = d.indices[k];
    IndexQuote q;
    double sum = 0;
    for (size_t c : def.members) {
      const auto& company = d.companies[c];
      const double weight =
          static_cast<double>(def.publicWeight ? company.publicShares : company.listedShares);
      // Uses the live quotes at the exact second, with the same weights as the stored minute
      // values, so the two join without a step.
      sum += quotes_[c].ltp * weight;
      q.turnover += quotes_[c].turnover;
      q.volume += quotes_[c].volume;
      q.trades += quotes_[c].trades;
    }
    const auto& path = market.indexPath_[k];
    q.value = sum / def.divisor;
    q.open = path.front();
    // Looks just at the minutes reached so far, or the view would give away the rest of the
    // session: second 150 is minute 2 and takes values 0, 1 and 2. The live value is added because
    // it may lie beyond the last whole minute.
    q.high = std::max(q.value, *std::max_element(path.begin(), path.begin() + minute + 1));
    q.low = std::min(q.value, *std::min_element(path.begin(), path.begin() + minute + 1));
    q.previousClose = d.indexBars[k][d.indexBars[k].size() - 2].close;
    q.turnover = round2(q.turnover);
    indexQuotes_.push_back(q);
  }
  days_.resize(static_cast<size_t>(d.sessions));
  // Bars are dated by their place, not by a stored date: the last one gets the session's day and
  // those before it the trading days going back. The same bar therefore carries another date when
  // the session's day moves on.
  int64_t day = session.day;
  for (int i = d.sessions - 1; i >= 0; --i) {
    days_[static_cast<size_t>(i)] = day;
    day = previousTradingDay(day);
  }
}

const BrokerBook& MarketView::brokerBook() const {
  return market_.brokerBook();
}

const MarketData& MarketView::data() const {
  return market_.data_;
}

DatedBar MarketView::stockBar(size_t company, int bar) const {
  const auto& bars = data().stockBars[company];
  DatedBar out;
  out.day = dayOf(bar);
  // The oldest bar has no bar before it and reports 0, which means unknown here and not a price.
  out.previousClose = bar > 0 ? bars[static_cast<size_t>(bar - 1)].close : 0;
  if (bar == data().sessions - 1) {
    const Quote& q = quotes_[company];
    out.bar = {q.open, q.high, q.low, q.ltp, q.volume, q.trades};
    out.turnover = q.turnover;
    return out;
  }
  out.bar = bars[static_cast<size_t>(bar)];
  const Bar& b = out.bar;
  // The turnover of a past session is an estimate, volume times the mean of the four prices: 1000
  // shares at 100, 110, 90 and 100 give 100000. The current session has the sum over its trades.
  out.turnover = round2(static_cast<double>(b.volume) * (b.open + b.high + b.low + b.close) / 4.0);
  return out;
}

// Works as stockBar does, but sets a turnover for the current session alone.
DatedBar MarketView::indexBar(size_t index, int bar) const {
  const auto& bars = data().indexBars[index];
  DatedBar out;
  out.day = dayOf(bar);
  out.previousClose = bar > 0 ? bars[static_cast<size_t>(bar - 1)].close : 0;
  if (bar == data().sessions - 1) {
    const IndexQuote& q = indexQuotes_[index];
    out.bar = {round2(q.open), round2(q.high), round2(q.low), round2(q.value), q.volume, q.trades};
    out.turnover = q.turnover;
    return out;
  }
  out.bar = bars[static_cast<size_t>(bar)];
  return out;
}

std::string MarketView::asOfStamp() const {
  return nepalTimestamp(session_.marketUtc());
}

namespace {

// Highest high and lowest low of the last 52 weeks of sessions: those of the stored bars of the
// past sessions (`past`) and today's, the current session's.
std::pair<double, double> yearRange(const std::optional<std::pair<double, double>>& past,
                                    int sessions, double todayHigh, double todayLow) {
  if (sessions <= 0) return {0, 0};
  // With no past sessions today's range is the whole range.
  if (!past) return {todayHigh, todayLow};
  return {std::max(past->first, todayHigh), std::min(past->second, todayLow)};
}

}  // namespace

// The one list of a stock's fields, used by stockJson and stocksText through their own `put`. The
// keys come in ascending order, which is how a json object sorts its own, so the text of
// stocksText has its fields in the order a dumped object has. A new field belongs in its sorted
// place.
template <typename Put>
void MarketView::stockFields(size_t company, const std::string& stamp, Put&& put) const {
  const Company& c = data().companies[company];
  const Quote& q = quotes_[company];
  const auto [high52, low52] =
      yearRange(market_.stockPastYear_[company], data().sessions, q.high, q.low);
  const double change = round2(q.ltp - q.previousClose);
  put("businessDate", dateText(session_.day));
  put("change", change);
  // There is no closing price before the session ends, so it is null while open; the latest price
  // is in lastTradedPrice.
  put("closePrice", session_.open ? json(nullptr) : json(q.ltp));
  put("companyName", c.companyName);
  // Without a dividend the key is left out altogether, not set to null.
  if (const auto dividend = latestDividendPercent(*this, company))
    put("dividendPercent", *dividend);
  put("fiftyTwoWeekHigh", high52);
  put("fiftyTwoWeekLow", low52);
  put("highPrice", q.high);
  put("instrumentType", c.instrumentType);
  put("lastTradedPrice", q.ltp);
  put("lastUpdatedDateTime", stamp);
  put("listedShares", c.listedShares);
  put("lowPrice", q.low);
  put("marketCapitalization", round2(q.ltp * static_cast<double>(c.listedShares)));
  put("openPrice", q.open);
  // Worked out from the change already rounded, so the two fields fit together: 5 on 250 gives 2.
  // A previous close of 0 would divide by zero and gives 0.
  put("percentageChange", q.previousClose > 0 ? round2(change / q.previousClose * 100) : 0.0);
  put("previousClose", q.previousClose);
  put("sectorId", c.sectorId);
  put("sectorName", c.sectorName);
  put("securityId", c.securityId);
  put("securityName", c.companyName);
  put("status", "Active");
  put("subIndexId", c.subIndexId);
  put("symbol", c.symbol);
  put("totalTradeQuantity", q.volume);
  put("totalTradeValue", q.turnover);
  put("totalTrades", q.trades);
}

json MarketView::stockJson(size_t company) const {
  json j = json::object();
  stockFields(company, asOfStamp(), [&j](const char* key, const auto& value) { j[key] = value; });
  return j;
}

// The same list as stocksText, but as a document that can be worked on further.
json MarketView::stocksJson() const {
  json list = json::array();
  for (size_t c : data().bySymbolOrder) list.push_back(stockJson(c));
  return {{"stocks", std::move(list)}};
}

namespace {

// Writes values as `json::dump` writes them, into one string: numbers through one serializer
// that writes where the text grows, plain strings copied between quotes. The stock list goes
// out several times a second, and a document built first (or a dump a value) costs its memory
// allocations many times over.
class JsonValueWriter {
 public:
  // Keeps a reference to the caller's string and appends to it, so the string has to outlive the
  // writer.
  explicit JsonValueWriter(std::string& out)
      : out_(out), serializer_(nlohmann::detail::output_adapter<char>(out), ' ') {}

  // For strings and literals these overloads win over the template, so text takes the short way
  // through putString. Numbers and json values, null among them, go to the serializer.
  void put(const std::string& text) { putString(text); }
  void put(const char* text) { putString(text); }
  template <typename Value>
  void put(const Value& value) {
    serializer_.dump(json(value), false, false, 0);
  }

 private:
  void putString(std::string_view text) {
    // Printable ASCII with nothing to escape goes out as it is; anything else as the
    // serializer escapes it.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
      // Bytes of UTF-8 text beyond ASCII fail this test whether char is signed or not: signed they
      // are negative, unsigned they are above 0x7f. Such text goes through the serializer.
      return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
      serializer_.dump(json(text), false, false, 0);
      return;
    }
    out_ += '"';
    out_ += text;
    out_ += '"';
  }

  std::string& out_;
  nlohmann::detail::serializer<json> serializer_;
};

}  // namespace

std::string MarketView::stocksText() const {
  const std::string stamp = asOfStamp();
  std::string out;
  // Room for 768 bytes a stock saves repeated growing. It is no limit; a longer text still fits.
  out.reserve(data().companies.size() * 768);
  JsonValueWriter writer(out);
  out += "{\"stocks\":[";
  bool firstStock = true;
  for (size_t c : data().bySymbolOrder) {
    out += firstStock ? "{" : ",{";
    firstStock = false;
    bool firstField = true;
    // Called once for each field, in order. Keys are copied without escaping, so they must stay
    // plain names without quotes or backslashes.
    stockFields(c, stamp, [&](const char* key, const auto& value) {
      if (!firstField) out += ',';
      firstField = false;
      out += '"';
      out += key;
      out += "\":";
      writer.put(value);
    });
    out += '}';
  }
  out += "]}";
  return out;
}

json MarketView::indicesJson() const {
  json top = json::array();
  json sectors = json::array();
  const std::string stamp = asOfStamp();
  for (size_t k = 0; k < data().indices.size(); ++k) {
    const IndexDef& def = data().indices[k];
    const IndexQuote& q = indexQuotes_[k];
    const double value = round2(q.value);
    // Taken from the rounded value, so that the current value less the previous close is the
    // change a reader sees.
    const double change = round2(value - q.previousClose);
    json j = {
        {"id", def.id},
        {"index", def.name},
        {"currentValue", value},
        {"change", change},
        {"perChange", q.previousClose > 0 ? round2(change / q.previousClose * 100) : 0.0},
        {"high", round2(q.high)},
        {"low", round2(q.low)},
        {"previousClose", q.previousClose},
        {"generatedTime", stamp},
        {"turnover", q.turnover},
        {"volume", q.volume},
        {"transactions", q.trades},
    };
    // The market's own index carries its short key, as the exchange's feed names it.
    if (def.name == "NEPSE Index") j["key"] = "NEPSE";
    // The type decides the list. Indices of type "index" go to "top" and carry open, close and the
    // 52 week range as well; the rest go to "sectors" without them.
    if (def.type == "index") {
      const auto [high52, low52] =
          yearRange(market_.indexPastYear_[k], data().sessions, round2(q.high), round2(q.low));
      j["open"] = round2(q.open);
      j["close"] = value;
      j["fiftyTwoWeekHigh"] = high52;
      j["fiftyTwoWeekLow"] = low52;
      top.push_back(std::move(j));
    } else {
      sectors.push_back(std::move(j));
    }
  }
  return {{"top", std::move(top)}, {"sectors", std::move(sectors)}};
}

json MarketView::totalsJson() const {
  double turnover = 0;
  int64_t shares = 0, transactions = 0, traded = 0, advance = 0, decline = 0, unchanged = 0;
  for (const Quote& q : quotes_) {
    turnover += q.turnover;
    shares += q.volume;
    transactions += q.trades;
    // Stocks without a trade today count in none of the groups, so advance, decline and unchanged
    // add up to the number traded.
    if (q.trades == 0) continue;
    ++traded;
    const double change = round2(q.ltp - q.previousClose);
    if (change > 0) {
      ++advance;
    } else if (change < 0) {
      ++decline;
    } else {
      ++unchanged;
    }
  }
  return {{"totalTurnover", round2(turnover)},
          {"totalTradedShares", shares},
          {"totalTransactions", transactions},
          {"totalScripsTraded", traded},
          {"advance", advance},
          {"decline", decline},
          {"unchanged", unchanged}};
}

json MarketView::statusEventJson() const {
  return {{"state", stateText()}, {"asOfDate", dateText(session_.day)}};
}

json MarketView::summaryEventJson() const {
  return {{"state", stateText()},
          {"asOfDate", dateText(session_.day)},
          {"fetchedAt", asOfStamp()},
          {"summary", totalsJson()}};
}

json MarketView::snapshotJson() const {
  return {{"status", statusEventJson()}, {"summary", summaryEventJson()}};
}

std::vector<std::pair<int64_t, double>> MarketView::indexMinutes(size_t index) const {
  const auto& path = market_.indexPath_[index];
  const int minutes = std::min(session_.second / 60, kSessionSeconds / 60);
  const int64_t start = session_.startUtc();
  std::vector<std::pair<int64_t, double>> out;
  for (int m = 0; m <= minutes && m < static_cast<int>(path.size()); ++m) {
    out.emplace_back(start + int64_t{m} * 60, round2(path[static_cast<size_t>(m)]));
  }
  // While the session runs, the last minute's value gives way to the live one but keeps its minute
  // stamp. The "1D" chart adds the live value as a further point with its own time instead.
  if (session_.open && !out.empty()) out.back().second = round2(indexQuotes_[index].value);
  return out;
}

// An unknown range gives no value, which leaves the answer to the caller. "1D" is served from the
// minute values, the others from daily bars.
std::optional<json> MarketView::indexChartJson(size_t index, const std::string& range) const {
  static const std::map<std::string, int> kSessions = {
      {"1W", 5}, {"1M", 21}, {"3M", 63}, {"6M", 126}, {"1Y", 250}};
  json points = json::array();
  if (range == "1D") {
    // Minute values of the current (or last) session, up to now while it runs; time stamps in
    // seconds since the epoch.
    const auto& path = market_.indexPath_[index];
    const int minutes = std::min(session_.second / 60, kSessionSeconds / 60);
    const int64_t start = session_.startUtc();
    for (int m = 0; m <= minutes && m < static_cast<int>(path.size()); ++m) {
      points.push_back(
          {{"ts", start + int64_t{m} * 60}, {"close", round2(path[static_cast<size_t>(m)])}});
    }
    if (session_.open) {
      points.push_back(
          {{"ts", session_.marketUtc()}, {"close", round2(indexQuotes_[index].value)}});
    }
    return json{{"points", std::move(points)}};
  }
  auto it = kSessions.find(range);
  if (it == kSessions.end()) return std::nullopt;
  const int last = data().sessions - 1;
  // Counts sessions, not calendar days, the current one included: with last = 299, "1W" runs from
  // 295 to 299. A shorter history starts at bar 0.
  for (int bar = std::max(0, last - it->second + 1); bar <= last; ++bar) {
    const DatedBar b = indexBar(index, bar);
    // The session's close, stamped in Nepal time.
    points.push_back({{"ts", nepalTimestamp(sessionStartUtc(b.day) + kSessionSeconds)},
                      {"open", b.bar.open},
                      {"close", b.bar.close}});
  }
  return json{{"points", std::move(points)}};
}

std::optional<json> MarketView::stockChartJson(size_t company, const std::string& range) const {
  static const std::map<std::string, int> kSessions = {
      {"1W", 5}, {"1M", 21}, {"3M", 63}, {"6M", 126}, {"1Y", 250}};
  json points = json::array();
  if (range == "1D") {
    // The last traded price at the end of each minute of the current (or last) session, up to
    // now while it runs; time stamps in seconds since the epoch.
    const int minutes = std::min(session_.second / 60, kSessionSeconds / 60);
    const int64_t start = session_.startUtc();
    for (int m = 0; m <= minutes; ++m) {
      // Asks for the quote anew at each minute, as stocks have no stored minute values. Minutes
      // before the first trade show the previous close.
      const Quote q = market_.quoteAt(company, std::min(m * 60, session_.second));
      points.push_back({{"ts", start + int64_t{m} * 60}, {"close", q.ltp}});
    }
    return json{{"points", std::move(points)}};
  }
  auto it = kSessions.find(range);
  if (it == kSessions.end()) return std::nullopt;
  const int last = data().sessions - 1;
  for (int bar = std::max(0, last - it->second + 1); bar <= last; ++bar) {
    const DatedBar b = stockBar(company, bar);
    // A session without trades leaves a gap, so a week may have fewer than five points.
    if (b.bar.trades == 0) continue;
    // The session's close, stamped in Nepal time.
    points.push_back(
        {{"ts", nepalTimestamp(sessionStartUtc(b.day) + kSessionSeconds)}, {"close", b.bar.close}});
  }
  return json{{"points", std::move(points)}};
}

json MarketView::supplyDemandJson(size_t limit) const {
  struct Side {
    size_t company;
    int64_t quantity;
    int64_t orders;
  };
  std::vector<Side> supply;
  std::vector<Side> demand;
  for (size_t c = 0; c < data().companies.size(); ++c) {
    if (quotes_[c].trades == 0) continue;
    // Takes its sums from the same order book that depthJson returns, so both replies agree for
    // the same view.
    const json depth = depthJson(c);
    auto orders = [](const json& list) {
      int64_t n = 0;
      for (const auto& o : list) n += o["orderCount"].get<int64_t>();
      return n;
    };
    supply.push_back(
        {c, depth["totalSellQty"].get<int64_t>(), orders(depth["sellMarketDepthList"])});
    demand.push_back({c, depth["totalBuyQty"].get<int64_t>(), orders(depth["buyMarketDepthList"])});
  }
  auto rows = [&](std::vector<Side>& sides) {
    // Sorts the largest quantity first; equal ones keep the order of the companies. A limit beyond
    // the number of stocks gives them all, and 0 gives an empty list.
    std::stable_sort(sides.begin(), sides.end(),
                     [](const Side& a, const Side& b) { return a.quantity > b.quantity; });
    json list = json::array();
    for (size_t i = 0; i < sides.size() && i < limit; ++i) {
      const Company& c = data().companies[sides[i].company];
      list.push_back({{"securityId", c.securityId},
                      {"symbol", c.symbol},
                      {"securityName", c.companyName},
                      {"totalQuantity", sides[i].quantity},
                      {"totalOrder", sides[i].orders}});
    }
    return list;
  };
  return {{"supplyList", rows(supply)}, {"demandList", rows(demand)}};
}

json MarketView::depthJson(size_t company) const {
  const Company& c = data().companies[company];
  const Quote& q = quotes_[company];
  // Prices from 100 on are spread by five ticks: a stock at 250 has levels 0.5 apart, one at 99
  // has them 0.01 apart.
  const double step = tickSize(q.ltp) * (q.ltp < 100 ? 1 : 5);
  // The seed changes with the stock, the day and the minute, so the book holds still for a minute
  // and then moves. A session has fewer than 1000 minutes, so two days cannot yield the same
  // number.
  const uint64_t seed = mix(static_cast<uint64_t>(c.securityId),
                            static_cast<uint64_t>(session_.day * 1000 + session_.second / 60));
  json buys = json::array();
  json sells = json::array();
  int64_t totalBuy = 0, totalSell = 0;
  for (int level = 0; level < 5; ++level) {
    for (int side = 0; side < 2; ++side) {
      const uint64_t r = mix(seed, static_cast<uint64_t>(level * 2 + side));
      // Gives 10 to 3000 shares in tens, and below it 1 to 12 orders taken from higher bits, so
      // the two do not move together.
      const int64_t quantity = 10 * static_cast<int64_t>(1 + r % 300);
      const int64_t orders = static_cast<int64_t>(1 + (r >> 20) % 12);
      const bool buy = side == 0;
      // The best buy stands at the last price and the best sell one step above it, so the sides do
      // not cross: at 250 the buys run 250, 249.5 down to 248, the sells 250.5 up to 252.5.
      const double price = round2(buy ? q.ltp - step * level : q.ltp + step * (level + 1));
      // Very cheap stocks run out of buy levels: at 0.03 the fourth would be 0. It is dropped
      // before the totals are added, so they match the listed orders.
      if (price <= 0) continue;
      json order = {{"buy", buy},
                    {"isBuy", buy ? 1 : 2},
                    {"orderBookOrderPrice", price},
                    {"orderCount", orders},
                    {"quantity", quantity},
                    {"sell", !buy},
                    {"stockId", c.securityId}};
      (buy ? buys : sells).push_back(std::move(order));
      (buy ? totalBuy : totalSell) += quantity;
    }
  }
  return {{"buyMarketDepthList", std::move(buys)},
          {"sellMarketDepthList", std::move(sells)},
          {"totalBuyQty", totalBuy},
          {"totalSellQty", totalSell}};
}

}  // namespace veltaro::backend

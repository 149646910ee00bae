/*
 * Turns a bar-history reply into a sorted candle series and folds live prices into it.
 * parseUdfBars reads the JSON columns, repairs or drops incomplete bars, sorts them and trims
 * intraday data to one session; applyLiveTick then either extends the last bar or opens a new one.
 * Both choose their behaviour through the timeframe table, whose resolution text decides whether a
 * bar has a minute length. The series operations return copies, so the caller's series stays as it
 * was.
 */
#include "app/features/charts/models/candle.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace veltaro {

namespace {

// The rows must stay in the order of the CandleTimeframe enumerators, because timeframeInfo uses
// the enum value as the index. Each row holds label, resolution, lookback days and countback.
constexpr std::array<CandleTimeframeInfo, 6> kTimeframes = {{
    {"1D", "5", 2, 60},
    {"1W", "D", 40, 40},
    {"1M", "D", 120, 120},
    {"3M", "D", 250, 200},
    {"6M", "W", 730, 110},
    {"1Y", "W", 1825, 260},
}};

// One array element: a number, a numeric text (a text that is not a number throws), or missing.
std::optional<double> element(const nlohmann::json& value) {
  // Null, booleans, arrays and objects fall through both type tests and count as missing, so they
  // leave a gap in the column instead of failing the reply.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    std::size_t used = 0;
    const std::optional<double> read = plainParse(text, &used);
    if (!read) throw std::invalid_argument("Invalid number: " + text);
    const double parsed = *read;
    while (used < text.size() && std::isspace(static_cast<unsigned char>(text[used]))) ++used;
    // Whitespace after the number is accepted, anything else is not: "12.5 " reads as 12.5 while
    // "12.5x" throws.
    if (used != text.size()) throw std::invalid_argument("Invalid number: " + text);
    return parsed;
  }
  return std::nullopt;
}

// An absent key or a value that is not an array gives an empty column. Missing elements keep their
// slot as nullopt, so index i means the same bar in every column.
std::vector<std::optional<double>> column(const nlohmann::json& body, const char* key) {
  std::vector<std::optional<double>> out;
  auto it = body.find(key);
  if (it == body.end() || !it->is_array()) return out;
  out.reserve(it->size());
  for (const auto& value : *it) out.push_back(element(value));
  return out;
}

bool finite(const std::optional<double>& v) {
  return v && std::isfinite(*v);
}

// The Nepal calendar date of a bar (the exchange's session day).
std::tuple<int, int, int> localDate(CandleTime time) {
  const std::time_t seconds = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count());
  // The tuple is only compared for equality, so the raw tm fields serve without adding the year
  // and month offsets.
  const std::tm local = MarketTime::fields(seconds);
  return {local.tm_year, local.tm_mon, local.tm_mday};
}

// Needs bars sorted by time, since it takes the newest bar's day and walks backwards until the
// date changes. With two bars from Monday and three from Tuesday, first stops at 2 and the Tuesday
// bars remain.
std::vector<Candle> lastSession(std::vector<Candle> bars) {
  if (bars.size() < 2) return bars;
  const auto day = localDate(bars.back().time);
  std::size_t first = bars.size() - 1;
  while (first > 0 && localDate(bars[first - 1].time) == day) --first;
  bars.erase(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(first));
  return bars;
}

}  // namespace

// Time, open and volume carry over from this bar; only the three prices change, and the copy is
// marked live.
Candle Candle::copyWith(double newClose, double newHigh, double newLow) const {
  Candle c = *this;
  c.close = newClose;
  c.high = newHigh;
  c.low = newLow;
  c.isLive = true;
  return c;
}

std::optional<Candle> CandleSeries::last() const {
  if (candles.empty()) return std::nullopt;
  return candles.back();
}

bool CandleSeries::hasVolume() const {
  return std::any_of(candles.begin(), candles.end(), [](const Candle& c) { return c.volume > 0; });
}

CandleSeries CandleSeries::withAppended(const Candle& candle) const {
  CandleSeries next = *this;
  next.candles.push_back(candle);
  return next;
}

CandleSeries CandleSeries::withReplacedLast(const Candle& candle) const {
  CandleSeries next = *this;
  if (!next.candles.empty()) next.candles.back() = candle;
  return next;
}

const CandleTimeframeInfo& timeframeInfo(CandleTimeframe timeframe) {
  return kTimeframes[static_cast<std::size_t>(timeframe)];
}

std::string label(CandleTimeframe timeframe) {
  return timeframeInfo(timeframe).label;
}

std::string resolution(CandleTimeframe timeframe) {
  return timeframeInfo(timeframe).resolution;
}

// Doubles as the test for intraday: a resolution without an entry here, such as "D" or "W", is
// treated as not intraday everywhere.
std::optional<std::chrono::seconds> intradayBucket(const std::string& resolution) {
  if (resolution == "1") return std::chrono::seconds(60);
  if (resolution == "5") return std::chrono::seconds(300);
  if (resolution == "15") return std::chrono::seconds(900);
  if (resolution == "30") return std::chrono::seconds(1800);
  if (resolution == "60") return std::chrono::seconds(3600);
  return std::nullopt;
}

bool isIntradayResolution(const std::string& resolution) {
  return intradayBucket(resolution).has_value();
}

bool isIntraday(CandleTimeframe timeframe) {
  return isIntradayResolution(resolution(timeframe));
}

CandleTime bucketStart(CandleTime time, std::chrono::seconds bucket) {
  const std::int64_t ms = time.time_since_epoch().count();
  const std::int64_t length = std::chrono::milliseconds(bucket).count();
  // Floor division, also before the epoch.
  std::int64_t q = ms / length;
  // Integer division truncates toward zero, which would round negative times up. For -1 ms and a
  // 60000 ms bucket, q goes from 0 to -1 and the start is -60000.
  if (ms % length != 0 && ms < 0) --q;
  return CandleTime(std::chrono::milliseconds(q * length));
}

CandleSeries parseUdfBars(const nlohmann::json& body, const std::string& symbol,
                          CandleTimeframe timeframe) {
  CandleSeries series{symbol, label(timeframe), {}};
  if (!body.is_object()) return series;
  auto status = body.find("s");
  // Any status other than "ok" gives a series with symbol and label but no bars, not an exception.
  if (status == body.end() || !status->is_string() || status->get<std::string>() != "ok") {
    return series;
  }
  const auto t = column(body, "t");
  const auto o = column(body, "o");
  const auto h = column(body, "h");
  const auto l = column(body, "l");
  const auto c = column(body, "c");
  const auto v = column(body, "v");
  // The shortest price or time column limits the bars, so indexing below stays in range. Volume is
  // left out of the minimum: a short or absent volume column costs no bars and reads as 0.
  const std::size_t count = std::min({t.size(), o.size(), h.size(), l.size(), c.size()});
  std::vector<Candle> bars;
  bars.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Without a time or a close there is nothing to place or to derive the other prices from; a
    // missing open, high or low is filled in from what is present.
    if (!finite(t[i]) || !finite(c[i])) continue;
    // Times beyond what a date can hold are refused rather than wrapped.
    if (std::abs(*t[i]) > 8.64e12) throw std::out_of_range("Bar time out of range");
    Candle bar;
    bar.close = *c[i];
    bar.open = finite(o[i]) ? *o[i] : bar.close;
    bar.high = h[i] ? *h[i] : std::max(bar.open, bar.close);
    bar.low = l[i] ? *l[i] : std::min(bar.open, bar.close);
    bar.volume = i < v.size() && v[i] ? *v[i] : 0;
    // Reply times are in seconds, candle times in milliseconds. The range check has to come first
    // so that the product fits the integer that llround returns.
    bar.time = CandleTime(std::chrono::milliseconds(std::llround(*t[i] * 1000)));
    // Widens the range to contain open and close: open 10, close 12 and a reported high of 11 give
    // a high of 12.
    bar.high = std::max({bar.high, bar.open, bar.close});
    bar.low = std::min({bar.low, bar.open, bar.close});
    bars.push_back(bar);
  }
  // Must precede lastSession, which relies on time order. Bars with equal times keep their order
  // from the reply.
  std::stable_sort(bars.begin(), bars.end(),
                   [](const Candle& a, const Candle& b) { return a.time < b.time; });
  if (isIntraday(timeframe)) bars = lastSession(std::move(bars));
  series.candles = std::move(bars);
  return series;
}

CandleSeries applyLiveTick(const CandleSeries& series, CandleTimeframe timeframe,
                           const LiveTick& tick) {
  if (series.candles.empty()) return series;
  const Candle& last = series.candles.back();
  if (auto bucket = intradayBucket(resolution(timeframe))) {
    const CandleTime tickStart = bucketStart(tick.time, *bucket);
    // With 5-minute buckets and a last bar at 10:00, a tick at 10:04 updates that bar and one at
    // 10:05 opens a new bar with all four prices equal. Daily and weekly series never reach this
    // test, so their ticks update the last bar.
    if (tickStart > bucketStart(last.time, *bucket)) {
      return series.withAppended(
          Candle{tickStart, tick.price, tick.price, tick.price, tick.price, 0, true});
    }
  }
  return series.withReplacedLast(
      last.copyWith(tick.price, std::max(last.high, tick.price), std::min(last.low, tick.price)));
}

}  // namespace veltaro

#include "app/features/signals/models/stock_signals.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/core/models/json_values.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

const nlohmann::json* at(const nlohmann::json& o, const char* key) {
  return member(o, key);
}
std::string text(const nlohmann::json& o, const char* key) {
  return asString(at(o, key));
}
double num(const nlohmann::json& o, const char* key) {
  return asDouble(at(o, key)).value_or(0);
}
std::optional<double> numOpt(const nlohmann::json& o, const char* key) {
  return asDouble(at(o, key));
}
std::int64_t whole(const nlohmann::json& o, const char* key) {
  return asInt(at(o, key)).value_or(0);
}
std::optional<std::int64_t> wholeOpt(const nlohmann::json& o, const char* key) {
  return asInt(at(o, key));
}
bool flag(const nlohmann::json& o, const char* key) {
  const auto* v = at(o, key);
  return v && v->is_boolean() && v->get<bool>();
}
template <typename T>
std::optional<T> object(const nlohmann::json& o, const char* key) {
  const auto* v = at(o, key);
  if (!v || !v->is_object()) return std::nullopt;
  return T{*v};
}
template <typename T>
std::vector<T> list(const nlohmann::json& o, const char* key) {
  std::vector<T> out;
  const auto* v = at(o, key);
  if (!v || !v->is_array()) return out;
  for (const auto& item : *v) {
    if (item.is_object()) out.push_back(T{item});
  }
  return out;
}
// The entries of `map` (an object) with the names of `order` first, in that order, then the rest
// in name order.
std::vector<std::pair<std::string, nlohmann::json>> inOrder(const nlohmann::json& map,
                                                            const std::vector<std::string>& order) {
  std::vector<std::pair<std::string, nlohmann::json>> out;
  if (!map.is_object()) return out;
  std::vector<std::string> taken;
  for (const std::string& name : order) {
    auto it = map.find(name);
    if (it == map.end() || std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
    taken.push_back(name);
    out.emplace_back(name, *it);
  }
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (std::find(taken.begin(), taken.end(), it.key()) == taken.end()) {
      out.emplace_back(it.key(), it.value());
    }
  }
  return out;
}

// The names of the object at `section`.`key` of the reply as sent, in the order sent.
std::vector<std::string> namesAsSent(const nlohmann::ordered_json& reply, const char* section,
                                     const char* key) {
  std::vector<std::string> names;
  if (!reply.is_object()) return names;
  auto s = reply.find(section);
  if (s == reply.end() || !s->is_object()) return names;
  auto k = s->find(key);
  if (k == s->end() || !k->is_object()) return names;
  for (auto it = k->begin(); it != k->end(); ++it) names.push_back(it.key());
  return names;
}

// The JSON numbers of an array, in order; other entries dropped.
std::vector<double> nums(const nlohmann::json* v) {
  std::vector<double> out;
  if (!v || !v->is_array()) return out;
  for (const auto& item : *v) {
    if (item.is_number()) out.push_back(item.get<double>());
  }
  return out;
}

}  // namespace

std::string SrLevel::kind() const {
  return text(raw, "kind");
}
double SrLevel::price() const {
  return num(raw, "price");
}
double SrLevel::distancePct() const {
  return num(raw, "distancePct");
}
std::int64_t SrLevel::touches() const {
  return whole(raw, "touches");
}
std::string SrLevel::origin() const {
  return text(raw, "origin");
}
std::string SrLevel::anchorType() const {
  return text(raw, "anchorType");
}
std::vector<SrLevel> SrLadder::levels() const {
  return list<SrLevel>(raw, "ladder");
}

nlohmann::json PivotLevels::levels() const {
  return asMap(at(raw, "levels"));
}
std::vector<std::pair<std::string, nlohmann::json>> PivotLevels::orderedLevels() const {
  return inOrder(levels(), levelOrder);
}
std::optional<double> PivotLevels::level(const std::string& name) const {
  const auto* levels = at(raw, "levels");
  if (!levels || !levels->is_object()) return std::nullopt;
  return asDouble(member(*levels, name));
}
std::string PivotLevels::breakout() const {
  return text(raw, "breakout");
}
std::string PivotLevels::breakdown() const {
  return text(raw, "breakdown");
}

std::string FibLevel::label() const {
  return text(raw, "label");
}
double FibLevel::price() const {
  return num(raw, "price");
}
std::string FibLadder::trend() const {
  return text(raw, "trend");
}
std::vector<FibLevel> FibLadder::levels() const {
  return list<FibLevel>(raw, "levels");
}
std::string FibLadder::nearestLevelLabel() const {
  return text(raw, "nearestLevelLabel");
}
std::optional<double> FibLadder::swingHigh() const {
  return numOpt(raw, "swingHigh");
}
std::optional<double> FibLadder::swingLow() const {
  return numOpt(raw, "swingLow");
}
std::string FibLadder::swingHighDate() const {
  return text(raw, "swingHighDate");
}
std::string FibLadder::swingLowDate() const {
  return text(raw, "swingLowDate");
}

double ChannelFit::slopePerBar() const {
  return num(raw, "slopePerBar");
}
double ChannelFit::positionPct() const {
  return num(raw, "positionPct");
}
double ChannelFit::lower() const {
  return num(raw, "lower");
}
double ChannelFit::middle() const {
  return num(raw, "middle");
}
double ChannelFit::upper() const {
  return num(raw, "upper");
}
std::string ChannelFit::fromDate() const {
  return text(raw, "fromDate");
}
std::string ChannelFit::toDate() const {
  return text(raw, "toDate");
}

double TrendRead::highOld() const {
  return num(raw, "highOld");
}
double TrendRead::highNew() const {
  return num(raw, "highNew");
}
double TrendRead::lowOld() const {
  return num(raw, "lowOld");
}
double TrendRead::lowNew() const {
  return num(raw, "lowNew");
}
std::string TrendRead::highSeq() const {
  return text(raw, "highSeq");
}
std::string TrendRead::lowSeq() const {
  return text(raw, "lowSeq");
}
std::string TrendRead::highDate() const {
  return text(raw, "highDate");
}
std::string TrendRead::lowDate() const {
  return text(raw, "lowDate");
}
double TrendRead::highMovePct() const {
  return num(raw, "highMovePct");
}
double TrendRead::lowMovePct() const {
  return num(raw, "lowMovePct");
}

std::string TrendRunPoint::date() const {
  return text(raw, "date");
}
double TrendRunPoint::price() const {
  return num(raw, "price");
}
std::int64_t StrongTrendRead::risingHighs() const {
  return whole(raw, "risingHighs");
}
std::int64_t StrongTrendRead::fallingHighs() const {
  return whole(raw, "fallingHighs");
}
std::int64_t StrongTrendRead::risingLows() const {
  return whole(raw, "risingLows");
}
std::int64_t StrongTrendRead::fallingLows() const {
  return whole(raw, "fallingLows");
}
std::vector<TrendRunPoint> StrongTrendRead::lowRun() const {
  return list<TrendRunPoint>(raw, "lowRun");
}
std::vector<TrendRunPoint> StrongTrendRead::highRun() const {
  return list<TrendRunPoint>(raw, "highRun");
}
bool StrongTrendRead::isUp() const {
  return text(raw, "trend") == "strongUp";
}
bool StrongTrendRead::isStrong() const {
  const std::string t = text(raw, "trend");
  return t == "strongUp" || t == "strongDown";
}

bool ConsolidationRead::consolidating() const {
  return flag(raw, "consolidating");
}
double ConsolidationRead::lowerRange() const {
  return num(raw, "lowerRange");
}
double ConsolidationRead::midRange() const {
  return num(raw, "midRange");
}
double ConsolidationRead::upperRange() const {
  return num(raw, "upperRange");
}
double ConsolidationRead::widthPct() const {
  return num(raw, "widthPct");
}

double VolumeEval::volume() const {
  return num(asMap(at(raw, "evaluation")), "volume");
}
double VolumeEval::avgVolume() const {
  return num(asMap(at(raw, "evaluation")), "avgVolume");
}
double VolumeEval::ratio() const {
  return num(asMap(at(raw, "evaluation")), "ratio");
}
std::string VolumeEval::direction() const {
  return text(asMap(at(raw, "evaluation")), "direction");
}
bool VolumeEval::isSpike() const {
  return flag(asMap(at(raw, "evaluation")), "isSpike");
}

std::string SummarySignal::label() const {
  return text(raw, "label");
}
std::string SummarySignal::lean() const {
  return text(raw, "lean");
}
double SummarySignal::weight() const {
  return num(raw, "weight");
}
std::optional<double> WeekPosition::high() const {
  return numOpt(raw, "high");
}
std::optional<double> WeekPosition::low() const {
  return numOpt(raw, "low");
}
std::optional<double> WeekPosition::percentOfRange() const {
  return numOpt(raw, "percentOfRange");
}
std::optional<double> AtrRead::atrPct() const {
  return numOpt(raw, "atrPct");
}
std::string AtrRead::volatility() const {
  return text(raw, "volatility");
}

std::int64_t TechnicalSummary::score() const {
  return asInt(at(raw, "score")).value_or(50);
}
std::string TechnicalSummary::bias() const {
  return text(raw, "bias");
}
std::string TechnicalSummary::biasLabel() const {
  return text(raw, "biasLabel");
}
std::int64_t TechnicalSummary::contributingCount() const {
  return whole(raw, "contributingCount");
}
std::vector<SummarySignal> TechnicalSummary::signals() const {
  return list<SummarySignal>(raw, "signals");
}
std::vector<std::pair<std::string, std::string>> TechnicalSummary::components() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, value] : inOrder(asMap(at(raw, "components")), componentOrder)) {
    if (value.is_string()) out.emplace_back(key, value.get<std::string>());
  }
  return out;
}
int TechnicalSummary::bullCount() const {
  int n = 0;
  for (const auto& s : signals()) n += s.lean() == "bullish";
  return n;
}
int TechnicalSummary::bearCount() const {
  int n = 0;
  for (const auto& s : signals()) n += s.lean() == "bearish";
  return n;
}
double TechnicalSummary::bullWeight() const {
  double w = 0.0;
  for (const auto& s : signals()) {
    if (s.lean() == "bullish") w += s.weight();
  }
  return w;
}
double TechnicalSummary::bearWeight() const {
  double w = 0.0;
  for (const auto& s : signals()) {
    if (s.lean() == "bearish") w += s.weight();
  }
  return w;
}
std::optional<WeekPosition> TechnicalSummary::weekPosition() const {
  return object<WeekPosition>(raw, "weekPosition");
}
std::optional<AtrRead> TechnicalSummary::atr() const {
  return object<AtrRead>(raw, "atr");
}

std::optional<double> RsiRead::value() const {
  return numOpt(raw, "value");
}
std::optional<std::int64_t> RsiRead::period() const {
  return wholeOpt(raw, "period");
}
std::optional<double> RsiRead::rsiChange() const {
  return numOpt(raw, "rsiChange");
}
std::string RsiRead::zoneLabel() const {
  return text(raw, "zoneLabel");
}
std::string RsiRead::divergence() const {
  return text(raw, "divergence");
}
std::string RsiRead::divergenceLabel() const {
  return text(raw, "divergenceLabel");
}
std::string RsiRead::interpretation() const {
  return text(raw, "interpretation");
}
std::string RsiRead::date() const {
  return text(raw, "date");
}
bool RsiRead::hasDivergence() const {
  const std::string d = asciiLower(divergence());
  return !d.empty() && d != "none";
}

std::optional<double> MacdRead::macd() const {
  return numOpt(raw, "macd");
}
std::optional<double> MacdRead::histogram() const {
  return numOpt(raw, "histogram");
}
std::string MacdRead::crossover() const {
  return text(raw, "crossover");
}
bool MacdRead::aboveZero() const {
  return flag(raw, "aboveZero");
}
std::string MacdRead::interpretation() const {
  return text(raw, "interpretation");
}
std::string MacdRead::date() const {
  return text(raw, "date");
}

std::optional<double> BollingerRead::upper() const {
  return numOpt(raw, "upper");
}
std::optional<double> BollingerRead::lower() const {
  return numOpt(raw, "lower");
}
std::optional<double> BollingerRead::percentB() const {
  return numOpt(raw, "percentB");
}
std::optional<std::int64_t> BollingerRead::period() const {
  return wholeOpt(raw, "period");
}
bool BollingerRead::squeeze() const {
  return flag(raw, "squeeze");
}
bool BollingerRead::breakoutUp() const {
  return flag(raw, "breakoutUp");
}
bool BollingerRead::breakoutDown() const {
  return flag(raw, "breakoutDown");
}
std::string BollingerRead::interpretation() const {
  return text(raw, "interpretation");
}
std::string BollingerRead::date() const {
  return text(raw, "date");
}

std::string EmaRead::indicator() const {
  return text(raw, "indicator");
}
std::optional<std::int64_t> EmaRead::fast() const {
  return wholeOpt(raw, "fast");
}
std::optional<std::int64_t> EmaRead::slow() const {
  return wholeOpt(raw, "slow");
}
std::optional<double> EmaRead::gapPct() const {
  return numOpt(raw, "gapPct");
}
std::string EmaRead::direction() const {
  return text(raw, "direction");
}
std::string EmaRead::cross() const {
  return text(raw, "cross");
}
std::string EmaRead::crossDate() const {
  return text(raw, "crossDate");
}
std::optional<std::int64_t> EmaRead::daysSinceCross() const {
  return wholeOpt(raw, "daysSinceCross");
}
bool EmaRead::priceAboveFast() const {
  return flag(raw, "priceAboveFast");
}
bool EmaRead::priceAboveSlow() const {
  return flag(raw, "priceAboveSlow");
}
std::string EmaRead::interpretation() const {
  return text(raw, "interpretation");
}

std::vector<double> IndicatorSeries::rsi() const {
  return nums(at(raw, "rsi"));
}
std::vector<double> IndicatorSeries::macdHistogram() const {
  return nums(member(asMap(at(raw, "macd")), "histogram"));
}
std::vector<double> IndicatorSeries::bbClose() const {
  return nums(member(asMap(at(raw, "bollinger")), "close"));
}
std::vector<double> IndicatorSeries::bbLower() const {
  return nums(member(asMap(at(raw, "bollinger")), "lower"));
}
std::vector<double> IndicatorSeries::bbMiddle() const {
  return nums(member(asMap(at(raw, "bollinger")), "middle"));
}
std::vector<double> IndicatorSeries::bbUpper() const {
  return nums(member(asMap(at(raw, "bollinger")), "upper"));
}
bool IndicatorSeries::hasRsi() const {
  return rsi().size() >= 5;
}
bool IndicatorSeries::hasMacd() const {
  return macdHistogram().size() >= 5;
}
bool IndicatorSeries::hasBollinger() const {
  return bbClose().size() >= 5 && bbUpper().size() >= 5;
}

bool LiveRead::isLive() const {
  return flag(raw, "isLive");
}
bool LiveRead::stale() const {
  return flag(raw, "stale");
}
std::optional<double> LiveRead::ltp() const {
  return numOpt(raw, "ltp");
}
std::optional<double> LiveRead::changePct() const {
  return numOpt(raw, "changePct");
}
std::string LiveRead::fetchedAt() const {
  return text(raw, "fetchedAt");
}
std::optional<std::tm> LiveRead::fetchedAtLocal() const {
  const auto moment = parseIsoMoment(fetchedAt());
  if (!moment) return std::nullopt;
  return MarketTime::fields(std::chrono::system_clock::to_time_t(*moment));
}
std::string LiveRead::fetchedAtLabel() const {
  const auto local = fetchedAtLocal();
  if (!local) return {};
  const std::tm& tm = *local;
  const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", hour, tm.tm_min, tm.tm_hour < 12 ? "am" : "pm");
  return buf;
}
std::optional<RsiRead> LiveRead::rsi() const {
  return object<RsiRead>(raw, "rsi");
}
std::optional<BollingerRead> LiveRead::bollinger() const {
  return object<BollingerRead>(raw, "bollinger");
}
std::optional<nlohmann::json> LiveRead::pva() const {
  const auto* v = at(raw, "pva");
  if (!v || !v->is_object()) return std::nullopt;
  return *v;
}

std::optional<double> LastCandle::open() const {
  return numOpt(raw, "open");
}
std::optional<double> LastCandle::high() const {
  return numOpt(raw, "high");
}
std::optional<double> LastCandle::low() const {
  return numOpt(raw, "low");
}
std::optional<double> LastCandle::close() const {
  return numOpt(raw, "close");
}
std::optional<double> LastCandle::changePct() const {
  return numOpt(raw, "changePct");
}
std::string LastCandle::direction() const {
  return text(raw, "direction");
}
bool LastCandle::isBullish() const {
  return asciiLower(direction()) == "bullish";
}
std::optional<double> LastCandle::bodyPct() const {
  return numOpt(raw, "bodyPct");
}
std::optional<double> LastCandle::upperWickPct() const {
  return numOpt(raw, "upperWickPct");
}
std::optional<double> LastCandle::lowerWickPct() const {
  return numOpt(raw, "lowerWickPct");
}
std::vector<std::string> LastCandle::patterns() const {
  std::vector<std::string> out;
  const auto* v = at(raw, "patterns");
  if (!v || !v->is_array()) return out;
  for (const auto& item : *v) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}
std::string LastCandle::date() const {
  return text(raw, "date");
}

std::optional<double> Capitalization::marketCap() const {
  return numOpt(raw, "marketCap");
}
std::optional<double> Capitalization::listedShares() const {
  return numOpt(raw, "listedShares");
}
std::optional<double> Capitalization::floatedShares() const {
  return numOpt(raw, "floatedShares");
}
std::string Capitalization::tier() const {
  return text(raw, "tier");
}
std::string Capitalization::tierLabel() const {
  const std::string t = tier();
  const std::string lower = asciiLower(t);
  if (lower == "high") return "Large company";
  if (lower == "mid") return "Mid sized company";
  if (lower == "low") return "Small company";
  return t;
}
std::optional<double> Capitalization::floatPct() const {
  const auto listed = listedShares(), floated = floatedShares();
  if (!listed || !floated || *listed <= 0 || *floated <= 0) return std::nullopt;
  const double pct = *floated / *listed * 100;
  if (!(pct > 0 && pct <= 100)) return std::nullopt;
  return pct;
}

std::string CandleSetup::pattern() const {
  return text(raw, "pattern");
}
std::string CandleSetup::patternLabel() const {
  return CandlestickHit::humanise(pattern());
}
std::string CandleSetup::emaSide() const {
  return text(raw, "emaSide");
}
std::optional<std::int64_t> CandleSetup::emaPeriod() const {
  return wholeOpt(raw, "emaPeriod");
}
std::string CandleSetup::phrase() const {
  std::string out = patternLabel();
  const auto period = emaPeriod();
  if (!emaSide().empty() && period) {
    if (!out.empty()) out += ", ";
    out += emaSide() + " EMA " + std::to_string(*period);
  }
  return out;
}

std::string CandlePredict::headlineDirection() const {
  return text(raw, "headlineDirection");
}
bool CandlePredict::isUp() const {
  return asciiLower(headlineDirection()) == "up";
}
std::optional<double> CandlePredict::headlineProbPct() const {
  return numOpt(raw, "headlineProbPct");
}
std::optional<double> CandlePredict::ciHalfWidthPct() const {
  return numOpt(raw, "ciHalfWidthPct");
}
std::optional<double> CandlePredict::baseRatePct() const {
  return numOpt(raw, "baseRatePct");
}
std::optional<double> CandlePredict::edgePct() const {
  return numOpt(raw, "edgePct");
}
std::int64_t CandlePredict::sampleSize() const {
  return whole(raw, "sampleSize");
}
std::optional<double> CandlePredict::targetClose() const {
  return numOpt(raw, "targetClose");
}
std::optional<double> CandlePredict::targetChangePct() const {
  return numOpt(raw, "targetChangePct");
}
std::string CandlePredict::trust() const {
  return text(raw, "trust");
}
std::string CandlePredict::source() const {
  return text(raw, "source");
}
bool CandlePredict::insufficient() const {
  return flag(raw, "insufficient");
}
std::optional<CandleSetup> CandlePredict::setup() const {
  return object<CandleSetup>(raw, "setup");
}
bool CandlePredict::ciCrossesCoinFlip() const {
  const auto p = headlineProbPct(), h = ciHalfWidthPct();
  if (!p || !h) return true;
  const double low = *p - *h;
  if (std::isnan(low)) return false;
  return low <= 50;
}

std::optional<SeasonalMonth> SeasonalityBrief::currentMonth() const {
  return object<SeasonalMonth>(raw, "currentMonth");
}
std::optional<SeasonalMonth> SeasonalityBrief::bestMonth() const {
  return object<SeasonalMonth>(raw, "bestMonth");
}
std::optional<BsToday> SeasonalityBrief::today() const {
  return object<BsToday>(raw, "today");
}
bool SeasonalityBrief::substituted() const {
  return flag(raw, "substituted");
}
std::string SeasonalityBrief::sector() const {
  return text(raw, "sector");
}
std::string SeasonalityBrief::why() const {
  return text(raw, "why");
}

std::string CandlestickHit::humanise(const std::string& key) {
  std::string out;
  std::string word;
  auto flush = [&] {
    if (word.empty()) return;
    if (!out.empty()) out += ' ';
    out += capitalizeFirst(word);
    word.clear();
  };
  for (char c : key) {
    if (c == '_' || c == ' ') {
      flush();
    } else {
      word.push_back(c);
    }
  }
  flush();
  return out;
}
std::string CandlestickHit::pattern() const {
  return text(raw, "pattern");
}
std::string CandlestickHit::patternLabel() const {
  if (auto l = text(raw, "label"); !l.empty()) return l;
  if (auto l = text(raw, "patternLabel"); !l.empty()) return l;
  return humanise(pattern());
}
std::string CandlestickHit::date() const {
  return text(raw, "date");
}
std::string CandlestickHit::shortDate() const {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string d = date();
  const size_t a = d.find('-');
  const size_t b = a == std::string::npos ? a : d.find('-', a + 1);
  if (b == std::string::npos || d.find('-', b + 1) != std::string::npos) return d;
  const nlohmann::json month = d.substr(a + 1, b - a - 1), day = d.substr(b + 1);
  const auto m = asInt(&month), dd = asInt(&day);
  if (!m || !dd || *m < 1 || *m > 12) return d;
  return std::to_string(*dd) + " " + kMonths[*m - 1];
}
std::string CandlestickHit::bias() const {
  return text(raw, "bias");
}
std::string CandlestickHit::interpretation() const {
  return text(raw, "interpretation");
}
std::optional<double> CandlestickHit::strength() const {
  return numOpt(raw, "strength");
}
std::optional<double> CandlestickHit::confidence() const {
  return numOpt(raw, "confidence");
}

const std::vector<DowRow>& StockSignals::dowRows(DowKind kind) const {
  static const std::vector<DowRow> kNone;
  auto it = dow.find(kind);
  return it == dow.end() ? kNone : it->second;
}

int StockSignals::dowSignalCount() const {
  size_t n = 0;
  for (const auto& [kind, rows] : dow) n += rows.size();
  return static_cast<int>(n);
}

bool StockSignals::hasAnything() const {
  if (dowSignalCount() >= 1) return true;
  return pva || sr || pivot || fibonacci || volume || technicalSummary || rsi || macd ||
         bollinger || ema || seasonality || candlePredict || !candlestick.empty();
}

StockSignals StockSignals::fromJson(const nlohmann::json& body, std::string_view bodyText) {
  StockSignals s;
  s.raw = body;
  const nlohmann::json dow = asMap(at(body, "dow"));
  const std::pair<DowKind, const char*> kinds[] = {{DowKind::level, "level"},
                                                   {DowKind::swing, "swing"},
                                                   {DowKind::trendline, "trendline"},
                                                   {DowKind::range, "range"}};
  for (const auto& [kind, key] : kinds) {
    auto& rows = s.dow[kind];
    const auto* v = member(dow, key);
    if (!v || !v->is_array()) continue;
    for (const auto& item : *v) {
      if (item.is_object()) rows.push_back(DowRow{item});
    }
  }
  s.pva = object<PvaRow>(body, "pva");
  s.sr = object<SrLadder>(body, "sr");
  s.pivot = object<PivotLevels>(body, "pivot");
  s.fibonacci = object<FibLadder>(body, "fibonacci");
  s.volume = object<VolumeEval>(body, "volume");
  s.channel = object<ChannelFit>(body, "channel");
  s.trend = object<TrendRead>(body, "trend");
  s.strongTrend = object<StrongTrendRead>(body, "strongTrend");
  s.consolidation = object<ConsolidationRead>(body, "consolidation");
  s.technicalSummary = object<TechnicalSummary>(body, "technicalSummary");
  s.rsi = object<RsiRead>(body, "rsi");
  s.macd = object<MacdRead>(body, "macd");
  s.bollinger = object<BollingerRead>(body, "bollinger");
  s.ema = object<EmaRead>(body, "ema");
  s.candlestick = list<CandlestickHit>(body, "candlestick");
  s.live = object<LiveRead>(body, "live");
  s.seasonality = object<SeasonalityBrief>(body, "seasonality");
  s.candlePredict = object<CandlePredict>(body, "candlePredict");
  s.capitalization = object<Capitalization>(body, "capitalization");
  s.lastCandle = object<LastCandle>(body, "lastCandle");
  s.series = object<IndicatorSeries>(body, "series");
  if (!bodyText.empty() && (s.technicalSummary || s.pivot)) {
    // The reply decoded within the transport's caps, so this second reading stays within them.
    const auto asSent = nlohmann::ordered_json::parse(bodyText, nullptr, false);
    if (s.technicalSummary) {
      s.technicalSummary->componentOrder = namesAsSent(asSent, "technicalSummary", "components");
    }
    if (s.pivot) s.pivot->levelOrder = namesAsSent(asSent, "pivot", "levels");
  }
  s.symbol = text(body, "symbol");
  s.companyName = text(body, "companyName");
  s.ltp = num(body, "ltp");
  s.changePct = num(body, "changePct");
  s.asOfDate = text(body, "asOfDate");
  return s;
}

}  // namespace veltaro

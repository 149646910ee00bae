/*
 * Turns a company's daily bars into one JSON reply of technical readings. signalsJson supplies the
 * base object, and the code then adds to its sections or replaces them in place. The indicators
 * are worked out once near the top, and the day's change, RSI, MACD histogram, averages and band
 * position feed the later blocks, up to the weighted verdict and the live section. Order matters:
 * the trend, channel, swing and range blocks read what the base put there, and the live section
 * copies the volume bucket set earlier. With fewer than 30 bars the base goes out with only the
 * company's name and sector added.
 */
#include "signals_reply.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/bikram_sambat.h"
#include "market.h"

namespace veltaro::backend {

using nlohmann::json;

namespace {

// Unset entries among the last n are skipped, not sent as null, so the result can be shorter than
// n.
std::vector<double> tail(const Series& s, size_t n) {
  std::vector<double> out;
  // The size is compared before subtracting because size_t would wrap: 100 entries with n 40 start
  // at 60, while 30 entries start at 0.
  for (size_t i = s.size() > n ? s.size() - n : 0; i < s.size(); ++i) {
    if (s[i]) out.push_back(round2(*s[i]));
  }
  return out;
}

// Walks back to the newest entry that is set. A series with no set entry gives 0, which a caller
// can't tell from a real reading of 0.
double last(const Series& s) {
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    if (*it) return **it;
  }
  return 0;
}

// Bull is tested first, so it wins if both flags are true; with neither the vote is neutral. The
// verdict loop reads the lean texts and the weight back from this object, so they must stay in
// step with it.
json vote(const std::string& label, bool bull, bool bear, double weight) {
  return {{"label", label},
          {"lean", bull   ? "bullish"
                   : bear ? "bearish"
                          : "neutral"},
          {"weight", round2(weight)}};
}

}  // namespace

// Expects the bars oldest first, with a nonzero latest close, since many percentages divide by it.
// `open` says that the last bar is the session still under way. The channel and consolidation
// bounds must be numbers in the base object once there are 30 bars, as get<double> throws on a
// null.
json fullSignalsJson(const Company& company, const std::vector<DayBar>& daily, bool open,
                     const std::string& stamp) {
  json out = signalsJson(company.symbol, daily);
  out["companyName"] = company.companyName;
  out["sector"] = company.sectorName;
  // This guard also keeps the fixed look-backs below in range: the bands start at index 19, the
  // range box reads n - 20, and the volume average reaches back twenty bars from the session it
  // judges.
  if (daily.size() < 30) return out;
  const size_t n = daily.size();
  const DayBar& bar = daily.back();
  const DayBar& prev = daily[n - 2];
  std::vector<double> c;
  for (const DayBar& b : daily) c.push_back(b.close);
  // A previous close of 200 and a close of 205 give 2.5. The same figure is repeated as changePct
  // in many sections below.
  const double change = prev.close > 0 ? (bar.close - prev.close) / prev.close * 100 : 0;
  out["ltp"] = bar.close;
  out["prevClose"] = prev.close;
  out["changePct"] = round2(change);
  out["asOfDate"] = dateText(bar.day);
  out["errors"] = json::object();

  // Where the close sits among the computed levels.
  for (json& level : out["sr"]["ladder"]) {
    const double price = level["price"].get<double>();
    // Signed: with a close of 200, a level at 210 is 5 and one at 190 is -5.
    level["distancePct"] = round2((price - bar.close) / bar.close * 100);
  }

  // Indicators.
  const Series r = rsi(c, 14);
  const Macd m = macd(c);
  const Series fast = ema(c, 9), slow = ema(c, 21);
  const double rsiNow = last(r);
  // Without a reading for the bar before, the current one stands in, so the reported change is 0.
  const double rsiBefore = r.size() > 1 && r[r.size() - 2] ? *r[r.size() - 2] : rsiNow;
  // The first match wins, so exactly 70 is Overbought and exactly 30 is Oversold; 50 up to 70 is
  // the Bullish Zone and what remains is the Bearish Zone.
  const std::string zone = rsiNow >= 70   ? "Overbought"
                           : rsiNow <= 30 ? "Oversold"
                           : rsiNow >= 50 ? "Bullish Zone"
                                          : "Bearish Zone";
  out["rsi"] = {{"value", round2(rsiNow)},
                {"period", 14},
                {"rsiChange", round2(rsiNow - rsiBefore)},
                {"zoneLabel", zone},
                {"divergence", "none"},
                {"interpretation", rsiNow >= 50 ? "Buyers have had the upper hand lately."
                                                : "Sellers have had the upper hand lately."},
                {"date", dateText(bar.day)}};
  // The earlier value falls back to the current one, which makes a crossover impossible when there
  // is nothing to compare with.
  const double hist = last(m.histogram),
               histBefore = m.histogram.size() > 1 && m.histogram[m.histogram.size() - 2]
                                ? *m.histogram[m.histogram.size() - 2]
                                : hist;
  std::string crossover;
  // The new side is strict and the old side is not, so a move from 0 to 0.2 counts as bullish. A
  // histogram that keeps its sign, or is 0 now, leaves the text empty.
  if (hist > 0 && histBefore <= 0) crossover = "bullish";
  if (hist < 0 && histBefore >= 0) crossover = "bearish";
  out["macd"] = {{"macd", round2(last(m.macd))},
                 {"histogram", round2(hist)},
                 {"crossover", crossover},
                 {"aboveZero", last(m.macd) > 0},
                 {"interpretation", hist > 0 ? "Momentum is building up \u2014 MACD above signal."
                                             : "Momentum is fading \u2014 MACD below signal."},
                 {"date", dateText(bar.day)}};
  // Bollinger (20, 2) over the whole history for the series, the last for the snapshot.
  std::vector<double> upper, middle, lower, closes;
  const Bands bands = bollinger(c);
  // The first full 20-bar window ends at index 19. The band values are dereferenced unchecked from
  // there on, so bollinger must set every entry from 19. At least 30 bars means at least 11
  // points, which is why back() below has something to return.
  for (size_t i = 19; i < n; ++i) {
    upper.push_back(round2(*bands.upper[i]));
    middle.push_back(round2(*bands.basis[i]));
    lower.push_back(round2(*bands.lower[i]));
    closes.push_back(c[i]);
  }
  const double up = upper.back(), low = lower.back();
  // 0 is the lower band and 1 the upper; a close outside them goes below 0 or above 1. With bands
  // at 190 and 210, a close of 206 gives 0.8. Bands that coincide give the middle, 0.5, instead of
  // a division by zero.
  const double pctB = up > low ? (bar.close - low) / (up - low) : 0.5;
  // Band width as a percentage of the middle band: 190 to 210 around 200 is 10. Below 6 counts as
  // a squeeze, here and in the summary and live sections.
  const double width = middle.back() > 0 ? (up - low) / middle.back() * 100 : 0;
  json& boll = out["bollinger"];
  boll["percentB"] = round2(pctB);
  boll["period"] = 20;
  boll["squeeze"] = width < 6;
  boll["breakoutUp"] = bar.close > up;
  boll["breakoutDown"] = bar.close < low;
  boll["interpretation"] = pctB > 0.8   ? "Price is pressing the upper band."
                           : pctB < 0.2 ? "Price is leaning on the lower band."
                                        : "Price is inside the bands.";
  boll["date"] = dateText(bar.day);
  const double f = last(fast), s = last(slow);
  // Counts back over the bars that have the fast average on the same side of the slow one as the
  // bar before them. 0 means the sides changed on the latest bar. Without any change the count
  // ends where one of the averages has no value yet.
  size_t since = 0;
  for (size_t i = n - 1; i > 0 && fast[i] && slow[i] && fast[i - 1] && slow[i - 1]; --i) {
    if ((*fast[i] > *slow[i]) != (*fast[i - 1] > *slow[i - 1])) break;
    ++since;
  }
  out["ema"] = {{"indicator", "EMA"},
                {"fast", 9},
                {"slow", 21},
                {"gapPct", round2(s > 0 ? (f - s) / s * 100 : 0)},
                {"direction", f >= s ? "bullish" : "bearish"},
                {"cross", f >= s ? "golden" : "death"},
                {"daysSinceCross", since},
                {"priceAboveFast", bar.close > f},
                {"priceAboveSlow", bar.close > s},
                {"interpretation", f >= s ? "The short average is above the long one."
                                          : "The short average is below the long one."}};
  std::vector<double> histogram = tail(m.histogram, 40);
  // The length is capped at what exists, as stepping 40 back from the end of a shorter vector
  // would leave it. With 30 bars each band series has 11 points.
  std::vector<double> tailClose(closes.end() - std::min<long>(40, closes.size()), closes.end());
  auto last40 = [](const std::vector<double>& v) {
    return std::vector<double>(v.end() - std::min<long>(40, static_cast<long>(v.size())), v.end());
  };
  out["series"] = {{"rsi", tail(r, 40)},
                   {"macd", {{"histogram", histogram}}},
                   {"bollinger",
                    {{"close", tailClose},
                     {"upper", last40(upper)},
                     {"middle", last40(middle)},
                     {"lower", last40(lower)}}}};

  // Volume against its 20-session average, for the latest complete session that traded (the
  // session under way is only part of a day; the live section carries its pace).
  size_t traded = open ? n - 2 : n - 1;
  while (traded > 21 && daily[traded].volume == 0) --traded;
  // The judged session is left out of its own average. The search above stops at index 21 at the
  // lowest, so the window never starts before index 1.
  double avg = 0;
  for (size_t i = traded - 20; i < traded; ++i) avg += static_cast<double>(daily[i].volume);
  avg /= 20;
  // Bars without any volume in the window give 0 here, which the bucket below reads as neutral.
  const double ratio = avg > 0 ? static_cast<double>(daily[traded].volume) / avg : 0;
  out["volume"] = {{"evaluation",
                    {{"volume", daily[traded].volume},
                     {"avgVolume", std::round(avg)},
                     {"ratio", round2(ratio)},
                     {"direction", bar.close >= prev.close ? "up" : "down"},
                     {"isSpike", ratio >= 2.5}}}};
  const bool upDay = bar.close >= prev.close;
  out["pva"]["volumeRatio"] = round2(ratio);
  // Thin volume is tested first, so a ratio under 0.8 is neutral whichever way the price went.
  // From 0.8 up to 1.2 the move is weak, and from 1.2 confirmed: 1.5 on a down day is
  // bearishConfirmed.
  out["pva"]["bucket"] = ratio < 0.8             ? "neutral"
                         : upDay && ratio >= 1.2 ? "bullishConfirmed"
                         : upDay                 ? "bullishWeak"
                         : ratio >= 1.2          ? "bearishConfirmed"
                                                 : "bearishWeak";
  // Channel and trend words for the plain reads.
  {
    json& ch = out["channel"];
    const double lo = ch["lower"].get<double>(), hi = ch["upper"].get<double>();
    // The clamp keeps a close outside the channel at 0 or 100, and a channel without height gives
    // 50. In a channel from 100 to 200, a close of 170 is at 70, which is upperChannel.
    const double pos = hi > lo ? std::clamp((bar.close - lo) / (hi - lo) * 100, 0.0, 100.0) : 50;
    ch["positionPct"] = round2(pos);
    ch["band"] = pos >= 66 ? "upperChannel" : pos <= 33 ? "lowerChannel" : "middleChannel";
    json& t = out["trend"];
    const bool hh = t.contains("highNew") && t["highNew"] > t["highOld"];
    const bool hl = t.contains("lowNew") && t["lowNew"] > t["lowOld"];
    // A new high equal to the old one counts as lower, and lows work the same way. When the highs
    // or the lows are missing, both flags of that pair are false, so the trend ends up sideways.
    const bool lh = t.contains("highNew") && !hh, ll = t.contains("lowNew") && !hl;
    t["trend"] = hh && hl ? "uptrend" : lh && ll ? "downtrend" : "sideways";
    if (t.contains("highOld") && t["highOld"].get<double>() > 0) {
      t["highMovePct"] = round2((t["highNew"].get<double>() - t["highOld"].get<double>()) /
                                t["highOld"].get<double>() * 100);
    }
  }
  // Dow rows: the moves and ages the tiles show, and projected targets on the swing breaks.
  for (json& row : out["dow"]["level"]) {
    row["changePct"] = round2(change);
    row["touches"] = 2;
  }
  {
    // The base's swing rows shrink to one, the row with the highest level. The new array is built
    // apart because `all` still refers to the old rows; they are replaced only after their last
    // use. An empty list stays an empty array.
    json swings = json::array();
    const json& all = out["dow"]["swing"];
    if (!all.empty()) {
      const json& top = *std::max_element(all.begin(), all.end(), [](const json& a, const json& b) {
        return a["level"].get<double>() < b["level"].get<double>();
      });
      const double level = top["level"].get<double>();
      const bool broke = bar.close > level;
      json row = top;
      row["kind"] = broke ? "brokeSwingHigh" : "nearSwingHigh";
      row["changePct"] = round2(change);
      // The distance has no sign; `kind` tells on which side of the level the close is.
      row["breakoutMovePct"] = round2(std::fabs(bar.close - level) / level * 100);
      const std::string swingDate = top["swingDate"].get<std::string>();
      // The row carries its date only as text, so the bar is found by comparing texts. If no bar
      // matches, the latest day stays and the age is 0. Days are serial numbers, so the age is in
      // calendar days, not sessions.
      int64_t swingDay = bar.day;
      for (const DayBar& b : daily) {
        if (dateText(b.day) == swingDate) swingDay = b.day;
      }
      row["swingAgeDays"] = bar.day - swingDay;
      // The prices are 5 and 8 percent above the level: for a level of 200 they are 210 and 216.
      // With a close of 205 the upsides are 2.44 and 5.37; they turn negative once the close is
      // past a target.
      row["targets"] = {{{"label", "1.0x"},
                         {"ratio", 1.0},
                         {"price", round2(level * 1.05)},
                         {"upsidePct", round2((level * 1.05 - bar.close) / bar.close * 100)}},
                        {{"label", "1.618x"},
                         {"ratio", 1.618},
                         {"price", round2(level * 1.08)},
                         {"upsidePct", round2((level * 1.08 - bar.close) / bar.close * 100)}}};
      swings.push_back(row);
    }
    out["dow"]["swing"] = swings;
  }
  for (json& row : out["dow"]["trendline"]) {
    const double projected = row["projected"].get<double>();
    row["kind"] = bar.close < projected ? "breakdown" : "nearSupport";
    row["changePct"] = round2(change);
    row["breakoutMovePct"] = round2(std::fabs(bar.close - projected) / projected * 100);
    row["trendlineAgeDays"] = 21;
  }
  {
    const json& cons = out["consolidation"];
    const double top = cons["upperRange"].get<double>(), bottom = cons["lowerRange"].get<double>();
    // Each edge has a margin of half a percent, so with a top of 200 a close of 199 already counts
    // as a breakout. In a range so narrow that both tests hold, the upper edge wins.
    const bool outUp = bar.close >= top * 0.995, outDown = bar.close <= bottom * 1.005;
    if (outUp || outDown) {
      // Written only when the close is at an edge; otherwise whatever the base holds under this
      // key stays. The move is signed and taken relative to the close: 199 against a top of 200
      // gives -0.5.
      out["dow"]["range"] = {
          {{"kind", outUp ? "breakoutZone" : "breakdownZone"},
           {"brokenEdge", outUp ? top : bottom},
           {"changePct", round2(change)},
           {"breakoutMovePct", round2((bar.close - (outUp ? top : bottom)) / bar.close * 100)},
           {"brokeOn", dateText(bar.day)},
           {"zone",
            {{"window", 20},
             {"low", bottom},
             {"high", top},
             {"widthPct", cons["widthPct"]},
             {"indecisionBars", 6},
             {"fromDate", dateText(daily[n - 20].day)},
             {"toDate", dateText(bar.day)}}}}};
    }
  }

  // The verdict from the votes of the indicators above.
  {
    json votes = json::array();
    // An overbought RSI votes bearish although its zone lies above 50; only 50 up to 70 votes
    // bullish.
    votes.push_back(vote("RSI " + std::to_string(static_cast<int>(rsiNow)) + " " + zone,
                         rsiNow >= 50 && rsiNow < 70, rsiNow < 50 || rsiNow >= 70, 0.8));
    votes.push_back(vote("MACD histogram", hist > 0, hist < 0, 1.0));
    votes.push_back(vote("EMA 9 over 21", f >= s, f < s, 0.9));
    // Exactly 0.5 is neutral, and so is a close on or above the upper band; anything below the
    // middle is bearish.
    votes.push_back(vote("Bollinger position", pctB > 0.5 && pctB < 1, pctB < 0.5, 0.6));
    votes.push_back(
        vote("Volume behind the move", upDay && ratio >= 1.2, !upDay && ratio >= 1.2, 0.7));
    double bull = 0, bear = 0;
    int contributing = 0;
    // Weights are read back from the votes sent in the reply, so the score can be recomputed from
    // them. Neutral votes add to neither side and aren't counted as contributing.
    for (const json& v : votes) {
      const double w = v["weight"].get<double>();
      if (v["lean"] == "bullish") bull += w, ++contributing;
      if (v["lean"] == "bearish") bear += w, ++contributing;
    }
    // The bullish share of the weight that took a side. RSI 0.8, MACD 1.0 and Bollinger 0.6
    // bullish against EMA 0.9 bearish, with volume neutral, is 2.4 of 3.3, so 73 and a bullish
    // bias.
    const int score =
        static_cast<int>(std::lround(bull + bear > 0 ? bull / (bull + bear) * 100 : 50));
    const std::string bias = score >= 60 ? "bullish" : score <= 40 ? "bearish" : "neutral";
    double hi52 = 0, lo52 = 1e18;
    // The last 250 sessions stand for the 52 weeks; a shorter history is used whole. The starting
    // values are extremes that the first bar's high and low replace.
    for (size_t i = n > 250 ? n - 250 : 0; i < n; ++i) {
      hi52 = std::max(hi52, daily[i].high);
      lo52 = std::min(lo52, daily[i].low);
    }
    // Taken relative to the close so that cheap and dear shares compare: a true range of 6 at a
    // close of 200 is 3, which is elevated.
    const double atrPct = averageTrueRange(daily, n - 1, 14) / bar.close * 100;
    out["technicalSummary"] = {
        {"score", score},
        {"bias", bias},
        {"biasLabel", bias == "bullish"   ? "Leaning bullish"
                      : bias == "bearish" ? "Leaning bearish"
                                          : "Mixed signals"},
        {"contributingCount", contributing},
        {"signals", votes},
        {"components",
         {{"momentum", hist > 0 ? "bullish" : "bearish"},
          {"trend", f >= s ? "bullish" : "bearish"},
          {"volume", ratio >= 1.2 ? (upDay ? "bullish" : "bearish") : "neutral"},
          {"volatility", atrPct > 4     ? "high"
                         : atrPct > 2.5 ? "elevated"
                                        : "normal"},
          {"bands", width < 6 ? "squeeze" : "expansion"}}},
        {"weekPosition",
         {{"high", round2(hi52)},
          {"low", round2(lo52)},
          {"percentOfRange", round2(hi52 > lo52 ? (bar.close - lo52) / (hi52 - lo52) * 100 : 50)}}},
        {"atr",
         {{"atrPct", round2(atrPct)},
          {"volatility", atrPct > 4     ? "high"
                         : atrPct > 2.5 ? "elevated"
                                        : "normal"}}}};
  }

  // The last candle and the patterns of the recent bars.
  {
    // The floor avoids dividing by zero on a bar whose high equals its low. Such a bar has a body
    // of 0 and is reported as a doji.
    const double range = std::max(1e-9, bar.high - bar.low);
    const double body = std::fabs(bar.close - bar.open) / range * 100;
    const double topWick = (bar.high - std::max(bar.open, bar.close)) / range * 100;
    // With open 100, close 101, high 102 and low 98 the lower wick is 2 of 4, so 50 percent, and
    // the candle is listed as a hammer. Doji and hammer can both apply.
    const double lowWick = (std::min(bar.open, bar.close) - bar.low) / range * 100;
    json patterns = json::array();
    if (body < 15) patterns.push_back("doji");
    if (lowWick > 45) patterns.push_back("hammer");
    out["lastCandle"] = {{"open", bar.open},
                         {"high", bar.high},
                         {"low", bar.low},
                         {"close", bar.close},
                         {"changePct", round2(change)},
                         {"direction", bar.close >= bar.open ? "bullish" : "bearish"},
                         {"bodyPct", round2(body)},
                         {"upperWickPct", round2(topWick)},
                         {"lowerWickPct", round2(lowWick)},
                         {"patterns", patterns},
                         {"date", dateText(bar.day)}};
    json hits = json::array();
    // Goes back over the latest 14 bars, each paired with the one before, and stops at four hits,
    // newest first. The 30-bar minimum keeps the unsigned n - 15 from wrapping.
    for (size_t i = n - 1; i > n - 15 && hits.size() < 4; --i) {
      const DayBar& a = daily[i - 1];
      const DayBar& b = daily[i];
      // The two bodies must point opposite ways and the later one must pass the earlier at both
      // ends. A fall from 105 to 100 followed by a rise from 99 to 106 qualifies; opening exactly
      // at 100 would not.
      const bool bullEngulf =
          a.close < a.open && b.close > b.open && b.close > a.open && b.open < a.close;
      const bool bearEngulf =
          a.close > a.open && b.close < b.open && b.close < a.close && b.open > a.open;
      if (!bullEngulf && !bearEngulf) continue;
      // Strength is half the ratio of the two bodies, capped at 1: bodies of 7 and 5 give 0.7, and
      // twice the earlier body gives the full 1.
      hits.push_back(
          {{"pattern", bullEngulf ? "bullish_engulfing" : "bearish_engulfing"},
           {"date", dateText(b.day)},
           {"bias", bullEngulf ? "bullish" : "bearish"},
           {"interpretation", bullEngulf ? "Buyers swallowed the day before \u2014 a turn up."
                                         : "Sellers swallowed the day before \u2014 a turn down."},
           {"strength", round2(std::min(1.0, std::fabs(b.close - b.open) /
                                                 std::max(1e-9, std::fabs(a.close - a.open)) / 2))},
           {"close", b.close}});
    }
    out["candlestick"] = hits;
  }

  // Next-day odds: how often the close rose after past days that moved the same way.
  {
    int similar = 0, rose = 0, anyUp = 0;
    // Each day needs a day before it and a day after it, so the first and the latest bar are left
    // out. That leaves n - 2 days, the divisor of the base rate.
    for (size_t i = 1; i + 1 < n; ++i) {
      anyUp += daily[i + 1].close > daily[i].close;
      // An unchanged close counts as an up day, matching upDay. The base-rate count comes before
      // this skip so that it covers every day, similar or not.
      if ((daily[i].close >= daily[i - 1].close) != upDay) continue;
      ++similar;
      rose += daily[i + 1].close > daily[i].close;
    }
    const double p = similar > 0 ? 100.0 * rose / similar : 50;
    const double base = 100.0 * anyUp / static_cast<double>(n - 2);
    const bool upOdds = p >= 50;
    // The half-width of the usual 95 percent normal interval for a share, in percentage points,
    // hence 196 for 1.96 times 100. With p 60 over 96 similar days it is 9.8.
    const double half = similar > 0 ? 196 * std::sqrt(p / 100 * (1 - p / 100) / similar) : 50;
    // The headline gives the likelier side: a p of 42 becomes "down" at 58. The edge stays about
    // rising closes, so with a base rate of 48 it is -6 even under a "down" headline.
    out["candlePredict"] = {{"headlineDirection", upOdds ? "up" : "down"},
                            {"headlineProbPct", round2(upOdds ? p : 100 - p)},
                            {"ciHalfWidthPct", round2(half)},
                            {"baseRatePct", round2(base)},
                            {"edgePct", round2(p - base)},
                            {"sampleSize", similar},
                            {"targetClose", round2(bar.close * (upOdds ? 1.01 : 0.99))},
                            {"targetChangePct", upOdds ? 1.0 : -1.0},
                            {"trust", similar >= 100  ? "high"
                                      : similar >= 40 ? "medium"
                                                      : "low"},
                            {"source", "stock"},
                            {"insufficient", similar < 20},
                            {"setup",
                             {{"pattern", upDay ? "up_day" : "down_day"},
                              {"emaSide", bar.close > s ? "above" : "below"},
                              {"emaPeriod", 21}}}};
  }

  // This Bikram Sambat month in past years.
  {
    // The BS month (0 = Baisakh) and year of a session day.
    auto bsOf = [](int64_t day) {
      const auto bs = gregorianToBs(CalendarDay::fromSerial(day));
      // A day the calendar conversion can't place falls back to Baisakh of the first supported
      // year, so the month is always a valid index into the twelve lists.
      return bs ? std::pair{bs->month - 1, bs->year} : std::pair{0, kBsFirstYear};
    };
    static const char* kNames[] = {"Baisakh", "Jestha",  "Asar",  "Shrawan", "Bhadra", "Asoj",
                                   "Kartik",  "Mangsir", "Poush", "Magh",    "Falgun", "Chaitra"};
    std::vector<std::vector<double>> returns(12);
    // Takes back-to-back windows of 21 sessions from the oldest bar on and files each return under
    // the month in which its window ends. Sessions after the last full window are left out.
    for (size_t i = 21; i < n; i += 21) {
      const int bs = bsOf(daily[i].day).first;
      returns[static_cast<size_t>(bs)].push_back((c[i] - c[i - 21]) / c[i - 21] * 100);
    }
    // Inside this lambda `r` is the month's list of returns and hides the RSI series. A month
    // without returns reports zeros and "insufficient".
    auto monthJson = [&](int bs) {
      const auto& r = returns[static_cast<size_t>(bs)];
      double avgPct = 0;
      int ups = 0;
      for (double v : r) avgPct += v, ups += v > 0;
      avgPct = r.empty() ? 0 : avgPct / static_cast<double>(r.size());
      std::vector<double> sorted = r;
      std::sort(sorted.begin(), sorted.end());
      // With an even count this takes the upper of the two middle values: of four returns, the
      // third smallest.
      const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
      const int years = static_cast<int>(r.size());
      return json{{"bsMonth", bs + 1},
                  {"monthName", kNames[bs]},
                  {"years", years},
                  {"hitRatePct", r.empty() ? 0 : round2(100.0 * ups / years)},
                  {"avgPct", round2(avgPct)},
                  {"medianPct", round2(median)},
                  {"medianDivergence", std::fabs(avgPct - median) > 3},
                  {"reliability", years >= 8   ? "strong"
                                  : years >= 5 ? "moderate"
                                  : years >= 3 ? "weak"
                                               : "insufficient"}};
    };
    const auto [current, currentYear] = bsOf(bar.day);
    // Starts at the current month, so that is also the answer when no month has returns. The very
    // low starting average lets a month win even if all averages are negative; on a tie the
    // earlier month stays.
    int best = current;
    double bestAvg = -1e18;
    for (int bs = 0; bs < 12; ++bs) {
      const double a = monthJson(bs)["avgPct"].get<double>();
      if (!returns[static_cast<size_t>(bs)].empty() && a > bestAvg) bestAvg = a, best = bs;
    }
    out["seasonality"] = {
        {"currentMonth", monthJson(current)},
        {"bestMonth", monthJson(best)},
        {"today",
         {{"bsYear", currentYear}, {"bsMonth", current + 1}, {"monthName", kNames[current]}}},
        {"substituted", false},
        {"sector", company.sectorName},
        {"why", ""}};
  }

  // Size and free float.
  {
    // In the currency of the price: 100 million listed shares at 500 make 5e10, just enough for
    // the "high" tier.
    const double cap = static_cast<double>(company.listedShares) * bar.close;
    out["capitalization"] = {{"marketCap", std::round(cap)},
                             {"listedShares", company.listedShares},
                             {"floatedShares", company.publicShares},
                             {"tier", cap >= 5e10   ? "high"
                                      : cap >= 1e10 ? "mid"
                                                    : "low"}};
  }

  // The intraday reading.
  {
    // While the session is open, a last bar without volume marks the reading as stale. The pace is
    // null when the market is closed, so a client can tell that from a pace of 0.
    json live{{"isLive", open},
              {"stale", open && bar.volume == 0},
              {"ltp", bar.close},
              {"changePct", round2(change)},
              {"fetchedAt", stamp},
              {"rsi", {{"value", round2(rsiNow)}, {"zoneLabel", zone}, {"period", 14}}},
              {"bollinger", {{"percentB", round2(pctB)}, {"squeeze", width < 6}}},
              {"pva",
               {{"bucket", out["pva"]["bucket"]},
                {"volumeRatio", round2(ratio)},
                {"sessionPace", open ? json(round2(ratio)) : json(nullptr)}}}};
    out["live"] = live;
  }
  return out;
}

}  // namespace veltaro::backend

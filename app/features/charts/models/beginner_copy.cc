/*
 * Turns an indicator's settings, series and crossovers into plain-English text for a chart: a
 * tone, a summary, and a title and body explaining why the stock matched. The RSI, MACD and EMA
 * builders follow one path: an empty series gives loading text, then the latest point sets the
 * tone, optional sentences are gathered and joined, and the explanation is chosen to agree with
 * the tone. They read the series and the cross lists as oldest first, so the newest entry is at
 * the back. The glossary builder stands apart and needs only the config. Nothing is kept between
 * calls.
 */
#include "app/features/charts/models/beginner_copy.h"

#include <cctype>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

// Fixed at compile time, unlike the AppColors values, which are fetched anew whenever the glossary
// is built.
constexpr Color kBrandGreenColor = Color::hex(0x009E72);
constexpr Color kAmber = Color::hex(0xC98F0A);

std::string fixed(double v, int decimals) {
  return plainFixed(v, decimals);
}

// Puts one space between parts and none at the ends, so each sentence must bring its own full
// stop. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, which a plain char can hold for non-ASCII bytes.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "Last <what> was today." / "... was 1 day ago." / "... was N days ago."
std::string crossAge(const std::string& what, long days) {
  if (days == 0) return "Last " + what + " was today.";
  if (days == 1) return "Last " + what + " was 1 day ago.";
  return "Last " + what + " was " + std::to_string(days) + " days ago.";
}

// The paragraph a latest reading's divergence tag adds to the why-matched text.
std::string divergenceNote(const std::optional<std::string>& tag, const char* bullish,
                           const char* bearish) {
  // An empty optional compares unequal to both tags, so a missing tag falls through to the empty
  // string, as does an unknown one. The two line breaks set the note off as its own paragraph.
  if (tag == "bullish_divergence") return std::string("\n\n") + bullish;
  if (tag == "bearish_divergence") return std::string("\n\n") + bearish;
  return {};
}

}  // namespace

// Places the newest available RSI in one of four zones, and the zone then drives the tone, the
// extra sentence and the explanation. The trend sentence is worked out separately, from the last
// six points.
BeginnerCopy rsiCopyFor(const IndicatorChartConfigRsi& config,
                        const std::vector<RsiSeriesPoint>& points) {
  const std::string p = std::to_string(config.period);
  if (points.empty()) {
    return {"neutral", "Loading RSI " + p + "...", "Why this matched",
            "Once the chart loads we will show where RSI sits today and whether the stock is "
            "currently overbought or oversold."};
  }
  const RsiSeriesPoint* latest = nullptr;
  // Walks back from the newest point past those without a reading. The pointer found refers into
  // `points`, so it is good only while that vector is unchanged.
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    if (it->rsi) {
      latest = &*it;
      break;
    }
  }
  if (!latest) {
    return {"neutral", "Not enough history yet for RSI " + p + " on this stock.",
            "Why this matched",
            "RSI needs at least " + p +
                " trading days of price history before it can produce a reading. Pick a longer "
                "range above the chart."};
  }
  const double v = *latest->rsi;
  std::string zone, tone;
  // The order of the tests matters: the extremes come before the midline, or 75 would count as
  // upper neutral. Limits are inclusive, so 70 is overbought, 30 is oversold and 50 is upper
  // neutral. The tone at the extremes looks to a reversal, which is why a high RSI reads bearish
  // there but bullish between 50 and 70.
  if (v >= 70) {
    zone = "overbought", tone = "bearish";
  } else if (v <= 30) {
    zone = "oversold", tone = "bullish";
  } else if (v >= 50) {
    zone = "upper neutral", tone = "bullish";
  } else {
    zone = "lower neutral", tone = "bearish";
  }
  std::vector<std::string> sentences{"RSI is at " + fixed(v, 1) + " — " + zone + " territory."};
  if (zone == "overbought") {
    sentences.push_back("Pullback risk is elevated; many traders trim positions here.");
  }
  if (zone == "oversold") {
    sentences.push_back("Bounce potential is elevated; many traders look for entries here.");
  }
  // Six points fill two windows of three. With fewer, the unsigned subtraction below would wrap
  // around to a huge index.
  if (points.size() >= 6) {
    // Averages the readings among three points starting at `from`, and gives nothing when fewer
    // than two exist. Readings of 40, none and 44 average to 42, since the sum is divided by the
    // readings found and not by three.
    auto mean = [&](size_t from) -> std::optional<double> {
      double sum = 0;
      int n = 0;
      for (size_t i = from; i < from + 3; ++i) {
        if (points[i].rsi) sum += *points[i].rsi, ++n;
      }
      if (n < 2) return std::nullopt;
      return sum / n;
    };
    // With 20 points these windows cover indexes 17 to 19 and 14 to 16. They are counted from the
    // end of the series, not from `latest`, so a run of missing readings at the end can silence
    // the trend sentence.
    const auto recent = mean(points.size() - 3);
    const auto prior = mean(points.size() - 6);
    if (recent && prior) {
      // A change of up to 2 points either way counts as noise: from a prior mean of 50, a recent
      // mean of 52 says nothing, while 52.5 says rising.
      if (*recent > *prior + 2) sentences.push_back("RSI is rising — momentum is picking up.");
      if (*recent < *prior - 2) sentences.push_back("RSI is falling — momentum is cooling off.");
    }
  }
  // The title and body start empty and are filled by the branches below, the last of which takes
  // lower neutral.
  BeginnerCopy copy{tone, joined(sentences), "", ""};
  if (zone == "overbought") {
    copy.whyTitle = "Overbought — caution above 70";
    copy.whyBody =
        "When RSI climbs above 70, the stock has rallied quickly relative to its recent history. "
        "That does not automatically mean it will fall — strong trends can stay overbought for "
        "weeks — but fresh entries here carry a worse risk/reward. The classic reversal signal is "
        "RSI curling back below 70 from above.";
  } else if (zone == "oversold") {
    copy.whyTitle = "Oversold — bounce potential below 30";
    copy.whyBody =
        "When RSI drops below 30, the stock has sold off quickly relative to its recent history. "
        "Strong downtrends can stay oversold for weeks, but this zone is where bounces often "
        "start. The classic entry signal is RSI curling back above 30 from below.";
  } else if (zone == "upper neutral") {
    copy.whyTitle = "Bullish drift — RSI above midline";
    copy.whyBody =
        "RSI between 50 and 70 means buyers are in control but the stock is not yet stretched. "
        "This is the \"comfortable\" trend zone — continuation is more likely than reversal.";
  } else {
    copy.whyTitle = "Bearish drift — RSI below midline";
    copy.whyBody =
        "RSI between 30 and 50 means sellers are in control but the stock is not yet washed out. "
        "This is the \"comfortable\" downtrend zone — continuation is more likely than reversal.";
  }
  // Appended after the branches, since they assign the body and would overwrite the note. The tag
  // comes from the reading the summary quotes, so a divergence on an earlier point is not
  // mentioned.
  copy.whyBody += divergenceNote(
      latest->divergence,
      "Bullish divergence: price made a new low but RSI did not. Often an early warning of a "
      "reversal up.",
      "Bearish divergence: price made a new high but RSI did not. Often an early warning of a "
      "reversal down.");
  return copy;
}

// Compares MACD with its signal line at the newest complete point, and that one comparison settles
// the tone, the first sentence, the title and the body. A recent crossover and the histogram's
// growth only add sentences to the summary.
BeginnerCopy macdCopyFor(const std::vector<MacdCrossEvent>& crosses,
                         const std::vector<MacdSeriesPoint>& points) {
  if (points.empty()) {
    return {"neutral", "Loading MACD values...", "Why this matched",
            "Once the chart loads we will show exactly where the MACD line crossed signal and "
            "what the histogram is telling you."};
  }
  const MacdSeriesPoint* latest = nullptr;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    // All three values must be present on the same point. The comparison below dereferences MACD
    // and signal without another check.
    if (it->macd && it->signal && it->histogram) {
      latest = &*it;
      break;
    }
  }
  if (!latest) {
    return {"neutral", "Not enough history yet for MACD on this stock.", "Why this matched",
            "MACD needs at least 26 + 9 = 35 trading days of price history before it can produce "
            "a reading. Pick a longer range above the chart."};
  }
  // A tie counts as above, so equal lines read as bullish.
  const bool above = *latest->macd >= *latest->signal;
  std::vector<std::string> sentences{
      above ? "MACD sits above its signal line — buyers in control."
            : "MACD sits below its signal line — sellers in control.",
      *latest->macd >= 0 ? "Both lines are above the zero line, confirming an uptrend."
                         : "Both lines are below the zero line, confirming a downtrend."};
  if (!crosses.empty()) {
    const MacdCrossEvent& last = crosses.back();
    // The age is the number of points after the cross: with 100 points and a cross at index 97, it
    // is 100 - 97 - 1 = 2. The index must therefore refer to this same series.
    const long days = static_cast<long>(points.size()) - last.index - 1;
    // Leaves out a cross more than 21 points old, and also one whose index lies beyond the series,
    // which would make the age negative.
    if (days >= 0 && days <= 21) {
      sentences.push_back(
          crossAge(std::string(last.bullish ? "bullish" : "bearish") + " crossover", days));
    }
  }
  // Compares the total bar size of the last three points with that of the three before. The length
  // check also keeps n - 6 from wrapping below zero.
  if (points.size() >= 6) {
    const size_t n = points.size();
    bool allRecent = true;
    double recent = 0, prior = 0;
    for (size_t i = n - 3; i < n; ++i) {
      if (!points[i].histogram)
        allRecent = false;
      else
        recent += std::fabs(*points[i].histogram);
    }
    for (size_t i = n - 6; i < n - 3; ++i) {
      if (points[i].histogram) prior += std::fabs(*points[i].histogram);
    }
    // One missing bar among the newest three drops the sentence, since a sum of fewer bars would
    // look like shrinking.
    if (allRecent) {
      // A 5% band on each side keeps small changes quiet. If the prior bars sum to 2.0, the recent
      // ones must exceed 2.1 to be expanding or fall under 1.9 to be shrinking.
      if (recent > 1.05 * prior) {
        sentences.push_back("Histogram is expanding — momentum is building.");
      } else if (recent < 0.95 * prior) {
        sentences.push_back("Histogram is shrinking — momentum is fading.");
      }
    }
  }
  BeginnerCopy copy{
      above ? "bullish" : "bearish", joined(sentences),
      above ? "Bullish momentum — MACD leading signal" : "Bearish momentum — MACD trailing signal",
      ""};
  copy.whyBody =
      above ? "When MACD sits above its signal line, the most recent price moves are stronger "
              "than the longer trend. Many traders read this as a continuation cue — especially "
              "when both lines are above zero. A failure here would be the MACD curling back "
              "down toward signal without crossing."
            : "When MACD sits below its signal line, the most recent price moves are weaker than "
              "the longer trend. Many traders read this as a sell or \"stay out\" cue — "
              "especially when both lines are below zero. The first sign of a turn is MACD "
              "flattening and curling back up toward signal.";
  // Added last, once the body is set, and taken from the same point that decided the tone.
  copy.whyBody += divergenceNote(
      latest->divergence,
      "Bullish divergence detected — price made a new low but MACD did not. This often precedes "
      "a bounce.",
      "Bearish divergence detected — price made a new high but MACD did not. This often precedes "
      "a pullback.");
  return copy;
}

// An indicator of "ema" with a fast period of 20 gives "EMA 20". The name comes from the config,
// so another kind of average is labelled correctly too.
std::string emaFastLabel(const IndicatorChartConfigEma& c) {
  return upper(c.indicator) + " " + std::to_string(c.fast);
}
std::string emaSlowLabel(const IndicatorChartConfigEma& c) {
  return upper(c.indicator) + " " + std::to_string(c.slow);
}
// Joins both periods under one name, as in "EMA 20/50 crossover".
std::string emaShortLabel(const IndicatorChartConfigEma& c) {
  return upper(c.indicator) + " " + std::to_string(c.fast) + "/" + std::to_string(c.slow) +
         " crossover";
}

// Judges the setup by the last point alone, without searching back for an older reading as the RSI
// and MACD builders do. Crosses and price add sentences but do not alter the tone.
BeginnerCopy emaCopyFor(const IndicatorChartConfigEma& config,
                        const std::vector<EmaCrossEvent>& crosses, std::optional<double> lastPrice,
                        const std::vector<EmaSeriesPoint>& points) {
  const std::string fast = emaFastLabel(config), slow = emaSlowLabel(config);
  if (points.empty()) {
    return {"neutral", "Loading " + fast + " and " + slow + "...", "Why this matched",
            "Once the chart loads we will show exactly where " + fast + " crossed " + slow +
                " and what that means for " + emaShortLabel(config) + "."};
  }
  const EmaSeriesPoint& last = points.back();
  // Missing averages are tested first, so the comparison dereferences them only when both exist.
  // Equal averages count as bullish.
  const std::string tone = !last.fast || !last.slow   ? "neutral"
                           : *last.fast >= *last.slow ? "bullish"
                                                      : "bearish";
  std::vector<std::string> sentences;
  // With both averages present the tone cannot be neutral, so the two wordings cover every case.
  if (last.fast && last.slow) {
    sentences.push_back(tone == "bullish" ? fast + " sits above " + slow + " — bullish territory."
                                          : fast + " sits below " + slow + " — bearish territory.");
  }
  if (!crosses.empty()) {
    const EmaCrossEvent& e = crosses.back();
    // Same count as for MACD, but with no upper limit on age: in a series of 250 points, a cross
    // at index 49 is reported as 200 days ago.
    const long days = static_cast<long>(points.size()) - e.index - 1;
    sentences.push_back(crossAge(e.bullish ? "bullish cross" : "bearish cross", days));
  }
  // A price exactly equal to the fast average adds no sentence.
  if (lastPrice && last.fast) {
    if (*lastPrice > *last.fast) sentences.push_back("Price is currently above " + fast + ".");
    if (*lastPrice < *last.fast) sentences.push_back("Price is currently below " + fast + ".");
  }
  // The list is empty when there is no cross and too few averages to compare, and the fallback
  // then keeps the summary from being blank.
  BeginnerCopy copy{tone,
                    sentences.empty()
                        ? "No clear " + fast + " / " + slow + " signal yet for this stock."
                        : joined(sentences),
                    "", ""};
  if (tone == "bullish") {
    copy.whyTitle = "Bullish setup — fast trend leading";
    copy.whyBody = "When the fast moving average (" + fast + ") sits above the slow one (" + slow +
                   "), short-term price action is stronger than the longer trend. Traders often "
                   "read this as a confirmation to stay long or enter on dips. Watch for the fast "
                   "line to flatten or roll over — that's the first sign momentum is cooling.";
  } else if (tone == "bearish") {
    copy.whyTitle = "Bearish setup — fast trend weakening";
    copy.whyBody = "When the fast moving average (" + fast + ") slips below the slow one (" + slow +
                   "), short-term price action is weaker than the longer trend. This is a common "
                   "sell or \"stay out\" signal. A reversal shows up first as the fast line "
                   "flattening and curling back above slow.";
  } else {
    copy.whyTitle = "Trend forming";
    copy.whyBody = "Not enough crosses recorded for " + fast + " and " + slow +
                   " yet. Zoom out or pick a longer range to see prior crossover history.";
  }
  return copy;
}

// Lists the parts of a chart in order, each with a term, a colour, an icon name and an
// explanation. Candles come first for every config. One branch then adds the entries of the
// config's own indicator, and a config that is none of the three keeps the candles alone.
std::vector<GlossaryEntry> entriesFor(const IndicatorChartConfig& config) {
  std::vector<GlossaryEntry> out{
      {"Candles", kBrandGreenColor, "candlestick-chart",
       "Each bar shows one day of trading. Green means the close was higher than the open (price "
       "went up that day). Red means it closed lower. The thin line on top and bottom is the "
       "highest and lowest price reached during the day."}};
  if (const auto* r = config.rsi()) {
    // The period is written into both the term and its explanation, so the text follows the
    // config. The zone limits of 70, 30 and 50 are fixed wording and must agree with those in
    // rsiCopyFor.
    const std::string p = std::to_string(r->period);
    out.push_back({"RSI " + p + " line", AppColors::info(), "activity",
                   "Measures how fast and how much price has moved over the last " + p +
                       " trading days, on a scale of 0 to 100. High values mean the stock has "
                       "rallied quickly; low values mean it has fallen quickly."});
    out.push_back({"Overbought zone (above 70)", AppColors::loss(), "trending-down",
                   "Red wash at the top of the panel. When RSI sits in this zone the stock has "
                   "rallied \"too far too fast\" by recent history. Pullback risk is elevated. "
                   "Strong uptrends can stay overbought for weeks though, so this is a caution, "
                   "not an automatic sell."});
    out.push_back({"Oversold zone (below 30)", AppColors::gain(), "trending-up",
                   "Green wash at the bottom of the panel. When RSI sits in this zone the stock "
                   "has sold off \"too far too fast\" by recent history. Bounce potential is "
                   "elevated. Strong downtrends can stay oversold for weeks though, so this is a "
                   "caution, not an automatic buy."});
    out.push_back({"50 midline", AppColors::textSecondary(), "minus",
                   "The dashed line through the middle of the panel. Above 50 = buyers in "
                   "control. Below 50 = sellers in control. The 50 cross is a common momentum "
                   "signal in trending markets."});
    out.push_back({"Divergence pins", kBrandGreenColor, "shuffle",
                   "Triangles mark where price moved one way but RSI moved the opposite way "
                   "(e.g., price new low, RSI higher low). These are classic early-warning signs "
                   "of a possible reversal."});
  } else if (config.macd()) {
    // Unlike the other two branches, this one reads nothing from the config: the 12, 26 and 9 days
    // are literal text and would need editing if the periods changed.
    out.push_back({"MACD line", AppColors::info(), "activity",
                   "The difference between a fast (12-day) and slow (26-day) exponential moving "
                   "average. When it is positive, the short-term trend is stronger than the "
                   "long-term trend."});
    out.push_back({"Signal line", kAmber, "minus",
                   "A 9-day average of the MACD line itself — a smoothed version used to spot "
                   "turning points. Crossings between MACD and signal are the most common MACD "
                   "trade trigger."});
    out.push_back({"Histogram bars", AppColors::gain(), "bar-chart-3",
                   "The gap between MACD and signal, drawn as bars. Green bars growing taller = "
                   "bullish momentum is accelerating. Red bars growing taller = bearish momentum "
                   "is accelerating. Bars shrinking back toward zero = momentum is fading."});
    out.push_back({"Zero line", AppColors::textSecondary(), "move",
                   "The dashed line through the middle of the MACD panel. When MACD is above zero "
                   "the overall trend is up; below zero, it is down. A MACD crossover above zero "
                   "is considered a stronger bullish signal than one below."});
    out.push_back({"Crossover dots", kBrandGreenColor, "crosshair",
                   "A ringed dot marks where MACD crossed its signal line. The dot that matches "
                   "the scanner's direction is highlighted; older crosses are dimmed so you can "
                   "still see history."});
    out.push_back({"Divergence", AppColors::loss(), "shuffle",
                   "When price makes a new high (or low) but MACD does NOT, that is called "
                   "divergence — a common early warning that the trend is weakening. The status "
                   "banner above the chart flags these when they appear."});
  } else if (const auto* e = config.ema()) {
    // The upper-cased name and the two periods build the terms, for example "EMA 20 — Fast line",
    // which begins like the label from emaFastLabel so that summary and glossary match.
    const std::string n = upper(e->indicator);
    const std::string f = std::to_string(e->fast), s = std::to_string(e->slow);
    out.push_back({n + " " + f + " — Fast line", AppColors::info(), "activity",
                   "A smoothed average of the last " + f +
                       " closing prices. Reacts quickly to recent price moves."});
    out.push_back({n + " " + s + " — Slow line", kAmber, "activity",
                   "A smoothed average of the last " + s +
                       " closing prices. Lags behind, showing the longer-term trend."});
    out.push_back({"Crossover arrows", AppColors::gain(), "crosshair",
                   "Triangles mark where fast crosses above slow (bullish) or below (bearish). "
                   "These are common buy/sell signals."});
    out.push_back({"Background zones", AppColors::textSecondary(), "square",
                   "A faint green wash means fast sits above slow (bullish territory). A red wash "
                   "means fast is below slow (bearish)."});
  }
  return out;
}

}  // namespace veltaro

/*
 * Turns a StockSignals reply into the short sentences, labels, colours and price levels shown to
 * the reader. A run of private functions each looks at one aspect of the reply and returns a Read,
 * or nothing when that aspect is missing or unrecognised; collectReads gathers these in a fixed
 * order and buildShareSummary puts the first five in its message. nearestLevels feeds both the
 * levels sentence and deriveProofLevels, so the two agree on support and resistance. levelRoom
 * relies on the high-to-low order that collectLevels produces. The functions keep no changing
 * state of their own.
 */
#include "app/features/signals/utils/technical_reads.h"

#include <algorithm>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro::technicals {

namespace {

// Expects bare digits with no sign or decimal point, which groupedNumber has already split off. A
// comma goes in wherever the digits left are a multiple of three: "1234567" has 6 left at index 1
// and 3 left at index 4, giving "1,234,567".
std::string grouped(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Thousands grouped, `decimals` places, trailing zeros dropped when `trim`.
std::string groupedNumber(double value, int decimals, bool trim) {
  // Formatted without its sign so that a minus never reaches grouped() as if it were a digit; the
  // sign is put back at the end.
  std::string text = plainFixed(std::fabs(value), decimals);
  std::string whole = text, frac;
  if (auto dot = text.find('.'); dot != std::string::npos) {
    whole = text.substr(0, dot);
    frac = text.substr(dot + 1);
  }
  if (trim) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  }
  std::string out = grouped(whole);
  if (!frac.empty()) out += "." + frac;
  // Checked on the finished text, not on the value, so a tiny negative does not show as "-0":
  // -0.0004 with three places trims to "0" and gets no minus.
  const bool zero = out.find_first_not_of("0.,") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + out;
}

std::string one(double v) {
  return plainFixed(v, 1);
}

const char* kindAction(DowKind kind) {
  switch (kind) {
    case DowKind::level:
      return "broke a key level";
    case DowKind::swing:
      return "broke its recent swing high";
    case DowKind::trendline:
      return "broke its trendline";
    case DowKind::range:
      return "broke out of its range";
  }
  return "";
}

// The order is a priority: breakoutRead and deriveProofLevels both walk it from the front and stop
// at the first usable break, so reordering it changes which break is reported.
constexpr DowKind kKinds[] = {DowKind::level, DowKind::swing, DowKind::trendline, DowKind::range};

// An entry of the reply's object `section` as text: absent or null is "", a text as sent
// (untrimmed), anything else its JSON form.
std::string rawText(const nlohmann::json& raw, const char* section, const char* key) {
  const auto* sec = member(raw, section);
  if (!sec || !sec->is_object()) return {};
  const auto* v = member(*sec, key);
  if (!v || v->is_null()) return {};
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}
// Stricter than rawText: a number sent as text counts as absent, as do a missing section and a
// section that is not an object.
std::optional<double> rawNumber(const nlohmann::json& raw, const char* section, const char* key) {
  const auto* sec = member(raw, section);
  if (!sec || !sec->is_object()) return std::nullopt;
  const auto* v = member(*sec, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

// Reads the trend section straight from the raw reply. A trend word outside the three known ones
// gives no sentence rather than a guess.
std::optional<Read> trendRead(const StockSignals& s) {
  const auto* sec = member(s.raw, "trend");
  if (!sec || !sec->is_object()) return std::nullopt;
  const std::string t = rawText(s.raw, "trend", "trend");
  if (t == "uptrend") {
    std::string text = "Uptrend \u2014 higher highs & higher lows";
    // The move is added only when it is above zero, so the fixed "+" in the text holds.
    if (auto h = rawNumber(s.raw, "trend", "highMovePct"); h && *h > 0) {
      text += " (+" + one(*h) + "% off the low base)";
    }
    return Read{text, ReadTone::bullish};
  }
  if (t == "downtrend") return Read{"Downtrend \u2014 lower highs & lower lows", ReadTone::bearish};
  if (t == "sideways") return Read{"Sideways \u2014 no clear trend yet", ReadTone::neutral};
  return std::nullopt;
}

// Reports one break at most. Rows are tried kind by kind in kKinds order, and the pivot is
// consulted only when no row of any kind is a break event.
std::optional<Read> breakoutRead(const StockSignals& s) {
  for (DowKind kind : kKinds) {
    for (const DowRow& row : s.dowRows(kind)) {
      const std::string type = row.kind();
      // Rows that are merely near a level are passed over here, so a later row or kind can still
      // supply the sentence.
      if (!dowIsBreakEvent(type)) continue;
      const bool bull = dowIsBullish(type);
      std::string text = std::string(bull ? "Bullish: " : "Bearish: ") + kindAction(kind);
      if (row.breakoutMovePct() > 0) text += " (+" + one(row.breakoutMovePct()) + "%)";
      return Read{text, bull ? ReadTone::bullish : ReadTone::bearish};
    }
  }
  if (s.pivot) {
    // Cleared resistance is tested first, so it wins if the pivot carries both a breakout and a
    // breakdown.
    if (!s.pivot->breakout().empty()) {
      return Read{"Bullish: cleared pivot resistance", ReadTone::bullish};
    }
    if (!s.pivot->breakdown().empty()) {
      return Read{"Bearish: lost pivot support", ReadTone::bearish};
    }
  }
  return std::nullopt;
}

std::optional<Read> volumeRead(const StockSignals& s) {
  if (!s.pva) return std::nullopt;
  const std::string bucket = s.pva->bucket();
  const std::string r = volumeRatioText(s.pva->volumeRatio()) + "\u00D7 avg vol";
  std::string text;
  if (bucket == "bullishConfirmed") {
    text = "Up on strong volume (" + r + ") \u2014 looks real";
  } else if (bucket == "bullishWeak") {
    text = "Up but on light volume (" + r + ") \u2014 unconfirmed";
  } else if (bucket == "bearishConfirmed") {
    text = "Down on strong volume (" + r + ") \u2014 real selling";
  } else if (bucket == "bearishWeak") {
    text = "Down on light volume (" + r + ") \u2014 low conviction";
  } else if (bucket == "neutral") {
    text = "Quiet \u2014 little volume conviction (" + r + ")";
  } else {
    // An unknown bucket ends here, so the tone test below only sees the five names handled above.
    return std::nullopt;
  }
  // rfind with position 0 is a prefix test, so the confirmed and weak forms of a direction share
  // one tone.
  const ReadTone tone = bucket.rfind("bullish", 0) == 0   ? ReadTone::bullish
                        : bucket.rfind("bearish", 0) == 0 ? ReadTone::bearish
                                                          : ReadTone::neutral;
  return Read{text, tone};
}

// The band decides whether there is a sentence; the position is an optional extra. With
// "middleChannel" and 48 the text is "Mid-channel (48% up the channel)", and without a number the
// bracket is left out.
std::optional<Read> channelRead(const StockSignals& s) {
  const auto* sec = member(s.raw, "channel");
  if (!sec || !sec->is_object()) return std::nullopt;
  const std::string band = rawText(s.raw, "channel", "band");
  std::string suffix;
  if (auto p = rawNumber(s.raw, "channel", "positionPct")) {
    suffix = " (" + plainFixed(*p, 0) + "% up the channel)";
  }
  if (band == "upperChannel") return Read{"Near the top of its channel" + suffix};
  if (band == "middleChannel") return Read{"Mid-channel" + suffix};
  if (band == "lowerChannel") return Read{"Near the bottom of its channel" + suffix};
  return std::nullopt;
}

struct Nearest {
  std::optional<SrLevel> support, resistance;
};
// Finds the closest level on each side in one pass. Any kind other than "support" is held as
// resistance, and a side with no levels stays empty.
Nearest nearestLevels(const SrLadder& ladder) {
  Nearest out;
  for (const SrLevel& level : ladder.levels()) {
    auto& held = level.kind() == "support" ? out.support : out.resistance;
    // Distances are compared by size, so -1.2 beats 3.0 within the same side. The strict
    // comparison keeps the earlier level when two are equally far.
    if (!held || std::fabs(level.distancePct()) < std::fabs(held->distancePct())) held = level;
  }
  return out;
}

// Builds one or two parts, resistance first, and joins them with a middle dot. A side that has no
// level simply leaves its part out.
std::optional<Read> levelsRead(const StockSignals& s) {
  if (!s.sr || s.sr->levels().empty()) return std::nullopt;
  const Nearest n = nearestLevels(*s.sr);
  std::vector<std::string> parts;
  if (n.resistance) {
    parts.push_back("Resistance " + rupees(n.resistance->price()) + " (" +
                    one(std::fabs(n.resistance->distancePct())) + "% away)");
  }
  if (n.support) {
    // A support anchored at the 52-week high gets its own wording, because the price is then above
    // a former high and not just above a floor.
    if (n.support->isAnchor() && n.support->anchorType() == "week52High") {
      parts.push_back("Holding above its 52-wk high " + rupees(n.support->price()));
    } else {
      parts.push_back("Support " + rupees(n.support->price()));
    }
  }
  if (parts.empty()) return std::nullopt;
  std::string text = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) text += " \u00B7 " + parts[i];
  return Read{text};
}

std::optional<Read> fibRead(const StockSignals& s) {
  if (!s.fibonacci) return std::nullopt;
  const std::string label = s.fibonacci->nearestLevelLabel();
  if (label.empty()) return std::nullopt;
  return Read{std::string("Fib ") + (s.fibonacci->trend() == "up" ? "up" : "down") +
              "-swing \u2014 testing the " + label + " level"};
}

// Takes the first swing target with a positive upside, in the order the rows and targets arrive.
// It does not search for the nearest one.
std::optional<Read> targetRead(const StockSignals& s) {
  for (const DowRow& row : s.dowRows(DowKind::swing)) {
    for (const DowTarget& t : row.targets()) {
      if (t.upsidePct() > 0) {
        return Read{"Next target " + rupees(t.price()) + " (+" + one(t.upsidePct()) + "%)",
                    ReadTone::bullish};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

// Keeps up to three decimals but drops trailing zeros, so 1234.5 becomes "Rs 1,234.5" and 1200
// becomes "Rs 1,200".
std::string rupees(double price) {
  return "Rs " + groupedNumber(price, 3, true);
}

std::string signedPct(double value) {
  return (value >= 0 ? "+" : "") + plainFixed(value, 2) + "%";
}

std::string volumeRatioText(double ratio) {
  if (std::fabs(ratio - std::round(ratio)) < 0.05) return plainFixed(std::round(ratio), 0);
  return one(ratio);
}

// Gives month and day without the year. Empty text becomes a dash, and text that does not parse as
// a day is returned as it came.
std::string dateLabel(const std::string& text) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.empty()) return "\u2014";
  const auto day = parseIsoDay(text);
  if (!day) return text;
  const std::chrono::year_month_day ymd{*day};
  // chrono months count from 1 and the table from 0, hence the subtraction; March is 3 and picks
  // index 2.
  return std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

// Sheds detail as the price grows, to keep labels narrow: 45.5 stays "45.5", 250 has no decimals,
// 1234 becomes "1,234" and 250000 becomes "250k". The tests must run from the largest limit down.
std::string shortPrice(double v) {
  if (v >= 100000) return plainFixed(v / 1000, 0) + "k";
  if (v >= 1000) return groupedNumber(v, 0, false);
  if (v >= 100) return plainFixed(v, 0);
  return one(v);
}

// Uses South Asian units, where a lakh is 1e5, a crore 1e7 and an arba 1e9. 25000000 passes the
// crore test and gives "Rs 2.5 crore"; amounts under a lakh are written out whole.
std::string moneyWords(double x) {
  if (x >= 1e9) return "Rs " + one(x / 1e9) + " arba";
  if (x >= 1e7) return "Rs " + one(x / 1e7) + " crore";
  if (x >= 1e5) return "Rs " + one(x / 1e5) + " lakh";
  return "Rs " + plainFixed(x, 0);
}

// The order of the add calls is the order of display, and it also decides which reads survive the
// limit of five in buildShareSummary.
std::vector<Read> collectReads(const StockSignals& s) {
  std::vector<Read> out;
  // Skips missing or empty reads. A tone passed here replaces the one in the read, which is how
  // the channel, levels and Fibonacci reads become neutral though their functions set no tone.
  auto add = [&](std::optional<Read> r, std::optional<ReadTone> tone = std::nullopt) {
    if (!r || r->text.empty()) return;
    if (tone) r->tone = *tone;
    out.push_back(std::move(*r));
  };
  add(trendRead(s));
  add(breakoutRead(s));
  add(volumeRead(s));
  add(channelRead(s), ReadTone::neutral);
  add(levelsRead(s), ReadTone::neutral);
  add(fibRead(s), ReadTone::neutral);
  add(targetRead(s), ReadTone::bullish);
  return out;
}

// Both limits are inclusive, so exactly 9.5 or -9.5 counts as a circuit; anything between them
// gives no phrase.
std::optional<std::string> circuitPhrase(double c) {
  if (c >= 9.5) return "Hit upper circuit (" + signedPct(c) + ")";
  if (c <= -9.5) return "Hit lower circuit (" + signedPct(c) + ")";
  return std::nullopt;
}

Color toneColor(ReadTone tone) {
  switch (tone) {
    case ReadTone::bullish:
      return AppColors::gain();
    case ReadTone::bearish:
      return AppColors::loss();
    case ReadTone::neutral:
      break;
  }
  return AppColors::textSecondary();
}

// Support and Fibonacci levels leave the switch and share the brand green at the end.
Color ProofLevel::color() const {
  switch (kind) {
    case ProofLevelKind::resistance:
      return AppColors::loss();
    case ProofLevelKind::broke:
      return Color::hex(0xC98F0A);
    case ProofLevelKind::support:
    case ProofLevelKind::fibonacci:
      break;
  }
  return kBrandGreen;
}

// Yields at most one resistance, one support, one Fibonacci level and one broken level, in that
// order and not by price.
std::vector<ProofLevel> deriveProofLevels(const StockSignals& s) {
  std::vector<ProofLevel> out;
  if (s.sr) {
    const Nearest n = nearestLevels(*s.sr);
    if (n.resistance) out.push_back({n.resistance->price(), "R", ProofLevelKind::resistance});
    if (n.support) out.push_back({n.support->price(), "S", ProofLevelKind::support});
  }
  if (s.fibonacci) {
    const std::string nearest = s.fibonacci->nearestLevelLabel();
    for (const FibLevel& level : s.fibonacci->levels()) {
      // Matched by label, because the reply names its nearest level by label only; the price comes
      // from the level list.
      if (level.label() == nearest) {
        out.push_back({level.price(), "Fib " + level.label(), ProofLevelKind::fibonacci});
        break;
      }
    }
  }
  for (DowKind kind : kKinds) {
    for (const DowRow& row : s.dowRows(kind)) {
      if (!dowIsBreakEvent(row.kind())) continue;
      // Each kind keeps its broken price in a different place: a trendline in its projected value,
      // a range in the edge that gave way, and level and swing rows in the level itself.
      const double price = kind == DowKind::trendline ? row.projected()
                           : kind == DowKind::range   ? row.brokenEdge()
                                                      : row.level();
      if (price > 0) {
        out.push_back({price, "Broke", ProofLevelKind::broke});
        // One broken level is enough, so this leaves both loops. If the price was not positive,
        // the break below moves on to the next kind instead.
        return out;
      }
      break;  // only the kind's first completed break counts
    }
  }
  return out;
}

// Spreads labels so that neighbours do not overlap, moving a crowded one to a larger y. With ys 50
// and 52, top 0, bottom 100 and slot 10, the first stays at 50 and the second moves to 60. Results
// line up with the input order, not the sorted one.
std::vector<double> proofLabelCentres(const std::vector<double>& ys, double top, double bottom,
                                      double slot) {
  std::vector<size_t> order(ys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices rather than values, so each centre can be written back to its own label. Equal
  // positions keep their input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ys[a] < ys[b]; });
  std::vector<double> out(ys.size());
  const double lo = top + slot / 2, hi = bottom - slot / 2;
  // One slot above the first allowed centre, so the first label is not pushed down: with top 0 and
  // slot 10 the first allowed centre is 5 and this starts at -5.
  double previous = top + slot / 2 - slot;
  for (size_t i : order) {
    double centre = std::max(ys[i], previous + slot);
    // Keeps half a slot free at both ends, so a label at 98 with bottom 100 and slot 10 is drawn
    // at 95.
    centre = std::max(lo, std::min(hi, centre));
    out[i] = centre;
    previous = centre;
  }
  return out;
}

// Collects whole lines first and joins them at the end, which avoids a trailing newline. Optional
// lines, such as the company name, date and circuit phrase, drop out without leaving gaps.
std::string buildShareSummary(const StockSignals& s, const std::string& webAddress) {
  std::vector<std::string> lines;
  lines.push_back(s.companyName.empty() ? s.symbol : s.symbol + " \u2014 " + s.companyName);
  const char* arrow = s.changePct > 0 ? "\u25B2" : s.changePct < 0 ? "\u25BC" : "\u2022";
  std::string price = rupees(s.ltp) + "  " + arrow + " " + signedPct(s.changePct);
  if (!s.asOfDate.empty()) price += "  \u00B7  as of " + dateLabel(s.asOfDate);
  lines.push_back(price);
  if (auto c = circuitPhrase(s.changePct)) lines.push_back(*c);
  const auto reads = collectReads(s);
  if (!reads.empty()) {
    // An empty entry becomes a blank line once joined; it is added only when there are reads to
    // set apart.
    lines.emplace_back();
    for (size_t i = 0; i < reads.size() && i < 5; ++i) lines.push_back("\u2022 " + reads[i].text);
  }
  lines.emplace_back();
  lines.push_back("Full technicals on Veltaro \U0001F449 " + webAddress);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

const char* levelSourceName(LevelSource source) {
  switch (source) {
    case LevelSource::support:
      return "Support";
    case LevelSource::resistance:
      return "Resistance";
    case LevelSource::pivot:
      return "Pivot";
    case LevelSource::fibonacci:
      return "Fib";
  }
  return "";
}

Color levelSourceColor(LevelSource source) {
  switch (source) {
    case LevelSource::support:
      return AppColors::gain();
    case LevelSource::resistance:
      return AppColors::loss();
    case LevelSource::pivot:
      return kBrandGreen;
    case LevelSource::fibonacci:
      break;
  }
  return kAmber;
}

// Merges support, resistance, pivot and Fibonacci prices into one list from high to low, limited
// to those near the current price and thinned where they crowd.
std::vector<PriceLevel> collectLevels(const StockSignals& s) {
  const double p = s.ltp;
  // Later steps divide by this price. Written as a negated test so that NaN is turned away along
  // with zero and negatives.
  if (!(p > 0)) return {};
  std::vector<PriceLevel> all;
  if (s.sr) {
    for (const SrLevel& level : s.sr->levels()) {
      const double price = level.price();
      if (price > 0) {
        all.push_back(
            {price, level.kind() == "support" ? LevelSource::support : LevelSource::resistance});
      }
    }
  }
  if (s.pivot) {
    for (const auto& [name, value] : s.pivot->orderedLevels()) {
      if (value.is_number() && value.get<double>() > 0) {
        all.push_back({value.get<double>(), LevelSource::pivot});
      }
    }
  }
  if (s.fibonacci) {
    for (const FibLevel& level : s.fibonacci->levels()) {
      if (level.price() > 0) all.push_back({level.price(), LevelSource::fibonacci});
    }
  }
  // Keeps levels within 12% of the price, so at a price of 200 the list covers about 176 to 224.
  std::erase_if(all, [&](const PriceLevel& l) { return std::fabs(l.price - p) / p * 100 > 12; });
  // levelRoom depends on this descending order. Being stable, the sort leaves equal prices in the
  // order gathered, so support or resistance outranks pivot, and pivot outranks Fibonacci, in the
  // thinning below.
  std::stable_sort(all.begin(), all.end(),
                   [](const PriceLevel& a, const PriceLevel& b) { return a.price > b.price; });
  std::vector<PriceLevel> kept;
  for (const PriceLevel& l : all) {
    // Compares with kept levels only, so a chain of close levels is not swallowed whole. At a
    // price of 100, 105 is kept, 104.8 is dropped for being 0.2% away, and 104.5 is kept at 0.5%
    // from 105.
    const bool near = std::any_of(kept.begin(), kept.end(), [&](const PriceLevel& k) {
      return std::fabs(l.price - k.price) / p * 100 < 0.35;
    });
    if (!near) kept.push_back(l);
  }
  return kept;
}

// Needs levels sorted from high to low. For a price of 100 and levels 105, 102, 97 and 90, above
// ends as 102 with 2% of room and below is 97 with 3%.
LevelRoom levelRoom(const std::vector<PriceLevel>& levels, double price) {
  LevelRoom room;
  for (const PriceLevel& l : levels) {
    if (l.price > price) {
      room.above = l;  // the last of the above group is the lowest
    } else if (!room.below) {
      room.below = l;
    }
  }
  if (room.below && price > 0) room.downPct = (price - room.below->price) / price * 100;
  if (room.above && price > 0) room.upPct = (room.above->price - price) / price * 100;
  return room;
}

// The volume evaluation takes precedence over the price-volume row. A ratio of zero or less counts
// as no reading and falls through to the next source.
std::optional<double> volumeRatio(const std::optional<PvaRow>& pva,
                                  const std::optional<VolumeEval>& volume) {
  if (volume && volume->ratio() > 0) return volume->ratio();
  if (pva && pva->volumeRatio() > 0) return pva->volumeRatio();
  return std::nullopt;
}

// A spike overrides the ratio, so amber shows even where the ratio alone would give another
// colour.
Color volumeAccent(double ratio, bool spike) {
  if (spike) return kAmber;
  if (ratio >= 1) return kBrandGreen;
  return AppColors::textTertiary();
}

std::string volumeReading(double ratio) {
  const std::string r = one(ratio);
  if (ratio >= 2) return "Trading at " + r + "x its usual volume. Heavy interest today.";
  if (ratio >= 1.2) return "Trading at " + r + "x its usual volume. Slightly busier than normal.";
  if (ratio >= 0.8) return "Volume is about normal for this stock.";
  return "Only " + r + "x its usual volume. A quiet day, so moves carry less weight.";
}

Color biasColor(const std::string& bias) {
  if (bias == "bullish") return AppColors::gain();
  if (bias == "bearish") return AppColors::loss();
  return kAmber;
}

std::string plainVerdict(const TechnicalSummary& t) {
  // Tested before the bias, since a bias with nothing behind it would otherwise be worded as a
  // view.
  if (t.contributingCount() == 0) return "No indicator is giving a clear reading right now.";
  const std::string bias = t.bias();
  const char* phrase = bias == "bullish"   ? "lean up"
                       : bias == "bearish" ? "lean down"
                                           : "are split";
  return std::string("Most indicators ") + phrase +
         " on the daily chart. This is a summary of the signals below, not advice.";
}

std::string confidenceLine(std::int64_t n) {
  if (n <= 0) return "No signals contributed";
  if (n <= 2) return "Only " + std::to_string(n) + " signals agreed. Treat as a weak read.";
  if (n <= 4) return "Built from " + std::to_string(n) + " signals";
  return "Built from " + std::to_string(n) + " signals. Broad agreement.";
}

Color oddsAccent(const CandlePredict& p) {
  // Comes before the direction: when the interval spans even odds, neither up nor down has earned
  // a colour.
  if (p.ciCrossesCoinFlip()) return AppColors::textTertiary();
  return p.isUp() ? AppColors::gain() : AppColors::loss();
}

// Ignores letter case, and an unknown trust word gets the same muted colour as a low one.
Color trustColor(const std::string& trust) {
  const std::string t = asciiLower(trust);
  if (t == "high") return kBrandGreen;
  if (t == "medium") return kAmber;
  return AppColors::textTertiary();
}

std::string trustPillText(const std::string& trust, std::int64_t samples) {
  return samples > 0 ? std::to_string(samples) + " samples" : trust;
}

// A gap of 3 points or more either way counts as a real difference. For -4.2 the size is printed
// as "4.2" and the sign is carried by "worse".
Read edgeSentence(double e) {
  if (std::fabs(e) >= 3) {
    return Read{"This setup is " + one(std::fabs(e)) + " points " + (e > 0 ? "better" : "worse") +
                    " than a normal day.",
                e > 0 ? ReadTone::bullish : ReadTone::bearish};
  }
  return Read{"This setup behaves about the same as any normal day for this stock."};
}

// Clamps each end on its own to 0 to 100, so 95 with a half-width of 10 reads "Range 85% to 100%".
std::string rangeLine(double p, double h) {
  const auto clamp = [](double v) { return std::max(0.0, std::min(100.0, v)); };
  return "Range " + plainFixed(clamp(p - h), 0) + "% to " + plainFixed(clamp(p + h), 0) + "%";
}

std::string dowTitle(DowKind kind) {
  switch (kind) {
    case DowKind::level:
      return "Level breakout";
    case DowKind::swing:
      return "Swing breakout";
    case DowKind::trendline:
      return "Trendline breakout";
    case DowKind::range:
      return "Range breakout";
  }
  return "";
}

// Several wordings share one short label. A wording not listed is returned unchanged, so a new one
// still shows up as sent.
std::string dowLabel(const std::string& w) {
  if (w == "breakout" || w == "breaksResistance" || w == "breakoutZone" || w == "breakoutLongZone")
    return "Broke up";
  if (w == "breakdown" || w == "breaksSupport" || w == "breakdownZone" || w == "breakdownLongZone")
    return "Broke down";
  if (w == "brokeSwingHigh") return "Broke high";
  if (w == "brokeSwingLow") return "Broke low";
  if (w == "nearResistance") return "Near ceiling";
  if (w == "nearSupport") return "Near floor";
  if (w == "nearSwingHigh") return "Near high";
  if (w == "nearSwingLow") return "Near low";
  return w;
}

std::vector<std::pair<std::string, std::string>> dowMetrics(DowKind kind, const DowRow& row) {
  const std::string move = "+" + one(row.breakoutMovePct()) + "%";
  switch (kind) {
    case DowKind::level:
      return {{"Level", rupees(row.level())},
              {"Bounces", std::to_string(row.touches())},
              {"Crossed", row.brokeOn().empty() ? "\u2014" : dateLabel(row.brokeOn())}};
    case DowKind::swing:
      return {{"Broke", rupees(row.level())},
              {"Move", move},
              {"Peak age", std::to_string(row.swingAgeDays()) + "d"}};
    case DowKind::trendline:
      return {{"Line now", rupees(row.projected())},
              {"Move", move},
              {"Age", std::to_string(row.trendlineAgeDays()) + "d"}};
    case DowKind::range: {
      // The zone may be absent; box and width then show a dash while the move is still given.
      const auto zone = row.zone();
      const double m = row.breakoutMovePct();
      return {{"Box", zone ? rupees(zone->low()) + "\u2013" + rupees(zone->high()) : "\u2014"},
              {"Width", zone ? one(zone->widthPct()) + "%" : "\u2014"},
              {"Move", (m >= 0 ? "+" : "") + one(m) + "%"}};
    }
  }
  return {};
}

// The order of the tests matters: a small body wins over long wicks, so a body of 10 with an upper
// wick of 60 reads as an even finish. A missing percentage counts as 0.
std::string shapeReading(const LastCandle& c) {
  const double b = c.bodyPct().value_or(0), u = c.upperWickPct().value_or(0),
               l = c.lowerWickPct().value_or(0);
  if (b < 15) return "Opened and closed at almost the same price. Buyers and sellers ended even.";
  if (u > 45) return "Price pushed up then gave most of it back. Sellers stepped in near the high.";
  if (l > 45) return "Price dropped then recovered most of it. Buyers stepped in near the low.";
  if (asciiLower(c.direction()) == "bullish") return "A solid up bar with little push back.";
  return "A solid down bar with little push back.";
}

// Uses strength first and confidence only when strength is absent; with neither there is no score.
std::optional<long> candleScore(const CandlestickHit& hit) {
  auto v = hit.strength();
  if (!v) v = hit.confidence();
  if (!v) return std::nullopt;
  // Accepts both scales: values up to 1 are taken as fractions, so 0.72 and 72 both give 72, and
  // exactly 1 gives 100.
  const double pct = *v <= 1 ? *v * 100 : *v;
  return std::lround(pct);
}

}  // namespace veltaro::technicals

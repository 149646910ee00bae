// GET /api/smc/<tool>/{list,scan}: the smart-money concepts of the sample market, worked out
// from each stock's daily bars up to the current session (its live price from the session's
// trades): market structure breaks, liquidity pools, order blocks, fair value gaps, supply and
// demand zones, false breakouts and liquidity sweeps. Distances are percents of the price, plus
// above it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "request_parsing.h"
#include "server.h"
#include "swing_setups.h"

namespace veltaro::backend {

// Named, not anonymous: the backend is compiled in unity batches beside the other route files.
namespace smc_scan {

using json = nlohmann::json;

// Counts sessions that had trades, since the handler drops the untraded ones before it trims. The
// replies also report it as lookbackDays.
constexpr int kLookback = 120;  // sessions a scan looks back over
// The bars on both sides must exist, so the two newest bars can't be swings yet. The scans add
// this to a swing's bar index to leave out swings not yet confirmed at the bar they test.
constexpr int kSwingSide = 2;   // a swing high is above the two bars on each side
// The newest bar has age 0, so barsSinceBreak runs from 0 to 7.
constexpr int kMaxBarsSince = 8;
constexpr double kNearPct = 6;  // a level counts as near within this distance

struct Bar {
  int64_t day = 0;
  double open = 0, high = 0, low = 0, close = 0;
};

// One stock's input to the scans. Bar indexes in Swing and Band point into bars, so bars must not
// be trimmed or reordered once swings or bands have been worked out from it. The company is
// borrowed from the market data and not owned.
struct Stock {
  const Company* c = nullptr;
  std::vector<Bar> bars;  // the last kLookback traded sessions, oldest first
  double ltp = 0;
  double changePct = 0;
};

// A confirmed turning point. bar is an index into Stock::bars, and high tells a swing high from a
// swing low.
struct Swing {
  int bar = 0;
  double price = 0;
  bool high = false;
};

double r2(double v) {
  return std::round(v * 100) / 100;
}

// Signed change relative to the first argument, so the order matters: pct(200, 206) is 3, while
// pct(206, 200) is about -2.91. A zero base gives 0 instead of a division by zero.
double pct(double from, double to) {
  return from == 0 ? 0 : (to - from) / from * 100;
}

// Returns swings in ascending bar order, which structureRow relies on when it stops at the first
// unconfirmed one. A bar that is both a high and a low gives two entries, the high first. Too few
// bars give an empty result.
std::vector<Swing> swingsOf(const std::vector<Bar>& b) {
  std::vector<Swing> out;
  const int n = static_cast<int>(b.size());
  for (int i = kSwingSide; i + kSwingSide < n; ++i) {
    bool hi = true, lo = true;
    for (int k = 1; k <= kSwingSide; ++k) {
      // Strict on the left and loose on the right, so a flat top gives one swing at its first bar:
      // with highs 10, 11, 12, 12, 11 the first 12 qualifies and the second fails against its left
      // neighbour.
      hi &= b[i].high > b[i - k].high && b[i].high >= b[i + k].high;
      lo &= b[i].low < b[i - k].low && b[i].low <= b[i + k].low;
    }
    if (hi) out.push_back({i, b[i].high, true});
    if (lo) out.push_back({i, b[i].low, false});
  }
  return out;
}

// The columns shared by the rows of all tools. sortValue reads ltp and changePct back from here,
// so those sorts compare the rounded values.
json head(const Stock& s) {
  return {{"symbol", s.c->symbol},
          {"companyName", s.c->companyName},
          {"sector", s.c->sectorName},
          {"ltp", r2(s.ltp)},
          {"changePct", r2(s.changePct)}};
}

// --- Concepts ------------------------------------------------------------------------------------

// The last close 0.5 % past the latest swing before it, within kMaxBarsSince bars.
std::optional<json> structureRow(const Stock& s, const std::vector<Swing>& swings) {
  const auto& b = s.bars;
  const int n = static_cast<int>(b.size());
  // Goes from the newest bar backwards and returns at the first break found, so a stock gives at
  // most one row. The lower bound of 1 keeps b[j - 1] valid.
  for (int j = n - 1; j >= std::max(1, n - kMaxBarsSince); --j) {
    const Swing* hi = nullptr;
    const Swing* lo = nullptr;
    std::vector<const Swing*> highs, lows;
    for (const Swing& w : swings) {
      // A swing counts only if its confirming bars closed before bar j, so the break is judged on
      // what was known then. For j = 50 the latest usable swing is at bar 47. Stopping here is
      // right because swings are in bar order.
      if (w.bar + kSwingSide >= j) break;
      (w.high ? highs : lows).push_back(&w);
    }
    if (!highs.empty()) hi = highs.back();
    if (!lows.empty()) lo = lows.back();
    // The close before must still be on the inner side of the level, which marks the crossing bar
    // and not the later bars that stay beyond it. With a swing high of 200, a close of 201.50
    // after one of 199 counts; the next day's 203 doesn't, because its previous close is already
    // above 200.
    const bool up = hi && b[j].close > hi->price * 1.005 && b[j - 1].close <= hi->price;
    const bool down = lo && b[j].close < lo->price * 0.995 && b[j - 1].close >= lo->price;
    if (!up && !down) continue;
    std::string trend = "range";
    // Two swings of each side are needed to compare; with fewer, or when highs and lows disagree,
    // the trend stays "range". The newest high or low compared here can be the very level being
    // broken.
    if (highs.size() >= 2 && lows.size() >= 2) {
      const bool hh = highs.back()->price > highs[highs.size() - 2]->price;
      const bool hl = lows.back()->price > lows[lows.size() - 2]->price;
      if (hh && hl) trend = "up";
      if (!hh && !hl) trend = "down";
    }
    const double level = up ? hi->price : lo->price;
    const int levelBar = up ? hi->bar : lo->bar;
    std::string event = "rangeBreak";
    // A break along the trend is BOS and one against it is CHoCH, so a close above the swing high
    // in a "down" trend is CHoCH. In a "range" trend the event stays rangeBreak. These strings
    // must match the buckets of the structure entry in concepts().
    if (trend == "up") event = up ? "BOS" : "CHoCH";
    if (trend == "down") event = down ? "BOS" : "CHoCH";
    json row = head(s);
    row["event"] = event;
    row["bias"] = up ? "bullish" : "bearish";
    row["brokenLevel"] = r2(level);
    row["brokenLevelDate"] = dateText(b[levelBar].day);
    row["breakDate"] = dateText(b[j].day);
    // Measured from the level to the current price, not from the price: a level of 200 and a price
    // of 206 give 3. It is negative when the price has dropped back below the level.
    row["distancePct"] = r2(pct(level, s.ltp));
    row["barsSinceBreak"] = n - 1 - j;
    row["trend"] = trend;
    row["lastSwingHigh"] = hi ? json(r2(hi->price)) : json(nullptr);
    row["lastSwingLow"] = lo ? json(r2(lo->price)) : json(nullptr);
    json list = json::array();
    // The list takes the newest eight swings of the whole window, including ones confirmed after
    // the break, while lastSwingHigh and lastSwingLow are those known at the break.
    const size_t from = swings.size() > 8 ? swings.size() - 8 : 0;
    for (size_t k = from; k < swings.size(); ++k) {
      list.push_back({{"date", dateText(b[swings[k].bar].day)},
                      {"price", r2(swings[k].price)},
                      {"type", swings[k].high ? "high" : "low"}});
    }
    row["swings"] = list;
    return row;
  }
  return std::nullopt;
}

// Equal highs (buy side) and equal lows (sell side): swings within 0.8 % of each other.
std::optional<json> liquidityRow(const Stock& s, const std::vector<Swing>& swings) {
  constexpr double kTolerance = 0.8;
  json pools = json::array();
  std::optional<json> nearestBuy, nearestSell;
  // Highs and lows are grouped separately, so a pool never mixes the two sides.
  for (bool high : {true, false}) {
    std::vector<const Swing*> side;
    for (const Swing& w : swings) {
      if (w.high == high) side.push_back(&w);
    }
    std::vector<bool> used(side.size(), false);
    // Each swing not yet grouped starts a group and takes in later ones close to its own price,
    // not to the running average. With highs of 100, 100.7 and 101.2 the first two form a pool at
    // 100.35; 101.2 is 1.2 % from 100 and starts its own group.
    for (size_t i = 0; i < side.size(); ++i) {
      if (used[i]) continue;
      double sum = side[i]->price;
      int touches = 1, last = side[i]->bar;
      for (size_t k = i + 1; k < side.size(); ++k) {
        if (!used[k] && std::fabs(pct(side[i]->price, side[k]->price)) <= kTolerance) {
          used[k] = true;
          sum += side[k]->price;
          ++touches;
          last = std::max(last, side[k]->bar);
        }
      }
      // A lone swing is no pool: at least two touches are needed.
      if (touches < 2) continue;
      const double level = sum / touches;
      // Looks only at bars after the last touch, and the level must be passed by more than the
      // tolerance: a buy side level of 100 is swept by a high above 100.8, not by one of 100.5.
      bool unswept = true;
      for (int j = last + 1; j < static_cast<int>(s.bars.size()); ++j) {
        if (high ? s.bars[j].high > level * (1 + kTolerance / 100)
                 : s.bars[j].low < level * (1 - kTolerance / 100)) {
          unswept = false;
        }
      }
      json pool = {{"level", r2(level)},
                   {"side", high ? "buy" : "sell"},
                   {"unswept", unswept},
                   {"distancePct", r2(pct(s.ltp, level))},
                   {"touches", touches}};
      pools.push_back(pool);
      // Swept pools stay in the pools list but can't become the nearest one, so they neither
      // qualify the stock nor decide its bucket.
      if (!unswept) continue;
      auto& nearest = high ? nearestBuy : nearestSell;
      if (!nearest || std::fabs(pool["distancePct"].get<double>()) <
                          std::fabs((*nearest)["distancePct"].get<double>())) {
        nearest = pool;
      }
    }
  }
  auto near = [](const std::optional<json>& p) {
    return p && std::fabs((*p)["distancePct"].get<double>()) <= kNearPct;
  };
  // One near side is enough for a row. The other side is then still reported, even if it is
  // farther away than kNearPct.
  if (!near(nearestBuy) && !near(nearestSell)) return std::nullopt;
  json row = head(s);
  row["nearestBuy"] = nearestBuy ? *nearestBuy : json(nullptr);
  row["nearestSell"] = nearestSell ? *nearestSell : json(nullptr);
  row["pools"] = pools;
  return row;
}

// A price range shared by order blocks, gaps and zones, so that bandsRow can treat them alike. bar
// is the index whose date is shown, extra holds fields particular to one tool, and used means that
// price has come back: touched for blocks and zones, completely filled for gaps.
struct Band {
  double low = 0, high = 0;
  bool bullish = true;
  int bar = 0;
  json extra = json::object();
  bool used = false;
};

// The nearest band of each side (fresh ones only when asked) and the row, when one is near.
std::optional<json> bandsRow(const Stock& s, std::vector<Band> bands, const char* listKey,
                             const char* kindKey, const char* usedKey, const char* bullKey,
                             const char* bearKey, const char* bullKind, const char* bearKind,
                             bool freshOnly) {
  json list = json::array();
  std::optional<json> bull, bear;
  // The finders append in bar order, so reversing puts the newest first and the cap of eight below
  // keeps the newest. The vector is taken by value, so the caller's copy is untouched.
  std::reverse(bands.begin(), bands.end());  // newest first
  for (const Band& band : bands) {
    if (freshOnly && band.used) continue;
    // Distance goes to the middle of the band, not its closer edge: at a price of 100 a band from
    // 96 to 98 is at -3.
    const double mid = (band.low + band.high) / 2;
    json o = {{"low", r2(band.low)},
              {"high", r2(band.high)},
              {"distancePct", r2(pct(s.ltp, mid))},
              {kindKey, band.bullish ? bullKind : bearKind},
              {usedKey, band.used},
              {"date", dateText(s.bars[band.bar].day)}};
    o.update(band.extra);
    if (list.size() < 8) list.push_back(o);
    auto& nearest = band.bullish ? bull : bear;
    // Used bands are skipped here whatever freshOnly says, so that flag changes the list but not
    // the nearest bands or whether the stock gets a row. The search also covers bands beyond the
    // eight listed.
    if (!band.used && (!nearest || std::fabs(o["distancePct"].get<double>()) <
                                       std::fabs((*nearest)["distancePct"].get<double>()))) {
      nearest = o;
    }
  }
  auto near = [](const std::optional<json>& b) {
    return b && std::fabs((*b)["distancePct"].get<double>()) <= kNearPct;
  };
  if (!near(bull) && !near(bear)) return std::nullopt;
  json row = head(s);
  row[bullKey] = bull ? *bull : json(nullptr);
  row[bearKey] = bear ? *bear : json(nullptr);
  row[listKey] = list;
  return row;
}

// The last opposite candle before a move of at least 4 % over three bars.
std::vector<Band> orderBlocksOf(const Stock& s) {
  std::vector<Band> out;
  const auto& b = s.bars;
  const int n = static_cast<int>(b.size());
  for (int i = 0; i + 3 < n; ++i) {
    // The move runs from this bar's close to the close three bars later: 100 to 105 is 5 % and
    // needs bar i to have closed below its open. A bar that closed at its open never qualifies.
    const double move = pct(b[i].close, b[i + 3].close);
    const bool down = b[i].close<b[i].open, upBar = b[i].close> b[i].open;
    if (std::fabs(move) < 4 || (move > 0 && !down) || (move < 0 && !upBar)) continue;
    Band band{.low = b[i].low, .high = b[i].high, .bullish = move > 0, .bar = i};
    // Starts after the three bars of the move, which would otherwise mark the block as used by its
    // own departure. Touching the edge is enough.
    for (int j = i + 4; j < n; ++j) {
      if (band.bullish ? b[j].low <= band.high : b[j].high >= band.low) band.used = true;
    }
    band.extra = {{"impulsePct", r2(std::fabs(move))}};
    out.push_back(band);
  }
  return out;
}

// Three-bar gaps of at least 1.5 % of the price, with how far price has come back into them.
std::vector<Band> gapsOf(const Stock& s) {
  std::vector<Band> out;
  const auto& b = s.bars;
  const int n = static_cast<int>(b.size());
  for (int i = 0; i + 2 < n; ++i) {
    const bool bull = b[i + 2].low > b[i].high, bear = b[i + 2].high < b[i].low;
    if (!bull && !bear) continue;
    // The band is the space between the outer two bars, and it is dated by the middle one. If bar
    // i has a high of 100 and bar i + 2 a low of 103, the band is 100 to 103. Its size is above
    // zero because both comparisons are strict, so dividing by it below is fine.
    Band band{.low = bull ? b[i].high : b[i + 2].high,
              .high = bull ? b[i + 2].low : b[i].low,
              .bullish = bull,
              .bar = i + 1};
    const double size = band.high - band.low;
    // The size is set against the current price, not the price at the time of the gap, so the same
    // gap can pass or fail as the price moves.
    if (pct(s.ltp, s.ltp + size) < 1.5) continue;
    double fill = 0;
    for (int j = i + 3; j < n; ++j) {
      // Price enters a bullish gap from above and a bearish one from below. In a gap from 100 to
      // 103 a later low of 101.50 fills half; the clamp keeps bars that miss the gap at 0 and bars
      // that go through it at 1. The deepest visit counts.
      const double into = bull ? band.high - b[j].low : b[j].high - band.low;
      fill = std::max(fill, std::clamp(into / size, 0.0, 1.0));
    }
    band.used = fill >= 1;
    band.extra = {{"fillPct", std::round(fill * 100)}, {"gapPct", r2(pct(s.ltp, s.ltp + size))}};
    out.push_back(band);
  }
  return out;
}

// One or two quiet bars (body under half the range, base under 3 % wide) between legs of 3 %.
std::vector<Band> zonesOf(const Stock& s) {
  std::vector<Band> out;
  const auto& b = s.bars;
  const int n = static_cast<int>(b.size());
  for (int i = 2; i + 3 < n; ++i) {
    // A one-bar base is tried first, and the break at the end stops there if it works, so a start
    // bar gives at most one zone.
    for (int len = 1; len <= 2 && i + len + 1 < n; ++len) {
      double lo = b[i].low, hi = b[i].high;
      bool quiet = true;
      for (int k = i; k < i + len; ++k) {
        lo = std::min(lo, b[k].low);
        hi = std::max(hi, b[k].high);
        const double range = b[k].high - b[k].low;
        // A bar without any range fails, so a session at a single price can't serve as a base.
        quiet &= range > 0 && std::fabs(b[k].close - b[k].open) < range * 0.5;
      }
      if (!quiet || pct(lo, hi) > 3) continue;
      // The leg in covers the two bars before the base, from open to close, and the leg out the
      // two bars starting with bar i + len.
      const double in = pct(b[i - 2].open, b[i - 1].close);
      const double outMove = pct(b[i + len].open, b[i + len + 1].close);
      if (std::fabs(in) < 3 || std::fabs(outMove) < 3) continue;
      // The letters follow the signs of the two legs: -4 % in and 5 % out give DBR. The leg out
      // alone decides whether the zone is bullish, which is reported as demand.
      const std::string pattern = std::string(in > 0 ? "R" : "D") + "B" + (outMove > 0 ? "R" : "D");
      Band band{.low = lo, .high = hi, .bullish = outMove > 0, .bar = i};
      for (int j = i + len + 2; j < n; ++j) {
        if (band.bullish ? b[j].low <= band.high : b[j].high >= band.low) band.used = true;
      }
      band.extra = {{"pattern", pattern}, {"widthPct", r2(pct(lo, hi))}};
      out.push_back(band);
      break;
    }
  }
  return out;
}

// A close past a swing level by 1 % to 5 % that closes back inside within two bars (traps),
// or a wick past it by 0.5 % whose bar closes back on its side with a wick of at least half its
// range (sweeps); only events of the last six bars.
std::vector<json> eventsOf(const Stock& s, const std::vector<Swing>& swings, bool sweeps) {
  std::vector<json> out;
  const auto& b = s.bars;
  const int n = static_cast<int>(b.size());
  for (int j = std::max(1, n - 6); j < n; ++j) {
    // Walks from the newest swing to the oldest. A swing that fails the tests hands over to the
    // next older one through continue, and each bar adds at most one event.
    for (auto it = swings.rbegin(); it != swings.rend(); ++it) {
      const Swing& w = *it;
      if (w.bar + kSwingSide >= j) continue;
      const double range = b[j].high - b[j].low;
      if (sweeps) {
        // The sign is turned for lows so that a positive pierce means past the level on both
        // sides: a low of 99 under a swing low of 100 gives 1.
        const double pierce = w.high ? pct(w.price, b[j].high) : -pct(w.price, b[j].low);
        const bool back = w.high ? b[j].close < w.price : b[j].close > w.price;
        // The share of the bar's range taken by the wick on the pierced side. With a high of 110,
        // a low of 100 and a body from 102 to 104, the upper wick is 0.6. A bar without range
        // gives 0 and is rejected.
        const double wick = range <= 0 ? 0
                            : w.high   ? (b[j].high - std::max(b[j].open, b[j].close)) / range
                                       : (std::min(b[j].open, b[j].close) - b[j].low) / range;
        if (pierce < 0.5 || !back || wick < 0.5) continue;
        out.push_back({{"kind", w.high ? "bearish" : "bullish"},
                       {"level", r2(w.price)},
                       {"piercePct", r2(pierce)},
                       {"wickFrac", std::round(wick * 1000) / 1000},
                       {"barsAgo", n - 1 - j},
                       {"sweepDate", dateText(b[j].day)}});
      } else {
        const double pierce = w.high ? pct(w.price, b[j].close) : -pct(w.price, b[j].close);
        if (pierce < 1 || pierce > 5) continue;
        // The bar that closed past the level can't itself reclaim it, so reclaimBars is 1 or 2.
        // barsAgo counts from the reclaiming bar, not the piercing one.
        for (int k = j + 1; k <= std::min(n - 1, j + 2); ++k) {
          if (w.high ? b[k].close < w.price : b[k].close > w.price) {
            out.push_back({{"kind", w.high ? "bearish" : "bullish"},
                           {"level", r2(w.price)},
                           {"piercePct", r2(pierce)},
                           {"reclaimBars", k - j},
                           {"barsAgo", n - 1 - k},
                           {"pierceDate", dateText(b[j].day)},
                           {"reclaimDate", dateText(b[k].day)}});
            break;
          }
        }
      }
      break;  // the nearest earlier swing of either side is the level in play
    }
  }
  std::reverse(out.begin(), out.end());  // newest first
  return out;
}

// --- Parameters ----------------------------------------------------------------------------------

struct Concept {
  const char* path;
  const char* bucketKey;
  std::vector<std::string> buckets;
  std::vector<std::string> sorts;
  const char* freshKey;  // null: none
};

// Built once, on the first call, and kept for the life of the program, so the handler may hold a
// reference to an entry.
const std::map<std::string, Concept>& concepts() {
  static const std::map<std::string, Concept> table = {
      {"structure",
       {"structure",
        "event",
        {"BOS", "CHoCH", "rangeBreak"},
        {"barsSince", "distance", "ltp", "change"},
        nullptr}},
      {"liquidity",
       {"liquidity",
        "side",
        {"buy", "sell"},
        {"nearestDistance", "touches", "ltp", "change"},
        nullptr}},
      {"order-blocks",
       {"order-blocks",
        "kind",
        {"bullish", "bearish"},
        {"nearestDistance", "impulse", "ltp", "change"},
        "freshOnly"}},
      {"fvg",
       {"fvg",
        "kind",
        {"bullish", "bearish"},
        {"nearestDistance", "gap", "ltp", "change"},
        "unfilledOnly"}},
      {"zones",
       {"zones",
        "type",
        {"demand", "supply"},
        {"nearestDistance", "width", "ltp", "change"},
        "freshOnly"}},
      {"false-breakout",
       {"false-breakout",
        "kind",
        {"bullish", "bearish"},
        {"barsAgo", "pierce", "ltp", "change"},
        nullptr}},
      {"sweep",
       {"sweep",
        "kind",
        {"bullish", "bearish"},
        {"barsAgo", "wickFrac", "pierce", "ltp", "change"},
        nullptr}},
  };
  return table;
}

std::string param(const httplib::Request& req, const char* key) {
  return req.has_param(key) ? req.get_param_value(key) : "";
}

// A parameter that is present but empty is checked as an empty string and rejected; the fallback
// applies only when it is absent.
std::string oneOf(const httplib::Request& req, const char* key, const std::string& fallback,
                  const std::vector<std::string>& allowed, const std::string& code) {
  const std::string v = req.has_param(key) ? req.get_param_value(key) : fallback;
  if (std::find(allowed.begin(), allowed.end(), v) == allowed.end()) throw HttpError{400, code};
  return v;
}

// Other values, such as "TRUE" or "yes", count as false and raise no error.
bool flagParam(const httplib::Request& req, const char* key) {
  const std::string v = param(req, key);
  return v == "true" || v == "1";
}

// The bucket a row falls in, as the app reads it.
std::string bucketOf(const std::string& tool, const json& row) {
  auto dist = [&](const char* key) -> std::optional<double> {
    const json& o = row.value(key, json());
    if (!o.is_object() || !o.contains("distancePct")) return std::nullopt;
    return std::fabs(o["distancePct"].get<double>());
  };
  // The side with the smaller absolute distance wins, and a tie goes to the first. With nearestBuy
  // at 2.1 and nearestSell at -1.4 the row is in "sell", so a scan for "buy" leaves it out even
  // though it has a buy pool nearby.
  auto nearer = [&](const char* a, const char* b, const char* ka, const char* kb) {
    const auto x = dist(a), y = dist(b);
    if (x && (!y || *x <= *y)) return std::string(ka);
    return std::string(y ? kb : ka);
  };
  if (tool == "structure") return row.value("event", "");
  if (tool == "liquidity") return nearer("nearestBuy", "nearestSell", "buy", "sell");
  if (tool == "order-blocks") {
    return nearer("nearestBullish", "nearestBearish", "bullish", "bearish");
  }
  if (tool == "fvg")
    return nearer("nearestUnfilledBelow", "nearestUnfilledAbove", "bullish", "bearish");
  if (tool == "zones") return nearer("nearestDemand", "nearestSupply", "demand", "supply");
  // The two event tools remain, and their newest event decides the bucket.
  const json& latest = row.value("latest", json());
  return latest.is_object() ? latest.value("kind", "") : "";
}

// The number a row sorts by.
double sortValue(const std::string& tool, const std::string& sort, const json& row) {
  if (sort == "ltp") return row["ltp"].get<double>();
  if (sort == "change") return row["changePct"].get<double>();
  if (sort == "barsSince") return row["barsSinceBreak"].get<double>();
  if (sort == "distance") return std::fabs(row["distancePct"].get<double>());
  // The remaining sorts read the object that decided the row's bucket, so the sorted number and
  // the bucket describe the same level. For the event tools that is the latest event.
  const std::string bucket = bucketOf(tool, row);
  const char* focusKey = nullptr;
  if (tool == "liquidity") focusKey = bucket == "sell" ? "nearestSell" : "nearestBuy";
  if (tool == "order-blocks") focusKey = bucket == "bearish" ? "nearestBearish" : "nearestBullish";
  if (tool == "fvg")
    focusKey = bucket == "bearish" ? "nearestUnfilledAbove" : "nearestUnfilledBelow";
  if (tool == "zones") focusKey = bucket == "supply" ? "nearestSupply" : "nearestDemand";
  const json& focus = focusKey ? row.value(focusKey, json()) : row.value("latest", json());
  if (!focus.is_object()) return 0;
  auto get = [&](const char* key) { return focus.value(key, 0.0); };
  // Sorted by size without the sign, so levels above and below the price mix by closeness.
  if (sort == "nearestDistance") return std::fabs(get("distancePct"));
  if (sort == "touches") return get("touches");
  if (sort == "impulse") return get("impulsePct");
  if (sort == "gap") return get("gapPct");
  if (sort == "width") return get("widthPct");
  if (sort == "barsAgo") return get("barsAgo");
  if (sort == "pierce") return get("piercePct");
  if (sort == "wickFrac") return get("wickFrac");
  return 0;
}

}  // namespace smc_scan

void Backend::smc(const Request& req, Response& res) const {
  using namespace smc_scan;
  const std::string name = req.matches[1];
  const std::string what = req.matches[2];
  const auto found = concepts().find(name);
  if (found == concepts().end()) throw HttpError{404, "Not found"};
  const Concept& tool = found->second;
  const MarketView view = viewNow();
  const MarketData& data = market_.data();

  // Built before the branch because both need it: list returns the sectors, and scan checks the
  // sector parameter against the slugs. The first company with a slug supplies the display name.
  json sectors = json::array();
  std::set<std::string> slugs;
  for (const Company& c : data.companies) {
    const std::string slug = swingSectorSlug(c.sectorName);
    if (slug.empty() || !slugs.insert(slug).second) continue;
    sectors.push_back({{"slug", slug}, {"displayName", c.sectorName}});
  }
  if (what == "list") {
    json body = {{"defaults",
                  {{"sort", tool.sorts.front()},
                   {"direction", "asc"},
                   {"lookbackDays", kLookback},
                   {"limit", 50}}},
                 {"sectors", sectors}};
    // The direction of a break is a filter of structure scans only.
    body["biases"] = name == "structure" ? json::array({"bullish", "bearish"}) : json::array();
    res.set_content(body.dump(), "application/json");
    return;
  }

  const std::string sector = param(req, "sector");
  if (!sector.empty() && !slugs.count(sector)) throw HttpError{400, "invalid_sector"};
  const std::string bucket = param(req, tool.bucketKey);
  if (!bucket.empty() &&
      std::find(tool.buckets.begin(), tool.buckets.end(), bucket) == tool.buckets.end()) {
    throw HttpError{400, std::string("invalid_") + tool.bucketKey};
  }
  // Checked for all tools, but it filters only structure scans.
  const std::string bias = param(req, "bias");
  if (!bias.empty() && bias != "bullish" && bias != "bearish") throw HttpError{400, "invalid_bias"};
  const std::string sort = oneOf(req, "sort", tool.sorts.front(), tool.sorts, "invalid_sort");
  const std::string direction =
      oneOf(req, "direction", "asc", {"asc", "desc"}, "invalid_direction");
  int64_t limit = 50;
  try {
    limit = intParam(req, "limit", 50, 1, 500);
  } catch (const HttpError&) {
    // An HttpError from the parser is replaced, so the client gets a code in the same style as for
    // the other parameters.
    throw HttpError{400, "invalid_limit"};
  }
  const bool fresh = tool.freshKey != nullptr && flagParam(req, tool.freshKey);

  std::vector<json> rows;
  // Going in symbol order matters: the stable sort below keeps this order for rows with equal
  // values.
  for (size_t i : data.bySymbolOrder) {
    const Company& c = data.companies[i];
    if (!(c.instrumentType.empty() || c.instrumentType == "Equity")) continue;
    if (!sector.empty() && swingSectorSlug(c.sectorName) != sector) continue;
    Stock s{.c = &c};
    for (int k = 0; k < data.sessions; ++k) {
      const DatedBar d = view.stockBar(i, k);
      // Leaves out sessions without trades, so neighbouring bars may be more than a day apart.
      if (d.bar.trades == 0) continue;
      s.bars.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close});
    }
    if (s.bars.size() > static_cast<size_t>(kLookback)) {
      s.bars.erase(s.bars.begin(), s.bars.end() - kLookback);
    }
    // Stocks with fewer than 30 traded sessions are left out of the scan.
    if (s.bars.size() < 30) continue;
    const Quote& q = view.quote(i);
    // Without a current price the last close stands in, and without a previous close the change is
    // 0.
    s.ltp = q.ltp > 0 ? q.ltp : s.bars.back().close;
    s.changePct = q.previousClose > 0 ? pct(q.previousClose, s.ltp) : 0;
    const std::vector<Swing> swings = swingsOf(s.bars);
    std::optional<json> row;
    if (name == "structure") {
      row = structureRow(s, swings);
      if (row && !bias.empty() && (*row)["bias"] != bias) row.reset();
    } else if (name == "liquidity") {
      row = liquidityRow(s, swings);
    } else if (name == "order-blocks") {
      row = bandsRow(s, orderBlocksOf(s), "orderBlocks", "kind", "mitigated", "nearestBullish",
                     "nearestBearish", "bullish", "bearish", fresh);
    } else if (name == "fvg") {
      row = bandsRow(s, gapsOf(s), "fvgs", "kind", "filled", "nearestUnfilledBelow",
                     "nearestUnfilledAbove", "bullish", "bearish", fresh);
    } else if (name == "zones") {
      row = bandsRow(s, zonesOf(s), "zones", "type", "tested", "nearestDemand", "nearestSupply",
                     "demand", "supply", fresh);
    } else {
      const bool sweeps = name == "sweep";
      std::vector<json> events = eventsOf(s, swings, sweeps);
      if (!events.empty()) {
        row = head(s);
        (*row)["latest"] = events.front();
        if (events.size() > 8) events.resize(8);
        (*row)[sweeps ? "sweeps" : "traps"] = events;
      }
    }
    if (row) rows.push_back(std::move(*row));
  }

  // All buckets start at 0, so the reply names them even when empty. Rows are counted before the
  // bucket filter but after sector and bias, so choosing a bucket doesn't change the counts.
  json counts = json::object();
  for (const std::string& b : tool.buckets) counts[b] = 0;
  std::vector<json> kept;
  for (json& row : rows) {
    const std::string b = bucketOf(name, row);
    if (counts.contains(b)) counts[b] = counts[b].get<int>() + 1;
    if (bucket.empty() || b == bucket) kept.push_back(std::move(row));
  }
  std::stable_sort(kept.begin(), kept.end(), [&](const json& a, const json& b) {
    const double x = sortValue(name, sort, a), y = sortValue(name, sort, b);
    // Both comparisons are strict, as the sort requires, so ties stay in symbol order in either
    // direction.
    return direction == "desc" ? x > y : x < y;
  });
  // Taken before the cut to limit, so it tells how many rows matched and not how many are
  // returned.
  const size_t total = kept.size();
  if (kept.size() > static_cast<size_t>(limit)) kept.resize(static_cast<size_t>(limit));

  json body = {{"counts", counts},
               {"params",
                {{"sort", sort},
                 {"direction", direction},
                 {"limit", limit},
                 {"offset", 0},
                 {"lookbackDays", kLookback}}},
               {"meta", {{"total", total}}}};
  if (name == "structure") {
    json lists = json::object();
    for (const std::string& b : tool.buckets) lists[b] = json::array();
    // Each list keeps the sorted order. The limit was applied to all events together, so one list
    // may be empty while its count is above 0.
    for (json& row : kept) lists[row["event"].get<std::string>()].push_back(std::move(row));
    body["lists"] = lists;
  } else {
    body["results"] = kept;
  }
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend

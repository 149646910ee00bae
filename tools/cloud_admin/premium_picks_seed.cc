/*
 * Builds sample research documents from a folder of market CSV files and loads them into the
 * premium content lists that are still empty. The command takes out --market, reads the priced
 * stocks and the price history, and passes both to sampleResearch. That function starts with the
 * seven pick lists of samplePremiumPicks, priced from the latest closes, then adds weekly
 * summaries figured from the history, news, alerts and watchlists. The result is an ordered set of
 * list names with their writes, and each list goes through seedWhenEmpty on its own. Documents
 * vary by their position in a list, so that drafts, blanks, zeros and odd spellings turn up at
 * fixed places.
 */
#include "tools/cloud_admin/premium_picks_seed.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/features/premium_content/repositories/premium_content_repository.h"
#include "app/features/research/models/breakout_stock_model.h"
#include "app/features/research/models/stocks_near_support_model.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {
namespace {

constexpr std::int64_t kDay = 86400LL * 1000000LL;

// Splits at each comma and knows no quoting, so a name holding a comma would shift the columns
// after it. An empty cell in the middle is kept, but one after a final comma is not: "a,,b" gives
// three cells and "a,b," gives two. Callers therefore check the size before they index.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
  return out;
}

// A price rounded to 0.1, as the analysts write their levels.
double level(double close, double factor) {
  // Scaling by ten around the rounding keeps one decimal: a close of 512.3 with factor 0.97 is
  // 496.931, which becomes 4969 and then 496.9.
  return std::round(close * factor * 10) / 10;
}

CloudJson stamp(std::int64_t micros) {
  return Timestamp{micros}.toJson();
}

// The local ISO-8601 text of an instant, as dates kept as text read.
CloudJson isoOf(std::int64_t micros) {
  return DateTime::fromMicros(micros, false).toIso8601();
}

// What every pick carries: its stock, date and publication.
CloudJson base(const SampleCloseStock& s, std::int64_t at, bool dated, bool published) {
  // A draft has a null publishedAt. Creation lies a quarter of a day, six hours, before the pick's
  // own instant, so a pick is never published before it exists. The caller may replace fields
  // afterwards, as several lists do with remarks.
  CloudJson d = {{"stockSymbol", s.symbol},
                 {"stockName", s.name},
                 {"remarks", nullptr},
                 {"isPublished", published},
                 {"publishedAt", published ? stamp(at) : CloudJson()},
                 {"createdAt", stamp(at - kDay / 4)},
                 {"updatedAt", nullptr},
                 {"createdBy", "sample"}};
  // An undated pick has no date key at all, which differs from the null that remarks and updatedAt
  // carry.
  if (dated) d["date"] = stamp(at);
  return d;
}

}  // namespace

// Joins two files by symbol: names come from companies.csv, closes from stock_daily.csv. The
// result keeps the order of companies.csv, on which the choice of stocks for the picks depends. A
// file that cannot be opened simply yields no lines, so a wrong folder gives an empty list and no
// error.
std::vector<SampleCloseStock> sampleCloseStocks(const std::string& marketDir) {
  std::vector<SampleCloseStock> out;
  std::ifstream companies(marketDir + "/companies.csv");
  std::string line;
  std::getline(companies, line);  // header
  while (std::getline(companies, line)) {
    const auto c = cells(line);
    // The close starts at 0 and is filled in once the daily file has been read.
    if (c.size() >= 3) out.push_back({c[0], c[2], 0});
  }
  std::map<std::string, double> closes;
  std::ifstream daily(marketDir + "/stock_daily.csv");
  std::string symbol;
  while (std::getline(daily, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line starting with @ opens the block of one symbol; the price rows after it belong to that
    // symbol until the next such line.
    if (line[0] == '@') {
      symbol = line.substr(1);
      continue;
    }
    const auto c = cells(line);
    // Each row overwrites the one before, so the last row of a block gives the close. This relies
    // on the rows running from oldest to newest. atof gives 0 for text that is no number, and the
    // check below drops such a stock.
    if (c.size() >= 4) closes[symbol] = std::atof(c[3].c_str());
  }
  std::vector<SampleCloseStock> priced;
  for (auto& s : out) {
    // Stocks without a positive close are left out, since the picks' levels are multiples of the
    // close and would all be zero.
    if (auto it = closes.find(s.symbol); it != closes.end() && it->second > 0) {
      s.close = it->second;
      priced.push_back(s);
    }
  }
  return priced;
}

// Reads four files in an order that matters: companies.csv before stock_daily.csv, because the
// type decides which stocks are kept, and both companies.csv and indices.csv before
// index_daily.csv, because they name the series. The value lists keep the order of the rows, and
// sampleWeeks counts back from their ends.
SampleMarketHistory sampleMarketHistory(const std::string& marketDir) {
  SampleMarketHistory h;
  std::map<std::string, std::pair<std::string, std::string>> companies;  // symbol -> name, type
  std::map<std::string, std::string> sectorOfIndex;                      // subIndexId -> sector
  {
    std::ifstream in(marketDir + "/companies.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      const auto c = cells(line);
      if (c.size() < 7) continue;
      companies[c[0]] = {c[2], c[6]};
      // Many companies share one sector index; emplace keeps the sector name of the first and
      // ignores the rest.
      sectorOfIndex.emplace(c[5], c[3]);
    }
  }
  {
    std::ifstream in(marketDir + "/stock_daily.csv");
    // Points at the stock whose block is being read, or is null while a block is skipped. Adding
    // to h.stocks may move its elements, so the pointer is taken afresh after each push_back and
    // nothing is added between that and the rows that use it.
    SampleMarketHistory::Stock* stock = nullptr;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == '@') {
        stock = nullptr;
        const auto it = companies.find(line.substr(1));
        // Only companies of type "Equity" get a series; for others the pointer stays null and
        // their rows are passed over.
        if (it != companies.end() && it->second.second == "Equity") {
          h.stocks.push_back({it->first, it->second.first, {}, {}});
          stock = &h.stocks.back();
        }
        continue;
      }
      const auto c = cells(line);
      if (stock == nullptr || c.size() < 5) continue;
      const double open = std::atof(c[0].c_str()), high = std::atof(c[1].c_str()),
                   low = std::atof(c[2].c_str()), close = std::atof(c[3].c_str());
      stock->closes.push_back(close);
      // Turnover is estimated as the fifth cell times the mean of the four prices: 1000 with
      // prices 100, 110, 95 and 105 gives 1000 * 410 / 4 = 102,500.
      stock->turnovers.push_back(std::atof(c[4].c_str()) * (open + high + low + close) / 4);
    }
  }
  std::map<std::string, std::string> indexKind;  // id -> "index" / "sector"
  std::map<std::string, std::string> indexName;
  {
    std::ifstream in(marketDir + "/indices.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      const auto c = cells(line);
      if (c.size() >= 3) indexKind[c[0]] = c[2], indexName[c[0]] = c[1];
    }
  }
  {
    std::ifstream in(marketDir + "/index_daily.csv");
    // Works as the stock pointer above: it leads to the main index or to the newest sector, and is
    // null for any other index, whose rows are then ignored. It is set again after each push_back
    // into h.sectors.
    std::vector<double>* series = nullptr;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == '@') {
        const std::string id = line.substr(1);
        series = nullptr;
        // Looking up an unknown id with [] adds an empty text, which matches neither test, so an
        // index missing from indices.csv is skipped.
        if (indexName[id] == "NEPSE Index") {
          series = &h.nepse;
        } else if (indexKind[id] == "sector") {
          // A sector takes the name companies.csv uses for it; the index's own name serves only
          // when no company refers to that index.
          const auto named = sectorOfIndex.find(id);
          h.sectors.push_back(
              {named != sectorOfIndex.end() ? named->second : indexName[id], {}});
          series = &h.sectors.back().closes;
        }
        continue;
      }
      const auto c = cells(line);
      if (series != nullptr && c.size() >= 4) series->push_back(std::atof(c[3].c_str()));
    }
  }
  return h;
}

// Makes seven lists by calling add once for each. The order of the calls counts: the number of
// lists already finished is the kind that stockOf starts from, so moving or inserting a call
// changes the stocks of the lists after it.
std::vector<std::pair<std::string, std::vector<DocumentWrite>>> samplePremiumPicks(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros) {
  std::vector<std::pair<std::string, std::vector<DocumentWrite>>> kinds;
  // Without this return the remainder in stockOf would divide by zero.
  if (stocks.empty()) return kinds;
  // The i-th pick of a kind takes every 11th stock from the kind's own start.
  auto stockOf = [&](int kind, int i) -> const SampleCloseStock& {
    // With 100 stocks, pick 3 of kind 2 takes index (10 + 33) % 100 = 43. The remainder keeps the
    // index in range for a short list too, where stocks can repeat: with exactly 11 stocks a kind
    // would get the same one each time.
    return stocks[(static_cast<std::size_t>(kind) * 5 + static_cast<std::size_t>(i) * 11) %
                  stocks.size()];
  };
  // The first document of a kind may carry a name of its own (links in the sample point at it).
  auto add = [&](const char* segment, int count, auto make, const char* firstId = nullptr) {
    std::vector<DocumentWrite> writes;
    for (int i = 0; i < count; ++i) {
      // kinds grows only after the loop, so its size is the same for all picks of this list.
      const SampleCloseStock& s = stockOf(static_cast<int>(kinds.size()), i);
      // Pick 0 is dated now and each later one a day earlier. make receives this instant and may
      // move it further back.
      const std::int64_t at = nowMicros - i * kDay;
      CloudJson d = make(s, i, at);
      const std::string id =
          i == 0 && firstId != nullptr ? std::string(firstId) : "sample-" + std::to_string(i + 1);
      writes.push_back({WriteKind::set, premiumItemsPath(segment) + "/" + id, d});
    }
    kinds.push_back({segment, std::move(writes)});
  };
  const char* remarks[] = {"Buyers defended this zone twice in the last month.",
                           "Volume dried up on the pullback; watch for a close above resistance.",
                           "Keep a stop below the major level."};

  // Eight picks, the last of them a draft. The option lists are indexed by remainder, so
  // supportTypeOptions must hold at least five entries and trendDirectionOptions at least three.
  add("stocks_near_support", 8, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, i != 7);
    // With a close of 500, pick 1 has its immediate support at 502, above the close, and pick 2
    // its immediate resistance at 498, below it. Pick 2 also has 0 as its next support, pick 3 has
    // 0 as its next resistance, and pick 6 has 0 as its entry price.
    const double c = s.close;
    // Some levels already reached from the close: a support above it, a resistance below.
    d.update({{"immediateSupport", level(c, i % 3 == 1 ? 1.004 : 0.97)},
              {"majorSupport", level(c, 0.93)},
              {"nextSupport", i % 3 == 2 ? 0.0 : level(c, 0.89)},
              {"immediateResistance", level(c, i % 4 == 2 ? 0.996 : 1.04)},
              {"majorResistance", level(c, 1.09)},
              {"nextResistance", i % 4 == 3 ? 0.0 : level(c, 1.14)},
              {"supportType", supportTypeOptions()[static_cast<std::size_t>(i) % 5]},
              {"trendDirection", trendDirectionOptions()[static_cast<std::size_t>(i) % 3]},
              {"entryPrice", i == 6 ? 0.0 : level(c, i % 2 == 0 ? 1.01 : 0.95)}});
    // Picks 0, 2, 4 and 6 get remarks 0, 2, 1 and 0; the others keep the null set by base.
    if (i % 2 == 0) d["remarks"] = remarks[i % 3];
    if (i == 5) d["date"] = isoOf(at);  // an older editor kept dates as text
    return d;
  });
  add("breakable_resistance", 7, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, true);
    // Picks 2 and 5 have a closing resistance just under the close, 498.5 for a close of 500,
    // where the others have 515. Picks 1 and 4 have 0 as their next support.
    const double c = s.close;
    d.update({{"breakableResistanceLevel", level(c, 1.03)},
              {"targetLevels", {level(c, 1.08), level(c, 1.12)}},
              {"keySupportLevels", {level(c, 0.96)}},
              {"keyResistanceLevels", {level(c, 1.03)}},
              {"closingResistance", level(c, i % 3 == 2 ? 0.997 : 1.03)},
              {"nextResistance", level(c, 1.08)},
              {"closingSupport", level(c, 0.96)},
              {"nextSupport", i % 3 == 1 ? 0.0 : level(c, 0.91)},
              {"entryPrice", level(c, 0.995)}});
    if (i % 3 == 0) d["remarks"] = remarks[1];
    return d;
  });
  add("strong_consolidation", 7, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, true);
    // The range runs from 475 to 520 for a close of 500. consolidationDays grows as 8, 11, 14, 17,
    // then is 0 for pick 4, then 23 and 26.
    const double c = s.close;
    d.update({{"consolidationRangeLower", level(c, 0.95)},
              {"consolidationRangeUpper", level(c, 1.04)},
              {"nextSupport", level(c, 0.9)},
              {"nextResistance", level(c, 1.1)},
              {"consolidationDays", i == 4 ? 0 : 8 + 3 * i},
              {"upperRangeTouches", 2 + i % 3},
              {"lowerRangeTouches", 3 + i % 2},
              {"entryPrice", level(c, 1.0)}});
    if (i % 2 == 1) d["remarks"] = remarks[0];
    return d;
  });
  // Both key level lists are empty arrays in this kind, so a reader has to do with the single
  // level fields. breakoutTypeOptions must hold at least four entries.
  add("breakout_stock", 8, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, true);
    // The five confirmations follow different remainders, so their mix changes from pick to pick:
    // pick 0 has all but the pullback, while pick 3 has only the candle closing. Picks 2 and 5
    // have 0 for the day's low and high.
    const double c = s.close;
    d.update({{"keySupportLevels", CloudJson::array()},
              {"keyResistanceLevels", CloudJson::array()},
              {"nextSupport", level(c, 0.9)},
              {"nextResistance", level(c, 1.07)},
              {"breakoutLevel", level(c, 0.97)},
              {"dayLow", i % 3 == 2 ? 0.0 : level(c, 0.96)},
              {"dayHigh", i % 3 == 2 ? 0.0 : level(c, 1.01)},
              {"closingSupport", level(c, 0.94)},
              {"entryPrice", level(c, 0.99)},
              {"majorResistance", level(c, 1.15)},
              {"majorSupport", level(c, 0.88)},
              {"breakoutType", breakoutTypeOptions()[static_cast<std::size_t>(i) % 4]},
              {"volumeConfirmation", (i & 1) == 0},
              {"candleClosingConfirmation", i % 3 != 1},
              {"emaConfirmation", (i & 2) == 0},
              {"pullbackConfirmation", i % 4 == 1},
              {"trendConfirmation", i % 5 != 3}});
    if (i % 3 == 0) d["remarks"] = remarks[2];
    return d;
  });
  add("investment_stocks", 6, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    // at already lies i days back, so these picks are three days apart: pick 3 is nine days old.
    // They carry no date key, hence the false.
    CloudJson d = base(s, at - i * 2 * kDay, false, true);
    // The ratio is chosen first and the earnings derived from it, so that the two agree with the
    // close: pick 1 has a ratio of 14.5, and a close of 500 gives 500 / 14.5 = 34.48.
    const double pe = 12 + 2.5 * i;
    d.update({{"eps", std::round(s.close / pe * 100) / 100},
              {"pe", pe},
              {"divYield", 1.5 + 0.7 * i},
              {"reason", "Steady earnings growth with a covered dividend and little debt."}});
    if (i % 2 == 0)
      d["remarks"] = "Earnings depend on interest rates; a rate cut may squeeze margins.";
    if (i == 3) d["publishedAt"] = nullptr;  // dated by its creation
    return d;
  });
  add("sip_stocks", 6, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    // With the i days already in at, these picks are four days apart.
    CloudJson d = base(s, at - i * 3 * kDay, false, true);
    // Picks 0 to 5 take entries 0, 1, 2, 3, 0 and 1, so pick 3 is the one with a blank duration.
    // The suggested amount climbs from 2000 to 9500 in steps of 1500.
    const char* durations[] = {"2 years", "3 years", "18 months", ""};
    d.update({{"suggestedSipAmount", 2000 + 1500 * i},
              {"targetPrice", level(s.close, 1.3)},
              {"targetDuration", durations[i % 4]},
              {"reasons",
               {"Regular dividends over the last five years", "Leader in its sector",
                "Price near its long-term average"}}});
    if (i % 3 == 0) d["remarks"] = "Best held through a full market cycle.";
    return d;
  });
  add("weekly_trade_setup", 7, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    // One day from add and six from here put the setups exactly a week apart; the last, 42 days
    // old, is a draft.
    CloudJson d = base(s, at - i * 6 * kDay, true, i != 6);
    const double c = s.close;
    // The ratio is free text: pick 3 has a sentence where the others have numbers with differing
    // spaces, so a reader cannot count on one form. Picks 2 and 6 have empty observations.
    const char* ratios[] = {"1:2", "1 : 3.5", "1:1.8", "Two to one above the minor resistance"};
    d.update({{"minorSupport", level(c, 0.97)},
              {"minorResistance", level(c, 1.04)},
              {"majorSupport", level(c, 0.92)},
              {"majorResistance", level(c, 1.1)},
              {"riskRewardRatio", ratios[i % 4]},
              {"tradeType", i % 3 == 1 ? "Positional" : "swing"},
              {"keyObservations", i % 4 == 2 ? ""
                                             : "Higher lows since the last results; volume "
                                               "rises on up days."}});
    if (i % 3 == 0) d["remarks"] = remarks[2];
    return d;
  });
  return kinds;
}

namespace {

// The sample backend's days are Nepal's (UTC+5:45); it trades Sunday to Thursday, 11:00 to 15:00.
constexpr std::int64_t kNepalOffsetSeconds = 5 * 3600 + 45 * 60;

int sampleWeekday(std::int64_t day) {
  // The inner remainder is negative for days well before 1970, and adding 7 brings it back into 0
  // to 6: day 3 gives 0, and day -5 gives -1, then 6, a Saturday.
  return static_cast<int>(((day + 4) % 7 + 7) % 7);  // 0 = Sunday; 1970-01-01 was a Thursday
}

bool isSampleTradingDay(std::int64_t day) {
  return sampleWeekday(day) <= 4;
}

// 15:00 Nepal time of `day`, the close.
std::int64_t closeMicros(std::int64_t day) {
  // Days are counted in Nepal time, so the offset is taken off to reach UTC: 54,000 - 20,700 =
  // 33,300 seconds, or 09:15 UTC.
  return (day * 86400 + 15 * 3600 - kNepalOffsetSeconds) * 1000000;
}

double toCents(double v) {
  return std::round(v * 100) / 100;
}

// One whole trading week of the sample market, figured from its sessions.
struct SampleWeek {
  int number = 0;  // 0 the latest
  // The closes of the week's Sunday and Thursday, so the start is the end of the first session and
  // not its opening.
  std::int64_t startMicros = 0, endMicros = 0;
  double closingIndex = 0, indexChange = 0, indexChangePercent = 0, turnover = 0;
  struct Sector {
    std::string name;
    double change = 0, changePercent = 0;
  };
  std::vector<Sector> sectors;           // best week first
  std::vector<CloudJson> gainers, losers;  // the three biggest moves each way
};

// The day of the sample backend's last session at `nowMicros` and whether it has closed, by its
// market clock: "auto" follows the exchange's hours (today's session from the opening bell, else
// the trading day before); "open" replays a session today, whatever the day, never closing it;
// "closed" shows the last session that has ended.
struct SampleLastSession {
  // Counted in days since 1970-01-01 on Nepal's calendar, as the weekday helpers expect.
  std::int64_t day = 0;
  bool closed = false;
};

std::int64_t previousSampleTradingDay(std::int64_t day) {
  // Steps back before it tests, so the given day is never the answer: from a Sunday it passes
  // Saturday and Friday and stops at Thursday.
  do --day;
  while (!isSampleTradingDay(day));
  return day;
}

SampleLastSession sampleLastSession(std::int64_t nowMicros, SampleMarketMode mode) {
  // The offset is added before dividing into days, so the day changes at midnight in Nepal and not
  // in UTC.
  const std::int64_t nepalSeconds = nowMicros / 1000000 + kNepalOffsetSeconds;
  const std::int64_t today = nepalSeconds / 86400;
  const std::int64_t secondOfDay = nepalSeconds - today * 86400;
  const bool trading = isSampleTradingDay(today);
  switch (mode) {
    case SampleMarketMode::open:
      return {today, false};
    case SampleMarketMode::closed:
      // During trading hours this mode ignores the running session and goes back to the trading
      // day before, since its session must have ended.
      if (trading && secondOfDay >= 15 * 3600) return {today, true};
      return {previousSampleTradingDay(today), true};
    case SampleMarketMode::automatic:
      break;
  }
  // On a Sunday in automatic mode, 10:00 gives the Thursday before as closed, 12:00 gives today as
  // still open, and 15:00 gives today as closed.
  if (trading && secondOfDay >= 11 * 3600) return {today, secondOfDay >= 15 * 3600};
  return {previousSampleTradingDay(today), true};
}

// The last `count` whole trading weeks of `history`, the latest first. Its sessions are dated as
// the sample backend dates them at `nowMicros`: the last on the day of its last session (which
// an open market holds on any day, a Saturday too), each one before on the trading day before;
// a week is whole once its Thursday's session has closed, and its figures are those of the
// sessions dated in it.
std::vector<SampleWeek> sampleWeeks(const SampleMarketHistory& history, std::int64_t nowMicros,
                                    int count, SampleMarketMode mode) {
  std::vector<SampleWeek> weeks;
  const SampleLastSession last = sampleLastSession(nowMicros, mode);
  // Walks back to the latest Thursday with a finished session. If the last session is itself on a
  // Thursday but still open, the walk goes on to the Thursday a week earlier.
  std::int64_t thursday = last.day;
  while (sampleWeekday(thursday) != 4 || (thursday == last.day && !last.closed)) --thursday;
  // Sessions back from the last: those dated after `day`.
  auto back = [&](std::int64_t day) {
    // With the last session on a Monday, the Thursday before gives 2, for Monday and Sunday. The
    // count is in sessions and not days, because the series hold one value per session.
    std::size_t k = 0;
    for (std::int64_t d = last.day; d > day; d = previousSampleTradingDay(d)) ++k;
    return k;
  };
  // A series' value `k` sessions back from its end, none when it has none there.
  auto at = [](const std::vector<double>& series, std::size_t k) -> std::optional<double> {
    // The size test comes first because the unsigned subtraction would wrap round for a larger k.
    // A value of zero or less counts as none, which also keeps the percentages from dividing by
    // zero.
    if (k >= series.size() || series[series.size() - 1 - k] <= 0) return std::nullopt;
    return series[series.size() - 1 - k];
  };
  for (int w = 0; w < count; ++w, thursday -= 7) {
    const std::int64_t sunday = thursday - 4;
    // The week is measured from the close before its Sunday. If the last session is the Monday
    // after, endBack is 2 and beforeBack is 6 + 1 = 7, the Thursday of the week before; positions
    // 2 to 6 are the week's five sessions.
    const std::size_t endBack = back(thursday), beforeBack = back(sunday) + 1;
    const auto close = at(history.nepse, endBack), before = at(history.nepse, beforeBack);
    // Older weeks lie further back still, so the search ends here and the caller gets fewer than
    // count weeks.
    if (!close || !before) break;
    SampleWeek week;
    week.number = w;
    week.startMicros = closeMicros(sunday);
    week.endMicros = closeMicros(thursday);
    week.closingIndex = toCents(*close);
    week.indexChange = toCents(*close - *before);
    // Both figures come from the unrounded closes: 2000 to 2050 gives a change of 50 and 2.5
    // percent.
    week.indexChangePercent = toCents((*close - *before) / *before * 100);
    for (const auto& sector : history.sectors) {
      const auto end = at(sector.closes, endBack), start = at(sector.closes, beforeBack);
      // A sector with too short a history is left out of this week, but the week itself stands.
      if (!end || !start) continue;
      week.sectors.push_back(
          {sector.name, toCents(*end - *start), toCents((*end - *start) / *start * 100)});
    }
    std::stable_sort(week.sectors.begin(), week.sectors.end(),
                     [](const auto& a, const auto& b) { return a.changePercent > b.changePercent; });
    struct Move {
      const SampleMarketHistory::Stock* stock;
      double close, change, percent;
    };
    std::vector<Move> moves;
    double turnover = 0;
    for (const auto& stock : history.stocks) {
      // Stops short of beforeBack, which belongs to the week before. This runs ahead of the check
      // on closes, so a stock that lacks a starting close still adds its turnover though it cannot
      // be a mover.
      for (std::size_t k = endBack; k < beforeBack; ++k) {
        if (k < stock.turnovers.size()) turnover += stock.turnovers[stock.turnovers.size() - 1 - k];
      }
      const auto end = at(stock.closes, endBack), start = at(stock.closes, beforeBack);
      if (!end || !start) continue;
      moves.push_back({&stock, *end, toCents(*end - *start), toCents((*end - *start) / *start * 100)});
    }
    week.turnover = std::round(turnover);
    // One sort serves both lists: gainers are read from the front and losers from the back. Stocks
    // with equal percentages keep the order of the history.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.percent > b.percent; });
    auto mover = [](const Move& m) {
      return CloudJson{{"symbol", m.stock->symbol},
                       {"name", m.stock->name},
                       {"change", m.change},
                       {"changePercent", m.percent},
                       {"ltp", m.close}};
    };
    // The sort lets the loop stop at the first move that is not positive, so a weak week has fewer
    // than three gainers. A move that rounds to 0 percent is in neither list.
    for (std::size_t k = 0; k < moves.size() && k < 3 && moves[k].percent > 0; ++k)
      week.gainers.push_back(mover(moves[k]));
    // Reads from the back, so the deepest fall comes first.
    for (std::size_t k = 0; k < moves.size() && k < 3 && moves[moves.size() - 1 - k].percent < 0;
         ++k)
      week.losers.push_back(mover(moves[moves.size() - 1 - k]));
    weeks.push_back(std::move(week));
  }
  return weeks;
}

}  // namespace

// Adds four lists to those of samplePremiumPicks. They are appended after it has finished, so they
// do not affect which stocks its kinds receive.
std::vector<std::pair<std::string, std::vector<DocumentWrite>>> sampleResearch(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros,
    const SampleMarketHistory& history, SampleMarketMode mode) {
  auto kinds = samplePremiumPicks(stocks, nowMicros);
  // Guards the remainder in stockAt, which would otherwise divide by zero.
  if (stocks.empty()) return kinds;
  auto stockAt = [&](std::size_t i) -> const SampleCloseStock& {
    return stocks[i % stocks.size()];
  };
  auto put = [&](const char* segment, std::vector<std::pair<std::string, CloudJson>> docs) {
    std::vector<DocumentWrite> writes;
    for (auto& [id, d] : docs)
      writes.push_back({WriteKind::set, premiumItemsPath(segment) + "/" + id, d});
    kinds.push_back({segment, std::move(writes)});
  };
  const char* sectors[] = {"Commercial Banks", "Hydro Power", "Life Insurance", "Microfinance",
                           "Manufacturing And Processing"};

  // Twelve whole trading weeks back from the last, the oldest a draft: eleven published, one more
  // than the insights page lists. One week keeps its start as text, one has no sectors or movers.
  std::vector<std::pair<std::string, CloudJson>> weeks;
  // A history that reaches back fewer than twelve weeks gives fewer summaries, and then no draft,
  // as that is week 11 alone.
  for (const SampleWeek& week : sampleWeeks(history, nowMicros, 12, mode)) {
    const int w = week.number;
    CloudJson sectorsJson = CloudJson::array();
    CloudJson gainers = CloudJson::array();
    CloudJson losers = CloudJson::array();
    // Week 4 keeps its index figures but has three empty arrays.
    if (w != 4) {
      for (const auto& sector : week.sectors) {
        sectorsJson.push_back({{"sectorName", sector.name},
                               {"change", sector.change},
                               {"changePercent", sector.changePercent}});
      }
      for (std::size_t k = 0; k < week.gainers.size(); ++k) {
        CloudJson gj = week.gainers[k];
        // The third gainer lacks its last price, and the key is gone rather than null. The copy
        // made above leaves the week's own data unchanged.
        if (k == 2) gj.erase("ltp");
        gainers.push_back(gj);
      }
      for (const auto& l : week.losers) losers.push_back(l);
    }
    // Each summary is created twelve hours after its Thursday close. Weeks with an odd number have
    // a null fullAnalysis.
    CloudJson d = {{"weekStartDate", stamp(week.startMicros)},
                   {"weekEndDate", stamp(week.endMicros)},
                   {"nepseIndexChange", week.indexChange},
                   {"nepseIndexChangePercent", week.indexChangePercent},
                   {"closingIndex", week.closingIndex},
                   {"weeklyTurnover", week.turnover},
                   {"sectorPerformance", sectorsJson},
                   {"topGainers", gainers},
                   {"topLosers", losers},
                   {"majorNews",
                    "The central bank kept its policy rate; two hydropower issues opened for the "
                    "public and banks published their quarterly results."},
                   {"fullAnalysis", w % 2 == 0 ? CloudJson("Breadth improved through the week: "
                                                           "more stocks rose than fell on four of "
                                                           "five days, led by the banks.")
                                               : CloudJson()},
                   {"isPublished", w != 11},
                   {"createdAt", stamp(week.endMicros + kDay / 2)},
                   {"updatedAt", nullptr},
                   {"createdBy", "sample"}};
    if (w == 1) d["weekStartDate"] = isoOf(week.startMicros);
    // The number in the id is one more than the week's: week 0 is "sample-week" and week 1 is
    // "sample-week-2".
    weeks.push_back({w == 0 ? "sample-week" : "sample-week-" + std::to_string(w + 1), d});
  }
  put("weekly_summary", std::move(weeks));

  // News: one draft, one without a source, one whose source is no web link.
  std::vector<std::pair<std::string, CloudJson>> news;
  const char* titles[] = {"Policy rate held at 5 percent", "Hydropower output hit by dry season",
                          "Insurers raise capital ahead of deadline",
                          "Draft: microfinance merger talks"};
  const char* impacts[] = {"Positive", "NEGATIVE", "neutral", "bullish"};
  const char* sources[] = {"https://example.com/markets/policy-rate", "", "see the exchange notice",
                           "http://example.com/draft"};
  // Story i names sectors i and i + 1, so the list of sectors must be at least one longer than the
  // number of stories: the last story uses entries 3 and 4. Story 1 has no sectors, and text
  // instead of a time in updatedAt.
  for (int i = 0; i < 4; ++i) {
    const std::int64_t at = nowMicros - i * kDay;
    news.push_back(
        {i == 0 ? "sample-story" : "sample-story-" + std::to_string(i + 1),
         {{"title", titles[i]},
          {"content",
           "The announcement came after the market closed. Analysts expect "
           "the effect to show over the coming sessions."},
          {"marketImpact",
           "Lending rates stay where they are, which keeps bank "
           "margins steady for another quarter."},
          {"impactType", impacts[i]},
          {"affectedSectors",
           i == 1 ? CloudJson::array() : CloudJson({sectors[i], sectors[i + 1]})},
          {"affectedStocks", CloudJson({stockAt(static_cast<std::size_t>(i)).symbol,
                                        stockAt(static_cast<std::size_t>(i + 3)).symbol})},
          {"sourceUrl", sources[i][0] ? CloudJson(sources[i]) : CloudJson()},
          {"publishedDate", i == 2 ? isoOf(at) : stamp(at)},
          {"isPublished", i != 3},
          {"createdAt", stamp(at - kDay / 8)},
          {"updatedAt", i == 1 ? CloudJson("n/a") : CloudJson()},
          {"createdBy", "sample"}}});
  }
  put("nepse_news", std::move(news));

  // Breakout alerts: the 400 / 380 / [440, 480] plan, a draft never published, a stopped one.
  std::vector<std::pair<std::string, CloudJson>> alerts;
  for (int i = 0; i < 4; ++i) {
    // Takes indices 2, 11, 20 and 29, wrapped to the number of stocks.
    const auto& st = stockAt(static_cast<std::size_t>(i * 9 + 2));
    const std::int64_t at = nowMicros - i * 2 * kDay;
    // Alert 0 has fixed levels whatever its stock costs, so its figures stay the same across
    // markets. The others follow the close: 500 gives a buy level of 510 and a stop of 475.
    const double buy = i == 0 ? 400 : level(st.close, 1.02);
    const double stop = i == 0 ? 380 : level(st.close, 0.95);
    // Alert 2 has no targets. Alerts 1 and 3 have a last target below the buy level: a close of
    // 500 gives 550, 590 and 495 against 510.
    CloudJson targets =
        i == 0   ? CloudJson({440, 480})
        : i == 2 ? CloudJson::array()
                 : CloudJson({level(st.close, 1.1), level(st.close, 1.18), level(st.close, 0.99)});
    // Spelling and case differ on purpose between entries, here and in the risk levels, where the
    // last is blank.
    const char* statuses[] = {"active", "TargetHit", "stoppedOut", "closed"};
    const char* risks[] = {"low", "Medium", "HIGH", ""};
    alerts.push_back({i == 0 ? "sample-alert" : "sample-alert-" + std::to_string(i + 1),
                      {{"symbol", st.symbol},
                       {"stockName", st.name},
                       {"pattern", i % 2 == 0 ? "Cup and Handle" : "Ascending Triangle"},
                       {"buyLevel", buy},
                       {"stopLoss", stop},
                       {"targets", targets},
                       {"riskLevel", risks[i]},
                       {"reasoning",
                        "Price closed above a resistance it failed at three times, "
                        "on twice the average volume."},
                       {"technicalAnalysis", i == 1 ? CloudJson("RSI at 62 and rising; the "
                                                                "20-day average turned up.")
                                                    : CloudJson()},
                       {"status", statuses[i]},
                       {"isPublished", i != 3},
                       {"publishedAt", i == 3 ? CloudJson() : stamp(at)},
                       {"expiresAt", stamp(at + 14 * kDay)},
                       {"createdAt", stamp(at - kDay / 4)},
                       {"updatedAt", nullptr},
                       {"createdBy", "sample"}}});
  }
  // Removes the key that the loop set to null, so the draft has no publishedAt at all. The loop
  // runs four times, so there is a last alert to change.
  alerts.back().second.erase("publishedAt");
  put("breakout_alerts", std::move(alerts));

  // Two weekly watchlists (the administrator's only).
  std::vector<std::pair<std::string, CloudJson>> lists;
  for (int w = 0; w < 2; ++w) {
    // List 0 ends three days from now and list 1 four days ago. Each starts four days before its
    // end, so the first covers the present and is a draft, while the second is past and published.
    const std::int64_t end = nowMicros + (3 - w * 7) * kDay;
    CloudJson entries = CloudJson::array();
    const char* triggers[] = {"breakout", "SectorStrength", "news", "technical"};
    for (int k = 0; k < 4; ++k) {
      // List 0 takes indices 1, 6, 11 and 16, list 1 takes 14, 19, 24 and 29, each wrapped to the
      // number of stocks.
      const auto& st = stockAt(static_cast<std::size_t>(w * 13 + k * 5 + 1));
      entries.push_back({{"symbol", st.symbol},
                         {"name", st.name},
                         {"currentPrice", st.close},
                         {"reason", "Near a level the analysts watch"},
                         {"triggerType", triggers[k]},
                         {"supportLevel", level(st.close, 0.95)},
                         {"resistanceLevel", level(st.close, 1.06)}});
    }
    lists.push_back({"sample-" + std::to_string(w + 1),
                     {{"weekStartDate", stamp(end - 4 * kDay)},
                      {"weekEndDate", stamp(end)},
                      {"stocks", entries},
                      {"summary", w == 0 ? CloudJson("Banks lead; hydropower waits for the rains.")
                                         : CloudJson()},
                      {"isPublished", w == 1},
                      {"createdAt", stamp(end - 5 * kDay)},
                      {"updatedAt", nullptr},
                      {"createdBy", "sample"}}});
  }
  put("weekly_watchlist", std::move(lists));
  return kinds;
}

int runSeedPremiumPicksCommand(const std::vector<std::string>& args, std::ostream& out,
                               std::ostream& err) {
  // The sample backend's --market; the rest is the seed command's own.
  std::vector<std::string> rest;
  SampleMarketMode mode = SampleMarketMode::automatic;
  // Moves --market and its word out of the arguments and leaves the rest in order, the command
  // name included. When the option is given twice, the later one counts.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--market") {
      rest.push_back(args[i]);
      continue;
    }
    // A --market at the very end has no word; the empty text then matches no mode and ends in the
    // usage error with status 2.
    const std::string word = i + 1 < args.size() ? args[++i] : std::string();
    if (word == "auto") {
      mode = SampleMarketMode::automatic;
    } else if (word == "open") {
      mode = SampleMarketMode::open;
    } else if (word == "closed") {
      mode = SampleMarketMode::closed;
    } else {
      err << "--market must be auto, open or closed\n";
      return 2;
    }
  }
  return runSeedCommand(
      rest,
      {"seed-premium-picks", "sample research picks into \"premium_content\"",
       "premium_content already holds picks; nothing loaded.",
       "sample research picks into premium_content"},
      [mode](const std::string& file) -> CloudResult<int> {
        // The variable names the folder with the CSV files; the fallback is a relative path, so it
        // depends on the working directory.
        const char* market = std::getenv("VELTARO_SAMPLE_MARKET");
        const auto stocks = sampleCloseStocks(market != nullptr ? market : "data/sample-backend");
        // Checked before any list is touched, so a missing market leaves the database as it was.
        if (stocks.empty()) return CloudError{"not-found", "no sample market to price the picks"};
        int written = 0;
        const auto history =
            sampleMarketHistory(market != nullptr ? market : "data/sample-backend");
        // The clock is read once for the whole run, so the lists share one present moment.
        for (const auto& [segment, writes] : sampleResearch(stocks, g_get_real_time(), history, mode)) {
          // Emptiness is judged list by list, so one that already holds documents does not keep
          // the others from being filled. The first error ends the loop and is returned in place
          // of the count.
          auto n = seedWhenEmpty(file, premiumItemsPath(segment.c_str()), writes);
          if (!n) return n.error();
          written += n.value();
        }
        return written;
      },
      out, err);
}

}  // namespace veltaro

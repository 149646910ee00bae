#include "tools/cloud_admin/premium_picks_seed.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/premium_content/models/breakout_stock_model.h"
#include "app/features/premium_content/models/stocks_near_support_model.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {
namespace {

constexpr std::int64_t kDay = 86400LL * 1000000LL;

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
  return out;
}

// A price rounded to 0.1, as the analysts write their levels.
double level(double close, double factor) {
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
  CloudJson d = {{"stockSymbol", s.symbol},
                 {"stockName", s.name},
                 {"remarks", nullptr},
                 {"isPublished", published},
                 {"publishedAt", published ? stamp(at) : CloudJson()},
                 {"createdAt", stamp(at - kDay / 4)},
                 {"updatedAt", nullptr},
                 {"createdBy", "sample"}};
  if (dated) d["date"] = stamp(at);
  return d;
}

}  // namespace

std::vector<SampleCloseStock> sampleCloseStocks(const std::string& marketDir) {
  std::vector<SampleCloseStock> out;
  std::ifstream companies(marketDir + "/companies.csv");
  std::string line;
  std::getline(companies, line);  // header
  while (std::getline(companies, line)) {
    const auto c = cells(line);
    if (c.size() >= 3) out.push_back({c[0], c[2], 0});
  }
  std::map<std::string, double> closes;
  std::ifstream daily(marketDir + "/stock_daily.csv");
  std::string symbol;
  while (std::getline(daily, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      symbol = line.substr(1);
      continue;
    }
    const auto c = cells(line);
    if (c.size() >= 4) closes[symbol] = std::atof(c[3].c_str());
  }
  std::vector<SampleCloseStock> priced;
  for (auto& s : out) {
    if (auto it = closes.find(s.symbol); it != closes.end() && it->second > 0) {
      s.close = it->second;
      priced.push_back(s);
    }
  }
  return priced;
}

std::vector<std::pair<std::string, std::vector<DocumentWrite>>> samplePremiumPicks(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros) {
  std::vector<std::pair<std::string, std::vector<DocumentWrite>>> kinds;
  if (stocks.empty()) return kinds;
  // The i-th pick of a kind takes every 11th stock from the kind's own start.
  auto stockOf = [&](int kind, int i) -> const SampleCloseStock& {
    return stocks[(static_cast<std::size_t>(kind) * 5 + static_cast<std::size_t>(i) * 11) %
                  stocks.size()];
  };
  // The first document of a kind may carry a name of its own (links in the sample point at it).
  auto add = [&](const char* segment, int count, auto make, const char* firstId = nullptr) {
    std::vector<DocumentWrite> writes;
    for (int i = 0; i < count; ++i) {
      const SampleCloseStock& s = stockOf(static_cast<int>(kinds.size()), i);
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

  add("stocks_near_support", 8, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, i != 7);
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
    if (i % 2 == 0) d["remarks"] = remarks[i % 3];
    if (i == 5) d["date"] = isoOf(at);  // an older editor kept dates as text
    return d;
  });
  add("breakable_resistance", 7, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, true);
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
  add("breakout_stock", 8, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, true);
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
    CloudJson d = base(s, at - i * 2 * kDay, false, true);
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
    CloudJson d = base(s, at - i * 3 * kDay, false, true);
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
    CloudJson d = base(s, at - i * 6 * kDay, true, i != 6);
    const double c = s.close;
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

std::vector<std::pair<std::string, std::vector<DocumentWrite>>> sampleResearch(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros) {
  auto kinds = samplePremiumPicks(stocks, nowMicros);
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

  // Twelve weeks, the last a draft: eleven published, one more than the insights page lists. The
  // third week runs across a month end whatever today is, and one keeps its start as text.
  std::vector<std::pair<std::string, CloudJson>> weeks;
  for (int w = 0; w < 12; ++w) {
    const std::int64_t end = nowMicros - (w * 7 + 1) * kDay;
    const std::int64_t start = end - 4 * kDay;
    const double pct = (w % 3 == 0 ? -1 : 1) * (0.4 + 0.35 * w);
    const double close = 2650 + 12.5 * w;
    CloudJson sectorsJson = CloudJson::array();
    for (int k = 0; k < (w == 4 ? 0 : 5); ++k) {
      const double sp = pct + (k - 2) * 0.8;
      sectorsJson.push_back(
          {{"sectorName", sectors[k]}, {"change", sp * 10}, {"changePercent", sp}});
    }
    CloudJson gainers = CloudJson::array();
    CloudJson losers = CloudJson::array();
    for (int k = 0; k < (w == 4 ? 0 : 3); ++k) {
      const auto& g = stockAt(static_cast<std::size_t>(w * 7 + k));
      const auto& l = stockAt(static_cast<std::size_t>(w * 7 + k + 40));
      const double gp = 9.5 - 2.1 * k;
      const double lp = -7.2 + 1.9 * k;
      CloudJson gj = {{"symbol", g.symbol},
                      {"name", g.name},
                      {"change", level(g.close, gp / 100)},
                      {"changePercent", gp},
                      {"ltp", g.close}};
      if (k == 2) gj.erase("ltp");
      gainers.push_back(gj);
      losers.push_back({{"symbol", l.symbol},
                        {"name", l.name},
                        {"change", level(l.close, lp / 100)},
                        {"changePercent", lp},
                        {"ltp", l.close}});
    }
    CloudJson d = {{"weekStartDate", stamp(start)},
                   {"weekEndDate", stamp(end)},
                   {"nepseIndexChange", close * pct / 100},
                   {"nepseIndexChangePercent", pct},
                   {"closingIndex", close},
                   {"weeklyTurnover", 1.2e10 + 3.7e9 * w},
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
                   {"createdAt", stamp(end + kDay / 2)},
                   {"updatedAt", nullptr},
                   {"createdBy", "sample"}};
    if (w == 1) d["weekStartDate"] = isoOf(start);
    weeks.push_back({w == 0 ? "sample-week" : "sample-week-" + std::to_string(w + 1), d});
  }
  // A week from the 29th of a month to the 2nd of the next.
  {
    const CalendarDay today =
        CalendarDay::ofMoment(static_cast<std::time_t>(nowMicros / 1000000));
    const CalendarDay last = today.firstOfMonth().plusDays(-1);  // the last day of last month
    const CalendarDay start{last.year, last.month, std::min(29, last.day)};
    const CalendarDay endDay = last.plusDays(2);
    auto localMicros = [](const CalendarDay& d) {
      std::tm t{};
      t.tm_year = d.year - 1900;
      t.tm_mon = d.month - 1;
      t.tm_mday = d.day;
      t.tm_hour = 15;
      t.tm_isdst = -1;
      return static_cast<std::int64_t>(std::mktime(&t)) * 1000000;
    };
    weeks[2].second["weekStartDate"] = stamp(localMicros(start));
    weeks[2].second["weekEndDate"] = stamp(localMicros(endDay));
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
    const auto& st = stockAt(static_cast<std::size_t>(i * 9 + 2));
    const std::int64_t at = nowMicros - i * 2 * kDay;
    const double buy = i == 0 ? 400 : level(st.close, 1.02);
    const double stop = i == 0 ? 380 : level(st.close, 0.95);
    CloudJson targets =
        i == 0   ? CloudJson({440, 480})
        : i == 2 ? CloudJson::array()
                 : CloudJson({level(st.close, 1.1), level(st.close, 1.18), level(st.close, 0.99)});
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
  alerts.back().second.erase("publishedAt");
  put("breakout_alerts", std::move(alerts));

  // Two weekly watchlists (the administrator's only).
  std::vector<std::pair<std::string, CloudJson>> lists;
  for (int w = 0; w < 2; ++w) {
    const std::int64_t end = nowMicros + (3 - w * 7) * kDay;
    CloudJson entries = CloudJson::array();
    const char* triggers[] = {"breakout", "SectorStrength", "news", "technical"};
    for (int k = 0; k < 4; ++k) {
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
  return runSeedCommand(
      args,
      {"seed-premium-picks", "sample research picks into \"premium_content\"",
       "premium_content already holds picks; nothing loaded.",
       "sample research picks into premium_content"},
      [](const std::string& file) -> CloudResult<int> {
        const char* market = std::getenv("VELTARO_SAMPLE_MARKET");
        const auto stocks = sampleCloseStocks(market != nullptr ? market : "data/sample-backend");
        if (stocks.empty()) return CloudError{"not-found", "no sample market to price the picks"};
        int written = 0;
        for (const auto& [segment, writes] : sampleResearch(stocks, g_get_real_time())) {
          auto n = seedWhenEmpty(file, premiumItemsPath(segment.c_str()), writes);
          if (!n) return n.error();
          written += n.value();
        }
        return written;
      },
      out, err);
}

}  // namespace veltaro

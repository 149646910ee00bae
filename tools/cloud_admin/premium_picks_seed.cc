#include "tools/cloud_admin/premium_picks_seed.h"

#include <glib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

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
  auto add = [&](const char* segment, int count, auto make) {
    std::vector<DocumentWrite> writes;
    for (int i = 0; i < count; ++i) {
      const SampleCloseStock& s = stockOf(static_cast<int>(kinds.size()), i);
      const std::int64_t at = nowMicros - i * kDay;
      CloudJson d = make(s, i, at);
      writes.push_back(
          {WriteKind::set, premiumItemsPath(segment) + "/sample-" + std::to_string(i + 1), d});
    }
    kinds.push_back({segment, std::move(writes)});
  };
  const char* remarks[] = {"Buyers defended this zone twice in the last month.",
                           "Volume dried up on the pullback; watch for a close above resistance.",
                           "Keep a stop below the major level."};

  add("stocks_near_support", 8, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, i != 7);
    const double c = s.close;
    d.update({{"immediateSupport", level(c, 0.97)},
              {"majorSupport", level(c, 0.93)},
              {"nextSupport", i % 3 == 2 ? 0.0 : level(c, 0.89)},
              {"immediateResistance", level(c, 1.04)},
              {"majorResistance", level(c, 1.09)},
              {"nextResistance", i % 4 == 3 ? 0.0 : level(c, 1.14)},
              {"supportType", supportTypeOptions()[static_cast<std::size_t>(i) % 5]},
              {"trendDirection", trendDirectionOptions()[static_cast<std::size_t>(i) % 3]},
              {"entryPrice", level(c, 1.01)}});
    if (i % 2 == 0) d["remarks"] = remarks[i % 3];
    return d;
  });
  add("breakable_resistance", 7, [&](const SampleCloseStock& s, int i, std::int64_t at) {
    CloudJson d = base(s, at, true, true);
    const double c = s.close;
    d.update({{"breakableResistanceLevel", level(c, 1.03)},
              {"targetLevels", {level(c, 1.08), level(c, 1.12)}},
              {"keySupportLevels", {level(c, 0.96)}},
              {"keyResistanceLevels", {level(c, 1.03)}},
              {"closingResistance", level(c, 1.03)},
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
        for (const auto& [segment, writes] : samplePremiumPicks(stocks, g_get_real_time())) {
          auto n = seedWhenEmpty(file, premiumItemsPath(segment.c_str()), writes);
          if (!n) return n.error();
          written += n.value();
        }
        return written;
      },
      out, err);
}

}  // namespace veltaro

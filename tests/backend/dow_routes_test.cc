// The sample backend's breakout scanner: each kind's discovery and scan answer with every
// signal type of the kind, rows of the shape the app reads, and the codes the app knows for bad
// parameters; the scans a rule strategy sends find stocks.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

struct DowReply {
  int status = 0;
  json body;
};

DowReply dowGet(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendDow, EveryKindAnswersWithItsSignalTypesAndRuleScansFindStocks) {
  test::SampleBackend backend({"--market", "closed"});
  const DowReply list = dowGet(backend, "/api/dow/range/list");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["defaults"]["sort"], "width");
  EXPECT_FALSE(list.body["sectors"].empty());

  const std::pair<std::string, std::vector<std::string>> kinds[] = {
      {"/api/dow", {"breakout", "breakdown", "nearResistance", "nearSupport"}},
      {"/api/dow/swing", {"brokeSwingHigh", "brokeSwingLow", "nearSwingHigh", "nearSwingLow"}},
      {"/api/dow/trendline",
       {"breaksResistance", "breaksSupport", "nearResistance", "nearSupport"}},
      {"/api/dow/range",
       {"breakoutZone", "breakdownZone", "breakoutLongZone", "breakdownLongZone"}}};
  std::size_t rows = 0;
  for (const auto& [path, types] : kinds) {
    const DowReply scan = dowGet(backend, path + "/scan?breakoutWithinDays=5");
    ASSERT_EQ(scan.status, 200) << path;
    for (const std::string& type : types) {
      ASSERT_TRUE(scan.body["counts"].contains(type)) << path << " " << type;
      for (const json& row : scan.body["lists"][type]) {
        EXPECT_EQ(row["kind"], type);
        EXPECT_TRUE(row["symbol"].is_string());
        ++rows;
      }
    }
  }
  EXPECT_GT(rows, 0u);
  EXPECT_EQ(dowGet(backend, "/api/dow/scan?sort=nonsense").body["message"], "invalid_sort");
  EXPECT_EQ(dowGet(backend, "/api/dow/scan?sector=nowhere").body["message"], "invalid_sector");

  for (const char* rule : {"/api/macd/scan?timeframe=daily&signal=bullish",
                           "/api/macd/scan?timeframe=daily&signal=bearish",
                           "/api/fundamental/scan?peMax=20.0&limit=400"}) {
    const DowReply r = dowGet(backend, rule);
    ASSERT_EQ(r.status, 200) << rule;
    EXPECT_FALSE(r.body["results"].empty()) << rule;
  }
}

}  // namespace
}  // namespace veltaro

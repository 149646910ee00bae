// The sample backend's strategy lab: every plan answers with rows of the shape the app reads, the
// breadth carries its state and series, and the two plans that rest in a weak market either hold
// setups or say why they rest.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Status 0 stands for no HTTP answer at all. A body that is not JSON gives a discarded value,
// since parsing is told not to throw.
json labGet(const test::SampleBackend& backend, const std::string& path, int* status) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  *status = res ? res->status : 0;
  return res ? json::parse(res->body, nullptr, false) : json();
}

TEST(SampleBackendStrategyLab, EveryPlanAnswersWithRowsTheAppReads) {
  test::SampleBackend backend({"--market", "closed"});
  int status = 0;
  const json breadth = labGet(backend, "/api/strategies/breadth", &status);
  ASSERT_EQ(status, 200);
  ASSERT_TRUE(breadth["state"] == "risk-on" || breadth["state"] == "risk-off");
  EXPECT_EQ(breadth["series"].size(), 60u);
  // The assertion above admits two states, so the else branch of the last loop is reached for
  // "risk-off" alone.
  const bool riskOn = breadth["state"] == "risk-on";

  const json alpha = labGet(backend, "/api/strategies/alpha", &status);
  ASSERT_EQ(status, 200);
  ASSERT_FALSE(alpha["book"].empty());
  for (const json& slot : alpha["book"]) {
    EXPECT_TRUE(slot["slot"] == "event" || slot["slot"] == "core");
    EXPECT_FALSE(slot["symbol"].get<std::string>().empty());
  }

  // Each pair is a plan and the key of the array that holds its rows.
  const std::pair<std::string, std::string> lists[] = {
      {"low-vol", "holdings"}, {"conservative", "holdings"}, {"book-closure", "upcoming"}};
  for (const auto& [plan, key] : lists) {
    const json reply = labGet(backend, "/api/strategies/" + plan, &status);
    ASSERT_EQ(status, 200) << plan;
    EXPECT_FALSE(reply[key].empty()) << plan;
  }
  // The lowest rank leads the list.
  EXPECT_EQ(labGet(backend, "/api/strategies/low-vol", &status)["holdings"][0]["volRank"], 1);
  for (const std::string plan : {"trend-pullback", "support-bounce"}) {
    const json reply = labGet(backend, "/api/strategies/" + plan, &status);
    ASSERT_EQ(status, 200) << plan;
    // With risk on, each setup has to keep stop < ltp < target, so 95 / 100 / 110 passes and a
    // stop equal to ltp fails; an empty list passes too. With risk off the list must be empty and
    // the note filled.
    if (riskOn) {
      for (const json& row : reply["setups"]) {
        EXPECT_LT(row["stop"].get<double>(), row["ltp"].get<double>()) << plan;
        EXPECT_GT(row["target"].get<double>(), row["ltp"].get<double>()) << plan;
      }
    } else {
      EXPECT_TRUE(reply["setups"].empty()) << plan;
      EXPECT_FALSE(reply["note"].get<std::string>().empty()) << plan;
    }
  }
  // Only the status counts here; the body is dropped.
  labGet(backend, "/api/strategies/momentum", &status);
  EXPECT_EQ(status, 404);
}

}  // namespace
}  // namespace veltaro

// The operators' callable calculate_accumulation_distribution: it trusts the administrator
// claim only from a token it checked, and recomputes a timeframe's broker figures.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "app/core/platform/cloud/id_token.h"
#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

constexpr const char* kPath = "/demo-veltaro/us-central1/calculate_accumulation_distribution";

std::string bearer(const std::string& key, const json& claims) {
  id_token::Subject subject;
  subject.uid = "ops";
  subject.email = "ops@example.com";
  subject.signInProvider = "password";
  subject.customClaims = claims;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return "Bearer " + id_token::mint(key, "veltaro-embedded", subject, now).token;
}

struct Reply {
  int status = 0;
  json body;
};

Reply call(const test::SampleBackend& backend, const std::string& authorization, const json& data) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(120, 0);
  httplib::Headers headers;
  if (!authorization.empty()) headers.emplace("Authorization", authorization);
  auto res = client.Post(kPath, headers, json{{"data", data}}.dump(), "application/json");
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendAccDistRecalculation, OnlyACheckedOperatorTokenRecalculates) {
  test::SampleBackend backend({"--market", "closed"});
  const std::string key = backend.idTokenKey();
  const json week = {{"timeframe", "1_week"}, {"force", true}};
  struct Case {
    const char* what;
    std::string authorization;
    int status;
    const char* error;
  };
  const Case refused[] = {
      {"nobody", "", 401, "UNAUTHENTICATED"},
      {"plain user", bearer(key, json::object()), 403, "PERMISSION_DENIED"},
      {"claim of another type", bearer(key, {{"admin", "true"}}), 403, "PERMISSION_DENIED"},
      {"claim false", bearer(key, {{"admin", false}}), 403, "PERMISSION_DENIED"},
      {"forged key", bearer(std::string(32, 'k'), {{"admin", true}}), 401, "UNAUTHENTICATED"},
  };
  for (const Case& c : refused) {
    const Reply r = call(backend, c.authorization, week);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.body["error"]["status"], c.error) << c.what;
  }

  const std::string ops = bearer(key, {{"admin", true}});
  const Reply day = call(backend, ops, {{"timeframe", "1_day"}, {"force", true}});
  ASSERT_EQ(day.status, 200);
  const json& result = day.body["result"];
  EXPECT_EQ(result["success"], true);
  EXPECT_EQ(result["timeframe"], "1_day");
  ASSERT_TRUE(result["entries_count"].is_number_integer());
  EXPECT_GT(result["entries_count"].get<int64_t>(), 0);
  EXPECT_NE(result["message"].get<std::string>().find(" to "), std::string::npos);
  // A longer period covers at least the pairs of a shorter one.
  const Reply month = call(backend, ops, {{"timeframe", "1_month"}});
  ASSERT_EQ(month.status, 200);
  EXPECT_GE(month.body["result"]["entries_count"].get<int64_t>(),
            result["entries_count"].get<int64_t>());

  EXPECT_EQ(call(backend, ops, {{"timeframe", "2_day"}}).status, 400);
  EXPECT_EQ(call(backend, ops, json::object()).status, 400);
}

}  // namespace
}  // namespace veltaro

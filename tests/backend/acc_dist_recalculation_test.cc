// The operators' callable calculate_accumulation_distribution: it trusts the administrator
// claim only from a token it checked, and recomputes a timeframe's broker figures.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "app/core/platform/cloud/id_token.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

constexpr const char* kPath = "/demo-veltaro/us-central1/calculate_accumulation_distribution";

// Signs a token for the fixed uid "ops" with the given key and places the claims in the token's
// custom claims. The account-store test inserts its row under that same uid, so the two must
// change together. The issue time is the current time in whole seconds.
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

// A status of 0 means no HTTP answer arrived at all, which cannot equal a code the tests expect.
struct Reply {
  int status = 0;
  json body;
};

// Wraps the arguments under "data", as a callable function expects them, and leaves the
// Authorization header out altogether when the string is empty. A body that isn't JSON becomes a
// discarded value instead of throwing.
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
  // The two codes separate who is asking from what they may do: 401 when no token verifies, 403
  // when the token is good but its admin claim is not the boolean true. The string "true"
  // therefore counts as no claim.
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
  // The message names the period covered as two ends joined by " to ".
  EXPECT_NE(result["message"].get<std::string>().find(" to "), std::string::npos);
  // A longer period covers at least the pairs of a shorter one.
  const Reply month = call(backend, ops, {{"timeframe", "1_month"}});
  ASSERT_EQ(month.status, 200);
  EXPECT_GE(month.body["result"]["entries_count"].get<int64_t>(),
            result["entries_count"].get<int64_t>());

  // Sent with the accepted operator token, so an unknown or absent timeframe is the only reason
  // left for the 400.
  EXPECT_EQ(call(backend, ops, {{"timeframe", "2_day"}}).status, 400);
  EXPECT_EQ(call(backend, ops, json::object()).status, 400);
}

// The claim as the app's account store holds it: the same token is refused once the claim is
// withdrawn there, before it expires.
TEST(SampleBackendAccDistRecalculation, AClaimWithdrawnInTheAccountStoreRefusesAtOnce) {
  // Declared before the backend, so it is destroyed after it.
  test::TempDir dir;
  const std::string file = dir.path() + "/cloud.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // A failed ASSERT here returns from the lambda only; the test itself carries on.
  auto exec = [db](const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  };
  exec(
      "CREATE TABLE accounts(uid TEXT PRIMARY KEY, claims TEXT NOT NULL DEFAULT '{}', "
      "disabled INTEGER NOT NULL DEFAULT 0)");
  exec("INSERT INTO accounts(uid, claims) VALUES('ops', '{\"admin\":true}')");
  test::SampleBackend backend({"--market", "closed", "--accounts-file", file});
  // The token keeps its admin claim for the whole test, so a change of status can only come from
  // the stored account.
  const std::string ops = bearer(backend.idTokenKey(), {{"admin", true}});
  const json day = {{"timeframe", "1_day"}};

  EXPECT_EQ(call(backend, ops, day).status, 200);
  // The cases run in order on one row. The third puts the boolean claim back before disabling the
  // account, so the disabled flag alone explains that refusal.
  const struct {
    const char* what;
    const char* sql;
  } withdrawn[] = {
      {"claim removed", "UPDATE accounts SET claims = '{}'"},
      {"claim of another type", "UPDATE accounts SET claims = '{\"admin\":\"true\"}'"},
      {"account disabled", "UPDATE accounts SET claims = '{\"admin\":true}', disabled = 1"},
      {"account gone", "DELETE FROM accounts"},
  };
  for (const auto& c : withdrawn) {
    exec(c.sql);
    const Reply r = call(backend, ops, day);
    EXPECT_EQ(r.status, 403) << c.what;
    EXPECT_EQ(r.body["error"]["status"], "PERMISSION_DENIED") << c.what;
  }
  // The new row takes the default disabled = 0, and the unchanged token works again: an earlier
  // refusal does not stick to it.
  exec("INSERT INTO accounts(uid, claims) VALUES('ops', '{\"admin\":true}')");
  EXPECT_EQ(call(backend, ops, day).status, 200);
  sqlite3_close(db);
}

}  // namespace
}  // namespace veltaro

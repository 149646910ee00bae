// The stand-in depository: a test changes an account's balances between two reads, as a trade
// made elsewhere would.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

std::map<std::string, std::pair<double, double>> holdingsOf(httplib::Client& client,
                                                            const std::string& token) {
  auto res =
      client.Post("/meroShare/portfolio/", {{"Authorization", token}},
                  R"({"demat":"1301370000012345","clientCode":"13700"})", "application/json");
  std::map<std::string, std::pair<double, double>> out;
  if (!res || res->status != 200) return out;
  const json body = json::parse(res->body);
  for (const json& h : body["holdings"]) {
    out[h["script"].get<std::string>()] = {h["currentBalance"].get<double>(),
                                           h["lastTransactionPrice"].get<double>()};
  }
  return out;
}

TEST(MeroShareStandIn, SetsAnAccountsBalancesBetweenReads) {
  test::SampleBackend backend({"--market", "closed"});
  httplib::Client client(backend.host(), backend.port());
  json login = {{"clientId", 136}, {"username", "ram"}, {"password", "Secr3t-pass"}};
  auto signedIn = client.Post("/meroShare/auth/", login.dump(), "application/json");
  ASSERT_TRUE(signedIn && signedIn->status == 200);
  const std::string token = signedIn->get_header_value("Authorization");
  const auto before = holdingsOf(client, token);
  ASSERT_GE(before.size(), 4u);
  const auto first = before.begin(), second = std::next(first);
  const std::string added = before.count("PAMC") ? "NTIN" : "PAMC";

  auto set = [&](const json& rows, const std::string& password = "Secr3t-pass") {
    json body = login;
    body["password"] = password;
    body["holdings"] = rows;
    auto res = client.Put("/meroShare/portfolio/", body.dump(), "application/json");
    return res ? res->status : 0;
  };
  EXPECT_EQ(
      set(json::array({{{"script", first->first}, {"currentBalance", first->second.first + 50}},
                       {{"script", second->first}, {"currentBalance", 0}},
                       {{"script", added}, {"currentBalance", 30}}})),
      200);
  // Refused, changing nothing: a wrong login, a stock that is not listed, a balance past any.
  EXPECT_EQ(set(json::array({{{"script", added}, {"currentBalance", 1}}}), "wrong-password"), 401);
  EXPECT_EQ(set(json::array({{{"script", "A/B"}, {"currentBalance", 1}}})), 400);
  EXPECT_EQ(set(json::array({{{"script", added}, {"currentBalance", 1e12}}})), 400);

  auto expected = before;
  expected[first->first].first += 50;
  expected.erase(second->first);
  const auto after = holdingsOf(client, token);
  ASSERT_EQ(after.count(added), 1u);
  EXPECT_EQ(after.at(added).first, 30);
  EXPECT_GT(after.at(added).second, 0);
  expected[added] = after.at(added);
  EXPECT_EQ(after, expected);
}

// Past the 4,096 sessions kept, a login drops the least recently used session only: a session
// read since keeps going however old its login, and everyone signed in since still reads their
// holdings. The balances tests set are kept for as many accounts the same way.
TEST(MeroShareStandIn, ManyLoginsDropOnlyTheLeastRecentlyUsedSessionsAndBalances) {
  constexpr int kKept = 4096;
  test::SampleBackend backend({"--market", "closed"});
  httplib::Client client(backend.host(), backend.port());
  auto loginOf = [](int i) {
    return json{{"clientId", 100 + i % 99},
                {"username", "user" + std::to_string(i)},
                {"password", "Secr3t-pass"}};
  };
  auto signIn = [&](int i) {
    auto res = client.Post("/meroShare/auth/", loginOf(i).dump(), "application/json");
    return res && res->status == 200 ? res->get_header_value("Authorization") : std::string();
  };
  // Seven units: the made-up holdings are whole tens.
  auto setBalance = [&](int i) {
    json body = loginOf(i);
    body["holdings"] = json::array({{{"script", "PAMC"}, {"currentBalance", 7}}});
    auto res = client.Put("/meroShare/portfolio/", body.dump(), "application/json");
    return res ? res->status : 0;
  };
  std::vector<std::string> tokens;
  for (int i = 0; i < kKept + 2; ++i) {
    // The first login is in use just before the cap is reached.
    if (i == kKept) {
      ASSERT_EQ(holdingsOf(client, tokens[0]).count("PAMC"), 1u);
    }
    tokens.push_back(signIn(i));
    ASSERT_FALSE(tokens.back().empty()) << "login " << i;
    ASSERT_EQ(setBalance(i), 200) << "account " << i;
  }
  auto status = [&](const std::string& token) {
    auto res = client.Post("/meroShare/portfolio/", {{"Authorization", token}}, "{}",
                           "application/json");
    return res ? res->status : 0;
  };
  EXPECT_EQ(status(tokens[1]), 401);
  EXPECT_EQ(status(tokens[2]), 401);
  EXPECT_EQ(status(tokens[kKept / 2]), 200);
  for (const std::string& token : {tokens[0], tokens[3], tokens.back()}) {
    const auto holdings = holdingsOf(client, token);
    ASSERT_EQ(holdings.count("PAMC"), 1u);
    EXPECT_EQ(holdings.at("PAMC").first, 7);
  }
  // The second account signs in again: the balances set for it are gone with it.
  const std::string again = signIn(1);
  ASSERT_FALSE(again.empty());
  const auto second = holdingsOf(client, again);
  EXPECT_FALSE(second.count("PAMC") && second.at("PAMC").first == 7);
}

}  // namespace
}  // namespace veltaro

/*
 * Runs the depository client and the application status repository against a local sample backend,
 * together with their reply readers. Calls that answer through a callback are turned into plain
 * results by await, which pumps until the answer is in. The client test goes from the participant
 * list to the holdings and on to planned buys, then through refused logins, while a log sink
 * collects what is written so it can be searched for the login's values. Its order matters: the
 * list is fetched once and then served from memory, and the sink has to be in place before the
 * first login is sent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/services/app_logger.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/portfolio_import/repositories/apply_status_repository.h"
#include "app/features/portfolio_import/services/depository_sync.h"
#include "app/features/portfolio_import/services/mero_share_client.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Starts a call with a callback that stores its answer, then pumps until it is there. T appears
// only in the result, so callers have to name it. A call that never answers is recorded as a test
// failure and comes back as a failed outcome with a null error.
template <typename T, typename Start>
Outcome<T> await(Start start) {
  std::optional<Outcome<T>> out;
  start([&](Outcome<T> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
  return out ? std::move(*out) : Outcome<T>::failure(nullptr);
}

TEST(MeroShareClientTest, ReadsTheDepositoryAndNeverShowsTheLogin) {
  EXPECT_EQ(MeroShareClient::buildClient().connectTimeout.count(), 30000);
  EXPECT_EQ(MeroShareClient::buildClient().receiveTimeout.count(), 45000);
  // The list keeps complete rows only, by name; anything but a list is refused.
  const auto dps = MeroShareClient::readDps(
      R"([{"code":"13700","id":5,"name":"Zed"},{"code":"","id":6,"name":"No code"},)"
      R"({"code":"11000","id":0,"name":"No id"},{"code":11200,"id":7,"name":"Alpha"}])");
  // The rows with an empty code or an id of 0 are gone, the numeric code 11200 has become text,
  // and Alpha comes before Zed although it was sent last.
  EXPECT_EQ(dps, (std::vector<MeroShareDp>{{"11200", 7, "Alpha"}, {"13700", 5, "Zed"}}));
  EXPECT_THROW(MeroShareClient::readDps(R"({"list":[]})"), std::runtime_error);

  test::SampleBackend backend({"--market", "closed"});
  // The list is shared by all clients in the process, so one kept from earlier could otherwise
  // answer in place of this backend.
  MeroShareClient::resetCacheForTesting();
  MeroShareClient::Settings settings;
  settings.baseUrl = backend.baseUrl();
  MeroShareClient client(settings);
  Lifetime owner;
  auto list = await<std::vector<MeroShareDp>>([&](auto d) { client.fetchDps(owner.token(), d); });
  ASSERT_TRUE(list.ok()) << describeError(list.error());
  // An empty list would pass the sort check below without showing anything.
  ASSERT_FALSE(list.value().empty());
  EXPECT_TRUE(std::is_sorted(list.value().begin(), list.value().end(),
                             [](auto& a, auto& b) { return a.name < b.name; }));
  // Held for the run: a client pointing nowhere still gets it.
  MeroShareClient nowhere(MeroShareClient::Settings{.baseUrl = "http://127.0.0.1:9"});
  EXPECT_TRUE(
      await<std::vector<MeroShareDp>>([&](auto d) { nowhere.fetchDps(owner.token(), d); }).ok());

  // The sink is set before any login is used, so it covers the accepted login, the wrong password
  // and the unknown participant.
  auto lines = std::make_shared<test::LogText>();
  AppLogger::setSinkForTesting(lines);
  MeroShareCredential login;
  login.dpId = "13700";
  login.username = "ram";
  login.password = "Secr3t-pass";
  login.transactionPin = "4321";
  login.crn = "CRN-778899";
  login.boid = "1301370000012345";
  auto held = await<std::vector<MeroShareHolding>>(
      [&](auto d) { client.fetchHoldings(owner.token(), login, d); });
  ASSERT_TRUE(held.ok()) << describeError(held.error());
  // Enough holdings are required that the loop and the size comparisons below have something to
  // compare.
  ASSERT_GE(held.value().size(), 4u);
  for (const MeroShareHolding& h : held.value()) {
    EXPECT_GT(h.units, 0);
    EXPECT_GT(h.lastPrice, 0);
  }
  // The holdings become buys; a second sync of the same account adds nothing.
  const auto buys = DepositorySync::plan(held.value(), {}, "p1", DateTime{1700000000000000});
  EXPECT_EQ(buys.size(), held.value().size());
  EXPECT_EQ(DepositorySync::plan(held.value(), buys, "p1", DateTime{1700000000000000}).size(), 0u);

  // Only the password differs from the accepted login, so the refusal can be put down to it.
  MeroShareCredential wrong = login;
  wrong.password = "wrong-password";
  auto refused = await<std::vector<MeroShareHolding>>(
      [&](auto d) { client.fetchHoldings(owner.token(), wrong, d); });
  ASSERT_FALSE(refused.ok());
  const std::string message = describeError(refused.error());
  EXPECT_EQ(message, "Invalid username or password.");
  MeroShareCredential unknownDp = login;
  unknownDp.dpId = "99999";
  EXPECT_FALSE(await<std::vector<MeroShareHolding>>([&](auto d) {
                 client.fetchHoldings(owner.token(), unknownDp, d);
               }).ok());
  // The sink is taken out before the collected text is searched, and later tests do not log into
  // it.
  AppLogger::setSinkForTesting(nullptr);
  for (const char* secret : {"ram", "Secr3t-pass", "4321", "CRN-778899", "wrong-password"}) {
    EXPECT_EQ(lines->all.find(secret), std::string::npos) << secret;
    EXPECT_EQ(message.find(secret), std::string::npos) << secret;
  }
  // A login is never sent over plain HTTP to another host.
  MeroShareClient plain(MeroShareClient::Settings{.baseUrl = "http://192.0.2.1:9"});
  auto blocked = await<std::vector<MeroShareHolding>>(
      [&](auto d) { plain.fetchHoldings(owner.token(), login, d); });
  ASSERT_FALSE(blocked.ok());
  // The exact message tells this refusal apart from a connection that merely failed.
  EXPECT_EQ(describeError(blocked.error()), "Logins are only sent over a secure connection.");
}

TEST(ApplyStatusRepositoryTest, RefreshesTheApplicationsOfASavedLogin) {
  // A reply without applications is an empty list, while a reply that is not an object is refused.
  EXPECT_EQ(ApplyStatusRepository::readReply(nlohmann::json::object()).size(), 0u);
  EXPECT_THROW(ApplyStatusRepository::readReply(nlohmann::json::array()), std::invalid_argument);
  const auto sorted = ApplyStatusRepository::readReply(
      {{"applications",
        {{{"scrip", "OLD"}, {"appliedDate", 1000}}, {{"scrip", "NEW"}, {"appliedDate", 9000}}}}});
  // The newest application comes first: 9000 is moved ahead of 1000 although it was sent second.
  EXPECT_EQ(sorted[0].scrip, "NEW");

  test::SampleBackend backend({"--market", "closed"});
  FunctionsSettings settings;
  settings.projectId = kCloudProjectId;
  // The functions are reached under the project and region, in that order, on the sample backend.
  settings.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  ApplyStatusRepository repo(
      std::make_shared<HttpsCloudFunctions>(settings, test::sampleUserTokens(backend)));
  MeroShareCredential login;
  login.dpId = "13700";
  login.username = "sita";
  login.password = "Secr3t-pass";
  login.transactionPin = "4321";
  login.crn = "CRN-1";
  login.boid = "1301370000099999";
  auto got = await<std::vector<ApplyStatus>>([&](auto d) { repo.refresh(login, d); });
  ASSERT_TRUE(got.ok()) << describeError(got.error());
  // At least three are required, which also makes reading the first one below valid.
  ASSERT_GE(got.value().size(), 3u);
  EXPECT_FALSE(got.value()[0].status.empty());
  login.password = "wrong-password";
  auto refused = await<std::vector<ApplyStatus>>([&](auto d) { repo.refresh(login, d); });
  ASSERT_FALSE(refused.ok());
  // The wording of the error is left open; it just must not repeat the password that was sent.
  EXPECT_EQ(describeError(refused.error()).find("wrong-password"), std::string::npos);
}

}  // namespace
}  // namespace veltaro

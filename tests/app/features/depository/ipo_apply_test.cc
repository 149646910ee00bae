// Applying for an issue with several logins: the request each account sends, the reply's
// shapes, the sentences of failures, one call per double press, and the sample backend's
// accounts (a wrong password, no bank, a second application), with no secret in the log.
#include "app/features/depository/repositories/apply_repository.h"
#include "app/features/portfolio_import/repositories/apply_status_repository.h"

#include <gtest/gtest.h>

#include "app/core/network/callable_reply.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/services/app_logger.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"

namespace veltaro {
namespace {

// The accounts differ in id and BOID but share the user name and secrets, so tests change one
// field to get a refusal. bankId is left unset.
MeroShareCredential login(const std::string& id, const std::string& boid) {
  MeroShareCredential c;
  c.credId = id;
  c.label = "Acct " + id;
  c.boid = boid;
  c.dpId = "13700";
  c.username = "ram";
  c.password = "Secr3t-pass";
  c.transactionPin = "4321";
  c.crn = "CRN-778899";
  return c;
}

// Wraps the error the way a failed call delivers it, as an exception pointer.
std::exception_ptr functionsError(const std::string& code, const std::string& message) {
  return std::make_exception_ptr(FirebaseFunctionsException(code, message));
}

TEST(IpoApplyTest, FailuresBecomeShortSentences) {
  const std::string longText(250, 'x');
  // Both the error code and the text are looked at. A plain runtime_error is recognised by words
  // such as UNAUTHENTICATED or DEADLINE_EXCEEDED, and the code "unavailable" splits on its
  // message: a timeout asks the user to check MeroShare, since the application may have gone
  // through, while an unreachable network invites a retry. Whatever matches nothing keeps its own
  // text, cut to 200 characters plus an ellipsis.
  const struct {
    std::exception_ptr error;
    std::string sentence;
  } cases[] = {
      {functionsError("unauthenticated", "no token"), "Please sign in again before applying."},
      {std::make_exception_ptr(std::runtime_error("status UNAUTHENTICATED")),
       "Please sign in again before applying."},
      {functionsError("deadline-exceeded", "late"), "Took too long. Check MeroShare manually."},
      {std::make_exception_ptr(std::runtime_error("DEADLINE_EXCEEDED")),
       "Took too long. Check MeroShare manually."},
      {functionsError("unavailable", "Receive Timeout after 130000 ms"),
       "Took too long. Check MeroShare manually."},
      {functionsError("unavailable", "Network is unreachable"),
       "Couldn't reach our servers. Check your connection and retry."},
      {std::make_exception_ptr(std::runtime_error("SocketException: reset")),
       "Couldn't reach our servers. Check your connection and retry."},
      {functionsError("internal", "boom"), "Apply failed: [firebase_functions/internal] boom"},
      {std::make_exception_ptr(std::runtime_error(longText)),
       "Apply failed: " + std::string(200, 'x') + "\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(friendlyApplyError(c.error), c.sentence);
}

TEST(IpoApplyTest, RequestCarriesEachLoginAndTheBankOnlyWhenSet) {
  ApplyRequestItem plain{"c1", 10, login("c1", "1301000000000001")};
  ApplyRequestItem banked{"c2", 20, login("c2", "1301000000000002")};
  // The first item has no bank, so its bankId key must be absent altogether. The second sends 44
  // as a number.
  banked.credential.bankId = 44;
  const auto data = ApplyRepository::payload({plain, banked}, "HPA");
  // Key order matters in this comparison. credId and units stand beside the credential, not inside
  // it.
  EXPECT_EQ(data.dump(),
            R"({"symbol":"HPA","applications":[{"credId":"c1","units":10,"credential":{"boid":)"
            R"("1301000000000001","dpId":"13700","username":"ram","password":"Secr3t-pass",)"
            R"("transactionPin":"4321","crn":"CRN-778899","label":"Acct c1"}},{"credId":"c2",)"
            R"("units":20,"credential":{"boid":"1301000000000002","dpId":"13700","username":)"
            R"("ram","password":"Secr3t-pass","transactionPin":"4321","crn":"CRN-778899",)"
            R"("label":"Acct c2","bankId":44}}]})");
}

TEST(IpoApplyTest, ReplyShapes) {
  using nlohmann::json;
  // A reply without results is accepted as an empty batch. Both allSucceeded and allFailed must
  // then be false, so neither may be true merely because there was nothing to check.
  for (const json& empty :
       {json{{"results", json::array()}}, json::object(), json{{"results", nullptr}}}) {
    const auto batch = ApplyRepository::readReply(empty);
    EXPECT_EQ(batch.successCount(), 0);
    EXPECT_FALSE(batch.allSucceeded());
    EXPECT_FALSE(batch.allFailed());
  }
  const auto mixed = ApplyRepository::readReply(json{
      {"results",
       {{{"credId", "a"}, {"ok", true}, {"error", "queued"}}, {{"credId", "b"}, {"ok", false}}}}});
  EXPECT_EQ(mixed.successCount(), 1);
  EXPECT_FALSE(mixed.allSucceeded());
  EXPECT_FALSE(mixed.allFailed());
  // An error text is kept even when ok is true, and an entry may also leave it out, as b does.
  EXPECT_EQ(mixed.results[0].error, std::optional<std::string>("queued"));
  // The extra pair of braces makes results a list with one object; without it the pairs would form
  // the object itself.
  EXPECT_TRUE(ApplyRepository::readReply(json{{"results", {{{"credId", "a"}, {"ok", false}}}}})
                  .allFailed());
  try {
    ApplyRepository::readReply(json(nullptr));
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unexpected apply_ipo response: Null");
  }
  // In turn: no ok, a numeric credId, a numeric error, an entry that is not an object, and results
  // that is not a list. A single bad entry rejects the whole reply, in contrast to the absent or
  // null results accepted above.
  for (const json& bad :
       {json{{"results", {{{"credId", "a"}}}}}, json{{"results", {{{"credId", 1}, {"ok", true}}}}},
        json{{"results", {{{"credId", "a"}, {"ok", true}, {"error", 5}}}}}, json{{"results", {1}}},
        json{{"results", "x"}}}) {
    EXPECT_THROW(ApplyRepository::readReply(bad), std::invalid_argument) << bad.dump();
  }
}

// Answers each call only when told, and counts the calls.
class HeldFunctions : public CloudFunctions {
 public:
  // Nothing is answered here: the callback is stored until the test invokes pending. A second call
  // would replace it, so just the latest call can be answered.
  void call(const std::string& name, const CloudJson& data,
            CloudCallback<CloudJson> done) override {
    names.push_back(name);
    last = data;
    pending = std::move(done);
  }
  // Records the options and passes on to call, so names counts requests made either way.
  void callWith(const std::string& name, const CloudJson& data, const CallOptions& options,
                CloudCallback<CloudJson> done) override {
    timeout = options.timeout;
    carriesLogin = options.carriesLogin;
    call(name, data, std::move(done));
  }
  std::vector<std::string> names;
  CloudJson last;
  // The test calls this with a CloudJson for a reply or a CloudError for a failure.
  CloudCallback<CloudJson> pending;
  std::chrono::milliseconds timeout{0};
  bool carriesLogin = false;
};

TEST(IpoApplyTest, NotifierSendsOneRequestAndShowsTheOutcome) {
  auto functions = std::make_shared<HeldFunctions>();
  // The real repository runs on top of the held functions, so the notifier is tested together with
  // the building of requests and the reading of replies.
  ProviderContainer container(
      {applyRepositoryProvider.overrideWithValue(std::make_shared<ApplyRepository>(functions))});
  const auto& provider = applyProvider("HPA");
  auto keep = container.listen(provider, [](const ApplyState&) {});
  EXPECT_TRUE(std::holds_alternative<ApplyIdle>(container.read(provider)));
  auto& n = container.notifier(provider);
  EXPECT_EQ(n.symbol(), "HPA");
  const std::vector<ApplyRequestItem> items = {{"c1", 10, login("c1", "1301000000000001")}};
  n.submit(items);
  // The second submit arrives while the first is still unanswered and must be dropped, as names
  // holds one entry afterwards.
  n.submit(items);
  EXPECT_TRUE(std::holds_alternative<ApplySubmitting>(container.read(provider)));
  ASSERT_EQ(functions->names, std::vector<std::string>{"apply_ipo"});
  // The long limit of 130 seconds and the carriesLogin mark travel with the call as options, not
  // in its data.
  EXPECT_EQ(functions->timeout, std::chrono::milliseconds(130'000));
  EXPECT_TRUE(functions->carriesLogin);
  // The call itself succeeds, but the null reply cannot be read. That exception has to end as
  // ApplyFailed and not escape from the callback.
  functions->pending(CloudJson(nullptr));
  const auto* failed = std::get_if<ApplyFailed>(&container.read(provider));
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->message, "Apply failed: Unexpected apply_ipo response: Null");
  // reset brings the state back to idle, and the submit after it stores a fresh callback in
  // pending.
  n.reset();
  EXPECT_TRUE(std::holds_alternative<ApplyIdle>(container.read(provider)));
  n.submit(items);
  functions->pending(CloudJson{{"results", {{{"credId", "c1"}}}}});
  // The pointer refers to the state inside the container, which has changed since, so it is
  // fetched again.
  failed = std::get_if<ApplyFailed>(&container.read(provider));
  ASSERT_NE(failed, nullptr);
  // rfind with position 0 can match only at the very start, so a result of 0 means the message
  // begins with this prefix.
  EXPECT_EQ(failed->message.rfind("Apply failed: ", 0), 0u) << failed->message;
  n.reset();
  n.submit(items);
  // A failure reported by the call goes through the same wording as friendlyApplyError, so the raw
  // text "Receive timeout" is not shown.
  functions->pending(CloudError{"deadline-exceeded", "Receive timeout"});
  EXPECT_EQ(std::get<ApplyFailed>(container.read(provider)).message,
            "Took too long. Check MeroShare manually.");
  n.reset();
  n.submit(items);
  functions->pending(CloudJson{{"results", {{{"credId", "c1"}, {"ok", true}}}}});
  const auto* results = std::get_if<ApplyResults>(&container.read(provider));
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->batch.allSucceeded());
}

TEST(IpoApplyTest, SampleBackendAppliesPerAccountWithoutLoggingSecrets) {
  test::SampleBackend backend({"--market", "closed"});
  auto lines = std::make_shared<test::LogText>();
  AppLogger::setSinkForTesting(lines);
  FunctionsSettings settings;
  settings.projectId = kCloudProjectId;
  settings.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  ApplyRepository repo(
      std::make_shared<HttpsCloudFunctions>(settings, test::sampleUserTokens(backend)));
  auto apply = [&](const std::vector<ApplyRequestItem>& items, const std::string& symbol) {
    return test::awaitOutcome<ApplyBatchResult>(
        [&](auto done) { repo.apply(items, symbol, done); });
  };
  // The BOIDs differ because the sample backend refuses a second application for the same issue
  // and BOID.
  const auto good = login("c1", "1301000000000011");
  auto wrong = login("c2", "1301000000000012");
  wrong.password = "wrong-password";
  auto nobank = login("c3", "1301000000000013");
  nobank.username = "nobank";
  // One request carries three accounts. The call succeeds although two of them are refused; the
  // refusals arrive as results, in the order of the items.
  auto first = apply({{"c1", 10, good}, {"c2", 10, wrong}, {"c3", 10, nobank}}, "HPA");
  ASSERT_TRUE(first.ok()) << describeError(first.error());
  const auto& r = first.value().results;
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (ApplyResultItem{"c1", true, std::nullopt}));
  EXPECT_EQ(r[1],
            (ApplyResultItem{"c2", false, "MeroShare login failed: invalid username or password"}));
  EXPECT_EQ(r[2],
            (ApplyResultItem{"c3", false, "No bank account is linked to this MeroShare login"}));
  // The same BOID again is refused in its own result, while the call is still a success.
  auto again = apply({{"c1", 10, good}}, "HPA");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().results[0].error,
            std::optional<std::string>("Already applied for HPA with this BOID"));
  // This BOID has not applied before, so the refusal can only come from the 5 units. It leaves the
  // account without an application, which the history check below relies on.
  auto few = apply({{"c1", 5, login("c9", "1301000000000019")}}, "HPA");
  ASSERT_TRUE(few.ok());
  EXPECT_EQ(few.value().results[0].error,
            std::optional<std::string>("Apply for at least 10 units"));
  // An issue that is not open is refused as a whole.
  auto closed = apply({{"c1", 10, good}}, "HPC");
  // Here the error belongs to the call and there are no results to read.
  ASSERT_FALSE(closed.ok());
  EXPECT_EQ(friendlyApplyError(closed.error()),
            "Apply failed: [firebase_functions/failed-precondition] HPC is not open for "
            "applications");

  // The account's application history lists the application just made, first; an account
  // that made none does not.
  auto functions = std::make_shared<HttpsCloudFunctions>(settings, test::sampleUserTokens(backend));
  auto history = [&](const MeroShareCredential& who) {
    // The repository is a temporary that ends with this statement, while functions stays alive for
    // the rest of the test.
    return test::awaitOutcome<std::vector<ApplyStatus>>(
        [&](auto done) { ApplyStatusRepository(functions).refresh(who, done); });
  };
  auto made = history(good);
  ASSERT_TRUE(made.ok()) << describeError(made.error());
  ASSERT_FALSE(made.value().empty());
  // The newest application comes first, and the 10 units applied for come back as appliedKitta.
  EXPECT_EQ(made.value()[0].scrip, "HPA");
  EXPECT_EQ(made.value()[0].appliedKitta, 10);
  EXPECT_EQ(made.value()[0].status, "Unverified");
  auto none = history(login("c9", "1301000000000019"));
  ASSERT_TRUE(none.ok());
  // The history may hold other issues, so the check is that HPA is absent, not that the list is
  // empty.
  for (const ApplyStatus& a : none.value()) EXPECT_NE(a.scrip, "HPA");

  // The sink is taken out before the checks; the test still owns the collected lines through its
  // shared pointer.
  AppLogger::setSinkForTesting(nullptr);
  // The log names the symbol and the number of accounts, which is enough to follow a call without
  // the login details.
  EXPECT_NE(lines->all.find("[apply] Calling apply_ipo for HPA with 3 credential(s)"),
            std::string::npos);
  EXPECT_NE(lines->all.find("[apply] apply_ipo for HPA returned 3 result(s)"), std::string::npos);
  for (const std::string& secret : {good.password, good.transactionPin, good.crn, good.boid})
    EXPECT_FALSE(lines->shows(secret)) << "a secret was logged";
}

}  // namespace
}  // namespace veltaro

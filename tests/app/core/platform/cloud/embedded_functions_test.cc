#include "app/core/platform/cloud/embedded_functions.h"

#include <gtest/gtest.h>

#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro::test {
namespace {

class EmbeddedFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { env = std::make_unique<CloudEnv>(dir.path() + "/cloud"); }

  CloudResult<CloudJson> call(const std::string& name, const CloudJson& data) {
    return await<CloudJson>(
        [&](CloudCallback<CloudJson> cb) { env->services.functions->call(name, data, cb); });
  }
  CloudResult<CloudJson> check(const std::string& email) {
    return call(EmbeddedFunctions::kCheckEmailInUse, {{"email", email}});
  }
  // Signs `email` up (which signs it in) and writes its own users document.
  std::string account(const std::string& email) {
    auto user = env->signUp(email);
    EXPECT_TRUE(user.ok());
    const std::string uid = user.ok() ? user.value().uid : "";
    EXPECT_TRUE(env->set("users/" + uid, {{"email", email}, {"fullName", "X"}}).ok());
    return uid;
  }

  TempDir dir;
  std::unique_ptr<CloudEnv> env;
};

TEST_F(EmbeddedFunctionsTest, EmailCheckAnswersOnlyTakenOrNotForAPlainAccount) {
  // Signed out: nobody may ask.
  auto signedOut = check("owner@example.com");
  ASSERT_FALSE(signedOut.ok());
  EXPECT_EQ(signedOut.error().code, "unauthenticated");

  account("owner@example.com");
  account("plain@example.com");  // no operator claim; it cannot list `users` itself
  ASSERT_FALSE(
      env->query(Query::collection("users").whereEqualTo("email", "owner@example.com")).ok());

  auto other = check("owner@example.com");
  ASSERT_TRUE(other.ok()) << other.error().toString();
  EXPECT_EQ(other.value(), (CloudJson{{"taken", true}}));  // the answer and nothing else
  auto own = check("plain@example.com");
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(own.value()["taken"], false);  // the caller's own document does not count
  auto nobody = check("nobody@example.com");
  ASSERT_TRUE(nobody.ok());
  EXPECT_EQ(nobody.value()["taken"], false);
  EXPECT_EQ(check("OWNER@example.com").value()["taken"], false);  // exact match only

  for (const CloudJson& bad : {CloudJson(), CloudJson{{"email", 5}}, CloudJson{{"email", ""}},
                               CloudJson{{"email", std::string(400, 'a')}}}) {
    auto r = call(EmbeddedFunctions::kCheckEmailInUse, bad);
    ASSERT_FALSE(r.ok()) << bad.dump();
    EXPECT_EQ(r.error().code, "invalid-argument");
  }
}

TEST_F(EmbeddedFunctionsTest, OtherNamesGoToTheNextClientOrAreNotFound) {
  auto missing = call("get_supply_demand", nullptr);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "not-found");

  struct Next : CloudFunctions {
    std::vector<std::string> names;
    void call(const std::string& name, const CloudJson&, CloudCallback<CloudJson> done) override {
      names.push_back(name);
      postToMainLoop([done] { done(CloudJson{{"ok", true}}); });
    }
  };
  auto next = std::make_shared<Next>();
  auto functions = std::make_shared<EmbeddedFunctions>(
      nullptr, [](std::function<void(AuthContext)> give) { give(AuthContext{}); }, next);
  auto r = await<CloudJson>(
      [&](CloudCallback<CloudJson> cb) { functions->call("get_supply_demand", nullptr, cb); });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(next->names, std::vector<std::string>{"get_supply_demand"});
}

}  // namespace
}  // namespace veltaro::test

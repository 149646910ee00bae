// The depository's backend calls through the default set-up: the embedded cloud's own functions
// in front of the backend's functions client. Each call keeps its time-out, and a call that
// carries a login keeps its guard against plain-http backends elsewhere.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <thread>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/features/depository/repositories/apply_repository.h"
#include "app/features/depository/repositories/banks_repository.h"
#include "app/features/depository/repositories/ipo_result_repository.h"
#include "app/features/portfolio_import/repositories/apply_status_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/local_http_server.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;
using Fns = std::shared_ptr<CloudFunctions>;

// A login as the sheets hand it over; only what makes it a login matters here.
MeroShareCredential meroShareLogin() {
  MeroShareCredential c;
  c.credId = "c1";
  c.password = "Secr3t-pass";
  c.transactionPin = "4321";
  c.crn = "CRN-778899";
  return c;
}

// One call of the depository: its function, the time-out it must run on, whether it carries a
// login, and how a screen starts it (`finished` once it has answered).
struct LoginCall {
  const char* function;
  milliseconds timeout;
  bool carriesLogin;
  std::function<void(Fns, std::function<void()> finished)> start;
};

const std::vector<LoginCall>& depositoryCalls() {
  static const std::vector<LoginCall> calls = {
      {"list_meroshare_banks", milliseconds(70'000), true,
       [](Fns f, std::function<void()> finished) {
         BanksRepository(f).listBanks(meroShareLogin(), [finished](auto) { finished(); });
       }},
      {"apply_ipo", milliseconds(130'000), true,
       [](Fns f, std::function<void()> finished) {
         ApplyRepository(f).apply({{"c1", 10, meroShareLogin()}}, "HPA",
                                  [finished](auto) { finished(); });
       }},
      {"check_ipo_result", milliseconds(30'000), true,
       [](Fns f, std::function<void()> finished) {
         IpoResultRepository(f).check(7, "1301000000000011", [finished](auto) { finished(); });
       }},
      {"list_ipo_result_companies", milliseconds(30'000), false,
       [](Fns f, std::function<void()> finished) {
         IpoResultRepository(f).listCompanies([finished](auto) { finished(); });
       }},
      {"refresh_apply_status", milliseconds(70'000), true,
       [](Fns f, std::function<void()> finished) {
         ApplyStatusRepository(f).refresh(meroShareLogin(), [finished](auto) { finished(); });
       }},
  };
  return calls;
}

void runToTheEnd(const LoginCall& call, Fns functions) {
  bool finished = false;
  call.start(std::move(functions), [&finished] { finished = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return finished; }, 10'000)) << call.function;
}

// The backend's functions client as the embedded cloud hands calls to it: records each call's
// options and fails it.
class RecordingClient : public CloudFunctions {
 public:
  struct Seen {
    std::string name;
    CallOptions options;
  };
  void call(const std::string& name, const CloudJson& data,
            CloudCallback<CloudJson> done) override {
    callWith(name, data, CallOptions{}, std::move(done));
  }
  void callWith(const std::string& name, const CloudJson&, const CallOptions& options,
                CloudCallback<CloudJson> done) override {
    seen.push_back({name, options});
    postToMainLoop([done] { done(CloudError{"unavailable", "recorded"}); });
  }
  std::vector<Seen> seen;
};

TEST(DepositoryLoginCallsTest, EachCallsTimeOutAndLoginGuardPassTheEmbeddedCloud) {
  test::TempDir dir;
  auto client = std::make_shared<RecordingClient>();
  test::CloudEnv env(dir.path() + "/cloud", std::make_shared<test::MemorySecretStore>(),
                     [client](std::shared_ptr<CloudAuth>) { return client; });
  for (const LoginCall& call : depositoryCalls()) {
    client->seen.clear();
    runToTheEnd(call, env.services.functions);
    ASSERT_EQ(client->seen.size(), 1u) << call.function;
    EXPECT_EQ(client->seen[0].name, call.function);
    EXPECT_EQ(client->seen[0].options.timeout, call.timeout) << call.function;
    EXPECT_EQ(client->seen[0].options.carriesLogin, call.carriesLogin) << call.function;
  }
}

TEST(DepositoryLoginCallsTest, NoLoginGoesToAPlainHttpBackendOnAnotherMachine) {
  // 127.0.0.2 never leaves this machine, but only 127.0.0.1, ::1 and localhost count as local.
  httplib::Server remote;
  std::atomic<int> requests{0};
  remote.Post(R"(/demo-veltaro/us-central1/(\w+))",
              [&requests](const httplib::Request&, httplib::Response& res) {
                ++requests;
                res.status = 503;
                res.set_content(R"({"error":{"status":"UNAVAILABLE"}})", "application/json");
              });
  const int port = remote.bind_to_any_port("127.0.0.2");
  ASSERT_GT(port, 0);
  std::thread thread = test::listenInBackground(remote);
  const std::string origin =
      "http://127.0.0.2:" + std::to_string(port) + "/demo-veltaro/us-central1";

  test::TempDir dir;
  test::CloudEnv env(dir.path() + "/cloud", std::make_shared<test::MemorySecretStore>(),
                     [origin](std::shared_ptr<CloudAuth> auth) {
                       return std::make_shared<HttpsCloudFunctions>(
                           FunctionsSettings{.origin = origin},
                           std::make_shared<CloudAuthTokenSource>(auth));
                     });
  int sentWithoutLogin = 0;
  for (const LoginCall& call : depositoryCalls()) {
    runToTheEnd(call, env.services.functions);
    if (!call.carriesLogin) ++sentWithoutLogin;
    EXPECT_EQ(requests.load(), sentWithoutLogin) << call.function;
  }
  EXPECT_EQ(sentWithoutLogin, 1);  // the address was reachable all along
  remote.stop();
  thread.join();
}

}  // namespace
}  // namespace veltaro

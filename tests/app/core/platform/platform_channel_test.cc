/*
 * Checks method calls between the two ends of an in-process messenger pair. Each test registers a
 * C handler on the peer end, calls from the app end, and pumps until the expected results have
 * arrived. Arguments and results cross as JSON text, and failures come back as exceptions thrown
 * by Outcome::value(). Only the app end is unreferenced at the end of a test; the peer pointer is
 * borrowed from it.
 */
#include "app/core/platform/platform_channel.h"

#include <gtest/gtest.h>

#include "app/core/platform/secure_storage.h"
#include "tests/support/test_paths.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {
namespace {

TEST(MethodChannel, CallsRepliesAndErrorsCrossThePair) {
  VeltaroMessenger* app = veltaro_messenger_pair_new();
  VeltaroMessenger* native = veltaro_messenger_get_peer(app);
  // The lambda captures nothing, so it can convert to the plain function pointer that the C
  // interface takes.
  veltaro_messenger_set_method_handler(
      native, "veltaro/secure_storage",
      [](VeltaroMethodCall* call, gpointer) {
        const std::string method = veltaro_method_call_get_method(call);
        auto args = nlohmann::json::parse(veltaro_method_call_get_args_json(call));
        if (method == "read" && args["key"] == "themeMode") {
          veltaro_method_call_respond_success(call, "\"dark\"");
        } else if (method == "read") {
          veltaro_method_call_respond_success(call, "null");
        } else {
          // Any method but read ends here, so the write of "k" gets this code and message.
          veltaro_method_call_respond_error(call, "unavailable", "keyring locked", "null");
        }
      },
      nullptr, nullptr);

  SecureStorage storage(app);
  std::vector<std::string> got;
  storage.read("themeMode", [&](Outcome<std::optional<std::string>> r) {
    got.push_back(r.value().value_or("<none>"));
  });
  storage.read("other", [&](Outcome<std::optional<std::string>> r) {
    got.push_back(r.value().value_or("<none>"));
  });
  // An unexpected success would throw nothing and push nothing; got would then stop short of four
  // entries and the wait below would fail.
  storage.write("k", "v", [&](Outcome<void> r) {
    try {
      r.value();
    } catch (const PlatformChannelException& e) {
      got.push_back(e.code() + ": " + e.message());
    }
  });
  // No handler is registered for this channel name on the peer, so the call must finish with an
  // error instead of staying unanswered.
  MethodChannel("veltaro/window", app).invoke("focus", nullptr, [&](Outcome<nlohmann::json> r) {
    try {
      r.value();
    } catch (const PlatformChannelException& e) {
      got.push_back(e.code());
    }
  });
  ASSERT_TRUE(test::pumpUntil([&] { return got.size() == 4; }));
  // The comparison covers order too: results are expected in the order the calls were made.
  EXPECT_EQ(got, (std::vector<std::string>{"dark", "<none>", "unavailable: keyring locked",
                                           "no-handler"}));
  veltaro_messenger_unref(app);
}

// A call made with no reply still reaches its handler (and its arguments with it).
TEST(MethodChannel, ACallWithoutAReplyStillReachesItsHandler) {
  VeltaroMessenger* app = veltaro_messenger_pair_new();
  VeltaroMessenger* native = veltaro_messenger_get_peer(app);
  std::vector<std::string> seen;
  veltaro_messenger_set_method_handler(
      native, "veltaro/tray",
      [](VeltaroMethodCall* call, gpointer data) {
        // State arrives through the data pointer, which is &seen from the registration below.
        static_cast<std::vector<std::string>*>(data)->push_back(
            std::string(veltaro_method_call_get_method(call)) + " " +
            veltaro_method_call_get_args_json(call));
        veltaro_method_call_respond_success(call, "null");
      },
      &seen, nullptr);
  MethodChannel("veltaro/tray", app).invoke("setToolTip", {{"tooltip", "NEPSE 2,745.50"}}, {});
  // With an empty reply callback, the handler's own record is the only sign of delivery to wait
  // for.
  ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen.front(), R"(setToolTip {"tooltip":"NEPSE 2,745.50"})");
  veltaro_messenger_unref(app);
}

}  // namespace
}  // namespace veltaro

/*
 * Launches links through one end of an in-process messenger pair while a handler on the other end
 * plays the platform's URL opener, accepting https links and refusing the rest. Each launch
 * reports its outcome through a callback and its failure text through a separate one. The test
 * pumps until four outcomes are in, then compares the outcomes, the messages and the links that
 * reached the opener.
 */
#include "app/core/utils/safe_launch_url.h"

#include <gtest/gtest.h>

#include "app/core/platform/platform_channel.h"
#include "tests/support/test_paths.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {
namespace {

TEST(SafeLaunchUrl, OpensThroughTheChannelAndReportsFailures) {
  VeltaroMessenger* app = veltaro_messenger_pair_new();
  // The handler lambda has no captures, so it can reach this list only because it is static. A
  // static also outlives the test body, hence the clear for repeated runs.
  static std::vector<std::string> opened;
  opened.clear();
  veltaro_messenger_set_method_handler(
      veltaro_messenger_get_peer(app), "veltaro/url_launcher",
      [](VeltaroMethodCall* call, gpointer) {
        const std::string url =
            nlohmann::json::parse(veltaro_method_call_get_args_json(call))["url"];
        opened.push_back(url);
        if (url.starts_with("https://")) {
          veltaro_method_call_respond_success(call, "true");
        } else {
          veltaro_method_call_respond_error(call, "refused", "not allowed", "null");
        }
      },
      nullptr, nullptr);
  setAppMessenger(app);

  std::vector<std::string> results;
  auto record = [&](std::string what) {
    // The label is copied because the returned callback outlives this call, while results is held
    // by reference and must exist until the last callback has run.
    return [&results, what](bool ok) { results.push_back(what + (ok ? " yes" : " no")); };
  };
  std::vector<std::string> errors;
  auto show = [&](const std::string& m) { errors.push_back(m); };
  safeLaunchUrl(" https://veltaro.app/ ", record("site"), show);
  // An empty link still calls back with false and shows the default message.
  safeLaunchUrl("", record("empty"), show);
  safeLaunchUrl("file:///etc/passwd", record("file"), show, "Could not open the file.");
  // The number is reduced to its digits, so "+977 (98) 0123-4567" opens as wa.me/9779801234567.
  openWhatsApp("+977 (98) 0123-4567", show, record("wa"));
  ASSERT_TRUE(test::pumpUntil([&] { return results.size() == 4; }));
  // Sorting keeps the test independent of the order in which the launches finish.
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<std::string>{"empty no", "file no", "site yes", "wa yes"}));
  std::sort(errors.begin(), errors.end());
  EXPECT_EQ(errors,
            (std::vector<std::string>{"Could not open the file.", "Could not open the link."}));
  // The empty link never reached the opener.
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{"file:///etc/passwd", "https://veltaro.app/",
                                              "https://wa.me/9779801234567"}));
  // The app-wide messenger is cleared before the reference is dropped, so that nothing looks up
  // this pair after the test.
  setAppMessenger(nullptr);
  veltaro_messenger_unref(app);
}

}  // namespace
}  // namespace veltaro

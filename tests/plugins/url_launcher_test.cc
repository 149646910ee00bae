/*
 * Checks which links the launcher accepts, first by calling its rule directly and then through the
 * channel. There canLaunch reports the verdict as a result, while launch turns a refusal into an
 * error reply. Only refused links are sent to launch, so the test does not ask for a page to be
 * opened.
 */
#include "veltaro/plugins/url_launcher_plugin.h"

#include <gtest/gtest.h>

#include "tests/plugins/plugin_channel.h"

namespace {

TEST(UrlLauncher, OnlyWebAndMailLinksAreAllowed) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://veltaro.app/help", true},
      {"http://127.0.0.1:8787/healthz", true},
      {"HTTPS://Example.com/A?b=c#d", true},
      {"mailto:support@example.com", true},
      {"mailto:", false},
      {"https://", false},
      {"https:///no-host", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"tel:+97714000000", false},
      {"veltaro://stock-detail?symbol=NABIL", false},
      {"/relative/path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The cast makes any non-zero result count as true before it is compared with the table's
    // bool.
    EXPECT_EQ(static_cast<bool>(veltaro_url_launcher_is_allowed(c.url)), c.allowed) << c.url;
  }
  EXPECT_FALSE(veltaro_url_launcher_is_allowed(nullptr));
}

TEST(UrlLauncher, ChannelRefusesOtherSchemesWithoutOpeningAnything) {
  veltaro::test::PluginChannel channel(veltaro_url_launcher_plugin_register_with_registrar);

  auto can = channel.call(VELTARO_URL_LAUNCHER_CHANNEL, "canLaunch", {{"url", "https://a.io"}});
  EXPECT_EQ(can.kind, VELTARO_REPLY_SUCCESS);
  EXPECT_EQ(can.result, true);
  auto cannot = channel.call(VELTARO_URL_LAUNCHER_CHANNEL, "canLaunch", {{"url", "file:///"}});
  EXPECT_EQ(cannot.result, false);

  auto refused = channel.call(VELTARO_URL_LAUNCHER_CHANNEL, "launch", {{"url", "file:///etc"}});
  EXPECT_EQ(refused.kind, VELTARO_REPLY_ERROR);
  EXPECT_EQ(refused.code, "refused");
  // An absent url gets the same code as a forbidden scheme.
  auto missing = channel.call(VELTARO_URL_LAUNCHER_CHANNEL, "launch", nlohmann::json::object());
  EXPECT_EQ(missing.code, "refused");
}

}  // namespace

// The operator's main path in the real program: an account granted the claim with
// veltaro-cloud-admin opens the console, edits a SIP pick of the sample research and finds the
// change on the readers' SIP page, sends a broadcast, confirming it when asked, and saves the
// app's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(AdminJourney, AnOperatorEditsAPickAndReadersSeeIt) {
  RealApp app({.backendArgs = {"--market", "closed"}, .prepare = [&](const std::string& dir) {
                 const std::string seed =
                     "VELTARO_SAMPLE_MARKET='" + sourceDir() + "/data/sample-backend' '" +
                     binDir() +
                     "/veltaro-cloud-admin' seed-premium-picks --market closed --data-dir '" + dir +
                     "/cloud' >/dev/null";
                 ASSERT_EQ(std::system(seed.c_str()), 0);
               }});
  WindowView v;
  const std::string failure =
      app.signUp("Ops Person", "ops@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_TRUE(app.grantOperator("ops@example.com"));

  app.resize(1280, 1000);  // every tile of the first section in view
  app.request("push /admin");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("Premium Content Management"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "SIP investment recommendations",
      [](const WindowView& v) { return v.withText("Rs. 2000/month"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "admin-menu-sample-1", [](const WindowView& v) { return v.withText("Unpublish"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Edit", [](const WindowView& v) { return v.withText("Edit Entry"); }, kStepMs, &v))
      << RealApp::describe(v);
  std::string problem;
  ASSERT_TRUE(app.fill(v, "admin-field-Suggested SIP Amount (Rs.)", "2345", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "admin-save", [](const WindowView& v) { return v.withText("Rs. 2345/month"); }, kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("admin-journey-sip-editor");

  // The readers' page shows the published pick as edited.
  app.request("push /sip-stocks");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.withText("Rs. 2345/month"); }, kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("admin-journey-sip-reader");

  // A broadcast asks once before it goes out.
  app.request("push /admin/broadcast-notification");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.withText("Send Notification"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.fill(v, "broadcast-title", "Market closes early", &problem)) << problem;
  // The message is a text view: clicked where it is now (the form may still have been moving
  // when it was first seen) until it has the keys, then typed into.
  auto messageFocused = [](const WindowView& v) {
    const ShownWidget* message = v.named("broadcast-message");
    return message != nullptr && message->focused;
  };
  bool focused = false;
  for (int attempt = 0; attempt < 5 && !focused; ++attempt) {
    ASSERT_TRUE(app.waitForPaint(app.view()));
    v = app.view();
    const ShownWidget* message = v.named("broadcast-message");
    ASSERT_NE(message, nullptr) << RealApp::describe(v);
    app.click(message->centreX(), message->centreY());
    focused = app.waitFor(messageFocused, 3000, &v);
  }
  ASSERT_TRUE(focused) << RealApp::describe(v);
  app.typeText("Trading ends at 13:00 today.");
  ASSERT_TRUE(app.clickUntil(
      "broadcast-send",
      [](const WindowView& v) { return v.withText("Notification sent successfully!"); }, kStepMs,
      &v))
      << RealApp::describe(v);

  app.screenshot("admin-journey-broadcast");

  // The settings save from the foot of their form, below the window at first.
  app.request("push /admin/app-settings");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.named("settings-save"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.scrollIntoView("settings-save", &v)) << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "settings-save",
      [](const WindowView& v) { return v.withText("Settings saved successfully"); }, kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("admin-journey-settings");
}

}  // namespace
}  // namespace veltaro::test

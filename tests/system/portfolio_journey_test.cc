#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(PortfolioJourney, Explore) {
  RealApp app({.backendArgs = {"--market", getenv("MKT") ? getenv("MKT") : "open", "--push-ms", "300"}});
  WindowView v;
  const std::string failure =
      app.signUp("Asha Rai", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_TRUE(app.clickUntil(
      "Portfolio", [](const WindowView& v) { return v.withText("Create portfolio") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Create portfolio", [](const WindowView& v) { return v.field("portfolio-name") != nullptr; },
      kStepMs, &v));
  app.waitForPaint(v);
  std::string problem;
  ASSERT_TRUE(app.fill(v, "portfolio-name", "Long term", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "save-portfolio", [](const WindowView& v) { return v.named("edit-portfolio-Long term") != nullptr; },
      kStepMs, &v)) << RealApp::describe(v);
  app.screenshot("x-created");
  bool edited = app.clickUntil(
      "edit-portfolio-Long term", [](const WindowView& v) { return v.withText("Edit portfolio") != nullptr && v.withText("Save changes") != nullptr; },
      10000, &v);
  app.screenshot("x-edit");
  EXPECT_TRUE(edited);
  for (auto& w : v.widgets) if (!w.text.empty() || w.name.find("gtkmm")==std::string::npos) std::printf("%s '%s' '%s' @%d,%d %dx%d\n", w.type.c_str(), w.name.c_str(), w.text.c_str(), w.x,w.y,w.width,w.height);
}

}  // namespace
}  // namespace veltaro::test
namespace veltaro::test {
namespace {
TEST(PortfolioJourney, ExploreDesk) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  WindowView v;
  const std::string failure =
      app.signUp("Asha Rai", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  app.key("ctrl+k");
  app.waitFor([](const WindowView&) { return false; }, 1500);
  app.typeText("All Tools");
  app.waitFor([](const WindowView&) { return false; }, 1500);
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("Your Trading Desk") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Your Trading Desk", [](const WindowView& v) { return v.named("Edit Trading Desk") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("x-tools");
  bool edited = app.clickUntil(
      getenv("TILE") ? getenv("TILE") : "Edit Trading Desk", [](const WindowView& v) { return v.named("desk-editor-search") != nullptr; },
      10000, &v);
  app.screenshot("x-tools-edit");
  EXPECT_TRUE(edited);
  for (auto& w : v.widgets) if (!w.text.empty() || w.name.find("gtkmm")==std::string::npos) std::printf("%s '%s' '%s' @%d,%d %dx%d\n", w.type.c_str(), w.name.c_str(), w.text.c_str(), w.x,w.y,w.width,w.height);
}
}  // namespace
}  // namespace veltaro::test

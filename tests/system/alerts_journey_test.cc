// Alerts, stock pickers and the command palette as a person uses them in the real program:
// real key and pointer events, the window as it is drawn.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

std::string describe(const WindowView& v) {
  return RealApp::describe(v);
}

::testing::AssertionResult signedUp(RealApp& app, WindowView& v) {
  const std::string failure =
      app.signUp("Mina Gurung", "mina@example.com", "secret-12", kStartMs, kStepMs);
  if (!failure.empty()) return ::testing::AssertionFailure() << failure;
  v = app.view();
  return ::testing::AssertionSuccess();
}

[[maybe_unused]] const ShownWidget* focusedEntry(const WindowView& v) {
  for (const auto& w : v.widgets) {
    if (w.focused && w.type.find("Entry") != std::string::npos) return &w;
  }
  return nullptr;
}

TEST(AlertsJourney, Explore) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  WindowView v;
  ASSERT_TRUE(signedUp(app, v));
  app.key("ctrl+k");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* f = v.named("desk-palette-field");
        return f != nullptr && f->focused;
      },
      kStepMs, &v))
      << describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  const ShownWidget* row = v.named("palette-row-3");
  ASSERT_NE(row, nullptr) << describe(v);
  app.pointTo(row->centreX(), row->centreY());
  app.typeText("swing");
  app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* f = v.named("desk-palette-field");
        return f && f->value == "swing";
      },
      5000, &v);
  app.waitForPaint(v);
  std::printf("%s\n", describe(app.view()).c_str());
  app.key("Return");
  app.waitFor([](const WindowView& v) { return v.named("desk-palette") == nullptr; }, 5000, &v);
  app.waitFor([](const WindowView&) { return false; }, 4000, &v);
  std::printf("%s\n", describe(app.view()).c_str());
  app.screenshot("explore-palette");
}

TEST(AlertsJourney, ExploreTarget) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  WindowView v;
  ASSERT_TRUE(signedUp(app, v));
  app.key("ctrl+k");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* f = v.named("desk-palette-field");
        return f && f->focused;
      },
      kStepMs, &v));
  app.typeText("target alert");
  app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* f = v.named("desk-palette-field");
        return f && f->value == "target alert";
      },
      5000, &v);
  app.key("Return");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.named("ADD ALERT") != nullptr; }, kStepMs, &v))
      << describe(v);
  ASSERT_TRUE(app.clickUntil(
      "ADD ALERT", [](const WindowView& v) { return v.withText("New Target Alert") != nullptr; },
      kStepMs, &v))
      << describe(v);
  app.waitForPaint(v);
  app.screenshot("explore-sheet");
  ASSERT_TRUE(app.clickUntil(
      "select-stock",
      [](const WindowView& v) { return v.field("Search stocks by symbol or name") != nullptr; },
      kStepMs, &v))
      << describe(v);
  app.waitForPaint(v);
  app.waitFor([](const WindowView&) { return false; }, 1000, &v);
  std::printf("FOCUS %s\n", focusedEntry(v) ? focusedEntry(v)->name.c_str() : "none");
  app.typeText("SHBB");
  app.waitFor([](const WindowView&) { return false; }, 1500, &v);
  std::printf("%s\n", describe(v).c_str());
  app.screenshot("explore-search");
  app.key("Return");
  app.waitFor([](const WindowView&) { return false; }, 1500, &v);
  std::printf("%s\n", describe(v).c_str());
  app.screenshot("explore-after-enter");
}

}  // namespace
}  // namespace veltaro::test

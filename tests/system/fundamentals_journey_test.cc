// The fundamentals tools as a person uses them, in the real program at the desktop width: open
// the fundamental scanner from the tools catalogue and run a quick scan, then open the
// comparable-stock tool, type a symbol into its stock field and switch to the day's movers, all
// while the market is open and pushes arrive. The phone layouts and the other theme are the
// screen tests' (tests/app/features/{fundamental_scanner,comparable_stocks}).
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool showsTextEndingWith(const WindowView& v, const std::string& end) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.text.size() >= end.size() &&
        w.text.compare(w.text.size() - end.size(), end.size(), end) == 0) {
      return true;
    }
  }
  return false;
}

// The table's count line: "212 companies" or "1 company".
std::string countLine(const WindowView& v) {
  for (const auto& w : v.widgets) {
    const bool plural = w.text.size() > 10 && w.text.rfind(" companies") == w.text.size() - 10;
    if (w.width > 0 && w.height > 0 && (plural || w.text == "1 company")) return w.text;
  }
  return "";
}

bool showsTextContaining(const WindowView& v, const std::string& part) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.text.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(FundamentalsJourney, RankCompaniesThenCompareAStock) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  WindowView v;
  const std::string failure =
      app.signUp("Asha Gurung", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  ASSERT_TRUE(app.openTool(
      "Fundamental", "Fundamental Scanner",
      [](const WindowView& v) { return showsTextEndingWith(v, " companies"); }, kStepMs, &v))
      << RealApp::describe(v);
  // A quick scan narrows the ranking to the banks, cheapest first.
  ASSERT_TRUE(app.waitForPaint(v));
  const std::string all = countLine(app.view());
  ASSERT_TRUE(app.clickUntil(
      "Cheap banks",
      [all](const WindowView& v) {
        const std::string now = countLine(v);
        return !now.empty() && now != all && v.withText("P/E");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("fundamental-1280"), 50);

  app.request("back");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("services-search") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "services-search", "Comparable"));
  ASSERT_TRUE(app.clickUntil(
      "Comparable Stock", [](const WindowView& v) { return v.withText("Most traded"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  // One click on the stock field and the symbol typed at once: every key stays in the field
  // through the pushes that come meanwhile, and Enter picks the stock it names.
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  const ShownWidget* field = v.field("comparable-desk-search");
  ASSERT_NE(field, nullptr) << RealApp::describe(v);
  app.click(field->centreX(), field->centreY());
  auto fieldHolds = [](const std::string& text) {
    return [text](const WindowView& v) {
      const ShownWidget* f = v.field("comparable-desk-search");
      return f != nullptr && f->focused && f->value == text;
    };
  };
  ASSERT_TRUE(app.waitFor(fieldHolds(""), 10000, &v)) << RealApp::describe(v);
  app.typeText("PAMC");
  ASSERT_TRUE(app.waitFor(fieldHolds("PAMC"), 10000, &v)) << RealApp::describe(v);
  // A few pushes later the text is still there.
  app.pause(1200, 1600);
  ASSERT_TRUE(fieldHolds("PAMC")(app.view())) << RealApp::describe(app.view());
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return showsTextEndingWith(v, " peers of PAMC"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Top movers",
      [](const WindowView& v) {
        return showsTextContaining(v, "Top 10 gainers") && v.withText("Patterns");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("movers-1280"), 50);
}

}  // namespace
}  // namespace veltaro::test

// Two trade tools as a person uses them in the real program with prices ticking: two stocks
// compared side by side on the desktop view, and the education articles read one by one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

const ShownWidget* namedStarting(const WindowView& v, const std::string& prefix) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.name.rfind(prefix, 0) == 0) return &w;
  }
  return nullptr;
}

// The width of the slot that shows `symbol` (the panel around its symbol, 66 px high; -1: none).
int slotWidth(const WindowView& v, const std::string& symbol) {
  const ShownWidget* label = v.withText(symbol);
  if (label == nullptr) return -1;
  for (auto it = v.widgets.rbegin(); it != v.widgets.rend(); ++it) {
    if (it->height >= 66 && it->height < 100 && it->x <= label->x && it->y <= label->y &&
        it->x + it->width >= label->x + label->width &&
        it->y + it->height >= label->y + label->height)
      return it->width;
  }
  return -1;
}

bool modalShown(const WindowView& v) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.hasState("modal")) return true;
  }
  return false;
}

TEST(CompareJourney, PickTwoStocksAndCompareThem) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "500"}});
  const std::string failure =
      app.signUp("Ramesh Karki", "ramesh@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;
  app.resize(1280, 800);
  app.request("push /compare-stocks");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Market pulse") == nullptr && v.withText("Compare Stocks") != nullptr &&
               v.withText("Pick two stocks") != nullptr && v.withText("Most traded") != nullptr &&
               namedStarting(v, "compare-chip-") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // The most traded stock's chip fills the left side; the table comes with the right side empty.
  // The chips' stocks, most traded first.
  std::vector<std::string> chips;
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.name.rfind("compare-chip-", 0) == 0) chips.push_back(w.name);
  }
  ASSERT_EQ(chips.size(), 8u) << RealApp::describe(v);
  const std::string chip = chips[0];
  const std::string first = chip.substr(std::string("compare-chip-").size());
  const std::string second = chips[1].substr(std::string("compare-chip-").size());
  ASSERT_TRUE(app.clickUntil(
      chip,
      [](const WindowView& v) {
        return v.withText("Pick two stocks") == nullptr && v.withText("52W range") != nullptr &&
               v.named("compare-left") == nullptr && v.named("compare-right") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_NE(v.withText(first), nullptr);
  EXPECT_NE(v.withText("Clear"), nullptr);
  // The right side from its search: a symbol typed, Enter takes the best match.
  ASSERT_TRUE(app.waitForPaint(v));
  std::string problem;
  ASSERT_TRUE(app.fill(v, "compare-right", second, &problem)) << problem;
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        return v.named("compare-right") == nullptr && v.withText(first) != nullptr &&
               v.withText(second) != nullptr && v.withText("P/E") != nullptr &&
               v.withText("Paid-up capital") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  // The two sides as wide as each other, whatever their names.
  EXPECT_GT(slotWidth(v, first), 300) << RealApp::describe(v);
  EXPECT_EQ(slotWidth(v, first), slotWidth(v, second));
  EXPECT_GT(app.screenshot("journey-compare-1280"), 50);
  app.resize(960, 800);
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        return v.width == 960 && v.withText(first) != nullptr && v.withText(second) != nullptr &&
               v.withText("P/E") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-compare-960"), 50);
  EXPECT_EQ(app.problems(), "");
}

// The sample articles in the program's cloud, written with the admin command.
void seedArticles(const std::string& dataDir) {
  const std::string command = "'" + binDir() + "/veltaro-cloud-admin' seed-education --data-dir '" +
                              dataDir + "/cloud' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(EducationJourney, ReadAnArticleAndGoBackToTheList) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "500"}, .prepare = seedArticles});
  const std::string failure =
      app.signUp("Gita Tamang", "gita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;
  app.resize(1280, 800);
  app.request("push /education");
  // By category in the order they first come, the unpublished article left out.
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Market pulse") == nullptr && v.withText("Basics") != nullptr &&
               v.withText("Risk") != nullptr && v.withText("Trading") != nullptr &&
               v.withText("What is a share?") != nullptr &&
               v.withText("Why plan a stop loss") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  // The newest of the first in order comes first: Trading, then Risk, then Basics.
  EXPECT_LT(v.withText("Trading")->y, v.withText("Risk")->y);
  EXPECT_LT(v.withText("Risk")->y, v.withText("Basics")->y);
  EXPECT_LT(v.withText("What is a share?")->y, v.withText("How the NEPSE index moves")->y);
  EXPECT_EQ(v.withText("Reading a floor sheet"), nullptr);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-education-1280"), 50);

  // An article opens in full over the list, and goes away again.
  const std::string whole =
      "A share is a small piece of ownership in a company. When you buy shares of a company listed "
      "on NEPSE you own part of its profits and its risks. Prices move with what buyers and "
      "sellers agree on each trading day, from 11 AM to 3 PM.";
  ASSERT_TRUE(app.clickUntil(
      "What is a share?",
      [&whole](const WindowView& v) { return modalShown(v) && v.withText(whole) != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-education-article-1280"), 50);
  app.key("Escape");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return !modalShown(v) && v.location == "/education" &&
               v.withText("What is a share?") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // At 960 px: another article, opened and closed the same way.
  app.resize(960, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.width == 960 && v.withText("Daily circuit limits"); },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-education-960"), 50);
  ASSERT_TRUE(app.scrollToAndClickUntil(
      "Daily circuit limits",
      [](const WindowView& v) { return modalShown(v) && v.withText("Risk") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-education-article-960"), 50);
  app.key("Escape");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return !modalShown(v) && v.location == "/education"; },
                  kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test

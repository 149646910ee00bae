// The workspace as a person lays it out, in the real program's 1280 px window with prices
// ticking: "3 columns" from the layout button with the side rail open, then with it collapsed;
// each time every pane lies whole inside the window. A stock clicked in the Live NEPSE pane opens
// its quick look, and the chart pane of the same link group turns to that stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// The panes shown, by their names.
std::vector<const ShownWidget*> panesIn(const WindowView& v) {
  std::vector<const ShownWidget*> out;
  for (const auto& w : v.widgets) {
    if (w.name.rfind("ws-pane:", 0) == 0 && w.width > 0 && w.height > 0) out.push_back(&w);
  }
  return out;
}

// Waits until the panes stand still (the rail's slide is over): the same places in two views in
// a row. Gives the last view.
WindowView settledPanes(RealApp& app) {
  auto places = [](const WindowView& v) {
    std::vector<int> out;
    for (const ShownWidget* p : panesIn(v)) out.insert(out.end(), {p->x, p->y, p->width});
    return out;
  };
  WindowView v = app.view();
  for (int i = 0; i < 40; ++i) {
    app.waitForPaint(v);
    WindowView next = app.view();
    if (places(next) == places(v)) return next;
    v = std::move(next);
  }
  return v;
}

// Three panes, each whole inside the window, none narrower than `minWidth`.
::testing::AssertionResult threeWholePanes(const WindowView& v, int minWidth) {
  const auto panes = panesIn(v);
  if (panes.size() != 3) {
    return ::testing::AssertionFailure() << panes.size() << " panes\n" << RealApp::describe(v);
  }
  for (const ShownWidget* p : panes) {
    if (p->x < 0 || p->y < 0 || p->x + p->width > v.width || p->y + p->height > v.height ||
        p->width < minWidth) {
      return ::testing::AssertionFailure()
             << p->name << " at " << p->x << "," << p->y << " " << p->width << "x" << p->height
             << " in " << v.width << "x" << v.height;
    }
  }
  return ::testing::AssertionSuccess();
}

// Clicks the widget named `name` once and waits for `ok`; a click that did not reach it (the
// view still moving) is given again, at most three times. (A toggle clicked until `ok` holds
// would undo itself.)
bool clickOnceFor(RealApp& app, const std::string& name,
                  const std::function<bool(const WindowView&)>& ok, WindowView* last) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    WindowView v = app.view();
    if (!app.waitForPaint(v)) return false;
    v = app.view();
    const ShownWidget* w = v.named(name);
    if (w == nullptr) {
      *last = v;
      return false;
    }
    app.click(w->centreX(), w->centreY());
    if (app.waitFor(ok, 10000, last)) return true;
  }
  return false;
}

// Whether `w` lies inside `box`.
bool inside(const ShownWidget& w, const ShownWidget& box) {
  return w.x >= box.x && w.y >= box.y && w.x + w.width <= box.x + box.width &&
         w.y + w.height <= box.y + box.height;
}

// Whether a row of a page laid out wider than its pane starts inside `pane`.
bool startsInside(const ShownWidget& w, const ShownWidget& pane) {
  return w.x >= pane.x && w.x < pane.x + pane.width && w.y >= pane.y &&
         w.y + w.height <= pane.y + pane.height;
}

// The shown panes, left to right.
std::vector<ShownWidget> panesByPlace(const WindowView& v) {
  std::vector<ShownWidget> out;
  for (const ShownWidget* p : panesIn(v)) out.push_back(*p);
  std::sort(out.begin(), out.end(),
            [](const ShownWidget& a, const ShownWidget& b) { return a.x < b.x; });
  return out;
}

// The text of the chart pane's symbol button, or "" when it is not shown.
std::string chartSymbolIn(const WindowView& v, const ShownWidget& pane) {
  for (const auto& w : v.widgets) {
    if (w.name.rfind("ws-symbol:", 0) != 0 || !inside(w, pane)) continue;
    for (const auto& l : v.widgets) {
      if (l.isLabel() && !l.text.empty() && inside(l, w)) return l.text;
    }
  }
  return "";
}

TEST(WorkspaceJourney, ThreeColumnsAt1280WithTheRailOpenAndCollapsed) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "500"}});
  WindowView v;
  const std::string failure =
      app.signUp("Kiran Rai", "kiran@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_TRUE(app.clickUntil(
      "rail-workspace", [](const WindowView& v) { return v.named("ws-layout") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(clickOnceFor(
      app, "ws-layout", [](const WindowView& v) { return v.named("ws-layout:cols3") != nullptr; },
      &v))
      << RealApp::describe(v);
  // With the rail open the page is about 1044 px: still three columns side by side.
  ASSERT_TRUE(app.clickUntil(
      "ws-layout:cols3",
      [](const WindowView& v) {
        return v.named("ws-split:cols3/r") != nullptr && v.named("ws-layout:cols3") == nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return panesIn(v).size() == 3; }, kStepMs, &v))
      << RealApp::describe(v);
  v = settledPanes(app);
  EXPECT_TRUE(threeWholePanes(v, 300));
  app.screenshot("workspace-cols3-rail-open");
  // Collapsed, the three columns only widen.
  ASSERT_TRUE(clickOnceFor(
      app, "rail-toggle",
      [](const WindowView& v) {
        return v.named("ws-split:cols3/r") != nullptr && panesIn(v).size() == 3;
      },
      &v))
      << RealApp::describe(v);
  v = settledPanes(app);
  EXPECT_TRUE(threeWholePanes(v, 300));
  app.screenshot("workspace-cols3-rail-collapsed");

  // The starter's chart, Watchlist and Live NEPSE panes share the green group. A row of the
  // Live NEPSE pane (too narrow for its inspector) opens the stock's quick look over the
  // workspace; the chart pane follows the stock the quick look shows.
  std::vector<ShownWidget> panes = panesByPlace(v);
  ASSERT_EQ(panes.size(), 3u);
  const std::string before = chartSymbolIn(v, panes[0]);
  ASSERT_FALSE(before.empty()) << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        for (const auto& w : v.widgets) {
          if (w.hasState("table-row") && startsInside(w, panes[2])) return true;
        }
        return false;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  const ShownWidget* row = nullptr;
  for (const auto& w : v.widgets) {
    if (w.hasState("table-row") && startsInside(w, panes[2])) {
      row = &w;
      break;
    }
  }
  ASSERT_NE(row, nullptr);
  // The part of the row the pane shows.
  const int right = std::min(row->x + row->width, panes[2].x + panes[2].width);
  app.click((row->x + right) / 2, row->centreY());
  std::string shown;
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        const ShownWidget* preview = v.named("desk-stock-preview");
        const std::vector<ShownWidget> now = panesByPlace(v);
        if (preview == nullptr || now.empty()) return false;
        shown = chartSymbolIn(v, now[0]);
        if (shown.empty() || shown == before) return false;
        for (const auto& l : v.widgets) {
          if (l.isLabel() && l.text == shown && inside(l, *preview)) return true;
        }
        return false;
      },
      kStepMs, &v))
      << "chart shows '" << shown << "'\n"
      << RealApp::describe(v);
  app.screenshot("workspace-quick-look-charted");
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test

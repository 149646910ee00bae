// Alerts, stock pickers and the command palette as a person uses them in the real program: real
// key and pointer events, the window as it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

// Generous: a sanitizer build on a loaded machine starts slowly. Only a failing wait lasts this
// long.
constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

::testing::AssertionResult signedUp(RealApp& app) {
  const std::string failure =
      app.signUp("Mina Gurung", "mina@example.com", "secret-12", kStartMs, kStepMs);
  if (failure.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << failure;
}

const ShownWidget* withTextStarting(const WindowView& v, const std::string& start) {
  for (const auto& w : v.widgets) {
    if (w.text.rfind(start, 0) == 0) return &w;
  }
  return nullptr;
}

bool focusedField(const WindowView& v, const std::string& key) {
  const ShownWidget* f = v.field(key);
  return f != nullptr && f->focused;
}

// Types `typed` into whatever has the keys and waits until the field holds `holds` (by default
// what was typed).
bool typeInto(RealApp& app, const std::string& key, const std::string& typed, WindowView* v,
              std::string holds = {}) {
  if (holds.empty()) holds = typed;
  app.typeText(typed);
  return app.waitFor(
      [&](const WindowView& v) {
        const ShownWidget* f = v.field(key);
        return f != nullptr && f->value == holds;
      },
      10000, v);
}

// Opens the command palette with Ctrl+K, waits until its field has the keys and types `query`.
bool paletteQuery(RealApp& app, const std::string& query, WindowView* v) {
  app.key("ctrl+k");
  return app.waitFor([](const WindowView& v) { return focusedField(v, "desk-palette-field"); },
                     kStepMs, v) &&
         app.waitForPaint(*v) && typeInto(app, "desk-palette-field", query, v) &&
         app.waitForPaint(*v);
}

// The lowest and highest price the sample market's replayed session trades `symbol` at.
std::pair<double, double> sessionRange(const std::string& symbol) {
  std::ifstream in(sourceDir() + "/data/sample-backend/trades.csv");
  std::string line;
  std::getline(in, line);  // contractId,second,symbol,buyer,seller,quantity,rate
  double low = 0, high = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (cells.size() < 7 || cells[2] != symbol) continue;
    const double rate = std::stod(cells[6]);
    low = low == 0 ? rate : std::min(low, rate);
    high = std::max(high, rate);
  }
  return {low, high};
}

// A stock added to a watchlist by typing in its add field, an alert price typed into the alert
// dialog, and the alert seen to fire as the replayed session's prices cross it (the middle of the
// session's range, which the replay passes again and again); then an alert for another stock from
// the stock alerts page, whose stock search takes the typing and Enter.
TEST(AlertsJourney, AWatchlistAlertFiresAsPricesCrossIt) {
  // The session replays fast, so its prices run through the day's range in seconds.
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "200", "--replay-speed", "2000"}});
  ASSERT_TRUE(signedUp(app));
  const auto [low, high] = sessionRange("SHBB");
  ASSERT_LT(low, high);
  char price[32];
  std::snprintf(price, sizeof price, "%.1f", (low + high) / 2);

  WindowView v;
  ASSERT_TRUE(app.clickUntil(
      "Watchlist", [](const WindowView& v) { return v.named("wl-add-stock") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // An empty list hands its add field the keys: the person types at once.
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return focusedField(v, "wl-add-stock"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(typeInto(app, "wl-add-stock", "SHBB", &v)) << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("picker-SHBB") != nullptr || v.withText("Shambroum Bank Limited");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("wl-alert:SHBB") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));

  // The row's alert opens the stock's preview; its "Set alert" the alert dialog, whose price
  // field has the keys.
  ASSERT_TRUE(app.clickUntil(
      "wl-alert:SHBB",
      [](const WindowView& v) {
        return v.named("alert-value") != nullptr || v.withText("Set alert") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  if (v.named("alert-value") == nullptr) {
    ASSERT_TRUE(app.clickUntil(
        "Set alert", [](const WindowView& v) { return v.named("alert-value") != nullptr; }, kStepMs,
        &v))
        << RealApp::describe(v);
  }
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return focusedField(v, "alert-value"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(typeInto(app, "alert-value", price, &v)) << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("alert-value") == nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);

  // As the prices tick the person refreshes the list now and then, until the preview says the
  // alert was hit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  bool hit = false;
  while (!hit && std::chrono::steady_clock::now() < deadline && app.running()) {
    v = app.view();
    if (withTextStarting(v, "Hit ") != nullptr) {
      hit = true;
      break;
    }
    // A preview or alert dialog left open covers the list: closed first.
    if (v.named("wl-preview-alert") != nullptr || v.named("alert-value") != nullptr) {
      app.key("Escape");
      app.waitFor(
          [](const WindowView& v) {
            return v.named("wl-preview-alert") == nullptr && v.named("alert-value") == nullptr;
          },
          5000, &v);
    }
    if (const ShownWidget* refresh = v.named("Refresh")) {
      app.click(refresh->centreX(), refresh->centreY());
    } else {
      // Without a refresh button (the phone layout) the row's alert opens its preview.
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      app.clickUntil(
          "wl-alert:SHBB",
          [](const WindowView& v) { return v.named("wl-preview-alert") != nullptr; }, 10000, &v);
    }
    hit = app.waitFor([](const WindowView& v) { return withTextStarting(v, "Hit ") != nullptr; },
                      1500, &v);
  }
  EXPECT_TRUE(hit) << "the alert above Rs " << price << " did not fire\n" << RealApp::describe(v);
  app.screenshot("watchlist-alert-hit");

  // An alert for one more stock, from the desktop stock alerts page: "New alert" opens the price
  // alert dialog, whose stock search has the keys at once; Enter takes the first stock found and
  // hands the keys to the price. Saved, the alert is listed; switched off, its row stays as "Off".
  if (v.named("wl-preview-alert") != nullptr) app.key("Escape");
  ASSERT_TRUE(app.clickUntil(
      "Stock Alerts", [](const WindowView& v) { return v.named("desk-stock-alerts") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("New alert") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "New alert", [](const WindowView& v) { return focusedField(v, "alert-stock-search"); },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(typeInto(app, "alert-stock-search", "zountha", &v)) << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return focusedField(v, "alert-value"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(typeInto(app, "alert-value", "450", &v)) << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("alert-value") == nullptr && v.named("alert-switch-ZAO") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("desk-stock-alerts");
  ASSERT_TRUE(app.clickUntil(
      "alert-switch-ZAO", [](const WindowView& v) { return v.withText("Off") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  // The backend no longer holds it; the row stays, off, after the list reloads.
  ASSERT_TRUE(app.clickUntil(
      "Refresh", [](const WindowView& v) { return v.named("alert-switch-ZAO") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_NE(v.withText("Off"), nullptr) << RealApp::describe(v);

  // The program closed and started again: the switched-off alert is still listed, off, to be
  // switched on again.
  app.stop();
  app.start();
  ASSERT_TRUE(app.clickUntil(
      "Stock Alerts", [](const WindowView& v) { return v.named("desk-stock-alerts") != nullptr; },
      kStartMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("alert-switch-ZAO") != nullptr && v.withText("Off") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
}

// A target alert made from its page: the new alert's stock chosen in the stock search by typing
// (the search has the keys at once, Enter takes the first stock found), a level typed, saved,
// and listed as hit once the price is above it.
TEST(AlertsJourney, ATargetAlertTakesItsStockFromTheSearchByTyping) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  ASSERT_TRUE(signedUp(app));
  WindowView v;
  ASSERT_TRUE(paletteQuery(app, "target alert", &v)) << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.named("desk-target-alerts") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "New alert", [](const WindowView& v) { return focusedField(v, "target-stock-search"); },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(typeInto(app, "target-stock-search", "shambroum", &v)) << RealApp::describe(v);
  app.key("Return");
  // The pick hands the keys to the first level.
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return focusedField(v, "target-level-1"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(typeInto(app, "target-level-1", "1", &v)) << RealApp::describe(v);
  app.key("Return");
  // Listed, and hit at once: the price is above the level.
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        // "Hit" in its row as well as in the status pane.
        const auto hits = std::count_if(v.widgets.begin(), v.widgets.end(),
                                        [](const ShownWidget& w) { return w.text == "Hit"; });
        // The row's cells are laid out a frame after the row itself.
        return v.named("target-level-1") == nullptr && v.named("target-switch-SHBB") != nullptr &&
               hits >= 2 && v.withText("Shambroum Bank Limited") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("target-alert-listed");
}

// At 900 px the window has no frame, yet Ctrl+K brings the palette, which finds a page that
// neither the rail nor the catalogue lists by its name; Ctrl+Q then quits as the window's close
// button does, and the next start opens on the signed-in home.
TEST(AlertsJourney, ThePaletteOpensAtNarrowWidthsAndCtrlQQuits) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  ASSERT_TRUE(signedUp(app));
  app.resize(900, 800);
  WindowView v;
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.width == 900; }, kStepMs, &v));
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(paletteQuery(app, "Strategy lab", &v)) << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("desk-palette") == nullptr && v.location == "/strategy-lab";
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("palette-narrow-strategy-lab");

  app.key("ctrl+q");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
  while (app.running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(app.running());
  EXPECT_TRUE(WIFEXITED(app.exitStatus()) && WEXITSTATUS(app.exitStatus()) == 0)
      << app.exitStatus();

  app.start();
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.location == "/home" && v.named("auth-submit") == nullptr; },
      kStartMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(app.problems(), "");
}

// The palette with the pointer resting over its list: what Enter opens is the row the keys
// selected (the first one after typing), and a place or tool named as typed comes first.
TEST(AlertsJourney, ThePaletteOpensWhatWasTypedWithThePointerOverItsList) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  ASSERT_TRUE(signedUp(app));
  WindowView v;
  // Where the rows for the query lie; the pointer is put over the third and rests there while
  // the palette is opened again and the query typed.
  ASSERT_TRUE(paletteQuery(app, "heatmap", &v)) << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("palette-row-2") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  const ShownWidget* row = v.named("palette-row-2");
  const int x = row->centreX(), y = row->centreY();
  app.key("Escape");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("desk-palette") == nullptr; },
                          kStepMs, &v));
  app.pointTo(x, y);
  ASSERT_TRUE(app.waitForPaint(app.view()));
  ASSERT_TRUE(paletteQuery(app, "heatmap", &v)) << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("desk-palette") == nullptr && v.withText("Market Heatmap") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // The same pointer, still over the list: the tool named by the query opens, not a tool that
  // only has it among its keywords.
  ASSERT_TRUE(paletteQuery(app, "swing", &v)) << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("desk-palette") == nullptr && v.withText("Swing Trades") != nullptr &&
               v.withText("Check a stock") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(v.withText("AI watchlist"), nullptr) << RealApp::describe(v);
  app.screenshot("palette-swing");
}

}  // namespace
}  // namespace veltaro::test

// The real program with its backend gone and back: every cue that said "Live" says the data
// stopped, with when it last came, and clears by itself when the backend is back; started again
// with the backend down, it shows the list it kept as the old data it is.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;
// The backend pushes every 2 s; the stream's drop is seen at once, so the cue is due within two
// pushes. The deadline is generous for a loaded machine.
constexpr int kCueMs = 20000;

bool startsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

// A cue on the page itself (the status bar's is read apart) that the data is not live, with the
// last update's time.
bool showsCue(const WindowView& v) {
  for (const ShownWidget& w : v.widgets) {
    if (startsWith(w.name, "status-")) continue;
    if (startsWith(w.text, "Reconnecting\u2026 \u00b7 Last update ") ||
        startsWith(w.text, "Offline \u00b7 Last update ")) {
      return true;
    }
  }
  return false;
}

bool showsLive(const WindowView& v) {
  for (const ShownWidget& w : v.widgets) {
    if (startsWith(w.text, "Live \u00b7") || w.text == "Live" || w.text == "LIVE") return true;
  }
  return false;
}

// The stale strip of a page whose refresh failed.
bool saysRefreshFailed(const WindowView& v) {
  for (const ShownWidget& w : v.widgets) {
    if (startsWith(w.text, "Couldn't refresh. Showing data from ")) return true;
  }
  return false;
}

bool statusSaysCue(const WindowView& v) {
  const ShownWidget* state = v.named("status-state");
  return state != nullptr &&
         (startsWith(state->text, "Reconnecting") || startsWith(state->text, "Offline")) &&
         v.named("status-clock") != nullptr;
}

// Opens the page over the home, as the rail does, so the window's frame shows around it.
bool openOverHome(RealApp& app, const std::string& page, WindowView& v) {
  app.request("go /home");
  if (page == "/home") return true;
  if (!app.waitFor([](const WindowView& v) { return v.location == "/home"; }, kStepMs, &v)) {
    return false;
  }
  app.request("push " + page);
  const std::string path = page.substr(0, page.find('?'));
  return app.waitFor([&path](const WindowView& v) { return v.location.rfind(path, 0) == 0; },
                     kStepMs, &v);
}

// Opens the page over the home and waits until the router shows it.
bool openShownOverHome(RealApp& app, const std::string& page, WindowView& v) {
  return openOverHome(app, page, v) &&
         app.waitFor([&page](const WindowView& v) { return v.location == page; }, kStepMs, &v);
}

TEST(ConnectionJourney, EveryLiveCueSaysTheDataStoppedAndClearsWhenItFlowsAgain) {
  RealApp app({.backendArgs = {"--market", "open"}});
  WindowView v;
  const std::string failure =
      app.signUp("Sita Karki", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  const char* const pages[] = {"/home", "/live-nepse", "/portfolio-v3",
                               "/stock-detail?symbol=PAMC"};
  // The pages of the index and sector lists, which have a read and a stale notice of their own.
  const char* const listPages[] = {"/live-nepse-sector", "/market-indices", "/sector-heatmap"};
  for (const char* page : listPages) {
    ASSERT_TRUE(openShownOverHome(app, page, v)) << page << "\n" << RealApp::describe(v);
  }
  for (const char* page : pages) {
    ASSERT_TRUE(openOverHome(app, page, v)) << RealApp::describe(v);
    ASSERT_TRUE(app.waitFor(
        [](const WindowView& v) {
          const ShownWidget* state = v.named("status-state");
          return state != nullptr && state->text == "Market open";
        },
        kStepMs, &v))
        << page << "\n"
        << RealApp::describe(v);
  }

  app.stopBackend();
  // The page on top and the status bar say so.
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return statusSaysCue(v) && showsCue(v); }, kCueMs, &v))
      << RealApp::describe(v);
  EXPECT_FALSE(showsLive(v)) << RealApp::describe(v);
  // So does every page visited before, without a refresh.
  for (const char* page : pages) {
    ASSERT_TRUE(openOverHome(app, page, v)) << RealApp::describe(v);
    ASSERT_TRUE(app.waitFor(
        [](const WindowView& v) { return statusSaysCue(v) && showsCue(v) && !showsLive(v); },
        kCueMs, &v))
        << page << "\n"
        << RealApp::describe(v);
  }

  // Refresh (the shell's key) on a page visited says it failed, with Retry: the stock list's and
  // the index and sector lists' pages.
  for (const char* page : {"/live-nepse", listPages[0], listPages[1], listPages[2]}) {
    ASSERT_TRUE(openShownOverHome(app, page, v)) << page << "\n" << RealApp::describe(v);
    app.key("ctrl+r");
    ASSERT_TRUE(app.waitFor(
        [](const WindowView& v) { return saysRefreshFailed(v) && v.withText("Retry") != nullptr; },
        kCueMs, &v))
        << page << "\n"
        << RealApp::describe(v);
  }
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("connection-lists-stale"), 50);

  // Back: the cues clear by themselves and pushes go on, without a restart; the lists' notice
  // too, on the page shown.
  app.startBackend();
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* state = v.named("status-state");
        return state != nullptr && state->text == "Market open" && !saysRefreshFailed(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(openOverHome(app, "/live-nepse", v)) << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* state = v.named("status-state");
        return state != nullptr && state->text == "Market open" && !showsCue(v) && showsLive(v) &&
               !saysRefreshFailed(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // The next start, with the backend down: the list kept on disk shows, dated from when it was
  // kept, and Refresh says it failed.
  app.stop();
  app.stopBackend();
  app.start();
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.location == "/home"; }, kStartMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(openShownOverHome(app, "/live-nepse", v)) << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return !v.tableRows().empty() && !showsLive(v); }, kStepMs, &v))
      << RealApp::describe(v);
  app.key("ctrl+r");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return saysRefreshFailed(v) && v.withText("Retry") != nullptr; },
      kCueMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("connection-kept-list"), 50);
  EXPECT_TRUE(app.problems().empty()) << app.problems();
}

}  // namespace
}  // namespace veltaro::test

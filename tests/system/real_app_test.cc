// The real program as a user meets it: started from its launcher, looked at in its real window
// and driven with real key and pointer events.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

// Generous: a sanitizer build on a loaded machine starts slowly. Only a failing wait lasts this
// long.
constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// Every test of the real program fails where the program's log reports a fault (a sanitizer
// report, a toolkit critical), even one on a path the test does not look at; a test that failed
// already has said what went wrong.
const bool kFailOnLogFaults = [] {
  RealApp::onLogFaults() = [](const std::string& faults) {
    if (!::testing::Test::HasFailure()) ADD_FAILURE() << "the program's log reports:\n" << faults;
  };
  return true;
}();

std::string describe(const WindowView& v) {
  return RealApp::describe(v);
}

::testing::AssertionResult signUpThroughTheWindow(RealApp& app, WindowView& v) {
  const std::string failure =
      app.signUp("Asha Rai", "asha@example.com", "secret-12", kStartMs, kStepMs);
  if (!failure.empty()) return ::testing::AssertionFailure() << failure;
  v = app.view();
  return ::testing::AssertionSuccess();
}

TEST(RealProgram, OpensOnTheDrawnSignInPageAndASignUpReachesTheLiveHome) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  WindowView v;
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.mapped && v.named("auth-submit") != nullptr; },
                  kStartMs, &v))
      << describe(v);
  EXPECT_EQ(v.width, 1280);
  ASSERT_TRUE(app.waitForPaint(v));
  // The window is drawn: a sign-in page has text, fields and the logo, not one flat colour.
  EXPECT_GT(app.screenshot("sign-in"), 40);

  ASSERT_TRUE(signUpThroughTheWindow(app, v));
  // The home, with the live index ticking.
  const long long before = v.count("market:market-summary");
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) { return v.count("market:market-summary") >= before + 2; }, kStepMs,
      &v));
  EXPECT_NE(v.withText("NEPSE"), nullptr) << describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("live-home"), 40);
  // Its start loads none of the libraries only a workbook import reads with (libxml2 may come
  // with the SVG renderer, which the sign-in page's pictures open).
  std::ifstream maps("/proc/" + std::to_string(app.pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  ASSERT_NE(mapped.find("libappmodule.so"), std::string::npos);
  for (const char* library : {"libzip.so", "libfreexl.so"}) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library;
  }
}

// News from the rail at the desktop width, with prices ticking: the first story opens in the
// reader with its picture, a second story replaces it, and the program is still there after more
// pushes (the reader's picture once drew into a pane already rebuilt, and crashed it).
TEST(RealProgram, NewsFromTheRailReadsAStory) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "200"}});
  WindowView v;
  ASSERT_TRUE(signUpThroughTheWindow(app, v));
  ASSERT_TRUE(app.clickUntil(
      "News", [](const WindowView& v) { return v.named("news-reader-title") != nullptr; }, kStepMs,
      &v))
      << describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  app.key("Down");
  const long long pushes = v.count("market:market-summary");
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        return v.count("market:market-summary") >= pushes + 10 &&
               v.named("news-reader-title") != nullptr;
      },
      kStepMs, &v))
      << describe(v);
  EXPECT_TRUE(app.running());
  EXPECT_GT(app.screenshot("news-reader"), 40);
}

// Memory stays flat while the market pushes fast: after a warm-up on each page, 2,000 pushes
// over the home, Live Market and the heatmap (a third of them on each, in turn, twice, the page
// changed as a person changes it) grow the memory the program keeps by less than 20 MB, read on
// the home at both ends. Counted in pushes the program handled, not in time. In a sanitizer build
// that is the heap in use, read when the program has caught up with the stream: the sanitizer's
// allocator maps more room as freed memory waits in its quarantine and sizes change, by 5-17 MB
// over a soak with the heap flat, more the busier the machine. Elsewhere it is the resident memory
// the program owns. The pages of its code and fonts that the kernel has mapped in are left out of
// both: they are the kernel's to give and take back (by hundreds of MB on a busy machine) and hold
// nothing the program keeps. The other figures are printed beside.
TEST(LiveSoak, TwoThousandPushesOverTheLivePagesKeepMemoryFlat) {
  // A small allocator quarantine, so the sanitizer's hold on freed memory does not read as growth.
  // Pushes every 30 ms: about what the program takes on two busy cores (a push every 20 ms, faster
  // than it reads them, leaves it behind the stream for minutes).
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "30"},
               .asanOptions = "quarantine_size_mb=16:thread_local_quarantine_size_kb=256"});
  WindowView v;
  ASSERT_TRUE(signUpThroughTheWindow(app, v));
  struct Stop {
    const char* name;
    const char* railEntry;
    const char* location;
  };
  const Stop home{"home", "rail-dashboard", "/home"}, live{"live", "rail-live", "/live-nepse"},
      heatmap{"heatmap", "rail-heatmap", "/market-heatmap"};
  auto open = [&](const Stop& stop) {
    const std::string location = stop.location;
    return app.clickUntil(
        stop.railEntry, [&location](const WindowView& v) { return v.location == location; },
        kStepMs, &v);
  };
  // Once the program has handled `n` pushes and what waits for its main loop is small again (a
  // busy machine can leave it behind the stream for a moment, holding what waits in memory).
  auto pushesReach = [&](long long n) {
    return app.waitFor(
        [n](const WindowView& v) {
          return v.count("market:market-summary") >= n && v.count("waiting:posts") <= 10;
        },
        900000, &v);
  };
  // The warm-up: each page once, so what a first visit builds and keeps is there before.
  ASSERT_TRUE(pushesReach(v.count("market:market-summary") + 150)) << "warm-up on the home";
  for (const Stop* stop : {&live, &heatmap, &home}) {
    ASSERT_TRUE(open(*stop)) << stop->name << "\n" << describe(v);
    ASSERT_TRUE(pushesReach(v.count("market:market-summary") + 100)) << "warm-up on " << stop->name;
  }
  const long long start = v.count("market:market-summary");
  const long before = app.ownedResidentKiB(), rssBefore = app.rssKiB();
  const long long heapBefore = v.count("heap:allocated");
  // The way there, page by page: memory kept grows with the pushes, a one-off step does not.
  const Stop* order[] = {&live, &heatmap, &home, &live, &heatmap, &home};
  long long at = 0;
  for (std::size_t i = 0; i < std::size(order); ++i) {
    const Stop& stop = *order[i];
    ASSERT_TRUE(open(stop)) << stop.name << "\n" << describe(v);
    at = i + 1 == std::size(order) ? 2000 : at + 333;
    ASSERT_TRUE(pushesReach(start + at)) << "on " << stop.name;
    std::printf(
        "soak %s +%lld: owned %ld KiB, heap %lld KiB, posts %lld, discards %lld, frames %lld\n",
        stop.name, v.count("market:market-summary") - start, app.ownedResidentKiB(),
        v.count("heap:allocated") / 1024, v.count("waiting:posts"), v.count("waiting:discards"),
        v.count("frames"));
    std::fflush(stdout);
  }
  const long after = app.ownedResidentKiB(), rssAfter = app.rssKiB();
  app.screenshot("soak-home");
  RecordProperty("owned_before_kib", std::to_string(before));
  RecordProperty("owned_after_kib", std::to_string(after));
  RecordProperty("rss_before_kib", std::to_string(rssBefore));
  RecordProperty("rss_after_kib", std::to_string(rssAfter));
  RecordProperty("heap_before_kib", std::to_string(heapBefore / 1024));
  RecordProperty("heap_after_kib", std::to_string(v.count("heap:allocated") / 1024));
  // What waits for the main loop at the end: a program that falls behind the stream shows here.
  std::printf(
      "soak: %lld pushes, owned resident %ld -> %ld KiB (all resident %ld -> %ld KiB, heap in "
      "use %lld -> %lld KiB), waiting at the end: %lld posts, %lld discarded widgets\n",
      v.count("market:market-summary") - start, before, after, rssBefore, rssAfter,
      heapBefore / 1024, v.count("heap:allocated") / 1024, v.count("waiting:posts"),
      v.count("waiting:discards"));
  ASSERT_GT(before, 0);
  const bool heapKnown = heapBefore > 0;
  const long long kept =
      heapKnown ? (v.count("heap:allocated") - heapBefore) / 1024 : after - before;
  EXPECT_LT(kept, 20 * 1024) << (heapKnown ? "heap in use" : "owned resident");
  if (kept >= 20 * 1024) {
    // Where the heap in use was allocated goes into the program's log (kept in the test output).
    app.heapProfile();
    app.waitFor([](const WindowView& v) { return !v.widgets.empty(); }, 120000);
  }
}

}  // namespace
}  // namespace veltaro::test

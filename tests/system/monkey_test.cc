// A monkey in the real window: seeded random clicks, keys, typing, scrolls and resizes while the
// market pushes, under the sanitizers. Any crash, sanitizer report or GTK critical fails it, with
// the seed that replays the same run of input:
//   VELTARO_MONKEY_SEED=N    the seed: 1 by default, so that every run of the suite plays the same
//                            input; "clock" takes one from the clock (printed) to look further
//   VELTARO_MONKEY_SECONDS=S how long it plays (60 by default)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

long envNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != nullptr && *end == '\0' ? value : fallback;
}

// Keys a person presses while looking around; none of them quits the program.
const std::vector<std::string> kKeys = {
    "Tab",       "shift+Tab", "Return", "Escape", "Up",        "Down",     "Left",   "Right",
    "Page_Down", "Page_Up",   "Home",   "End",    "BackSpace", "alt+Left", "ctrl+k", "space"};
// What a person types into whatever has the focus: numbers, a symbol, a word, nonsense (a text
// that starts with a dash would read as an option of xdotool).
const std::vector<std::string> kTexts = {"100", "NABIL", "12.5", "swing", " -3", "abc xyz", "0"};
const std::vector<std::pair<int, int>> kSizes = {{900, 700},  {960, 800},  {1100, 800},
                                                 {1280, 800}, {1440, 900}, {1280, 1000}};

TEST(Monkey, RandomInputWhilePricesTickBreaksNothing) {
  const char* asked = std::getenv("VELTARO_MONKEY_SEED");
  const bool fromClock = asked != nullptr && std::string(asked) == "clock";
  const unsigned long seed = static_cast<unsigned long>(
      fromClock ? std::chrono::system_clock::now().time_since_epoch().count() % 1000000007L
                : envNumber("VELTARO_MONKEY_SEED", 1));
  const long seconds = envNumber("VELTARO_MONKEY_SECONDS", 60);
  std::printf("monkey: seed %lu, %ld s (VELTARO_MONKEY_SEED=%lu replays it)\n", seed, seconds,
              seed);
  std::fflush(stdout);
  SCOPED_TRACE("VELTARO_MONKEY_SEED=" + std::to_string(seed));

  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "200"}});
  int people = 0;
  auto signUp = [&] {
    ++people;
    return app.signUp("Monkey " + std::to_string(people),
                      "monkey" + std::to_string(people) + "@example.com", "secret-12", 180000,
                      60000);
  };
  const std::string first = signUp();
  ASSERT_EQ(first, "") << app.problems();

  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int width = 1280, height = 800, steps = 0, onSignIn = 0;
  std::string last;
  while (std::chrono::steady_clock::now() < end && app.running()) {
    ++steps;
    const int roll = pick(100);
    const int x = pick(width), y = pick(height);
    if (roll < 55) {
      last = "click " + std::to_string(x) + "," + std::to_string(y);
      app.click(x, y);
    } else if (roll < 70) {
      last = "key " + kKeys[pick(static_cast<int>(kKeys.size()))];
      app.key(last.substr(4));
    } else if (roll < 80) {
      last = "type " + kTexts[pick(static_cast<int>(kTexts.size()))];
      app.typeText(last.substr(5));
    } else if (roll < 95) {
      const bool down = pick(2) == 0;
      const int clicks = 1 + pick(5);
      last = "scroll " + std::string(down ? "down " : "up ") + std::to_string(clicks) + " at " +
             std::to_string(x) + "," + std::to_string(y);
      app.scroll(x, y, down ? clicks : -clicks);
    } else {
      const auto [w, h] = kSizes[static_cast<std::size_t>(pick(static_cast<int>(kSizes.size())))];
      width = w;
      height = h;
      last = "resize " + std::to_string(w) + "x" + std::to_string(h);
      app.resize(w, h);
    }
    // Every few steps: still there, and back in if it signed itself out (a sign-out is one of
    // the things a random click does; the run goes on as the next person).
    if (steps % 8 == 0) {
      const WindowView v = app.view();
      if (!v.widgets.empty()) {
        width = v.width > 0 ? v.width : width;
        height = v.height > 0 ? v.height : height;
      }
      onSignIn = v.named("auth-submit") != nullptr ? onSignIn + 1 : 0;
      if (onSignIn >= 3) {
        const std::string again = signUp();
        ASSERT_EQ(again, "") << "after step " << steps << " (" << last << ")\n" << app.problems();
        onSignIn = 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  const bool alive = app.running();
  std::printf("monkey: %d steps, %d people, last step: %s\n", steps, people, last.c_str());
  std::fflush(stdout);
  // Still answering: the main loop is not stuck.
  if (alive) {
    EXPECT_TRUE(app.waitFor([](const WindowView& v) { return !v.widgets.empty(); }, 60000))
        << "no answer after step " << steps << " (" << last << ")";
  }
  const std::string problems = app.problems();
  EXPECT_TRUE(alive) << "ended after step " << steps << " (" << last << ")\n" << problems;
  EXPECT_EQ(problems, "") << "after step " << steps << " (" << last << ")";
}

}  // namespace
}  // namespace veltaro::test

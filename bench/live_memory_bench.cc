// An hour on the live home: starts the sample backend and the app as a user does, signs a new
// person up through the window and leaves the home open with a push every 2 s. Every minute it
// prints the program's resident memory (whole and owned), its CPU use over that minute and the
// pushes taken in; at the end the growth from the first minute to the last.
// Run from the bench preset: build/bench/bin/live_memory_bench [minutes [push-ms]]
// It needs a display (Xvfb) and xdotool, as the system tests do: scripts/test-session runs it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/system/real_app.h"

using veltaro::test::RealApp;
using veltaro::test::RealAppOptions;

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
  const std::string pushMs = argc > 2 ? argv[2] : "2000";
  RealApp app(RealAppOptions{.backendArgs = {"--market", "open", "--push-ms", pushMs}});
  const std::string failure =
      app.signUp("Bench User", "bench@example.com", "secret-12", 180000, 60000);
  if (!failure.empty()) {
    std::fprintf(stderr, "sign-up failed: %s\n", failure.c_str());
    return 1;
  }
  // The home's own start-up work settles first.
  std::this_thread::sleep_for(std::chrono::seconds(30));
  long firstRss = 0, firstOwned = 0, lastRss = 0, lastOwned = 0;
  long long lastPushes = app.view().count("market:market-summary");
  long long lastCpu = app.cpuMicros();
  auto lastTime = std::chrono::steady_clock::now();
  std::printf("minute  RSS KiB  owned KiB  CPU %%  pushes\n");
  for (int minute = 0; minute <= minutes; ++minute) {
    if (minute > 0) std::this_thread::sleep_for(std::chrono::minutes(1));
    const auto now = std::chrono::steady_clock::now();
    const long long cpu = app.cpuMicros();
    const long long pushes = app.view().count("market:market-summary");
    const double wall = std::chrono::duration<double, std::micro>(now - lastTime).count();
    lastRss = app.rssKiB();
    lastOwned = app.ownedResidentKiB();
    if (minute == 0) {
      firstRss = lastRss;
      firstOwned = lastOwned;
    }
    std::printf("%6d %8ld %10ld %6.2f %7lld\n", minute, lastRss, lastOwned,
                minute == 0 ? 0.0 : 100.0 * static_cast<double>(cpu - lastCpu) / wall,
                pushes - lastPushes);
    std::fflush(stdout);
    lastCpu = cpu;
    lastPushes = pushes;
    lastTime = now;
  }
  std::printf("growth over %d min: RSS %+ld KiB, owned %+ld KiB\n", minutes, lastRss - firstRss,
              lastOwned - firstOwned);
  return 0;
}

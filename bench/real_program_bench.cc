// The real program under a live market: starts the sample backend and the app as a user does,
// signs a new person up through the window, then on the home, Live Market and Heatmap measures
//   - idle CPU with a push every 2 s (% of one core, all threads), and
//   - the UI thread's CPU time per push, beside the same thread's time with no pushes (the floor
//     of an idle window).
// Run from the bench preset: build/bench/bin/real_program_bench [seconds-per-page]
// It needs a display (Xvfb) and xdotool, as the system tests do: scripts/test-session runs it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/system/real_app.h"

using veltaro::test::RealApp;
using veltaro::test::RealAppOptions;
using veltaro::test::WindowView;

namespace {

struct Figures {
  double cpuPercent = 0;   // whole program
  double uiPercent = 0;    // UI thread
  double uiMsPerPush = 0;  // UI thread CPU per push
  long long pushes = 0;
};

Figures measure(RealApp& app, int seconds) {
  // Settle first: the page's own start-up work is not part of the steady state.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const WindowView before = app.view();
  const long long cpu0 = app.cpuMicros(), ui0 = app.cpuMicros(true);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const long long cpu1 = app.cpuMicros(), ui1 = app.cpuMicros(true);
  const double wall =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const WindowView after = app.view();
  Figures f;
  f.pushes = after.count("market:market-summary") - before.count("market:market-summary");
  f.cpuPercent = 100.0 * static_cast<double>(cpu1 - cpu0) / wall;
  f.uiPercent = 100.0 * static_cast<double>(ui1 - ui0) / wall;
  f.uiMsPerPush = f.pushes > 0 ? static_cast<double>(ui1 - ui0) / 1000.0 / f.pushes : 0;
  return f;
}

bool open(RealApp& app, const char* railEntry) {
  if (railEntry == nullptr) return true;
  const WindowView v = app.view();
  const auto* entry = v.withText(railEntry);
  if (entry == nullptr) return false;
  app.click(entry->centreX(), entry->centreY());
  return true;
}

void run(const char* pushMs, int seconds, const char* label) {
  RealApp app(RealAppOptions{.backendArgs = {"--market", "open", "--push-ms", pushMs}});
  const std::string failure =
      app.signUp("Bench User", "bench@example.com", "secret-12", 180000, 60000);
  if (!failure.empty()) {
    std::fprintf(stderr, "sign-up failed: %s\n", failure.c_str());
    return;
  }
  struct Page {
    const char* name;
    const char* rail;
  };
  for (const Page& page :
       {Page{"home", nullptr}, Page{"Live Market", "Live Market"}, Page{"Heatmap", "Heatmap"}}) {
    if (!open(app, page.rail)) {
      std::fprintf(stderr, "%s: no rail entry\n", page.name);
      continue;
    }
    const Figures f = measure(app, seconds);
    std::printf("%-12s %-22s pushes %4lld  CPU %5.2f %%  UI thread %5.2f %%  UI ms/push %7.2f\n",
                page.name, label, f.pushes, f.cpuPercent, f.uiPercent, f.uiMsPerPush);
    std::fflush(stdout);
  }
  std::printf("%-12s %-22s RSS %ld KiB\n", "end", label, app.rssKiB());
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  // The floor: the same pages with the stream silent (a push every ten minutes, the longest the
  // backend takes).
  run("600000", seconds, "no pushes (floor)");
  run("2000", seconds, "a push every 2 s");
  return 0;
}

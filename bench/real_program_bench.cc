// The real program under a live market: starts the sample backend and the app as a user does,
// signs a new person up through the window and types in what a person keeps: a portfolio of five
// holdings (a portfolio made, five buys), a watchlist, a price alert, a journal plan and paper
// trading capital. Then on every page that watches live data (the home with its portfolio panel,
// the desktop portfolio's Holdings and Analysis, Live Market, the heatmaps, the workspace in each
// of its layouts, the account window, a stock's page on each of its tabs and at 900 px, the
// watchlist, a few scanners on the scanner frame, swing, paper trading and the broker tools) it
// measures
//   - idle CPU with a push every 2 s (% of one core, all threads), and
//   - the UI thread's CPU time per push, beside the same thread's time with no pushes (the floor
//     of an idle window).
// On the broker heatmap it also scrolls the page with the wheel and gives the frames a second and
// the longest gap between two frames (a stall).
// Run from the bench preset: build/bench/bin/real_program_bench [seconds-per-page [pushes]]
// "lag [seconds [push-ms]]": the same account with a push every 20 ms (or push-ms) on the home,
// the desktop portfolio, Live Market and a stock's page, `seconds` each (60 unless given), and
// every 10 s how far the program's handling runs behind the stream: the time from the stream's
// bytes being read to their data being applied (mean over the window), the applications and the
// live-data frames and the summaries handed over a second, the pushes the stream client dropped
// because a newer one came before the main loop took them, the main loop's posts waiting, the UI
// thread's CPU, and the memory: resident, owned (anonymous and shared), the heap in use and the
// allocator's free memory.
// "memory [minutes [push-ms]]": the same figures minute by minute on the home (10 minutes, a push
// every 2 s unless given).
// "picker [stocks...]": the desktop portfolio's transaction sheet with 250, 1,000 and 3,000
// stocks listed (or those given; the sample data generator draws the larger markets): the UI
// thread's time for opening its stock picker and for each keystroke typed into it.
// VELTARO_BENCH_PAGES (names joined by commas, e.g. "home,Heatmap") measures only those pages
// (the names are the first column of the output); a tab or a layout named without the page it
// lies on opens after that page, which is not measured.
// It needs a display (Xvfb) and xdotool, as the system tests do: scripts/test-session runs it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
  // The UI thread's time per push by kind of work (ms): region builds, the frame phases (update
  // holds the region builds of a shown window), and the rest (taking in the pushes, timers).
  double rebuilds = 0, update = 0, layout = 0, paint = 0, other = 0;
  double sizing = 0;  // of the layout, the window's sizing (the rest: restyling, other handlers)
  // Of "other": the main loop's posts (work handed over by the IO thread and the workers) and
  // timers (the frame batch's applies among them), and how many of each ran.
  double posts = 0, timers = 0, postsRun = 0, timersRun = 0;
  std::vector<std::pair<double, std::string>> regions;  // ms per push and builds per push, by name
  std::vector<std::pair<double, std::string>> boundaries;  // layout-phase checks, ms per push
  // Frames painted and the window's pixels they drew.
  double frames = 0, pixels = 0;
  // Frames of the frame batch that applied live data, and of those the ones that waited their
  // longest for data still on its way.
  double batchFrames = 0, batchHeldToLimit = 0;
  // Widgets allocated and restyled, in all and by type.
  double allocs = 0, restyles = 0;
  std::vector<std::pair<double, std::string>> layoutKinds;
};

long long delta(const WindowView& a, const WindowView& b, const std::string& name) {
  return b.count(name) - a.count(name);
}

// The UI thread's time on a core so far, in microseconds (the scheduler's count, to the
// nanosecond: the clock ticks of cpuMicros are 10 ms, longer than a keystroke's work).
long long uiRunMicros(pid_t pid) {
  const std::string path =
      "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat";
  long long ns = -1;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    if (std::fscanf(f, "%lld", &ns) != 1) ns = -1;
    std::fclose(f);
  }
  return ns / 1000;
}

Figures measure(RealApp& app, int seconds) {
  // Settle first: the page's own start-up work is not part of the steady state.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const WindowView before = app.view();
  // The UI thread's time by the scheduler's count (to the microsecond; the clock ticks of
  // cpuMicros are 10 ms, a push's work a few ms): "other" is what it holds beyond the probe's
  // phases.
  const long long cpu0 = app.cpuMicros(), ui0 = uiRunMicros(app.pid());
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const long long cpu1 = app.cpuMicros(), ui1 = uiRunMicros(app.pid());
  const double wall =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const WindowView after = app.view();
  Figures f;
  f.pushes = after.count("market:market-summary") - before.count("market:market-summary");
  f.cpuPercent = 100.0 * static_cast<double>(cpu1 - cpu0) / wall;
  f.uiPercent = 100.0 * static_cast<double>(ui1 - ui0) / wall;
  f.uiMsPerPush = f.pushes > 0 ? static_cast<double>(ui1 - ui0) / 1000.0 / f.pushes : 0;
  {
    // Per push, or per second of a silent stream.
    const double per = 1000.0 * static_cast<double>(f.pushes > 0 ? f.pushes : seconds);
    const double total = static_cast<double>(ui1 - ui0) / per;
    f.rebuilds = static_cast<double>(delta(before, after, "ui-us:rebuilds")) / per;
    f.update = static_cast<double>(delta(before, after, "ui-us:update")) / per;
    f.layout = static_cast<double>(delta(before, after, "ui-us:layout")) / per;
    f.sizing = static_cast<double>(delta(before, after, "ui-us:layout:sizing")) / per;
    f.paint = static_cast<double>(delta(before, after, "ui-us:paint")) / per;
    f.other = total - f.update - f.layout - f.paint;
    f.posts = static_cast<double>(delta(before, after, "ui-us:posts")) / per;
    f.timers = static_cast<double>(delta(before, after, "ui-us:timers")) / per;
    f.postsRun = 1000.0 * static_cast<double>(delta(before, after, "ui-us:posts:n")) / per;
    f.timersRun = 1000.0 * static_cast<double>(delta(before, after, "ui-us:timers:n")) / per;
    const std::string prefix = "ui-us:build:";
    for (const auto& [name, total] : after.counts) {
      if (name.rfind(prefix, 0) != 0) continue;
      const double ms = static_cast<double>(total - before.count(name)) / per;
      if (ms <= 0) continue;
      const std::string region = name.substr(prefix.size());
      char line[200];
      const double n = static_cast<double>(f.pushes > 0 ? f.pushes : seconds);
      std::snprintf(line, sizeof line, "%s (%.2f builds, %.2f of new widgets)", region.c_str(),
                    static_cast<double>(delta(before, after, "ui-builds:" + region)) / n,
                    static_cast<double>(delta(before, after, "ui-fresh:" + region)) / n);
      f.regions.emplace_back(ms, line);
    }
    std::sort(f.regions.rbegin(), f.regions.rend());
    // The resize boundaries checked in the frames' layout phase, by name (ms per push).
    const std::string boundary = "ui-us:boundary:";
    for (const auto& [name, total] : after.counts) {
      if (name.rfind(boundary, 0) != 0) continue;
      const double ms = static_cast<double>(total - before.count(name)) / per;
      if (ms > 0) f.boundaries.emplace_back(ms, name.substr(boundary.size()));
    }
    std::sort(f.boundaries.rbegin(), f.boundaries.rend());
    const double pushes = static_cast<double>(f.pushes > 0 ? f.pushes : seconds);
    f.frames = static_cast<double>(delta(before, after, "ui-us:paint:n")) / pushes;
    f.pixels = static_cast<double>(delta(before, after, "ui-px:drawn")) / pushes;
    f.batchFrames = static_cast<double>(delta(before, after, "frame-batch:frames")) / pushes;
    f.batchHeldToLimit =
        static_cast<double>(delta(before, after, "frame-batch:held-to-limit")) / pushes;
    f.allocs = static_cast<double>(delta(before, after, "ui-alloc")) / pushes;
    f.restyles = static_cast<double>(delta(before, after, "ui-restyle")) / pushes;
    // The widget types allocated or restyled most.
    for (const std::string kind : {"ui-alloc:", "ui-restyle:"}) {
      for (const auto& [name, total] : after.counts) {
        if (name.rfind(kind, 0) != 0) continue;
        const double n = static_cast<double>(total - before.count(name)) / pushes;
        if (n > 0) f.layoutKinds.emplace_back(n, name);
      }
    }
    std::sort(f.layoutKinds.rbegin(), f.layoutKinds.rend());
  }
  return f;
}

// Whether `name` is one of the comma-separated names in `list`.
bool listed(const std::string& list, const std::string& name) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    if (list.compare(start, end - start, name) == 0) return true;
    start = end + 1;
  }
  return false;
}

constexpr int kStepMs = 60000;

struct Page {
  const char* name;
  const char* rail = nullptr;      // a rail entry's text or name, or a control of the page shown
  const char* location = nullptr;  // opened by a test-only push when there is no rail entry
  int width = 0;                   // the window's width on the page (0: as it is)
  // Controls clicked in turn once the page is open (a tab, a menu and its entry).
  std::vector<const char*> clicks = {};
  bool scrolls = false;  // also measures scrolling the page with the wheel
};

bool clicked(RealApp& app, const char* target);
bool openPage(RealApp& app, const Page& page);
bool step(RealApp& app, const std::string& target,
          const std::function<bool(const WindowView&)>& ok);

bool open(RealApp& app, const Page& page) {
  if (page.width > 0) app.resize(page.width, 720);
  if (page.location != nullptr || page.rail != nullptr) {
    if (!openPage(app, page)) return false;
  }
  for (size_t i = 0; i < page.clicks.size(); ++i) {
    if (i + 1 == page.clicks.size()) return clicked(app, page.clicks[i]);
    // A control that opens the next (a menu) is pressed until the next shows: pressed while the
    // page it lies on was still coming in, it may have opened nothing.
    const std::string next = page.clicks[i + 1];
    if (!step(app, page.clicks[i], [&](const WindowView& v) {
          return v.withText(next) != nullptr || v.named(next) != nullptr;
        }))
      return false;
  }
  return true;
}

bool openPage(RealApp& app, const Page& page) {
  if (page.location != nullptr) {
    app.request(std::string("push ") + page.location);
    const std::string path =
        std::string(page.location).substr(0, std::string(page.location).find('?'));
    return app.waitFor([&](const WindowView& v) { return v.location.rfind(path, 0) == 0; }, 30000);
  }
  const char* railEntry = page.rail;
  if (railEntry == nullptr) return true;
  // Once it is placed on screen: a control of a page still coming in has no place yet.
  return step(app, railEntry, [](const WindowView&) { return true; });
}

// Clicks the widget with that text or name until `ok` holds; says what failed on stderr.
bool step(RealApp& app, const std::string& target,
          const std::function<bool(const WindowView&)>& ok) {
  WindowView last;
  if (app.clickUntil(target, ok, kStepMs, &last)) return true;
  std::fprintf(stderr, "clicking '%s' did nothing\n%s\n", target.c_str(),
               RealApp::describe(last).c_str());
  return false;
}

// Clicks the control with that text or name once it is shown.
bool clicked(RealApp& app, const char* target) {
  const std::string t = target;
  if (!app.waitFor(
          [&](const WindowView& v) { return v.withText(t) != nullptr || v.named(t) != nullptr; },
          kStepMs)) {
    std::fprintf(stderr, "no '%s' to click\n%s\n", target, RealApp::describe(app.view()).c_str());
    return false;
  }
  return step(app, t, [](const WindowView&) { return true; });
}

// Waits until the widget named `name` stays where it is (a sheet that slides in).
bool settled(RealApp& app, const std::string& name) {
  int x = -1, y = -1;
  return app.waitFor(
      [&](const WindowView& v) {
        const auto* w = v.named(name);
        if (w == nullptr) return false;
        const bool same = w->x == x && w->y == y;
        x = w->x;
        y = w->y;
        return same;
      },
      kStepMs);
}

bool type(RealApp& app, const std::string& field, const std::string& text) {
  app.waitForPaint(app.view());
  std::string problem;
  if (app.fill(app.view(), field, text, &problem)) return true;
  std::fprintf(stderr, "typing into %s: %s\n", field.c_str(), problem.c_str());
  return false;
}

// One buy typed into the transaction sheet of the desktop portfolio.
bool buy(RealApp& app, const std::string& symbol, const std::string& units,
         const std::string& price) {
  if (!step(app, "portfolio-add",
            [](const WindowView& v) { return v.named("save-transaction") != nullptr; }) ||
      !settled(app, "type-Buy") || !step(app, "type-Buy", [](const WindowView&) { return true; }) ||
      !step(app, "choose-stock",
            [](const WindowView& v) { return v.field("Symbol or company") != nullptr; }) ||
      !type(app, "Symbol or company", symbol) ||
      !step(app, "picker-" + symbol,
            [](const WindowView& v) {
              return v.field("units") != nullptr && v.field("Symbol or company") == nullptr;
            }) ||
      !type(app, "units", units) || !type(app, "price", price)) {
    return false;
  }
  // The sheet is taller than the window: its button lies below, as far as the wheel goes.
  const WindowView v = app.view();
  if (const auto* f = v.field("price")) app.scroll(f->centreX(), f->centreY(), 10);
  return step(app, "save-transaction",
              [](const WindowView& v) { return v.named("save-transaction") == nullptr; });
}

// The desktop portfolio with an empty portfolio "bench", made as a person does.
bool benchPortfolio(RealApp& app) {
  return step(app, "rail-portfolio",
              [](const WindowView& v) { return v.withText("Create portfolio") != nullptr; }) &&
         step(app, "Create portfolio",
              [](const WindowView& v) { return v.field("portfolio-name") != nullptr; }) &&
         type(app, "portfolio-name", "bench") &&
         step(app, "save-portfolio",
              [](const WindowView& v) { return v.named("edit-portfolio-bench") != nullptr; });
}

// A portfolio of five holdings in three sectors, typed in as a person does; back on the home.
bool portfolioOfFive(RealApp& app) {
  if (!benchPortfolio(app)) return false;
  const char* const buys[][3] = {{"SHBB", "20", "400"},
                                 {"NTIN", "10", "300"},
                                 {"PAMC", "50", "250"},
                                 {"BUO", "30", "500"},
                                 {"TOSC", "15", "700"}};
  for (const auto& b : buys) {
    if (!buy(app, b[0], b[1], b[2])) return false;
  }
  return app.waitFor([](const WindowView& v) { return v.named("holdings-table") != nullptr; },
                     kStepMs) &&
         step(app, "rail-dashboard",
              [](const WindowView& v) { return v.withText("Top holdings") != nullptr; });
}

bool focused(const WindowView& v, const std::string& key) {
  const auto* f = v.field(key);
  return f != nullptr && f->focused;
}

// Two stocks on the watchlist, typed into its field as a person does.
bool watchlist(RealApp& app) {
  if (!step(app, "rail-watchlist",
            [](const WindowView& v) { return v.field("Symbol or company") != nullptr; })) {
    return false;
  }
  for (const char* symbol : {"SHBB", "NTIN"}) {
    if (!type(app, "Symbol or company", symbol)) return false;
    app.key("Return");
    const std::string shown = std::string("wl-alert:") + symbol;
    if (!app.waitFor([&](const WindowView& v) { return v.named(shown) != nullptr; }, kStepMs)) {
      std::fprintf(stderr, "%s did not join the watchlist\n", symbol);
      return false;
    }
  }
  return true;
}

// A price alert from the stock alerts page: a stock searched for, a price, saved.
bool priceAlert(RealApp& app) {
  app.request("push /stock-alerts");
  if (!app.waitFor([](const WindowView& v) { return v.withText("New alert") != nullptr; },
                   kStepMs) ||
      !step(app, "New alert",
            [](const WindowView& v) { return focused(v, "alert-stock-search"); })) {
    return false;
  }
  app.waitForPaint(app.view());
  app.typeText("zountha");
  if (!app.waitFor(
          [](const WindowView& v) {
            const auto* f = v.field("alert-stock-search");
            return f != nullptr && f->value == "zountha";
          },
          kStepMs)) {
    return false;
  }
  app.key("Return");
  if (!app.waitFor([](const WindowView& v) { return focused(v, "alert-value"); }, kStepMs))
    return false;
  app.typeText("450");
  app.key("Return");
  return app.waitFor([](const WindowView& v) { return v.named("alert-switch-ZAO") != nullptr; },
                     kStepMs);
}

// The field of the stock search a picker opens.
constexpr const char* kStockSearch = "Search stocks by symbol or name";

// A journal plan saved as a draft: a title, a stock, one entry at the last price and a target.
bool journalPlan(RealApp& app) {
  app.request("push /trading-journal/edit");
  if (!app.waitFor([](const WindowView& v) { return v.field("journal-title") != nullptr; },
                   kStepMs) ||
      !type(app, "journal-title", "Bench plan") ||
      !step(app, "select-stock", [](const WindowView& v) { return focused(v, kStockSearch); })) {
    return false;
  }
  app.typeText("PAMC");
  if (!step(app, "result:PAMC",
            [](const WindowView& v) { return v.field(kStockSearch) == nullptr; }) ||
      // The entry's price starts at the stock's last price.
      !type(app, "entry-qty-1", "10") || !type(app, "target-price-1", "300")) {
    return false;
  }
  return step(app, "save-draft",
              [](const WindowView& v) { return v.field("journal-title") == nullptr; });
}

// Paper trading with 3 lakhs of capital.
bool paperCapital(RealApp& app) {
  app.request("push /kivo-paper-trading");
  return step(app, "preset-300000",
              [](const WindowView& v) {
                const auto* amount = v.named("capital-amount");
                return amount != nullptr && amount->value == "300000";
              }) &&
         step(app, "capital-confirm",
              [](const WindowView& v) { return v.named("capital-confirm") == nullptr; });
}

// What a person keeps beside the portfolio; a part that does not take is said on stderr and
// left out (the pages still open, with less in them).
void personalData(RealApp& app) {
  if (!watchlist(app)) std::fprintf(stderr, "the watchlist could not be typed in\n");
  if (!priceAlert(app)) std::fprintf(stderr, "the price alert could not be typed in\n");
  if (!journalPlan(app)) std::fprintf(stderr, "the journal plan could not be typed in\n");
  if (!paperCapital(app)) std::fprintf(stderr, "the paper capital could not be chosen\n");
  step(app, "rail-dashboard",
       [](const WindowView& v) { return v.withText("Top holdings") != nullptr; });
}

// Scrolls the page down and back up with the wheel, a notch every 30 ms, and gives the frames a
// second and the longest gap between two frames while it scrolls.
// The scrollers under (x, y), outermost first, with their offsets and sizes.
std::string scrollersAt(const WindowView& v, int x, int y) {
  std::string out;
  for (const auto& w : v.widgets) {
    if (w.scrollOffset() < 0 || x < w.x || y < w.y || x >= w.x + w.width || y >= w.y + w.height)
      continue;
    char line[200];
    std::snprintf(line, sizeof line, "%s%s '%s' %dx%d at %d", out.empty() ? "" : " > ",
                  w.type.c_str(), w.name.c_str(), w.width, w.height, w.scrollOffset());
    out += line;
  }
  return out.empty() ? "none" : out;
}

// The offset of the innermost scroller under (x, y) that has moved from its top (-1: none).
int offsetAt(const WindowView& v, int x, int y) {
  int offset = -1;
  for (const auto& w : v.widgets) {
    if (w.scrollOffset() < 0 || x < w.x || y < w.y || x >= w.x + w.width || y >= w.y + w.height)
      continue;
    if (w.scrollOffset() > 0 || offset < 0) offset = w.scrollOffset();
  }
  return offset;
}

// Scrolls the page from its top to its foot and back with the wheel, a notch every 30 ms: as many
// notches as reach the foot, and one more at each end, three times. Gives the frames a second,
// the longest gap between two frames, and of the frames that show the view moved how long each
// came after the move.
void measureScroll(RealApp& app) {
  int notches = 30;
  {
    // Where the wheel turns, and how many notches bring the view from its top to its foot.
    const WindowView top = app.view();
    const int x = top.width / 2, y = top.height / 2;
    app.screenshot("scroll-top");
    std::printf("%-12s   under the pointer at the top: %s\n", "", scrollersAt(top, x, y).c_str());
    app.scroll(x, y, 1);
    app.pause(300, 600);
    const int step = offsetAt(app.view(), x, y);
    app.scroll(x, y, 40);
    app.pause(300, 600);
    const WindowView foot = app.view();
    const int end = offsetAt(foot, x, y);
    app.screenshot("scroll-foot");
    std::printf("%-12s   at the foot: %s\n", "", scrollersAt(foot, x, y).c_str());
    if (step > 0 && end > 0) notches = (end + step - 1) / step + 1;
    app.scroll(x, y, -notches - 1);
    app.pause(300, 600);
    std::printf("%-12s   a notch %d px of %d: %d notches from the top to the foot and one more\n",
                "", step, end, notches - 1);
  }
  const WindowView before = app.view();  // also starts the longest gap afresh
  const int x = before.width / 2, y = before.height / 2;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) {
    app.scroll(x, y, notches);
    app.scroll(x, y, -notches);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const WindowView after = app.view();
  const double frames = static_cast<double>(delta(before, after, "frames"));
  const double gaps = static_cast<double>(delta(before, after, "frames:gap:n"));
  std::printf(
      "%-12s   scrolling %.1f s: %.1f frames/s, mean gap %.1f ms, longest %.1f ms\n", "", seconds,
      frames / seconds,
      gaps > 0 ? static_cast<double>(delta(before, after, "frames:gap-us")) / gaps / 1000 : 0.0,
      static_cast<double>(after.count("frames:gap-max-us")) / 1000);
  // Of those, the frames that showed the view moved, and how long each waited (from the frame
  // before, or from the move when the view stood still until then); the rest of the time the
  // view stood at an end of its list, with nothing new to paint.
  const double moved = static_cast<double>(delta(before, after, "frames:moved:n"));
  const double movedUs = static_cast<double>(delta(before, after, "frames:moved-gap-us"));
  std::printf(
      "%-12s   of them %.0f showed the view moved: mean wait %.1f ms, longest %.1f ms; "
      "moving %.1f s, still %.1f s\n",
      "", moved, moved > 0 ? movedUs / moved / 1000 : 0.0,
      static_cast<double>(after.count("frames:moved-gap-max-us")) / 1000, movedUs / 1e6,
      seconds - movedUs / 1e6);
  std::printf("%-12s   a move to the frame that shows it: mean %.1f ms, longest %.1f ms\n", "",
              moved > 0
                  ? static_cast<double>(delta(before, after, "frames:moved-lag-us")) / moved / 1000
                  : 0.0,
              static_cast<double>(after.count("frames:moved-lag-max-us")) / 1000);
  // What each frame of the scroll cost the UI thread, by phase.
  const double painted = static_cast<double>(delta(before, after, "ui-us:paint:n"));
  if (painted > 0) {
    std::printf(
        "%-12s   a frame: update %.2f ms, layout %.2f ms, paint %.2f ms; %.0f px drawn,"
        " %.1f allocated, %.1f restyled widgets\n",
        "", static_cast<double>(delta(before, after, "ui-us:update")) / painted / 1000,
        static_cast<double>(delta(before, after, "ui-us:layout")) / painted / 1000,
        static_cast<double>(delta(before, after, "ui-us:paint")) / painted / 1000,
        static_cast<double>(delta(before, after, "ui-px:drawn")) / painted,
        static_cast<double>(delta(before, after, "ui-alloc")) / painted,
        static_cast<double>(delta(before, after, "ui-restyle")) / painted);
  }
}

// Every page that watches live data, in the order the bench visits them.
std::vector<Page> livePages() {
  return {
      Page{"home"},
      Page{"portfolio", "rail-portfolio"},
      Page{"analysis", "Analysis"},
      Page{"Live Market", "Live Market"},
      Page{"Heatmap", "Heatmap"},
      Page{"workspace", "Workspace"},
      Page{"ws-single", nullptr, nullptr, 0, {"ws-layout", "ws-layout:single"}},
      Page{"ws-cols2", nullptr, nullptr, 0, {"ws-layout", "ws-layout:cols2"}},
      Page{"ws-rows2", nullptr, nullptr, 0, {"ws-layout", "ws-layout:rows2"}},
      Page{"ws-cols3", nullptr, nullptr, 0, {"ws-layout", "ws-layout:cols3"}},
      Page{"ws-bigLeft", nullptr, nullptr, 0, {"ws-layout", "ws-layout:bigLeft"}},
      Page{"ws-grid6", nullptr, nullptr, 0, {"ws-layout", "ws-layout:grid6"}},
      Page{"ws-grid4", nullptr, nullptr, 0, {"ws-layout", "ws-layout:grid4"}},
      Page{"account", "Settings"},
      Page{"stock", nullptr, "/stock-detail?symbol=PAMC"},
      Page{"stock-tech", nullptr, nullptr, 0, {"desk-stock-tab-Technicals"}},
      Page{"stock-depth", nullptr, nullptr, 0, {"desk-stock-tab-Market depth"}},
      Page{"stock-floor", nullptr, nullptr, 0, {"desk-stock-tab-Floor sheet"}},
      Page{"stock-brokers", nullptr, nullptr, 0, {"desk-stock-tab-Brokers"}},
      Page{"stock-history", nullptr, nullptr, 0, {"desk-stock-tab-Price history"}},
      Page{"stock-fundam", nullptr, nullptr, 0, {"desk-stock-tab-Fundamentals"}},
      Page{"stock-compare", nullptr, nullptr, 0, {"desk-stock-tab-Compare"}},
      Page{"stock-divid", nullptr, nullptr, 0, {"desk-stock-tab-Dividends"}},
      Page{"stock-news", nullptr, nullptr, 0, {"desk-stock-tab-News"}},
      Page{"watchlist", nullptr, "/watchlist"},
      Page{"ema-scanner", nullptr, "/ema-scanner"},
      Page{"rsi-filter", nullptr, "/rsi-filter"},
      Page{"macd-signal", nullptr, "/macd-signal"},
      Page{"strong-trend", nullptr, "/strong-trend"},
      Page{"swing", nullptr, "/swing-trades"},
      Page{"paper", nullptr, "/kivo-paper-trading"},
      Page{"broker-anal", nullptr, "/broker-analysis"},
      Page{"top-brokers", nullptr, "/top-brokers"},
      Page{"broker-hold", nullptr, "/broker-holdings"},
      Page{"broker-heat", nullptr, "/broker-heatmap", 0, {}, true},
      Page{"stock-phone", nullptr, "/stock-detail?symbol=NTIN", 900},
  };
}

// A tab or a layout: opened by clicks on the page before it in the list (its lead).
bool follows(const Page& page) {
  return page.rail == nullptr && page.location == nullptr && !page.clicks.empty();
}

// A page to measure, and the page it lies on when that one is not measured too (opened first).
struct Visit {
  Page page;
  std::optional<Page> lead;
};

// The pages of `all` named in `only` (every one when null), in order, each with its lead.
std::vector<Visit> visits(const std::vector<Page>& all, const char* only) {
  std::vector<Visit> out;
  std::optional<Page> previous;
  for (const Page& page : all) {
    if (!follows(page)) previous = page;
    if (only != nullptr && !listed(only, page.name)) continue;
    Visit v{page, std::nullopt};
    if (follows(page) && only != nullptr && previous && !listed(only, previous->name)) {
      v.lead = previous;
    }
    out.push_back(std::move(v));
  }
  return out;
}

// Opens the visit's lead (when it has one) and then its page; says what failed on stderr.
bool open(RealApp& app, const Visit& v) {
  if (v.lead && !open(app, *v.lead)) {
    std::fprintf(stderr, "%s: not opened\n", v.lead->name);
    return false;
  }
  if (!open(app, v.page)) {
    std::fprintf(stderr, "%s: not opened\n", v.page.name);
    return false;
  }
  return true;
}

// Signs the bench's person up and types in what they keep; false (said on stderr) on a failure.
bool signedUpWithData(RealApp& app) {
  const std::string failure =
      app.signUp("Bench User", "bench@example.com", "secret-12", 180000, 60000);
  if (!failure.empty()) {
    std::fprintf(stderr, "sign-up failed: %s\n", failure.c_str());
    return false;
  }
  if (!portfolioOfFive(app)) {
    std::fprintf(stderr, "the portfolio could not be typed in\n");
    return false;
  }
  personalData(app);
  return true;
}

// Page by page, window by window: how far the applied data runs behind the stream (a program
// that falls behind shows a lag that grows from window to window) and what memory it holds.
void watch(RealApp& app, const std::vector<Visit>& pages, int seconds, int window) {
  std::printf("%-12s %5s %8s %9s %8s %10s %8s %6s %6s %9s %9s %9s %9s\n", "page", "at s", "lag ms",
              "applied/s", "frames/s", "summary/s", "dropped", "posts", "UI %", "RSS KiB",
              "owned KiB", "heap KiB", "free KiB");
  for (const Visit& visit : pages) {
    const Page& page = visit.page;
    if (!open(app, visit)) continue;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    WindowView before = app.view();
    long long ui0 = app.cpuMicros(true);
    auto t0 = std::chrono::steady_clock::now();
    for (int at = window; at <= seconds; at += window) {
      std::this_thread::sleep_for(t0 + std::chrono::seconds(window) -
                                  std::chrono::steady_clock::now());
      const WindowView after = app.view();
      const long long ui1 = app.cpuMicros(true);
      const auto t1 = std::chrono::steady_clock::now();
      const double wall = std::chrono::duration<double>(t1 - t0).count();
      const double applied = static_cast<double>(delta(before, after, "live:lag:n"));
      const double frames = static_cast<double>(delta(before, after, "frame-batch:frames"));
      const double summaries = static_cast<double>(delta(before, after, "market:market-summary"));
      const long long heap = after.count("heap:allocated") / 1024;
      std::printf(
          "%-12s %5d %8.1f %9.1f %8.1f %10.1f %8lld %6lld %6.1f %9ld %9ld %9lld %9lld\n", page.name,
          at,
          applied > 0 ? static_cast<double>(delta(before, after, "live:lag-us")) / applied / 1000.0
                      : 0.0,
          applied / wall, frames / wall, summaries / wall, delta(before, after, "sse:superseded"),
          after.count("waiting:posts"), 100.0 * static_cast<double>(ui1 - ui0) / (wall * 1e6),
          app.rssKiB(), app.ownedResidentKiB(), heap, after.count("heap:mapped") / 1024 - heap);
      std::fflush(stdout);
      before = after;
      ui0 = ui1;
      t0 = t1;
    }
  }
}

void run(const char* pushMs, int seconds, const char* label) {
  RealApp app(RealAppOptions{.backendArgs = {"--market", "open", "--push-ms", pushMs}});
  if (!signedUpWithData(app)) return;
  // A page that follows another (a tab, a layout) opens only after it.
  for (const Visit& visit : visits(livePages(), std::getenv("VELTARO_BENCH_PAGES"))) {
    const Page& page = visit.page;
    if (!open(app, visit)) continue;
    const Figures f = measure(app, seconds);
    std::printf("%-12s %-22s pushes %4lld  CPU %5.2f %%  UI thread %5.2f %%  UI ms/push %7.2f\n",
                page.name, label, f.pushes, f.cpuPercent, f.uiPercent, f.uiMsPerPush);
    {
      std::printf(
          "%-12s   per %s (ms): region builds %.2f; frame update %.2f, layout %.2f,"
          " paint %.2f; other %.2f\n",
          "", f.pushes > 0 ? "push" : "second", f.rebuilds, f.update, f.layout, f.paint, f.other);
      std::printf(
          "%-12s   per %s: other: main-loop posts %.2f ms (%.1f run), timers %.2f ms (%.1f),"
          " the rest %.2f ms\n",
          "", f.pushes > 0 ? "push" : "second", f.posts, f.postsRun, f.timers, f.timersRun,
          f.other - f.posts - f.timers);
      std::printf("%-12s   per %s: %.1f frames painted, %.0f px drawn (%.0f a frame)\n", "",
                  f.pushes > 0 ? "push" : "second", f.frames, f.pixels,
                  f.frames > 0 ? f.pixels / f.frames : 0.0);
      std::printf("%-12s   per %s: %.2f frames applied live data (%.2f held to the limit)\n", "",
                  f.pushes > 0 ? "push" : "second", f.batchFrames, f.batchHeldToLimit);
      std::printf(
          "%-12s   per %s: layout: sizing %.2f ms, the rest (restyling) %.2f ms; %.1f allocated,"
          " %.1f restyled widgets\n",
          "", f.pushes > 0 ? "push" : "second", f.sizing, f.layout - f.sizing, f.allocs,
          f.restyles);
      for (std::size_t i = 0; i < f.layoutKinds.size() && i < 10; ++i)
        std::printf("%-12s     %7.1f  %s\n", "", f.layoutKinds[i].first,
                    f.layoutKinds[i].second.c_str());
      for (std::size_t i = 0; i < f.regions.size() && i < 16; ++i) {
        std::printf("%-12s     %7.2f ms  %s\n", "", f.regions[i].first,
                    f.regions[i].second.c_str());
      }
      for (std::size_t i = 0; i < f.boundaries.size() && i < 8; ++i) {
        std::printf("%-12s     %7.2f ms  boundary %s\n", "", f.boundaries[i].first,
                    f.boundaries[i].second.c_str());
      }
    }
    if (page.scrolls) measureScroll(app);
    std::fflush(stdout);
  }
  std::printf("%-12s %-22s RSS %ld KiB\n", "end", label, app.rssKiB());
}

// The sample market with about `stocks` securities, drawn by the sample data generator once into
// the bench's output folder ("" for the sample's own 250).
std::string marketOf(int stocks) {
  if (stocks == 250) return {};
  const std::string dir =
      std::string(VELTARO_TEST_OUTPUT_DIR) + "/market-" + std::to_string(stocks);
  if (access((dir + "/companies.csv").c_str(), R_OK) != 0) {
    const std::string command = std::string("python3 '") + VELTARO_SOURCE_DIR +
                                "/scripts/gen-sample-data' --stocks " + std::to_string(stocks) +
                                " '" + dir + "' >&2";
    if (std::system(command.c_str()) != 0) return "-";
  }
  return dir;
}

// Types a name into the focused stock search ("Symbol or company") and takes it back, key by key,
// and prints the UI thread's time each key took, less the same thread's time over as long with
// no key (the floor: a cursor's blink); `shot` names the screenshots of what it then shows.
void keystrokes(RealApp& app, const std::string& what, const std::string& shot) {
  const pid_t pid = app.pid();
  constexpr int kWindowMs = 600;
  long long t0 = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kWindowMs));
  // The floor: the thread's time over windows as long as a keystroke's, with no keystroke.
  double floorMs = 1e9;
  for (int i = 0; i < 4; ++i) {
    t0 = uiRunMicros(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(kWindowMs));
    floorMs = std::min(floorMs, static_cast<double>(uiRunMicros(pid) - t0) / 1000);
  }
  // A name typed (each letter narrows a long list) and taken back to the whole list.
  const std::string word = "hydro";
  std::vector<std::string> keys;
  for (char c : word) keys.emplace_back(1, c);
  for (std::size_t i = 0; i < word.size(); ++i) keys.emplace_back("BackSpace");
  std::vector<double> costs;
  const WindowView before = app.view();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    t0 = uiRunMicros(pid);
    app.key(keys[i]);
    std::this_thread::sleep_for(std::chrono::milliseconds(kWindowMs));
    costs.push_back(std::max(0.0, static_cast<double>(uiRunMicros(pid) - t0) / 1000 - floorMs));
  }
  const WindowView after = app.view();
  const auto* field = after.field("Symbol or company");
  const bool cleared = field != nullptr && field->value.empty();
  // What the rows show, for a look: the whole list, and the stocks a part of the name finds.
  app.screenshot(shot + "-all");
  app.typeText("hy");
  app.waitForPaint(app.view());
  app.screenshot(shot + "-hy");
  double sum = 0, worst = 0;
  std::string each;
  for (std::size_t i = 0; i < costs.size(); ++i) {
    sum += costs[i];
    worst = std::max(worst, costs[i]);
    char part[48];
    std::snprintf(part, sizeof part, "%s%s %.1f", i > 0 ? ", " : "",
                  keys[i] == "BackSpace" ? "del" : keys[i].c_str(), costs[i]);
    each += part;
  }
  const double n = static_cast<double>(keys.size());
  std::printf(
      "%s a keystroke %.2f ms on average, %.2f ms at most (floor %.2f ms a %d ms window)%s\n",
      what.c_str(), sum / n, worst, floorMs, kWindowMs,
      cleared ? "" : "; the field was not emptied again");
  std::printf("  each (ms): %s\n", each.c_str());
  std::printf(
      "  a keystroke by phase (ms): region builds %.2f; frame update %.2f, layout %.2f, paint "
      "%.2f; %.1f allocated, %.1f restyled widgets\n",
      static_cast<double>(delta(before, after, "ui-us:rebuilds")) / n / 1000,
      static_cast<double>(delta(before, after, "ui-us:update")) / n / 1000,
      static_cast<double>(delta(before, after, "ui-us:layout")) / n / 1000,
      static_cast<double>(delta(before, after, "ui-us:paint")) / n / 1000,
      static_cast<double>(delta(before, after, "ui-alloc")) / n,
      static_cast<double>(delta(before, after, "ui-restyle")) / n);
  std::printf("  of the layout, sizing %.2f ms; the widgets allocated and restyled most:",
              static_cast<double>(delta(before, after, "ui-us:layout:sizing")) / n / 1000);
  std::vector<std::pair<double, std::string>> kinds;
  for (const std::string kind : {"ui-alloc:", "ui-restyle:"}) {
    for (const auto& [name, total] : after.counts) {
      if (name.rfind(kind, 0) == 0 && total > before.count(name))
        kinds.emplace_back(static_cast<double>(total - before.count(name)) / n, name);
    }
  }
  std::sort(kinds.rbegin(), kinds.rend());
  for (std::size_t i = 0; i < kinds.size() && i < 8; ++i)
    std::printf(" %s %.1f", kinds[i].second.c_str(), kinds[i].first);
  std::printf("\n");
  std::fflush(stdout);
}

// The transaction sheet's stock picker with `stocks` listed: the UI thread's time for opening
// it and for each keystroke of a name typed and taken back, less the same thread's time over as
// long with no keystroke (the floor: a cursor's blink). The stream is silent (a push every ten
// minutes) so that no push falls into a keystroke's time.
void measurePicker(int stocks) {
  const std::string market = marketOf(stocks);
  if (market == "-") {
    std::fprintf(stderr, "no market of %d stocks could be drawn\n", stocks);
    return;
  }
  RealAppOptions options{.backendArgs = {"--market", "open", "--push-ms", "600000"}};
  if (!market.empty()) {
    options.backendArgs.push_back("--data");
    options.backendArgs.push_back(market);
  }
  RealApp app(std::move(options));
  const std::string failure =
      app.signUp("Bench User", "bench@example.com", "secret-12", 180000, 60000);
  if (!failure.empty()) {
    std::fprintf(stderr, "sign-up failed: %s\n", failure.c_str());
    return;
  }
  if (!benchPortfolio(app) ||
      !step(app, "portfolio-add",
            [](const WindowView& v) { return v.named("save-transaction") != nullptr; }) ||
      !settled(app, "type-Buy") || !step(app, "type-Buy", [](const WindowView&) { return true; })) {
    std::fprintf(stderr, "no transaction sheet\n");
    return;
  }
  // Opening the picker: one click where the control is, then the thread's time until it shows.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  WindowView v = app.view();
  const auto* choose = v.named("choose-stock");
  if (choose == nullptr) {
    std::fprintf(stderr, "no stock to choose\n%s\n", RealApp::describe(v).c_str());
    return;
  }
  const pid_t pid = app.pid();
  constexpr int kWindowMs = 600;
  long long t0 = uiRunMicros(pid);
  app.click(choose->centreX(), choose->centreY());
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kWindowMs));
  const double openMs = static_cast<double>(uiRunMicros(pid) - t0) / 1000;
  if (!app.waitFor(
          [](const WindowView& v) {
            const auto* f = v.field("Symbol or company");
            return f != nullptr && f->focused;
          },
          kStepMs, &v)) {
    std::fprintf(stderr, "the picker did not open with its field focused\n%s\n",
                 RealApp::describe(v).c_str());
    return;
  }
  app.waitForPaint(v);
  char what[64];
  std::snprintf(what, sizeof what, "picker %5d stocks: open %.1f ms (1.2 s of it);", stocks,
                openMs);
  keystrokes(app, what, "picker-" + std::to_string(stocks));
  // The other search over the stock list a person types into: the watchlist's field.
  app.key("Escape");
  app.key("Escape");
  app.request("push /watchlist");
  auto focusedField = [](const WindowView& v) {
    const auto* f = v.field("Symbol or company");
    return f != nullptr && f->focused;
  };
  if (!app.waitFor([](const WindowView& v) { return v.field("Symbol or company") != nullptr; },
                   kStepMs, &v)) {
    std::fprintf(stderr, "no watchlist field\n%s\n", RealApp::describe(v).c_str());
    return;
  }
  if (const auto* f = v.field("Symbol or company"); f != nullptr && !f->focused) {
    app.click(f->centreX(), f->centreY());
  }
  if (!app.waitFor(focusedField, kStepMs, &v)) {
    std::fprintf(stderr, "the watchlist field took no focus\n%s\n", RealApp::describe(v).c_str());
    return;
  }
  app.waitForPaint(app.view());
  std::snprintf(what, sizeof what, "watchlist field %5d stocks:", stocks);
  keystrokes(app, what, "watchlist-" + std::to_string(stocks));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "picker") {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {250, 1000, 3000};
    for (int stocks : sizes) measurePicker(stocks);
    return 0;
  }
  if (mode == "lag" || mode == "memory") {
    const bool lag = mode == "lag";
    const std::string pushMs = argc > 3 ? argv[3] : lag ? "20" : "2000";
    const int seconds = argc > 2 ? std::atoi(argv[2]) * (lag ? 1 : 60) : lag ? 60 : 600;
    RealApp app(RealAppOptions{.backendArgs = {"--market", "open", "--push-ms", pushMs}});
    if (!signedUpWithData(app)) return 1;
    std::printf("a push every %s ms\n", pushMs.c_str());
    if (lag) {
      // Other pages by name (a tab or layout opens after the page it lies on).
      const char* only = std::getenv("VELTARO_BENCH_PAGES");
      watch(app, visits(livePages(), only != nullptr ? only : "home,portfolio,Live Market,stock"),
            seconds, 10);
    } else {
      watch(app, {Visit{Page{"home"}, std::nullopt}}, seconds, 60);
    }
    return 0;
  }
  // The program under test times each region's build too (the probe's names and ms per push).
  setenv("VELTARO_UI_PROBE_REGIONS", "1", 1);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  // "pushes" as a second argument leaves out the floor (for quick looks at the per-push split).
  const bool floor = argc <= 2 || std::string(argv[2]) != "pushes";
  // The floor: the same pages with the stream silent (a push every ten minutes, the longest the
  // backend takes).
  if (floor) run("600000", seconds, "no pushes (floor)");
  run("2000", seconds, "a push every 2 s");
  return 0;
}

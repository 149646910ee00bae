// Every route of the real program, opened one after another with the market live: each page at
// the desktop and the phone width, in the light and the dark theme, resized across the 960 px
// line while it shows, and left again. A crash, a sanitizer report, a toolkit critical, a page
// still loading after 10 s or a holding page where a screen is written fails, naming the route.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/router/app_routes.h"
#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;
constexpr int kDesktopWidth = 1280;
constexpr int kPhoneWidth = 900;
// A page that still shows a loading indicator this long after it opened is stuck.
constexpr int kSettleMs = 10000;

// Routes whose screens are not written yet: they show the holding page. A route leaves the
// table when its screen lands (the crawl then says so).
const std::set<std::string>& unbuiltRoutes() {
  static const std::set<std::string> routes = {};
  return routes;
}

// Pages known to take longer than the crawl waits, with why; a crash or a log report on them
// still fails.
const std::map<std::string, std::string>& knownSlowRoutes() {
  static const std::map<std::string, std::string> routes = {};
  return routes;
}

// Routes a person reaches only with arguments: plausible ones (a listed symbol, a sector of
// the sample market).
const std::map<std::string, std::string>& sampleLocations() {
  static const std::map<std::string, std::string> samples = {
      {"/auth/action", "/auth/action?mode=resetPassword&oob-code=sample-code"},
      {"/stock-detail", "/stock-detail?symbol=PAMC"},
      {"/advance-chart", "/advance-chart?symbol=PAMC"},
      {"/sector-stocks", "/sector-stocks?index-name=Banking%20SubIndex&sub-index-id=51"},
      {"/swing-trades/detail", "/swing-trades/detail?symbol=PAMC"},
      {"/strategies/detail", "/strategies/detail?kind-key=book-closure"},
      {"/strategy-detail", "/strategy-detail?strategy-id=sample-strategy"},
      {"/weekly-summary/:id", "/weekly-summary/sample-week"},
      {"/nepse-news/:id", "/nepse-news/sample-story"},
      {"/breakout-alert/:id", "/breakout-alert/sample-alert"},
      {"/transactions/:symbol", "/transactions/PAMC"},
      {"/seasonality", "/seasonality?symbol=PAMC"},
  };
  return samples;
}

// Routes the crawl leaves out: the start-up page leads on by itself to the home in place of the
// whole stack, and the indicator chart's configuration travels only in memory, beside the
// location.
const std::set<std::string>& uncrawledRoutes() {
  static const std::set<std::string> routes = {"/splash", "/indicator-chart"};
  return routes;
}

struct CrawlStop {
  std::string path;      // the route's pattern
  std::string location;  // what is opened
};

// VELTARO_CRAWL_ROUTES, a list of route patterns with spaces between, narrows the crawl to those
// (to look again at one that failed).
std::vector<CrawlStop> crawlStops() {
  std::set<std::string> only;
  if (const char* names = std::getenv("VELTARO_CRAWL_ROUTES")) {
    std::istringstream in(names);
    for (std::string name; in >> name;) only.insert(name);
  }
  std::vector<CrawlStop> stops;
  for (const RouteEntry& route : appRoutes()) {
    if (uncrawledRoutes().contains(route.path)) continue;
    if (!only.empty() && !only.contains(route.path)) continue;
    auto sample = sampleLocations().find(route.path);
    stops.push_back({route.path, sample != sampleLocations().end() ? sample->second : route.path});
  }
  return stops;
}

std::string pathOf(const std::string& location) {
  return location.substr(0, location.find('?'));
}

// A spinner, or a pulsing placeholder of a list still loading, where a person sees it: inside
// the window and inside the scrolled view around it, and not the end of a list longer than its
// view (the sign that more rows come as it scrolls).
bool loading(const WindowView& v, std::string* what = nullptr) {
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& w = v.widgets[i];
    if (w.type.find("GtkSpinner") == std::string::npos && w.name != "desk-skeleton") continue;
    if (w.width <= 0 || w.height <= 0) continue;
    if (w.x + w.width <= 0 || w.y + w.height <= 0 || w.x >= v.width || w.y >= v.height) continue;
    // The nearest scrolled view around it (widgets come depth first).
    bool more = false;
    int depth = w.depth;
    for (std::size_t j = i; j-- > 0 && !more;) {
      const ShownWidget& a = v.widgets[j];
      if (a.depth >= depth) continue;
      depth = a.depth;
      if (a.type.find("ScrolledWindow") == std::string::npos) continue;
      const bool outside = w.y + w.height <= a.y || w.y >= a.y + a.height || w.x + w.width <= a.x ||
                           w.x >= a.x + a.width;
      const bool longer = j + 1 < v.widgets.size() && v.widgets[j + 1].height > a.height + 1;
      more = outside || longer;
      break;
    }
    if (more) continue;
    if (what != nullptr)
      *what = w.type + " '" + w.name + "' @" + std::to_string(w.x) + "," + std::to_string(w.y);
    return true;
  }
  return false;
}

// What the program's log says of a fault: sanitizer reports, toolkit criticals and errors.
std::vector<std::string> faultLines(const std::string& text) {
  static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                       "runtime error:",          "-CRITICAL **",
                                       "TOOLKIT ERROR",           "SUMMARY: "};
  std::vector<std::string> found;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* mark : kMarks) {
      if (line.find(mark) != std::string::npos) {
        found.push_back(line.substr(0, 400));
        break;
      }
    }
  }
  return found;
}

std::string tail(const std::string& text, std::size_t lines) {
  std::size_t at = text.size();
  for (std::size_t n = 0; n <= lines && at > 0; ++n) {
    at = text.rfind('\n', at - 1);
    if (at == std::string::npos) return text;
  }
  return text.substr(at + 1);
}

// One pass of the crawl, over its share of the routes. A crossing pass opens each page at one
// width and resizes it across the line to the other while it shows, the width it opens at
// alternating from page to page (so each opens at both, over the passes' shares); the others
// open every page at one width and leave it there. Holding pages are opened in the light passes
// only, and never resized (it is the same page for all of them).
struct CrawlPass {
  const char* name;
  bool dark;
  int width;  // the width the first page opens at
  bool cross;
  int shard;
  int shards;
};

class Crawler {
 public:
  explicit Crawler(const CrawlPass& pass) : pass_(pass) {}

  // Starts the program, signs up and sets the theme; false (with the reason recorded) on failure.
  bool start() {
    app_ = std::make_unique<RealApp>(
        RealAppOptions{.backendArgs = {"--market", "open", "--push-ms", "200"}});
    logRead_ = 0;
    const std::string email = "crawl-" + std::to_string(starts_++) + "@example.com";
    const std::string failure = app_->signUp("Crawl Person", email, "secret-12", kStartMs, kStepMs);
    if (!failure.empty()) {
      fault("(sign-up)", failure);
      return false;
    }
    // An operator, so the console's pages are opened themselves rather than their gate's refusal.
    if (!app_->grantOperator(email)) {
      fault("(grant)", "the account could not be made an operator");
      return false;
    }
    WindowView v = app_->view();
    height_ = v.height;
    if (v.count("theme:dark") != (pass_.dark ? 1 : 0)) {
      const long long want = pass_.dark ? 1 : 0;
      if (!app_->clickUntil(
              "topbar-theme", [want](const WindowView& v) { return v.count("theme:dark") == want; },
              kStepMs, &v)) {
        fault("(theme)", "the theme did not switch\n" + RealApp::describe(v));
        return false;
      }
    }
    width_ = v.width;
    if (width_ != pass_.width) {
      app_->resize(pass_.width, height_);
      width_ = pass_.width;
      if (!settle("(start)", "/home", width_, "the home at " + std::to_string(width_)))
        return false;
    }
    checkLog("(start)");
    phases_ = phaseTimes(app_->view());
    return true;
  }

  void visit(const CrawlStop& stop, bool cross) {
    const auto started = Clock::now();
    const long long uiBefore = app_->cpuMicros(true);
    app_->request("push " + stop.location);
    WindowView v;
    if (!settle(stop.path, pathOf(stop.location), width_, "opening", &v)) return;
    // The pointer over the page, as a person's is, while it changes layout.
    app_->pointTo(v.width / 2, v.height / 2);
    if (v.page == "not-found") {
      fault(stop.path, "the location " + stop.location + " is not found: give it sample arguments");
    } else if (v.page == "holding" && !unbuiltRoutes().contains(stop.path)) {
      fault(stop.path, "shows the holding page");
    } else if (v.page == "built" && unbuiltRoutes().contains(stop.path)) {
      fault(stop.path, "has its screen now: take it out of the unbuilt routes");
    } else if (stop.path.starts_with("/admin") && v.withText("Access Denied")) {
      fault(stop.path, "refuses the operator");
    }
    if (cross) {
      // Across the line, while the page shows.
      const int other = width_ == kDesktopWidth ? kPhoneWidth : kDesktopWidth;
      app_->resize(other, height_);
      width_ = other;
      if (!settle(stop.path, pathOf(stop.location), other, "resized to " + std::to_string(other)))
        return;
    }
    // Back as a person goes back: Alt+Left; where the page does not take it, the router goes
    // back (only then: a key still on its way would take the next page away).
    auto home = [](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); };
    app_->key("alt+Left");
    if (!app_->waitFor(home, 3000, &v)) {
      std::printf("crawl: %s did not go back on Alt+Left\n", stop.path.c_str());
      app_->request("back");
    }
    if (!app_->waitFor(home, kSettleMs, &v)) {
      // A page that moved on by itself: the crawl starts again from the home.
      std::printf("crawl: %s left %s (depth %d) after going back\n", stop.path.c_str(),
                  v.location.c_str(), v.depth);
      app_->request("go /home");
      app_->waitFor([](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); },
                    kSettleMs);
    }
    if (!alive(stop.path, "going back")) return;
    const long long uiMs = (app_->cpuMicros(true) - uiBefore) / 1000;
    uiMs_ += uiMs;
    checkLog(stop.path);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    timings_.emplace_back(stop.path, ms);
    // Of the UI thread's time on the page, what its builds and frames took.
    const PhaseTimes now = phaseTimes(v);
    std::printf(
        "crawl %s %s: %lld ms (UI thread %lld ms: region builds %lld, update %lld, layout %lld, "
        "paint %lld)\n",
        pass_.name, stop.path.c_str(), static_cast<long long>(ms), uiMs,
        (now.builds - phases_.builds) / 1000, (now.update - phases_.update) / 1000,
        (now.layout - phases_.layout) / 1000, (now.paint - phases_.paint) / 1000);
    phases_ = now;
  }

  void run() {
    if (!start()) return;
    const auto stops = crawlStops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (static_cast<int>(i % pass_.shards) != pass_.shard) continue;
      const bool holding = unbuiltRoutes().contains(stops[i].path);
      if (holding && pass_.dark) continue;
      visit(stops[i], pass_.cross && !holding);
      // After a crash the crawl goes on in a new program, to find what else fails.
      if (!app_->running() && !start()) return;
    }
    // Where the program's time went: its UI thread's CPU time over the routes, and what of it
    // the page builds, the frames and the descriptions took.
    const WindowView end = app_->view();
    const PhaseTimes all = phaseTimes(end);
    std::printf(
        "crawl %s: the UI thread busy %lld ms over the routes (region builds %lld, frame update "
        "%lld, layout %lld, paint %lld, %lld descriptions %lld ms)\n",
        pass_.name, uiMs_, all.builds / 1000, all.update / 1000, all.layout / 1000,
        all.paint / 1000, end.count("ui-us:probe:n"), end.count("ui-us:probe") / 1000);
  }

  const std::vector<std::string>& faults() const { return faults_; }
  const std::vector<std::pair<std::string, long long>>& timings() const { return timings_; }

 private:
  // `slow`: the page did not show or settle in time (never a crash or a report in the log),
  // which the known faults let pass.
  void fault(const std::string& route, const std::string& what, bool slow = false) {
    const std::string text = route + " [" + pass_.name + "]: " + what;
    if (slow && knownSlowRoutes().contains(route)) {
      std::printf("crawl: known fault: %s\n", text.c_str());
    } else {
      faults_.push_back(text);
    }
    if (app_->running()) {
      std::string name = std::string(pass_.name) + route;
      std::replace(name.begin(), name.end(), '/', '-');
      app_->screenshot("crawl-" + name);
    }
  }

  bool alive(const std::string& route, const std::string& step) {
    if (app_->running()) return true;
    // The sanitizer's report whole, else the end of the log (the crash log's block).
    const std::string log = readLog();
    const auto report = log.find("ERROR: AddressSanitizer");
    fault(route, "the program ended while " + step + "\n" +
                     (report != std::string::npos ? log.substr(report, 12000) : tail(log, 40)));
    return false;
  }

  std::string readLog() {
    std::ifstream in(app_->logFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void checkLog(const std::string& route) {
    const std::string text = readLog();
    if (text.size() <= logRead_) return;
    const auto lines = faultLines(text.substr(logRead_));
    logRead_ = text.size();
    if (lines.empty()) return;
    std::string joined;
    for (const auto& l : lines) joined += "\n  " + l;
    fault(route, "the log says:" + joined);
  }

  // Waits until the page at `path` shows at `width`, has been drawn, and loads nothing on two
  // looks in a row.
  bool settle(const std::string& route, const std::string& path, int width, const std::string& step,
              WindowView* last = nullptr) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSettleMs);
    long long frames = -1;
    int quiet = 0;
    WindowView v;
    std::string what;
    while (true) {
      v = app_->view();
      if (!alive(route, step)) return false;
      if (frames < 0 && !v.widgets.empty()) frames = v.count("frames");
      const bool there = v.width == width && pathOf(v.location) == path && v.depth >= 1;
      const bool drawn = frames >= 0 && v.count("frames") > frames;
      quiet = there && drawn && !loading(v, &what) ? quiet + 1 : 0;
      if (quiet >= 2) break;
      if (Clock::now() > deadline) {
        const std::string why = !there ? "is not shown (" + v.location + " " + v.page + ", " +
                                             std::to_string(v.width) + " px)"
                                : !drawn ? "is not drawn"
                                         : "is still loading after 10 s: " + what;
        fault(route, step + ": " + why, true);
        // Back to the home, for the next route.
        app_->request("go /home");
        app_->waitFor([](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); },
                      kSettleMs);
        return false;
      }
      // Until the page has painted again (it changed) or a moment has passed.
      app_->pause();
    }
    if (last != nullptr) *last = v;
    return true;
  }

  // The program's running sums of its UI thread's time by kind (microseconds).
  struct PhaseTimes {
    long long builds = 0, update = 0, layout = 0, paint = 0;
  };
  static PhaseTimes phaseTimes(const WindowView& v) {
    return {v.count("ui-us:rebuilds"), v.count("ui-us:update"), v.count("ui-us:layout"),
            v.count("ui-us:paint")};
  }

  CrawlPass pass_;
  PhaseTimes phases_;
  std::unique_ptr<RealApp> app_;
  std::size_t logRead_ = 0;
  long long uiMs_ = 0;
  int starts_ = 0;
  int width_ = kDesktopWidth;
  int height_ = 800;
  std::vector<std::string> faults_;
  std::vector<std::pair<std::string, long long>> timings_;
};

class RouteCrawl : public ::testing::TestWithParam<CrawlPass> {};

TEST_P(RouteCrawl, EveryRouteOpensSettlesAndGoesBack) {
  const auto started = Clock::now();
  Crawler crawler(GetParam());
  crawler.run();
  const auto seconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count() /
      1000.0;
  long long slowest = 0, sum = 0;
  std::string slowestRoute;
  for (const auto& [route, ms] : crawler.timings()) {
    sum += ms;
    if (ms > slowest) slowest = ms, slowestRoute = route;
  }
  const auto n = static_cast<long long>(crawler.timings().size());
  std::printf("crawl %s: %lld routes in %.1f s (%lld ms a route on average, slowest %s %lld ms)\n",
              GetParam().name, n, seconds, n > 0 ? sum / n : 0, slowestRoute.c_str(), slowest);
  std::fflush(stdout);
  std::string all;
  for (const auto& f : crawler.faults()) all += f + "\n";
  EXPECT_TRUE(crawler.faults().empty()) << crawler.faults().size() << " faults:\n" << all;
}

// The light passes cross the line and cost about twice a dark one: they take a quarter of the
// routes each, so that on a machine with cores to spare no pass holds the others up.
INSTANTIATE_TEST_SUITE_P(Passes, RouteCrawl,
                         ::testing::Values(CrawlPass{"light-a", false, kDesktopWidth, true, 0, 4},
                                           CrawlPass{"light-b", false, kPhoneWidth, true, 1, 4},
                                           CrawlPass{"light-c", false, kDesktopWidth, true, 2, 4},
                                           CrawlPass{"light-d", false, kPhoneWidth, true, 3, 4},
                                           CrawlPass{"dark-phone", true, kPhoneWidth, false, 0, 2},
                                           CrawlPass{"dark-desk", true, kDesktopWidth, false, 1,
                                                     2}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace veltaro::test

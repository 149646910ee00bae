// The user's place on the live tables of the real program at the desktop width and at a phone
// width, with the market open and prices pushed every 300 ms: on each page the table is sorted,
// scrolled down and (at the desktop width) a row chosen, and after five pushes the window still
// shows the same scroll offset, sort and choice; the desktop home scrolled to its bottom. One
// program start a width; each step with real pointer events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool inside(const ShownWidget& w, const ShownWidget& box) {
  return w.width > 0 && w.x >= box.x && w.y >= box.y && w.x + w.width <= box.x + box.width &&
         w.y + w.height <= box.y + box.height;
}

// The page's scrolling body: the tallest scroller inside the widget named `within` (anywhere in
// the page when empty).
const ShownWidget* bodyScroller(const WindowView& v, const std::string& within) {
  const ShownWidget* box = within.empty() ? nullptr : v.named(within);
  if (!within.empty() && box == nullptr) return nullptr;
  const ShownWidget* best = nullptr;
  for (const auto& w : v.widgets) {
    // Not the window's own scroller, which holds every page, nor a table's sideways one.
    if (w.scrollOffset() < 0 || w.height < 200 || (w.width == v.width && w.height == v.height) ||
        w.name == "desk-table-sideways" ||
        (box != nullptr && !inside(w, *box))) {
      continue;
    }
    if (best == nullptr || w.height > best->height) best = &w;
  }
  return best;
}

// The first text shown inside `box`.
std::string firstTextInside(const WindowView& v, const ShownWidget& box) {
  for (const auto& w : v.widgets) {
    if (&w != &box && !w.text.empty() && inside(w, box)) return w.text;
  }
  return {};
}

// What the window shows of the user's place on a page.
struct Place {
  int scroll = -1;
  std::vector<std::string> sort;      // each sorted header (or sort control) and its direction
  std::vector<std::string> selected;  // each chosen row or chip, by its name and first text
  bool operator==(const Place&) const = default;
};

std::string describePlace(const Place& p) {
  std::ostringstream out;
  out << "scroll " << p.scroll << ", sort [";
  for (const auto& s : p.sort) out << s << ";";
  out << "], selected [";
  for (const auto& s : p.selected) out << s << ";";
  out << "]";
  return out.str();
}

void PrintTo(const Place& p, std::ostream* out) {
  *out << describePlace(p);
}

struct LivePage {
  std::string label;
  // Where it lies, and a widget that opens it (the rail; none: the page is gone to).
  std::string location;
  std::string railItem;
  // Shown once the page's table is there.
  std::function<bool(const WindowView&)> ready;
  // The widget the scroller lies in ("": the window).
  std::string within;
  // What is clicked to sort, and the widget whose text says the sort where no header marks it.
  std::string sortTarget;
  std::string sortText;
  // The page chooses a row by a click on it; or a widget to click that chooses (a chip, a tile).
  bool selectsRows = false;
  std::string chooser;
  // The row chosen opens its quick look (a page without an inspector at this width).
  bool quickLook = false;
};

// What is wrong with the quick look shown, or an empty text: each text in it has a size and lies
// inside it (a widget the window never laid out stays 1 px square at the dialog's corner).
std::string quickLookProblem(const WindowView& v) {
  const ShownWidget* look = v.named("desk-stock-preview");
  if (look == nullptr) return "no quick look";
  int texts = 0;
  std::ostringstream out;
  // What lies inside it follows it in the description, deeper than it.
  for (auto w = v.widgets.begin() + (look - v.widgets.data()) + 1;
       w != v.widgets.end() && w->depth > look->depth; ++w) {
    if (w->text.empty()) continue;
    ++texts;
    if (w->width <= 1 || w->height <= 1 || w->x < look->x || w->y < look->y ||
        w->x + w->width > look->x + look->width) {
      out << "'" << w->text << "' @" << w->x << "," << w->y << " " << w->width << "x" << w->height
          << "; ";
    }
  }
  if (texts < 3) return "only " + std::to_string(texts) + " texts in the quick look";
  const std::string misplaced = out.str();
  return misplaced.empty() ? std::string() : "not laid out in the quick look: " + misplaced;
}

Place placeOf(const WindowView& v, const LivePage& page) {
  Place p;
  if (const ShownWidget* s = bodyScroller(v, page.within)) p.scroll = s->scrollOffset();
  for (const auto& w : v.widgets) {
    if (w.width <= 0) continue;
    if (w.hasState("sort:ascending")) p.sort.push_back(w.name + " ascending");
    if (w.hasState("sort:descending")) p.sort.push_back(w.name + " descending");
    if (w.hasState("selected")) p.selected.push_back(w.name + "|" + firstTextInside(v, w));
  }
  if (!page.sortText.empty()) {
    if (const ShownWidget* w = v.named(page.sortText)) p.sort.push_back(firstTextInside(v, *w));
  }
  std::sort(p.selected.begin(), p.selected.end());
  return p;
}

class PlaceRun {
 public:
  explicit PlaceRun(RealApp& app) : app_(app) {}

  // Opens the page, sorts, scrolls and chooses; returns what went wrong, or an empty text.
  std::string makePlace(const LivePage& page, Place* made) {
    // The page itself, not a panel of the page before it that looks alike.
    auto opened = [&](const WindowView& v) { return v.location == page.location && page.ready(v); };
    if (!page.railItem.empty()) {
      if (!app_.clickUntil(page.railItem, opened, kStepMs, &v_)) return "not opened";
    } else {
      app_.request("go " + page.location);
      if (!app_.waitFor(opened, kStepMs, &v_)) return "not opened";
    }
    if (!app_.waitFor([&](const WindowView& v) { return bodyScroller(v, page.within); }, kStepMs,
                      &v_)) {
      return "no scroller";
    }
    app_.waitForPaint(v_);
    v_ = app_.view();
    if (!page.chooser.empty()) {
      // A choice that shows another body (a sector of the heatmap) comes before the scroll.
      const std::vector<std::string> before = placeOf(v_, page).selected;
      if (!app_.clickUntil(
              page.chooser,
              [&](const WindowView& v) { return placeOf(v, page).selected != before; }, kStepMs,
              &v_)) {
        return "nothing chosen by " + page.chooser;
      }
      if (!app_.waitFor([&](const WindowView& v) { return bodyScroller(v, page.within); }, kStepMs,
                        &v_)) {
        return "no scroller after the choice";
      }
      app_.waitForPaint(v_);
    }
    if (!page.sortTarget.empty()) {
      const std::vector<std::string> before = placeOf(v_, page).sort;
      if (!app_.clickUntil(
              page.sortTarget,
              [&](const WindowView& v) {
                const auto now = placeOf(v, page).sort;
                return !now.empty() && now != before;
              },
              kStepMs, &v_)) {
        return "not sorted by " + page.sortTarget;
      }
      app_.waitForPaint(v_);
    }
    {
      v_ = app_.view();
      const ShownWidget* s = bodyScroller(v_, page.within);
      if (s == nullptr) return "no scroller to scroll";
      const int x = s->x + s->width / 3, y = s->centreY();
      app_.scroll(x, y, 4);
      int last = -1;
      // Down, and at rest (the wheel's scroll may glide).
      if (!app_.waitFor(
              [&](const WindowView& v) {
                const ShownWidget* now = bodyScroller(v, page.within);
                const int offset = now != nullptr ? now->scrollOffset() : -1;
                const bool still = offset > 0 && offset == last;
                last = offset;
                return still;
              },
              kStepMs, &v_)) {
        return "not scrolled";
      }
    }
    if (page.selectsRows) {
      const ShownWidget* s = bodyScroller(v_, page.within);
      if (s == nullptr) return "no rows to choose";
      before_ = v_;
      const std::vector<std::string> before = placeOf(v_, page).selected;
      // A row a third of the way down, not the one chosen now: a click between rows (on a
      // hairline) chooses nothing.
      const ShownWidget* row = nullptr;
      const int aim = s->y + s->height / 3;
      for (const auto& w : v_.widgets) {
        if (w.type.find("Button") == std::string::npos || w.hasState("selected") || w.height < 24 ||
            w.height > 80 || w.width < s->width / 2 || !inside(w, *s)) {
          continue;
        }
        if (row == nullptr || std::abs(w.centreY() - aim) < std::abs(row->centreY() - aim))
          row = &w;
      }
      if (row == nullptr) return "no row in view";
      const int x = s->x + s->width / 3, y = row->centreY();
      clicked_ = firstTextInside(v_, *row);
      app_.click(x, y);
      if (!app_.waitFor([&](const WindowView& v) { return placeOf(v, page).selected != before; },
                        kStepMs, &v_)) {
        return "no row chosen at " + std::to_string(x) + "," + std::to_string(y) + ": before " +
               describePlace(placeOf(before_, page)) + "; now " + describePlace(placeOf(v_, page));
      }
    }
    if (!settled(page, made)) return "the place does not settle: " + describePlace(*made);
    return {};
  }

  // Waits until two descriptions in a row show the same place, with the body's scroller in it,
  // and it is still the place once the window has painted (a choice rebuilds a page, and a
  // description may fall between its parts or before their layout).
  bool settled(const LivePage& page, Place* place) {
    for (int round = 0; round < 5; ++round) {
      Place last;
      const bool still = app_.waitFor(
          [&](const WindowView& v) {
            const Place now = placeOf(v, page);
            const bool same = now.scroll >= 0 && now == last;
            last = now;
            return same;
          },
          kStepMs, &v_);
      *place = last;
      if (!still) return false;
      app_.waitForPaint(v_);
      v_ = app_.view();
      if (placeOf(v_, page) == last) return true;
    }
    return false;
  }

  // The place after `pushes` more pushes of the market.
  Place after(const LivePage& page, int pushes) {
    const long long seen = app_.view().count("market:market-summary");
    app_.waitFor(
        [&](const WindowView& v) { return v.count("market:market-summary") >= seen + pushes; },
        kStepMs, &v_);
    app_.waitForPaint(v_);
    Place place;
    settled(page, &place);
    return place;
  }

  const WindowView& view() const { return v_; }

 private:
  RealApp& app_;
  WindowView v_;
  WindowView before_;
  std::string clicked_;  // the first text of the row clicked last

 public:
  const std::string& clicked() const { return clicked_; }
};

// Makes the place on `page` and expects it the same after five pushes; false when the place could
// not be made.
bool placeHoldsThroughPushes(PlaceRun& run, const LivePage& page) {
  Place made;
  const std::string problem = run.makePlace(page, &made);
  if (!problem.empty()) {
    ADD_FAILURE() << page.label << ": " << problem << "\n" << RealApp::describe(run.view());
    return false;
  }
  EXPECT_GT(made.scroll, 0) << describePlace(made);
  EXPECT_EQ(made.sort.empty(), page.sortTarget.empty()) << describePlace(made);
  const Place later = run.after(page, 5);
  EXPECT_EQ(later, made) << page.label << ": the place before the pushes and after them"
                         << (page.selectsRows ? " (the row clicked: " + run.clicked() + ")" : "");
  return true;
}

TEST(LivePlace, TablesKeepScrollSortAndChoiceThroughPushes) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  const std::string failure =
      app.signUp("Bina Thapa", "bina@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  app.resize(1280, 800);

  const std::vector<LivePage> pages = {
      {.label = "live market",
       .location = "/live-nepse",
       .railItem = "rail-live",
       .ready = [](const WindowView& v) { return v.named("desk-market-header-1") != nullptr; },
       .within = "desk-market-table",
       .sortTarget = "desk-market-header-1",
       .selectsRows = true,
       .quickLook = true},
      {.label = "capitalization scanner",
       .location = "/stock-capitalization",
       .ready = [](const WindowView& v) { return v.named("desk-table-header-0") != nullptr; },
       .within = "scan-results",
       .sortTarget = "desk-table-header-0",
       .selectsRows = true},
      {.label = "pivot points scanner",
       .location = "/pivot-points",
       .ready = [](const WindowView& v) { return v.named("desk-table-header-0") != nullptr; },
       .within = "scan-results",
       .sortTarget = "desk-table-header-0",
       .selectsRows = true},
      {.label = "bulk deals",
       .location = "/bulk-transactions",
       .ready = [](const WindowView& v) { return v.named("desk-table-header-0") != nullptr; },
       .within = "disco-table-panel",
       .sortTarget = "desk-table-header-0",
       .selectsRows = true},
      {.label = "broker heatmap",
       .location = "/broker-heatmap",
       .ready = [](const WindowView& v) { return v.named("hm-sector-1") != nullptr; },
       .within = "hm-body",
       .chooser = "hm-sector-1"},
  };

  PlaceRun run(app);
  for (const LivePage& page : pages) {
    SCOPED_TRACE(page.label);
    if (!placeHoldsThroughPushes(run, page)) continue;
    if (page.quickLook) {
      // Built again on every push while it is open, and laid out each time.
      WindowView v;
      ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("desk-stock-preview"); },
                              kStepMs, &v))
          << RealApp::describe(v);
      for (int push = 0; push < 3; ++push) {
        const long long seen = v.count("market:market-summary");
        app.waitFor([&](const WindowView& v) { return v.count("market:market-summary") > seen; },
                    kStepMs, &v);
        app.waitForPaint(v);
        v = app.view();
        const std::string problem = quickLookProblem(v);
        if (!problem.empty()) {
          ADD_FAILURE() << "after push " << push << ": " << problem << "\n" << RealApp::describe(v);
          break;
        }
      }
    }
  }
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.problems(), "");
}

// The desktop home at 1280 px with prices pushed every 300 ms: its rows below the view are built
// as the wheel brings them near (the news at the bottom is not there before), and the offset
// scrolled to holds through five pushes.
TEST(LivePlace, TheHomeBuildsItsLowerRowsAsTheyComeNearAndKeepsItsOffset) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  const std::string failure =
      app.signUp("Asha Tamang", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  app.resize(1280, 800);
  WindowView v;
  // The home's own scroller, laid out: the first inside the box named so (the page's scroller
  // around it has the same place).
  auto homeScroller = [](const WindowView& v) -> const ShownWidget* {
    const ShownWidget* home = v.named("desktop-home");
    if (home == nullptr) return nullptr;
    for (auto w = v.widgets.begin() + (home - v.widgets.data()) + 1;
         w != v.widgets.end() && w->depth > home->depth; ++w) {
      if (w->scrollOffset() >= 0) {
        return w->x >= 0 && w->y >= 0 && w->width > 200 && w->height > 200 ? &*w : nullptr;
      }
    }
    return nullptr;
  };
  auto offset = [&](const WindowView& v) {
    const ShownWidget* s = homeScroller(v);
    return s != nullptr ? s->scrollOffset() : -1;
  };
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        return v.named("home-gainers-table") != nullptr && homeScroller(v) != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(v.named("home-panel-news"), nullptr) << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  app.screenshot("live-home-1280-top");
  for (int turn = 0; turn < 12 && v.named("home-news-item") == nullptr; ++turn) {
    ASSERT_TRUE(
        app.waitFor([&](const WindowView& v) { return homeScroller(v) != nullptr; }, kStepMs, &v))
        << RealApp::describe(v);
    const ShownWidget* s = homeScroller(v);
    app.scroll(s->x + s->width / 2, s->centreY(), 3);
    app.pause(200, 600);
    v = app.view();
  }
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("home-news-item") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_NE(v.named("home-panel-heatmap"), nullptr);
  app.screenshot("live-home-1280-bottom");
  // At rest (the wheel's scroll may glide), then five pushes later.
  int last = -1;
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        const int now = offset(v);
        const bool still = now > 0 && now == last;
        last = now;
        return still;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  const long long seen = v.count("market:market-summary");
  ASSERT_TRUE(
      app.waitFor([&](const WindowView& v) { return v.count("market:market-summary") >= seen + 5; },
                  kStepMs, &v));
  app.waitForPaint(v);
  v = app.view();
  EXPECT_EQ(offset(v), last);
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.problems(), "");
}

// The same at a phone width (900 px): the phone tables and the bulk deals' cards are sorted and
// scrolled, and after five pushes the window shows the same offset and sort (and no row chosen
// where none was).
TEST(LivePlace, PhoneTablesKeepScrollAndSortThroughPushes) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  const std::string failure =
      app.signUp("Sita Rai", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  app.resize(900, 800);

  const std::vector<LivePage> pages = {
      {.label = "live market (phone)",
       .location = "/live-nepse",
       .ready = [](const WindowView& v) { return v.named("header:LTP") != nullptr; },
       .sortTarget = "header:LTP"},
      {.label = "52-week high and low scanner (phone)",
       .location = "/52w-high-low",
       .ready = [](const WindowView& v) { return v.named("header:LTP") != nullptr; },
       .sortTarget = "header:LTP"},
      {.label = "top traders table",
       .location = "/top-traders",
       .ready = [](const WindowView& v) { return v.named("header:LTP") != nullptr; },
       .sortTarget = "header:LTP"},
      {.label = "bulk deals (phone)",
       .location = "/bulk-transactions",
       .ready = [](const WindowView& v) { return v.named("bulk-sort") != nullptr; },
       .sortTarget = "bulk-sort",
       .sortText = "bulk-sort"},
  };

  PlaceRun run(app);
  for (const LivePage& page : pages) {
    SCOPED_TRACE(page.label);
    placeHoldsThroughPushes(run, page);
  }
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.problems(), "");
}

// The quick look as it opens, from a row of Live NEPSE and from a tile of the market heatmap, at
// the desktop width with prices pushed every 300 ms: every text in it is laid out within its
// first frames (a resize the toolkit forgot once left its whole first block unplaced at the
// dialog's corner until the wheel turned over it).
TEST(LivePlace, TheQuickLookOpensLaidOut) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  const std::string failure =
      app.signUp("Mina Karki", "mina@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  app.resize(1280, 800);
  WindowView v;
  auto opened = [](const WindowView& v) { return v.named("desk-stock-preview") != nullptr; };
  // Laid out on its first frames, and still after the window painted it.
  auto laidOut = [&](const std::string& from) {
    ASSERT_TRUE(app.waitFor(opened, kStepMs, &v)) << from << "\n" << RealApp::describe(v);
    app.waitFor([](const WindowView& v) { return quickLookProblem(v).empty(); }, 3000, &v);
    ASSERT_TRUE(app.waitForPaint(v));
    v = app.view();
    EXPECT_EQ(quickLookProblem(v), "") << from << "\n" << RealApp::describe(v);
    EXPECT_GT(app.screenshot("quick-look-" + from), 50);
    app.key("Escape");
    ASSERT_TRUE(app.waitFor([&](const WindowView& v) { return !opened(v); }, kStepMs, &v));
  };

  ASSERT_TRUE(app.clickUntil(
      "rail-live",
      [](const WindowView& v) {
        return v.location == "/live-nepse" && v.named("desk-market-header-1") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  const ShownWidget* table = v.named("desk-market-table");
  ASSERT_NE(table, nullptr) << RealApp::describe(v);
  const ShownWidget* row = nullptr;
  for (const auto& w : v.widgets) {
    if (w.type.find("Button") != std::string::npos && w.height >= 24 && w.height <= 80 &&
        w.width >= table->width / 2 && inside(w, *table) && w.y > table->y + 60) {
      row = &w;
      break;
    }
  }
  ASSERT_NE(row, nullptr) << RealApp::describe(v);
  app.click(row->x + row->width / 3, row->centreY());
  laidOut("live-nepse");

  app.request("go /market-heatmap");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/market-heatmap" && v.named("desk-treemap") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  const ShownWidget map = *v.named("desk-treemap");
  // The largest sector fills the top left; a point inside it, below its label strip, is a tile.
  bool shown = false;
  for (const auto& [fx, fy] : {std::pair{0.2, 0.35}, std::pair{0.3, 0.6}, std::pair{0.6, 0.4}}) {
    app.click(map.x + static_cast<int>(map.width * fx), map.y + static_cast<int>(map.height * fy));
    if (app.waitFor(opened, 3000, &v)) {
      shown = true;
      break;
    }
  }
  ASSERT_TRUE(shown) << RealApp::describe(v);
  laidOut("heatmap");
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test

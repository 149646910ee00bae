// The crawl's reading of squeezed widgets and of the toolkit's warnings, on descriptions and logs
// written by hand (no program runs).
#include "tests/system/crawl_size_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace veltaro::test {
namespace {

ShownWidget describedWidget(int depth, const std::string& name, const std::string& state = {}) {
  ShownWidget w;
  w.depth = depth;
  w.type = "GtkBox";
  w.name = name;
  w.width = w.height = 10;
  w.state = state;
  return w;
}

// A squeeze is the fault of the container that gave it where that container had room of its own:
// what a squeezed container squeezes in turn is its squeeze, not another; a page under the top
// one is not looked at, the window's own parts around the pages are.
TEST(CrawlSizeChecks, NamesTheOutermostSqueezeOfThePageOnTopAndOfTheWindow) {
  WindowView v;
  v.widgets = {
      describedWidget(0, "window"),
      describedWidget(1, "rail", "least:40,10"),        // 1: the window's, squeezed
      describedWidget(2, "rail-entry", "least:30,10"),  // inside it: its squeeze
      describedWidget(1, "page-1"),                     // 3: the page under the top one
      describedWidget(2, "old-strip", "least:50,10"),
      describedWidget(1, "page-2"),  // 5: the top page
      describedWidget(2, "split"),
      describedWidget(3, "split-body", "ink:0,4 least:90,10"),  // 7
      describedWidget(4, "stat", "least:20,12"),
      describedWidget(3, "split-side"),
      describedWidget(4, "side-stat", "least:15,30"),  // 10: another split part, its own
  };
  const auto found = squeezedWidgets(v, 5, 11);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].index, 1u);
  EXPECT_EQ(found[0].parent, 0u);
  EXPECT_EQ(found[1].index, 7u);
  EXPECT_EQ(found[1].parent, 6u);
  EXPECT_EQ(found[1].leastWidth, 90);
  EXPECT_EQ(found[1].leastHeight, 10);
  EXPECT_EQ(found[2].index, 10u);
  EXPECT_EQ(found[2].parent, 9u);
  EXPECT_EQ(found[2].leastHeight, 30);
}

TEST(CrawlSizeChecks, ReadsTheToolkitsWarningsOfTooLittleRoomFromTheLog) {
  const std::string log =
      "(veltaro:41): Gtk-WARNING **: 11:02:03.123: Negative content width -4 (allocation 1, "
      "extents 3x2) while allocating gadget (node label, owner GtkLabel)\n"
      "ui probe: the next warning's box: GtkBox#strength-bar < GtkBox#signup-form\n\n"
      "(veltaro:41): Gtk-WARNING **: 11:02:04.456: Negative content height -2 (allocation 1, "
      "extents 2x1) while allocating gadget (node box, owner GtkBox)\n"
      "(veltaro:41): Gtk-WARNING **: 11:02:05.000: gtk_widget_size_allocate(): attempt to "
      "allocate widget with width -3 and height 12\n"
      "(veltaro:41): Gtk-WARNING **: 11:02:06.000: Theme parsing error: gtk.css:1:2: unknown\n";
  const auto lines = squeezeWarnings(log);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("Negative content width -4")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("Negative content height -2")) << lines[1];
  // The probe's line before a warning says where its box is; the warning after it has none.
  EXPECT_TRUE(lines[1].ends_with(" at GtkBox#strength-bar < GtkBox#signup-form")) << lines[1];
  EXPECT_EQ(lines[0].find(" at Gtk"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[2].find(" at Gtk"), std::string::npos) << lines[2];
  EXPECT_TRUE(lines[2].starts_with("gtk_widget_size_allocate(): attempt to allocate")) << lines[2];

  // Such a warning fails the route it came on, once however often it comes; a quiet log, or one
  // with other warnings only, fails nothing.
  std::vector<std::pair<std::string, std::string>> faults;
  SqueezeChecks checks(
      "light-a",
      [&](const std::string& route, const std::string& what) { faults.emplace_back(route, what); },
      [](const WindowView&, std::size_t, int) { return std::string(); },
      [](const WindowView& v) { return std::pair<std::size_t, std::size_t>(0, v.widgets.size()); });
  checks.log("/quiet", "(veltaro:41): Gtk-WARNING **: 11:02:06.000: Theme parsing error\n");
  checks.log("/seasonality", log);
  checks.log("/seasonality", log);
  checks.finish();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].first, "/seasonality");
  EXPECT_NE(faults[0].second.find("3 warnings (3 different)"), std::string::npos)
      << faults[0].second;
}

}  // namespace
}  // namespace veltaro::test

#pragma once

// What the desk live-market page tests share: a client of the sample backend, the page's market
// table and clicks on its header by title.

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

inline std::shared_ptr<VeltaroApiClient> clientFor(SampleBackend& backend) {
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
}

inline DeskMarketTableView* tableOf(UiTester& t) {
  return dynamic_cast<DeskMarketTableView*>(t.find("desk-market-table"));
}

// Where `w`'s top edge lies in the tester's window.
inline int topInWindow(UiTester& t, Gtk::Widget* w) {
  int x = 0, y = 0;
  w->translate_coordinates(t.window(), 0, 0, x, y);
  return y;
}

inline bool holdsLabel(Gtk::Widget* w, const std::string& text) {
  if (auto* label = dynamic_cast<Gtk::Label*>(w)) return label->get_text() == text;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (holdsLabel(child, text)) return true;
    }
  }
  return false;
}

// Whether a shown widget's name starts with `prefix` (an inspector of any stock:
// "desk-inspector-").
inline bool showsNamePrefix(UiTester& t, const std::string& prefix) {
  return !t.findAll([&](Gtk::Widget* w) {
             return std::string(w->get_name()).rfind(prefix, 0) == 0 && w->is_visible();
           }).empty();
}

// The column titles of the desk table shown (one entry a column, "" for an untitled one) and
// the width its header row got. The first column must sort (it names the header row).
struct DeskHeaderRow {
  std::vector<std::string> titles;
  int width = 0;
};
inline void collectLabels(Gtk::Widget* w, std::string& out) {
  if (auto* label = dynamic_cast<Gtk::Label*>(w)) out += label->get_text();
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) collectLabels(child, out);
  }
}
inline DeskHeaderRow deskHeaderRow(UiTester& t) {
  DeskHeaderRow row;
  Gtk::Widget* first = t.find("desk-table-header-0");
  if (first == nullptr) return row;
  Gtk::Widget* box = first;
  while (box->get_parent() != nullptr &&
         dynamic_cast<Gtk::Container*>(box->get_parent())->get_children().size() < 3) {
    box = box->get_parent();
  }
  box = box->get_parent();
  if (box == nullptr) return row;
  row.width = box->get_allocated_width();
  for (Gtk::Widget* cell : dynamic_cast<Gtk::Container*>(box)->get_children()) {
    std::string title;
    collectLabels(cell, title);
    row.titles.push_back(title);
  }
  return row;
}

// Clicks the market table's header titled `label`.
inline bool tapHeader(UiTester& t, const std::string& label) {
  for (int i = 0; i < 16; ++i) {
    Gtk::Widget* w = t.find("desk-market-header-" + std::to_string(i));
    if (w != nullptr && holdsLabel(w, label)) {
      t.click(w);
      return true;
    }
  }
  return false;
}

// The pointer of the test's display, moved and clicked by the X server (xdotool's XTest), so
// its events reach the page the way a person's do: through the display's windows to whichever
// widget asked for them. The pointer goes back where it was, since later tests share the display.
struct ServerPointer {
  explicit ServerPointer(UiTester& tester) : t(tester) {
    if (FILE* out = popen("xdotool getmouselocation", "r")) {
      if (std::fscanf(out, "x:%d y:%d", &startX, &startY) != 2) startX = startY = -1;
      pclose(out);
    }
  }
  ~ServerPointer() {
    if (startX >= 0) {
      std::system(
          ("xdotool mousemove " + std::to_string(startX) + " " + std::to_string(startY)).c_str());
    }
  }
  ServerPointer(const ServerPointer&) = delete;
  ServerPointer& operator=(const ServerPointer&) = delete;
  // Moves the pointer to `at` in `widget` (its middle when none).
  void moveOnto(Gtk::Widget* widget, std::optional<std::pair<int, int>> at = std::nullopt) {
    ASSERT_NE(widget, nullptr);
    const auto [wx, wy] = at.value_or(
        std::pair{widget->get_allocated_width() / 2, widget->get_allocated_height() / 2});
    int ox = 0, oy = 0, x = 0, y = 0;
    t.window().get_window()->get_origin(ox, oy);
    ASSERT_TRUE(widget->translate_coordinates(t.window(), wx, wy, x, y));
    run("mousemove " + std::to_string(ox + x) + " " + std::to_string(oy + y));
  }
  // Clicks button 1 `times` times in a row (pages time their clicks on the app's clock).
  void click(int times = 1) { run("click --repeat " + std::to_string(times) + " --delay 40 1"); }
  void run(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
    t.pump();
  }
  UiTester& t;
  int startX = -1, startY = -1;
};

}  // namespace veltaro::test

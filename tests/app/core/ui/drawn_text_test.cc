// The texts a widget draws itself, as the window probe notes and judges them.
#include "app/core/ui/drawn_text.h"

#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/core/ui/ui_probe.h"
#include "app/core/widgets/paint_text.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The probe's drawn lines under the widget named `name`: each text with its fault words.
std::vector<std::pair<std::string, std::string>> drawnUnder(const std::string& description,
                                                            const std::string& name) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(description);
  bool under = false;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cols;
    std::istringstream fields(line);
    for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
    if (cols.empty()) continue;
    if (cols[0] == "drawn") {
      if (under && cols.size() >= 5) out.emplace_back(cols[4], cols[3]);
      continue;
    }
    under = cols.size() > 2 && cols[2] == name;
  }
  return out;
}

// A 200 x 100 area that draws each case's text where it says, in its room where it has one.
// A text past its room or past the area's edge is reported, and two texts drawn into each other
// (each names the other), not a text inside its room nor one drawn over itself as its shadow.
TEST(DrawnTextTest, TheProbeReportsADrawnTextPastItsRoomOrEdgeOrIntoAnother) {
  struct Case {
    const char* text;
    double x, y;
    bool hasRoom;
    paint::Room room;
    bool centred;        // the layout centred on (x, y), else placed with its top left there
    double shiftX;       // the painter's user space moved across first (a plot's origin)
    const char* faults;  // the probe's words for it
  };
  const Case cases[] = {
      {"Inside", 10, 5, true, {4, 2, 90, 24}, false, 0, ""},
      {"Much too long for it", 10, 35, true, {4, 32, 50, 20}, false, 0, "past-room"},
      {"Edge", 180, 70, false, {}, false, 0, "past-edge"},
      {"Centred", 40, 88, true, {4, 76, 20, 18}, true, 0, "past-room"},
      // Drawn from a user space moved left: judged where it shows, inside.
      {"Moved", 140, 5, true, {136, 2, 60, 24}, false, -100, ""},
      {"BOS", 110, 72, false, {}, false, 0, "into:6"},
      {"938.2", 120, 74, false, {}, false, 0, "into:5"},
      // Its shadow, half a pixel down: one text.
      {"Shadow", 10, 60, false, {}, false, 0, ""},
      {"Shadow", 10, 60.5, false, {}, false, 0, ""},
  };
  test::UiTester t({.width = 400, .height = 300});
  ui::noteDrawnTexts();
  // A widget that paints in its own draw, with no handler connected: the toolkit calls it past
  // the draw signal.
  struct Painter : Gtk::DrawingArea {
    const Case* cases = nullptr;
    std::size_t count = 0;
    int paints = 0;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
      ++paints;
      for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        cr->save();
        cr->translate(c.shiftX, 0);
        const paint::Room room{c.room.x - c.shiftX, c.room.y, c.room.width, c.room.height};
        const double x = c.x - c.shiftX;
        auto layout = paint::interText(cr, c.text, 13, 500);
        if (c.centred) {
          paint::showLayoutCentredAt(cr, layout, x, c.y, c.hasRoom ? &room : nullptr);
        } else {
          paint::showLayoutAt(cr, layout, x, c.y, c.hasRoom ? &room : nullptr);
        }
        cr->restore();
      }
      return true;
    }
  };
  auto* area = Gtk::make_managed<Painter>();
  area->cases = cases;
  area->count = std::size(cases);
  area->set_name("drawn-probe");
  area->set_size_request(200, 100);
  area->set_halign(Gtk::ALIGN_START);
  area->set_valign(Gtk::ALIGN_START);
  int& paints = area->paints;
  area->show();
  t.mount(area);
  ASSERT_TRUE(t.pumpUntil([&] { return paints > 0; }));
  t.settle();
  const auto drawn = drawnUnder(ui::describeWindow(GTK_WIDGET(area->gobj())), "drawn-probe");
  ASSERT_EQ(drawn.size(), std::size(cases));
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].first, cases[i].text);
    EXPECT_EQ(drawn[i].second, cases[i].faults) << cases[i].text;
  }

  // Painted again, the list is the new paint's, not added to the old.
  const int before = paints;
  area->queue_draw();
  ASSERT_TRUE(t.pumpUntil([&] { return paints > before; }));
  EXPECT_EQ(drawnUnder(ui::describeWindow(GTK_WIDGET(area->gobj())), "drawn-probe").size(),
            std::size(cases));
}

}  // namespace
}  // namespace veltaro

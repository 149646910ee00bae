// The generated looks: a few new ones at a time go on their widgets while a window shows, many
// at once into the screen's sheet, and never in the middle of a frame's layout.
#include "app/core/ui/style_registry.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Small batches carry the count of looks past the end of the screen's sheet; a large batch then
// loads the sheet from there (it once wrote past its list of sheets).
TEST(StyleRegistryTest, ALargeBatchAfterManySmallOnesLoadsIntoTheSheet) {
  test::UiTester t;
  auto* label = Gtk::make_managed<Gtk::Label>("styled");
  label->show();
  t.mount(label);
  auto& registry = ui::StyleRegistry::instance();
  int margin = 1;
  auto next = [&] {
    return registry.classForCss("margin-left: " + std::to_string(margin++) + "px; opacity: 0.93;");
  };
  for (int batch = 0; batch < 40; ++batch) {
    for (int i = 0; i < 10; ++i) next();
    registry.flush();
  }
  std::string last;
  for (int i = 0; i < 40; ++i) last = next();
  registry.flush();
  label->get_style_context()->add_class(last);
  t.settle();
  EXPECT_EQ(label->get_style_context()->get_margin(Gtk::STATE_FLAG_NORMAL).get_left(), margin - 1);
}

// A look's least size is what the box takes on screen, its padding and border inside it, down to
// the pixel for borders GTK lays out in whole pixels; content larger than it still grows the box.
TEST(StyleRegistryTest, ALeastSizeIsTheBoxsOuterSize) {
  test::UiTester t;
  const Color line = Color::hex(0x334155);
  struct Case {
    const char* name;
    BoxStyle look;
    bool wide;  // holds a label wider than the least width
    int width, height;
  };
  const Case cases[] = {
      {"padding and border",
       {.padding = Insets::symmetric(12, 9),
        .border = Border{1, line},
        .minWidth = 120,
        .minHeight = 62},
       false,
       120,
       62},
      {"a 1.5 px border",
       {.padding = Insets::symmetric(16, 12), .border = Border{1.5, line}, .minHeight = 50},
       false,
       34,
       50},
      {"a hairline border",
       {.border = Border{0.5, line}, .minWidth = 4, .minHeight = 4},
       false,
       4,
       4},
      {"smaller than its padding",
       {.padding = Insets::all(14), .border = Border{1, line}, .minWidth = 20, .minHeight = 20},
       false,
       30,
       30},
      {"content wider than it",
       {.padding = Insets::symmetric(4, 0),
        .border = Border{1.5, line},
        .minWidth = 16,
        .minHeight = 16},
       true,
       0,
       0},
  };
  std::vector<Gtk::Widget*> boxes;
  ui::Children column;
  for (const Case& c : cases) {
    Gtk::Widget* content = c.wide ? ui::text("a label wider than sixteen") : nullptr;
    boxes.push_back(ui::box(content, c.look));
    column.push_back(ui::row({boxes.back()}));
  }
  t.mount(ui::column(column));
  t.settle();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    int minW = 0, natW = 0, minH = 0, natH = 0;
    boxes[i]->get_preferred_width(minW, natW);
    boxes[i]->get_preferred_height(minH, natH);
    if (!c.wide) {
      EXPECT_EQ(minW, c.width);
      EXPECT_EQ(minH, c.height);
      continue;
    }
    // The label with its padding and border, wherever that passes the least size: never cut.
    int labelW = 0, labelNatW = 0, labelH = 0, labelNatH = 0;
    Gtk::Widget* label = static_cast<Gtk::Box*>(boxes[i])->get_children().front();
    label->get_preferred_width(labelW, labelNatW);
    label->get_preferred_height(labelH, labelNatH);
    ASSERT_GT(labelW + 8 + 2, 16);
    EXPECT_EQ(minW, labelW + 8 + 2);
    EXPECT_EQ(minH, std::max(16, labelH + 2));
  }
}

// A page whose body is built again for each width it is given, as the desktop tools' bodies are:
// in a frame's update, with looks made for that width (their rules not placed yet while the frame
// lays them out) beside a figure, which reads what its text look gives it in its first measure.
class WidthBuiltPage : public ui::Page {
 public:
  std::shared_ptr<ui::Observable<int>> width = std::make_shared<ui::Observable<int>>(0);
  Gtk::Widget* swatch = nullptr;  // the last body's

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return body(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return body(ctx); }

 private:
  Gtk::Widget* body(ui::BuildContext& ctx) {
    Gtk::Widget* region = ui::consumer(ctx, [this](ui::BuildContext& c) {
      const int w = c.watch(*width);
      swatch = ui::box(nullptr, BoxStyle{.color = Color::hex(0x150000 + w),
                                         .radius = 2,
                                         .border = Border{1, Color::hex(0x250000 + w)},
                                         .minWidth = 10,
                                         .minHeight = 10});
      auto* figure = Gtk::make_managed<ui::FigureLabel>(
          "14,04,312.50", AppTextStyle().size(11 + (w % 9) * 0.25).color(Color::hex(0x350000 + w)),
          ui::TextOptions{.maxLines = 1, .wrap = false});
      figure->show();
      return ui::row({swatch, ui::gap(5), figure});
    });
    Gtk::Widget* root = ui::column({region});
    root->signal_size_allocate().connect(sigc::track_obj(
        [width = width](Gtk::Allocation& a) {
          const int w = a.get_width();
          if (w > 1 && w != width->value())
            Glib::signal_idle().connect_once([width, w] { width->set(w); });
        },
        *root));
    return root;
  }
};

// Across the desktop line and back, each body built for its width is laid out at its looks' sizes:
// a figure's first measure once placed every waiting rule there, so the swatch measured before it
// without its border was placed after it with one, in a 1 px room ("Negative content width").
TEST(StyleRegistryTest, ABodyBuiltForANewWidthIsPlacedAtItsLooksSizes) {
  test::UiTester t({.width = 1280, .height = 800});
  auto owned = std::make_unique<WidthBuiltPage>();
  WidthBuiltPage* page = owned.get();
  t.mountPage(std::move(owned));
  ASSERT_TRUE(t.pumpUntil([&] { return page->width->value() > 0; }));
  t.settle();
  for (const int w : {1100, 960, 900, 1280}) {
    SCOPED_TRACE(w);
    test::ToolkitComplaints toolkit;
    const int before = page->width->value();
    t.resize(w, 800);
    ASSERT_TRUE(t.pumpUntil([&] { return page->width->value() != before; }));
    t.settle();
    EXPECT_TRUE(toolkit.messages().empty()) << toolkit.text();
    EXPECT_EQ(page->swatch->get_allocated_width(), 10);
  }
}

// A region built again in a frame's update with more new looks than go on their widgets: the
// frame lays the new widgets out in their looks, not once without them (a badge measured as its
// bare label was then placed in less room than its padding when its rule came in after).
class PillsPage : public ui::Page {
 public:
  std::shared_ptr<ui::Observable<int>> count = std::make_shared<ui::Observable<int>>(0);
  std::vector<int> firstInsets;  // padding and border of each new pill as it was first placed

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return body(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return body(ctx); }

 private:
  Gtk::Widget* body(ui::BuildContext& ctx) {
    return ui::column({ui::consumer(ctx, [this](ui::BuildContext& c) {
      const int n = c.watch(*count);
      ui::Children pills;
      for (int i = 0; n > 0 && i < 24; ++i) {
        auto* pill = ui::box(ui::text(std::to_string(i)),
                             BoxStyle{.color = Color::hex(0x440000 + n * 64 + i),
                                      .radius = 8,
                                      .padding = Insets::symmetric(4, 0),
                                      .border = Border{1, Color::hex(0x660000 + n * 64 + i)}});
        auto first = std::make_shared<bool>(true);
        pill->signal_size_allocate().connect(sigc::track_obj(
            [this, pill, first](Gtk::Allocation&) {
              if (!std::exchange(*first, false)) return;
              auto style = pill->get_style_context();
              firstInsets.push_back(style->get_padding(style->get_state()).get_left() +
                                    style->get_border(style->get_state()).get_left());
            },
            *pill));
        pills.push_back(pill);
      }
      return ui::row(pills);
    })});
  }
};

TEST(StyleRegistryTest, ARegionsNewLooksAreInForceWhenTheFrameLaysItOut) {
  test::UiTester t({.width = 800, .height = 600});
  auto owned = std::make_unique<PillsPage>();
  PillsPage* page = owned.get();
  t.mountPage(std::move(owned));
  t.settle();
  test::ToolkitComplaints toolkit;
  page->count->set(1);
  ASSERT_TRUE(t.pumpUntil([&] { return page->firstInsets.size() == 24; }));
  t.settle();
  for (const int inset : page->firstInsets) EXPECT_EQ(inset, 5);
  EXPECT_TRUE(toolkit.messages().empty()) << toolkit.text();
}

}  // namespace
}  // namespace veltaro

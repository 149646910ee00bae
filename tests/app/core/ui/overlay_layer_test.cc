#include "app/core/ui/overlay_layer.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/layout.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class FormPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text("Symbol");
    entry->show();
    return ui::padding(
        ui::column({ui::text("Watchlist", AppTextStyle::text20Bold()), ui::gap(12), entry,
                    ui::gap(12), ui::named(ui::tap(ui::text("Sort"), [] {}), "sort")}),
        Insets::all(20));
  }
};

Gtk::Widget* tallContent(int rows) {
  ui::Children items;
  for (int i = 0; i < rows; ++i) {
    items.push_back(ui::padding(ui::text("Option " + std::to_string(i)), Insets::all(12)));
  }
  return ui::column(items);
}

Gtk::Widget* barrierOf(const ui::ModalRef& modal) {
  for (Gtk::Widget* w = modal.surface(); w != nullptr; w = w->get_parent()) {
    if (dynamic_cast<Gtk::EventBox*>(w) != nullptr) return w;
  }
  return nullptr;
}

TEST(Overlay, SheetsAreCappedAndScrollInside) {
  test::UiTester t({.width = 420, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  auto sheet = host.overlay().showSheet(
      [](ui::ModalRef) { return ui::padding(tallContent(60), Insets::all(8)); });
  t.pump();
  EXPECT_LE(sheet.surface()->get_allocated_height(), 800 * 9 / 16);
  EXPECT_GT(sheet.surface()->get_allocated_height(), 300);
  EXPECT_TRUE(t.hasText("Option 0"));
  t.screenshot("overlay-sheet-dark");
  sheet.close();

  auto tall = host.overlay().showSheet([](ui::ModalRef) { return tallContent(60); },
                                       {.scrollControlled = true, .maxHeightFactor = 0.9});
  t.pump();
  EXPECT_LE(tall.surface()->get_allocated_height(), 720);
  EXPECT_GT(tall.surface()->get_allocated_height(), 800 * 9 / 16);

  // A short sheet is as tall as its content.
  tall.close();
  auto shortSheet = host.overlay().showSheet([](ui::ModalRef) { return tallContent(2); });
  t.pump();
  EXPECT_LT(shortSheet.surface()->get_allocated_height(), 200);
}

// A sheet lies on the bottom edge whether or not its content holds a part that takes spare
// height (a list): such a part once lifted the sheet off the edge, and a search sheet jumped
// down as its results went from a list to "nothing found".
TEST(Overlay, ASheetLiesOnTheBottomEdgeWhateverItsContentExpands) {
  test::UiTester t({.width = 900, .height = 720});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  for (bool expands : {false, true}) {
    SCOPED_TRACE(expands ? "content that expands" : "content that does not");
    auto sheet = host.overlay().showSheet(
        [expands](ui::ModalRef) {
          Gtk::Widget* results = tallContent(2);
          results->set_vexpand(expands);
          return ui::sized(ui::column({ui::text("Search"), ui::expanded(results)}), -1, 400);
        },
        {.scrollControlled = true, .maxHeightFactor = 0.85});
    t.pump();
    Gtk::Widget* barrier = barrierOf(sheet);
    int x = 0, y = 0;
    ASSERT_TRUE(sheet.surface()->translate_coordinates(*barrier, 0, 0, x, y));
    EXPECT_GT(y, 0);
    EXPECT_EQ(y + sheet.surface()->get_allocated_height(), barrier->get_allocated_height());
    sheet.close();
    t.pump();
  }
}

// In the desktop layout a sheet is a dialog: centred inside the window, rounded all round, as
// tall as its content, with no drag handle and no drag even where it asks for them. A narrower
// window keeps the bottom sheet.
TEST(Overlay, ADesktopSheetIsADialogInsideTheWindow) {
  for (int width : {1000, 700}) {
    SCOPED_TRACE(width);
    const bool desk = width >= 960;
    test::UiTester t({.width = width, .height = 720});
    ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
    EXPECT_EQ(host.overlay().desktop(), desk);
    for (int rows : {3, 80}) {
      auto sheet =
          host.overlay().showSheet([rows](ui::ModalRef) { return tallContent(rows); },
                                   {.drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95}});
      t.pump();
      const bool handle = !t.findAll([](Gtk::Widget* w) {
                              return w->get_style_context()->has_class("vx-sheet-handle");
                            }).empty();
      EXPECT_EQ(handle, !desk);
      EXPECT_EQ(t.find("sheet-drag") != nullptr, !desk);
      Gtk::Widget* surface = sheet.surface();
      Gtk::Widget* barrier = barrierOf(sheet);
      int x = 0, y = 0;
      ASSERT_TRUE(surface->translate_coordinates(*barrier, 0, 0, x, y));
      const int w = surface->get_allocated_width(), h = surface->get_allocated_height();
      if (desk) {
        EXPECT_GE(y, 24);
        EXPECT_LE(y + h, barrier->get_allocated_height() - 24);
        EXPECT_NEAR(x, barrier->get_allocated_width() - x - w, 1);
        EXPECT_LE(w, 520);
        // A short sheet is as tall as its content, a long one scrolls inside the window.
        if (rows == 3) {
          EXPECT_LT(h, 200);
        }
      } else {
        EXPECT_EQ(y + h, barrier->get_allocated_height());
      }
      if (rows == 80) t.screenshot(desk ? "overlay-desktop-sheet" : "overlay-phone-sheet");
      sheet.close();
      t.pump();
    }
  }
}

// The colour the drag handle of the open sheet is drawn in.
Color handleFill(test::UiTester& t) {
  auto handles = t.findAll(
      [](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-sheet-handle"); });
  if (handles.size() != 1) {
    ADD_FAILURE() << handles.size() << " handles";
    return Color::transparent();
  }
  return test::styledFill(*handles.front());
}

void expectSameColor(Color got, Color want) {
  EXPECT_EQ(got.rgb, want.rgb);
  EXPECT_NEAR(got.alpha, want.alpha, 0.01);
}

// The drag handle is the tertiary text colour at 40 % unless the sheet gives its own colour; a
// palette colour of its own follows a theme switch with the sheet.
TEST(Overlay, TheDragHandleIsTertiaryAt40PercentUnlessGivenItsOwn) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    test::UiTester t({.width = 420, .height = 700, .dark = dark});
    ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
    auto plain = host.overlay().showSheet([](ui::ModalRef) { return tallContent(2); });
    t.pump();
    expectSameColor(handleFill(t), AppColors::textTertiary().withOpacityFactor(0.4));
    plain.close();
    t.pump();

    auto own = host.overlay().showSheet([](ui::ModalRef) { return tallContent(2); },
                                        {.handleColor = AppColors::border(), .followTheme = true});
    t.pump();
    expectSameColor(handleFill(t), AppColors::border());
    t.setDark(!dark);
    t.advance(std::chrono::milliseconds(600));
    t.settle();
    expectSameColor(handleFill(t), AppColors::border());
  }
}

// A dialog that follows the theme is built again in the new colours on a switch: in the same
// place over the same barrier, what the person typed kept in the model its build reads back, the
// focus and caret on the same field. One that does not keep the colours it opened in.
TEST(Overlay, ADialogThatFollowsTheThemeIsBuiltAgainWhereItWas) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "from dark" : "from light");
    test::UiTester t({.width = 1280, .height = 800, .dark = dark});
    ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
    auto typed = std::make_shared<std::string>();
    int builds = 0;
    auto build = [typed, &builds](ui::ModalRef) -> Gtk::Widget* {
      ++builds;
      auto* field = Gtk::make_managed<Gtk::Entry>();
      field->set_name("dialog-field");
      field->set_text(*typed);
      field->signal_changed().connect([field, typed] { *typed = field->get_text(); });
      field->show();
      return ui::named(
          ui::card(ui::column({ui::text("Rename", AppTextStyle::text16Medium().textPrimary()),
                               ui::gap(8), field, ui::gap(8),
                               ui::named(ui::tap(ui::text("Save"), [] {}), "save")}),
                   {.color = AppColors::card(), .padding = Insets::all(16)}),
          "dialog-card");
    };
    auto dialog = host.overlay().showDialog(build, {.followTheme = true});
    t.pump();
    ASSERT_TRUE(t.enter("dialog-field", "NABIL bank"));
    auto* field = dynamic_cast<Gtk::Entry*>(t.find("dialog-field"));
    ASSERT_NE(field, nullptr);
    field->grab_focus_without_selecting();
    field->set_position(3);
    t.settle();
    Gtk::Widget* barrier = barrierOf(dialog);
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(t.find("dialog-card")->translate_coordinates(t.window(), 0, 0, x0, y0));

    t.setDark(!dark);
    t.settle();
    ASSERT_TRUE(dialog.isOpen());
    EXPECT_EQ(builds, 2);
    const Palette& now = AppColors::current();
    expectSameColor(test::styledFill(*t.find("dialog-card")), now.card);
    expectSameColor(test::styledTextColour(*t.findText("Rename")), now.textPrimary);
    auto* again = dynamic_cast<Gtk::Entry*>(t.find("dialog-field"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, field);
    EXPECT_EQ(again->get_text(), "NABIL bank");
    EXPECT_TRUE(again->has_focus());
    EXPECT_EQ(again->get_position(), 3);
    EXPECT_EQ(barrierOf(dialog), barrier);
    int x1 = 0, y1 = 0;
    ASSERT_TRUE(t.find("dialog-card")->translate_coordinates(t.window(), 0, 0, x1, y1));
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    // Typing goes on into the new field.
    t.key(GDK_KEY_X);
    EXPECT_EQ(*typed, "NABXIL bank");
    if (dark) t.screenshot("overlay-dialog-after-theme-switch");

    // One opened without it keeps its colours.
    dialog.close();
    const Palette opened = AppColors::current();
    auto still = host.overlay().showDialog(
        [](ui::ModalRef) {
          return ui::named(ui::card(ui::text("Still"), {.color = AppColors::card()}), "still");
        },
        {});
    t.pump();
    t.setDark(dark);
    t.settle();
    expectSameColor(test::styledFill(*t.find("still")), opened.card);
  }
}

// A dialog whose content takes an entry of the overlay off as it goes (a search field's list of
// matches, hidden when the field is unmapped) closes cleanly, and the entry goes with it.
TEST(Overlay, AnEntryLetGoByAClosingDialogGoesWithIt) {
  test::UiTester t({.width = 1280, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  ui::OverlayEntry matches;
  auto dialog = host.overlay().showDialog([&](ui::ModalRef) {
    auto* field = Gtk::make_managed<Gtk::Entry>();
    field->signal_unmap().connect([&] { matches.remove(); });
    return field;
  });
  t.pump();
  matches = host.overlay().insert(ui::named(ui::text("NABIL"), "matches"),
                                  {.alignment = ui::Alignment::topLeft});
  t.settle();
  ASSERT_NE(t.find("matches"), nullptr);
  dialog.close();
  t.settle();
  EXPECT_FALSE(matches.mounted());
  EXPECT_EQ(t.find("matches"), nullptr);
  EXPECT_FALSE(host.overlay().hasModal());
}

// The opacity (0-255) the barrier of `modal` paints near its top-left corner.
int barrierAlpha(const ui::ModalRef& modal) {
  Gtk::Widget* barrier = barrierOf(modal);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, barrier->get_allocated_width(),
                                             barrier->get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(barrier->gobj(), cr->cobj());
  surface->flush();
  const auto* pixel =
      reinterpret_cast<const std::uint32_t*>(surface->get_data() + 10 * surface->get_stride()) + 10;
  return static_cast<int>(*pixel >> 24);
}

TEST(Overlay, ASheetDimsWithItsOwnBarrierColour) {
  test::UiTester t({.width = 420, .height = 700, .dark = false});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  auto plain = host.overlay().showSheet([](ui::ModalRef) { return tallContent(2); });
  t.pump();
  EXPECT_NEAR(barrierAlpha(plain), 0.45 * 255, 3);  // the standard barrier of the light theme
  plain.close();
  t.pump();

  auto own = host.overlay().showSheet([](ui::ModalRef) { return tallContent(2); },
                                      {.barrierColor = Color{0x000000, 0.62}});
  t.pump();
  EXPECT_NEAR(barrierAlpha(own), 0.62 * 255, 3);
}

TEST(Overlay, DismissibleModalsCloseOnBarrierAndEscape) {
  test::UiTester t({.width = 420, .height = 700});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  int closed = 0;
  bool gotValue = true;
  auto dialog = host.overlay().showDialog(
      [](ui::ModalRef) { return ui::padding(ui::text("Remove NABIL?"), Insets::all(24)); },
      {.onClosed = [&](std::any v) {
        ++closed;
        gotValue = v.has_value();
      }});
  t.pump();
  // A tap on the dialog itself is not a barrier tap.
  t.click(dialog.surface());
  EXPECT_TRUE(dialog.isOpen());
  t.click(barrierOf(dialog), 5, 5);
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(gotValue);

  auto sheet = host.overlay().showSheet([](ui::ModalRef) { return ui::text("Filters"); });
  t.pump();
  t.key(GDK_KEY_Escape);
  EXPECT_FALSE(sheet.isOpen());
  EXPECT_FALSE(host.overlay().hasModal());
}

TEST(Overlay, NonDismissibleDialogClosesOnlyThroughItsButtons) {
  test::UiTester t({.width = 420, .height = 700});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  std::any result;
  auto dialog = host.overlay().showDialog(
      [](ui::ModalRef self) {
        return ui::padding(ui::column({ui::text("Session expired"), ui::gap(16),
                                       ui::tap(ui::text("Sign in"), [self] { self.close(true); })}),
                           Insets::all(24));
      },
      {.barrierDismissible = false, .onClosed = [&](std::any v) { result = std::move(v); }});
  t.pump();
  t.screenshot("overlay-dialog-dark");
  t.click(barrierOf(dialog), 5, 5);
  t.key(GDK_KEY_Escape);
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_FALSE(t.tap("Sort"));  // under the barrier
  ASSERT_TRUE(t.tap("Sign in"));
  EXPECT_FALSE(dialog.isOpen());
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(std::any_cast<bool>(result));
}

TEST(Overlay, FocusStaysInsideTheModalAndComesBack) {
  test::UiTester t({.width = 420, .height = 700});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  t.enter("Symbol", "NABIL");
  Gtk::Widget* entry = t.window().get_focus();
  ASSERT_NE(entry, nullptr);
  auto dialog = host.overlay().showDialog([](ui::ModalRef self) {
    return ui::row({ui::named(ui::tap(ui::text("Cancel"), [self] { self.close(); }), "cancel"),
                    ui::named(ui::tap(ui::text("Delete"), [self] { self.close(true); }), "delete")},
                   {.spacing = 12});
  });
  t.pump();
  for (int i = 0; i < 5; ++i) {
    Gtk::Widget* focus = t.window().get_focus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->is_ancestor(*dialog.surface())) << "Tab " << i;
    t.key(GDK_KEY_Tab);
  }
  t.key(GDK_KEY_Escape);
  EXPECT_EQ(t.window().get_focus(), entry);
}

TEST(Overlay, MenusPickAnItemOrNothing) {
  test::UiTester t({.width = 420, .height = 700});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  std::optional<std::size_t> picked;
  bool done = false;
  host.overlay().showMenu(t.find("sort"), {{"Name"}, {"Change", "trending-up"}, {"Turnover"}},
                          [&](std::optional<std::size_t> i) {
                            done = true;
                            picked = i;
                          },
                          {.selected = 0});
  t.pump();
  t.screenshot("overlay-menu-dark");
  ASSERT_TRUE(t.tap("Change"));
  EXPECT_TRUE(done);
  EXPECT_EQ(picked, 1u);

  done = false;
  auto none = host.overlay().showMenu(t.find("sort"), {}, [&](std::optional<std::size_t> i) {
    done = true;
    picked = i;
  });
  EXPECT_TRUE(done);
  EXPECT_FALSE(picked.has_value());
  EXPECT_FALSE(none.isOpen());
  EXPECT_FALSE(host.overlay().hasModal());
}

Gtk::Widget* enclosing(Gtk::Widget* w, const char* styleClass) {
  while (w != nullptr && !w->get_style_context()->has_class(styleClass)) w = w->get_parent();
  return w;
}

// A menu open across a theme switch takes the new palette's colours, whether it reads the
// palette's defaults or was given palette colours at open (a value that is two roles in one
// palette becomes the menu's role in the other), and keeps its entries, its place and the entry
// under the pointer.
TEST(Overlay, AnOpenMenuFollowsAThemeSwitch) {
  struct Case {
    const char* name;
    bool dark;                             // the theme it opens in
    std::optional<Color Palette::*> fill;  // given at open; none: the default
    std::optional<Color Palette::*> text;
    Color Palette::*wantFill;
    Color Palette::*wantText;
  };
  const std::vector<Case> cases = {
      {"defaults", true, {}, {}, &Palette::surface, &Palette::textPrimary},
      {"given", true, &Palette::card, &Palette::textSecondary, &Palette::card,
       &Palette::textSecondary},
      // Light's surface is its page colour too: it becomes dark's surface, not its page.
      {"surface from light", false, &Palette::surface, &Palette::textPrimary, &Palette::surface,
       &Palette::textPrimary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiTester t({.width = 420, .height = 700, .dark = c.dark});
    ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
    const Palette opened = AppColors::current();
    ui::MenuOptions options;
    if (c.fill) options.color = opened.*(*c.fill);
    if (c.text) options.textStyle = AppTextStyle::text13Medium().color(opened.*(*c.text));
    auto menu = host.overlay().showMenu(
        t.find("sort"),
        {{"Name"}, {.divider = true}, {"Remove", "trash-2", true, AppColors::loss()}}, {}, options);
    t.pump();
    Gtk::Widget* name = t.findText("Name");
    ASSERT_NE(name, nullptr);
    Gtk::Widget* entry = enclosing(name, "vx-menu-item");
    ASSERT_NE(entry, nullptr);
    // The pointer rests on the first entry.
    entry->set_state_flags(Gtk::STATE_FLAG_PRELIGHT, false);
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(menu.surface()->translate_coordinates(t.window(), 0, 0, x0, y0));

    for (bool dark : {!c.dark, c.dark}) {
      SCOPED_TRACE(dark ? "to dark" : "to light");
      t.setDark(dark);
      t.settle();
      ASSERT_TRUE(menu.isOpen());
      const Palette& now = AppColors::current();
      expectSameColor(test::styledFill(*menu.surface()), now.*c.wantFill);
      expectSameColor(test::styledTextColour(*t.findText("Name")), now.*c.wantText);
      expectSameColor(test::styledTextColour(*t.findText("Remove")), now.loss);
      auto dividers = t.findAll([](Gtk::Widget* w) { return w->get_name() == "menu-divider"; });
      ASSERT_EQ(dividers.size(), 1u);
      Gtk::Widget* rule = dividers.front();
      while (auto* box = dynamic_cast<Gtk::Container*>(rule)) {
        auto kids = box->get_children();
        if (kids.empty()) break;
        rule = kids.front();
      }
      expectSameColor(test::styledFill(*rule), now.border);
      // The same entries, where they were, the rested one still lit.
      EXPECT_EQ(t.findText("Name"), name);
      EXPECT_TRUE(entry->get_state_flags() & Gtk::STATE_FLAG_PRELIGHT);
      int x1 = 0, y1 = 0;
      ASSERT_TRUE(menu.surface()->translate_coordinates(t.window(), 0, 0, x1, y1));
      EXPECT_EQ(x1, x0);
      EXPECT_EQ(y1, y0);
      if (std::string(c.name) == "given" && !dark) t.screenshot("overlay-menu-after-theme-switch");
    }
  }
}

// A page of rows laid out in a scrolling layout, each with a drawing of its own (a sparkline).
class RowsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    auto* layout = Gtk::make_managed<Gtk::Layout>();
    layout->set_size(420, 1400);
    for (int i = 0; i < 20; ++i) {
      auto* area = Gtk::make_managed<Gtk::DrawingArea>();
      area->set_size_request(400, 60);
      area->signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->set_source_rgb(0, 1, 0);
        cr->paint();
        return true;
      });
      layout->put(*area, 10, i * 70);
      areas.push_back(area);
    }
    scroller->add(*layout);
    scroller->set_vexpand(true);
    scroller->show_all();
    return scroller;
  }
  std::vector<Gtk::DrawingArea*> areas;
};

// The colour of the window at one point as the display shows it.
std::array<int, 3> shownPixel(Gtk::Window& window, int x, int y) {
  Glib::RefPtr<Gdk::Pixbuf> shot = Gdk::Pixbuf::create(window.get_window(), x, y, 1, 1);
  const guint8* p = shot->get_pixels();
  return {p[0], p[1], p[2]};
}

TEST(Overlay, RowsDrawnAgainUnderAnOpenModalStayUnderIt) {
  test::UiTester t({.width = 420, .height = 700, .dark = false});
  auto page = std::make_unique<RowsPage>();
  RowsPage* rows = page.get();
  ui::PageHost& host = t.mountPage(std::move(page));
  auto dialog = host.overlay().showDialog([](ui::ModalRef) { return ui::text("Dialog body"); });
  t.pump();
  for (auto* a : rows->areas) a->queue_draw();
  t.pump();
  const std::array<int, 3> green{0, 255, 0};
  EXPECT_NE(shownPixel(t.window(), 30, 20), green) << "dimmed under the barrier";
  Gtk::Widget* surface = dialog.surface();
  int sx = 0, sy = 0;
  ASSERT_TRUE(surface->translate_coordinates(t.window(), 0, 0, sx, sy));
  const auto inside = shownPixel(t.window(), sx + surface->get_allocated_width() / 2, sy + 2);
  EXPECT_GT(inside[0], 200) << "the dialog's surface shows over the rows";
}

TEST(Overlay, EntriesStayAboveModals) {
  test::UiTester t({.width = 420, .height = 700});
  ui::PageHost& host = t.mountPage(std::make_unique<FormPage>());
  auto bar = host.overlay().insert(
      ui::card(ui::text("Saved", AppTextStyle::text14Medium().white()),
               {.radius = 8, .color = Color::hex(0x2E7D32), .padding = Insets::symmetric(16, 12)}),
      {.alignment = ui::Alignment::topCenter, .margin = Insets::symmetric(16, 12)});
  host.overlay().showDialog([](ui::ModalRef) { return ui::text("Dialog body"); });
  t.pump();
  std::vector<Gtk::Widget*> kids;
  gtk_container_forall(
      GTK_CONTAINER(host.gobj()),
      [](GtkWidget* w, gpointer data) {
        static_cast<std::vector<Gtk::Widget*>*>(data)->push_back(Glib::wrap(w));
      },
      &kids);
  ASSERT_FALSE(kids.empty());
  EXPECT_EQ(kids.back(), bar.widget());
  t.screenshot("overlay-entry-above-dialog");
  bar.remove();
  bar.remove();
  EXPECT_FALSE(bar.mounted());
  EXPECT_FALSE(t.hasText("Saved"));
  // Navigating back closes the dialog first.
  EXPECT_TRUE(host.pop());
  EXPECT_FALSE(host.overlay().hasModal());
}

}  // namespace
}  // namespace veltaro

#include "app/core/ui/page_host.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/style_registry.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A page whose count lives in the page, shown differently in the two layouts.
class CounterPage : public ui::Page {
 public:
  int count = 0;
  int starts = 0;
  int disposes = 0;
  int phoneBuilds = 0;
  int desktopBuilds = 0;

  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    ++phoneBuilds;
    return ui::padding(
        ui::column({ui::text("Phone layout", AppTextStyle::text20Bold()), ui::gap(8),
                    ui::text("Count " + std::to_string(count), AppTextStyle::text16Medium()),
                    ui::gap(8),
                    ui::tap(ui::text("Add"), [this] { setState([this] { ++count; }); })}),
        Insets::all(16));
  }
  Gtk::Widget* buildDesktop(ui::BuildContext&) override {
    ++desktopBuilds;
    return ui::padding(
        ui::row({ui::text("Desktop layout", AppTextStyle::text24Bold()), ui::gap(24),
                 ui::text("Count " + std::to_string(count), AppTextStyle::text16Medium()),
                 ui::gap(24), ui::tap(ui::text("Add"), [this] { setState([this] { ++count; }); })}),
        Insets::all(24));
  }
  void start(ui::BuildContext&) override { ++starts; }
  void dispose() override { ++disposes; }
};

class TextPage : public ui::Page {
 public:
  explicit TextPage(std::string label, bool* disposed = nullptr)
      : label_(std::move(label)), disposed_(disposed) {}
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text(label_); }
  void dispose() override {
    if (disposed_ != nullptr) *disposed_ = true;
  }

 private:
  std::string label_;
  bool* disposed_;
};

TEST(PageHost, LayoutSwitchesAtNineHundredSixtyAndKeepsThePage) {
  test::UiTester t({.width = 1280, .height = 720});
  auto page = std::make_unique<CounterPage>();
  CounterPage* p = page.get();
  ui::PageHost& host = t.mountPage(std::move(page));
  EXPECT_TRUE(host.isDesktop());
  EXPECT_TRUE(t.hasText("Desktop layout"));
  ASSERT_TRUE(t.tap("Add"));
  ASSERT_TRUE(t.tap("Add"));
  EXPECT_TRUE(t.hasText("Count 2"));
  t.screenshot("page-host-desktop");

  t.resize(959, 720);
  EXPECT_FALSE(host.isDesktop());
  EXPECT_TRUE(t.hasText("Phone layout"));
  EXPECT_FALSE(t.hasText("Desktop layout"));
  EXPECT_TRUE(t.hasText("Count 2"));
  t.screenshot("page-host-phone");

  t.resize(960, 720);
  EXPECT_TRUE(t.hasText("Desktop layout"));
  EXPECT_EQ(host.top(), p);
  EXPECT_EQ(p->count, 2);
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->disposes, 0);
}

// A page that notes each layout it is laid out in, with the window's width at the time.
class LaidOutPage : public ui::Page {
 public:
  std::vector<std::pair<std::string, int>> laidOut;
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return noted("phone"); }
  Gtk::Widget* buildDesktop(ui::BuildContext&) override { return noted("desktop"); }

 private:
  Gtk::Widget* noted(const std::string& layout) {
    Gtk::Widget* w = ui::text(layout + " layout");
    w->signal_size_allocate().connect([this, w, layout](Gtk::Allocation&) {
      if (Gtk::Widget* top = w->get_toplevel())
        laidOut.emplace_back(layout, top->get_allocated_width());
    });
    return w;
  }
};

// The window's new width decides the layout before it is laid out: no frame shows a page in the
// layout of the width the window had.
TEST(PageHost, ALayoutIsNeverLaidOutInTheOtherLayoutsWidth) {
  test::UiTester t({.width = 900, .height = 720});
  auto page = std::make_unique<LaidOutPage>();
  LaidOutPage* p = page.get();
  ui::PageHost& host = t.mountPage(std::move(page));
  ASSERT_TRUE(t.hasText("phone layout"));
  for (const int width : {960, 959, 1280, 900}) {
    p->laidOut.clear();
    t.resize(width, 720);
    t.settle();
    const std::string layout = width >= 960 ? "desktop" : "phone";
    EXPECT_EQ(host.isDesktop(), width >= 960);
    EXPECT_TRUE(t.hasText(layout + " layout")) << width;
    for (const auto& [shown, windowWidth] : p->laidOut) {
      EXPECT_EQ(shown, windowWidth >= 960 ? "desktop" : "phone") << "at " << windowWidth;
    }
  }
}

TEST(PageHost, PageWithoutDesktopLayoutShowsItsPhoneLayout) {
  test::UiTester t({.width = 1280, .height = 720});
  t.mountPage(std::make_unique<TextPage>("Only phone"));
  EXPECT_TRUE(t.hasText("Only phone"));
}

TEST(PageHost, PopHandsTheResultBackAndDropsLateContinuations) {
  test::UiTester t({.width = 420, .height = 700});
  ui::PageHost& host = t.mountPage(std::make_unique<TextPage>("Home"));
  EXPECT_FALSE(host.pop());  // the last page stays

  bool disposed = false;
  std::string result;
  host.push(std::make_unique<TextPage>("Picker", &disposed), [&](std::any v) {
    if (auto* s = std::any_cast<std::string>(&v)) result = *s;
  });
  t.pump();
  EXPECT_TRUE(t.hasText("Picker"));
  EXPECT_FALSE(t.hasText("Home"));
  EXPECT_EQ(host.depth(), 2u);

  // Work the picker started, finishing only after it has gone.
  LifetimeToken pickerAlive = host.top()->lifetime();
  bool lateRan = false;
  postToMainLoop(pickerAlive, [&] { lateRan = true; });

  EXPECT_TRUE(host.pop(std::string("NABIL")));
  t.pump();
  EXPECT_EQ(result, "NABIL");
  EXPECT_TRUE(disposed);
  EXPECT_FALSE(pickerAlive.alive());
  EXPECT_FALSE(lateRan);
  EXPECT_TRUE(t.hasText("Home"));
  EXPECT_FALSE(t.hasText("Picker"));
}

TEST(PageHost, ReplaceAndGo) {
  test::UiTester t({.width = 420, .height = 700});
  ui::PageHost& host = t.mountPage(std::make_unique<TextPage>("A"));
  bool bDisposed = false, cDisposed = false;
  bool bPopped = false;
  host.push(std::make_unique<TextPage>("B", &bDisposed), [&](std::any) { bPopped = true; });
  host.replace(std::make_unique<TextPage>("C", &cDisposed));
  t.pump();
  EXPECT_EQ(host.depth(), 2u);
  EXPECT_TRUE(bDisposed);
  EXPECT_TRUE(bPopped);
  EXPECT_TRUE(t.hasText("C"));

  host.go(std::make_unique<TextPage>("D"));
  t.pump();
  EXPECT_EQ(host.depth(), 1u);
  EXPECT_TRUE(cDisposed);
  EXPECT_EQ(t.texts(), std::vector<std::string>{"D"});
}

// A page with a refreshable list that counts its refreshes and finishes when told.
class RefreshPage : public ui::Page {
 public:
  int refreshes = 0;
  std::function<void()> finish;
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    return ui::refreshable(ui::scroll(ui::text("Stocks")), [this](std::function<void()> done) {
      ++refreshes;
      finish = std::move(done);
    });
  }
};

class PlainRefreshPage : public ui::Page {
 public:
  int refreshes = 0;
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Plain"); }
  bool refresh() override {
    ++refreshes;
    return true;
  }
};

// The page's own widget: the named page region around its text.
Gtk::Widget* pageOf(test::UiTester& t, const std::string& text) {
  auto labels = t.findAll([&](Gtk::Widget* w) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    return label != nullptr && label->get_text() == text;
  });
  for (Gtk::Widget* w = labels.empty() ? nullptr : labels.front(); w != nullptr;
       w = w->get_parent()) {
    if (w->get_name().rfind("page-", 0) == 0) return w;
  }
  return nullptr;
}

// The picture of a page on its way out, or null.
Gtk::Widget* leavingPicture(test::UiTester& t) {
  auto found = t.findAll([](Gtk::Widget* w) { return w->get_name() == "leaving-page"; });
  return found.empty() ? nullptr : found.front();
}

TEST(PageHost, WithAPageTransitionAPushedPageRisesIntoPlace) {
  test::UiTester t({.width = 1280, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<TextPage>("A"));
  host.setPageTransition(ui::PageHost::PageTransition{.durationMs = 200, .slideFraction = 0.012});
  auto pageOf = [&](const std::string& text) { return veltaro::pageOf(t, text); };
  host.push(std::make_unique<TextPage>("B"));
  Gtk::Widget* page = pageOf("B");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->get_margin_top(), 10);  // 1.2 % of 800, rounded
  EXPECT_TRUE(t.pumpUntil([&] { return page->get_margin_top() == 0; }));
  EXPECT_TRUE(t.hasText("B"));

  // Without one, pages are placed at once.
  host.setPageTransition(std::nullopt);
  host.push(std::make_unique<TextPage>("C"));
  ASSERT_NE(pageOf("C"), nullptr);
  EXPECT_EQ(pageOf("C")->get_margin_top(), 0);
}

TEST(PageHost, WithAPageTransitionALeavingPageFadesOutOverThePageBelow) {
  test::UiTester t({.width = 1280, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<TextPage>("A"));
  host.setPageTransition(ui::PageHost::PageTransition{.durationMs = 200, .slideFraction = 0.012});
  auto leaving = [&] { return leavingPicture(t); };
  host.push(std::make_unique<TextPage>("B"));
  ASSERT_TRUE(t.pumpUntil([&] {
    Gtk::Widget* page = pageOf(t, "B");
    return page != nullptr && page->get_margin_top() == 0 && page->get_opacity() == 1.0;
  }));
  ASSERT_TRUE(host.pop());
  // The page below is the page at once; the leaving page is only a picture over it.
  EXPECT_TRUE(t.hasText("A"));
  EXPECT_FALSE(t.hasText("B"));
  ASSERT_NE(leaving(), nullptr);
  EXPECT_FALSE(t.covered(t.findText("A")));
  ASSERT_TRUE(t.pumpUntil([&] { return leaving() == nullptr; }, 2000));
  t.screenshot("page_host_after_back");

  // Popping several pages at once leaves from the top page straight to the one that stays; a
  // push during the way out drops the picture at once.
  host.push(std::make_unique<TextPage>("B"));
  host.push(std::make_unique<TextPage>("C"));
  t.pump();
  host.popUntil([&](ui::Page& p) { return &p == host.pageAt(0); });
  EXPECT_EQ(host.depth(), 1u);
  EXPECT_TRUE(t.hasText("A"));
  EXPECT_NE(leaving(), nullptr);
  host.push(std::make_unique<TextPage>("D"));
  EXPECT_EQ(leaving(), nullptr);

  // Without a transition a page leaves at once.
  host.setPageTransition(std::nullopt);
  ASSERT_TRUE(host.pop());
  EXPECT_EQ(leaving(), nullptr);
  EXPECT_TRUE(t.hasText("A"));
}

// A page with a fade of its own, as the search page has.
class FadePage : public TextPage {
 public:
  using TextPage::TextPage;
  std::optional<OwnFade> ownFade() const override { return OwnFade{.inMs = 280, .outMs = 220}; }
};

TEST(PageHost, APageWithItsOwnFadeNeitherRisesNorSinksAndLeavesTheHostsTransitionAlone) {
  test::UiTester t({.width = 1280, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<TextPage>("A"));
  host.setPageTransition(ui::PageHost::PageTransition{.durationMs = 200, .slideFraction = 0.012});
  auto leaving = [&] { return leavingPicture(t); };
  host.push(std::make_unique<FadePage>("S"));
  ASSERT_NE(pageOf(t, "S"), nullptr);
  EXPECT_EQ(pageOf(t, "S")->get_margin_top(), 0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S"); }));
  t.pump();
  // It fades out over the page below.
  ASSERT_TRUE(host.pop());
  EXPECT_TRUE(t.hasText("A"));
  EXPECT_NE(leaving(), nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return leaving() == nullptr; }, 2000));
  // The next page comes with the host's own transition again.
  host.push(std::make_unique<TextPage>("B"));
  ASSERT_NE(pageOf(t, "B"), nullptr);
  EXPECT_EQ(pageOf(t, "B")->get_margin_top(), 10);
}

// A strip of chips that scrolls sideways: its scroll bar needs some width of its own.
class StripPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    ui::Children chips;
    for (int i = 0; i < 12; ++i) chips.push_back(ui::text("Chip " + std::to_string(i)));
    return ui::column(
        {ui::scroll(ui::row(chips, {.spacing = 8}), {.vertical = false, .horizontal = true}),
         ui::text("Strip page")});
  }
};

TEST(PageHost, APagePoppedBeforeItWasPlacedLeavesWithoutAToolkitComplaint) {
  // Pushed and popped within one frame (a click, then a back before the layout), the leaving
  // page was never placed: nothing of it was on screen, so it leaves at once, with no picture
  // for which its scroll bar would be laid out in a strip narrower than itself.
  test::UiTester t({.width = 1280, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<TextPage>("A"));
  host.setPageTransition(ui::PageHost::PageTransition{.durationMs = 200, .slideFraction = 0.012});
  {
    test::ToolkitComplaints complaints;
    host.push(std::make_unique<StripPage>());
    ASSERT_TRUE(host.pop());
    EXPECT_TRUE(t.findAll([](Gtk::Widget* w) { return w->get_name() == "leaving-page"; }).empty());
    t.pump();
    EXPECT_EQ(complaints.text(), "");
  }
  EXPECT_TRUE(t.hasText("A"));
  EXPECT_FALSE(t.hasText("Strip page"));
}

TEST(PageHost, F5AndCtrlRRefreshTheShownPageOnceAtATime) {
  test::UiTester t({.width = 420, .height = 700});
  auto page = std::make_unique<RefreshPage>();
  RefreshPage* p = page.get();
  t.mountPage(std::move(page));
  t.key(GDK_KEY_F5);
  EXPECT_EQ(p->refreshes, 1);
  t.key(GDK_KEY_r, GDK_CONTROL_MASK);  // still running: ignored
  EXPECT_EQ(p->refreshes, 1);
  ASSERT_TRUE(p->finish);
  p->finish();
  t.key(GDK_KEY_r, GDK_CONTROL_MASK);
  EXPECT_EQ(p->refreshes, 2);

  auto plain = std::make_unique<PlainRefreshPage>();
  PlainRefreshPage* q = plain.get();
  t.host()->push(std::move(plain));
  t.pump();
  t.key(GDK_KEY_F5);
  EXPECT_EQ(q->refreshes, 1);
  EXPECT_EQ(p->refreshes, 2);
}

class PalettePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    return ui::card(ui::text("Background " + AppColors::background().css()),
                    {.color = AppColors::card()});
  }
};

TEST(PageHost, ThemeSwitchRegeneratesTheSheetAndRebuildsPages) {
  test::UiTester t({.width = 420, .height = 300, .dark = true});
  t.mountPage(std::make_unique<PalettePage>());
  auto& styles = ui::StyleRegistry::instance();
  const BoxStyle look{.color = Color::hex(0x123456), .radius = 6};
  const std::string cls = styles.classFor(look);
  EXPECT_TRUE(t.hasText("Background #030712"));
  EXPECT_NE(styles.baseCssText().find("background-color: #030712"), std::string::npos);
  t.screenshot("theme-switch-dark");

  t.setDark(false);
  EXPECT_TRUE(t.hasText("Background #ffffff"));
  EXPECT_NE(styles.baseCssText().find(".vx-root { background-color: #ffffff"), std::string::npos);
  EXPECT_EQ(styles.classFor(look), cls);  // interned looks keep their classes
  t.screenshot("theme-switch-light");
  t.setDark(true);
}

// The theme notifier sets the palette by itself when it starts (here: light while the sheet is
// dark); a screen opened in the dark theme afterwards still gets the dark palette with the sheet.
TEST(PageHost, DarkThemeScreenAfterThePaletteWasSetLightOnItsOwnIsDarkThroughout) {
  { test::UiTester warm({.width = 420, .height = 300, .dark = true}); }
  AppColors::updateForTheme(false);
  test::UiTester t({.width = 420, .height = 300, .dark = true});
  t.mountPage(std::make_unique<PalettePage>());
  EXPECT_TRUE(AppColors::isDark());
  EXPECT_EQ(AppColors::card(), Palette::dark().card);
  EXPECT_TRUE(t.hasText("Background #030712"));
  EXPECT_TRUE(ui::StyleRegistry::instance().isDark());
}

class MountedCountNotifier : public Notifier<int> {
 public:
  int build() override { return 7; }
};
const NotifierProvider<MountedCountNotifier> mountedCountProvider("mountedCountProvider");

// Reads a provider on every build and counts its builds outside itself.
class ProviderReadingPage : public ui::Page {
 public:
  explicit ProviderReadingPage(int& builds) : builds_(builds) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    ++builds_;
    return ui::text("Count " + std::to_string(ctx.watch(mountedCountProvider)));
  }

 private:
  int& builds_;
};

// A test that mounts a page host of its own, over providers it frees after the tester: the
// host's pages end with the tester, so a later theme change rebuilds nothing against them (the
// next test's tester sets the theme as it starts).
TEST(PageHost, AHostMountedInATesterTakesNoThemeChangeAfterTheTesterWent) {
  auto container = std::make_unique<ProviderContainer>();
  int builds = 0;
  {
    test::UiTester t({.width = 420, .height = 300, .dark = true});
    auto* host = Gtk::make_managed<ui::PageHost>(container.get());
    t.mount(host);
    EXPECT_EQ(t.host(), host);
    host->push(std::make_unique<ProviderReadingPage>(builds));
    t.pump();
    EXPECT_TRUE(t.hasText("Count 7"));
    t.setDark(false);
    EXPECT_EQ(builds, 2);  // while mounted, a theme change rebuilds the page
  }
  container.reset();
  auto& styles = ui::StyleRegistry::instance();
  styles.applyThemeMode(true);
  styles.applyThemeMode(false);
  EXPECT_EQ(builds, 2);
  styles.applyThemeMode(true);
}

// A tester that mounts another widget over a host ends the host's pages there and then.
TEST(PageHost, MountingOverAHostEndsItsPages) {
  test::UiTester t({.width = 420, .height = 300, .dark = true});
  auto* host = Gtk::make_managed<ui::PageHost>(&t.container());
  t.mount(host);
  bool disposed = false;
  host->push(std::make_unique<TextPage>("Under", &disposed));
  t.pump();
  t.mount(ui::text("Over"));
  EXPECT_TRUE(disposed);
  EXPECT_EQ(t.host(), nullptr);
  EXPECT_TRUE(t.hasText("Over"));
}

// A page with a field on screen and one in a part of the page that was never shown.
class HiddenFieldPage : public ui::Page {
 public:
  Gtk::Entry* hidden = nullptr;
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    auto* shown = Gtk::make_managed<Gtk::Entry>();
    shown->set_name("shown-field");
    hidden = Gtk::make_managed<Gtk::Entry>();
    hidden->set_name("hidden-field");
    hidden->show();
    auto* drawer = Gtk::make_managed<Gtk::Box>();
    drawer->add(*hidden);  // the drawer itself is never shown
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    column->add(*shown);
    column->add(*drawer);
    shown->show();
    column->show();
    return column;
  }
};

TEST(PageHost, KeysNeverGoToAFieldThatIsNotOnScreen) {
  // A field given the focus while it sits in a part of the page never shown would take every
  // key out of sight, and GTK would complain for it and each of its ancestors on every key.
  test::UiTester t({.width = 420, .height = 700});
  auto page = std::make_unique<HiddenFieldPage>();
  HiddenFieldPage* p = page.get();
  t.mountPage(std::move(page));
  ASSERT_NE(p->hidden, nullptr);
  ASSERT_FALSE(p->hidden->get_mapped());
  p->hidden->grab_focus();
  ASSERT_EQ(t.window().get_focus(), p->hidden);
  test::ToolkitComplaints complaints;
  t.key(GDK_KEY_a);
  t.key(GDK_KEY_b);
  EXPECT_EQ(complaints.text(), "");
  EXPECT_EQ(p->hidden->get_text(), "");
  EXPECT_NE(t.window().get_focus(), p->hidden);
  // A field on screen keeps its keys.
  auto* shown = dynamic_cast<Gtk::Entry*>(t.find("shown-field"));
  ASSERT_NE(shown, nullptr);
  shown->grab_focus();
  t.key(GDK_KEY_c);
  EXPECT_EQ(t.window().get_focus(), shown);
}

TEST(PageHost, AFocusedFieldDestroyedOutOfTurnLeavesNoFocusBehind) {
  // GTK lets go of a window's focus only through the containers' focus children; with that
  // chain broken, a destroyed field stayed the window's focus and the next key went to freed
  // memory.
  test::UiTester t({.width = 420, .height = 700});
  auto page = std::make_unique<HiddenFieldPage>();
  t.mountPage(std::move(page));
  auto* shown = dynamic_cast<Gtk::Entry*>(t.find("shown-field"));
  ASSERT_NE(shown, nullptr);
  shown->grab_focus();
  ASSERT_EQ(t.window().get_focus(), shown);
  Gtk::Container* column = shown->get_parent();
  gtk_container_set_focus_child(column->gobj(), nullptr);
  GtkWidget* field = GTK_WIDGET(shown->gobj());
  gtk_widget_destroy(field);
  EXPECT_EQ(gtk_window_get_focus(t.window().gobj()), nullptr);
  test::ToolkitComplaints complaints;
  t.key(GDK_KEY_a);
  EXPECT_EQ(complaints.text(), "");
}

// A key sent to `window` as the X server sends it.
void sendKey(Gtk::Window& window, GdkEventType type, guint keyval) {
  GdkWindow* gdkWindow = window.get_window()->gobj();
  GdkEvent* e = gdk_event_new(type);
  e->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
  e->key.send_event = TRUE;
  e->key.time = GDK_CURRENT_TIME;
  e->key.keyval = keyval;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
  gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
  gtk_main_do_event(e);
  gdk_event_free(e);
}

TEST(FocusGuard, AWindowTakesTheKeysOfAFieldNotOnScreenYet) {
  // As in the toolkit's file chooser after Ctrl+L: the focus is on a field that is shown but not
  // on screen yet (here a stack's page not in view), and keys arrive. GTK handed them to the
  // field and complained; a field never shown lets go of the focus, and the key goes to the window.
  test::UiTester t({.width = 420, .height = 300});
  Gtk::Window dialog;
  dialog.set_default_size(300, 200);
  ui::guardKeysOfUnshownFocus(dialog);
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  auto* front = Gtk::make_managed<Gtk::Label>("front");
  auto* field = Gtk::make_managed<Gtk::Entry>();
  auto* drawer = Gtk::make_managed<Gtk::Box>();
  auto* hidden = Gtk::make_managed<Gtk::Entry>();
  drawer->add(*hidden);  // the drawer itself is never shown
  hidden->show();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  stack->add(*front, "front");
  stack->add(*field, "field");
  column->add(*stack);
  column->add(*drawer);
  dialog.add(*column);
  front->show();
  field->show();
  stack->show();
  column->show();
  dialog.show();
  t.pumpUntil([&] { return front->get_mapped(); });
  ASSERT_FALSE(field->get_mapped());
  ASSERT_TRUE(field->is_visible());
  field->grab_focus();
  ASSERT_EQ(dialog.get_focus(), field);
  test::ToolkitComplaints complaints;
  sendKey(dialog, GDK_KEY_PRESS, GDK_KEY_a);
  sendKey(dialog, GDK_KEY_RELEASE, GDK_KEY_a);
  EXPECT_EQ(complaints.text(), "");
  EXPECT_EQ(dialog.get_focus(), field) << "the field keeps the focus it is about to show with";
  stack->set_visible_child(*field);
  t.pumpUntil([&] { return field->get_mapped(); });
  sendKey(dialog, GDK_KEY_PRESS, GDK_KEY_b);
  sendKey(dialog, GDK_KEY_RELEASE, GDK_KEY_b);
  EXPECT_EQ(field->get_text(), "b") << "on screen, it takes its keys";

  hidden->grab_focus();
  ASSERT_EQ(dialog.get_focus(), hidden);
  sendKey(dialog, GDK_KEY_PRESS, GDK_KEY_c);
  sendKey(dialog, GDK_KEY_RELEASE, GDK_KEY_c);
  EXPECT_EQ(complaints.text(), "");
  EXPECT_EQ(hidden->get_text(), "");
  EXPECT_NE(dialog.get_focus(), hidden);
}

}  // namespace
}  // namespace veltaro

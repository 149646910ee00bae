#include "app/shell/desktop/widgets/desktop_shell_host.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <algorithm>
#include <functional>

#include "app/core/bootstrap/first_frame_hold.h"
#include "app/core/network/market_sse_hub.h"
#include "app/core/root/ui/app_root.h"
#include "app/core/root/ui/root_content.h"
#include "app/core/router/app_router.h"
#include "app/core/router/router.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/state/connection_state.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/shell/desktop/desk_modal_observer.h"
#include "app/shell/desktop/desk_nav.h"
#include "app/shell/desktop/desk_notifications_controller.h"
#include "app/shell/desktop/widgets/desk_bars.h"
#include "app/shell/desktop/widgets/desk_command_palette.h"
#include "app/shell/desktop/widgets/desk_dimmer.h"
#include "app/shell/desktop/widgets/desk_sidebar.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/quiet_sse.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// `w` and every widget inside it, in tree order.
std::vector<Gtk::Widget*> widgetsIn(Gtk::Widget* w) {
  std::vector<Gtk::Widget*> out;
  if (w == nullptr) return out;
  out.push_back(w);
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      auto inner = widgetsIn(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

class FakeStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    auto list = std::make_shared<std::vector<StockModel>>();
    for (auto [symbol, name, ltp, pct] :
         {std::tuple{"NABIL", "Nabil Bank Limited", 512.3, 1.25},
          std::tuple{"NABBC", "Narayani Development Bank", 1020.0, -0.4},
          std::tuple{"NICA", "NIC Asia Bank", 700.0, 0.0}}) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = name;
      s.ltp = ltp;
      s.changePercent = pct;
      list->push_back(s);
    }
    return AppState<StockListPtr>::success(list);
  }
};

class FakeIndices : public MarketIndicesNotifier {
 public:
  AppState<IndexListPtr> build() override {
    auto list = std::make_shared<std::vector<MarketIndexModel>>();
    for (auto [name, value, change, pct] : {std::tuple{"NEPSE Index", 2745.5, 33.4, 1.23},
                                            std::tuple{"Sensitive Index", 480.2, -1.0, -0.2},
                                            std::tuple{"Float Index", 190.0, 0.5, 0.26}}) {
      MarketIndexModel m;
      m.index = name;
      m.currentValue = value;
      m.change = change;
      m.perChange = pct;
      list->push_back(m);
    }
    list->front().key = "NEPSE";
    return AppState<IndexListPtr>::success(list);
  }
  void push(std::vector<MarketIndexModel> list) {
    setState(AppState<IndexListPtr>::success(
        std::make_shared<std::vector<MarketIndexModel>>(std::move(list))));
  }
};

class FakeSummary : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override {
    MarketSummary summary;
    summary.marketStatus = "open";
    summary.asOf = "2:45 PM";
    summary.increased = 120;
    summary.declined = 85;
    summary.unchanged = 14;
    summary.totalTurnover = 4523456789.5;
    return summary;
  }
  void push(MarketSummary summary) { setState(std::move(summary)); }
};

Router::Config shellRoutes() {
  Router::Config config;
  auto any = [](const RouterState&, std::string&) { return std::optional<std::any>(1); };
  config.routes = {{"/home", "Home", any},
                   {"/stock-detail", "Stock detail", any},
                   {"/watchlist", "Watchlist", any},
                   {"/settings", "Settings", any},
                   {"/notifications", "Notifications", any},
                   {"/live-nepse", "Live NEPSE", any}};
  config.initialLocation = "/home";
  return config;
}

class DesktopShellTest : public ::testing::Test {
 protected:
  // Unmounted: the shell is built and nothing of the main loop has run yet.
  explicit DesktopShellTest(bool mounted = true)
      : tester({.width = 1280, .height = 800, .dark = false}),
        container(
            {stockProvider.overrideWith([] { return std::make_unique<FakeStocks>(); }),
             marketIndicesProvider.overrideWith([] { return std::make_unique<FakeIndices>(); }),
             marketSummaryStreamProvider.overrideWith(
                 [] { return std::make_unique<FakeSummary>(); })}),
        router(shellRoutes()) {
    DeskNav::useRouter(&router);
    router.start();
    pages = std::make_unique<ui::PageHost>(&container);
    sync = std::make_unique<RouterPageSync>(router, *pages, table);
    shellOwner = std::make_unique<DesktopShellHost>(container, *pages);
    shell = shellOwner.get();
    deskHomeMounted().set(true);
    if (mounted) tester.mount(shell);
  }
  ~DesktopShellTest() override {
    // The frame goes first, then the pages, then the providers.
    tester.mount(ui::text(""));
    shellOwner.reset();
    sync.reset();
    pages->shutdown();
    deskHomeMounted().set(false);
    DeskNav::useRouter(nullptr);
  }
  bool shown(const std::string& name) {
    Gtk::Widget* w = tester.find(name);
    return w != nullptr && w->get_is_drawable();
  }

  test::UiTester tester;
  ProviderContainer container;
  Router router;
  RoutePageTable table;
  std::unique_ptr<ui::PageHost> pages;
  std::unique_ptr<RouterPageSync> sync;
  std::unique_ptr<DesktopShellHost> shellOwner;
  DesktopShellHost* shell = nullptr;
};

// The start's hold on the window's first frame, in place before the shell is built.
struct HeldFirstFrame {
  HeldFirstFrame() {
    holdFirstFrame([this] { ++released; });
  }
  ~HeldFirstFrame() { releaseFirstFrame(); }
  int released = 0;
};

class DesktopShellLaunchTest : public HeldFirstFrame, public DesktopShellTest {
 protected:
  DesktopShellLaunchTest() : DesktopShellTest(false) {}
};

TEST_F(DesktopShellLaunchTest, TheWindowShowsOnceTheSplashLogoIsIn) {
  // The splash's fade once the window is out, drawn out: a busy machine's turns until the
  // release do not see it through before the check.
  test::SlowAnimations slow(10);
  EXPECT_EQ(released, 0) << "shown before the logo was read";
  const auto start = tester.clock().now();
  tester.mount(shell);
  ASSERT_TRUE(tester.pumpUntil([&] { return released > 0; }));
  EXPECT_EQ(tester.clock().now(), start) << "it waited for the time-out, not the logo";
  EXPECT_TRUE(shell->splashVisible());
}

TEST_F(DesktopShellLaunchTest, TheWindowShowsAfterASecondAtMostWhileTheLogoIsComing) {
  // No turn of the main loop: the logo's decode cannot have come in.
  tester.clock().advance(std::chrono::milliseconds(999));
  EXPECT_EQ(released, 0);
  tester.clock().advance(std::chrono::milliseconds(1));
  EXPECT_EQ(released, 1);
  // The logo coming in later releases nothing more.
  tester.mount(shell);
  tester.pump();
  EXPECT_EQ(released, 1);
}

TEST_F(DesktopShellTest, WideWindowFramesHomeWithRailBarsAndStatus) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  tester.pump();
  EXPECT_TRUE(shown("desk-sidebar"));
  EXPECT_TRUE(shown("desk-topbar"));
  EXPECT_TRUE(shown("desk-statusbar"));
  EXPECT_TRUE(shown("topbar-label"));
  // The search trigger takes the room there is, up to 420 px.
  EXPECT_EQ(tester.find("topbar-search")->get_allocated_width(), 420);
  EXPECT_TRUE(tester.hasText("Market open"));
  // An open market pulses in the ticker and the status bar.
  EXPECT_TRUE(shown("topbar-live"));
  EXPECT_TRUE(shown("status-live"));
  EXPECT_TRUE(tester.hasText("Trading Desk"));
  EXPECT_TRUE(tester.hasText("NEPSE"));
  // The market's breadth and turnover fit beside the chips at this width.
  EXPECT_TRUE(shown("status-breadth"));
  EXPECT_TRUE(tester.hasText("120"));
  EXPECT_TRUE(tester.hasText("Turnover"));
  tester.screenshot("desk_shell_home_light");
  tester.setDark(true);
  tester.pump();
  // The frame's surface fades to the dark canvas.
  EXPECT_TRUE(
      tester.pumpUntil([&] { return shell->surfaceColor() == DeskPalette::of(true).canvas; }));
  tester.screenshot("desk_shell_home_dark");

  // The rail opens a section; the top bar then offers back.
  ASSERT_TRUE(tester.tap("rail-watchlist"));
  ASSERT_TRUE(tester.pumpUntil([&] { return router.stack().size() == 2; }));
  EXPECT_EQ(DeskNav::stackPaths().back(), "/watchlist");
  tester.key(GDK_KEY_bracketleft, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return router.stack().size() == 1; }));
}

// The pages take the room the frame leaves them: one that needs more height scrolls as a whole,
// with a bar that says so, instead of being cut off at the window's foot; one that fits shows no
// bar.
TEST_F(DesktopShellTest, PagesTallerThanTheFrameScrollWithABarInsteadOfBeingCutOff) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  tester.settle();
  Gtk::ScrolledWindow* view = nullptr;
  for (Gtk::Widget* w = pages->get_parent(); w != nullptr && view == nullptr; w = w->get_parent())
    view = dynamic_cast<Gtk::ScrolledWindow*>(w);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->get_vscrollbar()->get_is_drawable());
  pages->set_size_request(-1, 1500);
  tester.settle();
  EXPECT_LT(view->get_allocated_height(), 1500);
  EXPECT_TRUE(view->get_vscrollbar()->get_is_drawable());
  view->get_vadjustment()->set_value(view->get_vadjustment()->get_upper());
  tester.settle();
  int x = 0, foot = 0;
  pages->translate_coordinates(*view, 0, pages->get_allocated_height(), x, foot);
  EXPECT_EQ(foot, view->get_allocated_height()) << "the page's foot is not scrolled into view";
  pages->set_size_request(-1, -1);
  tester.settle();
  EXPECT_FALSE(view->get_vscrollbar()->get_is_drawable());
}

// Neither bar pulses "live" over data that stopped: once the stream drops, the ticker's and the
// status bar's live dots give way to the cue's still warning dot, and come back with the data.
TEST_F(DesktopShellTest, NoLiveDotOnEitherBarWhileTheDataHasStopped) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  ConnectionMonitor& monitor = *container.notifier(connectionStateProvider).monitor();
  monitor.streamState(StreamState::connecting);
  monitor.streamEvent();
  tester.pump();
  ASSERT_TRUE(shown("topbar-live"));
  ASSERT_TRUE(shown("status-live"));

  monitor.streamState(StreamState::waiting);
  ASSERT_TRUE(tester.pumpUntil([&] { return shown("topbar-cue-dot"); }));
  EXPECT_FALSE(shown("topbar-live"));
  EXPECT_FALSE(shown("status-live"));
  EXPECT_TRUE(shown("status-cue-dot"));
  EXPECT_TRUE(shown("topbar-ticker"));

  monitor.streamState(StreamState::open);
  monitor.streamEvent();
  ASSERT_TRUE(tester.pumpUntil([&] { return shown("topbar-live"); }));
  EXPECT_TRUE(shown("status-live"));
  EXPECT_FALSE(shown("topbar-cue-dot"));
}

// The unread badge sits on the bell's top-right corner, 5 px past its right edge and 3 px above
// its top, whole: nothing of it falls outside the part of the bar that shows it.
class TopBarPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return buildDeskTopBar(ctx, DeskTopBarProps{});
  }
};

TEST(DesktopTopBar, TheUnreadBadgeSitsWholeOnTheBellsCorner) {
  test::UiTester tester({.width = 1280, .height = 300});
  tester.mountPage(
      std::make_unique<TopBarPage>(),
      {deskUnreadNotificationsProvider.overrideWithValue(7),
       stockProvider.overrideWith([] { return std::make_unique<FakeStocks>(); }),
       marketIndicesProvider.overrideWith([] { return std::make_unique<FakeIndices>(); }),
       marketSummaryStreamProvider.overrideWith([] { return std::make_unique<FakeSummary>(); })});
  tester.settle();
  Gtk::Widget* bell = tester.find("topbar-notifications");
  Gtk::Widget* badge = tester.find("topbar-badge");
  ASSERT_NE(bell, nullptr);
  ASSERT_NE(badge, nullptr);
  ASSERT_TRUE(tester.hasText("7"));
  Gtk::Widget* overlay = badge->get_parent();
  int bx = 0, by = 0, ox = 0, oy = 0;
  ASSERT_TRUE(bell->translate_coordinates(tester.window(), 0, 0, bx, by));
  ASSERT_TRUE(badge->translate_coordinates(tester.window(), 0, 0, ox, oy));
  const int badgeRight = ox + badge->get_allocated_width();
  EXPECT_EQ(badgeRight, bx + bell->get_allocated_width() + 5);
  EXPECT_EQ(oy, by - 3);
  int lx = 0, ly = 0;
  ASSERT_TRUE(overlay->translate_coordinates(tester.window(), 0, 0, lx, ly));
  EXPECT_GE(ox, lx);
  EXPECT_GE(oy, ly);
  EXPECT_LE(badgeRight, lx + overlay->get_allocated_width());
  EXPECT_LE(oy + badge->get_allocated_height(), ly + overlay->get_allocated_height());
}

// A live push changes the figures of the top bar's ticker and of the status bar where they are
// shown: the bars' widgets stay until the market opens or closes.
TEST_F(DesktopShellTest, ALivePushChangesTheBarsFiguresInPlace) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  tester.pump();
  Gtk::Widget* status = tester.find("desk-statusbar");
  Gtk::Widget* ticker = tester.find("topbar-ticker");
  Gtk::Widget* advanced = tester.findShown("120");
  Gtk::Widget* nepse = tester.findShown("2,745.50");
  const auto barWidgets = [&] {
    return std::pair(widgetsIn(tester.find("desk-statusbar")),
                     widgetsIn(tester.find("topbar-ticker")));
  };
  const auto shownBars = barWidgets();
  ASSERT_NE(status, nullptr);
  ASSERT_NE(ticker, nullptr);
  ASSERT_NE(advanced, nullptr);
  ASSERT_NE(nepse, nullptr);
  test::PackCounter built;
  auto& summaries = static_cast<FakeSummary&>(container.notifier(marketSummaryStreamProvider));
  MarketSummary summary = *summaries.state();
  summary.increased = 121;
  summary.asOf = "2:46 PM";
  summaries.push(summary);
  auto& indices = static_cast<FakeIndices&>(container.notifier(marketIndicesProvider));
  std::vector<MarketIndexModel> list = **container.read(marketIndicesProvider).data();
  list.front().currentValue = 2750.25;
  indices.push(list);
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("121"); }));
  EXPECT_TRUE(tester.hasText("2,750.25"));
  EXPECT_TRUE(tester.hasText("2:46 PM"));
  EXPECT_EQ(tester.find("desk-statusbar"), status);
  EXPECT_EQ(tester.find("topbar-ticker"), ticker);
  EXPECT_EQ(tester.findShown("121"), advanced);
  EXPECT_EQ(tester.findShown("2,750.25"), nepse);
  EXPECT_EQ(barWidgets(), shownBars);
  // Nothing was built for the push.
  EXPECT_EQ(built.count(), 0);

  // NEPSE turns from a gain to a loss: its change takes the loss colour, as the Sensitive
  // index's does.
  auto percents = [&] {
    std::vector<Gtk::Widget*> out;
    std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
      if (const char* text = ui::shownText(w->gobj());
          text != nullptr && std::string(text).ends_with("%"))
        out.push_back(w);
      if (auto* c = dynamic_cast<Gtk::Container*>(w))
        for (Gtk::Widget* child : c->get_children()) walk(child);
    };
    walk(tester.find("desk-statusbar"));
    return out;
  };
  auto colour = [](Gtk::Widget* l) {
    return l->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL).to_string();
  };
  ASSERT_GE(percents().size(), 2u);
  EXPECT_NE(colour(percents()[0]), colour(percents()[1]));
  const std::string gainText = ui::shownText(percents()[0]->gobj());
  list.front().perChange = -0.5;
  indices.push(list);
  ASSERT_TRUE(tester.pumpUntil([&] { return ui::shownText(percents()[0]->gobj()) != gainText; }));
  EXPECT_EQ(colour(percents()[0]), colour(percents()[1]));
  // In the same widgets.
  EXPECT_EQ(barWidgets(), shownBars);

  // The market closes: the live dot goes, so the bars are built again.
  summary.marketStatus = "closed";
  summaries.push(summary);
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("Market closed"); }));
  EXPECT_NE(tester.find("desk-statusbar"), status);
}

// Below the desktop width the bars are hidden: a push leaves them as they are (not even the
// market's close, which builds them anew), and they show the market as it is once they are back.
TEST_F(DesktopShellTest, HiddenBarsWaitForTheWindowToWidenBeforeTakingAPush) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  // The bar's widget, cleared by the toolkit if the bar is built anew and the old one freed.
  gpointer status = tester.find("desk-statusbar")->gobj();
  g_object_add_weak_pointer(G_OBJECT(status), &status);
  tester.resize(900, 800);
  ASSERT_TRUE(tester.pumpUntil([&] { return !shell->chromeShown(); }));
  auto& summaries = static_cast<FakeSummary&>(container.notifier(marketSummaryStreamProvider));
  MarketSummary summary = *summaries.state();
  summary.marketStatus = "closed";
  summaries.push(summary);
  tester.pump();
  tester.advance(std::chrono::seconds(1));
  tester.pump();
  EXPECT_NE(status, nullptr);
  tester.resize(1280, 800);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown(); }));
  EXPECT_TRUE(tester.pumpUntil([&] { return tester.hasText("Market closed"); }));
  if (status != nullptr) g_object_remove_weak_pointer(G_OBJECT(status), &status);
}

// A push whose figures keep their widths (other digits in the same places, the ticker's change
// and the turnover of several words among them) redraws them and lays nothing out.
TEST_F(DesktopShellTest, APushOfFiguresOfTheSameWidthsLaysNothingOut) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  tester.settle();
  auto& summaries = static_cast<FakeSummary&>(container.notifier(marketSummaryStreamProvider));
  auto& indices = static_cast<FakeIndices&>(container.notifier(marketIndicesProvider));
  // Every widget of the two bars, down to the figures.
  std::vector<Gtk::Widget*> laidOut;
  std::vector<sigc::connection> counted;
  for (const char* bar : {"desk-topbar", "desk-statusbar"}) {
    for (Gtk::Widget* w : widgetsIn(tester.find(bar))) {
      counted.push_back(
          w->signal_size_allocate().connect([&, w](Gtk::Allocation&) { laidOut.push_back(w); }));
    }
  }
  MarketSummary summary = *summaries.state();
  summary.increased = 121;
  summary.totalTurnover = 4623456789.5;
  summaries.push(summary);
  std::vector<MarketIndexModel> list = **container.read(marketIndicesProvider).data();
  list.front().currentValue = 2746.5;
  list.front().change = 34.4;
  list.front().perChange = 1.25;
  indices.push(list);
  const std::string change = DeskFormat::signedValue(34.4) + "  " + DeskFormat::percent(1.25);
  const std::string turnover = DeskFormat::rupees(4623456789.5);
  ASSERT_TRUE(tester.pumpUntil([&] {
    return tester.hasText("121") && tester.hasText("2,746.50") && tester.hasText(change) &&
           tester.hasText(turnover);
  }));
  tester.settle();
  EXPECT_TRUE(laidOut.empty()) << laidOut.size() << " allocated, the first a "
                               << G_OBJECT_TYPE_NAME(laidOut.front()->gobj());
  for (auto& c : counted) c.disconnect();
}

// A count that gains a digit is shown whole: its figure gets the width of its new text, and the
// figure after it moves along.
TEST_F(DesktopShellTest, ACountThatGainsADigitIsShownWhole) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  auto& summaries = static_cast<FakeSummary&>(container.notifier(marketSummaryStreamProvider));
  MarketSummary summary = *summaries.state();
  summary.increased = 77;
  summary.declined = 38;
  summaries.push(summary);
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("77") && tester.hasText("38"); }));
  tester.settle();
  for (const auto& [increased, declined] : {std::pair{771, 38}, std::pair{7712, 389}}) {
    summary.increased = increased;
    summary.declined = declined;
    summaries.push(summary);
    const std::string up = std::to_string(increased), down = std::to_string(declined);
    ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText(up) && tester.hasText(down); }));
    tester.settle();
    auto* upFigure = dynamic_cast<ui::FigureLabel*>(tester.findShown(up));
    auto* downFigure = dynamic_cast<ui::FigureLabel*>(tester.findShown(down));
    ASSERT_NE(upFigure, nullptr);
    ASSERT_NE(downFigure, nullptr);
    EXPECT_GE(upFigure->get_allocated_width(), upFigure->textWidth()) << up;
    EXPECT_GE(downFigure->get_allocated_width(), downFigure->textWidth()) << down;
    int upX = 0, downX = 0, y = 0;
    upFigure->translate_coordinates(tester.window(), 0, 0, upX, y);
    downFigure->translate_coordinates(tester.window(), 0, 0, downX, y);
    EXPECT_GE(downX, upX + upFigure->textWidth()) << up << " runs into " << down;
  }
}

TEST_F(DesktopShellTest, ShortcutsGoByTheKeyShiftAndMetaAside) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  auto press = [&](guint keyval, guint state) {
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = keyval;
    event.state = state;
    return shell->handleKey(&event);
  };
  struct Case {
    guint keyval;
    guint state;
    bool handled;
  };
  const Case cases[] = {
      {GDK_KEY_KP_3, GDK_CONTROL_MASK, false},  // the keypad's digits are not the main row's
      {GDK_KEY_0, GDK_CONTROL_MASK, false},
      {GDK_KEY_b, GDK_CONTROL_MASK | GDK_MOD1_MASK, false},
      {GDK_KEY_B, GDK_CONTROL_MASK | GDK_SHIFT_MASK, true},
      {GDK_KEY_3, GDK_CONTROL_MASK | GDK_SUPER_MASK, true},
      {GDK_KEY_q, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(press(c.keyval, c.state), c.handled) << gdk_keyval_name(c.keyval);
  }
  // Ctrl+Shift+B chose a collapsed rail; Ctrl+3 opened the watchlist.
  EXPECT_EQ(container.read(deskSidebarCollapsedProvider), std::optional(true));
  ASSERT_TRUE(tester.pumpUntil([&] { return router.stack().size() == 2; }));
  EXPECT_EQ(DeskNav::stackPaths().back(), "/watchlist");
}

// The narrow window has no frame and none of the frame's keys, but the palette still comes with
// Ctrl+K and stays open across the line.
TEST_F(DesktopShellTest, NarrowWindowShowsThePhoneLayoutWithThePaletteButNoFrameKeys) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown(); }));
  tester.resize(900, 800);
  ASSERT_TRUE(tester.pumpUntil([&] { return !shell->chromeShown(); }));
  EXPECT_FALSE(shown("desk-sidebar"));
  EXPECT_FALSE(shown("desk-statusbar"));
  tester.key(GDK_KEY_b, GDK_CONTROL_MASK);
  tester.pump();
  EXPECT_EQ(container.read(deskSidebarCollapsedProvider), std::nullopt);
  tester.screenshot("desk_shell_phone");
  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->palette() != nullptr; }));
  tester.resize(1280, 800);
  EXPECT_TRUE(tester.pumpUntil([&] { return shell->chromeShown(); }));
  EXPECT_NE(shell->palette(), nullptr);
  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  EXPECT_TRUE(tester.pumpUntil([&] { return shell->palette() == nullptr; }));
}

TEST_F(DesktopShellTest, CtrlKOpensThePaletteAndEnterOpensAStock) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->palette() != nullptr; }));
  DeskCommandPalette* palette = shell->palette();
  EXPECT_EQ(palette->rows().size(), 21u);
  // The panel stands 55 % of the way from the centre to the top edge of the window.
  Gtk::Widget* panel = tester.find("desk-palette-panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(tester.pumpUntil([&] { return panel->get_allocated_height() > 100; }));
  int x = 0;
  int y = 0;
  ASSERT_TRUE(panel->translate_coordinates(*palette, 0, 0, x, y));
  const int room = palette->get_allocated_height() - panel->get_allocated_height();
  EXPECT_NEAR(y, room * 0.225, 1.0);
  EXPECT_EQ(panel->get_allocated_width(), 620);
  EXPECT_NEAR(x, (palette->get_allocated_width() - 620) / 2.0, 1.0);
  // The search field draws no frame of its own, focused or not, and has 14 px above and below.
  auto field = palette->field().get_style_context();
  EXPECT_EQ(field->get_border().get_top(), 0);
  EXPECT_EQ(field->get_border().get_left(), 0);
  EXPECT_EQ(field->get_padding().get_top(), 14);
  EXPECT_EQ(field->get_padding().get_bottom(), 14);
  tester.screenshot("desk_shell_palette");

  ASSERT_TRUE(tester.enter("Search", "nab"));
  tester.pump();
  ASSERT_FALSE(palette->rows().empty());
  EXPECT_EQ(palette->rows().front().title, "NABIL");
  tester.key(GDK_KEY_Return);
  ASSERT_TRUE(tester.pumpUntil([&] { return router.stack().size() == 2; }));
  EXPECT_EQ(router.location(), "/stock-detail?symbol=NABIL");
  EXPECT_TRUE(tester.pumpUntil([&] { return shell->palette() == nullptr; }));

  // Ctrl+K twice closes it again; Escape does too.
  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->palette() != nullptr; }));
  tester.key(GDK_KEY_Escape);
  EXPECT_TRUE(tester.pumpUntil([&] { return shell->palette() == nullptr; }));
}

// Rows drawn afresh under a resting pointer (each key typed, a move with the arrows, a live price)
// are entered without the pointer moving: that selects nothing, so Enter opens the row the keys
// chose. Moving over a row selects it.
TEST_F(DesktopShellTest, ThePointerSelectsAPaletteRowOnlyByMovingOverIt) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->palette() != nullptr; }));
  DeskCommandPalette* palette = shell->palette();
  ASSERT_TRUE(tester.enter("Search", "nab"));
  tester.pump();
  ASSERT_GE(palette->rows().size(), 2u);
  const std::string second = palette->rows()[1].title;
  auto pointer = [&](GdkEventType type, double x, double y) {
    Gtk::Widget* row = tester.find("palette-row-1");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->get_window());
    GdkEvent* e = gdk_event_new(type);
    e->any.window = GDK_WINDOW(g_object_ref(row->get_window()->gobj()));
    if (type == GDK_ENTER_NOTIFY) {
      e->crossing.x_root = x;
      e->crossing.y_root = y;
    } else {
      e->motion.x_root = x;
      e->motion.y_root = y;
    }
    gtk_widget_event(row->gobj(), e);
    gdk_event_free(e);
    tester.pump();
  };
  pointer(GDK_ENTER_NOTIFY, 400, 300);
  EXPECT_EQ(palette->selected(), 0);
  pointer(GDK_MOTION_NOTIFY, 400, 300);
  EXPECT_EQ(palette->selected(), 0);
  // The arrows move the highlight over the rows shown; none is built anew.
  auto* first = dynamic_cast<DeskHover*>(tester.find("palette-row-0"));
  auto* next = dynamic_cast<DeskHover*>(tester.find("palette-row-1"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(next, nullptr);
  tester.key(GDK_KEY_Down);
  EXPECT_EQ(tester.find("palette-row-0"), first);
  EXPECT_EQ(tester.find("palette-row-1"), next);
  EXPECT_FALSE(first->options().selected);
  EXPECT_TRUE(next->options().selected);
  pointer(GDK_ENTER_NOTIFY, 400, 300);
  EXPECT_EQ(palette->selected(), 1);
  tester.key(GDK_KEY_Up);
  pointer(GDK_ENTER_NOTIFY, 400, 300);
  EXPECT_EQ(palette->selected(), 0);

  pointer(GDK_MOTION_NOTIFY, 404, 301);
  EXPECT_EQ(palette->selected(), 1);
  tester.key(GDK_KEY_Return);
  ASSERT_TRUE(tester.pumpUntil([&] { return router.stack().size() == 2; }));
  EXPECT_EQ(router.location(), "/stock-detail?symbol=" + second);
}

TEST_F(DesktopShellTest, ADialogDimsTheFrameAndSuspendsShortcutsUntilItGoes) {
  tester.resize(1280, 720);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  const auto& dimmers = shell->dimmers();
  ASSERT_EQ(dimmers.size(), 3u);  // rail, top bar, status bar
  auto all = [&](const std::function<bool(DeskDimmer*)>& test) {
    return std::all_of(dimmers.begin(), dimmers.end(), test);
  };
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    tester.setDark(dark);
    pages->overlay().showDialog([](ui::ModalRef) { return ui::text("Hello"); });
    tester.pump();
    ASSERT_TRUE(deskModalObserver().modal().value());
    // The veils fade in to the barrier colour and end there.
    const Color barrier = Color::argb(dark ? 0x99000000u : 0x73000000u);
    ASSERT_TRUE(tester.pumpUntil(
        [&] { return all([&](DeskDimmer* d) { return !d->fading() && d->color() == barrier; }); }));
    EXPECT_TRUE(all([](DeskDimmer* d) { return d->get_visible() && d->dimmed(); }));
    tester.screenshot(dark ? "desk_shell_dialog_dark" : "desk_shell_dialog_light");
    tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
    tester.pump();
    EXPECT_EQ(shell->palette(), nullptr);
    // A navigation that takes the dialog away with the pages clears the modal state; the veils
    // let the pointer through at once and are gone once clear.
    pages->overlay().closeAll();
    tester.pump();
    EXPECT_FALSE(deskModalObserver().modal().value());
    EXPECT_TRUE(all([](DeskDimmer* d) { return !d->dimmed(); }));
    EXPECT_TRUE(
        tester.pumpUntil([&] { return all([](DeskDimmer* d) { return !d->is_visible(); }); }));
  }
  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  EXPECT_TRUE(tester.pumpUntil([&] { return shell->palette() != nullptr; }));
}

TEST_F(DesktopShellTest, TheFrameIsDimmedInTheDialogsOwnBarrierColour) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  const auto& dimmers = shell->dimmers();
  auto all = [&](const std::function<bool(DeskDimmer*)>& test) {
    return std::all_of(dimmers.begin(), dimmers.end(), test);
  };
  // A kit dialog lies over black at 35 %: the frame takes the same veil, not the standard one.
  showDeskDialog(
      pages->overlay(), [](ui::ModalRef) { return ui::text("Kit"); }, "Title");
  const Color kit = Color::argb(0x59000000u);
  ASSERT_TRUE(tester.pumpUntil(
      [&] { return all([&](DeskDimmer* d) { return !d->fading() && d->color() == kit; }); }));
  // A second dialog on top with a clear barrier leaves the frame clear while it is up.
  pages->overlay().showDialog([](ui::ModalRef) { return ui::text("Clear"); },
                              {.barrierColor = Color::transparent()});
  ASSERT_TRUE(tester.pumpUntil(
      [&] { return all([&](DeskDimmer* d) { return !d->fading() && d->color().alpha == 0; }); }));
  // Closing it brings the kit dialog's veil back.
  pages->overlay().topModal().close();
  EXPECT_TRUE(tester.pumpUntil(
      [&] { return all([&](DeskDimmer* d) { return !d->fading() && d->color() == kit; }); }));
  pages->overlay().closeAll();
}

// A right click on a Trading Desk entry of the rail opens the desktop menu at the pointer's
// height, beside the rail over the pages, and the menu stays there while it is open (the rail is
// not built anew under it); Escape closes it and runs nothing.
TEST_F(DesktopShellTest, ARailEntrysMenuOpensAtThePointerAndStaysThere) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  tester.pump();
  Gtk::Widget* entry = tester.find("rail-portfolio");
  ASSERT_NE(entry, nullptr);
  // The pointer over the entry's middle, as a person's is when they press.
  int wx = 0, wy = 0, ox = 0, oy = 0;
  ASSERT_TRUE(entry->translate_coordinates(*entry->get_toplevel(), entry->get_allocated_width() / 2,
                                           entry->get_allocated_height() / 2, wx, wy));
  entry->get_toplevel()->get_window()->get_origin(ox, oy);
  GdkDisplay* display = gdk_display_get_default();
  gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)),
                  gdk_display_get_default_screen(display), ox + wx, oy + wy);
  gdk_display_sync(display);
  tester.pump();

  test::sendSecondaryPress(entry);
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("Edit Trading Desk"); }));
  Gtk::Widget* menu = tester.findText("Edit Trading Desk");
  while (menu != nullptr && !menu->get_style_context()->has_class("vx-menu")) {
    menu = menu->get_parent();
  }
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(tester.pumpUntil([&] { return menu->get_allocated_width() > 1; }));
  tester.pump();
  EXPECT_EQ(tester.find("rail-portfolio"), entry) << "the rail was built anew under its menu";
  int mx = 0, my = 0, rx = 0, ry = 0;
  ASSERT_TRUE(menu->translate_coordinates(*entry->get_toplevel(), 0, 0, mx, my));
  Gtk::Widget* rail = shell->railFrame();
  ASSERT_TRUE(rail->translate_coordinates(*entry->get_toplevel(), 0, 0, rx, ry));
  EXPECT_NEAR(my, wy, 1);
  EXPECT_GE(mx, rx + rail->get_allocated_width());
  EXPECT_LE(mx, rx + rail->get_allocated_width() + 8);
  EXPECT_GE(menu->get_allocated_width(), 200);
  EXPECT_LE(menu->get_allocated_width(), 280);
  // The divider between the groups: a 1 px line across the middle of its 9 px.
  const auto dividers =
      tester.findAll([](Gtk::Widget* w) { return w->get_name() == "menu-divider"; });
  ASSERT_EQ(dividers.size(), 1u);
  EXPECT_EQ(dividers[0]->get_allocated_height(), 9);
  const auto inside = widgetsIn(dividers[0]);
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_EQ(inside.back()->get_allocated_height(), 1);
  tester.screenshot("desk_shell_rail_menu");

  tester.key(GDK_KEY_Escape);
  EXPECT_TRUE(tester.pumpUntil([&] { return !tester.hasText("Edit Trading Desk"); }));
  tester.pump();
  EXPECT_EQ(router.stack().size(), 1u);
}

TEST_F(DesktopShellTest, TheRailSlidesToItsNewWidthAndTurnsBackMidWay) {
  test::SlowAnimations slow;
  tester.resize(1280, 720);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  DeskSidebarFrame* rail = shell->railFrame();
  auto restsAt = [&](int width) {
    return tester.pumpUntil(
        [&] { return !rail->animating() && rail->get_allocated_width() == width; });
  };
  ASSERT_TRUE(restsAt(236));
  tester.screenshot("desk_shell_rail_expanded");

  // Ctrl+B collapses: the frame passes through the widths between, while the rail inside is
  // already laid out collapsed; it rests at 72.
  tester.key(GDK_KEY_b, GDK_CONTROL_MASK, false);
  ASSERT_TRUE(tester.pumpUntil([&] { return rail->animating() && rail->width() < 200; }));
  EXPECT_GT(rail->width(), 72);
  EXPECT_EQ(rail->get_child()->get_allocated_width(), 72);
  tester.screenshot("desk_shell_rail_midway");
  ASSERT_TRUE(restsAt(72));
  EXPECT_EQ(container.read(deskSidebarCollapsedProvider), std::optional(true));
  tester.screenshot("desk_shell_rail_collapsed");

  // Ctrl+B again on the way out turns back from where the rail stands, and it ends collapsed.
  tester.key(GDK_KEY_b, GDK_CONTROL_MASK, false);
  ASSERT_TRUE(tester.pumpUntil([&] { return rail->animating() && rail->width() > 100; }));
  tester.key(GDK_KEY_b, GDK_CONTROL_MASK, false);
  ASSERT_TRUE(tester.pumpUntil([&] { return rail->targetWidth() == 72; }));
  EXPECT_TRUE(rail->animating());
  EXPECT_GT(rail->width(), 100);
  EXPECT_LT(rail->width(), 236);
  ASSERT_TRUE(restsAt(72));

  // With animations off the rail takes its new width at once.
  test::AnimationsOff off;
  tester.key(GDK_KEY_b, GDK_CONTROL_MASK);
  EXPECT_FALSE(rail->animating());
  EXPECT_EQ(rail->get_allocated_width(), 236);
}

TEST_F(DesktopShellTest, ThePaletteTakesTypingAndEnterWhileItComesIn) {
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); }));
  shell->openPalette();
  DeskCommandPalette* palette = shell->palette();
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(palette->entering());
  EXPECT_LT(palette->get_opacity(), 1);
  EXPECT_LT(palette->panelScale(), 1);
  for (guint key : {GDK_KEY_n, GDK_KEY_a, GDK_KEY_b}) tester.key(key, {}, false);
  EXPECT_EQ(palette->field().get_text(), "nab");
  ASSERT_FALSE(palette->rows().empty());
  EXPECT_EQ(palette->rows().front().title, "NABIL");
  ASSERT_TRUE(palette->entering());
  tester.key(GDK_KEY_Return, {}, false);
  EXPECT_EQ(shell->palette(), nullptr);
  ASSERT_TRUE(tester.pumpUntil([&] { return router.stack().size() == 2; }));
  EXPECT_EQ(router.location(), "/stock-detail?symbol=NABIL");

  // Left alone, it ends fully shown at its full size.
  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell->palette() != nullptr; }));
  palette = shell->palette();
  ASSERT_TRUE(tester.pumpUntil([&] { return !palette->entering(); }));
  EXPECT_EQ(palette->get_opacity(), 1);
  EXPECT_EQ(palette->panelScale(), 1);
}

// The app as it starts: the root view over the app's router, framed by the shell.
class DesktopShellInAppTest : public ::testing::Test {
 protected:
  DesktopShellInAppTest()
      : tester({.width = 1280, .height = 720, .dark = false}),
        container(
            {test::quietMarketStream(),
             stockProvider.overrideWith([] { return std::make_unique<FakeStocks>(); }),
             marketIndicesProvider.overrideWith([] { return std::make_unique<FakeIndices>(); }),
             marketSummaryStreamProvider.overrideWith(
                 [] { return std::make_unique<FakeSummary>(); })}) {
    installDesktopShell();
    root = std::make_unique<AppRoot>(container, router);
    tester.mount(&root->widget());
  }
  ~DesktopShellInAppTest() override {
    tester.mount(ui::text(""));
    root.reset();
    setRootFrameMaker({});
  }
  DesktopShellHost* shell() { return dynamic_cast<DesktopShellHost*>(&root->widget()); }
  bool shown(const std::string& name) {
    Gtk::Widget* w = tester.find(name);
    return w != nullptr && w->get_is_drawable();
  }

  test::UiTester tester;
  ProviderContainer container;
  Router router{appRouterConfig([] { return true; })};
  std::unique_ptr<AppRoot> root;
};

// The app's content wrapper (the shake-to-report capture, the nudge host), registered before the
// root view is built, as the app entry does.
struct NamedContentWrapper {
  NamedContentWrapper() {
    setRootContentWrapper([](Gtk::Widget* content) {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      box->set_name("content-wrapper");
      box->pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
      box->show();
      return box;
    });
  }
  ~NamedContentWrapper() { setRootContentWrapper({}); }
};

class DesktopShellWrappedContentTest : public NamedContentWrapper, public DesktopShellInAppTest {};

TEST_F(DesktopShellWrappedContentTest, TheContentWrapperHoldsThePagesInsideTheShell) {
  router.go("/home");
  ASSERT_TRUE(
      tester.pumpUntil([&] { return shell()->chromeShown() && !shell()->splashVisible(); }));
  Gtk::Widget* wrapper = tester.find("content-wrapper");
  ASSERT_NE(wrapper, nullptr);
  const auto pages =
      tester.findAll([](Gtk::Widget* w) { return w->get_name().rfind("page-", 0) == 0; });
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(pages.front()->is_ancestor(*wrapper));
  for (const char* chrome : {"desk-sidebar", "desk-topbar", "desk-statusbar"}) {
    SCOPED_TRACE(chrome);
    Gtk::Widget* part = tester.find(chrome);
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(part->is_ancestor(*wrapper));
  }
}

TEST_F(DesktopShellInAppTest, TheHomeBringsUpTheFrameWhoseRailAndPaletteNavigate) {
  ASSERT_NE(shell(), nullptr);
  router.go("/home");
  ASSERT_TRUE(tester.pumpUntil([&] { return shell()->chromeShown(); }));
  ASSERT_TRUE(tester.pumpUntil([&] { return !shell()->splashVisible(); }));
  tester.pump();
  EXPECT_TRUE(shown("desk-sidebar"));
  EXPECT_TRUE(shown("desk-topbar"));
  EXPECT_TRUE(shown("desk-statusbar"));
  tester.screenshot("desk_shell_app_home");

  ASSERT_TRUE(tester.tap("rail-watchlist"));
  ASSERT_TRUE(tester.pumpUntil([&] { return router.location() == "/watchlist"; }));
  EXPECT_EQ(router.stack().size(), 2u);

  tester.key(GDK_KEY_k, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell()->palette() != nullptr; }));
  tester.key(GDK_KEY_Escape);
  EXPECT_TRUE(tester.pumpUntil([&] { return shell()->palette() == nullptr; }));
  // Back to the home: the frame stays.
  tester.key(GDK_KEY_bracketleft, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil([&] { return router.location() == "/home"; }));
  EXPECT_TRUE(shell()->chromeShown());
}

TEST_F(DesktopShellInAppTest, TheFrameFollowsTheWindowSizeAndTheme) {
  router.go("/home");
  ASSERT_TRUE(
      tester.pumpUntil([&] { return shell()->chromeShown() && !shell()->splashVisible(); }));
  tester.resize(1600, 900);
  tester.pump();
  EXPECT_TRUE(shown("desk-sidebar"));
  tester.screenshot("desk_shell_app_1600_light");
  tester.setDark(true);
  tester.pump();
  tester.screenshot("desk_shell_app_1600_dark");
  tester.resize(1280, 720);
  tester.pump();
  tester.screenshot("desk_shell_app_1280_dark");

  // The phone layout stands alone.
  tester.resize(800, 720);
  ASSERT_TRUE(tester.pumpUntil([&] { return !shell()->chromeShown(); }));
  EXPECT_FALSE(shown("desk-sidebar"));
  EXPECT_FALSE(shown("desk-topbar"));
  EXPECT_FALSE(shown("desk-statusbar"));
  tester.screenshot("desk_shell_app_phone");
}

// The window's width draws the desktop line, not the room the pages get beside the rail: a
// 1000 px window keeps the desktop layout with the rail collapsed or open, and only a window
// under 960 px gets the phone layout.
TEST_F(DesktopShellInAppTest, AWindowFrom960PxKeepsTheDesktopLayoutBesideTheRail) {
  router.go("/home");
  ASSERT_TRUE(
      tester.pumpUntil([&] { return shell()->chromeShown() && !shell()->splashVisible(); }));
  ui::PageHost& pages = root->host();
  tester.resize(1000, 720);
  ASSERT_TRUE(tester.pumpUntil([&] { return shell()->chromeShown(); }));
  tester.settle();
  EXPECT_LT(pages.get_allocated_width(), 960);
  EXPECT_TRUE(pages.isDesktop());
  EXPECT_TRUE(pages.overlay().desktop());
  // The rail opened takes 164 px more from the pages; the layout stays.
  tester.key(GDK_KEY_b, GDK_CONTROL_MASK);
  ASSERT_TRUE(tester.pumpUntil(
      [&] { return container.read(deskSidebarCollapsedProvider) == std::optional(false); }));
  tester.settle();
  EXPECT_LT(pages.get_allocated_width(), 800);
  EXPECT_TRUE(pages.isDesktop());
  router.push("/dow-signals");
  ASSERT_TRUE(tester.pumpUntil([&] { return router.location() == "/dow-signals"; }));
  tester.settle();
  EXPECT_TRUE(pages.isDesktop());
  // No page of the stack is framed as a phone page: the scanner has a desktop layout.
  EXPECT_EQ(tester.find("desk-route-frame"), nullptr);
  tester.screenshot("desk_shell_1000_rail_open_dow_signals");
  tester.resize(959, 720);
  ASSERT_TRUE(tester.pumpUntil([&] { return !shell()->chromeShown(); }));
  EXPECT_TRUE(tester.pumpUntil([&] { return !pages.isDesktop(); }));
}

// A phone page under the top bar, in the shell's column or (the search page, a page of its own)
// unframed, goes back through the top bar's button alone: its own header shows none, the shared
// app bar's or one the page builds by hand (the search page's).
TEST_F(DesktopShellInAppTest, APhonePageUnderTheTopBarShowsTheTopBarsBackButtonOnly) {
  router.go("/home");
  ASSERT_TRUE(
      tester.pumpUntil([&] { return shell()->chromeShown() && !shell()->splashVisible(); }));
  auto backButtons = [&] {
    return tester.findAll([](Gtk::Widget* w) {
      const std::string tip = w->get_tooltip_text();
      return w->get_is_drawable() && (w->get_name() == "Back" || tip.rfind("Back", 0) == 0);
    });
  };
  // Each page, and what shows it is built.
  struct Shown {
    std::string path;
    std::function<bool()> built;
    bool framed;
  };
  const std::vector<Shown> pages = {
      {"/share-market-journey", [&] { return tester.hasText("Share Market Journey"); }, true},
      {"/search",
       [&] {
         return !tester
                     .findAll(
                         [](Gtk::Widget* w) { return dynamic_cast<Gtk::Entry*>(w) != nullptr; })
                     .empty();
       },
       false},
  };
  for (const auto& [path, built, framed] : pages) {
    SCOPED_TRACE(path);
    router.go("/home");
    ASSERT_TRUE(tester.pumpUntil([&] { return tester.find("desk-route-frame") == nullptr; }));
    router.push(path);
    ASSERT_TRUE(tester.pumpUntil(built));
    tester.settle();
    EXPECT_EQ(tester.find("desk-route-frame") != nullptr, framed);
    const auto shown = backButtons();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown.front()->get_tooltip_text().find("Ctrl"), std::string::npos);
  }
  // The search page's own fade has ended before the picture.
  ASSERT_TRUE(tester.pumpUntil([&] {
    return tester
        .findAll([](Gtk::Widget* w) {
          auto* stack = dynamic_cast<Gtk::Stack*>(w);
          return stack != nullptr && stack->get_transition_running();
        })
        .empty();
  }));
  tester.screenshot("desk_shell_unframed_search");
  // The same page in the phone layout keeps its own.
  tester.resize(800, 720);
  ASSERT_TRUE(tester.pumpUntil([&] { return !shell()->chromeShown(); }));
  EXPECT_TRUE(tester.pumpUntil([&] {
    Gtk::Widget* back = tester.find("Back");
    return back != nullptr && back->get_is_drawable();
  }));
}

}  // namespace
}  // namespace veltaro

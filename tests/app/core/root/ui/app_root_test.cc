#include "app/core/root/ui/app_root.h"

#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/popover.h>
#include <gtkmm/window.h>

#include "app/core/bootstrap/startup_notices.h"
#include "app/core/network/market_sse_hub.h"
#include "app/core/notifiers/theme_notifier.h"
#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/root/ui/custom_error.h"
#include "app/core/router/app_router.h"
#include "app/core/router/navigator_state.h"
#include "app/core/router/safe_back_button_dispatcher.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/style_registry.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/widgets/logout_overlay.h"
#include "app/features/market/notifiers/market_resume_refresh.h"
#include "app/features/market/repositories/market_repository_v2.h"
#include "app/shell/desktop/widgets/desktop_shell_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// An event-stream client that only records what the hub asks of it.
class RecordingSseClient : public SseClient {
 public:
  explicit RecordingSseClient(std::vector<std::string>* calls)
      : SseClient("http://127.0.0.1:1/sse/market"), calls_(calls) {}
  void start() override { calls_->push_back("start"); }
  void pause() override { calls_->push_back("pause"); }
  void reconnect() override { calls_->push_back("reconnect"); }
  void dispose() override {}

 private:
  std::vector<std::string>* calls_;
};

// A market repository that only counts the refreshes it is asked for.
class CountingMarketRepository : public MarketRepositoryV2 {
 public:
  CountingMarketRepository() : MarketRepositoryV2(MarketRepositoryDeps{}) {}
  void refreshNow(std::function<void()> done) override {
    ++refreshes;
    if (done) done();
  }
  int refreshes = 0;
};

// A screen with one part whose build throws.
class PartlyBrokenPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::column({
        ui::text("Rest of the screen"),
        ui::consumer(
            ctx, [](ui::BuildContext&) -> Gtk::Widget* { throw std::runtime_error("bad row"); }),
    });
  }
};

// A still screen (nothing on it animates).
class StillRootPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("A still screen"); }
};

class AppRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub = std::make_shared<MarketSseHub>("http://127.0.0.1:1", [this](const std::string&) {
      return std::make_unique<RecordingSseClient>(&hubCalls);
    });
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        marketSseHubProvider.overrideWithValue(hub),
        marketRepositoryV2Provider.overrideWithValue(market),
    });
    // As the app starts it: the desktop shell frames the pages.
    installDesktopShell();
    installMarketResumeRefresh();
    root = std::make_unique<AppRoot>(*container, router);
    tester.mount(&root->widget());
    tester.pump();
  }
  void TearDown() override {
    AppLifecycleHooks::instance().remove(AppLifecyclePhase::resumed, kMarketResumeRefresh);
    root.reset();
    container.reset();
    setRootFrameMaker({});
  }

  test::UiTester tester;
  std::vector<std::string> hubCalls;
  std::shared_ptr<MarketSseHub> hub;
  std::shared_ptr<CountingMarketRepository> market = std::make_shared<CountingMarketRepository>();
  std::unique_ptr<ProviderContainer> container;
  Router router{appRouterConfig([] { return true; })};
  std::unique_ptr<AppRoot> root;
};

TEST_F(AppRootTest, StartsAtTheSplashWithTheAppLook) {
  EXPECT_EQ(router.location(), "/splash");
  EXPECT_EQ(root->host().depth(), 1u);
  EXPECT_EQ(rootNavigatorKey().currentState(), &root->host());
  EXPECT_EQ(AppSnackBar::theme.radius, 8);
  EXPECT_EQ(AppSnackBar::theme.animation, SnackBarAnimation::fade);
  EXPECT_EQ(AppSnackBar::theme.displayMs, 4000);
}

TEST_F(AppRootTest, WhatStartUpHadToTellTheUserShowsOnceTheWindowIsThere) {
  tester.mount(nullptr);
  root.reset();
  addStartupNotice(kLocalAccountDataResetNotice);
  root = std::make_unique<AppRoot>(*container, router);
  tester.mount(&root->widget());
  ASSERT_TRUE(tester.pumpUntil([] { return AppSnackBar::currentMessage().has_value(); }));
  EXPECT_EQ(*AppSnackBar::currentMessage(), kLocalAccountDataResetNotice);
  EXPECT_TRUE(takeStartupNotices().empty());
  AppSnackBar::clearQueue();
}

TEST_F(AppRootTest, ThemeModeDrivesTheStyleSheet) {
  auto& styles = ui::StyleRegistry::instance();
  auto& theme = container->notifier(themeProvider);
  bool done = false;
  theme.setThemeMode(ThemeMode::light, [&] { done = true; });
  ASSERT_TRUE(tester.pumpUntil([&] { return done; }));
  EXPECT_FALSE(styles.isDark());
  ASSERT_TRUE(tester.settle());
  done = false;
  theme.setThemeMode(ThemeMode::dark, [&] { done = true; });
  ASSERT_TRUE(tester.pumpUntil([&] { return done; }));
  EXPECT_TRUE(styles.isDark());
  // On a window on screen the new theme fades in, then nothing is left running.
  EXPECT_GT(ui::animationsInFlight(), 0);
  EXPECT_TRUE(tester.settle());
  // The pages are still the router's after the switch.
  EXPECT_EQ(root->host().depth(), 1u);
}

// What the window shows at the point of `widget` `inset` px in from its top-left corner, as the
// display holds it (red, green, blue).
std::vector<int> shownAt(Gtk::Widget& widget, int inset) {
  int x = 0, y = 0;
  widget.translate_coordinates(*widget.get_toplevel(), inset, inset, x, y);
  std::vector<guint8> pixel = test::onScreen(widget, Gdk::Rectangle(x, y, 1, 1));
  if (pixel.size() < 3) return {};
  return {pixel[0], pixel[1], pixel[2]};
}

// A drawing in the theme's own colours: white on the light theme, near black on the dark one.
// `asBuilt`: in the colours of the theme it was built in (content built again on a switch).
Gtk::Widget* themedDrawing(bool asBuilt = false) {
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->set_size_request(120, 60);
  const bool builtDark = ui::StyleRegistry::instance().isDark();
  area->signal_draw().connect([asBuilt, builtDark](const Cairo::RefPtr<Cairo::Context>& cr) {
    const bool dark = asBuilt ? builtDark : ui::StyleRegistry::instance().isDark();
    const double v = dark ? 0.05 : 1.0;
    cr->set_source_rgb(v, v, v);
    cr->paint();
    return true;
  });
  area->show();
  return area;
}

// A popup open while the theme changes fades to the new look with the window, whether it is
// drawn in the window (the overlay's dialogs, a popover) or in a window of its own (the
// toolkit's menus and tooltips): half-way at 150 ms, whole at 300 ms, on the tester's clock.
TEST_F(AppRootTest, APopupOpenDuringAThemeChangeFadesWithTheWindow) {
  auto& theme = container->notifier(themeProvider);
  auto setMode = [&](ThemeMode mode) {
    bool done = false;
    theme.setThemeMode(mode, [&] { done = true; });
    return tester.pumpUntil([&] { return done; });
  };
  // Unframed (the shell's start-up splash would cover the pages), on a still screen.
  tester.mount(nullptr);
  root.reset();
  setRootFrameMaker({});
  root = std::make_unique<AppRoot>(*container, router);
  tester.mount(&root->widget());
  root->host().push(std::make_unique<StillRootPage>());
  ASSERT_TRUE(setMode(ThemeMode::light));
  ASSERT_TRUE(tester.settle());
  ui::OverlayLayer& overlay = root->host().overlay();
  // Where the popups open (the page is built again in each theme: they hang on its host).
  const std::pair<int, int> kAt{100, 100};

  struct Case {
    const char* name;
    // Opens the popup; returns a drawing inside it and sets how it closes.
    std::function<Gtk::Widget*(std::function<void()>& close)> open;
  };
  std::unique_ptr<Gtk::Window> ownWindow;
  const std::vector<Case> cases = {
      {"overlay dialog",
       [&](std::function<void()>& close) {
         Gtk::Widget* drawing = nullptr;
         ui::ModalRef dialog = overlay.showDialog([&](ui::ModalRef) {
           drawing = themedDrawing();
           return drawing;
         });
         close = [dialog] { dialog.close(); };
         return drawing;
       }},
      {"overlay dialog built again",
       [&](std::function<void()>& close) {
         Gtk::Widget* drawing = nullptr;
         ui::ModalRef dialog = overlay.showDialog(
             [&](ui::ModalRef) {
               drawing = themedDrawing(true);
               return drawing;
             },
             {.followTheme = true});
         close = [dialog] { dialog.close(); };
         // What holds the content stays; the drawing in it is made anew.
         return drawing->get_parent();
       }},
      {"overlay menu",
       [&](std::function<void()>& close) {
         ui::ModalRef menu =
             overlay.showMenu(&root->host(), {{"Name"}, {"Change"}}, {}, {.at = kAt});
         close = [menu] { menu.close(); };
         tester.pump();
         // The corner of an entry (not the focused first) shows the menu's surface, which
         // takes the new theme's colour.
         Gtk::Widget* entry = tester.findText("Change");
         while (entry != nullptr && !entry->get_style_context()->has_class("vx-menu-item"))
           entry = entry->get_parent();
         return entry;
       }},
      {"popover",
       [&](std::function<void()>& close) {
         auto* popover = Gtk::make_managed<Gtk::Popover>(root->host());
         popover->set_pointing_to(Gdk::Rectangle(kAt.first, kAt.second, 1, 1));
         popover->set_modal(false);
         Gtk::Widget* drawing = themedDrawing();
         popover->add(*drawing);
         popover->show();
         close = [popover] { ui::discard(popover); };
         return drawing;
       }},
      {"window of its own",
       [&](std::function<void()>& close) {
         ownWindow = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
         Gtk::Widget* drawing = themedDrawing();
         ownWindow->add(*drawing);
         ownWindow->move(40, 40);
         ownWindow->show();
         close = [&] { ownWindow.reset(); };
         return drawing;
       }},
  };
  ThemeMode next = ThemeMode::dark;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::function<void()> close;
    Gtk::Widget* spot = c.open(close);
    ASSERT_TRUE(tester.settle());
    ASSERT_NE(spot, nullptr);
    const std::vector<int> before = shownAt(*spot, 2);
    ASSERT_EQ(before.size(), 3u);
    {
      test::ManualAnimations clock(tester);
      ASSERT_TRUE(setMode(next));
      tester.pump();  // the first frame starts the fade
      EXPECT_EQ(shownAt(*spot, 2), before);
      clock.advance(150);
      const std::vector<int> halfway = shownAt(*spot, 2);
      clock.advance(150);
      const std::vector<int> after = shownAt(*spot, 2);
      ASSERT_TRUE(tester.settle());
      EXPECT_EQ(shownAt(*spot, 2), after);  // the fade was over at 300 ms
      ASSERT_EQ(halfway.size(), 3u);
      ASSERT_EQ(after.size(), 3u);
      EXPECT_GT(std::abs(before[0] - after[0]), 60);  // the two looks differ
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(halfway[i], (before[i] + after[i]) / 2, 8) << i;
    }
    close();
    ASSERT_TRUE(tester.settle());
    next = next == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
  }
}

TEST_F(AppRootTest, ABrokenPartShowsTheErrorCardAndTheRestStays) {
  root->host().push(std::make_unique<PartlyBrokenPage>());
  tester.pump();
  EXPECT_TRUE(tester.hasText("Rest of the screen"));
  EXPECT_TRUE(tester.hasText(CustomError::kMessage));
}

TEST_F(AppRootTest, SystemBackPopsWhereItCan) {
  router.push("/home");
  tester.pump();
  EXPECT_TRUE(root->onBackRequest());
  tester.pump();
  EXPECT_EQ(router.location(), "/splash");
  EXPECT_FALSE(root->onBackRequest());  // the first page stays

  // A router with no current page: not the app's to handle.
  Router idle{appRouterConfig([] { return true; })};
  EXPECT_FALSE(SafeBackButtonDispatcher(idle).didPopRoute());
}

TEST_F(AppRootTest, SystemBackClosesADialogFirstAndNeverTheSignOutCover) {
  router.push("/home");
  tester.pump();
  auto& overlay = root->host().overlay();

  // A dismissible dialog takes the request and closes; the page stays.
  overlay.showDialog([](ui::ModalRef) { return ui::text("Sure?"); });
  tester.pump();
  EXPECT_TRUE(root->onBackRequest());
  tester.pump();
  EXPECT_FALSE(overlay.hasModal());
  EXPECT_EQ(router.location(), "/home");

  // The sign-out cover refuses it: router and pages stay as they are, the cover stays up.
  LogoutOverlay cover = LogoutOverlay::show(root->host());
  tester.pump();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(root->onBackRequest());
    tester.key(GDK_KEY_Left, GDK_MOD1_MASK);
    tester.pump();
  }
  EXPECT_TRUE(overlay.hasModal());
  EXPECT_TRUE(tester.hasText("Signing out\u2026"));
  EXPECT_EQ(router.location(), "/home");
  EXPECT_EQ(router.stack().size(), 2u);
  EXPECT_EQ(root->host().depth(), 2u);
  cover.hide();
  tester.pump();
  EXPECT_FALSE(overlay.hasModal());
  EXPECT_TRUE(root->onBackRequest());
  tester.pump();
  EXPECT_EQ(router.location(), "/splash");
}

TEST_F(AppRootTest, LifecyclePausesTheEventHubAndRefreshesTheMarketOnReturn) {
  auto& hooks = AppLifecycleHooks::instance();
  hooks.onPause("test_pause", [this](ProviderContainer& scope) {
    EXPECT_EQ(&scope, container.get());
    hubCalls.push_back("listener");
  });
  hooks.onResume("test_broken", [](ProviderContainer&) { throw std::runtime_error("offline"); });
  hub->ensureStarted();
  root->onLifecycle("inactive");
  EXPECT_EQ(hubCalls, std::vector<std::string>{"start"});
  root->onLifecycle("paused");
  root->onLifecycle("hidden");  // already in the background
  EXPECT_EQ(hubCalls, (std::vector<std::string>{"start", "pause", "listener"}));
  EXPECT_EQ(market->refreshes, 0);
  root->onLifecycle("resumed");
  root->onLifecycle("resumed");  // already back
  EXPECT_EQ(hubCalls, (std::vector<std::string>{"start", "pause", "listener", "reconnect"}));
  EXPECT_EQ(market->refreshes, 1);  // the market summary is asked afresh once
  hooks.remove(AppLifecyclePhase::paused, "test_pause");
  hooks.remove(AppLifecyclePhase::resumed, "test_broken");
}

}  // namespace
}  // namespace veltaro

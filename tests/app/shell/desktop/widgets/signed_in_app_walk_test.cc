// The desktop app as a new investor meets it: splash, sign-up, then the framed home over the
// sample backend's market, walked through at the usual window sizes and in both themes, with
// the command palette, a stock, the inbox and the account window. Every step leaves a screenshot.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "app/core/notifiers/theme_notifier.h"
#include "app/core/root/ui/app_root.h"
#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/alert_views/widgets/stock_inspector_actions.h"
#include "app/features/charts/widgets/desk_quick_view_chart.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/notification_views/utils/notification_routing.h"
#include "app/shell/desktop/desk_nav.h"
#include "app/shell/desktop/desk_notification_inbox.h"
#include "app/shell/desktop/desk_notifications_controller.h"
#include "app/shell/desktop/widgets/desk_command_palette.h"
#include "app/shell/desktop/widgets/desktop_shell_host.h"
#include "tests/support/ui/app_walk.h"

namespace veltaro {
namespace {

class SignedInAppWalk : public ::testing::Test, public test::AppWalk {
 protected:
  SignedInAppWalk()
      : AppWalk({.window = {.width = 1280, .height = 720, .dark = false},
                 .backendArgs = {"--market", "open"}}) {
    // What the app's entry installs before the root view is built.
    installDesktopShell();
    installDeskQuickViewChart();
    installNotificationInbox();
    installStockInspectorActions();
    AppSnackBar::clearQueue();
    root = std::make_unique<AppRoot>(*container, router());
    tester->mount(&root->widget());
    shell = dynamic_cast<DesktopShellHost*>(&root->widget());
  }
  ~SignedInAppWalk() override {
    tester->mount(ui::text(""));
    root.reset();
    setRootFrameMaker({});
    DeskStockInspectorHooks::instance() = {};
    setDeskInboxHooks({});
    AppSnackBar::clearQueue();
  }

  // The mode is applied once it is stored; then the window fades to it.
  void theme(ThemeMode mode) {
    bool applied = false;
    container->notifier(themeProvider).setThemeMode(mode, [&] { applied = true; });
    ASSERT_TRUE(tester->pumpUntil([&] { return applied; }));
    tester->settle();
  }
  bool framed() {
    return tester->pumpUntil([&] { return shell->chromeShown() && !shell->splashVisible(); },
                             15000);
  }
  bool named(const std::string& name) { return tester->find(name) != nullptr; }

  std::unique_ptr<AppRoot> root;
  DesktopShellHost* shell = nullptr;
};

TEST_F(SignedInAppWalk, SignUpAndWalkTheFramedApp) {
  ASSERT_NE(shell, nullptr) << "the desktop shell frames the root view";
  ASSERT_TRUE(signUp("Asha Rai", "asha@example.com", "secret-12"));
  ASSERT_TRUE(framed()) << router().location();
  AppSnackBar::clearQueue();
  // The backend's market reaches the frame (status bar) and the home's index card.
  ASSERT_TRUE(shows("Market open"));
  // The frame's top bar stands in for the home's own bar (its news, bell and search).
  EXPECT_EQ(tester->find("News"), nullptr);
  tester->settle();
  tester->screenshot("desk_app_1280x720_light");
  theme(ThemeMode::dark);
  tester->screenshot("desk_app_1280x720_dark");
  tester->resize(1600, 900);
  tester->settle();
  tester->screenshot("desk_app_1600x900_dark");
  theme(ThemeMode::light);
  tester->screenshot("desk_app_1600x900_light");
  tester->resize(1280, 720);

  // Ctrl+K finds a stock of the backend's list; Enter opens it.
  tester->key(GDK_KEY_k, GDK_CONTROL_MASK);
  ASSERT_NE(shell->palette(), nullptr);
  ASSERT_TRUE(tester->enter("Search", "pamc"));
  ASSERT_TRUE(shows("Phaamdum Vazoum Bank Limited"));
  tester->screenshot("desk_app_palette");
  tester->key(GDK_KEY_Return);
  ASSERT_TRUE(at("/stock-detail?symbol=PAMC"));
  EXPECT_EQ(shell->palette(), nullptr);
  tester->settle();
  tester->screenshot("desk_app_stock");

  // A stock's quick view, as a desktop list shows it beside its rows: the live quote and the
  // backend's candles.
  DeskNav::openSection("/home");
  ASSERT_TRUE(at("/home"));
  ui::BuildContext pages(container.get(), &root->host(), nullptr, nullptr);
  auto quickView =
      showDeskDialog(pages.overlay(),
                     [&](ui::ModalRef) -> Gtk::Widget* {
                       return Gtk::make_managed<ui::Region>(pages, [](ui::BuildContext& c) {
                         return DeskStockQuickView{.symbol = "PAMC"}.build(c);
                       });
                     },
                     "Quick view", {.maxWidth = 720});
  const bool charted = tester->pumpUntil([&] { return named("quick-view-chart"); }, 20000);
  tester->settle();
  tester->screenshot("desk_app_quick_view");
  ASSERT_TRUE(charted);
  quickView.close();
  tester->settle();

  // The bell opens the notifications section.
  ASSERT_TRUE(tester->tap("topbar-notifications"));
  ASSERT_TRUE(at("/notifications"));
  tester->settle();
  tester->screenshot("desk_app_inbox");

  // The account window.
  DeskNav::openSection("/profile");
  ASSERT_TRUE(shows("Sign out"));
  tester->settle();
  tester->screenshot("desk_app_account");
  theme(ThemeMode::dark);
  tester->screenshot("desk_app_account_dark");
  theme(ThemeMode::light);

  // Below 960 px the pages stand alone, as on a phone.
  DeskNav::openSection("/home");
  tester->resize(900, 720);
  ASSERT_TRUE(tester->pumpUntil([&] { return !shell->chromeShown(); }));
  tester->settle();
  tester->screenshot("desk_app_900_light");
}

}  // namespace
}  // namespace veltaro

// The app module's entry: the engine calls it once, on the main loop, after the view is realised.
#include <glib.h>
#include <gtkmm/main.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/core/app_identity.h"
#include "app/core/bootstrap/bootstrap.h"
#include "app/core/bootstrap/first_frame_hold.h"
#include "app/core/bootstrap/startup_notices.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/platform/cloud/key_file_secret_store.h"
#include "app/core/platform/cloud/rest/google_loopback_sign_in.h"
#include "app/core/platform/cloud/secret_store.h"
#include "app/core/platform/platform_channel.h"
#include "app/core/root/ui/app_root.h"
#include "app/core/root/ui/root_content.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/services/crash_log.h"
#include "app/core/ui/app_root.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/startup_trace.h"
#include "app/features/alert_views/widgets/stock_inspector_actions.h"
#include "app/features/charts/widgets/desk_quick_view_chart.h"
#include "app/features/feedback/services/feedback_engagement_tracker.h"
#include "app/features/feedback/widgets/feedback_home_hooks.h"
#include "app/features/feedback/widgets/shake_to_report_host.h"
#include "app/features/market/notifiers/market_resume_refresh.h"
#include "app/features/notification_views/permission_nudge/widgets/notification_nudge_host.h"
#include "app/features/notification_views/widgets/notification_widgets.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/services/widgets/search_tool_chips.h"
#include "app/features/trading_journal/notifiers/journal_alert_resend.h"
#include "app/shell/desktop/desk_notification_inbox.h"
#include "app/shell/desktop/widgets/desk_quit_question.h"
#include "app/shell/desktop/widgets/desktop_shell_host.h"
#include "app/shell/per_user_providers.h"
#include "veltaro/engine/appmodule.h"
#include "veltaro/engine/view.h"

namespace {

// Inside a test session with the window probe on, the paper clock runs ahead of the device's by
// the seconds written in the file beside the probe's ("<probe>.paper-clock"; none: not ahead), so
// a system test can let settlement days pass in one run. Nothing else moves that clock.
void followTestPaperClock() {
  const char* probe = g_getenv("VELTARO_UI_PROBE");
  const char* session = g_getenv("VELTARO_IN_TEST_SESSION");
  if (probe == nullptr || *probe == '\0' || session == nullptr || std::string(session) != "1") {
    return;
  }
  const std::string file = std::string(probe) + ".paper-clock";
  veltaro::PaperClock::setForTesting([file] {
    long long ahead = 0;
    std::ifstream in(file);
    if (!(in >> ahead)) ahead = 0;
    const veltaro::DateTime now = veltaro::DateTime::now();
    return veltaro::DateTime{now.microsecondsSinceEpoch + ahead * 1000000, false};
  });
}

// With the start-up trace on, the window's first painted frame, and the first painted after the
// home is shown and the first market summary has come in (a home with live data).
void traceFrames(GtkWidget* view) {
  if (!veltaro::startupTraceEnabled()) return;
  veltaro::router().addListener([] {
    if (veltaro::router().location().rfind("/home", 0) == 0) veltaro::startupMark("home-shown");
  });
  GdkFrameClock* clock = gtk_widget_get_frame_clock(view);
  if (clock == nullptr) return;
  auto* handler = new gulong(0);
  *handler = g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
        veltaro::startupMark("first-frame");
        if (!veltaro::startupMarked("home-shown") ||
            !veltaro::startupMarked("first-market-summary"))
          return;
        veltaro::startupMark("live-home-frame");
        g_signal_handler_disconnect(c, *static_cast<gulong*>(data));
      }),
      handler, +[](gpointer data, GClosure*) { delete static_cast<gulong*>(data); },
      GConnectFlags{});
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void veltaro_app_main(VeltaroView* view, int argc,
                                                                        char** argv) {
  veltaro::startupMark("entry");
  // Sign-out and sign-in read the shell's list of per-user providers.
  veltaro::installPerUserProviders();
  // The backend and data folder of this run, when the command line names them.
  veltaro::applyRunArguments(argc, argv);
  // GTK is already running; the C++ wrappers need their own one-time set-up.
  Gtk::Main::init_gtkmm_internals();
  // Fonts from third_party/ and the app's style sheet (dark until the saved theme mode applies).
  veltaro::ui::initialize(true);
  veltaro::startupMark("toolkit-initialised");
  veltaro::setAppMessenger(veltaro_view_get_messenger(view));
  // The window stays hidden while the services start and the first page is built: the splash
  // page or the desktop shell releases the first frame (releaseFirstFrame). The view may be gone
  // by then, when the window was closed first.
  veltaro_view_hold_first_frame(view);
  auto weakView = std::shared_ptr<GWeakRef>(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(weakView.get(), view);
  veltaro::holdFirstFrame([weakView] {
    if (gpointer held = g_weak_ref_get(weakView.get())) {
      veltaro_view_release_first_frame(VELTARO_VIEW(held));
      g_object_unref(held);
    }
  });
  veltaro::startupMark("first-frame-held");
  veltaro::ui::installUiProbe(GTK_WIDGET(view));
  traceFrames(GTK_WIDGET(view));
  followTestPaperClock();
  // A system test opens pages through the probe and reads which page is shown: its location,
  // whether its screen is written ("holding" while not), the depth of the stack and the path of
  // each of its pages, bottom first.
  veltaro::ui::setUiProbeRouting(
      [](const std::string& request) {
        if (request == "back") {
          veltaro::router().pop();
        } else if (request.rfind("push ", 0) == 0) {
          veltaro::router().push(request.substr(5));
        } else if (request.rfind("go ", 0) == 0) {
          veltaro::router().go(request.substr(3));
        }
      },
      [] {
        const auto top = veltaro::router().top();
        if (top == nullptr) return std::string();
        const char* kind = !top->directPage.empty() ? "direct"
                           : top->failed()          ? "not-found"
                           : veltaro::routePageTable().find(top->route->path) == nullptr ? "holding"
                                                                                         : "built";
        std::string paths;
        for (const auto& page : veltaro::router().stack()) {
          if (!paths.empty()) paths += ',';
          paths += page->state.path;
        }
        return veltaro::router().location() + " " + kind + " " +
               std::to_string(veltaro::router().stack().size()) + " " + paths;
      });

  // The router's root view, once the services are up.
  veltaro::installAppRoot();
  veltaro::installDesktopShell();
  veltaro::installDeskQuitQuestion();
  veltaro::installMarketResumeRefresh();
  veltaro::installDeskQuickViewChart();
  veltaro::installNotificationInbox();
  veltaro::installNotificationStories();
  veltaro::installJournalAlertResend();
  veltaro::installStockInspectorActions();
  veltaro::installFeedbackHomeHooks();
  veltaro::installSearchScreenTools();
  // Pages pushed over others count toward the feedback prompt; the content wrapper is what a
  // feedback screenshot captures.
  veltaro::router().addObserver(&veltaro::feedbackMomentObserver);
  veltaro::setRootContentWrapper([](Gtk::Widget* content) {
    return veltaro::shakeToReportHost(veltaro::notificationNudgeHost(content));
  });
  veltaro::StartupDependencies deps;
  deps.installToolkitErrorHook = veltaro::ui::installToolkitErrorHook;
  deps.handleFatalSignals = true;
  // A fatal signal's crash-log block names the page shown.
  veltaro::router().addListener(
      [] { veltaro::CrashLog::setCurrentRoute(veltaro::router().location()); });
  VeltaroMessenger* messenger = veltaro_view_get_messenger(view);
  deps.initializeCloud = [messenger](std::function<void(veltaro::Outcome<void>)> done) {
    veltaro::EmbeddedCloudOptions options;
    options.dataDir = veltaro::defaultCloudDataDir();
    // A run on a data folder of its own keeps its own session and signing key in the keyring.
    options.secrets = std::make_shared<veltaro::FolderSecretStore>(
        std::make_shared<veltaro::ChannelSecretStore>(messenger), veltaro::runDataDirectory());
    // A backend that checks the ID tokens shares their signing key through a file.
    if (const char* keyFile = g_getenv("VELTARO_ID_TOKEN_KEY_FILE");
        keyFile != nullptr && *keyFile != '\0') {
      options.secrets = std::make_shared<veltaro::KeyFileSecretStore>(options.secrets, keyFile);
    }
    // Callable functions at the backend's functions address, with the signed-in user's token.
    options.functions = [](std::shared_ptr<veltaro::CloudAuth> auth) {
      return std::make_shared<veltaro::HttpsCloudFunctions>(
          veltaro::FunctionsSettings{}, std::make_shared<veltaro::CloudAuthTokenSource>(auth));
    };
    // The damaged store was kept aside; the user hears that local account data was reset.
    options.onStoreReset = [](const std::string&) {
      veltaro::addStartupNotice(veltaro::kLocalAccountDataResetNotice);
    };
    // A configured hosted project keeps the accounts and documents; without one the embedded
    // cloud does. A configuration that cannot be used is told, and the embedded cloud runs.
    std::optional<veltaro::RestCloudConfig> hosted;
    const std::string configFile = veltaro::restCloudConfigFile();
    auto config = veltaro::readRestCloudConfig(configFile);
    if (!config) {
      veltaro::addStartupNotice("The cloud settings in " + configFile +
                                " could not be used: " + config.error().message +
                                " This run keeps its accounts on this computer.");
    } else {
      hosted = config.value();
    }
    // Google sign-in with a hosted project goes through the system browser.
    veltaro::ProviderTokenFlow googleFlow;
    if (hosted) {
      veltaro::GoogleLoopbackOptions google;
      google.openBrowser = [](const std::string& url, std::function<void(bool)> opened) {
        veltaro::safeLaunchUrl(url, std::move(opened), {}, std::nullopt,
                               veltaro::LaunchMode::externalApplication);
      };
      googleFlow = veltaro::googleLoopbackSignIn(*hosted, std::move(google));
    }
    veltaro::initializeDefaultCloud(std::move(options), std::move(hosted), std::move(googleFlow),
                                    std::move(done));
  };
  g_object_ref(view);
  deps.runApp = [view](std::unique_ptr<veltaro::ProviderContainer> scope) {
    veltaro::ui::runApp(view, std::move(scope));
    g_object_unref(view);
  };
  veltaro::startApp(std::move(deps));
  veltaro::startupMark("entry-returned");
}

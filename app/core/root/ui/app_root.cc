#include "app/core/root/ui/app_root.h"

#include <gtkmm/window.h>

#include "app/core/bootstrap/startup_notices.h"
#include "app/core/network/market_sse_hub.h"
#include "app/core/notifiers/theme_notifier.h"
#include "app/core/platform/platform_settings.h"
#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/root/ui/custom_error.h"
#include "app/core/root/ui/quit_question.h"
#include "app/core/root/ui/root_content.h"
#include "app/core/root/unsaved_work.h"
#include "app/core/router/app_link_navigator.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/navigator_state.h"
#include "app/core/router/router.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/async.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/style_registry.h"
#include "app/core/widgets/app_snack_bar.h"

namespace veltaro {

namespace {
// The mouse's back button.
constexpr guint kBackButton = 8;
// How long a change of theme takes to fade in.
constexpr int kThemeFadeMs = 300;

RootFrameMaker& rootFrameMaker() {
  static RootFrameMaker maker;
  return maker;
}
}  // namespace

void setRootFrameMaker(RootFrameMaker maker) {
  rootFrameMaker() = std::move(maker);
}

AppRoot::AppRoot(ProviderContainer& container, Router& router)
    : container_(container),
      router_(router),
      back_(router),
      host_(std::make_unique<ui::PageHost>(&container)) {
  AppLogger::i("Building main app");
  AppSnackBar::theme = AppSnackBarTheme::app();
  ui::setErrorViewBuilder(&CustomError::forError);

  // The style sheet follows the theme mode; the saved mode is read once more right after start.
  theme_ = container_.listen(themeProvider, [this](const ThemeMode&) { applyStyleSheet(); });
  applyStyleSheet();
  postToMainLoop(lifetime_.token(), [this] { container_.notifier(themeProvider).init(); });
  platformDark_ = PlatformSettings::isDark();
  PlatformSettings::onChanged([this] { onPlatformSettingsChanged(); });

  if (!router_.started()) router_.start();
  sync_ = std::make_unique<RouterPageSync>(router_, *host_, routePageTable());
  if (rootFrameMaker()) {
    frame_ = rootFrameMaker()(container_, *host_, *wrapRootContent(host_.get()), router_);
  }
  rootNavigatorKey().attach(host_.get());
  hierarchy_ =
      host_->signal_hierarchy_changed().connect([this](Gtk::Widget*) { attachToWindow(); });
  attachToWindow();
  postToMainLoop(lifetime_.token(), [] { NativeRouteService::instance().activate(); });
  // What the features begin once the app is up (work an earlier run left unsent among it).
  postToMainLoop(lifetime_.token(), [this] {
    AppLifecycleHooks::instance().notify(
        AppLifecyclePhase::started, container_, [](const std::string& name, std::exception_ptr e) {
          AppLogger::e("main: start listener " + name + " failed", e);
        });
  });
}

AppRoot::~AppRoot() {
  lifetime_.end();
  DeepLinkService::instance().dispose();
  PlatformSettings::onChanged({});
  rootNavigatorKey().attach(nullptr);
  hierarchy_.disconnect();
  windowState_.disconnect();
  windowHide_.disconnect();
  windowKey_.disconnect();
  windowButton_.disconnect();
  windowDelete_.disconnect();
  // The frame goes before the pages; the pages close while the providers they read are still
  // there.
  frame_.reset();
  host_->shutdown();
  // Parts of the pages that fail while they close still get the error card.
  ui::setErrorViewBuilder({});
  sync_.reset();
  theme_.close();
}

Gtk::Widget& AppRoot::widget() {
  // The app's content wrapper (what a feedback screenshot captures) goes around the pages; a
  // frame already holds it inside.
  if (content_ == nullptr) content_ = frame_ ? frame_.get() : wrapRootContent(host_.get());
  return *content_;
}

void AppRoot::applyStyleSheet() {
  const bool dark = ThemeNotifier::isEffectivelyDark(container_.read(themeProvider));
  ui::StyleRegistry& styles = ui::StyleRegistry::instance();
  auto* window = dynamic_cast<Gtk::Window*>(host_->get_toplevel());
  // A new theme on a window already on screen fades in over 300 ms: a picture of the window in
  // the old theme is drawn over it, fading out on the window's frames, while the pages take the
  // new theme under it at once. The popups open then fade alike: those of the overlay are in the
  // window's picture, and those in windows of their own (the toolkit's menus, tooltips) each get
  // a picture of their own.
  if (window == nullptr || !window->get_mapped() || styles.isDark() == dark) {
    styles.ensureThemeMode(dark);
    return;
  }
  if (!themeFade_) themeFade_ = std::make_unique<ui::WindowsFade>();
  themeFade_->run(*window, kThemeFadeMs, Curve::easeInOut,
                  [&styles, dark] { styles.ensureThemeMode(dark); });
}

void AppRoot::onPlatformSettingsChanged() {
  const bool dark = PlatformSettings::isDark();
  if (dark == platformDark_) return;  // only the text scale changed
  platformDark_ = dark;
  container_.notifier(themeProvider).syncWithPlatformBrightness();
}

void AppRoot::attachToWindow() {
  auto* window = dynamic_cast<Gtk::Window*>(host_->get_toplevel());
  if (window == nullptr || windowState_.connected()) return;
  // What start-up had to tell the user, once the pages are in a window.
  postToMainLoop(lifetime_.token(), [this] {
    for (const std::string& text : takeStartupNotices())
      AppSnackBar::warning(MessageAnchor(host_.get()), text);
  });
  windowState_ = window->signal_window_state_event().connect(
      [this](GdkEventWindowState* event) {
        if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
          bool iconified = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
          onLifecycle(iconified ? "paused" : "resumed");
        }
        return false;
      },
      false);
  windowHide_ = window->signal_hide().connect([this] { onLifecycle("hidden"); });
  // System back: Alt+Left, or the mouse's back button anywhere in the window.
  window->add_events(Gdk::BUTTON_PRESS_MASK);
  windowKey_ = window->signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        const auto mods = event->state & gtk_accelerator_get_default_mod_mask();
        if (mods == GDK_MOD1_MASK &&
            (event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_KP_Left)) {
          return onBackRequest();
        }
        return false;
      },
      false);
  windowDelete_ = window->signal_delete_event().connect(
      [this](GdkEventAny*) { return onCloseRequest(); }, false);
  windowButton_ = window->signal_button_press_event().connect(
      [this](GdkEventButton* event) {
        if (event->type == GDK_BUTTON_PRESS && event->button == kBackButton) return onBackRequest();
        return false;
      },
      false);
}

bool AppRoot::onCloseRequest() {
  if (quitting_) return false;
  if (askingToQuit_) return true;
  std::vector<UnsavedForm> forms = unsavedWork().dirtyForms();
  if (forms.empty() || !hasQuitQuestion()) return false;
  askingToQuit_ = true;
  auto token = lifetime_.token();
  auto closeWindow = [this, token] {
    if (!token.alive()) return;
    quitting_ = true;
    if (auto* window = dynamic_cast<Gtk::Window*>(host_->get_toplevel())) window->close();
  };
  askQuitQuestion(host_->overlay(), forms, [this, token, forms, closeWindow](QuitChoice choice) {
    if (!token.alive()) return;
    askingToQuit_ = false;
    switch (choice) {
      case QuitChoice::stay:
        return;
      case QuitChoice::discard:
        return closeWindow();
      case QuitChoice::save:
        // A form that does not store says why itself, and the window stays.
        saveUnsavedForms(forms, [closeWindow](bool stored) {
          if (stored) closeWindow();
        });
        return;
    }
  });
  return true;
}

bool AppRoot::onBackRequest() {
  if (host_->overlay().handleBack()) return true;
  return back_.didPopRoute();
}

void AppRoot::onLifecycle(const std::string& state) {
  auto& analytics = *container_.read(analyticsServiceProvider);
  if (state == "hidden" || state == "paused") {
    analytics.logAppBackgrounded(state);
    if (backgrounded_) return;
    backgrounded_ = true;
    try {
      container_.read(marketSseHubProvider)->pause();
    } catch (...) {
      AppLogger::e("main: SSE pause on background failed", std::current_exception());
    }
    AppLifecycleHooks::instance().notify(
        AppLifecyclePhase::paused, container_, [](const std::string&, std::exception_ptr error) {
          AppLogger::e("main: SSE pause on background failed", error);
        });
  } else if (state == "resumed") {
    analytics.logAppForegrounded(state);
    if (!backgrounded_) return;
    backgrounded_ = false;
    try {
      container_.read(marketSseHubProvider)->reconnect();
    } catch (...) {
      AppLogger::e("main: SSE reconnect on foreground failed", std::current_exception());
    }
    // Then what the features refresh on return (the market summary among them), not awaited.
    AppLifecycleHooks::instance().notify(
        AppLifecyclePhase::resumed, container_, [](const std::string&, std::exception_ptr error) {
          AppLogger::e("main: SSE reconnect on foreground failed", error);
        });
  } else if (state == "detached") {
    analytics.logAppBackgrounded(state, true);
  }
}

void installAppRoot() {
  ui::setRootViewBuilder([](ProviderContainer& scope) -> std::unique_ptr<ui::RootView> {
    return std::make_unique<AppRoot>(scope, router());
  });
}

}  // namespace veltaro

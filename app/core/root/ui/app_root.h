#pragma once

#include <functional>
#include <memory>
#include <string>

#include <sigc++/connection.h>

#include "app/core/router/safe_back_button_dispatcher.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/ui/app_root.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

class Router;
class RouterPageSync;
namespace ui {
class PageHost;
class WindowsFade;
}  // namespace ui

// A window-level frame around the page host (the desktop shell). It is made after the router's
// pages are in place and destroyed before the pages close; the deleter undoes what the maker set
// up. `content` is the page host inside the app's content wrapper (`wrapRootContent`): the frame
// shows it where the pages go, so the wrapper holds the pages and not the frame's own bars.
using RootFrame = std::unique_ptr<Gtk::Widget, std::function<void(Gtk::Widget*)>>;
using RootFrameMaker =
    std::function<RootFrame(ProviderContainer&, ui::PageHost&, Gtk::Widget& content, Router&)>;
// Set once at start-up by the app's entry (before the root view is built); none shows the pages
// unframed.
void setRootFrameMaker(RootFrameMaker maker);

// The root view: the page host that shows the router's pages (the host applies the phone
// layout's scale factor and the 960 px desktop switch), started at the router's first location.
// It applies the theme mode to the style sheet and follows the platform's brightness, shows a
// red card in place of a part of a screen that fails to build, answers the system back request,
// and follows the app's lifecycle: while the window is minimised or hidden the market event hub
// is paused, and on return it reconnects; after each the listeners of `AppLifecycleHooks` run.
class AppRoot : public ui::RootView {
 public:
  AppRoot(ProviderContainer& container, Router& router);
  ~AppRoot() override;
  AppRoot(const AppRoot&) = delete;
  AppRoot& operator=(const AppRoot&) = delete;

  // The widget to show as the window's content (owned by this object until it is added).
  Gtk::Widget& widget() override;
  ui::PageHost& host() { return *host_; }

  // Lifecycle changes, as the window reports them ("hidden", "paused", "resumed", "detached",
  // "inactive").
  void onLifecycle(const std::string& state);
  // The platform's settings changed: a new brightness re-applies the palette in system mode.
  void onPlatformSettingsChanged();
  // A system back request; true when the app handled it. An open sheet or dialog takes it first
  // (a dismissible one closes, a cover that must stay refuses it); otherwise the router pops.
  bool onBackRequest();
  // The window is asked to close (its close button, Ctrl+Q): true keeps it open while the
  // person is asked about forms with unsaved typing (`unsavedWork()`).
  bool onCloseRequest();

 private:
  void attachToWindow();
  void applyStyleSheet();

  ProviderContainer& container_;
  Router& router_;
  SafeBackButtonDispatcher back_;
  std::unique_ptr<ui::PageHost> host_;
  std::unique_ptr<RouterPageSync> sync_;
  RootFrame frame_;
  Gtk::Widget* content_ = nullptr;  // what widget() gives
  ProviderSubscription theme_;
  // Fades the app's windows on screen from the old theme to the new one.
  std::unique_ptr<ui::WindowsFade> themeFade_;
  sigc::connection hierarchy_;
  sigc::connection windowState_;
  sigc::connection windowHide_;
  sigc::connection windowKey_;
  sigc::connection windowButton_;
  sigc::connection windowDelete_;
  bool backgrounded_ = false;
  // Set once the person chose to quit (or nothing was unsaved): the next close goes through.
  bool quitting_ = false;
  bool askingToQuit_ = false;
  bool platformDark_ = false;
  Lifetime lifetime_;
};

// Makes `AppRoot` over the app's router the root view that start-up shows.
void installAppRoot();

}  // namespace veltaro

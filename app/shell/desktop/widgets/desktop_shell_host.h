#pragma once

#include <gtkmm/overlay.h>
#include <sigc++/connection.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/color.h"
#include "app/core/ui/animation.h"
#include "app/shell/desktop/desk_command_palette_rows.h"
#include "app/shell/desktop/desk_splash_hold.h"

namespace Gtk {
class Box;
class EventBox;
class Window;
}  // namespace Gtk

namespace veltaro {

class Router;
class DeskCommandPalette;
class DeskDimmer;
class DeskSidebarFrame;
class DeskNotificationHost;
class DeskTrayHost;
namespace ui {
class PageHost;
class Region;
}  // namespace ui

// The outermost view of the desktop build. It frames the routed pages with the side rail, the
// top bar and the status bar while the window is at least 960 px wide and the desktop home is
// the bottom page; otherwise the pages stand alone. It owns what lives at window level: the
// keyboard shortcuts, the command palette, the rail's collapsed state, the start-up splash, the
// dimming of the frame while a dialog is open, the back mouse button, the notification banners
// and the tray.
class DesktopShellHost : public Gtk::Overlay {
 public:
  // `content` is what stands where the pages go: the page host itself, or the app's content
  // wrapper around it.
  DesktopShellHost(ProviderContainer& container, ui::PageHost& pages,
                   Gtk::Widget* content = nullptr);
  ~DesktopShellHost() override;

  bool chromeShown() const { return chromeShown_; }
  bool splashVisible() const { return splash_ != nullptr; }
  DeskCommandPalette* palette() const { return palette_; }
  DeskSidebarFrame* railFrame() const { return railFrame_; }
  const std::vector<DeskDimmer*>& dimmers() const { return dimmers_; }
  // The colour the frame is laid on (the palette's canvas; it fades on a theme change).
  Color surfaceColor() const { return surface_; }
  void openPalette();
  void closePalette();
  void togglePalette();
  // The shell's key handler; true when the key was a shortcut.
  bool handleKey(GdkEventKey* event);
  // Runs a palette choice (the palette is closed first).
  void choose(const DeskPaletteChoice& choice);

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void onChanged();
  void refresh();
  void toggleSidebar();
  void openSettings();
  bool collapsed() const;
  Gtk::Widget* dimmed(Gtk::Widget* child, bool clip);
  void applyModal();
  void fadeSplash();
  void attachWindow();
  std::vector<std::string> stack() const;

  ProviderContainer& container_;
  ui::PageHost& pages_;
  Gtk::Box* frame_ = nullptr;
  Gtk::Widget* railSlot_ = nullptr;
  Gtk::Widget* barSlot_ = nullptr;
  Gtk::Widget* statusSlot_ = nullptr;
  ui::Region* rail_ = nullptr;
  DeskSidebarFrame* railFrame_ = nullptr;
  ui::Region* bar_ = nullptr;
  ui::Region* status_ = nullptr;
  DeskNotificationHost* notifications_ = nullptr;
  std::vector<DeskDimmer*> dimmers_;
  Color surface_;
  ui::Tween surfaceFade_;
  ui::Tween splashFade_;
  ProviderSubscription collapsedChoice_;
  Gtk::EventBox* splash_ = nullptr;
  DeskCommandPalette* palette_ = nullptr;
  std::unique_ptr<DeskTrayHost> tray_;
  DeskSplashHold splashHold_;
  Timer holdTimer_;
  // The splash logo's load, which the start's hold on the first frame waits for (a second at
  // most).
  Timer logoTimer_;
  bool logoPrecached_ = false;
  bool nativeSplashHidden_ = false;
  bool chromeShown_ = false;
  // The stack and the width the bars were last built for.
  std::vector<std::string> framedPaths_;
  int framedWidth_ = -1;
  bool framedCollapsed_ = false;
  bool refreshQueued_ = false;
  int width_ = 0;
  int routerListener_ = 0;
  std::uint64_t homeListener_ = 0;
  std::uint64_t modalListener_ = 0;
  Gtk::Window* window_ = nullptr;
  sigc::connection keyPress_;
  sigc::connection keyRelease_;
  sigc::connection buttonPress_;
  sigc::connection windowState_;
  sigc::connection themeChanged_;
  std::set<guint> keysDown_;
  Lifetime alive_;
};

// The colour (0xAARRGGBB) the frame is dimmed in while a popup is open: the popup's own
// barrier colour, the standard barrier when it has none, transparent for a clear barrier.
std::uint32_t deskBarrierArgb(bool clear, const std::optional<Color>& own, bool dark);

// Frames one routed page of the desktop layout: the page as it is when it lays itself out for the
// desktop (`hasDesktopLayout` and its path is one of `deskOwnsDesktopLayout`), else centred in a
// column `deskRouteFrameWidth` wide on the palette's canvas, with a border line at both sides,
// the page laid out at the column's width.
Gtk::Widget* deskRouteFrame(const std::string& path, Gtk::Widget* page, bool hasDesktopLayout);

// Makes the desktop shell the frame of the app's root view (called once by the app's entry): the
// shell navigates the root view's router and frames its page host.
void installDesktopShell();

}  // namespace veltaro

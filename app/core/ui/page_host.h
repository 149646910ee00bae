#pragma once

#include <gtkmm/overlay.h>
#include <sigc++/signal.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"

namespace Gtk {
class Box;
class DrawingArea;
class Stack;
class Window;
}  // namespace Gtk

namespace veltaro::ui {

// The host of the app's pages: a navigation stack (driven by the router), the overlay layer
// above it, and the phone/desktop switch. The host widget is what the window shows.
//
// Navigation: push() shows a new page on top; pop(result) removes the top page and hands
// `result` to the `onPopped` given when it was pushed; replace() swaps the top page; go() makes
// one page the whole stack. Removed pages are disposed: their lifetime ends first, so their
// pending continuations are dropped.
//
// Layout: the desktop layout is in force while the host is at least 960 px wide; crossing the
// line rebuilds the pages' layouts at once, keeping each page (and its state).
//
// Keys: Escape goes to the overlay layer; F5 and Ctrl+R refresh the top page.
class PageHost : public Gtk::Overlay {
 public:
  explicit PageHost(ProviderContainer* container);
  ~PageHost() override;

  void push(std::unique_ptr<Page> page, std::function<void(std::any)> onPopped = {});
  // False (and nothing happens) when the stack has one page or none. With a driver (a router
  // that places the pages), the top page it placed leaves through it, so that the router's stack
  // and the shown one never part.
  bool pop(std::any result = {});
  // Who takes pop(): given the result, true when it popped the top page itself (through the
  // router, whose change then reaches the host by popShown), false to let the host pop it.
  void setPopDriver(std::function<bool(std::any&)> driver) { popDriver_ = std::move(driver); }
  // pop() without the driver: what the driver's own changes use.
  bool popShown(std::any result = {});
  bool canPop() const { return entries_.size() > 1; }
  void replace(std::unique_ptr<Page> page, std::any result = {});
  void go(std::unique_ptr<Page> page);
  // Pops pages above the first one for which `keep` is true.
  void popUntil(const std::function<bool(Page&)>& keep);
  // Removes the page at `index` (0 at the bottom) and only it: the pages above stay as they are
  // and the one shown stays shown; `result` goes to its `onPopped`. The top page goes as with
  // pop(), except that sheets and dialogs above it stay open. False (and nothing happens) for an
  // index outside the stack or the only page.
  bool removeAt(std::size_t index, std::any result = {});

  Page* top() const;
  std::size_t depth() const { return entries_.size(); }
  Page* pageAt(std::size_t index) const;
  // The place of `page` in the stack (0 at the bottom), or depth() when it is not on it.
  std::size_t indexOf(const Page* page) const;
  // Emitted after every change of the stack.
  sigc::signal<void()>& signalChanged() { return changed_; }

  OverlayLayer& overlay() { return *overlay_; }
  ProviderContainer* container() const { return container_; }
  bool isDesktop() const { return desktop_; }
  // Emitted when the layout switches between phone and desktop.
  sigc::signal<void(bool)>& signalLayoutChanged() { return layoutChanged_; }

  // Disposes every page (newest first), closes the modals and stops following the window and
  // the theme. The owner calls it before the provider container goes; the destructor does too.
  void shutdown();

  // Wraps each page's layout while the desktop layout is in force: given the built content,
  // whether it is the page's own desktop layout and the page's place in the stack (0 at the
  // bottom). The desktop shell frames phone-only pages with it.
  using PageFrame =
      std::function<Gtk::Widget*(Gtk::Widget* content, bool desktopLayout, std::size_t index)>;
  void setPageFrame(PageFrame frame);

  // How pages come and go. Unset: a 120 ms crossfade. Set: a pushed page fades in (a crossfade
  // of `durationMs`) while it rises into place from `slideFraction` of its height below (ease-out
  // cubic); a page that leaves the top (pop, popUntil, removeAt) fades out while it sinks by as
  // much (ease-in cubic), over the page below, which shows at once.
  struct PageTransition {
    int durationMs = 200;
    double slideFraction = 0.012;
  };
  void setPageTransition(std::optional<PageTransition> transition);

  // A host inside a part of the window (a workspace pane): its pages keep the desktop layout at
  // any width, and its size never sets the app's screen scale.
  void setEmbedded(bool embedded);
  bool embedded() const { return embedded_; }

  // Rebuilds every page's layout (after a theme switch, for example).
  void rebuildAll();
  // Runs the keyboard refresh of the top page: its refreshable list, or Page::refresh().
  bool refreshTop();

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  struct Entry {
    std::unique_ptr<Page> page;
    Region* region = nullptr;
    std::function<void(std::any)> onPopped;
  };
  Entry makeEntry(std::unique_ptr<Page> page, std::function<void(std::any)> onPopped);
  void showEntry(Entry& entry);
  void riseIn(Gtk::Widget& page);
  // Shows `below` in place of the top page `leaving`, with the leaving page's way out (its own
  // fade, when it has one).
  void showBelow(Gtk::Widget& leaving, Gtk::Widget& below,
                 std::optional<Page::OwnFade> fade = std::nullopt);
  void dropLeaving();
  void disposeEntry(Entry& entry);
  void startPending();
  void applyWidth(int width, int height);
  // The width and height that decide the layout: the window's (the host may be only the part of
  // it beside the desktop rail), or the host's own when it is in no window.
  std::pair<int, int> layoutSize(int width, int height) const;
  bool onKey(GdkEventKey* event);

  ProviderContainer* container_;
  Gtk::Stack* stack_;
  Gtk::Box* pageBackground_ = nullptr;
  Gtk::Overlay* pageLayer_ = nullptr;
  // The last picture of a page on its way out, over the page below, while it fades and sinks.
  Gtk::DrawingArea* leaving_ = nullptr;
  Tween leavingTween_;
  std::unique_ptr<OverlayLayer> overlay_;
  std::function<bool(std::any&)> popDriver_;
  std::vector<Entry> entries_;
  bool desktop_ = false;
  bool sized_ = false;
  double scale_ = 1.0;
  int serial_ = 0;
  sigc::signal<void()> changed_;
  sigc::signal<void(bool)> layoutChanged_;
  sigc::connection keyConnection_;
  sigc::connection keyReleaseConnection_;
  sigc::connection focusConnection_;
  sigc::connection windowSizeConnection_;
  sigc::connection themeConnection_;
  sigc::connection fadeConnection_;
  bool fading_ = false;  // counted in pageFadesRunning()
  Gtk::Window* window_ = nullptr;
  PageFrame frame_;
  std::optional<PageTransition> transition_;
  Lifetime alive_;
  bool destroying_ = false;
  bool embedded_ = false;
};

}  // namespace veltaro::ui

#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/page_host.h"
#include "tests/support/fake_clock.h"

namespace Gtk {
class Label;
class Entry;
}  // namespace Gtk

namespace veltaro::test {

// Turns the desktop's animations off (gtk-enable-animations) while it lives.
struct AnimationsOff {
  AnimationsOff();
  ~AnimationsOff();
  AnimationsOff(const AnimationsOff&) = delete;
  AnimationsOff& operator=(const AnimationsOff&) = delete;
};

// Stretches every animation while alive, so a test can look at a widget part-way through one.
struct SlowAnimations {
  explicit SlowAnimations(double factor = 8);
  ~SlowAnimations();
  SlowAnimations(const SlowAnimations&) = delete;
  SlowAnimations& operator=(const SlowAnimations&) = delete;
};

class UiTester;

// Moves every tween by hand while alive: a run advances only when the test calls advance(),
// whatever the machine's speed (frames still come from the display).
class ManualAnimations {
 public:
  explicit ManualAnimations(UiTester& tester);
  ~ManualAnimations();
  ManualAnimations(const ManualAnimations&) = delete;
  ManualAnimations& operator=(const ManualAnimations&) = delete;
  // Moves the animation time on by `ms`, then pumps (a frame shows the new values).
  void advance(int ms);

 private:
  UiTester& tester_;
  std::int64_t nowUs_ = 0;
};

// Drives the UI in a test: a real window on the test display, content mounted in it, the main
// loop pumped until idle, widgets found by their visible text or their name, and acted on as a
// person would (tap, type, keys). Screenshots go to outputDir()/screenshots.
//
// While a tester lives the app's timers (TimerSource::app(): lifetimes, debounces, polls,
// retries) run on its fake clock, which moves only when the test calls advance(); animations
// run on the frame clock and are waited out with pumpUntil.
// What the window of `any` shows in `r` (window coordinates) as its X server holds it, row by
// row (empty when it cannot be read): a frame that painted too little leaves old pixels here.
std::vector<guint8> onScreen(Gtk::Widget& any, const Gdk::Rectangle& r);

class UiTester {
 public:
  struct Options {
    int width = 1280;
    int height = 800;
    bool dark = true;
  };
  UiTester();
  explicit UiTester(Options options);
  ~UiTester();
  UiTester(const UiTester&) = delete;
  UiTester& operator=(const UiTester&) = delete;

  Gtk::Window& window() { return *window_; }

  // Shows `content` as the window's whole content (replacing what was there), then pumps. A
  // page host mounted here is shut down when it is replaced or the tester goes, so its
  // providers must outlive the tester.
  void mount(Gtk::Widget* content);
  // Mounts a page host over a fresh provider container (with `overrides`) showing `page`.
  ui::PageHost& mountPage(std::unique_ptr<ui::Page> page, std::vector<Override> overrides = {});
  // The mounted page host (null when none is mounted) and the tester's own provider container.
  ui::PageHost* host() { return host_; }
  ProviderContainer& container();

  // Resizes the window and waits until the new size is laid out.
  void resize(int width, int height);
  // Switches the theme mode and pumps.
  void setDark(bool dark);

  // Runs the main loop until nothing is pending and one frame has been drawn.
  void pump();
  // Runs the main loop and one frame that draws only what was invalidated (`pump` draws the
  // whole window), for checks of what a change redraws.
  void frame();
  // Pumps until no animation runs (tweens and delayed fades), e.g. before a screenshot or a
  // check of where an animation ends; returns false if one still runs after `timeoutMs`.
  bool settle(int timeoutMs = 15000);
  // Moves the fake clock on by `by`, running the timers that fall due on the way, then pumps.
  void advance(std::chrono::milliseconds by);
  FakeClock& clock() { return *clock_; }
  // Runs the main loop until `done` or `timeoutMs`; returns done().
  bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 15000);

  // Finders (only what is shown counts). Null when nothing matches.
  Gtk::Widget* find(const std::string& name);
  Gtk::Label* findText(const std::string& text);
  // The label or figure label (a table cell's text) that shows `text`.
  Gtk::Widget* findShown(const std::string& text);
  bool hasText(const std::string& text) { return findShown(text) != nullptr; }
  // Every shown label's and figure label's text, in tree order.
  std::vector<std::string> texts();
  // Every shown widget under the window whose name is `name` or whose type is T.
  std::vector<Gtk::Widget*> findAll(const std::function<bool(Gtk::Widget*)>& match);

  // Taps the tap target named `nameOrText`, or the one around the label with that text.
  // Returns false (and taps nothing) when there is none or it is disabled.
  bool tap(const std::string& nameOrText);
  // A press and release on any widget (barriers, plain surfaces), at its centre or at (x, y)
  // inside it.
  void click(Gtk::Widget* widget);
  void click(Gtk::Widget* widget, double x, double y);
  // Whether a modal barrier lies over `widget` (a person could not reach it).
  bool covered(Gtk::Widget* widget);
  // Types `value` into the entry named `key`, with placeholder `key`, or under the label `key`.
  bool enter(const std::string& key, const std::string& value);
  // Sends a key press and release to the window (e.g. GDK_KEY_Escape, GDK_KEY_F5,
  // GDK_KEY_r with GDK_CONTROL_MASK). With `thenPump` false nothing else runs before it
  // returns (no idle, no frame), e.g. to press a key in the middle of an animation.
  void key(guint keyval, GdkModifierType state = static_cast<GdkModifierType>(0),
           bool thenPump = true);
  // A press alone (sent again, it is a held key's auto-repeat), and the release that ends it.
  void keyDown(guint keyval, GdkModifierType state = static_cast<GdkModifierType>(0));
  void keyUp(guint keyval, GdkModifierType state = static_cast<GdkModifierType>(0));

  // Saves a PNG of the window; returns its path.
  std::string screenshot(const std::string& name);

 private:
  void unmount();
  // One key event to the window, with the key's hardware code.
  void sendKey(GdkEventType type, guint keyval, GdkModifierType state);
  // Requests a paint of the window's frame clock and waits until it ran.
  void paintFrame();

  AppFakeClock clock_;
  std::unique_ptr<ProviderContainer> container_;
  std::unique_ptr<Gtk::Window> window_;
  Gtk::Widget* content_ = nullptr;
  ui::PageHost* host_ = nullptr;
};

}  // namespace veltaro::test

#pragma once

#include <functional>
#include <map>
#include <memory>

#include <cairomm/context.h>

#include "app/core/ui/animation.h"
#include "app/core/ui/shared_place.h"
#include "app/core/utils/curves.h"

namespace Gtk {
class Window;
}

namespace veltaro::ui {

// Shows one child at a time; a new child fades in over the old one while the old one fades
// out, both optionally scaling (from `fromScale` up to full size, and from full size down to
// it), then the old one is dropped.
//
// During a run the holder is as large as the larger child, or with `sizeOfIncoming` as the new
// child only: the old one keeps its own height and may reach past the holder's edge (meant for
// a holder in an AnimatedSize, which cuts it while its height follows). At rest it is as large
// as its child.
// With animations off, or while the holder is not shown, the switch is immediate.
class CrossFade : public SharedPlace {
 public:
  struct Options {
    int durationMs = 200;
    Curve curve = Curve::easeInOut;
    double fromScale = 1.0;
    bool sizeOfIncoming = false;
  };
  explicit CrossFade(Options options);
  ~CrossFade() override;

  // Shows `next` (managed; null shows nothing) in place of the current child. Without
  // `animate` the switch is immediate. Switching to the current child does nothing.
  void switchTo(Gtk::Widget* next, bool animate = true);
  // The same switch, animated, for a holder that was just built (a page rebuilt with a new
  // value shows the old one and fades to the new): it runs once the holder is shown.
  void switchToWhenShown(Gtk::Widget* next);
  Gtk::Widget* current() const { return current_; }
  bool animating() const { return tween_.running(); }

 protected:
  std::vector<const Gtk::Widget*> sizingChildren() const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_remove(Gtk::Widget* child) override;
  void on_map() override;

 private:
  void dropOutgoing();
  void drawChild(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& child, double opacity,
                 double scale);

  Options options_;
  Gtk::Widget* current_ = nullptr;
  Gtk::Widget* outgoing_ = nullptr;
  // A child waiting for the holder to be shown (not yet added).
  Gtk::Widget* pending_ = nullptr;
  // The old child's opacity when the run began (a switch during a run starts from there).
  double outgoingFrom_ = 1;
  double value_ = 1;
  Tween tween_;
};

// Draws `widget` as it is now onto `cr` (a picture of it). A widget can have a layout pending (a
// part rebuilt during the same event): it is laid out first, in the size it has, as drawing
// needs.
void drawLaidOut(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr);

// A new CrossFade (managed, shown) showing `child`.
CrossFade* crossFade(Gtk::Widget* child, CrossFade::Options options);

// Fades a widget (a whole window) from how it looks now to how it looks after a change of look
// (a theme): `run` takes a picture of the widget, makes the change, then draws the picture over
// the widget's own drawing, less opaque each frame until it is gone. The widget and what it
// holds are drawn as usual under the picture, so a frame costs one drawing of the widget and
// one paint of the picture, and nothing in it is rebuilt or laid out for the fade. Input goes to
// the widget as usual. With animations off, or while the widget is not shown, the change is
// immediate.
class PictureFade {
 public:
  PictureFade() = default;
  ~PictureFade();
  PictureFade(const PictureFade&) = delete;
  PictureFade& operator=(const PictureFade&) = delete;

  // Runs `change` once the picture is taken and the fade set up. A run started during a run
  // (inside `change` too) takes its picture as the widget shows then (the old fade part-way)
  // and starts again from there.
  void run(Gtk::Widget& widget, int durationMs, Curve curve, const std::function<void()>& change);
  bool running() const { return tween_.running(); }

 private:
  void stop();

  Tween tween_;
  sigc::connection draw_;
  Gtk::Widget* widget_ = nullptr;
};

// The same fade over a window and every popup on screen in a window of its own (the toolkit's
// menus, tooltips and lists) at once. All the pictures are taken before `change` runs, which
// runs once; a window whose fade is still running starts again from what it shows, as with
// PictureFade.
class WindowsFade {
 public:
  WindowsFade() = default;
  WindowsFade(const WindowsFade&) = delete;
  WindowsFade& operator=(const WindowsFade&) = delete;

  void run(Gtk::Window& main, int durationMs, Curve curve, const std::function<void()>& change);
  bool running() const;

 private:
  std::map<Gtk::Window*, std::unique_ptr<PictureFade>> fades_;
};

}  // namespace veltaro::ui

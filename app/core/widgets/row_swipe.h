// A list row that follows a horizontal drag either way: towards the end it uncovers a delete
// background (danger colour, white delete icon at the start), towards the start an edit
// background (info colour, white edit icon at the end). A completed swipe runs its action and
// the row goes back to its place; it never leaves the list by itself.
#pragma once

#include <gtkmm/bin.h>

#include <functional>

namespace veltaro {

// How far a drag must go to count as a swipe, in logical pixels.
inline constexpr double kRowSwipeDistance = 80;

enum class RowSwipeOutcome { none, toEnd, toStart };

// What a drag by (dx, dy) amounts to once released: far enough one way, and more sideways than
// up or down.
RowSwipeOutcome rowSwipeOutcome(double dx, double dy);

class RowSwipe : public Gtk::Bin {
 public:
  // `onToEnd` runs after a swipe from the start edge towards the end, `onToStart` after one the
  // other way.
  RowSwipe(Gtk::Widget* row, std::function<void()> onToEnd, std::function<void()> onToStart);

  // The gesture's steps, also driven by tests: the row follows a drag by (dx, dy); the release
  // puts it back and runs the action of a completed swipe.
  void dragBy(double dx, double dy);
  RowSwipeOutcome release(double dx, double dy);
  double offset() const { return offset_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void setOffset(double offset);

  std::function<void()> onToEnd_;
  std::function<void()> onToStart_;
  double offset_ = 0;
};

// A managed, shown RowSwipe named `name`.
RowSwipe* rowSwipe(Gtk::Widget* row, std::function<void()> onToEnd, std::function<void()> onToStart,
                   const std::string& name);

}  // namespace veltaro

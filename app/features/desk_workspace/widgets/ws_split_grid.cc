/*
 * Lays panes out side by side or stacked, with a draggable handle over each divider, and nests
 * such boxes to show a split tree. wsSplitGrid walks the tree through buildNode, which makes one
 * WsSplitBox per inner node and ties its callbacks to that node's key. In a box, a press on a
 * handle fills pressed_, motion past the slop turns it into dragging_, and onDrag puts new ratios
 * in live_ and asks for a new allocation. endDrag then moves live_ into ratios_ and reports it.
 * handles_, bars_ and looks_ share one index, that of the pane before the divider.
 */
#include "app/features/desk_workspace/widgets/ws_split_grid.h"

#include <gdkmm/cursor.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>

#include <algorithm>
#include <cmath>

#include "app/core/ui/animation.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace veltaro {

namespace {

// Thickness of a handle along the axis. It is laid over the panes' edges, so it takes no room from
// them.
constexpr double kHandle = 12;
// How far the pointer moves before a press on a handle shows which way it drags.
constexpr double kDragSlop = 4;

}  // namespace

// A handle's bar: it grows to 36 pixels and takes its colour over 120 ms while the divider is
// hovered or dragged, and shrinks away the same way.
struct WsSplitBox::BarLook {
  double shown = 0;  // 0: no bar, 1: the full bar
  // Where the last started tween ends; showBars compares against it to leave a running tween
  // alone.
  double target = 0;
  ui::Tween tween;
};

WsSplitBox::WsSplitBox(WsAxis axis, std::vector<double> ratios, std::vector<Gtk::Widget*> children,
                       std::function<void(std::vector<double>)> onChanged,
                       std::function<void()> onReset)
    : axis_(axis),
      ratios_(std::move(ratios)),
      onChanged_(std::move(onChanged)),
      onReset_(std::move(onReset)) {
  // Without a window of its own the box works in its parent's coordinates, which is why
  // on_size_allocate adds the allocation's x and y to each child.
  set_has_window(false);
  set_redraw_on_allocate(false);
  for (Gtk::Widget* child : children) {
    children_.push_back(child);
    child->set_parent(*this);
  }
  // One handle fewer than panes; written as i + 1 so that an empty list does not wrap the unsigned
  // size.
  for (std::size_t i = 0; i + 1 < children_.size(); ++i) {
    auto* handle = Gtk::make_managed<Gtk::EventBox>();
    handle->set_visible_window(false);
    // Puts the handle's input window over the bar, so the pointer events reach the handle and not
    // the drawing area.
    handle->set_above_child(true);
    handle->add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK |
                       Gdk::BUTTON_RELEASE_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
    const int index = static_cast<int>(i);
    auto* bar = Gtk::make_managed<Gtk::DrawingArea>();
    auto look = std::make_shared<BarLook>();
    bar->signal_draw().connect([this, look, bar](const Cairo::RefPtr<Cairo::Context>& cr) {
      if (look->shown <= 0) return true;
      const double w = bar->get_allocated_width(), h = bar->get_allocated_height();
      const bool horizontal = axis_ == WsAxis::horizontal;
      // Length and opacity grow together: at shown 0.5 the bar is 18 pixels long with opacity
      // 0.35.
      const double length = 36 * look->shown;
      const double bw = horizontal ? 2 : std::min(length, w);
      const double bh = horizontal ? std::min(length, h) : 2;
      const Color c = DeskPalette::brandGreen.withOpacityFactor(0.7 * look->shown);
      cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
      // Rounded ends of radius 1 (half the bar's thickness).
      const double x = (w - bw) / 2, y = (h - bh) / 2, r = std::min({1.0, bw / 2, bh / 2});
      cr->begin_new_sub_path();
      cr->arc(x + bw - r, y + r, r, -M_PI / 2, 0);
      cr->arc(x + bw - r, y + bh - r, r, 0, M_PI / 2);
      cr->arc(x + r, y + bh - r, r, M_PI / 2, M_PI);
      cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
      cr->close_path();
      cr->fill();
      return true;
    });
    handle->add(*bar);
    bar->show();
    // The window exists only once the handle is realized, so the cursor cannot be set earlier.
    handle->signal_realize().connect([handle, axis] {
      if (auto window = handle->get_window()) {
        window->set_cursor(Gdk::Cursor::create(
            handle->get_display(), axis == WsAxis::horizontal ? "col-resize" : "row-resize"));
      }
    });
    handle->signal_enter_notify_event().connect([this, index](GdkEventCrossing*) {
      hover_ = index;
      showBars();
      return false;
    });
    handle->signal_leave_notify_event().connect([this](GdkEventCrossing*) {
      hover_.reset();
      showBars();
      return false;
    });
    handle->signal_button_press_event().connect([this, index](GdkEventButton* e) {
      if (e->button != 1) return false;
      // GTK sends an ordinary second press before this event, so pressed_ is set again by now;
      // clearing it keeps a small move before the release from starting a drag.
      if (e->type == GDK_2BUTTON_PRESS) {
        pressed_.reset();
        dragging_.reset();
        live_.reset();
        showBars();
        if (onReset_) onReset_();
        return true;
      }
      const bool horizontal = axis_ == WsAxis::horizontal;
      pressed_ = index;
      // Root coordinates, because the handle moves along with the divider and positions relative
      // to it would shift during the drag.
      pressAlong_ = horizontal ? e->x_root : e->y_root;
      pressAcross_ = horizontal ? e->y_root : e->x_root;
      return true;
    });
    handle->signal_motion_notify_event().connect([this, index](GdkEventMotion* e) {
      const bool horizontal = axis_ == WsAxis::horizontal;
      const double at = horizontal ? e->x_root : e->y_root;
      if (pressed_ == index && !dragging_) {
        // Only a drag along the axis moves the divider; one across it is not taken.
        const double along = std::abs(at - pressAlong_);
        const double across = std::abs((horizontal ? e->y_root : e->x_root) - pressAcross_);
        // A move of 3 along and 2 across still waits; 5 along and 2 across starts a drag; 2 along
        // and 5 across gives the press up until the next one.
        if (std::max(along, across) < kDragSlop) return true;
        pressed_.reset();
        if (across > along) return true;
        dragging_ = index;
        // Counts from the press, not from here, so the divider does not lag by the slop: pressed
        // at 200 and now at 205, the first delta is 5.
        lastPointer_ = pressAlong_;
        showBars();
      }
      if (dragging_ != index) return false;
      onDrag(index, at - lastPointer_);
      lastPointer_ = at;
      return true;
    });
    handle->signal_button_release_event().connect([this](GdkEventButton* e) {
      if (e->button != 1) return false;
      pressed_.reset();
      // A plain click ends here: no ratios changed, so nothing is reported.
      if (!dragging_) return false;
      endDrag();
      return true;
    });
    handle->set_parent(*this);
    handle->show();
    handles_.push_back(handle);
    bars_.push_back(bar);
    looks_.push_back(std::move(look));
  }
}

void WsSplitBox::showBars() {
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    const int index = static_cast<int>(i);
    const double target = hover_ == index || dragging_ == index ? 1 : 0;
    BarLook& look = *looks_[i];
    // Without this, every call would restart the tweens of bars whose state did not change.
    if (look.target == target) continue;
    look.target = target;
    // Starts from what is drawn now, so a bar left at 0.4 while growing shrinks from 0.4 without a
    // jump.
    const double from = look.shown;
    Gtk::DrawingArea* bar = bars_[i];
    BarLook* l = &look;
    look.tween.start(*bar, 120, Curve::linear, [l, bar, from, target](double t) {
      l->shown = from + (target - from) * t;
      bar->queue_draw();
    });
  }
}

// The constructor attached panes and handles with set_parent, so each has to be detached by hand.
WsSplitBox::~WsSplitBox() {
  for (Gtk::Widget* w : children_) w->unparent();
  for (Gtk::Widget* w : handles_) w->unparent();
}

// The length the panes share, without the gaps between them: three panes give up two gaps.
// wsDragRatios needs it to turn a pixel delta into ratios.
double WsSplitBox::available() const {
  const double extent =
      axis_ == WsAxis::horizontal ? allocation_.get_width() : allocation_.get_height();
  return extent - static_cast<double>(children_.size() - 1) * kWsSplitGap;
}

// Takes the movement since the last call, not since the press. ratios_ stays untouched until
// endDrag.
void WsSplitBox::onDrag(int i, double delta) {
  live_ = wsDragRatios(ratios(), i, delta, available());
  queue_resize();
}

void WsSplitBox::endDrag() {
  // The drag state is cleared before onChanged_ runs, so a callback that rebuilds the grid finds
  // no drag under way. The reset is needed because a moved-from optional still holds a value.
  auto live = std::move(live_);
  live_.reset();
  dragging_.reset();
  showBars();
  if (live) {
    ratios_ = *live;  // shown until the saved sizes arrive with the next build
    if (onChanged_) onChanged_(*live);
  }
}

// Runs a whole drag in one call, without pointer events or slop, and reports the result as a real
// drag does.
void WsSplitBox::dragDivider(int i, double delta) {
  dragging_ = i;
  onDrag(i, delta);
  endDrag();
}

// Changes no ratios itself, like the double click; the new sizes are up to onReset_.
void WsSplitBox::resetDivider() {
  if (onReset_) onReset_();
}

// Walks copies, since the callback may remove widgets, and on_remove then erases from the lists
// being walked.
void WsSplitBox::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  auto children = children_;
  auto handles = handles_;
  for (Gtk::Widget* w : children) callback(w->gobj(), data);
  for (Gtk::Widget* w : handles) callback(w->gobj(), data);
}

// Panes come in through the constructor only; adding one later has no effect.
void WsSplitBox::on_add(Gtk::Widget*) {}

void WsSplitBox::on_remove(Gtk::Widget* child) {
  auto drop = [child](auto& list) {
    auto it = std::find(list.begin(), list.end(), child);
    if (it == list.end()) return false;
    // Read before unparent, which may drop the last reference to the child.
    const bool visible = child->get_visible();
    child->unparent();
    list.erase(it);
    return visible;
  };
  std::vector<Gtk::Widget*> handles(handles_.begin(), handles_.end());
  bool changed = drop(children_);
  if (!changed) {
    auto it = std::find(handles.begin(), handles.end(), child);
    if (it != handles.end()) {
      child->unparent();
      // The same position goes from all three lists, or showBars would pair a bar with another
      // one's look.
      handles_.erase(handles_.begin() + (it - handles.begin()));
      bars_.erase(bars_.begin() + (it - handles.begin()));
      looks_.erase(looks_.begin() + (it - handles.begin()));
    }
  }
  queue_resize();
}

// Tells GTK that the container accepts no further children.
GType WsSplitBox::child_type_vfunc() const {
  return G_TYPE_NONE;
}

// Width and height do not depend on each other here, so the two for-size variants below just
// forward.
Gtk::SizeRequestMode WsSplitBox::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

void WsSplitBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  for (Gtk::Widget* w : children_) {
    int m = 0, n = 0;
    w->get_preferred_width(m, n);
    if (axis_ == WsAxis::horizontal) {
      // A pane counts for at most 60 pixels, so a wide one cannot keep the window from shrinking:
      // panes asking for 200 and 40 give 100 along the axis, and 60 across it.
      minimum += std::min(m, 60);
    } else {
      minimum = std::max(minimum, std::min(m, 60));
    }
  }
  natural = minimum;
}

void WsSplitBox::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  for (Gtk::Widget* w : children_) {
    int m = 0, n = 0;
    w->get_preferred_height(m, n);
    if (axis_ == WsAxis::vertical) {
      minimum += std::min(m, 60);
    } else {
      minimum = std::max(minimum, std::min(m, 60));
    }
  }
  natural = minimum;
}

void WsSplitBox::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WsSplitBox::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

void WsSplitBox::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  // Kept for available(), which a later drag uses to scale its delta.
  allocation_ = allocation;
  const bool horizontal = axis_ == WsAxis::horizontal;
  const double extent = horizontal ? allocation.get_width() : allocation.get_height();
  const auto spans = wsSplitSpans(ratios(), extent);
  for (std::size_t i = 0; i < children_.size() && i < spans.size(); ++i) {
    Gtk::Widget* w = children_[i];
    int m = 0, n = 0;
    // The results are unused, but GTK expects a widget to be asked for its size before it is
    // allocated, and warns otherwise.
    if (horizontal) {
      w->get_preferred_width(m, n);
      w->get_preferred_height(m, n);
    } else {
      w->get_preferred_height(m, n);
      w->get_preferred_width(m, n);
    }
    Gtk::Allocation a;
    const int start = static_cast<int>(spans[i].start);
    // Subtracts truncated edges instead of truncating the size: start 100.6 and size 50.6 give 151
    // - 100 = 51, so the pane reaches its true end. The size is never below 1.
    const int size = std::max(1, static_cast<int>(spans[i].start + spans[i].size) - start);
    if (horizontal) {
      a = Gtk::Allocation(allocation.get_x() + start, allocation.get_y(), size,
                          allocation.get_height());
    } else {
      a = Gtk::Allocation(allocation.get_x(), allocation.get_y() + start, allocation.get_width(),
                          size);
    }
    w->size_allocate(a);
  }
  for (std::size_t i = 0; i < handles_.size() && i < spans.size(); ++i) {
    Gtk::Widget* h = handles_[i];
    int m = 0, n = 0;
    h->get_preferred_width(m, n);
    h->get_preferred_height(m, n);
    const double end = spans[i].start + spans[i].size;
    // Begins 3 pixels inside the pane before the divider: with a pane ending at 300, the handle
    // covers 297 to 309.
    const int start = static_cast<int>(end - 3);
    Gtk::Allocation a = horizontal
                            ? Gtk::Allocation(allocation.get_x() + start, allocation.get_y(),
                                              static_cast<int>(kHandle), allocation.get_height())
                            : Gtk::Allocation(allocation.get_x(), allocation.get_y() + start,
                                              allocation.get_width(), static_cast<int>(kHandle));
    h->size_allocate(a);
  }
}

namespace {

// A leaf becomes its pane directly, without a box. An inner node builds its children first, then
// the box that takes them, and adds each child's index to the path: with prefix "p" the root is
// "p/r" and its second child "p/r.1". Keys follow position in the tree, so the caller must store
// sizes under the key it is given.
Gtk::Widget* buildNode(
    const WsSplit& node, const std::string& path, const std::string& prefix, const WsRatios& ratios,
    const std::function<void(const std::string&, std::vector<double>)>& onChanged,
    const std::function<void(const std::string&)>& onReset,
    const std::function<Gtk::Widget*(int)>& paneBuilder) {
  if (node.isLeaf()) return paneBuilder(*node.pane);
  const std::string key = prefix + "/" + path;
  std::vector<Gtk::Widget*> children;
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    children.push_back(buildNode(node.children[i], path + "." + std::to_string(i), prefix, ratios,
                                 onChanged, onReset, paneBuilder));
  }
  auto* box = Gtk::make_managed<WsSplitBox>(
      node.axis, wsNodeRatios(node, key, ratios), children,
      [onChanged, key](std::vector<double> sizes) {
        if (onChanged) onChanged(key, std::move(sizes));
      },
      [onReset, key] {
        if (onReset) onReset(key);
      });
  box->set_name("ws-split:" + key);
  box->show();
  return box;
}

}  // namespace

// When the root is a leaf, the result is the pane itself and neither callback is ever used.
Gtk::Widget* wsSplitGrid(const WsSplit& split, const std::string& prefix, const WsRatios& ratios,
                         std::function<void(const std::string&, std::vector<double>)> onChanged,
                         std::function<void(const std::string&)> onReset,
                         const std::function<Gtk::Widget*(int)>& paneBuilder) {
  return buildNode(split, "r", prefix, ratios, onChanged, onReset, paneBuilder);
}

}  // namespace veltaro

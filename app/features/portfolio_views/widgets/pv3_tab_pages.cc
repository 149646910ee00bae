#include "app/features/portfolio_views/widgets/pv3_tab_pages.h"

#include <gtkmm/fixed.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/features/portfolio_v3/utils/pv3_motion.h"

namespace veltaro {

namespace {

// Sideways movement before a drag moves the pager.
constexpr double kPv3PagerSlopPx = 8;
constexpr char kPv3OwnSidewaysDrags[] = "veltaro-pv3-own-sideways-drags";

class Pv3PagerView : public Gtk::Fixed {
 public:
  explicit Pv3PagerView(Pv3TabPagesOptions options) : o_(std::move(options)) {
    set_has_window(true);
    set_hexpand(true);
    set_vexpand(true);
    set_name("pv3-tab-pages");
    add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    for (Gtk::Widget* page : o_.pages) {
      put(*page, 0, 0);
      page->show();
      // A list would take a sideways touchpad scroll for itself; the pager sees it first.
      forEachScroller(page, [this](Gtk::ScrolledWindow* list) {
        list->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
        list->signal_scroll_event().connect([this](GdkEventScroll* e) { return scrolled(e); },
                                            false);
      });
    }
    signal_scroll_event().connect([this](GdkEventScroll* e) { return scrolled(e); }, false);

    // Ahead of the pages' own handlers, so a press a card or button takes still pages once it
    // moves sideways; a tap or a vertical move is left to them.
    drag_ = Gtk::GestureDrag::create(*this);
    drag_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    drag_->set_button(GDK_BUTTON_PRIMARY);
    drag_->signal_drag_begin().connect([this](double, double) {
      begin();
      if (pressTakesItsOwnDrags()) {
        held_ = false;
        drag_->set_state(Gtk::EVENT_SEQUENCE_DENIED);
      }
    });
    drag_->signal_drag_update().connect([this](double dx, double dy) {
      if (!held_) return;
      if (!sideways_) {
        if (std::abs(dy) >= kPv3PagerSlopPx && std::abs(dy) >= std::abs(dx)) {
          held_ = false;
          drag_->set_state(Gtk::EVENT_SEQUENCE_DENIED);
          return;
        }
        if (std::abs(dx) < kPv3PagerSlopPx || std::abs(dx) <= std::abs(dy)) return;
        drag_->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
      }
      moveTo(dx, gtk_get_current_event_time());
    });
    drag_->signal_drag_end().connect([this](double, double) { release(); });
    drag_->signal_cancel().connect([this](GdkEventSequence*) {
      velocity_ = 0;
      release();
    });

    o_.position->changed.connect(sigc::mem_fun(*this, &Pv3PagerView::follow));
    follow();
  }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    // Not the fixed box's own layout, which gives each page the smallest size it asks for
    // before the pages are laid out below (a page's scroll bar was then given less than its
    // minimum): the pager's own box and window, then each page at the pager's size.
    set_allocation(allocation);
    if (get_realized() && get_has_window()) {
      get_window()->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                                allocation.get_height());
    }
    const int w = allocation.get_width(), h = allocation.get_height();
    const double at = o_.position->value;
    for (std::size_t i = 0; i < o_.pages.size(); ++i) {
      // A page never gets less than it asks for (a box given less hands its children negative
      // sizes); what does not fit is clipped like the pages beside.
      Gtk::Widget* page = o_.pages[i];
      int minWidth = 0, natWidth = 0, minHeight = 0, natHeight = 0;
      page->get_preferred_width(minWidth, natWidth);
      const int pw = std::max(w, minWidth);
      page->get_preferred_height_for_width(pw, minHeight, natHeight);
      Gtk::Allocation a(static_cast<int>(std::lround((static_cast<double>(i) - at) * w)), 0, pw,
                        std::max(h, minHeight));
      page->size_allocate(a);
    }
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = 0;
    natural = 0;
    for (const Gtk::Widget* page : o_.pages) {
      int m = 0, n = 0;
      page->get_preferred_height(m, n);
      natural = std::max(natural, n);
    }
  }

 private:
  template <typename F>
  static void forEachScroller(Gtk::Widget* w, F&& f) {
    if (auto* list = dynamic_cast<Gtk::ScrolledWindow*>(w)) {
      f(list);
      return;
    }
    if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : box->get_children()) forEachScroller(child, f);
    }
  }

  // Whether the press under way began on a widget that keeps its sideways drags.
  bool pressTakesItsOwnDrags() {
    GdkEvent* event = gtk_get_current_event();
    if (event == nullptr) return false;
    GtkWidget* target = gtk_get_event_widget(event);
    gdk_event_free(event);
    for (GtkWidget* w = target; w != nullptr && w != static_cast<Gtk::Widget*>(this)->gobj();
         w = gtk_widget_get_parent(w)) {
      if (g_object_get_data(G_OBJECT(w), kPv3OwnSidewaysDrags) != nullptr) return true;
    }
    return false;
  }

  // Shows the pages some of which are in view, then lays them out again.
  void follow() {
    const double at = o_.position->value;
    for (std::size_t i = 0; i < o_.pages.size(); ++i) {
      o_.pages[i]->set_child_visible(std::abs(static_cast<double>(i) - at) < 1);
    }
    queue_allocate();
  }

  void begin() {
    held_ = true;
    sideways_ = false;
    velocity_ = 0;
    lastDx_ = 0;
    lastTime_ = 0;
  }

  // The drag has gone `dx` px sideways since it began, at `time` ms.
  void moveTo(double dx, guint32 time) {
    if (!sideways_) {
      sideways_ = true;
      if (o_.onDragStart) o_.onDragStart();
      from_ = o_.position->value;
      // The content follows from the slop on, so it does not jump as the drag begins.
      startDx_ = dx < 0 ? -kPv3PagerSlopPx : kPv3PagerSlopPx;
    } else if (lastTime_ != 0 && time > lastTime_) {
      velocity_ = (dx - lastDx_) * 1000.0 / (time - lastTime_);
    }
    lastDx_ = dx;
    lastTime_ = time;
    const double w = std::max(1, get_allocated_width());
    if (o_.onDrag) {
      o_.onDrag(
          pv3PagerDragPosition(from_, -(dx - startDx_) / w, static_cast<int>(o_.pages.size())));
    }
  }

  void release() {
    const bool moved = sideways_;
    held_ = false;
    sideways_ = false;
    if (!moved || !o_.onRelease) return;
    o_.onRelease(
        pv3PagerSettlePage(o_.position->value, velocity_, static_cast<int>(o_.pages.size())));
  }

  // A touchpad's scroll: sideways it drags the pager until the fingers lift; a notched wheel
  // turned sideways steps a page.
  bool scrolled(GdkEventScroll* e) {
    const int last = static_cast<int>(o_.pages.size()) - 1;
    if (e->direction == GDK_SCROLL_LEFT || e->direction == GDK_SCROLL_RIGHT) {
      const int now = pv3PageAt(o_.position->value);
      if (o_.onStep)
        o_.onStep(std::clamp(now + (e->direction == GDK_SCROLL_RIGHT ? 1 : -1), 0, last));
      return true;
    }
    if (e->direction != GDK_SCROLL_SMOOTH) return false;
    if (!touchpad_) {
      if (e->is_stop || std::abs(e->delta_x) <= std::abs(e->delta_y)) return false;
      if (held_) return false;  // a pointer drag is under way
      begin();
      touchpad_ = true;
      scrollX_ = 0;
    }
    // The toolkit's own step for smooth deltas over a view this wide.
    const double step = std::pow(std::max(1, get_allocated_width()), 2.0 / 3.0);
    scrollX_ -= e->delta_x * step;
    if (sideways_ || std::abs(scrollX_) >= kPv3PagerSlopPx) moveTo(scrollX_, e->time);
    if (e->is_stop) {
      touchpad_ = false;
      release();
    }
    return true;
  }

  Pv3TabPagesOptions o_;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
  bool held_ = false;      // a press or touchpad scroll is under way
  bool sideways_ = false;  // it has gone far enough sideways to move the pager
  bool touchpad_ = false;  // the one under way is a touchpad's
  double from_ = 0;        // the position when it began to move the pager
  double startDx_ = 0;
  double lastDx_ = 0;
  guint32 lastTime_ = 0;
  double velocity_ = 0;  // px per second, the latest moves
  double scrollX_ = 0;   // a touchpad scroll's sideways sum, in px
};

}  // namespace

Gtk::Widget* pv3TabPages(Pv3TabPagesOptions options) {
  if (!options.position) options.position = std::make_shared<Pv3PagePosition>();
  auto* pages = Gtk::make_managed<Pv3PagerView>(std::move(options));
  pages->show();
  return pages;
}

void pv3KeepSidewaysDrags(Gtk::Widget* widget) {
  g_object_set_data(G_OBJECT(widget->gobj()), kPv3OwnSidewaysDrags, GINT_TO_POINTER(1));
}

}  // namespace veltaro

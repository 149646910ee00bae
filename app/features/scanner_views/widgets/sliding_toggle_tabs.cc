/*
 * Builds a page of tabs under a toggle and keeps one fractional pager place, `position_`, that
 * both swipes and toggle taps move. Each move goes through setPosition, which shifts the tabs,
 * reports each tab passed and rebuilds the toggle so its thumb follows. The pager and the
 * collapsing header hold pointers to the view's numbers and read them at layout, so a change takes
 * effect only once a new layout is queued. Wheel scrolls reach the view before the list does,
 * which lets the header use them up first. When a body replaces the tabs there is no pager, and
 * the swipe and tap paths return at once.
 */
#include "app/features/scanner_views/widgets/sliding_toggle_tabs.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/fixed.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"

namespace veltaro {

namespace {

// The tabs side by side, each as wide as the pager, shifted by the pager's place; drawn
// clipped to the pager.
class TabPager : public Gtk::Fixed {
 public:
  explicit TabPager(const double* position) : position_(position) {
    set_has_window(true);
    set_hexpand(true);
    set_vexpand(true);
  }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Fixed::on_size_allocate(allocation);
    const int w = allocation.get_width(), h = allocation.get_height();
    int i = 0;
    for (Gtk::Widget* child : get_children()) {
      // At position 1.25 with pages 400 wide, tab 0 lands at -500, tab 1 at -100 and tab 2 at 300.
      // The pager has its own window, so these places count from its own left edge and not from
      // its parent's.
      Gtk::Allocation a(static_cast<int>(std::lround((i - *position_) * w)), 0, w, h);
      child->size_allocate(a);
      ++i;
    }
  }
  // The tallest tab sets the natural height, but the minimum stays 0 so the pager can be given
  // less room than its tabs ask for.
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = 0;
    natural = 0;
    for (const Gtk::Widget* child : get_children()) {
      int m = 0, n = 0;
      child->get_preferred_height(m, n);
      natural = std::max(natural, n);
    }
  }

 private:
  // Points into the view; read afresh at each allocation, so moving the tabs needs a queued
  // allocation and no call here.
  const double* position_;
};

// The header content above the toggle, shifted up by how far it has scrolled away and clipped
// to what is left of it.
class ScrollAwayHeader : public Gtk::Fixed {
 public:
  ScrollAwayHeader(Gtk::Widget* content, const double* offset) : offset_(offset) {
    set_has_window(true);
    put(*content, 0, 0);
  }
  // The content's natural height before any of it scrolls away. There is one child, put in by the
  // constructor, so the last height read is the whole.
  int fullHeight() const {
    int m = 0, n = 0;
    for (const Gtk::Widget* child : get_children()) child->get_preferred_height(m, n);
    return n;
  }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Fixed::on_size_allocate(allocation);
    for (Gtk::Widget* child : get_children()) {
      // The content keeps its full height and only moves up: 200 high with 80 scrolled away, it
      // sits at -80 in a header 120 high.
      Gtk::Allocation a(0, -static_cast<int>(std::lround(*offset_)), allocation.get_width(),
                        fullHeight());
      child->size_allocate(a);
    }
    // The content reaches above the header's top: its drawing is cut at the header, never
    // spilling over what stands above it.
    set_clip(allocation);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->save();
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->clip();
    const bool done = Gtk::Fixed::on_draw(cr);
    cr->restore();
    return done;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    // Minimum and natural are equal, so the box can't squeeze the header below what the offset
    // leaves. The space it gives up goes to the expanding lists below.
    natural = std::max(0, fullHeight() - static_cast<int>(std::lround(*offset_)));
    minimum = natural;
  }

 private:
  const double* offset_;
};

}  // namespace

SlidingToggleTabsView::SlidingToggleTabsView(const SlidingToggleScrollTabs& config)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      options_(config.options),
      onChanged_(config.onChanged),
      count_(static_cast<int>(config.options.size())) {
  // The inner max keeps the upper bound at 0 when there are no options, as std::clamp needs a
  // range that isn't reversed.
  index_ = std::clamp(config.initialIndex, 0, std::max(0, count_ - 1));
  position_ = index_;
  ui::Children headers;
  for (Gtk::Widget* header : config.headerSlivers) {
    if (header != nullptr) headers.push_back(header);
  }
  if (!headers.empty()) {
    headerArea_ =
        Gtk::make_managed<ScrollAwayHeader>(ui::column(std::move(headers)), &headerOffset_);
    pack_start(*headerArea_, Gtk::PACK_SHRINK);
  }
  toggleHolder_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  rebuildToggle();
  // The pinned header: the toggle on the page colour, 66 high, with its divider.
  Gtk::Widget* header =
      ui::box(toggleHolder_, BoxStyle{.color = AppColors::background(),
                                      .padding = Insets::symmetric(scaled(12), scaled(10))});
  pack_start(*header, Gtk::PACK_SHRINK);
  divider_ = ui::divider({.thickness = 1, .color = AppColors::border()});
  // Hidden by opacity and not by hiding the widget, so its line of space stays taken and the lists
  // don't jump when it fades in.
  divider_->set_opacity(0);
  pack_start(*divider_, Gtk::PACK_SHRINK);

  auto wrapScroll = [&](Gtk::Widget* scroller) -> Gtk::Widget* {
    if (!config.onRefresh) return scroller;
    // Copied because the pull handler runs long after the constructor, when `config` may be gone.
    auto refresh = config.onRefresh;
    ui::Refreshable* pull = ui::refreshable(scroller, [refresh](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      refresh([done = std::move(done)] {
        ui::Haptics::lightImpact();
        done();
      });
    });
    pull->setIndicatorColour(Color::hex(0x009E72));
    return pull;
  };

  if (config.body != nullptr) {
    // Makes dragTo, release and animateTo return early, since there is no pager to move.
    swipeable_ = false;
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(ui::scroll(config.body));
    scrolls_.push_back(scroller);
    // The `false` connects ahead of the default handler. When onListScroll returns true the event
    // stops there and the list doesn't move.
    scroller->signal_scroll_event().connect(
        [this, scroller](GdkEventScroll* e) { return onListScroll(e, scroller); }, false);
    Gtk::Widget* shown = wrapScroll(scroller);
    shown->set_vexpand(true);
    pack_start(*shown, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* pager = Gtk::make_managed<TabPager>(&position_);
    for (std::size_t i = 0; i < config.tabs.size(); ++i) {
      Gtk::Widget* content =
          ui::column({config.tabs[i], ui::gap(scaledPx(24))});  // room below the last row
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(ui::scroll(content));
      scrolls_.push_back(scroller);
      scroller->signal_scroll_event().connect(
          [this, scroller](GdkEventScroll* e) { return onListScroll(e, scroller); }, false);
      // Each tab's list reports here, but followScroll looks only at the tab shown, so a hidden
      // list can't change the divider.
      scroller->get_vadjustment()->signal_value_changed().connect(
          sigc::mem_fun(*this, &SlidingToggleTabsView::followScroll));
      Gtk::Widget* shown = ui::named(wrapScroll(scroller), "sliding-tab-" + std::to_string(i));
      pager->put(*shown, 0, 0);
    }
    auto drag = Gtk::GestureDrag::create(*pager);
    drag->set_propagation_phase(Gtk::PHASE_BUBBLE);
    // The finger takes over from wherever a running move has brought the pager. Dropping `target_`
    // makes the tabs passed from here on click as a swipe.
    drag->signal_drag_begin().connect([this](double, double) {
      move_.stop();
      target_.reset();
      dragFrom_ = position_;
    });
    drag->signal_drag_update().connect([this, pager](double dx, double) {
      // The drag may come before the pager has a width; at least 1 keeps the division valid.
      const int w = std::max(1, pager->get_allocated_width());
      // `dx` is the whole distance since the drag began, so it's taken from `dragFrom_`; taking it
      // from `position_` would add it again on each update. From tab 1, a pull of 100 px to the
      // left on a 400 px page gives 1.25.
      dragTo(dragFrom_ - dx / w);
    });
    drag->signal_drag_end().connect([this](double, double) { release(); });
    // The gesture lives as long as the pager.
    pager->set_data("sliding-tabs-drag", new Glib::RefPtr<Gtk::GestureDrag>(drag),
                    [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(p); });
    pager_ = pager;
    pack_start(*pager, Gtk::PACK_EXPAND_WIDGET);
  }
  show_all();
  divider_->set_opacity(0);
}

void SlidingToggleTabsView::rebuildToggle() {
  for (Gtk::Widget* old : toggleHolder_->get_children()) ui::discard(old);
  // The toggle gets the pager's place by value, so it must be built again for each step. The
  // shared memory carries the label styles from the old toggle to the new one.
  Gtk::Widget* toggle = SlidingToggle{.options = options_,
                                      .selectedIndex = index_,
                                      .onChanged = [this](int i) { animateTo(i); },
                                      .position = position_,
                                      .memory = toggleMemory_}
                            .build();
  toggleHolder_->pack_start(*toggle, Gtk::PACK_SHRINK);
  toggle->show_all();
}

void SlidingToggleTabsView::dragTo(double position) {
  if (!swipeable_ || count_ == 0) return;
  // No pull past the ends: with three tabs the place stays within 0 to 2.
  setPosition(std::clamp(position, 0.0, count_ - 1.0));
}

void SlidingToggleTabsView::release() {
  if (!swipeable_ || count_ == 0) return;
  // `index_` already follows the rounded place, so settling never reports another tab: let go at
  // 1.4 it returns to 1, at 1.5 it goes on to 2, which was reported during the drag.
  const int nearest = static_cast<int>(std::lround(position_));
  const double from = position_;
  if (from == nearest) return;
  move_.start(*this, 300, Curve::easeOutCubic,
              [this, from, nearest](double v) { setPosition(from + (nearest - from) * v); });
}

void SlidingToggleTabsView::animateTo(int index) {
  if (!swipeable_ || count_ == 0) return;
  index = std::clamp(index, 0, count_ - 1);
  // Set before the move starts, so setPosition stays silent for the tabs it crosses, and cleared
  // when the move ends.
  target_ = index;
  const double from = position_;
  move_.start(
      *this, 300, Curve::easeOutCubic,
      [this, from, index](double v) { setPosition(from + (index - from) * v); },
      [this] { target_.reset(); });
}

void SlidingToggleTabsView::setPosition(double position) {
  if (position == position_) return;
  position_ = position;
  // Only the places of the tabs change, not the size the pager asks for, so an allocation is
  // enough.
  if (pager_ != nullptr) pager_->queue_allocate();
  // A jump over several tabs reports each one it passes. A tap on the toggle gave its own click;
  // a swipe clicks as it passes each tab.
  const int i = static_cast<int>(std::lround(position_));
  // A step from tab 0 straight to tab 2 reports 1 and then 2. `index_` is updated before each
  // report, so a listener that reads index() sees the tab it is told about. The divider is checked
  // again because each list keeps its own scroll place.
  while (i != index_) {
    if (!target_) ui::Haptics::selectionClick();
    index_ += i > index_ ? 1 : -1;
    if (onChanged_) onChanged_(index_);
    followScroll();
  }
  // Done even when the tab is the same, since the thumb follows the fraction, and after the loop
  // so the toggle gets the new index.
  rebuildToggle();
}

bool SlidingToggleTabsView::onListScroll(GdkEventScroll* event, Gtk::ScrolledWindow* list) {
  auto* header = static_cast<ScrollAwayHeader*>(headerArea_);
  if (header == nullptr || event == nullptr) return false;
  double dy = 0;
  if (event->direction == GDK_SCROLL_SMOOTH) {
    dy = event->delta_y;
  } else if (event->direction == GDK_SCROLL_DOWN) {
    dy = 1;
  } else if (event->direction == GDK_SCROLL_UP) {
    dy = -1;
  }
  // Sideways wheel steps end up here too, and are left to other handlers.
  if (dy == 0) return false;
  // The toolkit's own step for a list of this height.
  const double page = std::max(1.0, list->get_vadjustment()->get_page_size());
  // A list 512 px high moves 64 px for each wheel notch.
  dy *= std::pow(page, 2.0 / 3.0);
  const double full = header->fullHeight();
  double next = headerOffset_;
  if (dy > 0 && headerOffset_ < full) {
    // With a header of 100 px and 80 already gone, a 64 px step stops at 100; the event is still
    // used up, so the list starts to move on the next one.
    next = std::min(full, headerOffset_ + dy);
  } else if (dy < 0 && headerOffset_ > 0 && list->get_vadjustment()->get_value() <= 0) {
    next = std::max(0.0, headerOffset_ + dy);
  } else {
    return false;  // the list itself scrolls (or pulls to refresh)
  }
  headerOffset_ = next;
  // The header's height request depends on the offset, so it needs a full resize where the pager
  // needs only an allocation.
  header->queue_resize();
  return true;
}

void SlidingToggleTabsView::followScroll() {
  const std::size_t shown = swipeable_ ? static_cast<std::size_t>(index_) : 0;
  const bool under = shown < scrolls_.size() && scrolls_[shown] != nullptr &&
                     scrolls_[shown]->get_vadjustment()->get_value() > 0;
  // The adjustment reports every small scroll; without this check each one would start the fade
  // again.
  if (under == dividerShown_) return;
  dividerShown_ = under;
  // Starts from the present opacity, so a fade turned round halfway doesn't jump.
  const double from = divider_->get_opacity(), to = under ? 1 : 0;
  dividerFade_.start(*divider_, 150, Curve::linear,
                     [this, from, to](double v) { divider_->set_opacity(from + (to - from) * v); });
}

// The view copies the options and callbacks it needs later, so this description need not outlive
// the call.
Gtk::Widget* SlidingToggleScrollTabs::build() const {
  return Gtk::make_managed<SlidingToggleTabsView>(*this);
}

}  // namespace veltaro

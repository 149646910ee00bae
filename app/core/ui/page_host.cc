#include "app/core/ui/page_host.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk/gdkkeysyms.h>
#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/page_root.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro::ui {

PageHost::PageHost(ProviderContainer* container)
    : container_(container), stack_(Gtk::make_managed<Gtk::Stack>()) {
  get_style_context()->add_class("vx-root");
  stack_->set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  stack_->set_transition_duration(120);
  stack_->set_hhomogeneous(false);
  stack_->set_vhomogeneous(false);
  stack_->show();
  fadeConnection_ = stack_->property_transition_running().signal_changed().connect([this] {
    const bool running = stack_->get_transition_running();
    if (running == fading_) return;
    fading_ = running;
    notePageFade(running);
  });
  // Overlays draw no background of their own: the page colour comes from this box.
  pageBackground_ = Gtk::make_managed<Gtk::Box>();
  pageBackground_->get_style_context()->add_class("vx-page");
  // The pages, with room above them for a leaving page's last picture.
  pageLayer_ = Gtk::make_managed<Gtk::Overlay>();
  pageLayer_->add(*stack_);
  pageLayer_->show();
  pageBackground_->pack_start(*pageLayer_, true, true);
  pageBackground_->show();
  add(*pageBackground_);
  overlay_ = std::make_unique<OverlayLayer>(*this);
  themeConnection_ =
      StyleRegistry::instance().signalThemeChanged().connect([this] { rebuildAll(); });
  show();
}

PageHost::~PageHost() {
  // The toolkit may already have destroyed the children: leave the widgets alone.
  destroying_ = true;
  shutdown();
}

void PageHost::shutdown() {
  alive_.end();
  leavingTween_.stop();
  if (!destroying_) dropLeaving();
  themeConnection_.disconnect();
  fadeConnection_.disconnect();
  if (fading_) {
    fading_ = false;
    notePageFade(false);
  }
  keyConnection_.disconnect();
  keyReleaseConnection_.disconnect();
  focusConnection_.disconnect();
  windowSizeConnection_.disconnect();
  if (overlay_ && !destroying_) overlay_->closeAll();
  // Pages go newest first; each one's lifetime ends before it is disposed.
  while (!entries_.empty()) {
    Entry e = std::move(entries_.back());
    entries_.pop_back();
    disposeEntry(e);
  }
  container_ = nullptr;
}

PageHost::Entry PageHost::makeEntry(std::unique_ptr<Page> page,
                                    std::function<void(std::any)> onPopped) {
  Entry e;
  Page* p = page.get();
  p->host_ = this;
  e.page = std::move(page);
  // Whoever pushed hears of the result only while it is still there itself.
  if (onPopped) {
    LifetimeToken pusher = top() != nullptr ? top()->lifetime() : LifetimeToken::always();
    e.onPopped = [pusher, fn = std::move(onPopped)](std::any v) {
      if (pusher.alive()) fn(std::move(v));
    };
  }
  BuildContext parent(container_, this, p, nullptr);
  e.region = consumer(parent, [this, p, page = p->lifetime()](BuildContext& ctx) -> Gtk::Widget* {
    // A region the toolkit still holds after its page was disposed builds nothing.
    if (!page.alive()) return nullptr;
    Gtk::Widget* w = desktop_ ? p->buildDesktop(ctx) : nullptr;
    const bool desktopLayout = w != nullptr;
    if (w == nullptr) w = p->buildPhone(ctx);
    // For the window probe: the desktop layout, the phone one in the desktop frame (a page
    // without a desktop layout), or the phone layout itself.
    if (w != nullptr)
      setProbeState(w->gobj(), desktopLayout ? "layout:desktop"
                               : desktop_    ? "layout:framed"
                                             : "layout:phone");
    if (desktop_ && frame_ && w != nullptr) {
      std::size_t index = 0;
      while (index < entries_.size() && entries_[index].page.get() != p) ++index;
      w = frame_(w, desktopLayout, index);
    }
    return w;
  });
  p->region_ = e.region;
  g_object_set_data(G_OBJECT(e.region->gobj()), kPageRootKey, GINT_TO_POINTER(1));
  e.region->set_name("page-" + std::to_string(++serial_));
  return e;
}

void PageHost::showEntry(Entry& entry) {
  dropLeaving();
  stack_->add(*entry.region, entry.region->get_name());
  entry.region->show();
  if (const auto fade = entry.page->ownFade()) {
    // The stack's crossfade runs on an ease-out curve.
    const unsigned usual = stack_->get_transition_duration();
    stack_->set_transition_duration(static_cast<unsigned>(std::max(fade->inMs, 0)));
    stack_->set_visible_child(*entry.region);
    stack_->set_transition_duration(usual);
  } else {
    stack_->set_visible_child(*entry.region);
    if (transition_ && transition_->slideFraction > 0 && transition_->durationMs > 0) {
      riseIn(*entry.region);
    }
  }
  startPending();
}

void PageHost::riseIn(Gtk::Widget& page) {
  const int height = std::max(get_allocated_height(), 0);
  const double from = height * transition_->slideFraction;
  if (from < 0.5) return;
  const gint64 duration = static_cast<gint64>(transition_->durationMs) * 1000;
  auto start = std::make_shared<gint64>(0);
  page.set_margin_top(static_cast<int>(std::lround(from)));
  page.add_tick_callback(
      [&page, from, duration, start](const Glib::RefPtr<Gdk::FrameClock>& clock) {
        const gint64 now = clock->get_frame_time();
        if (*start == 0) *start = now;
        const double t = std::min(1.0, static_cast<double>(now - *start) / duration);
        const double eased = 1 - std::pow(1 - t, 3);
        page.set_margin_top(static_cast<int>(std::lround(from * (1 - eased))));
        return t < 1;
      });
}

namespace {

// Whether the page was placed where it is: one pushed and popped within a frame never was, and
// holds the 1 px allocation of a widget no parent placed yet, below its minimum. Nothing of it was
// on screen, and laid out there for a picture the widgets inside would be given less than their
// own minimum (a scroll bar in a strip 1 px wide).
bool placedOnScreen(Gtk::Widget& page) {
  GtkWidget* widget = page.gobj();
  int minWidth = 0, naturalWidth = 0, minHeight = 0, naturalHeight = 0;
  gtk_widget_get_preferred_width(widget, &minWidth, &naturalWidth);
  const int width = gtk_widget_get_allocated_width(widget);
  if (width < minWidth) return false;
  gtk_widget_get_preferred_height_for_width(widget, width, &minHeight, &naturalHeight);
  return gtk_widget_get_allocated_height(widget) >= minHeight;
}

}  // namespace

void PageHost::showBelow(Gtk::Widget& leaving, Gtk::Widget& below,
                         std::optional<Page::OwnFade> fade) {
  dropLeaving();
  const int width = leaving.get_allocated_width();
  const int height = leaving.get_allocated_height();
  // A page with a fade of its own leaves with it, without sinking; any other with the host's.
  const int durationMs = fade ? fade->outMs : transition_ ? transition_->durationMs : 0;
  const double slideFraction = fade ? 0.0 : transition_ ? transition_->slideFraction : 0.0;
  if (!transition_ || durationMs <= 0 || !animationsEnabled() || !leaving.get_mapped() ||
      !pageLayer_->get_mapped() || width <= 0 || height <= 0 || !placedOnScreen(leaving)) {
    if (fade && !transition_) {
      const unsigned usual = stack_->get_transition_duration();
      stack_->set_transition_duration(static_cast<unsigned>(std::max(fade->outMs, 0)));
      stack_->set_visible_child(below);
      stack_->set_transition_duration(usual);
      return;
    }
    stack_->set_visible_child(below);
    return;
  }
  // The leaving page as it is on screen now, on the page colour.
  const int scale = std::max(1, get_scale_factor());
  auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(picture->cobj(), scale, scale);
  {
    auto cr = Cairo::Context::create(picture);
    pageBackground_->get_style_context()->render_background(cr, 0, 0, width, height);
    drawLaidOut(leaving, cr);
  }
  stack_->set_visible_child(below.get_name(), Gtk::STACK_TRANSITION_TYPE_NONE);

  auto* ghost = Gtk::make_managed<Gtk::DrawingArea>();
  ghost->set_name("leaving-page");
  ghost->set_can_focus(false);
  auto progress = std::make_shared<double>(0.0);
  const double sink = height * slideFraction;
  ghost->signal_draw().connect([picture, progress, sink](const Cairo::RefPtr<Cairo::Context>& cr) {
    // The page's own animation runs back from 1 to 0 through the ease-in cubic curve.
    const double shown = applyCurve(Curve::easeInCubic, 1.0 - *progress);
    cr->set_source(picture, 0, sink * (1.0 - shown));
    cr->paint_with_alpha(shown);
    return true;
  });
  pageLayer_->add_overlay(*ghost);
  pageLayer_->set_overlay_pass_through(*ghost, true);
  ghost->show();
  leaving_ = ghost;
  leavingTween_.start(
      *ghost, durationMs, Curve::linear,
      [ghost, progress](double v) {
        *progress = v;
        ghost->queue_draw();
      },
      [this, ghost, alive = alive_.token()] {
        // Not inside the picture's own frame callback.
        Glib::signal_idle().connect_once([this, ghost, alive] {
          if (alive.alive() && leaving_ == ghost) dropLeaving();
        });
      });
}

void PageHost::dropLeaving() {
  leavingTween_.stop();
  if (leaving_ == nullptr) return;
  Gtk::DrawingArea* ghost = std::exchange(leaving_, nullptr);
  discard(ghost);
}

void PageHost::setPageTransition(std::optional<PageTransition> transition) {
  transition_ = transition;
  stack_->set_transition_duration(transition ? static_cast<unsigned>(transition->durationMs)
                                             : 120u);
}

void PageHost::startPending() {
  // Start steps run after the first build is on screen, outside the navigation call.
  Glib::signal_idle().connect_once(
      [this, token = top() != nullptr ? top()->lifetime() : LifetimeToken()] {
        if (!token.alive()) return;
        for (auto& e : entries_) {
          if (!e.page->started_ && e.page->lifetime_.alive()) {
            e.page->started_ = true;
            BuildContext ctx(container_, this, e.page.get(), e.region);
            e.page->start(ctx);
          }
        }
      },
      G_PRIORITY_HIGH_IDLE);
}

void PageHost::disposeEntry(Entry& entry) {
  Page* p = entry.page.get();
  p->lifetime_.end();
  p->dispose();
  if (entry.region != nullptr && !destroying_) discard(entry.region);
  p->region_ = nullptr;
  p->host_ = nullptr;
  entry.region = nullptr;
}

void PageHost::push(std::unique_ptr<Page> page, std::function<void(std::any)> onPopped) {
  if (!page || !alive_.alive()) return;
  Entry e = makeEntry(std::move(page), std::move(onPopped));
  entries_.push_back(std::move(e));
  showEntry(entries_.back());
  changed_.emit();
}

bool PageHost::pop(std::any result) {
  if (!overlay_->hasModal() && popDriver_ && popDriver_(result)) return true;
  return popShown(std::move(result));
}

bool PageHost::popShown(std::any result) {
  // A sheet or dialog above the pages is what a pop closes first.
  if (overlay_->hasModal()) {
    overlay_->topModal().close(std::move(result));
    return true;
  }
  if (entries_.size() <= 1) return false;
  Entry old = std::move(entries_.back());
  entries_.pop_back();
  showBelow(*old.region, *entries_.back().region, old.page->ownFade());
  disposeEntry(old);
  if (old.onPopped) old.onPopped(std::move(result));
  changed_.emit();
  return true;
}

void PageHost::replace(std::unique_ptr<Page> page, std::any result) {
  if (!page || !alive_.alive()) return;
  if (entries_.empty()) {
    push(std::move(page));
    return;
  }
  Entry old = std::move(entries_.back());
  entries_.pop_back();
  Entry fresh = makeEntry(std::move(page), {});
  entries_.push_back(std::move(fresh));
  showEntry(entries_.back());
  disposeEntry(old);
  if (old.onPopped) old.onPopped(std::move(result));
  changed_.emit();
}

void PageHost::go(std::unique_ptr<Page> page) {
  if (!page || !alive_.alive()) return;
  overlay_->closeAll();
  std::vector<Entry> old = std::move(entries_);
  entries_.clear();
  Entry fresh = makeEntry(std::move(page), {});
  entries_.push_back(std::move(fresh));
  showEntry(entries_.back());
  for (auto it = old.rbegin(); it != old.rend(); ++it) disposeEntry(*it);
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    if (it->onPopped) it->onPopped(std::any());
  }
  changed_.emit();
}

void PageHost::popUntil(const std::function<bool(Page&)>& keep) {
  // The page that stays is found first, so the top page leaves straight to it.
  std::size_t target = entries_.size();
  while (target > 1 && !keep(*entries_[target - 1].page)) --target;
  if (target > 0 && target < entries_.size()) {
    showBelow(*entries_.back().region, *entries_[target - 1].region,
              entries_.back().page->ownFade());
  }
  while (entries_.size() > std::max<std::size_t>(target, 1)) {
    Entry old = std::move(entries_.back());
    entries_.pop_back();
    disposeEntry(old);
    if (old.onPopped) old.onPopped(std::any());
  }
  changed_.emit();
}

bool PageHost::removeAt(std::size_t index, std::any result) {
  if (index >= entries_.size() || entries_.size() <= 1) return false;
  const bool wasTop = index + 1 == entries_.size();
  Entry old = std::move(entries_[index]);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  if (wasTop) showBelow(*old.region, *entries_.back().region, old.page->ownFade());
  disposeEntry(old);
  // The pages above moved down one place: what their layout shows of the place (a back button
  // over the bottom page, the desktop frame) is built again, keeping each page.
  for (std::size_t i = index; i < entries_.size(); ++i) {
    if (entries_[i].region != nullptr) entries_[i].region->markDirty();
  }
  if (old.onPopped) old.onPopped(std::move(result));
  changed_.emit();
  return true;
}

std::size_t PageHost::indexOf(const Page* page) const {
  std::size_t index = 0;
  while (index < entries_.size() && entries_[index].page.get() != page) ++index;
  return index;
}

Page* PageHost::top() const {
  return entries_.empty() ? nullptr : entries_.back().page.get();
}

Page* PageHost::pageAt(std::size_t index) const {
  return index < entries_.size() ? entries_[index].page.get() : nullptr;
}

void PageHost::setPageFrame(PageFrame frame) {
  frame_ = std::move(frame);
  // The pages take the new frame with their next build, not inside the caller (which may be
  // the old frame's destructor).
  if (desktop_) {
    for (auto& e : entries_) {
      if (e.region != nullptr) e.region->markDirty();
    }
  }
}

void PageHost::rebuildAll() {
  // For the window probe: a key's work that holds this built every page, not just its own.
  countProbeEvent("pages:rebuilt-all");
  for (auto& e : entries_) {
    if (e.region != nullptr) e.region->rebuild();
  }
}

bool PageHost::refreshTop() {
  if (entries_.empty()) return false;
  Region* region = entries_.back().region;
  // The first refreshable list shown on the page takes the refresh.
  std::function<Refreshable*(Gtk::Widget*)> findRefreshable = [&](Gtk::Widget* w) -> Refreshable* {
    // A stack's hidden page is visible but not shown: its list is not the one a person sees.
    if (w == nullptr || !w->get_visible() || !w->get_child_visible()) return nullptr;
    if (auto* r = dynamic_cast<Refreshable*>(w)) return r;
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) {
        if (Refreshable* r = findRefreshable(child)) return r;
      }
    }
    return nullptr;
  };
  if (Refreshable* r = findRefreshable(region)) {
    r->trigger();
    return true;
  }
  return entries_.back().page->refresh();
}

void PageHost::setEmbedded(bool embedded) {
  embedded_ = embedded;
  if (embedded_) {
    desktop_ = true;
    overlay_->setDesktop(true);
  }
}

std::pair<int, int> PageHost::layoutSize(int width, int height) const {
  if (window_ != nullptr && window_->get_realized()) {
    const int w = window_->get_allocated_width();
    const int h = window_->get_allocated_height();
    if (w > 1 && h > 1) return {w, h};
  }
  return {width, height};
}

void PageHost::applyWidth(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (embedded_) {
    overlay_->relayout(width, height);
    if (!sized_) {
      sized_ = true;
      desktop_ = true;
      overlay_->setDesktop(true);
    }
    return;
  }
  // The window's width decides, not the room the pages get beside the desktop rail.
  const auto [layoutWidth, layoutHeight] = layoutSize(width, height);
  const bool desktop = isDesktopWidth(layoutWidth);
  const double scale = screenScaleFactor(layoutWidth, layoutHeight);
  const bool layoutChanged = !sized_ || desktop != desktop_;
  const bool scaleChanged = std::fabs(scale - scale_) > 0.005;
  sized_ = true;
  desktop_ = desktop;
  scale_ = scale;
  ScreenScale::set(scale);
  overlay_->setDesktop(desktop);
  overlay_->relayout(width, height);
  if (layoutChanged || (!desktop && scaleChanged)) {
    countProbeEvent(layoutChanged ? "pages:rebuilt-all:layout" : "pages:rebuilt-all:scale");
    // Not inside the allocation: rebuild on the next turn, before the next frame is drawn.
    const bool emitLayout = layoutChanged;
    Glib::signal_idle().connect_once(
        [this, emitLayout, alive = alive_.token()] {
          if (!alive.alive()) return;
          rebuildAll();
          if (emitLayout) layoutChanged_.emit(desktop_);
        },
        G_PRIORITY_HIGH_IDLE);
  }
}

void PageHost::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Overlay::on_size_allocate(allocation);
  applyWidth(allocation.get_width(), allocation.get_height());
  // The modals were fitted to the new size after their layers were placed: a size they were given
  // asks for a resize from inside this allocation, which the toolkit forgets once it is over (it
  // clears this container's marks, and a resize asked later inside a modal stops at the marks
  // left below, so its new widgets are never placed). Placing the layers again measures and
  // places what changed now; what did not is passed over.
  Gtk::Overlay::on_size_allocate(allocation);
}

void PageHost::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Overlay::on_hierarchy_changed(previousToplevel);
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window == window_) return;
  keyConnection_.disconnect();
  keyReleaseConnection_.disconnect();
  focusConnection_.disconnect();
  windowSizeConnection_.disconnect();
  window_ = window;
  if (window_ == nullptr) return;
  watchFocusLifetime(*window_);
  keyConnection_ =
      window_->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);
  keyReleaseConnection_ = window_->signal_key_release_event().connect(
      [this](GdkEventKey*) {
        dropHiddenFocus(*window_);
        return false;
      },
      false);
  focusConnection_ =
      window_->signal_set_focus().connect([this](Gtk::Widget* w) { overlay_->focusMoved(w); });
  // A new size of the window comes before the window lays out its content: the layout it
  // decides is built first, so that no frame lays a page out in the other layout's width.
  windowSizeConnection_ = window_->signal_configure_event().connect(
      [this](GdkEventConfigure* e) {
        if (embedded_ || !sized_ || e->width <= 0 || e->height <= 0) return false;
        const bool desktop = isDesktopWidth(e->width);
        if (desktop == desktop_) return false;
        desktop_ = desktop;
        scale_ = screenScaleFactor(e->width, e->height);
        ScreenScale::set(scale_);
        overlay_->setDesktop(desktop);
        rebuildAll();
        layoutChanged_.emit(desktop_);
        return false;
      },
      false);
  // Know the layout before the first allocation, so the first frame is the right one.
  int w = 0, h = 0;
  window_->get_size(w, h);
  if (!sized_ && w > 0 && h > 0 && !embedded_) {
    desktop_ = isDesktopWidth(w);
    overlay_->setDesktop(desktop_);
    ScreenScale::set(screenScaleFactor(w, h));
    scale_ = ScreenScale::factor();
    rebuildAll();
  }
}

bool PageHost::onKey(GdkEventKey* e) {
  if (window_ != nullptr) dropHiddenFocus(*window_);
  if (!get_mapped()) return false;
  if (overlay_->handleKey(e)) return true;
  const bool ctrl = (e->state & GDK_CONTROL_MASK) != 0;
  if (e->keyval == GDK_KEY_F5 || (ctrl && (e->keyval == GDK_KEY_r || e->keyval == GDK_KEY_R))) {
    refreshTop();
    countProbeEvent("refresh-keys");
    return true;
  }
  return false;
}

}  // namespace veltaro::ui

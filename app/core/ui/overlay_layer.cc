#include "app/core/ui/overlay_layer.h"

#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/bin.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/ui/window_height.h"
#include "app/core/utils/curves.h"

namespace veltaro::ui {

struct ModalState {
  OverlayLayer* layer = nullptr;
  LifetimeToken layerAlive;
  Gtk::EventBox* barrier = nullptr;
  Gtk::Widget* surface = nullptr;
  bool dismissible = true;
  bool clearBarrier = false;
  // A dialog's own barrier colour; none: the standard one.
  std::optional<Color> barrierColor;
  // Asked before a barrier tap or Escape closes the modal; false keeps it open.
  std::function<bool()> onDismissRequest;
  bool open = false;
  ClosedFn onClosed;
  std::function<void(int, int)> relayout;
  // Builds the modal's content again after a theme switch (sheets that follow the theme).
  std::function<void()> themeRebuild;
  GtkWidget* previousFocus = nullptr;  // weak pointer
  std::shared_ptr<ScrollPlace> scrollPlace = std::make_shared<ScrollPlace>();
  std::shared_ptr<SizeMemory> sizeMemory = std::make_shared<SizeMemory>();
  // A sheet's height as its content asked for it (`ModalRef::fitSheet`).
  struct SheetFit {
    double maxHeightFactor = 0.9;
    bool fill = false;
    bool operator==(const SheetFit&) const = default;
  };
  std::optional<SheetFit> sheetFit;

  void setPreviousFocus(GtkWidget* w) {
    clearPreviousFocus();
    previousFocus = w;
    if (w != nullptr) {
      g_object_add_weak_pointer(G_OBJECT(w), reinterpret_cast<gpointer*>(&previousFocus));
    }
  }
  void clearPreviousFocus() {
    if (previousFocus != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(previousFocus),
                                   reinterpret_cast<gpointer*>(&previousFocus));
      previousFocus = nullptr;
    }
  }
  ~ModalState() { clearPreviousFocus(); }
};

struct OverlayEntry::State {
  Gtk::Overlay* overlay = nullptr;
  LifetimeToken layerAlive;
  int* detaching = nullptr;  // the layer's, while `layerAlive`
  Gtk::Widget* widget = nullptr;
  std::function<void()> onEscape;
  bool mounted = false;
  bool aboveModals = true;
};

namespace {

Gtk::ScrolledWindow* cappedScroller(Gtk::Widget* content) {
  auto* sw = Gtk::make_managed<ui::GrowingScroll>();
  sw->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  sw->set_shadow_type(Gtk::SHADOW_NONE);
  sw->set_propagate_natural_height(true);
  sw->set_propagate_natural_width(true);
  if (content != nullptr) {
    sw->add(*content);
    content->show();
    if (auto* vp = dynamic_cast<Gtk::Viewport*>(sw->get_child())) {
      vp->set_shadow_type(Gtk::SHADOW_NONE);
      vp->show();
    }
  }
  sw->show();
  return sw;
}

// The layer's child of a dialog that keeps its place: centred when first laid out and whenever
// the layer's size changes, it then keeps its top edge as its content grows or shrinks, moving up
// only as far as it must to stay `bottom` px clear of the layer's foot. A click aimed at a button
// lands on it after the content above changed.
class PlacedDialog : public Gtk::Bin {
 public:
  PlacedDialog(Gtk::Widget* surface, int bottom)
      : Glib::ObjectBase("VeltaroPlacedDialog"), surface_(surface), inBottom_(bottom) {
    set_has_window(false);
    surface->set_halign(Gtk::ALIGN_FILL);
    surface->set_valign(Gtk::ALIGN_FILL);
    add(*surface);
  }

 protected:
  // As large as the dialog asks to be, so the layer never gives it less.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    surface_->get_preferred_width(minimum, natural);
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    surface_->get_preferred_height(minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    surface_->get_preferred_height_for_width(width, minimum, natural);
  }
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override {
    surface_->get_preferred_width_for_height(height, minimum, natural);
  }
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return surface_->get_request_mode();
  }
  void on_size_allocate(Gtk::Allocation& a) override {
    set_allocation(a);
    int minW = 0, natW = 0, minH = 0, natH = 0;
    surface_->get_preferred_width(minW, natW);
    const int w = std::min(a.get_width(), std::max(minW, natW));
    surface_->get_preferred_height_for_width(w, minH, natH);
    const int h = std::max(minH, std::min(a.get_height(), natH));
    if (top_ < 0 || a.get_width() != layerW_ || a.get_height() != layerH_) {
      top_ = std::max(0, (a.get_height() - h) / 2);
      layerW_ = a.get_width();
      layerH_ = a.get_height();
    } else {
      top_ = std::max(0, std::min(top_, a.get_height() - inBottom_ - h));
    }
    Gtk::Allocation child(a.get_x() + std::max(0, (a.get_width() - w) / 2), a.get_y() + top_, w, h);
    surface_->size_allocate(child);
    set_clip(a);
  }

 private:
  Gtk::Widget* surface_;
  int inBottom_;
  int top_ = -1;
  int layerW_ = 0;
  int layerH_ = 0;
};

// A widget pointer that turns null when the widget is destroyed.
std::shared_ptr<GtkWidget*> weakWidget(Gtk::Widget* w) {
  auto slot = std::shared_ptr<GtkWidget*>(new GtkWidget*(w->gobj()), [](GtkWidget** s) {
    if (*s != nullptr) g_object_remove_weak_pointer(G_OBJECT(*s), reinterpret_cast<gpointer*>(s));
    delete s;
  });
  g_object_add_weak_pointer(G_OBJECT(*slot), reinterpret_cast<gpointer*>(slot.get()));
  return slot;
}

// The first field a person can type into under `w`, in the order the focus walks: a text entry
// or an editable text view, shown and usable. None when there is none.
Gtk::Widget* firstField(Gtk::Widget* w) {
  if (w == nullptr || !w->get_visible() || !w->is_sensitive()) return nullptr;
  if (auto* entry = dynamic_cast<Gtk::Entry*>(w)) {
    return entry->get_editable() && entry->get_can_focus() ? entry : nullptr;
  }
  if (auto* view = dynamic_cast<Gtk::TextView*>(w)) {
    return view->get_editable() && view->get_can_focus() ? view : nullptr;
  }
  auto* container = dynamic_cast<Gtk::Container*>(w);
  if (container == nullptr) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Widget* field = firstField(child)) return field;
  }
  return nullptr;
}

bool inside(Gtk::Widget* w, Gtk::Widget* ancestor) {
  return w != nullptr && ancestor != nullptr && (w == ancestor || w->is_ancestor(*ancestor));
}

// Moves the focus to the first field under `w` (a field's text stays unselected), else to its
// first control.
void focusFirstControl(Gtk::Widget& w) {
  if (Gtk::Widget* field = firstField(&w)) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(field)) {
      entry->grab_focus_without_selecting();
    } else {
      field->grab_focus();
    }
  } else {
    w.child_focus(Gtk::DIR_TAB_FORWARD);
  }
}

// The children of `w` in the toolkit's own order, its internal ones included (the way the focus
// walks).
std::vector<GtkWidget*> focusChildrenOf(GtkWidget* w) {
  std::vector<GtkWidget*> kids;
  if (!GTK_IS_CONTAINER(w)) return kids;
  gtk_container_forall(
      GTK_CONTAINER(w),
      [](GtkWidget* c, gpointer data) {
        static_cast<std::vector<GtkWidget*>*>(data)->push_back(c);
      },
      &kids);
  return kids;
}

// Where the keyboard focus was in a modal's content before the content was built again: the
// child indices from the content's holder down to the focused control, and a field's caret.
struct FocusSpot {
  std::vector<std::size_t> path;
  int caret = -1;
};

std::optional<FocusSpot> focusSpotIn(Gtk::Widget& holder) {
  auto* window = dynamic_cast<Gtk::Window*>(holder.get_toplevel());
  Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
  if (focus == nullptr || focus == &holder || !inside(focus, &holder)) return std::nullopt;
  FocusSpot spot;
  if (auto* entry = dynamic_cast<Gtk::Entry*>(focus)) spot.caret = entry->get_position();
  for (GtkWidget* w = focus->gobj(); w != holder.gobj(); w = gtk_widget_get_parent(w)) {
    GtkWidget* parent = gtk_widget_get_parent(w);
    if (parent == nullptr) return std::nullopt;
    const auto kids = focusChildrenOf(parent);
    const auto at = std::find(kids.begin(), kids.end(), w);
    if (at == kids.end()) return std::nullopt;
    spot.path.insert(spot.path.begin(), static_cast<std::size_t>(at - kids.begin()));
  }
  return spot;
}

// Gives the focus back after the content was built again: to the control at the same spot when
// it takes the focus, else to the content's first field or control.
void restoreFocusSpot(Gtk::Widget& holder, const std::optional<FocusSpot>& spot) {
  if (!spot) return;
  GtkWidget* w = holder.gobj();
  for (std::size_t index : spot->path) {
    const auto kids = focusChildrenOf(w);
    if (index >= kids.size()) {
      w = nullptr;
      break;
    }
    w = kids[index];
  }
  Gtk::Widget* target = w != nullptr ? Glib::wrap(w) : nullptr;
  if (target != nullptr && target->get_can_focus() && target->get_visible() &&
      target->is_sensitive()) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(target)) {
      entry->grab_focus_without_selecting();
      if (spot->caret >= 0) entry->set_position(spot->caret);
    } else {
      target->grab_focus();
    }
    return;
  }
  focusFirstControl(holder);
}

// Builds the content of `holder` again, the focus kept where it can be.
void rebuildHeld(Gtk::Box& holder, const std::function<Gtk::Widget*()>& build) {
  const std::optional<FocusSpot> spot = focusSpotIn(holder);
  discardChildren(holder);
  if (Gtk::Widget* w = build ? build() : nullptr) {
    holder.pack_start(*w, true, true);
    w->show();
  }
  restoreFocusSpot(holder, spot);
}

}  // namespace

// ----- ModalRef -----

void ModalRef::close(std::any result) const {
  if (!state_ || !state_->open || !state_->layerAlive.alive()) return;
  state_->layer->close(state_, std::move(result));
}

bool ModalRef::isOpen() const {
  return state_ && state_->open;
}

Gtk::Widget* ModalRef::surface() const {
  return state_ && state_->open ? state_->surface : nullptr;
}

std::shared_ptr<ScrollPlace> ModalRef::scrollPlace() const {
  return state_ ? state_->scrollPlace : nullptr;
}

void fitScrollerHeight(Gtk::ScrolledWindow& sw, int cap, int floor) {
  if (floor > sw.get_max_content_height()) {
    sw.set_max_content_height(cap);
    sw.set_min_content_height(floor);
  } else {
    sw.set_min_content_height(floor);
    sw.set_max_content_height(cap);
  }
}

std::shared_ptr<SizeMemory> ModalRef::sizeMemory() const {
  return state_ ? state_->sizeMemory : nullptr;
}

void ModalRef::fitSheet(double maxHeightFactor, bool fill) const {
  if (!state_) return;
  const ModalState::SheetFit fit{.maxHeightFactor = maxHeightFactor, .fill = fill};
  if (state_->sheetFit == fit) return;
  state_->sheetFit = fit;
  // Asked again by a content built once the sheet is up: the sheet takes the new height now.
  if (state_->open && state_->relayout && state_->layerAlive.alive()) {
    state_->relayout(state_->layer->width_, state_->layer->height_);
  }
}

// ----- OverlayEntry -----

void OverlayEntry::remove() {
  if (!state_ || !state_->mounted) return;
  state_->mounted = false;
  Gtk::Widget* widget = state_->widget;
  state_->widget = nullptr;
  if (!state_->layerAlive.alive() || widget == nullptr) return;
  if (*state_->detaching > 0) {
    // The overlay is taking another child off (a modal closing, whose content lets go of this
    // entry as it is unmapped): taking this one off inside that would spoil the overlay's list of
    // children. It is hidden now and taken off once the overlay is done.
    widget->hide();
    Glib::signal_idle().connect_once(
        [weak = weakWidget(widget), alive = state_->layerAlive] {
          if (alive.alive() && *weak != nullptr) discard(Glib::wrap(*weak));
        },
        G_PRIORITY_HIGH_IDLE);
    return;
  }
  ++*state_->detaching;
  discard(widget);
  --*state_->detaching;
}

bool OverlayEntry::mounted() const {
  return state_ && state_->mounted;
}
Gtk::Widget* OverlayEntry::widget() const {
  return mounted() ? state_->widget : nullptr;
}

// ----- OverlayLayer -----

OverlayLayer::OverlayLayer(Gtk::Overlay& overlay) : overlay_(overlay) {
  themeConnection_ = StyleRegistry::instance().signalThemeChanged().connect([this] {
    const auto open = modals_;
    for (const auto& m : open) {
      if (m->open && m->themeRebuild) m->themeRebuild();
    }
  });
  placeConnection_ = overlay_.signal_get_child_position().connect(
      [this](Gtk::Widget* widget, Gdk::Rectangle& place) { return placeEntry(widget, place); },
      false);
}

bool OverlayLayer::placeEntry(Gtk::Widget* widget, Gdk::Rectangle& place) {
  const bool entry = std::any_of(entries_.begin(), entries_.end(), [widget](const auto& e) {
    return e->mounted && e->widget == widget;
  });
  if (!entry) return false;
  // The toolkit's own placement makes the entry as high as its content is at its narrowest:
  // a wrapping text then stands on many lines, and the entry's input window reaches far below
  // what it shows, taking the clicks meant for the page under it.
  int areaX = 0, areaY = 0;
  int areaWidth = overlay_.get_allocated_width(), areaHeight = overlay_.get_allocated_height();
  if (const Gtk::Widget* main = overlay_.get_child(); main != nullptr && main->get_visible()) {
    const Gtk::Allocation own = overlay_.get_allocation(), a = main->get_allocation();
    areaX = a.get_x() - own.get_x();
    areaY = a.get_y() - own.get_y();
    areaWidth = a.get_width();
    areaHeight = a.get_height();
  }
  int minimum = 0, natural = 0;
  widget->get_preferred_width(minimum, natural);
  const Gtk::Align h = widget->get_halign(), v = widget->get_valign();
  const int width = h == Gtk::ALIGN_FILL ? std::max(minimum, areaWidth)
                                         : std::max(minimum, std::min(areaWidth, natural));
  widget->get_preferred_height_for_width(width, minimum, natural);
  const int height = v == Gtk::ALIGN_FILL ? std::max(minimum, areaHeight)
                                          : std::max(minimum, std::min(areaHeight, natural));
  const bool rtl = widget->get_direction() == Gtk::TEXT_DIR_RTL;
  auto offset = [](Gtk::Align align, int room, int size, bool flip) {
    if (align == Gtk::ALIGN_CENTER) return (room - size) / 2;
    const bool end = (align == Gtk::ALIGN_END) != (flip && align != Gtk::ALIGN_FILL);
    return end ? room - size : 0;
  };
  place.set_x(areaX + offset(h, areaWidth, width, rtl));
  place.set_y(areaY + offset(v, areaHeight, height, false));
  place.set_width(width);
  place.set_height(height);
  return true;
}

OverlayLayer::~OverlayLayer() {
  themeConnection_.disconnect();
  placeConnection_.disconnect();
  lifetime_.end();
  for (auto& m : modals_) m->open = false;
  for (auto& e : entries_) e->mounted = false;
}

ModalRef OverlayLayer::topModal() const {
  return modals_.empty() ? ModalRef() : ModalRef(modals_.back());
}

std::shared_ptr<ModalState> OverlayLayer::prepare(bool dismissible, ClosedFn onClosed) {
  auto state = std::make_shared<ModalState>();
  state->layer = this;
  state->layerAlive = lifetime_.token();
  state->dismissible = dismissible;
  state->onClosed = std::move(onClosed);
  return state;
}

void OverlayLayer::attach(const std::shared_ptr<ModalState>& state, Gtk::Widget* surface,
                          Gtk::Widget* layerChild, bool clearBarrier, const std::string& label) {
  auto* barrier = Gtk::make_managed<Gtk::EventBox>();
  barrier->set_visible_window(true);
  barrier->get_style_context()->add_class(clearBarrier ? "vx-barrier-clear" : "vx-barrier");
  barrier->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::SCROLL_MASK |
                      Gdk::SMOOTH_SCROLL_MASK);
  barrier->add(*layerChild);
  layerChild->show();
  if (!label.empty()) {
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(barrier->gobj())), label.c_str());
  }
  std::weak_ptr<ModalState> weak = state;
  barrier->signal_button_press_event().connect([weak, barrier](GdkEventButton* e) {
    auto s = weak.lock();
    if (!s || !s->open) return true;
    // A press on the modal's own surface is not a barrier tap. A press a child with a window of
    // its own passed on (a text view does) is placed in that child's window: the point is read
    // on the screen, against the barrier's own window.
    int sx = 0, sy = 0;
    if (s->surface != nullptr && s->surface->translate_coordinates(*barrier, 0, 0, sx, sy)) {
      const int w = s->surface->get_allocated_width();
      const int h = s->surface->get_allocated_height();
      double x = e->x, y = e->y;
      if (e->window != barrier->get_window()->gobj()) {
        int ox = 0, oy = 0;
        barrier->get_window()->get_origin(ox, oy);
        x = e->x_root - ox;
        y = e->y_root - oy;
      }
      if (x >= sx && x < sx + w && y >= sy && y < sy + h) return true;
    }
    if (s->dismissible && (!s->onDismissRequest || s->onDismissRequest())) {
      // Closed after the event is done with the barrier.
      Glib::signal_idle().connect_once([s] { ModalRef(s).close(); }, G_PRIORITY_HIGH_IDLE);
    }
    return true;
  });
  // Nothing under the barrier scrolls while a modal is up.
  barrier->signal_scroll_event().connect([](GdkEventScroll*) { return true; });
  barrier->show();

  state->barrier = barrier;
  state->surface = surface;
  setProbeState(surface->gobj(), "modal");
  state->clearBarrier = clearBarrier;
  state->open = true;
  if (auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_toplevel())) {
    if (Gtk::Widget* focus = window->get_focus())
      state->setPreviousFocus(GTK_WIDGET(focus->gobj()));
  }
  overlay_.add_overlay(*barrier);
  overlay_.set_overlay_pass_through(*barrier, false);
  modals_.push_back(state);
  raiseEntries();
  if (state->relayout) state->relayout(width_, height_);
  StyleRegistry::instance().flush();
  // The focus goes into the modal, on its first field when it has one (else on its first
  // control), unless its content took it on coming on screen (a search field that asks for the
  // keys): moving on from there would hand the keys to the next control.
  Gtk::Widget* focus = nullptr;
  if (auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_toplevel()))
    focus = window->get_focus();
  if (focus == nullptr || !inside(focus, surface)) focusFirstControl(*surface);
  tellModal(state, true);
}

void OverlayLayer::tintBarrier(ModalState& state) {
  if (!state.barrierColor || state.barrier == nullptr) return;
  StyleRegistry::instance().addLook(
      *state.barrier, StyleRegistry::instance().classFor(BoxStyle{.color = *state.barrierColor}));
  StyleRegistry::instance().flush();
}

void OverlayLayer::tellModal(const std::shared_ptr<ModalState>& state, bool opened) {
  if (!modalListener_) return;
  auto listener = modalListener_;
  listener(ModalChange{opened, state.get(), state->dismissible, state->clearBarrier,
                       !opened && removing_, state->barrierColor});
}

void OverlayLayer::close(const std::shared_ptr<ModalState>& modal, std::any result) {
  // Held here: `modal` may be the very entry of modals_ that is erased below.
  std::shared_ptr<ModalState> state = modal;
  if (!state->open) return;
  state->open = false;
  modals_.erase(std::remove(modals_.begin(), modals_.end(), state), modals_.end());
  // The focus leaves the modal before it is taken off, so that its content sees the focus go
  // while its windows are still there.
  if (state->previousFocus != nullptr && gtk_widget_get_mapped(state->previousFocus)) {
    gtk_widget_grab_focus(state->previousFocus);
  } else if (!modals_.empty() && modals_.back()->surface != nullptr) {
    modals_.back()->surface->child_focus(Gtk::DIR_TAB_FORWARD);
  }
  if (auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_toplevel())) {
    if (Gtk::Widget* focus = window->get_focus(); focus != nullptr && inside(focus, state->barrier))
      window->unset_focus();
  }
  state->clearPreviousFocus();
  ++detaching_;
  discard(state->barrier);
  --detaching_;
  state->barrier = nullptr;
  state->surface = nullptr;
  tellModal(state, false);
  ClosedFn done = std::move(state->onClosed);
  state->onClosed = nullptr;
  state->relayout = nullptr;
  state->themeRebuild = nullptr;
  if (done) done(std::move(result));
}

void OverlayLayer::closeAll() {
  removing_ = true;
  while (!modals_.empty()) {
    std::shared_ptr<ModalState> top = modals_.back();
    close(top, {});
  }
  removing_ = false;
}

void OverlayLayer::raiseEntries() {
  for (auto& e : entries_) {
    if (e->mounted && e->aboveModals && e->widget != nullptr) {
      gtk_overlay_reorder_overlay(overlay_.gobj(), e->widget->gobj(), -1);
    }
  }
}

namespace {

// `c` as the same colour of another palette, when it is one of `from`'s. Some values are two
// roles at once in one palette (white is the light page and surface, #030712 the dark page and
// container): the roles in `first` are tried before the others.
Color samePaletteColor(Color c, const Palette& from, const Palette& to,
                       std::initializer_list<Color Palette::*> first = {}) {
  for (auto field : first) {
    if (from.*field == c) return to.*field;
  }
  static constexpr Color Palette::*kFields[] = {&Palette::background,
                                                &Palette::surface,
                                                &Palette::card,
                                                &Palette::textPrimary,
                                                &Palette::textSecondary,
                                                &Palette::textTertiary,
                                                &Palette::border,
                                                &Palette::divider,
                                                &Palette::gain,
                                                &Palette::loss,
                                                &Palette::appBarBackground,
                                                &Palette::container,
                                                &Palette::accent,
                                                &Palette::info,
                                                &Palette::success,
                                                &Palette::danger,
                                                &Palette::muted,
                                                &Palette::iconColor,
                                                &Palette::serviceIconFgNepse};
  for (auto field : kFields) {
    if (from.*field == c) return to.*field;
  }
  return c;
}

// The desktop form of a sheet.
constexpr int kDeskSheetMaxWidth = 520;
constexpr int kDeskSheetInset = 24;
constexpr double kDeskSheetRadius = 14;

constexpr int kSettleMs = 220;
constexpr std::chrono::milliseconds kSettleStep{16};

// What a draggable sheet keeps while it is open: its height, the drag under way and the
// settling animation (on the app's timers).
struct SheetDragRun {
  explicit SheetDragRun(SheetDrag drag, bool closable) : extent(std::move(drag), closable) {}
  SheetExtent extent;
  Gtk::Box* sheet = nullptr;
  Gtk::ScrolledWindow* scroller = nullptr;
  int height = 0;
  int widthRequest = -1;
  bool dragging = false;
  bool moved = false;
  double lastY = 0;
  double from = 0, to = 0;
  TimerSource::TimePoint start;
  Timer settle;

  void apply() const {
    if (height <= 0) return;
    sheet->set_size_request(widthRequest,
                            static_cast<int>(std::lround(extent.fraction() * height)));
  }
};

void settleStep(const std::weak_ptr<SheetDragRun>& weak) {
  auto r = weak.lock();
  if (!r) return;
  const double elapsed =
      std::chrono::duration<double, std::milli>(TimerSource::app()->now() - r->start).count();
  const double t = std::clamp(elapsed / kSettleMs, 0.0, 1.0);
  r->extent.setFraction(r->from + (r->to - r->from) * applyCurve(Curve::easeOutCubic, t));
  r->apply();
  if (t < 1) r->settle.start(kSettleStep, [weak] { settleStep(weak); });
}

void settleTo(const std::shared_ptr<SheetDragRun>& r, double target) {
  r->settle.cancel();
  if (std::abs(target - r->extent.fraction()) < 1e-6) return;
  r->from = r->extent.fraction();
  r->to = target;
  r->start = TimerSource::app()->now();
  std::weak_ptr<SheetDragRun> weak = r;
  r->settle.start(kSettleStep, [weak] { settleStep(weak); });
}

// Press, move and release on the sheet resize it; presses taken by controls inside (buttons,
// entries) never get here.
void connectSheetDrag(Gtk::EventBox* area, const std::shared_ptr<SheetDragRun>& run,
                      const std::weak_ptr<ModalState>& modal, std::function<void()> closeSheet) {
  area->set_name("sheet-drag");
  area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_MOTION_MASK);
  area->signal_button_press_event().connect([run](GdkEventButton* e) {
    if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return false;
    run->settle.cancel();
    run->dragging = true;
    run->moved = false;
    run->lastY = e->y_root;
    return true;
  });
  area->signal_motion_notify_event().connect([run](GdkEventMotion* e) {
    if (!run->dragging) return false;
    const double dy = e->y_root - run->lastY;
    run->lastY = e->y_root;
    if (dy == 0) return true;
    run->moved = true;
    auto adj = run->scroller->get_vadjustment();
    const double scroll = run->extent.dragBy(dy, run->height, adj->get_value());
    if (scroll != 0) {
      const double top = std::max(adj->get_lower(), adj->get_upper() - adj->get_page_size());
      adj->set_value(std::clamp(adj->get_value() + scroll, adj->get_lower(), top));
    }
    run->apply();
    return true;
  });
  area->signal_button_release_event().connect([run, modal, closeSheet](GdkEventButton* e) {
    if (e->button != 1 || !run->dragging) return false;
    run->dragging = false;
    if (!run->moved) return true;
    const SheetExtent::Release r = run->extent.release();
    auto s = modal.lock();
    if (r.close && s && s->open && (!s->onDismissRequest || s->onDismissRequest())) {
      // Closed after the event is done with the sheet.
      Glib::signal_idle().connect_once(closeSheet, G_PRIORITY_HIGH_IDLE);
      return true;
    }
    settleTo(run, r.close ? run->extent.drag().min : r.target);
    return true;
  });
}

}  // namespace

ModalRef OverlayLayer::showSheet(const ModalBuilder& build, SheetOptions o) {
  // In the desktop layout the sheet is a dialog: no handle, no dragging, rounded all round.
  const bool desk = desktop_;
  if (desk) {
    o.showDragHandle = false;
    o.drag.reset();
    o.radius = kDeskSheetRadius;
  }
  auto state = prepare(o.dismissible, std::move(o.onClosed));
  state->onDismissRequest = std::move(o.onDismissRequest);
  Gtk::Widget* content = build ? build(ModalRef(state)) : nullptr;
  Gtk::Widget* header = o.header ? o.header(ModalRef(state)) : nullptr;

  auto* sheet = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  sheet->get_style_context()->add_class("vx-sheet");
  // A dialog's edge is drawn; a sheet's meets the window's unless it asks for its outline. A
  // bottom sheet whose content carries the style class "vx-top-line-sheet" (which draws nothing
  // itself) has a 1 px line in the theme's border colour along its top edge only.
  const bool topLine = !desk && !o.outline && content != nullptr &&
                       content->get_style_context()->has_class("vx-top-line-sheet");
  auto look = [outline = desk || o.outline, outlineColor = o.outlineColor,
               radius = o.radius](Color color) {
    BoxStyle style{.color = color, .radius = radius};
    if (outline) style.border = Border{1, outlineColor.value_or(AppColors::border())};
    return style;
  };
  const std::string surfaceClass =
      StyleRegistry::instance().classFor(look(o.color.value_or(AppColors::surface())));
  StyleRegistry::instance().addLook(*sheet, surfaceClass);
  if (desk) sheet->get_style_context()->add_class("vx-desk-sheet");
  if (topLine) sheet->get_style_context()->add_class("vx-sheet-top-line");
  // A handle of its own colour keeps the class it shows, so that a theme switch can swap it.
  Gtk::Box* ownHandle = nullptr;
  auto handleClass = std::make_shared<std::string>();
  if (o.showDragHandle) {
    auto* handle = Gtk::make_managed<Gtk::Box>();
    handle->get_style_context()->add_class("vx-sheet-handle");
    handle->set_halign(Gtk::ALIGN_CENTER);
    handle->set_margin_top(o.handleTop);
    handle->set_margin_bottom(o.handleGap);
    handle->set_size_request(o.handleWidth, o.handleHeight);
    if (o.handleColor) {
      auto& registry = StyleRegistry::instance();
      registry.swapLook(*handle, *handleClass,
                        registry.classFor(BoxStyle{.color = *o.handleColor, .radius = 3}));
      ownHandle = handle;
    }
    setProbeState(GTK_WIDGET(handle->gobj()), "drag-handle");
    handle->show();
    sheet->pack_start(*handle, false, false);
  }
  // The header and the content sit in holders, so that a theme switch can build them again.
  auto* headerHolder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  if (header != nullptr) {
    headerHolder->pack_start(*header, true, true);
    header->show();
  }
  headerHolder->show();
  sheet->pack_start(*headerHolder, false, false);
  auto* contentHolder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  if (content != nullptr) {
    contentHolder->pack_start(*content, true, true);
    content->show();
  }
  auto* scroller = cappedScroller(contentHolder);
  sheet->pack_start(*scroller, true, true);
  sheet->set_valign(desk ? Gtk::ALIGN_CENTER : Gtk::ALIGN_END);
  // A list inside that takes spare height would make the sheet take it too, and the toolkit then
  // lifts an end-aligned sheet off the bottom edge by part of that spare height.
  sheet->set_vexpand(false);
  sheet->show();

  Gtk::Widget* placed = sheet;
  std::shared_ptr<SheetDragRun> run;
  if (o.drag) {
    run = std::make_shared<SheetDragRun>(*o.drag, o.dismissible);
    run->sheet = sheet;
    run->scroller = scroller;
    // The sheet keeps the height it is dragged to; the content fills it and scrolls.
    scroller->set_propagate_natural_height(false);
    // Presses on the content (outside its controls) reach the sheet's drag.
    if (auto* vp = dynamic_cast<Gtk::Viewport*>(scroller->get_child())) {
      vp->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_MOTION_MASK);
    }
    auto* area = Gtk::make_managed<Gtk::EventBox>();
    area->set_visible_window(false);
    area->set_valign(Gtk::ALIGN_END);
    area->add(*sheet);
    area->show();
    std::weak_ptr<ModalState> weak = state;
    connectSheetDrag(area, run, state, [weak] {
      if (auto s = weak.lock()) ModalRef(s).close();
    });
    placed = area;
  }

  auto* layerChild = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  if (desk) {
    layerChild->pack_start(*placed, true, false);
  } else {
    layerChild->pack_end(*placed, false, false);
  }
  const int handleSpace = o.showDragHandle ? o.handleTop + o.handleHeight + o.handleGap : 0;
  ModalState* fitted = state.get();  // the relayout lives in the state
  state->relayout = [sheet, scroller, headerHolder, o, handleSpace, run, desk, fitted](int w,
                                                                                       int h) {
    if (w <= 0 || h <= 0) return;
    int headerHeight = 0, natural = 0;
    if (desk) {
      // As wide as the sheet may be, up to the desktop dialog's width, and as high as its
      // content, inside the host.
      const int width =
          std::max(0, std::min({o.maxWidth, kDeskSheetMaxWidth, w - 2 * kDeskSheetInset}));
      // A share of the window's height, held inside the host.
      const int room = h - 2 * kDeskSheetInset;
      const int window = windowHeightFor(*sheet, h);
      const auto& fit = fitted->sheetFit;
      const int tall =
          fit ? std::min(room, static_cast<int>(std::floor(window * fit->maxHeightFactor)))
          : o.scrollControlled
              ? std::min(room, static_cast<int>(std::floor(window * o.maxHeightFactor)))
              : room;
      if (headerHolder->get_visible()) headerHolder->get_preferred_height(headerHeight, natural);
      sheet->set_halign(Gtk::ALIGN_CENTER);
      const int cap = std::max(0, tall - headerHeight - 2);
      fitScrollerHeight(*scroller, cap, fit && fit->fill ? cap : -1);
      sheet->set_size_request(width, -1);
      return;
    }
    const bool centred = w > o.maxWidth;
    sheet->set_halign(centred ? Gtk::ALIGN_CENTER : Gtk::ALIGN_FILL);
    if (run) {
      run->height = h;
      run->widthRequest = centred ? o.maxWidth : -1;
      run->apply();
      return;
    }
    const auto& fit = fitted->sheetFit;
    const double factor = fit                  ? fit->maxHeightFactor
                          : o.scrollControlled ? o.maxHeightFactor
                                               : 9.0 / 16.0;
    if (headerHolder->get_visible()) headerHolder->get_preferred_height(headerHeight, natural);
    // The sheet's drawn edge is part of its share of the window.
    const Gtk::Border edge = sheet->get_style_context()->get_border(sheet->get_state_flags());
    const int cap = std::max(0, static_cast<int>(std::floor(h * factor)) - handleSpace -
                                    headerHeight - edge.get_top() - edge.get_bottom());
    fitScrollerHeight(*scroller, cap, fit && fit->fill ? cap : -1);
    sheet->set_size_request(centred ? o.maxWidth : -1, -1);
  };
  if (o.followTheme) {
    std::weak_ptr<ModalState> weak = state;
    auto shownClass = std::make_shared<std::string>(surfaceClass);
    state->themeRebuild = [weak, build, header = o.header, color = o.color, look,
                           opened = AppColors::current(), sheet, headerHolder, contentHolder,
                           shownClass, ownHandle, handleColor = o.handleColor, handleClass] {
      auto s = weak.lock();
      if (!s) return;
      const Color now =
          color ? samePaletteColor(*color, opened, AppColors::current()) : AppColors::surface();
      auto& registry = StyleRegistry::instance();
      registry.swapLook(*sheet, *shownClass, registry.classFor(look(now)));
      if (ownHandle != nullptr) {
        const Color handleNow = samePaletteColor(*handleColor, opened, AppColors::current());
        registry.swapLook(*ownHandle, *handleClass,
                          registry.classFor(BoxStyle{.color = handleNow, .radius = 3}));
      }
      rebuildHeld(*headerHolder,
                  [&]() -> Gtk::Widget* { return header ? header(ModalRef(s)) : nullptr; });
      rebuildHeld(*contentHolder,
                  [&]() -> Gtk::Widget* { return build ? build(ModalRef(s)) : nullptr; });
      StyleRegistry::instance().flush();
    };
  }
  state->barrierColor = o.barrierColor;
  attach(state, sheet, layerChild, false, "Sheet");
  tintBarrier(*state);
  return ModalRef(state);
}

ModalRef OverlayLayer::showDialog(const ModalBuilder& build, DialogOptions o) {
  auto state = prepare(o.barrierDismissible, std::move(o.onClosed));
  state->barrierColor = o.barrierColor;
  Gtk::Widget* content = build ? build(ModalRef(state)) : nullptr;
  // Content that follows the theme sits in a holder, so that a theme switch can build it again.
  Gtk::Box* holder = nullptr;
  if (o.followTheme) {
    holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    if (content != nullptr) {
      holder->pack_start(*content, true, true);
      content->show();
    }
    holder->show();
    content = holder;
  }

  auto* scroller = cappedScroller(content);
  Gtk::Widget* surface = scroller;
  if (o.surface) {
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    card->get_style_context()->add_class("vx-dialog");
    card->pack_start(*scroller, true, true);
    card->show();
    surface = card;
  }
  // Centred when it opens and when the window's size changes; its top edge stays as its content
  // changes.
  auto* layerChild =
      Gtk::make_managed<PlacedDialog>(surface, static_cast<int>(o.insetPadding.bottom));
  state->relayout = [surface, scroller, o](int w, int h) {
    if (w <= 0 || h <= 0) return;
    const int width =
        std::min(o.maxWidth, std::max(0, w - static_cast<int>(2 * o.insetPadding.left)));
    surface->set_size_request(width, -1);
    scroller->set_max_content_height(
        std::max(0, h - static_cast<int>(o.insetPadding.top + o.insetPadding.bottom)));
    if (o.onRelayout) o.onRelayout(w, h);
  };
  if (holder != nullptr) {
    // Inside the switch, so that the window's theme fade covers it; the dialog keeps its top
    // edge, its barrier and its scroll.
    std::weak_ptr<ModalState> weak = state;
    state->themeRebuild = [this, weak, build, holder] {
      auto s = weak.lock();
      if (!s) return;
      rebuildHeld(*holder, [&]() -> Gtk::Widget* { return build ? build(ModalRef(s)) : nullptr; });
      // Content that sizes itself to the window is told the size again.
      if (s->relayout) s->relayout(width_, height_);
      StyleRegistry::instance().flush();
    };
  }
  attach(state, surface, layerChild, false, o.barrierLabel);
  tintBarrier(*state);
  return ModalRef(state);
}

namespace {

// The colours of a menu opened in the palette `from` for the theme now in force: the menu's own
// restyle when it has one, else each colour of `from` as the same colour of the palette now.
void menuColoursNow(MenuOptions& o, std::vector<MenuItem>& items, const Palette& from) {
  if (o.restyle) {
    const auto restyle = o.restyle;
    restyle(o, items);
    return;
  }
  const Palette& to = AppColors::current();
  auto follow = [&](std::optional<Color>& c) {
    if (c) c = samePaletteColor(*c, from, to);
  };
  // A menu's fill is a raised surface before it is a page.
  if (o.color) {
    o.color =
        samePaletteColor(*o.color, from, to,
                         {&Palette::surface, &Palette::card, &Palette::container, &Palette::muted});
  }
  follow(o.iconColor);
  follow(o.borderColor);
  for (Shadow& shadow : o.shadows) shadow.color = samePaletteColor(shadow.color, from, to);
  if (o.textStyle && o.textStyle->style().color) {
    o.textStyle = o.textStyle->color(samePaletteColor(*o.textStyle->style().color, from, to));
  }
  for (MenuItem& item : items) follow(item.color);
}

AppTextStyle menuTextStyle(const MenuOptions& o) {
  return o.textStyle.value_or(AppTextStyle::text14Regular().textPrimary());
}

BoxStyle menuLook(const MenuOptions& o) {
  BoxStyle look{.color = o.color.value_or(AppColors::surface()), .radius = o.radius};
  if (o.borderColor) look.border = Border{.width = 1, .color = *o.borderColor};
  look.shadows = o.shadows;
  return look;
}

// A divider's thin line across the middle of its 9 px.
Gtk::Widget* menuRule(const MenuOptions& o) {
  Gtk::Widget* rule = padding(divider({.color = o.dividerColor.value_or(AppColors::border())}),
                              Insets::symmetric(0, 4));
  rule->set_valign(Gtk::ALIGN_CENTER);
  return rule;
}

// The parts of an open menu that carry its colours, one slot per entry (null where none).
struct MenuParts {
  Gtk::Box* menu = nullptr;
  std::string lookClass;
  std::vector<Gtk::Label*> labels;
  std::vector<Gtk::Image*> icons;
  std::vector<Gtk::Box*> lines;
};

}  // namespace

ModalRef OverlayLayer::showMenu(Gtk::Widget* anchor, const std::vector<MenuItem>& items,
                                std::function<void(std::optional<std::size_t>)> onDone,
                                MenuOptions o) {
  if (items.empty() || anchor == nullptr) {
    if (onDone) onDone(std::nullopt);
    return ModalRef();
  }
  auto state = prepare(true, [onDone](std::any result) {
    if (!onDone) return;
    if (const auto* index = std::any_cast<std::size_t>(&result)) {
      onDone(*index);
    } else {
      onDone(std::nullopt);
    }
  });
  ModalRef ref(state);
  const AppTextStyle style = menuTextStyle(o);
  auto parts = std::make_shared<MenuParts>();
  parts->labels.assign(items.size(), nullptr);
  parts->icons.assign(items.size(), nullptr);
  parts->lines.assign(items.size(), nullptr);

  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  Gtk::Widget* focusFirst = nullptr;
  constexpr int kDividerHeight = 9;
  int listHeight = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    if (item.divider) {
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      line->pack_start(*menuRule(o), true, true);
      line->show();
      line->set_size_request(-1, kDividerHeight);
      line->set_name("menu-divider");
      list->pack_start(*line, false, false);
      parts->lines[i] = line;
      listHeight += kDividerHeight;
      continue;
    }
    const AppTextStyle itemStyle = item.color ? style.color(*item.color) : style;
    Children cells;
    if (!item.icon.empty()) {
      parts->icons[i] = icon(item.icon, o.iconSize, item.color ? item.color : o.iconColor);
      cells.push_back(parts->icons[i]);
      cells.push_back(gap(o.iconGap));
    }
    parts->labels[i] = text(item.label, itemStyle, {.maxLines = 1});
    cells.push_back(expanded(parts->labels[i]));
    auto* entry = tap(row(cells), [ref, i] { ref.close(i); },
                      {.style = std::nullopt, .enabled = item.enabled});
    entry->get_style_context()->add_class("vx-menu-item");
    if (o.compact) entry->get_style_context()->add_class("vx-menu-compact");
    if (o.selected && *o.selected == i) {
      entry->get_style_context()->add_class("vx-selected");
      focusFirst = entry;
    }
    entry->set_size_request(-1, o.itemHeight);
    list->pack_start(*entry, false, false);
    listHeight += o.itemHeight;
  }
  list->show();
  auto* scroller = cappedScroller(list);
  auto* menu = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  menu->get_style_context()->add_class("vx-menu");
  if (o.compact) menu->get_style_context()->add_class("vx-menu-compact");
  parts->menu = menu;
  {
    auto& registry = StyleRegistry::instance();
    registry.swapLook(*menu, parts->lookClass, registry.classFor(menuLook(o)));
  }
  menu->pack_start(*scroller, true, true);
  menu->show();
  // A theme switch while the menu is open gives the same widgets the new colours: the entry
  // under the pointer stays lit, the focus and the scroll stay where they were.
  {
    std::weak_ptr<ModalState> weak = state;
    state->themeRebuild = [weak, parts, o, items, opened = AppColors::current()] {
      auto s = weak.lock();
      if (!s) return;
      MenuOptions now = o;
      std::vector<MenuItem> nowItems = items;
      menuColoursNow(now, nowItems, opened);
      auto& registry = StyleRegistry::instance();
      registry.swapLook(*parts->menu, parts->lookClass, registry.classFor(menuLook(now)));
      const AppTextStyle textNow = menuTextStyle(now);
      for (std::size_t i = 0; i < nowItems.size(); ++i) {
        const MenuItem& item = nowItems[i];
        if (Gtk::Box* line = parts->lines[i]) {
          discardChildren(*line);
          line->pack_start(*menuRule(now), true, true);
        }
        if (Gtk::Label* label = parts->labels[i]) {
          setTextStyle(label, item.color ? textNow.color(*item.color) : textNow);
        }
        if (Gtk::Image* image = parts->icons[i]) {
          setIcon(image, item.icon, now.iconSize, item.color ? item.color : now.iconColor);
        }
      }
      registry.flush();
    };
  }

  auto* fixed = Gtk::make_managed<Gtk::Fixed>();
  fixed->put(*menu, 0, 0);
  Gtk::Overlay* overlay = &overlay_;
  auto anchorRef = weakWidget(anchor);
  // Where the anchor is as the menu opens: the menu stays there when the anchor is rebuilt
  // (a rail or a list that follows data) while the menu is open.
  struct Place {
    int x, y, width, height;
  };
  auto placeOf = [overlay, o](Gtk::Widget* a) -> std::optional<Place> {
    Place place{0, 0, 0, 0};
    const int px = o.at ? o.at->first : 0, py = o.at ? o.at->second : 0;
    if (!a->translate_coordinates(*overlay, px, py, place.x, place.y)) return std::nullopt;
    if (!o.at) {
      place.width = a->get_allocated_width();
      place.height = a->get_allocated_height();
    }
    return place;
  };
  const std::optional<Place> opened = placeOf(anchor);
  state->relayout = [menu, fixed, scroller, anchorRef, placeOf, opened, o, listHeight](int w,
                                                                                       int h) {
    if (w <= 0 || h <= 0) return;
    int ax = w / 2, ay = h / 3, aw = 0, ah = 0;
    std::optional<Place> place = opened;
    if (*anchorRef != nullptr) {
      if (auto now = placeOf(Glib::wrap(*anchorRef))) place = now;
    }
    if (place) {
      ax = place->x;
      ay = place->y;
      aw = place->width;
      ah = place->height;
    }
    int minW = 0, natW = 0;
    menu->get_preferred_width(minW, natW);
    const int natural = o.maxWidth ? std::min(natW, *o.maxWidth) : natW;
    const int width = std::min(w - 16, std::max({o.minWidth, aw, natural}));
    // The space round the list is the menu's look's (the desktop's menus keep more than the
    // plain one): a height taken for less cuts the list's last entry.
    auto style = menu->get_style_context();
    const Gtk::Border pad = style->get_padding(style->get_state());
    const Gtk::Border edge = style->get_border(style->get_state());
    const int frame = pad.get_top() + pad.get_bottom() + edge.get_top() + edge.get_bottom();
    const int wanted =
        o.maxHeight ? std::min(listHeight + frame, *o.maxHeight) : listHeight + frame;
    const int below = h - (ay + ah) - 8;
    const int above = ay - 8;
    const int height = std::min(wanted, std::max(below, above));
    scroller->set_max_content_height(std::max(o.itemHeight, height - frame));
    // A fixed container gives its children their minimum size: ask for the whole menu.
    menu->set_size_request(width, std::max(o.itemHeight, height));
    const int x = std::clamp(ax, 8, std::max(8, w - width - 8));
    const int y = below >= wanted || below >= above ? ay + ah : std::max(8, ay - height);
    fixed->move(*menu, x, y);
  };
  attach(state, menu, fixed, true, "Menu");
  if (focusFirst != nullptr) focusFirst->grab_focus();
  return ref;
}

OverlayEntry OverlayLayer::insert(Gtk::Widget* widget, EntryPlacement p) {
  auto state = std::make_shared<OverlayEntry::State>();
  state->overlay = &overlay_;
  state->layerAlive = lifetime_.token();
  state->detaching = &detaching_;
  state->widget = widget;
  state->aboveModals = p.aboveModals;
  state->onEscape = std::move(p.onEscape);
  state->mounted = true;
  align(widget, p.alignment);
  padding(widget, p.margin);
  overlay_.add_overlay(*widget);
  overlay_.set_overlay_pass_through(*widget, false);
  widget->show();
  // Forget entries whose widgets are gone.
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->mounted; }),
      entries_.end());
  entries_.push_back(state);
  if (!p.aboveModals) {
    // Below the modals: just above the pages.
    gtk_overlay_reorder_overlay(overlay_.gobj(), widget->gobj(), 0);
  }
  return OverlayEntry(state);
}

bool OverlayLayer::handleKey(GdkEventKey* e) {
  if (modals_.empty()) return false;
  auto top = modals_.back();
  if (e->keyval == GDK_KEY_Escape) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      const auto entry = *it;  // held: the call may remove it
      // Only an entry on screen: one kept ready while closed is visible with its child
      // visibility off.
      if (entry->mounted && entry->onEscape && entry->widget != nullptr &&
          entry->widget->get_visible() && entry->widget->get_child_visible()) {
        entry->onEscape();
        return true;
      }
    }
    if (top->dismissible && (!top->onDismissRequest || top->onDismissRequest())) close(top, {});
    return true;  // swallowed either way
  }
  if (e->keyval == GDK_KEY_Tab || e->keyval == GDK_KEY_ISO_Left_Tab ||
      e->keyval == GDK_KEY_KP_Tab) {
    const bool back = e->keyval == GDK_KEY_ISO_Left_Tab || (e->state & GDK_SHIFT_MASK) != 0;
    const auto dir = back ? Gtk::DIR_TAB_BACKWARD : Gtk::DIR_TAB_FORWARD;
    if (top->surface != nullptr && !top->surface->child_focus(dir)) {
      // Past the last (or first) control: wrap around inside the modal.
      if (auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_toplevel())) {
        window->unset_focus();
      }
      top->surface->child_focus(dir);
    }
    return true;
  }
  return false;
}

bool OverlayLayer::handleBack() {
  if (modals_.empty()) return false;
  auto top = modals_.back();
  if (top->dismissible && (!top->onDismissRequest || top->onDismissRequest())) close(top, {});
  return true;
}

void OverlayLayer::focusMoved(Gtk::Widget* widget) {
  if (modals_.empty() || widget == nullptr) return;
  auto top = modals_.back();
  if (top->surface == nullptr || inside(widget, top->surface)) return;
  // Judged again once the main loop is idle, against the modal on top then and the focus then:
  // a modal opening over another moves the focus into itself (its search field on coming on
  // screen) before it counts as the top one.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (!alive.alive() || modals_.empty()) return;
    auto s = modals_.back();
    if (!s->open || s->surface == nullptr) return;
    auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_toplevel());
    Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
    if (focus != nullptr && inside(focus, s->surface)) return;
    s->surface->child_focus(Gtk::DIR_TAB_FORWARD);
  });
}

void OverlayLayer::relayout(int width, int height) {
  width_ = width;
  height_ = height;
  for (auto& m : modals_) {
    if (m->relayout) m->relayout(width, height);
  }
}

bool coveredByBarrier(Gtk::Widget* widget) {
  for (Gtk::Widget* w = widget; w != nullptr && w->get_parent() != nullptr; w = w->get_parent()) {
    auto* overlay = dynamic_cast<Gtk::Overlay*>(w->get_parent());
    if (overlay == nullptr) continue;
    // Children of an overlay stack in order: a barrier after `w` lies over it.
    std::vector<GtkWidget*> kids;
    gtk_container_forall(
        GTK_CONTAINER(overlay->gobj()),
        [](GtkWidget* c, gpointer data) {
          static_cast<std::vector<GtkWidget*>*>(data)->push_back(c);
        },
        &kids);
    bool after = false;
    for (GtkWidget* k : kids) {
      if (k == w->gobj()) {
        after = true;
        continue;
      }
      if (!after || !gtk_widget_get_visible(k)) continue;
      GtkStyleContext* ctx = gtk_widget_get_style_context(k);
      if (gtk_style_context_has_class(ctx, "vx-barrier") ||
          gtk_style_context_has_class(ctx, "vx-barrier-clear")) {
        return true;
      }
    }
  }
  return false;
}

bool onModal(Gtk::Widget* widget) {
  for (Gtk::Widget* w = widget; w != nullptr; w = w->get_parent()) {
    GtkStyleContext* ctx = gtk_widget_get_style_context(w->gobj());
    if (gtk_style_context_has_class(ctx, "vx-barrier") ||
        gtk_style_context_has_class(ctx, "vx-barrier-clear")) {
      return true;
    }
  }
  return false;
}

}  // namespace veltaro::ui

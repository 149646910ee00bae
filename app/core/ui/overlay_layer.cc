#include "app/core/ui/overlay_layer.h"

#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/style_registry.h"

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
  GtkWidget* previousFocus = nullptr;  // weak pointer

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
  Gtk::Widget* widget = nullptr;
  bool mounted = false;
  bool aboveModals = true;
};

namespace {

Gtk::ScrolledWindow* cappedScroller(Gtk::Widget* content) {
  auto* sw = Gtk::make_managed<Gtk::ScrolledWindow>();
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

// A widget pointer that turns null when the widget is destroyed.
std::shared_ptr<GtkWidget*> weakWidget(Gtk::Widget* w) {
  auto slot = std::shared_ptr<GtkWidget*>(new GtkWidget*(w->gobj()), [](GtkWidget** s) {
    if (*s != nullptr) g_object_remove_weak_pointer(G_OBJECT(*s), reinterpret_cast<gpointer*>(s));
    delete s;
  });
  g_object_add_weak_pointer(G_OBJECT(*slot), reinterpret_cast<gpointer*>(slot.get()));
  return slot;
}

bool inside(Gtk::Widget* w, Gtk::Widget* ancestor) {
  return w != nullptr && ancestor != nullptr && (w == ancestor || w->is_ancestor(*ancestor));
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

// ----- OverlayEntry -----

void OverlayEntry::remove() {
  if (!state_ || !state_->mounted) return;
  state_->mounted = false;
  if (state_->layerAlive.alive() && state_->widget != nullptr) {
    discard(state_->widget);
  }
  state_->widget = nullptr;
}

bool OverlayEntry::mounted() const {
  return state_ && state_->mounted;
}
Gtk::Widget* OverlayEntry::widget() const {
  return mounted() ? state_->widget : nullptr;
}

// ----- OverlayLayer -----

OverlayLayer::OverlayLayer(Gtk::Overlay& overlay) : overlay_(overlay) {}

OverlayLayer::~OverlayLayer() {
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
    // A press on the modal's own surface is not a barrier tap.
    int sx = 0, sy = 0;
    if (s->surface != nullptr && s->surface->translate_coordinates(*barrier, 0, 0, sx, sy)) {
      const int w = s->surface->get_allocated_width();
      const int h = s->surface->get_allocated_height();
      if (e->x >= sx && e->x < sx + w && e->y >= sy && e->y < sy + h) return true;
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
  surface->child_focus(Gtk::DIR_TAB_FORWARD);
  tellModal(state, true);
}

void OverlayLayer::tintBarrier(ModalState& state) {
  if (!state.barrierColor || state.barrier == nullptr) return;
  state.barrier->get_style_context()->add_class(
      StyleRegistry::instance().classFor(BoxStyle{.color = *state.barrierColor}));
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
  discard(state->barrier);
  state->barrier = nullptr;
  state->surface = nullptr;
  if (state->previousFocus != nullptr && gtk_widget_get_mapped(state->previousFocus)) {
    gtk_widget_grab_focus(state->previousFocus);
  } else if (!modals_.empty() && modals_.back()->surface != nullptr) {
    modals_.back()->surface->child_focus(Gtk::DIR_TAB_FORWARD);
  }
  state->clearPreviousFocus();
  tellModal(state, false);
  ClosedFn done = std::move(state->onClosed);
  state->onClosed = nullptr;
  state->relayout = nullptr;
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

ModalRef OverlayLayer::showSheet(const ModalBuilder& build, SheetOptions o) {
  auto state = prepare(o.dismissible, std::move(o.onClosed));
  state->onDismissRequest = std::move(o.onDismissRequest);
  Gtk::Widget* content = build ? build(ModalRef(state)) : nullptr;

  auto* sheet = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  sheet->get_style_context()->add_class("vx-sheet");
  StyleRegistry::instance().apply(
      sheet, BoxStyle{.color = o.color.value_or(AppColors::surface()), .radius = o.radius});
  if (o.showDragHandle) {
    auto* handle = Gtk::make_managed<Gtk::Box>();
    handle->get_style_context()->add_class("vx-sheet-handle");
    handle->set_halign(Gtk::ALIGN_CENTER);
    handle->set_margin_top(10);
    handle->set_margin_bottom(6);
    handle->set_size_request(40, 4);
    handle->show();
    sheet->pack_start(*handle, false, false);
  }
  auto* scroller = cappedScroller(content);
  sheet->pack_start(*scroller, true, true);
  sheet->set_valign(Gtk::ALIGN_END);
  sheet->show();

  auto* layerChild = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  layerChild->pack_end(*sheet, false, false);
  const int handleSpace = o.showDragHandle ? 20 : 0;
  state->relayout = [sheet, scroller, o, handleSpace](int w, int h) {
    if (w <= 0 || h <= 0) return;
    const double factor = o.scrollControlled ? o.maxHeightFactor : 9.0 / 16.0;
    const int cap = std::max(0, static_cast<int>(std::floor(h * factor)) - handleSpace);
    scroller->set_max_content_height(cap);
    if (w > o.maxWidth) {
      sheet->set_size_request(o.maxWidth, -1);
      sheet->set_halign(Gtk::ALIGN_CENTER);
    } else {
      sheet->set_size_request(-1, -1);
      sheet->set_halign(Gtk::ALIGN_FILL);
    }
  };
  state->barrierColor = o.barrierColor;
  attach(state, sheet, layerChild, false, "Sheet");
  tintBarrier(*state);
  return ModalRef(state);
}

ModalRef OverlayLayer::showDialog(const ModalBuilder& build, DialogOptions o) {
  auto state = prepare(o.barrierDismissible, std::move(o.onClosed));
  state->barrierColor = o.barrierColor;
  Gtk::Widget* content = build ? build(ModalRef(state)) : nullptr;

  auto* scroller = cappedScroller(content);
  Gtk::Widget* surface = scroller;
  if (o.surface) {
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    card->get_style_context()->add_class("vx-dialog");
    card->pack_start(*scroller, true, true);
    card->show();
    surface = card;
  }
  surface->set_halign(Gtk::ALIGN_CENTER);
  surface->set_valign(Gtk::ALIGN_CENTER);

  auto* layerChild = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  layerChild->pack_start(*surface, true, true);
  state->relayout = [surface, scroller, o](int w, int h) {
    if (w <= 0 || h <= 0) return;
    const int width =
        std::min(o.maxWidth, std::max(0, w - static_cast<int>(2 * o.insetPadding.left)));
    surface->set_size_request(width, -1);
    scroller->set_max_content_height(
        std::max(0, h - static_cast<int>(o.insetPadding.top + o.insetPadding.bottom)));
    if (o.onRelayout) o.onRelayout(w, h);
  };
  attach(state, surface, layerChild, false, o.barrierLabel);
  tintBarrier(*state);
  return ModalRef(state);
}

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
  const AppTextStyle style = o.textStyle.value_or(AppTextStyle::text14Regular().textPrimary());

  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  Gtk::Widget* focusFirst = nullptr;
  constexpr int kDividerHeight = 9;
  int listHeight = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    if (item.divider) {
      auto* line = padding(divider({.color = AppColors::border()}), Insets::symmetric(0, 4));
      line->set_size_request(-1, kDividerHeight);
      line->set_name("menu-divider");
      list->pack_start(*line, false, false);
      listHeight += kDividerHeight;
      continue;
    }
    const AppTextStyle itemStyle = item.color ? style.color(*item.color) : style;
    Children parts;
    if (!item.icon.empty()) {
      parts.push_back(icon(item.icon, 18, item.color));
      parts.push_back(gap(12));
    }
    parts.push_back(expanded(text(item.label, itemStyle, {.maxLines = 1})));
    auto* entry = tap(row(parts), [ref, i] { ref.close(i); },
                      {.style = std::nullopt, .enabled = item.enabled});
    entry->get_style_context()->add_class("vx-menu-item");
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
  StyleRegistry::instance().apply(
      menu, BoxStyle{.color = o.color.value_or(AppColors::surface()), .radius = o.radius});
  menu->pack_start(*scroller, true, true);
  menu->show();

  auto* fixed = Gtk::make_managed<Gtk::Fixed>();
  fixed->put(*menu, 0, 0);
  Gtk::Overlay* overlay = &overlay_;
  auto anchorRef = weakWidget(anchor);
  state->relayout = [menu, fixed, scroller, anchorRef, overlay, o, listHeight](int w, int h) {
    if (w <= 0 || h <= 0) return;
    int ax = w / 2, ay = h / 3, aw = 0, ah = 0;
    if (*anchorRef != nullptr) {
      Gtk::Widget* anchor = Glib::wrap(*anchorRef);
      const int px = o.at ? o.at->first : 0, py = o.at ? o.at->second : 0;
      if (!anchor->translate_coordinates(*overlay, px, py, ax, ay)) ax = ay = 0;
      if (!o.at) {
        aw = anchor->get_allocated_width();
        ah = anchor->get_allocated_height();
      }
    }
    int minW = 0, natW = 0;
    menu->get_preferred_width(minW, natW);
    const int width = std::min(w - 16, std::max({o.minWidth, aw, natW}));
    const int wanted = listHeight + 10;
    const int below = h - (ay + ah) - 8;
    const int above = ay - 8;
    const int height = std::min(wanted, std::max(below, above));
    scroller->set_max_content_height(std::max(o.itemHeight, height - 10));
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
  state->widget = widget;
  state->aboveModals = p.aboveModals;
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
  std::weak_ptr<ModalState> weak = top;
  Glib::signal_idle().connect_once([weak] {
    auto s = weak.lock();
    if (s && s->open && s->surface != nullptr) s->surface->child_focus(Gtk::DIR_TAB_FORWARD);
  });
}

void OverlayLayer::relayout(int width, int height) {
  width_ = width;
  height_ = height;
  for (auto& m : modals_) {
    if (m->relayout) m->relayout(width, height);
  }
}

}  // namespace veltaro::ui

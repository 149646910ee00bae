#include "app/features/desk_workspace/widgets/ws_popover.h"

#include <glibmm/main.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace veltaro {

void WsPopoverController::open(std::optional<WsPoint> at) {
  at_ = at;
  open_ = true;
  changed_.emit();
}

void WsPopoverController::close() {
  if (!open_) return;
  open_ = false;
  changed_.emit();
}

void WsPopoverController::toggle() {
  if (open_) {
    close();
  } else {
    open();
  }
}

namespace {

// What one popover holds while it lives: the floating part shown, if any.
struct WsPopoverState {
  std::shared_ptr<WsPopoverController> controller;
  std::function<Gtk::Widget*()> builder;
  WsPopoverOptions options;
  std::function<ui::OverlayLayer*()> overlay;
  GtkWidget* anchor = nullptr;  // weak
  ui::ModalRef shown;
  bool quiet = false;  // closing the part shown to open it again
  sigc::connection listening;
  Lifetime alive;
  ~WsPopoverState() {
    listening.disconnect();
    if (anchor != nullptr) g_object_remove_weak_pointer(G_OBJECT(anchor), (gpointer*)&anchor);
    quiet = true;
    shown.close();
  }
};

// The floating part: the content on the popover's card, scrolling past its height limit.
Gtk::Widget* card(Gtk::Widget* content, Gtk::ScrolledWindow*& scroller) {
  const auto& p = DeskPalette::of();
  scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->add(*content);
  content->show();
  scroller->show();
  return ui::box(
      scroller,
      {.color = p.isDark ? Color::argb(0xFF1C2738) : Color::argb(0xFFFFFFFF),
       .radius = 12,
       .border = Border{1, p.border},
       .shadows = {Shadow{.color = Color::argb(0xFF000000).withOpacityFactor(p.isDark ? 0.5 : 0.16),
                          .dy = 10,
                          .blur = 28}}});
}

bool windowHolds(GdkWindow* outer, GdkWindow* inner) {
  for (GdkWindow* w = inner; w != nullptr; w = gdk_window_get_parent(w)) {
    if (w == outer) return true;
  }
  return false;
}

// The windows the open popover lays over the page (the layer's, the modal barrier's, the
// overlay's own for the barrier) take no press over the anchor but where the panel lies on it:
// such a press reaches the anchor, whose own click toggles the popover or opens it at a new
// point. `anchor` and `panel` are in the coordinates of `top`, the overlay the layer lies in.
void letAnchorThrough(Gtk::Widget& layer, Gtk::Widget& anchor, Gtk::Widget& top,
                      const Gdk::Rectangle& anchorArea, const Gdk::Rectangle& panelArea) {
  GdkWindow* drawnOn = gtk_widget_get_window(layer.gobj());
  GdkWindow* anchorWindow = gtk_widget_get_window(anchor.gobj());
  GdkWindow* topWindow = gtk_widget_get_window(top.gobj());
  if (!layer.get_realized() || drawnOn == nullptr || anchorWindow == nullptr ||
      topWindow == nullptr)
    return;
  std::vector<GdkWindow*> over;
  // An event box without a window of its own takes presses through an input window of its own.
  for (GList* l = gdk_window_peek_children(drawnOn); l != nullptr; l = l->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
    if (owner == layer.gobj()) over.push_back(GDK_WINDOW(l->data));
  }
  for (GdkWindow* w = drawnOn; w != nullptr && !windowHolds(w, anchorWindow);
       w = gdk_window_get_parent(w)) {
    over.push_back(w);
  }
  int tx = 0, ty = 0;
  gdk_window_get_origin(topWindow, &tx, &ty);
  if (!top.get_has_window()) {
    tx += top.get_allocation().get_x();
    ty += top.get_allocation().get_y();
  }
  for (GdkWindow* w : over) {
    int wx = 0, wy = 0;
    gdk_window_get_origin(w, &wx, &wy);
    const cairo_rectangle_int_t whole{0, 0, gdk_window_get_width(w), gdk_window_get_height(w)};
    const cairo_rectangle_int_t onAnchor{anchorArea.get_x() + tx - wx, anchorArea.get_y() + ty - wy,
                                         anchorArea.get_width(), anchorArea.get_height()};
    const cairo_rectangle_int_t onPanel{panelArea.get_x() + tx - wx, panelArea.get_y() + ty - wy,
                                        panelArea.get_width(), panelArea.get_height()};
    cairo_region_t* takes = cairo_region_create_rectangle(&whole);
    cairo_region_subtract_rectangle(takes, &onAnchor);
    if (panelArea.get_width() > 0) cairo_region_union_rectangle(takes, &onPanel);
    gdk_window_input_shape_combine_region(w, takes, 0, 0);
    cairo_region_destroy(takes);
  }
}

void sync(const std::shared_ptr<WsPopoverState>& s) {
  const bool showing = s->shown.isOpen();
  if (s->options.onOpenChanged) s->options.onOpenChanged(s->controller->isOpen());
  if (!s->controller->isOpen()) {
    if (showing) s->shown.close();
    return;
  }
  // Open again at the new point (or anchor).
  if (showing) {
    s->quiet = true;
    s->shown.close();
    s->quiet = false;
  }
  ui::OverlayLayer* overlay = s->overlay ? s->overlay() : nullptr;
  if (overlay == nullptr || s->anchor == nullptr) {
    s->controller->close();
    return;
  }
  Gtk::Widget* content = s->builder ? s->builder() : nullptr;
  if (content == nullptr) {
    s->controller->close();
    return;
  }
  std::weak_ptr<WsPopoverState> weak = s;
  Gtk::ScrolledWindow* scroller = nullptr;
  Gtk::Widget* panel = card(content, scroller);
  // A clear layer over the whole page holds the panel where it belongs; a press on the layer
  // outside the panel closes it.
  auto* fixed = Gtk::make_managed<Gtk::Fixed>();
  fixed->put(*panel, 0, 0);
  fixed->show();
  auto* layer = Gtk::make_managed<Gtk::EventBox>();
  layer->set_visible_window(false);
  layer->add(*fixed);
  layer->show();
  auto shown = std::make_shared<ui::ModalRef>();
  // Where the anchor and the panel lie in the overlay, as last placed.
  auto areas = std::make_shared<std::pair<Gdk::Rectangle, Gdk::Rectangle>>();
  layer->signal_button_press_event().connect([panel, layer, shown, areas](GdkEventButton* e) {
    int px = 0, py = 0;
    if (panel->get_visible() && panel->translate_coordinates(*layer, 0, 0, px, py) && e->x >= px &&
        e->y >= py && e->x < px + panel->get_allocated_width() &&
        e->y < py + panel->get_allocated_height()) {
      return false;
    }
    // A press on the anchor is not outside (it passes to the anchor once the layer is shaped).
    int lx = 0, ly = 0;
    if (Gtk::Widget* top = layer->get_parent(); top != nullptr) {
      while (top != nullptr && dynamic_cast<Gtk::Overlay*>(top) == nullptr) top = top->get_parent();
      if (top != nullptr) layer->translate_coordinates(*top, 0, 0, lx, ly);
    }
    const Gdk::Rectangle& anchorArea = areas->first;
    const double x = e->x + lx, y = e->y + ly;
    if (anchorArea.get_width() > 0 && x >= anchorArea.get_x() && y >= anchorArea.get_y() &&
        x < anchorArea.get_x() + anchorArea.get_width() &&
        y < anchorArea.get_y() + anchorArea.get_height()) {
      return true;
    }
    Glib::signal_idle().connect_once([shown] { shown->close(); }, G_PRIORITY_HIGH_IDLE);
    return true;
  });
  const auto at = s->controller->at();
  const WsPopoverOptions o = s->options;
  // Shapes the layer once laid out, after each placing.
  auto shape = [weak, layer, areas, fixed] {
    auto st = weak.lock();
    Gtk::Widget* anchor = st && st->anchor != nullptr ? Glib::wrap(st->anchor) : nullptr;
    Gtk::Widget* top = fixed;
    while (top != nullptr && dynamic_cast<Gtk::Overlay*>(top) == nullptr) top = top->get_parent();
    if (anchor != nullptr && top != nullptr)
      letAnchorThrough(*layer, *anchor, *top, areas->first, areas->second);
  };
  // Alive while the layer lives.
  auto* alive = new Lifetime();
  g_object_set_data_full(G_OBJECT(layer->gobj()), "ws-popover-layer", alive,
                         [](gpointer data) { delete static_cast<Lifetime*>(data); });
  // Once laid out (after the frame's layout, on the next idle turn), while the layer lives.
  auto shapeSoon = [shape, token = alive->token()] {
    Glib::signal_idle().connect_once(
        [shape, token] {
          if (token.alive()) shape();
        },
        G_PRIORITY_HIGH_IDLE);
  };
  layer->signal_map().connect(shapeSoon);
  auto place = [weak, at, o, scroller, panel, fixed, content, areas, shapeSoon](int w, int h) {
    auto st = weak.lock();
    fixed->set_size_request(w, h);
    Gtk::Widget* top = fixed;
    while (top != nullptr && dynamic_cast<Gtk::Overlay*>(top) == nullptr) top = top->get_parent();
    int ax = 0, ay = 0;
    Gtk::Widget* anchor = st && st->anchor != nullptr ? Glib::wrap(st->anchor) : nullptr;
    if (anchor == nullptr || top == nullptr || !anchor->get_realized() ||
        !anchor->translate_coordinates(*top, 0, 0, ax, ay)) {
      // No laid-out anchor: nothing is shown.
      panel->hide();
      return;
    }
    const WsRect anchorRect{static_cast<double>(ax), static_cast<double>(ay),
                            static_cast<double>(anchor->get_allocated_width()),
                            static_cast<double>(anchor->get_allocated_height())};
    const WsPopoverPlace p =
        wsPlacePopover(anchorRect, at, w, h, o.width, o.maxHeight, o.alignRight);
    const int width = static_cast<int>(p.width);
    // The content's own height at the card's inner width (a scrolled window asks its child
    // for a height without a width, which for a wrap of tiles is the height of one tile a row).
    int minH = 0, natH = 0;
    panel->set_size_request(width, -1);
    content->get_preferred_height_for_width(std::max(1, width - 2), minH, natH);
    const int height = std::min(natH + 2, static_cast<int>(p.maxHeight));
    scroller->set_max_content_height(std::max(1, height - 2));
    panel->set_size_request(width, height);
    const double y = p.below ? p.top : h - p.bottomOffset - height;
    fixed->move(*panel, static_cast<int>(p.left), static_cast<int>(y));
    panel->show();
    *areas = {Gdk::Rectangle(ax, ay, anchor->get_allocated_width(), anchor->get_allocated_height()),
              Gdk::Rectangle(static_cast<int>(p.left), static_cast<int>(y), width, height)};
    shapeSoon();
  };
  *shown = overlay->showDialog([layer](ui::ModalRef) { return layer; },
                               {.barrierDismissible = true,
                                .barrierLabel = "Popover",
                                .maxWidth = 100000,
                                .surface = false,
                                .insetPadding = Insets::all(0),
                                .onClosed =
                                    [weak](std::any) {
                                      if (auto st = weak.lock(); st && !st->quiet) {
                                        st->controller->close();
                                      }
                                    },
                                .barrierColor = Color::transparent(),
                                .onRelayout = place});
  s->shown = *shown;
}

}  // namespace

Gtk::Widget* wsPopover(std::shared_ptr<WsPopoverController> controller, Gtk::Widget* child,
                       std::function<Gtk::Widget*()> builder, WsPopoverOptions options,
                       std::function<ui::OverlayLayer*()> overlay) {
  auto state = std::make_shared<WsPopoverState>();
  state->controller = controller;
  state->builder = std::move(builder);
  state->options = options;
  state->overlay = std::move(overlay);
  state->anchor = child->gobj();
  g_object_add_weak_pointer(G_OBJECT(state->anchor), (gpointer*)&state->anchor);
  std::weak_ptr<WsPopoverState> weak = state;
  // A controller already open shows nothing until it next changes.
  state->listening = controller->changed().connect([weak] {
    if (auto s = weak.lock()) sync(s);
  });
  // The popover lives as long as its anchor.
  auto* holder = new std::shared_ptr<WsPopoverState>(state);
  g_object_set_data_full(G_OBJECT(child->gobj()), "ws-popover", holder, [](gpointer data) {
    delete static_cast<std::shared_ptr<WsPopoverState>*>(data);
  });
  return child;
}

}  // namespace veltaro

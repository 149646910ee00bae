#include "app/core/widgets/overlay_access.h"

#include <gtkmm/container.h>

#include <utility>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"

namespace veltaro {

namespace {

// The outermost page host under `top`, looking breadth first (the window's own pages, not a
// pane's).
ui::PageHost* outermostHostUnder(Gtk::Widget* top) {
  std::vector<Gtk::Widget*> level{top};
  while (!level.empty()) {
    std::vector<Gtk::Widget*> next;
    for (Gtk::Widget* w : level) {
      if (auto* host = dynamic_cast<ui::PageHost*>(w)) return host;
      if (auto* container = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : container->get_children()) next.push_back(child);
      }
    }
    level = std::move(next);
  }
  return nullptr;
}

}  // namespace

ui::PageHost* pageHostOf(Gtk::Widget* context) {
  for (Gtk::Widget* w = context; w != nullptr; w = w->get_parent()) {
    if (auto* host = dynamic_cast<ui::PageHost*>(w)) return host;
  }
  return nullptr;
}

ui::OverlayLayer* overlayLayerOf(Gtk::Widget* context) {
  ui::PageHost* host = pageHostOf(context);
  // A widget of the window's frame around the pages (the side rail, the status bar) is in no
  // page host: what it opens shows over the window's pages.
  if (host == nullptr && context != nullptr) {
    Gtk::Widget* top = context->get_toplevel();
    if (top != nullptr && top->get_is_toplevel()) host = outermostHostUnder(top);
  }
  return host != nullptr ? &host->overlay() : nullptr;
}

// A widget reference that turns null when the widget is finalized.
struct MessageAnchor::Weak {
  explicit Weak(Gtk::Widget* w) : ptr(w != nullptr ? w->gobj() : nullptr) {
    if (ptr != nullptr) g_object_add_weak_pointer(G_OBJECT(ptr), reinterpret_cast<gpointer*>(&ptr));
  }
  ~Weak() {
    if (ptr != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(ptr), reinterpret_cast<gpointer*>(&ptr));
    }
  }
  Weak(const Weak&) = delete;
  Weak& operator=(const Weak&) = delete;
  GtkWidget* ptr;
};

MessageAnchor::MessageAnchor(ui::PageHost* host) : MessageAnchor(static_cast<Gtk::Widget*>(host)) {}

MessageAnchor::MessageAnchor(Gtk::Widget* widget) : weak_(std::make_shared<Weak>(widget)) {}

MessageAnchor::MessageAnchor(const ui::Page& page) : MessageAnchor(page.host()) {
  page_ = page.lifetime();
}

MessageAnchor::MessageAnchor(const ui::BuildContext& ctx)
    : MessageAnchor(ctx.host() != nullptr ? static_cast<Gtk::Widget*>(ctx.host())
                                          : static_cast<Gtk::Widget*>(ctx.region())) {
  page_ = ctx.lifetime();
}

Gtk::Widget* MessageAnchor::widget() const {
  if (weak_ == nullptr || weak_->ptr == nullptr || !page_.alive()) return nullptr;
  return Glib::wrap(weak_->ptr);
}

ui::OverlayLayer* MessageAnchor::overlay() const {
  return overlayLayerOf(widget());
}

}  // namespace veltaro

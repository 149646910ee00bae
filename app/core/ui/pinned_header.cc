#include "app/core/ui/pinned_header.h"

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/core/ui/widget_lifetime.h"

namespace veltaro::ui {

Gtk::Widget* pinnedHeaderSlot(const std::shared_ptr<PinnedHeaderPlace>& place, int height) {
  auto* slot = Gtk::make_managed<Gtk::Box>();
  slot->set_name("pinned-header-slot");
  slot->set_size_request(-1, height);
  slot->show();
  place->slot = slot;
  std::weak_ptr<PinnedHeaderPlace> weak = place;
  onWidgetDestroyed(slot, [weak, slot] {
    if (auto p = weak.lock(); p && p->slot == slot) p->slot = nullptr;
  });
  return slot;
}

namespace {

class PinnedHeaderOverlay : public Gtk::Overlay {
 public:
  PinnedHeaderOverlay(Gtk::Widget* list, Gtk::ScrolledWindow* scroller, Gtk::Widget* header,
                      std::shared_ptr<PinnedHeaderPlace> place)
      : scroller_(scroller), header_(header), place_(std::move(place)) {
    set_name("pinned-header");
    add(*list);
    add_overlay(*header_);
    header_->set_valign(Gtk::ALIGN_START);
    header_->show();
    add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    auto adjustment = scroller_->get_vadjustment();
    adjustment->signal_value_changed().connect([this] { queue_allocate(); });
    adjustment->signal_changed().connect([this] { queue_allocate(); });
  }

 protected:
  bool on_get_child_position(Gtk::Widget* widget, Gdk::Rectangle& at) override {
    if (widget != header_) return Gtk::Overlay::on_get_child_position(widget, at);
    Gtk::Widget* slot = place_->slot;
    int x = 0, y = 0;
    if (slot == nullptr || !slot->get_mapped() || !slot->translate_coordinates(*this, 0, 0, x, y)) {
      // Hidden until its place is shown, but laid out at a size it fits in: a header squeezed
      // to a point would have its boxes allocated less than their borders and padding.
      header_->set_child_visible(false);
      int minimum = 0, natural = 0;
      header_->get_preferred_width(minimum, natural);
      const int w = std::max(get_allocated_width(), minimum);
      header_->get_preferred_height_for_width(w, minimum, natural);
      at = Gdk::Rectangle(0, 0, std::max(1, w), std::max(1, minimum));
      return true;
    }
    header_->set_child_visible(true);
    // The top of the list: the scroller's own top within this overlay.
    int top = 0, unused = 0;
    scroller_->translate_coordinates(*this, 0, 0, unused, top);
    const int w = slot->get_allocated_width();
    int minimum = 0, natural = 0;
    header_->get_preferred_height_for_width(w, minimum, natural);
    at = Gdk::Rectangle(x, std::max(y, top), w, std::max(minimum, slot->get_allocated_height()));
    return true;
  }
  bool on_scroll_event(GdkEventScroll* event) override {
    // Only the header's scrolls come up here; the list takes its own.
    if (!scroller_->get_realized()) return false;
    return gtk_widget_event(GTK_WIDGET(scroller_->gobj()), reinterpret_cast<GdkEvent*>(event)) != 0;
  }

 private:
  Gtk::ScrolledWindow* scroller_;
  Gtk::Widget* header_;
  std::shared_ptr<PinnedHeaderPlace> place_;
};

}  // namespace

Gtk::Widget* pinnedHeaderOver(Gtk::Widget* list, Gtk::ScrolledWindow* scroller, Gtk::Widget* header,
                              std::shared_ptr<PinnedHeaderPlace> place) {
  auto* over = Gtk::make_managed<PinnedHeaderOverlay>(list, scroller, header, std::move(place));
  over->show();
  return over;
}

}  // namespace veltaro::ui

/*
 * Takes widgets out of their parents at once but frees the managed ones later, from a
 * high-priority idle callback or when a caller flushes the queue by hand. Until then a widget
 * carries a mark on its GObject, which lets code ask whether a tree is on its way out. Unmanaged
 * widgets are only unparented and stay with their owner.
 */
#include "app/core/ui/discard.h"

#include <glibmm/main.h>
#include <gtkmm/container.h>
#include <gtkmm/widget.h>

#include <unordered_set>
#include <vector>

namespace veltaro::ui {

namespace {

constexpr const char* kDiscardedKey = "vx-discarded";

class DiscardQueue {
 public:
  static DiscardQueue& instance() {
    static auto* q = new DiscardQueue();
    return *q;
  }

  void add(Gtk::Widget* widget) {
    if (!pending_.insert(widget).second) return;
    order_.push_back(widget);
    g_object_set_data(G_OBJECT(widget->gobj()), kDiscardedKey, GINT_TO_POINTER(1));
    // Deleted elsewhere before its turn: forget it.
    widget->add_destroy_notify_callback(widget, &DiscardQueue::forget);
    if (!idle_.connected()) {
      idle_ = Glib::signal_idle().connect(
          [] {
            DiscardQueue::instance().flush();
            return false;
          },
          G_PRIORITY_HIGH_IDLE);
    }
  }

  void flush() {
    idle_.disconnect();
    // Freeing a widget can discard more (a region's destructor); take turns until none is left.
    while (!order_.empty()) {
      std::vector<Gtk::Widget*> batch;
      // Deleting a widget may call add(), which appends to order_; looping over a swapped-out
      // batch keeps the iteration valid.
      batch.swap(order_);
      for (Gtk::Widget* w : batch) {
        // pending_ decides, not order_: forget() leaves a dead pointer in order_, and this test
        // skips it before it is dereferenced.
        if (pending_.erase(w) == 0) continue;
        w->remove_destroy_notify_callback(w);
        // Packed again meanwhile: somebody wants it after all.
        if (w->get_parent() != nullptr) {
          g_object_set_data(G_OBJECT(w->gobj()), kDiscardedKey, nullptr);
          continue;
        }
        delete w;
      }
    }
  }

  int size() const { return static_cast<int>(pending_.size()); }

 private:
  static void* forget(void* data) {
    auto& q = instance();
    q.pending_.erase(static_cast<Gtk::Widget*>(data));
    return nullptr;
  }

  std::unordered_set<Gtk::Widget*> pending_;
  std::vector<Gtk::Widget*> order_;
  sigc::connection idle_;
};

}  // namespace

void discard(Gtk::Widget* widget) {
  if (widget == nullptr) return;
  const bool managed = widget->is_managed_();
  if (Gtk::Container* parent = widget->get_parent()) parent->remove(*widget);
  if (managed) DiscardQueue::instance().add(widget);
}

void discardNow(Gtk::Widget* widget) {
  if (widget == nullptr) return;
  const bool managed = widget->is_managed_();
  if (Gtk::Container* parent = widget->get_parent()) parent->remove(*widget);
  if (managed) delete widget;
}

void discardChildren(Gtk::Container& container, const Gtk::Widget* keep) {
  // get_children() returns a copy, so removing children inside the loop is fine. A null `keep`
  // discards them all.
  for (Gtk::Widget* child : container.get_children()) {
    if (child != keep) discard(child);
  }
}

bool discardedTree(const Gtk::Widget& widget) {
  // Only the discarded widget itself is marked, not its descendants, so the answer is found at the
  // top of the tree.
  GtkWidget* root = const_cast<GtkWidget*>(widget.gobj());
  while (GtkWidget* parent = gtk_widget_get_parent(root)) root = parent;
  return g_object_get_data(G_OBJECT(root), kDiscardedKey) != nullptr;
}

void freeDiscarded() {
  DiscardQueue::instance().flush();
}

int discardedPending() {
  return DiscardQueue::instance().size();
}

}  // namespace veltaro::ui

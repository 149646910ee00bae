/*
 * Ties a callback, or a Lifetime behind a token, to the "destroy" signal of a GTK widget. The
 * callback lives on the heap and the signal connection owns it: the closure's notifier deletes it.
 */
#include "app/core/ui/widget_lifetime.h"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <memory>

namespace veltaro {

void onWidgetDestroyed(Gtk::Widget* widget, std::function<void()> fn) {
  if (widget == nullptr || !fn) return;
  auto* held = new std::function<void()>(std::move(fn));
  g_signal_connect_data(
      widget->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* f = static_cast<std::function<void()>*>(data);
        if (*f) {
          // Emptied before the call, so a further "destroy", even one raised by the callback
          // itself, runs nothing.
          auto run = std::move(*f);
          *f = nullptr;
          run();
        }
      }),
      held, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
      static_cast<GConnectFlags>(0));
}

LifetimeToken widgetLifetime(Gtk::Widget* widget) {
  auto lifetime = std::make_shared<Lifetime>();
  LifetimeToken token = lifetime->token();
  onWidgetDestroyed(widget, [lifetime] { lifetime->end(); });
  return token;
}

}  // namespace veltaro

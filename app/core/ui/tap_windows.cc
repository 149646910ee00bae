#include "app/core/ui/tap_windows.h"

#include <gtk/gtk.h>

#include <vector>

namespace veltaro::ui {

namespace {

// Widgets inside a button that take the pointer themselves.
bool takesPointer(GtkWidget* owner) {
  return GTK_IS_BUTTON(owner) || GTK_IS_EDITABLE(owner);
}

// The widget whose window `w` is, when it lies inside `button`.
GtkWidget* ownerInside(GdkWindow* w, GtkWidget* button) {
  gpointer data = nullptr;
  gdk_window_get_user_data(w, &data);
  if (data == nullptr || !GTK_IS_WIDGET(data)) return nullptr;
  auto* owner = GTK_WIDGET(data);
  return owner != button && gtk_widget_is_ancestor(owner, button) ? owner : nullptr;
}

void order(GtkButton* button) {
  GdkWindow* input = gtk_button_get_event_window(button);
  if (input == nullptr) return;
  GdkWindow* parent = gdk_window_get_parent(input);
  if (parent == nullptr) return;
  // Siblings from the top of the stack down.
  std::vector<GdkWindow*> stack;
  for (GList* l = gdk_window_peek_children(parent); l != nullptr; l = l->next) {
    stack.push_back(GDK_WINDOW(l->data));
  }
  std::size_t at = 0;
  while (at < stack.size() && stack[at] != input) ++at;
  if (at == stack.size()) return;
  auto* self = GTK_WIDGET(button);
  // Drawn content above the input window goes under it, nearest first, so that its own order
  // stays; inner targets under it go over it, farthest first, for the same reason.
  for (std::size_t i = at; i-- > 0;) {
    GtkWidget* owner = ownerInside(stack[i], self);
    if (owner != nullptr && !takesPointer(owner)) gdk_window_restack(stack[i], input, FALSE);
  }
  for (std::size_t i = stack.size(); i-- > at + 1;) {
    GtkWidget* owner = ownerInside(stack[i], self);
    if (owner != nullptr && takesPointer(owner)) gdk_window_restack(stack[i], input, TRUE);
  }
}

gboolean onMap(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  auto* widget = GTK_WIDGET(g_value_get_object(&params[0]));
  // Only widgets that bring windows of their own can change the order.
  if (!GTK_IS_BUTTON(widget) && !GTK_IS_EDITABLE(widget) && !gtk_widget_get_has_window(widget)) {
    return TRUE;
  }
  for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w)) {
    if (GTK_IS_BUTTON(w) && gtk_widget_get_realized(w)) order(GTK_BUTTON(w));
  }
  return TRUE;  // stays installed
}

}  // namespace

void keepTapsReachable() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onMap, nullptr, nullptr);
}

}  // namespace veltaro::ui

/*
 * Registers two GObject types at run time: a GtkButton subclass, and the accessible subclass GTK
 * creates for it. The checked state lives as object data on the widget, and the accessible reads
 * it from there whenever its states are asked for, so there is no second copy to keep in step.
 */
#include "app/core/ui/toggle_role.h"

#include <gtk/gtk-a11y.h>

namespace veltaro::ui {

namespace {

constexpr const char* kCheckedKey = "vx-toggle-checked";

// Set in accessibleClassInit, which GObject runs before the first instance exists, so the
// overrides can chain up through it without a null check.
AtkObjectClass* accessibleParent = nullptr;

void accessibleInitialize(AtkObject* accessible, gpointer data) {
  accessibleParent->initialize(accessible, data);
  atk_object_set_role(accessible, ATK_ROLE_TOGGLE_BUTTON);
}

// Its label is its tooltip (a toggle's face shows its state, "Alert on", not what it is).
const gchar* accessibleName(AtkObject* accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (widget != nullptr) {
    if (gchar* tip = gtk_widget_get_tooltip_text(widget)) {
      // The tooltip text is a fresh copy, while the caller of get_name does not free what it gets.
      // The accessible therefore owns the string, and the next query with a tooltip frees the one
      // before it.
      g_object_set_data_full(G_OBJECT(accessible), "vx-toggle-name", tip, g_free);
      return tip;
    }
  }
  return accessibleParent->get_name(accessible);
}

AtkStateSet* accessibleStates(AtkObject* accessible) {
  AtkStateSet* states = accessibleParent->ref_state_set(accessible);
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (widget != nullptr && toggleChecked(widget))
    atk_state_set_add_state(states, ATK_STATE_CHECKED);
  return states;
}

void accessibleClassInit(gpointer gClass, gpointer) {
  accessibleParent = ATK_OBJECT_CLASS(g_type_class_peek_parent(gClass));
  auto* klass = ATK_OBJECT_CLASS(gClass);
  klass->initialize = accessibleInitialize;
  klass->ref_state_set = accessibleStates;
  klass->get_name = accessibleName;
}

GType accessibleType() {
  static const GType type = [] {
    GTypeQuery parent;
    g_type_query(GTK_TYPE_BUTTON_ACCESSIBLE, &parent);
    return g_type_register_static_simple(
        GTK_TYPE_BUTTON_ACCESSIBLE, "VeltaroToggleTargetAccessible", parent.class_size,
        accessibleClassInit, parent.instance_size, nullptr, GTypeFlags(0));
  }();
  return type;
}

void classInit(gpointer gClass, gpointer) {
  auto* klass = GTK_WIDGET_CLASS(gClass);
  gtk_widget_class_set_css_name(klass, "button");
  gtk_widget_class_set_accessible_type(klass, accessibleType());
}

GType targetType() {
  static const GType type = [] {
    // The subclass adds no fields, so the parent's sizes, asked for at run time, are its own.
    GTypeQuery parent;
    g_type_query(GTK_TYPE_BUTTON, &parent);
    return g_type_register_static_simple(GTK_TYPE_BUTTON, "VeltaroToggleTarget", parent.class_size,
                                         classInit, parent.instance_size, nullptr, GTypeFlags(0));
  }();
  return type;
}

}  // namespace

GtkWidget* newToggleTarget() {
  return GTK_WIDGET(g_object_new(targetType(), nullptr));
}

bool isToggleTarget(GtkWidget* widget) {
  return G_TYPE_CHECK_INSTANCE_TYPE(widget, targetType());
}

void setToggleChecked(GtkWidget* widget, bool checked) {
  // Setting the value it already has announces nothing.
  if (toggleChecked(widget) == checked) return;
  // Stored before the notification, so a listener that asks for the states in response sees the
  // new one.
  g_object_set_data(G_OBJECT(widget), kCheckedKey, GINT_TO_POINTER(checked ? 1 : 0));
  if (AtkObject* accessible = gtk_widget_get_accessible(widget); accessible != nullptr) {
    atk_object_notify_state_change(accessible, ATK_STATE_CHECKED, checked);
  }
}

bool toggleChecked(GtkWidget* widget) {
  // A stored 0 is a null pointer, so a target switched off reads the same as one never set.
  return g_object_get_data(G_OBJECT(widget), kCheckedKey) != nullptr &&
         GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kCheckedKey)) != 0;
}

}  // namespace veltaro::ui

#pragma once

// Tap targets that assistive technologies read as toggle buttons: the role "toggle button" and
// the checked state while the target says it is on. The look and the action stay the tap's own.

#include <gtk/gtk.h>

namespace veltaro::ui {

// A new floating button of the toggle kind, unchecked.
GtkWidget* newToggleTarget();
bool isToggleTarget(GtkWidget* widget);
// The checked state; a change is announced to an accessible object already made.
void setToggleChecked(GtkWidget* widget, bool checked);
bool toggleChecked(GtkWidget* widget);

}  // namespace veltaro::ui

#pragma once

// What the desktop alert and journal pages frame themselves with: the page box that takes the
// keys (Ctrl/Meta with N and F anywhere in the page) and the focus once shown, the row menu at the
// pointer, the focus into the toolbar search, and the messages after a wait.

#include <functional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"

typedef struct _GdkEventKey GdkEventKey;

namespace veltaro {

// Ctrl, Meta or Super with the letter `lower` pressed.
bool deskCommandKey(const GdkEventKey* event, unsigned lower);
// `layout` in a box that hands key presses to `onKey` before its children and takes the keyboard
// focus when it is first shown.
Gtk::Widget* deskAlertPageFrame(Gtk::Widget* layout, std::function<bool(GdkEventKey*)> onKey,
                                LifetimeToken token);
// Puts the focus into the first text entry inside `widget`.
void deskFocusEntryIn(Gtk::Widget* widget);

}  // namespace veltaro

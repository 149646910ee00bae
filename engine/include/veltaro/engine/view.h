// The view: a GTK widget that loads the app module, runs its entry and hosts its root widget.
#pragma once

#include <gtk/gtk.h>

#include "veltaro/engine/messenger.h"
#include "veltaro/engine/plugin_registry.h"
#include "veltaro/engine/project.h"

G_BEGIN_DECLS

#define VELTARO_TYPE_VIEW (veltaro_view_get_type())
G_DECLARE_FINAL_TYPE(VeltaroView, veltaro_view, VELTARO, VIEW, GtkBin)

// Creates a view for `project`. The app module is loaded and its entry runs from the main loop
// once the view is realised, so plug-ins registered right after realising are in place before
// the app makes its first call.
//
// Signals:
//   "first-frame" (VeltaroView*): emitted once, when the app's first root widget is in place
//   and laid out, just before it can be drawn, and the app holds it back no longer.
VeltaroView* veltaro_view_new(VeltaroProject* project);

void veltaro_view_set_background_color(VeltaroView* self, const GdkRGBA* color);

// The app module's end of the message channels.
VeltaroMessenger* veltaro_view_get_messenger(VeltaroView* self);

// Called by the app module: shows `root` (a floating or owned widget) as the view's content,
// replacing any earlier root.
void veltaro_view_set_root(VeltaroView* self, GtkWidget* root);

// Called by the app module: holds back "first-frame" (so the launcher keeps the window hidden)
// while the roots it hands over are laid out, until veltaro_view_release_first_frame. A hold
// after the first frame was emitted does nothing.
void veltaro_view_hold_first_frame(VeltaroView* self);

// Ends the hold: "first-frame" follows once a root is in place and laid out. Without a hold,
// or a second time, it does nothing.
void veltaro_view_release_first_frame(VeltaroView* self);

// The arguments the app module's entry received (empty before it ran).
gchar** veltaro_view_get_entrypoint_arguments(VeltaroView* self);

G_END_DECLS

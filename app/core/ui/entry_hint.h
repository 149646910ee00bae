#pragma once

// A text field's hint stays in view while the field has the keyboard focus and is empty, as the
// app's fields show it everywhere; the toolkit alone hides it the moment the field is focused, so
// a field focused on opening (the command palette, a sign-in form) would never show its hint.

#include <gtkmm/entry.h>

#include "app/core/theme/color.h"

namespace veltaro::ui {

// Draws every text entry's hint while it is focused and empty (once per process; entries built
// before the call keep the toolkit's own drawing until their next frame).
void keepEntryHintsWhileFocused();

// The colour `entry` draws its hint in, focused or not. The toolkit draws every hint in the
// theme's one named hint colour (the base sheet's: the tertiary text colour); a field whose look
// names another gives it here, and it holds until the next call.
void setHintColour(Gtk::Entry& entry, const Color& colour);

}  // namespace veltaro::ui

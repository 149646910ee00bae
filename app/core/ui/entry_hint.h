#pragma once

// A text field's hint stays in view while the field has the keyboard focus and is empty, as the
// app's fields show it everywhere; the toolkit alone hides it the moment the field is focused, so
// a field focused on opening (the command palette, a sign-in form) would never show its hint.

namespace veltaro::ui {

// Draws every text entry's hint while it is focused and empty (once per process; entries built
// before the call keep the toolkit's own drawing until their next frame).
void keepEntryHintsWhileFocused();

}  // namespace veltaro::ui

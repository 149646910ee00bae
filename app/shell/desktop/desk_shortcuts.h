#pragma once

#include <string>

namespace veltaro {

// A key press as the shell's key handler sees it. `key` is the logical key: a lower-case
// character ("k", ",", "[", "1") or a name ("left" for the left arrow); Shift and the Meta key
// are not looked at.
struct DeskKeyPress {
  std::string key;
  bool control = false;
  bool alt = false;
  bool keyDown = true;  // false for releases
  bool repeat = false;
};

struct DeskShortcutState {
  bool chromeShown = false;
  // The signed-in pages are shown, framed or in the narrow layout (not a sign-in page).
  bool signedInPages = false;
  bool mounted = true;
  bool modalOpen = false;
  bool paletteOpen = false;
  std::string topPath;
};

enum class DeskShortcutAction {
  none,
  back,
  togglePalette,
  openPalette,
  openSettings,
  refresh,
  toggleSidebar,
  openDestination,
  quit,
};

struct DeskShortcut {
  bool handled = false;
  DeskShortcutAction action = DeskShortcutAction::none;
  std::string destinationId;  // for openDestination
  bool operator==(const DeskShortcut&) const = default;
};

// What the shell does with a key press. Not handled: the key goes on to the focused view.
// Ctrl+Q quits at any width; Ctrl+K and Ctrl+F open the palette over the signed-in pages in
// either layout; the other shortcuts need the desktop frame.
DeskShortcut deskShortcutFor(const DeskKeyPress& press, const DeskShortcutState& state);

}  // namespace veltaro

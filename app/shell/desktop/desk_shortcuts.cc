/*
 * Turns one key press and the shell's current state into the shortcut to run, without running it
 * or keeping any state. The tests go from the widest rule to the narrowest, so their order decides
 * which keys still work under a modal, in the narrow layout or with the palette open.
 */
#include "app/shell/desktop/desk_shortcuts.h"

#include <array>

namespace veltaro {

namespace {

// Indexed by digit minus one: Ctrl+4 takes index 3, "live".
constexpr std::array<const char*, 9> kDigitDestinations = {"dashboard", "portfolio",   "watchlist",
                                                           "live",      "smart_money", "scanner",
                                                           "alerts",    "journal",     "services"};

DeskShortcut act(DeskShortcutAction action, std::string id = {}) {
  return {true, action, std::move(id)};
}

}  // namespace

DeskShortcut deskShortcutFor(const DeskKeyPress& press, const DeskShortcutState& state) {
  const DeskShortcut pass;
  if (!press.keyDown || press.repeat || !state.mounted) return pass;
  // Tested before the modal check, so quitting works while a modal is open.
  if (press.control && !press.alt && press.key == "q") return act(DeskShortcutAction::quit);
  if (state.modalOpen) return pass;
  if (!state.chromeShown) {
    // The narrow layout: only the palette, which finds every page by name.
    if (!state.signedInPages || !press.control || press.alt) return pass;
    if (press.key == "k") return act(DeskShortcutAction::togglePalette);
    if (press.key == "f" && !state.paletteOpen) return act(DeskShortcutAction::openPalette);
    return pass;
  }
  if (press.alt && !press.control && press.key == "left") {
    return state.paletteOpen ? pass : act(DeskShortcutAction::back);
  }
  if (!press.control || press.alt) return pass;
  // Must stay ahead of the palette check below, or the key that opens the palette could not close
  // it.
  if (press.key == "k") return act(DeskShortcutAction::togglePalette);
  if (state.paletteOpen) return pass;
  if (press.key == ",") return act(DeskShortcutAction::openSettings);
  if (press.key == "f") {
    // On these two pages Ctrl+F is passed on instead of opening the palette.
    if (state.topPath == "/services" || state.topPath == "/trading-journal") return pass;
    return act(DeskShortcutAction::openPalette);
  }
  if (press.key == "r") return act(DeskShortcutAction::refresh);
  if (press.key == "w" || press.key == "[") return act(DeskShortcutAction::back);
  if (press.key == "b") return act(DeskShortcutAction::toggleSidebar);
  // The range check keeps the index within 0 to 8; "0" falls through.
  if (press.key.size() == 1 && press.key[0] >= '1' && press.key[0] <= '9') {
    return act(DeskShortcutAction::openDestination, kDigitDestinations[press.key[0] - '1']);
  }
  return pass;
}

}  // namespace veltaro

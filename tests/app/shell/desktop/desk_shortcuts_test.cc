/*
 * Gives deskShortcutFor() a key press together with a shell state and compares the whole answer:
 * handled or not, the action, and for digit keys the destination. Each call gets everything it
 * needs as arguments, so the cases do not depend on their order. The states are copies of one base
 * with a field or two changed, which ties a failing case to that field. A first table covers the
 * framed shell, a second the narrow layout and quitting, with separate checks for blocked states,
 * released keys and held keys.
 */
#include "app/shell/desktop/desk_shortcuts.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using A = DeskShortcutAction;

// Fills key, control and alt in that order; keyDown and repeat keep their defaults, which have to
// mean a fresh press for these cases to act.
DeskKeyPress ctrl(std::string key) {
  return {std::move(key), true, false};
}

TEST(DeskShortcuts, WhichKeysActWhere) {
  DeskShortcutState shell{.chromeShown = true, .topPath = "/home"};
  DeskShortcutState palette = shell;
  palette.paletteOpen = true;
  DeskShortcutState journal = shell;
  // On this path and on /services Ctrl+F is reported as not handled, while over /home it opens the
  // palette.
  journal.topPath = "/trading-journal";
  DeskShortcutState tools = shell;
  tools.topPath = "/services";

  struct Case {
    DeskKeyPress press;
    DeskShortcutState state;
    DeskShortcut expected;
  };
  // An empty expected value means not handled. Modifiers must match exactly: Alt+Left goes back
  // but Ctrl+Alt+Left does nothing, and the same holds for Ctrl+Alt+B. With the palette open,
  // Ctrl+K still toggles it while the other keys tried are refused. Digits pick a destination by
  // place, 1 for dashboard and 9 for services; 0 has none.
  const Case cases[] = {
      {ctrl("k"), shell, {true, A::togglePalette}},
      {ctrl("k"), palette, {true, A::togglePalette}},
      {ctrl("f"), palette, {}},
      {ctrl("b"), palette, {}},
      {{"left", false, true}, palette, {}},
      {{"left", false, true}, shell, {true, A::back}},
      {{"left", true, true}, shell, {}},
      {ctrl("f"), shell, {true, A::openPalette}},
      {ctrl("f"), journal, {}},
      {ctrl("f"), tools, {}},
      {ctrl(","), shell, {true, A::openSettings}},
      {ctrl("r"), shell, {true, A::refresh}},
      {ctrl("w"), shell, {true, A::back}},
      {ctrl("["), shell, {true, A::back}},
      {ctrl("b"), shell, {true, A::toggleSidebar}},
      {{"b", true, true}, shell, {}},
      {ctrl("0"), shell, {}},
      {ctrl("x"), shell, {}},
      {{"k", false, false}, shell, {}},
      {ctrl("1"), shell, {true, A::openDestination, "dashboard"}},
      {ctrl("4"), shell, {true, A::openDestination, "live"}},
      {ctrl("9"), shell, {true, A::openDestination, "services"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deskShortcutFor(c.press, c.state), c.expected)
        << c.press.key << " ctrl=" << c.press.control << " alt=" << c.press.alt;
  }
}

TEST(DeskShortcuts, NothingActsWithoutChromeWhileADialogIsOpenOrOnReleaseAndRepeat) {
  const DeskShortcutState shell{.chromeShown = true};
  DeskShortcutState bare = shell;
  bare.chromeShown = false;
  DeskShortcutState modal = shell;
  modal.modalOpen = true;
  DeskShortcutState gone = shell;
  gone.mounted = false;
  // Each state differs from the working shell in one field, and both presses act in the table
  // above, so a refusal can only come from that field.
  for (const auto& s : {bare, modal, gone}) {
    EXPECT_FALSE(deskShortcutFor(ctrl("k"), s).handled);
    EXPECT_FALSE(deskShortcutFor({"left", false, true}, s).handled);
  }
  DeskKeyPress release = ctrl("k");
  release.keyDown = false;
  DeskKeyPress repeat = ctrl("k");
  repeat.repeat = true;
  EXPECT_FALSE(deskShortcutFor(release, shell).handled);
  EXPECT_FALSE(deskShortcutFor(repeat, shell).handled);
}

// In the narrow layout the shell draws no frame, yet the palette still finds every page: Ctrl+K
// and Ctrl+F open it over the signed-in pages; the frame's own keys wait for the frame. Ctrl+Q
// quits at any width, over a dialog too, but not on a held key.
TEST(DeskShortcuts, ThePaletteOpensInTheNarrowLayoutAndCtrlQQuitsEverywhere) {
  // signedInPages is what lets Ctrl+K through without the frame; the bare state in the test above
  // left it out and was refused.
  DeskShortcutState narrow{.chromeShown = false, .signedInPages = true, .topPath = "/home"};
  DeskShortcutState narrowPalette = narrow;
  narrowPalette.paletteOpen = true;
  const DeskShortcutState signIn{.chromeShown = false, .signedInPages = false};
  DeskShortcutState modal{.chromeShown = true, .signedInPages = true};
  modal.modalOpen = true;

  struct Case {
    DeskKeyPress press;
    DeskShortcutState state;
    DeskShortcut expected;
  };
  // Quit looks at neither the frame, the sign-in nor the dialog, but it does need Ctrl alone:
  // plain Q and Ctrl+Alt+Q are refused.
  const Case cases[] = {
      {ctrl("k"), narrow, {true, A::togglePalette}},
      {ctrl("k"), narrowPalette, {true, A::togglePalette}},
      {ctrl("f"), narrow, {true, A::openPalette}},
      {ctrl("f"), narrowPalette, {}},
      {ctrl("b"), narrow, {}},
      {ctrl("1"), narrow, {}},
      {{"left", false, true}, narrow, {}},
      {ctrl("k"), signIn, {}},
      {ctrl("q"), narrow, {true, A::quit}},
      {ctrl("q"), signIn, {true, A::quit}},
      {ctrl("q"), modal, {true, A::quit}},
      {ctrl("q"), {.chromeShown = true}, {true, A::quit}},
      {{"q", false, false}, narrow, {}},
      {{"q", true, true}, narrow, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deskShortcutFor(c.press, c.state), c.expected)
        << c.press.key << " ctrl=" << c.press.control << " alt=" << c.press.alt;
  }
  DeskKeyPress held = ctrl("q");
  held.repeat = true;
  EXPECT_FALSE(deskShortcutFor(held, narrow).handled);
}

}  // namespace
}  // namespace veltaro

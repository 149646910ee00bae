#pragma once

// The parts the vault's add and edit sheets are built from: labelled fields, the secret field
// that never shows a stored value, the big call-to-action, the soft button, the pressable card
// and the frame of a form sheet.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/theme/color.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/sheet_body.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

inline constexpr Color kKitGreen = Color::hex(0x009E72);
inline constexpr Color kKitViolet = Color::hex(0x8B5CF6);
inline constexpr Color kKitBlue = Color::hex(0x3B82F6);
inline constexpr Color kKitAmber = Color::hex(0xC98F0A);

// A successful save: a medium impact, a short pause, a light impact; then `done`.
void kitHapticSuccess(std::function<void()> done);

struct KitFieldOptions {
  std::shared_ptr<TextController> controller;
  std::string label;
  std::string hint;
  std::string icon;
  Color accent = kKitGreen;
  bool numeric = false;
  bool url = false;   // the keyboard of a web address
  bool next = false;  // Enter moves on to the next place to type
  bool digitsOnly = false;
  int maxLength = 0;    // 0: no limit and no counter
  bool counter = true;  // false: `maxLength` limits the text without showing a counter
  bool obscureText = false;
  Gtk::Widget* suffix = nullptr;
  bool autofocus = false;
  std::optional<std::string> error;  // shown under the field
  std::string name;                  // the entry's widget name
};
Gtk::Widget* kitField(KitFieldOptions options);

struct KitSecretFieldOptions {
  std::shared_ptr<TextController> controller;
  std::string label;
  std::string hint;
  std::string icon;
  Color accent = kKitGreen;
  bool isEditing = false;
  bool replacing = false;
  bool hasSaved = false;
  bool obscured = true;
  bool numeric = false;
  bool digitsOnly = false;
  int maxLength = 0;
  std::optional<std::string> error;
  std::string name;
  // "Replace"/"Add" (true) and "Cancel replace" (false); the sheet owns the flag.
  std::function<void(bool)> setReplacing;
  std::function<void()> toggleObscured;
};
// The input form when adding or replacing; otherwise the tile that says whether a value is saved.
Gtk::Widget* kitSecretField(KitSecretFieldOptions options);
// True when the field shows its input form (and so is validated).
inline bool kitSecretShowsInput(bool isEditing, bool replacing) {
  return !isEditing || replacing;
}

struct BigCtaOptions {
  std::string label;
  std::string loadingLabel;
  std::string icon;
  std::function<void()> onPressed;  // empty: inactive
  bool loading = false;
  Color color = kKitGreen;
  bool enabled = true;
  std::string name;
};
Gtk::Widget* bigCtaButton(BigCtaOptions options);

Gtk::Widget* softButton(const std::string& label, std::function<void()> onTap,
                        const std::string& icon, Color color);

// A card that reacts to a tap (selection click) and, on the desktop, a right click or the menu
// key as its long press (medium impact). Without either callback, the child as it is.
Gtk::Widget* pressableCard(Gtk::Widget* child, std::function<void()> onTap,
                           std::function<void()> onLongPress = {}, const std::string& name = {});

// The frame of a form sheet: header tile, title, subtitle, close button, the fields and the
// call-to-action ("Saving…" with a spinner while saving).
struct KitSheetParts {
  std::string title;
  std::string subtitle;
  std::string icon;
  Color accent = kKitGreen;
  std::string ctaLabel;
  std::string ctaIcon = "check";
  bool saving = false;
  std::vector<Gtk::Widget*> children;
  std::function<void()> onClose;
  // The call-to-action: validates (true when every field passes) and then saves.
  std::function<bool()> validate;
  std::function<void()> onSubmit;
};
Gtk::Widget* kitSheetScaffold(KitSheetParts parts);
// The scaffold's two parts, for a sheet whose header stays in view while the form scrolls: the
// tile, title, subtitle and close button over a divider, and the fields with the call-to-action.
Gtk::Widget* kitSheetHeader(const KitSheetParts& parts);
// The header's row alone (tile, title over subtitle, close button), for a compact sheet that
// draws no divider under it.
Gtk::Widget* kitSheetTitleRow(const KitSheetParts& parts);
Gtk::Widget* kitSheetForm(KitSheetParts parts);

// How a kit sheet is framed. Without `drag` it grows with its content up to `heightFactor` of the
// window; with it, it opens and is dragged between those sizes. `header`, built once, stays above
// the content, which scrolls under it; `outline` draws the surface's 1 px edge.
struct KitSheetFrame {
  double heightFactor = 0.9;
  std::optional<SheetDrag> drag;
  std::function<Gtk::Widget*()> header;
  bool outline = false;
};
// The login sheets' frame: opens at 90 % of the height, dragged between 50 % and 95 %, with its
// 1 px edge and `header` kept in view.
KitSheetFrame kitFormSheetFrame(std::function<Gtk::Widget*()> header);

// Opens a scroll-controlled sheet over the page of `context` whose content `build` makes again
// on each `body.rebuild()`; `closed` gets the value it was closed with (empty when dismissed).
ui::ModalRef showKitSheet(Gtk::Widget* context, SheetBody& body,
                          std::function<Gtk::Widget*()> build, std::function<void(std::any)> closed,
                          KitSheetFrame frame = {});

}  // namespace veltaro

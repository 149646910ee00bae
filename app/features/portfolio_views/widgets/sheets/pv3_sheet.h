#pragma once

#include <gtkmm/widget.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/sheet_body.h"

namespace veltaro {

// The frame of every sheet of the new-style portfolio: title (and subtitle), an optional header
// action, the close button, the body and an optional footer that stays below it.
struct Pv3SheetScaffold {
  std::string title;
  std::string subtitle;
  Gtk::Widget* body = nullptr;
  Gtk::Widget* trailing = nullptr;
  Gtk::Widget* footer = nullptr;
  // The sheet at most this share of the window's height.
  double heightFactor = 0.9;
  // 20 px either side of the body (none when false).
  bool padBody = true;
  // The body scrolls in the sheet; when false it is laid out as it is and scrolls by itself.
  bool scrollable = true;
  // The sheet always as tall as it may be, however short the body.
  bool expand = false;
  // A body that scrolls in the sheet grows and shrinks over 260 ms (ease-out-cubic) from its top.
  bool animateSize = true;
  bool closeButton = true;  // false while the sheet asks a question that must be answered
};

// Builds the frame and gives `modal` the height it asks for; the close button closes `modal`
// with no value.
Gtk::Widget* pv3SheetFrame(const Pv3SheetScaffold& scaffold, ui::ModalRef modal);

// While one lives (on the stack of the code that opens a sheet), the sheets below open as
// desktop sheet dialogs `maxWidth` wide instead of bottom sheets: the desktop portfolio shows
// the same sheets that way.
class Pv3DeskSheetScope {
 public:
  explicit Pv3DeskSheetScope(int maxWidth = 560);
  ~Pv3DeskSheetScope();
  Pv3DeskSheetScope(const Pv3DeskSheetScope&) = delete;
  Pv3DeskSheetScope& operator=(const Pv3DeskSheetScope&) = delete;
  // The width of the innermost scope, none outside every scope.
  static std::optional<int> current();

 private:
  std::optional<int> previous_;
};

// Opens a sheet whose content `build` makes, again whenever `body->rebuild()` is asked for;
// `onClosed` gets the value the sheet closed with (empty when dismissed).
ui::ModalRef showPv3Sheet(ui::BuildContext& ctx,
                          std::function<Gtk::Widget*(ui::ModalRef, SheetBody&)> build,
                          std::function<void(std::any)> onClosed = {});

}  // namespace veltaro

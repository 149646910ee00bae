#pragma once

// Showing new data in the widgets already on screen.
//
// A part built from plain builders (rows, columns, boxes, texts, icons, paintings) is built again
// off screen for the new data and `patch` carries what differs over to the shown tree: texts and
// their styles, the generated style classes, sizes, margins, tooltips, visibility, icons and
// paintings. The shown widgets stay, so nothing is realised, styled or laid out anew except the
// labels whose text changed; the fresh tree is freed at once.
//
// Click handlers are not carried over, nor the state of custom widgets unless they are
// `Patchable`. By default a tree that holds anything but plain builder widgets and patchable ones
// is refused (the caller then shows the fresh tree instead); `PatchScope::shaped` accepts any
// widget for callers whose handlers and custom widgets follow from what the shape of their data
// already fixes (see `ui::patchRegion`). A tree with a region inside is always refused: the inner
// region keeps its own build.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro::ui {

// A custom widget whose own state a patch can carry over (its children are patched like any).
class Patchable {
 public:
  virtual ~Patchable() = default;
  // Takes what `fresh` (a widget of the same type, or one `accepts` takes) shows.
  virtual void takeFrom(Gtk::Widget& fresh) = 0;
  // Whether `fresh`, a widget of another type without children, can be carried over too (a
  // figure takes a plain label's text).
  virtual bool accepts(Gtk::Widget& /*fresh*/) const { return false; }
  // Whether `fresh`, a widget of the same type, can be carried over (a control whose shown state
  // its own handlers hold refuses one built for another state).
  virtual bool matches(Gtk::Widget& /*fresh*/) const { return true; }
};

enum class PatchScope {
  plain,   // boxes, labels, images, overlays, separators, `ui::paint` areas, `Patchable`s
  shaped,  // any widget; custom widgets and handlers are kept as shown
};

// Carries `fresh`'s content over to `shown` when both trees have the same structure (types and
// children, level by level) and returns true; changes nothing and returns false otherwise.
// `fresh` is left as it was (the caller frees it).
bool patch(Gtk::Widget& shown, Gtk::Widget& fresh, PatchScope scope = PatchScope::plain);

// Patches `shown` from `fresh` and frees `fresh` when that works; otherwise leaves both. Returns
// whether `fresh` was used up.
bool patchAndFree(Gtk::Widget& shown, Gtk::Widget* fresh, PatchScope scope = PatchScope::plain);

// Gives `widget` the look of the generated style class `cls` (`vx-N`) in place of the generated
// classes it has; classes a widget or its host sets itself (`vx-root`, `vx-tap`, a state) stay.
// Nothing changes when `cls` is its one generated class already.
void setLook(Gtk::Widget& widget, const std::string& cls);

// The drawing of a `ui::paint` area is kept under this key (a `PaintFn*`), so a patch can give
// the shown area the fresh one's drawing.
inline constexpr const char* kPainterKey = "vx-painter";
// What a `ui::tap` does when pressed is kept under this key (a `std::function<void()>*`), so a
// patch can give the shown target the fresh one's action, as it gives a drawing.
inline constexpr const char* kTapActionKey = "vx-tap-action";
// The id of that target's own "clicked" handler.
inline constexpr const char* kTapHandlerKey = "vx-tap-handler";
// The state a toggle tap target announces (1 off, 2 on).
inline constexpr const char* kTapToggledKey = "vx-tap-toggled";

}  // namespace veltaro::ui

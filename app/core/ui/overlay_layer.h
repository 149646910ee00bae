#pragma once

// The overlay layer of a page host: sheets, dialogs, pop-up menus and free entries (snack bars,
// banners) above the pages, with the modal rules in one place:
//   - a barrier covers the pages; a tap on it closes the modal when it is dismissible;
//   - Escape closes the top modal when it is dismissible (and is swallowed when not);
//   - the keyboard focus stays inside the top modal (Tab cycles within it) and goes back to
//     where it was when the modal closes.

#include <gtkmm/overlay.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/theme/box_style.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/sheet_extent.h"

namespace Gtk {
class EventBox;
class ScrolledWindow;
}  // namespace Gtk

namespace veltaro::ui {

class OverlayLayer;
struct ModalState;
struct ScrollPlace;
struct SizeMemory;

// A handle on an open sheet, dialog or menu. Copies share the modal; closing twice is harmless.
class ModalRef {
 public:
  ModalRef() = default;
  // Closes the modal; its `onClosed` receives `result` (empty for a dismissal).
  void close(std::any result = {}) const;
  bool isOpen() const;
  // The modal's surface (null once closed).
  Gtk::Widget* surface() const;
  // Where the user left a scroller of the modal's content, for as long as the modal lives: a
  // content built again keeps its place with it (`keepScroll`). Null for an empty handle.
  std::shared_ptr<ScrollPlace> scrollPlace() const;
  // A sheet's content sets the sheet's height once it is built: at most `maxHeightFactor` of the
  // window's height, and exactly that when `fill` (else as tall as its content). It stands in for
  // the sheet's `maxHeightFactor` from then on; nothing for a dialog or a dragged sheet.
  void fitSheet(double maxHeightFactor, bool fill) const;
  // The height an animated-size container of the modal's content last had, for as long as the
  // modal lives: a content built again grows or shrinks from there. Null for an empty handle.
  std::shared_ptr<SizeMemory> sizeMemory() const;

 private:
  friend class OverlayLayer;
  explicit ModalRef(std::shared_ptr<ModalState> s) : state_(std::move(s)) {}
  std::shared_ptr<ModalState> state_;
};

// Caps a modal's scroller at `cap` high over a floor of `floor` (-1: none), setting the two in
// the order that keeps the floor under the cap on the way; an unchanged height changes nothing.
void fitScrollerHeight(Gtk::ScrolledWindow& scroller, int cap, int floor);

using ModalBuilder = std::function<Gtk::Widget*(ModalRef)>;
using ClosedFn = std::function<void(std::any)>;

struct SheetOptions {
  // A scroll-controlled sheet may grow to `maxHeightFactor` of the window height; any other
  // sheet to 9/16 of it. Taller content scrolls inside the sheet.
  bool scrollControlled = false;
  double maxHeightFactor = 0.9;
  bool dismissible = true;  // barrier tap and Escape close it
  bool showDragHandle = true;
  // The handle: `handleTop` px down, `handleWidth` by `handleHeight` with corners of 3, then
  // `handleGap` above what follows.
  int handleWidth = 40;
  int handleHeight = 4;
  int handleTop = 10;
  int handleGap = 6;
  std::optional<Color> handleColor;  // none: the tertiary text colour at 40 %
  std::optional<Color> color;        // default `AppColors.surface`
  Corners radius = Corners::top(20);
  // A 1 px line in the theme's border colour (or `outlineColor`) round the surface (a desktop
  // dialog always has one); the sheet's content stays as it was built.
  bool outline = false;
  std::optional<Color> outlineColor;
  int maxWidth = 640;  // wider windows centre the sheet
  ClosedFn onClosed;
  // Asked before a barrier tap or Escape dismisses the sheet; false keeps it open.
  std::function<bool()> onDismissRequest;
  // The dimming behind the sheet; none: the standard barrier.
  std::optional<Color> barrierColor;
  // A sheet the user resizes: it opens at `drag->initial` of the window height and is dragged
  // by its handle, its header or its content between `min` and `max` (a drag on the content
  // scrolls the content once the sheet is as tall as it goes, and shrinks the sheet once the
  // content is back at its top). A release snaps (when asked) over a short animation; a
  // dismissible sheet let go well below `min` closes. The sheet keeps its height whatever its
  // content's; `scrollControlled` and `maxHeightFactor` do not apply.
  std::optional<SheetDrag> drag;
  // Built above the scrolling content, which scrolls under it.
  ModalBuilder header;
  // Builds the header and content again when the theme switches; a `color` of the palette
  // becomes the same colour of the new palette.
  bool followTheme = false;
};

struct DialogOptions {
  bool barrierDismissible = true;
  std::string barrierLabel = "Dialog";
  int maxWidth = 480;
  // Draw the standard dialog surface; off when the content draws its own card.
  bool surface = true;
  Insets insetPadding = Insets::symmetric(40, 24);
  ClosedFn onClosed;
  // The dimming behind the dialog; none: the standard barrier.
  std::optional<Color> barrierColor;
  // Told the host's size whenever the dialog is laid out again (content that sizes itself to
  // the window).
  std::function<void(int width, int height)> onRelayout;
  // Builds the content again when the theme switches, in the same place over the same barrier,
  // the focus kept on the control at the same spot of the content where there is one. Only for
  // content whose state lives outside its build: what a person typed into a field the build
  // does not fill in again is lost.
  bool followTheme = false;
};

struct MenuItem {
  std::string label;
  std::string icon;  // optional line icon
  bool enabled = true;
  std::optional<Color> color;  // label and icon colour (a destructive entry)
  bool divider = false;        // a thin line between groups; never chosen
};

struct MenuOptions {
  int itemHeight = 48;
  int minWidth = 112;
  std::optional<std::size_t> selected;  // drawn marked and focused first
  std::optional<Color> color;           // default `AppColors.surface`
  Corners radius = 8;
  std::optional<AppTextStyle> textStyle;
  // Opens with its corner at this point of the anchor (the pointer of a right click) instead
  // of under the anchor.
  std::optional<std::pair<int, int>> at;
  // The widest the menu grows; a longer label is cut with an ellipsis.
  std::optional<int> maxWidth;
  // The tallest the menu grows; a longer list scrolls inside it.
  std::optional<int> maxHeight;
  int iconSize = 18;
  int iconGap = 12;
  // The icon's colour for an entry without a colour of its own (none: the label's).
  std::optional<Color> iconColor;
  // The compact look (the desktop kit's menus): 10 px at an entry's sides, 5 px around the
  // list and rounded entries, in place of 16 and 4 above and below.
  bool compact = false;
  std::optional<Color> borderColor;   // default the theme's border
  std::optional<Color> dividerColor;  // default the theme's border
  std::vector<Shadow> shadows;        // default the style sheet's
  // An open menu takes the new theme's colours when the theme switches, keeping its entries,
  // its place, its scroll and the entry under the pointer. This sets its colours (`color`,
  // `textStyle`, `iconColor`, `borderColor`, `shadows` and each entry's `color`) for the theme
  // now in force, given the options and entries it opened with; without it a colour of the
  // palette it opened in becomes the same colour of the new palette, and any other stays.
  std::function<void(MenuOptions&, std::vector<MenuItem>&)> restyle;
};

struct EntryPlacement {
  Alignment alignment = Alignment::topCenter;
  Insets margin;
  // Entries stay above every modal (snack bars shown from a dialog stay visible).
  bool aboveModals = true;
  // Escape while the entry is shown over an open modal runs this instead of closing the modal
  // (a field's list of matches, which Escape closes first).
  std::function<void()> onEscape;
};

// A free widget in the overlay (a snack bar, a banner); removing twice is harmless.
class OverlayEntry {
 public:
  OverlayEntry() = default;
  void remove();
  bool mounted() const;
  Gtk::Widget* widget() const;

 private:
  friend class OverlayLayer;
  struct State;
  explicit OverlayEntry(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

class OverlayLayer {
 public:
  explicit OverlayLayer(Gtk::Overlay& overlay);
  ~OverlayLayer();
  OverlayLayer(const OverlayLayer&) = delete;
  OverlayLayer& operator=(const OverlayLayer&) = delete;

  // In the desktop layout a sheet is a dialog: centred, sized to its content and kept 24 px
  // inside the host, with rounded corners all round, no drag handle and no dragging.
  ModalRef showSheet(const ModalBuilder& build, SheetOptions options = {});
  ModalRef showDialog(const ModalBuilder& build, DialogOptions options = {});
  // A pick list under `anchor`; `onDone` receives the chosen index, or nothing when dismissed
  // (an empty list completes at once with nothing and opens nothing).
  ModalRef showMenu(Gtk::Widget* anchor, const std::vector<MenuItem>& items,
                    std::function<void(std::optional<std::size_t>)> onDone,
                    MenuOptions options = {});
  OverlayEntry insert(Gtk::Widget* widget, EntryPlacement placement = {});

  bool hasModal() const { return !modals_.empty(); }
  std::size_t modalCount() const { return modals_.size(); }
  ModalRef topModal() const;
  // Closes every modal (dismissal), newest first.
  void closeAll();

  // A modal opened or closed (`removed`: it went with the pages under it, not by its own close).
  struct ModalChange {
    bool opened = false;
    const void* id = nullptr;
    bool dismissible = true;
    bool clearBarrier = false;
    bool removed = false;
    // The dialog's own barrier colour; none: the standard barrier.
    std::optional<Color> barrierColor;
  };
  // One listener (the desktop shell, which dims its frame while a modal is open).
  void setModalListener(std::function<void(const ModalChange&)> listener) {
    modalListener_ = std::move(listener);
  }

  // Key handling of the window (the host forwards key presses): Escape, Tab inside modals.
  bool handleKey(GdkEventKey* event);
  // The system back request (Alt+Left, the mouse's back button) while a modal is open: it closes
  // the top modal when that one is dismissible and is refused by one that is not (a cover that
  // must stay, such as the sign-out's). True when a modal took the request; false with none open.
  bool handleBack();
  // The window's focus moved to `widget`; pulls it back into the top modal when outside.
  void focusMoved(Gtk::Widget* widget);
  // The host was resized: modals re-apply their size caps.
  void relayout(int width, int height);
  // Whether the host shows the desktop layout (its sheets open as dialogs). The page host sets
  // it with its layout; content that draws a sheet's own handle asks it.
  void setDesktop(bool desktop) { desktop_ = desktop; }
  bool desktop() const { return desktop_; }
  // The height the layer was last laid out at (0 before that): what a sheet's height is a share of.
  int height() const { return height_; }

 private:
  friend class ModalRef;
  std::shared_ptr<ModalState> prepare(bool dismissible, ClosedFn onClosed);
  void attach(const std::shared_ptr<ModalState>& state, Gtk::Widget* surface,
              Gtk::Widget* layerChild, bool clearBarrier, const std::string& label);
  void close(const std::shared_ptr<ModalState>& state, std::any result);
  void raiseEntries();
  void tellModal(const std::shared_ptr<ModalState>& state, bool opened);
  // Gives the barrier the modal's own dimming colour, when it has one.
  static void tintBarrier(ModalState& state);
  // Where an entry goes in the overlay: as wide as its alignment gives it and as high as its
  // content is at that width, so the window that catches its input is its own size.
  bool placeEntry(Gtk::Widget* widget, Gdk::Rectangle& place);

  Gtk::Overlay& overlay_;
  Lifetime lifetime_;
  std::vector<std::shared_ptr<ModalState>> modals_;
  std::vector<std::shared_ptr<OverlayEntry::State>> entries_;
  int width_ = 0;
  int height_ = 0;
  bool desktop_ = false;
  std::function<void(const ModalChange&)> modalListener_;
  bool removing_ = false;
  // Above 0 while a child is being taken off the overlay (see OverlayEntry::remove).
  int detaching_ = 0;
  sigc::connection themeConnection_;
  sigc::connection placeConnection_;
};

// Whether the barrier of an open modal lies over `widget`: a later visible child of an overlay
// around it carries a barrier's style class.
bool coveredByBarrier(Gtk::Widget* widget);
// Whether `widget` lies on an open sheet, dialog or menu of an overlay layer.
bool onModal(Gtk::Widget* widget);

}  // namespace veltaro::ui

#pragma once

// The scanner kit of the phone tool pages: the panel, hero and captions, chips, the trading-day
// chip with its picker, loading, error and empty cards and the action buttons. Each component
// shows what its caller passes and reports taps through the caller's callbacks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/utils/curves.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/scanner_views/utils/scanner_motion.h"
#include "app/features/scanner_views/widgets/selection_controls.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
struct SwitchMemory;
}

struct ScannerPanel {
  Gtk::Widget* child = nullptr;
  std::optional<Insets> insets;  // none: 12 on every side
  bool elevated = false;         // a soft shadow below it
  Gtk::Widget* build() const;
};

struct ScannerHero {
  std::string icon;
  std::string title;
  std::string subtitle;
  std::function<void()> onLearn;  // shows the "Learn" pill
  Gtk::Widget* build() const;
};

struct ScannerBlockLabel {
  std::string text;
  Gtk::Widget* trailing = nullptr;
  Gtk::Widget* build() const;
};

using ScannerSlideMemory = SlideMemory;

// A segmented control whose thumb slides to the chosen segment over 220 ms (ease-out-cubic);
// a tap reports its segment, also the one already chosen.
struct ScannerSegmentBar {
  std::vector<std::string> labels;
  int selectedIndex = 0;
  std::function<void(int)> onChanged;
  std::shared_ptr<ScannerSlideMemory> memory;
  Gtk::Widget* build() const;
};

// Chips in one horizontally scrolling line, 38 high (or `height`) and 8 apart.
// A `place` (kept by the page, sideways) holds where the user left the row across rebuilds.
struct ScannerQuickChipRow {
  std::vector<Gtk::Widget*> chips;
  int height = 38;
  std::shared_ptr<ui::ScrollPlace> place;
  Gtk::Widget* build() const;
};

// Whether a chip or tile was last drawn selected, kept by the page so a rebuilt one changes its
// look from there.
struct ScannerLookMemory {
  std::optional<bool> shownSelected;
};

// A pill chip; a rebuilt chip whose `memory` saw the other state changes its look over 200 ms
// (or `lookMs`). A `tinted` chip draws its selection as a tint (`scannerTintedChipLook`). A chip
// without `onTap` is inert: a tap gives no haptic either.
struct ScannerQuickChip {
  std::string label;
  bool selected = false;
  std::function<void()> onTap;
  std::string icon;
  std::optional<Color> color;  // none: brand green
  std::shared_ptr<ScannerLookMemory> memory;
  bool tinted = false;
  int height = 38;
  int lookMs = kScannerChipLookMs;
  Gtk::Widget* build() const;
};

// How a choice tile draws its selection: the kit's tint (`scannerChoiceTileLook`), an option
// tile's (`scannerOptionTileLook`), a zone tile's, which also grows (`scannerZoneTile`), or a
// signal card's (`scannerSignalCardLook`).
// `picked`: a picker's tile (the accent at 12 % with an outline at 50 % while chosen).
enum class ScannerTileLook { kit, option, zone, signal, picked };

// A selectable option tile; the whole tile takes taps. A rebuilt tile whose `memory` saw the
// other state changes its look over 180 ms (a signal card over 200 ms; a zone tile its look
// over 220 ms and its size over 180 ms).
struct ScannerChoiceTile {
  bool selected = false;
  ScannerTileLook look = ScannerTileLook::kit;
  std::function<void()> onTap;
  Gtk::Widget* child = nullptr;
  std::optional<Color> color;    // none: brand green
  std::optional<Insets> insets;  // none: 12 on every side
  std::shared_ptr<ScannerLookMemory> memory;
  Gtk::Widget* build() const;
};

// The look a chip or tile (or the first one inside `widget`) draws now; none without one.
std::optional<ScannerKitLook> drawnKitLook(Gtk::Widget* widget);
// The size a chip or tile (or the first one inside `widget`) is drawn at now (1 without one).
double drawnKitScale(Gtk::Widget* widget);

// A tinted square holding an icon (or `child`) in `color` at 0.42 of its size.
struct ScannerIconTile {
  std::string icon;
  Color color = Color::hex(0x009E72);
  double size = 40;
  double radius = 12;
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

enum class ScannerStatAlign { start, center, end };

// A small label over a one-line value.
struct ScannerMiniStat {
  std::string label;
  std::string value;
  std::optional<Color> valueColor;  // none: primary text
  ScannerStatAlign alignment = ScannerStatAlign::start;
  Gtk::Widget* build() const;
};

// A thin vertical line between stats.
struct ScannerStatDivider {
  double height = 28;
  Gtk::Widget* build() const;
};

// The learn icon of a card; the whole area takes taps.
struct ScannerCardInfoButton {
  std::function<void()> onTap;
  Gtk::Widget* build() const;
};

// A small pill naming the day of results.
struct ScannerDatePill {
  std::string label;
  // "Latest" without a day, else the day as "Mar 5".
  static ScannerDatePill fromDate(const std::optional<CalendarDay>& date);
  Gtk::Widget* build() const;
};

struct ScannerDateSelector {
  std::optional<CalendarDay> date;
  bool isLatest = true;
  std::function<void()> onPick;
  std::function<void()> onClear;
  bool enabled = true;
  Gtk::Widget* build() const;

  // The trading-day picker over the window of `context`: two years back up to today, Saturdays
  // excluded, opening on the nearest day it offers; `done` gets the chosen day or none.
  static void pickDate(Gtk::Widget* context, std::optional<CalendarDay> current,
                       std::function<void(std::optional<CalendarDay>)> done);
};

struct ScannerLoadingCard {
  std::string message;
  // The spinner's side in design units and its ring's stroke (none: the toolkit's own ring).
  double spinnerSize = 22;
  std::optional<double> spinnerStroke = 2.4;
  Gtk::Widget* build() const;
};

struct ScannerErrorCard {
  std::string title;
  std::string message;
  std::function<void()> onRetry;
  // The retry glyph; a tool whose own card names another one passes it.
  std::string retryIcon = "rotate-ccw";
  std::optional<Insets> insets;  // none: the panel's
  Gtk::Widget* build() const;
};

struct ScannerEmptyCard {
  std::string title;
  std::string message;
  std::string icon;
  // The icon in this colour on a disc of it at 10 % (none: the icon alone, tertiary).
  std::optional<Color> disc;
  Gtk::Widget* build() const;
};

struct ScannerPrimaryButton {
  std::string label;
  std::function<void()> onTap;
  std::string icon;
  std::optional<Color> color;  // none: brand green
  Gtk::Widget* build() const;
};

struct ScannerSolidButton {
  std::string label;
  std::function<void()> onTap;
  std::string icon;
  bool loading = false;
  bool enabled = true;
  Gtk::Widget* build() const;
};

struct ScannerSheetActionBar {
  std::function<void()> onReset;
  std::function<void()> onApply;
  std::string resetLabel = "Reset";
  std::string applyLabel = "Show results";
  std::string resetIcon = "rotate-ccw";
  std::string applyIcon = "check";
  bool applyEnabled = true;  // false: the settings hold a field to mend first
  Gtk::Widget* build() const;
};

// A scanner's settings sheet: its title (after an icon when one is named), the settings
// scrolling under a divider, and the action bar; "Reset" and "Show results" run, then close it.
struct ScannerSettingsSheet {
  std::string title;
  std::string icon;  // empty: none
  Gtk::Widget* content = nullptr;
  std::function<void()> onReset;
  std::function<void()> onApply;
  std::function<void()> onClose;
  Gtk::Widget* build() const;
};

// The frame around a scanner's result body: a new `resultKey` fades the new body in while it
// rises from `slideFraction` of its height below, and the old one out while it sinks, both over
// `durationMs` (260 ms and 4 % unless a page asks otherwise); a new body under the same key
// replaces the old one at once. `memory` (kept by the page) holds what was shown last.
struct ScannerResultShell {
  std::string resultKey;
  Gtk::Widget* child = nullptr;
  std::shared_ptr<ui::SwitchMemory> memory;
  int durationMs = 260;
  double slideFraction = 0.04;
  Curve inCurve = Curve::easeOut;
  Curve outCurve = Curve::easeIn;
  Gtk::Widget* build() const;
};

// A block of a loading skeleton in the border colour, exactly this size in pixels (no width:
// as wide as its place).
struct ScannerBone {
  std::optional<int> width;
  int height = 12;
  double radius = 6;
  Gtk::Widget* build() const;
};

}  // namespace veltaro

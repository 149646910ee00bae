#pragma once

// The desktop scanners' ranked rows and bars: a ranked side-list row with count markers, a
// position marker on a loss-to-gain track and a bar of counts, with the desk tone of an app
// colour, a fixed-width text column and a spacer column they stand beside. Everything here is
// drawn from its arguments and the theme; nothing keeps state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_table.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

Gtk::Widget* deskScanTextCellC(const std::string& text);

// The brand green as itself, and the app's gain, loss, info, secondary, tertiary and primary
// text colours (their values in the current theme) in the palette; anything else through
// `fromApp`.
Color deskToneC(const DeskPalette& palette, Color color);

template <typename T>
DeskColumn<T> deskTextColC(std::string label, std::function<std::string(const T&)> text,
                           double width) {
  return {.label = std::move(label),
          .width = width,
          .sortKey = [text](const T& r) -> std::optional<DeskSortKey> { return text(r); },
          .cell = [text](const T& r) { return deskScanTextCellC(text(r)); }};
}

// A blank 16 px column between column groups.
template <typename T>
DeskColumn<T> deskGapC() {
  return {.label = "", .width = 16, .cell = [](const T&) -> Gtk::Widget* {
            return deskScanTextCellC(" ");
          }};
}

struct DeskRankMarkerC {
  std::int64_t count = 0;
  std::optional<Color> color;
};
struct DeskRankRowC {
  std::string title;
  std::string trailing;
  std::vector<DeskRankMarkerC> markers;
  std::function<void()> onTap;
  bool selected = false;
  Gtk::Widget* build() const;
};

struct DeskRangePositionBar {
  double position = 0.5;
  Color color;
  std::optional<std::string> lowLabel;
  std::optional<std::string> highLabel;
  double width = 84;
  bool showLabels = false;
  Gtk::Widget* build() const;
};

struct DeskSplitSegmentC {
  std::string label;
  std::int64_t count = 0;
  Color color;
};
struct DeskSplitBarC {
  std::vector<DeskSplitSegmentC> segments;
  Gtk::Widget* build() const;
};

}  // namespace veltaro

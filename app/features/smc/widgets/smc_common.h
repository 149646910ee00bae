#pragma once

// The smart-money screens' shared pieces: a bordered card, a label over a value, a segmented
// switch, a spaced capital label, the loading, error and empty cards, and the colour of a tone.
// `SmcPanel`, `SmcMiniStat` and `smcFmt` are used by the moving-average scanners' sheets too.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/features/smc/models/smc_views.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

inline constexpr Color kSmcGreen = Color::hex(0x009E72);

// The theme's colour of a tone (brand green for the brand, the secondary text for neutral).
Color smcToneColor(SmcTone tone);

// A full-width card: card fill, 1-pixel border, radius 16; padding 12 unless given.
struct SmcPanel {
  Gtk::Widget* child = nullptr;
  std::optional<Insets> padding;
  Gtk::Widget* build() const;
};

// A small label over a value; the value in the primary text colour unless a colour is given.
struct SmcMiniStat {
  std::string label;
  std::string value;
  std::optional<Color> color;
  Gtk::Widget* build() const;
};

// Equal segments in a rounded bar; the selected one on a raised thumb. A label not among the
// segments selects the first; a tap reports its segment, also the selected one.
struct SmcSegmentBar {
  std::vector<std::string> segments;
  std::string selected;
  std::function<void(const std::string&)> onChanged;
  Gtk::Widget* build() const;
};
// The index a segment bar shows as selected.
std::size_t smcSegmentIndex(const std::vector<std::string>& segments, const std::string& selected);

struct SmcBlockLabel {
  std::string text;
  Gtk::Widget* build() const;
};

struct SmcLoadingCard {
  std::string message;
  Gtk::Widget* build() const;
};

struct SmcErrorCard {
  std::string title;
  std::string message;
  std::function<void()> onRetry;
  Gtk::Widget* build() const;
};

struct SmcEmptyCard {
  std::string message;
  Gtk::Widget* build() const;
};

// A row of figures side by side in equal widths, hairlines between them.
Gtk::Widget* smcStatStrip(const std::vector<SmcStat>& stats);

}  // namespace veltaro

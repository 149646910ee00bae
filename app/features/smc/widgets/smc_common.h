#pragma once

// The smart-money screens' shared pieces: a bordered card and a label over a value (both in
// `app/core/widgets/smc_panel.h`, which the moving-average scanners' sheets show too), a segmented
// switch, a spaced capital label, the loading, error and empty cards, and the colour of a tone.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/animation.h"
#include "app/core/widgets/smc_panel.h"
#include "app/features/smc/models/smc_views.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

inline constexpr Color kSmcGreen = Color::hex(0x009E72);

// The theme's colour of a tone (brand green for the brand, the secondary text for neutral).
Color smcToneColor(SmcTone tone);

// Equal segments in a rounded bar; the selected one on a raised thumb. A label not among the
// segments selects the first; a tap reports its segment, also the selected one.
// The thumb slides to a new selection over 220 ms; `thumb`, kept by the caller across the bar's
// rebuilds, carries its place from one bar to the next (without it the thumb shows at once).
struct SmcSegmentBar {
  std::vector<std::string> segments;
  std::string selected;
  std::function<void(const std::string&)> onChanged;
  std::shared_ptr<ui::CarriedTween> thumb;
  Gtk::Widget* build() const;
};
// A carried tween for a segment bar's thumb.
std::shared_ptr<ui::CarriedTween> smcSegmentThumb();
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

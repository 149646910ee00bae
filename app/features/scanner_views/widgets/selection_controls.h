#pragma once

// The selection controls of the tool pages: the sliding toggle of icon-and-label options and
// the rail of text pills (full width or scrolling).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class CarriedTween;
}

struct SlidingToggleOption {
  std::string label;
  std::string icon;
  std::optional<Color> color;  // none: brand green
};

// Where a sliding thumb was last drawn, kept by the page so a rebuilt control slides from there.
struct SlideMemory {
  std::optional<double> shownAt;
  std::optional<double> shownWidth;      // a measured highlight's width in px
  std::optional<std::string> shownItem;  // a pill rail's chosen item when last built
  // A sliding toggle's labels, one per option: how far each stands in its active style, so a
  // rebuilt toggle carries a change of style on.
  std::vector<std::shared_ptr<ui::CarriedTween>> labelLooks;
};

struct SlidingToggle {
  std::vector<SlidingToggleOption> options;
  int selectedIndex = 0;
  std::function<void(int)> onChanged;  // another option was tapped
  std::optional<double> position;      // a thumb driven from outside (a swipe)
  bool compact = false;
  // Without `position`: a rebuilt toggle's thumb moves from where `memory` last saw it over
  // 280 ms (ease-out-back) while its colour runs there over 240 ms. With or without it: a label
  // whose option becomes or stops being the active one changes style over 200 ms.
  std::shared_ptr<SlideMemory> memory;
  Gtk::Widget* build() const;
};

// A rail of text pills; `selected` need not be among `items` (then nothing is highlighted).
struct AppPillRail {
  std::vector<std::string> items;
  std::string selected;
  std::function<std::string(const std::string&)> labelOf;
  std::function<void(const std::string&)> onSelected;  // another pill was picked
  std::function<Color(const std::string&)> accentOf;
  bool fullWidth = false;
  bool tinted = false;
  // A rebuilt rail's highlight moves from where `memory` last saw it (the pill's place: its
  // index in a full-width rail, its left edge in px in a scrolling one) over 380 ms.
  std::shared_ptr<SlideMemory> memory;
  Gtk::Widget* build() const;
};

}  // namespace veltaro

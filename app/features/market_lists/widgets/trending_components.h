#pragma once

// The pieces the trending pages build their list from: the three heat gauges (flame meter, heat
// scale, heat label), the crowd pulse card, the stock tile, the rank, change and sector badges
// and the loading skeleton. Each shows only what it is given; only the tile reacts to input.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/features/trending/models/trending_models.h"
#include "app/features/trending/models/trending_views.h"

namespace Gtk {
class Widget;
}

namespace veltaro::ui {
struct SwitchMemory;
}

namespace veltaro {

// Five flames that fill with the score (each flame is 20 points) over `growMs` after `delayMs`
// (a `growMs` of 0 draws them filled at once). Hovering shows `hover`, or, when it is empty, the
// meter's spoken label ("On fire. 3.1 of 5 flames").
struct TrendingFlameMeter {
  double score = 0;
  double size = 19;  // one flame's height
  int delayMs = 0;
  int growMs = 900;
  std::string hover;
  Gtk::Widget* build() const;
};

// The four heat zones on a track with a marker that grows to the score after `delayMs`.
struct TrendingHeatScale {
  double score = 0;
  int delayMs = 150;
  Gtk::Widget* build() const;
};

struct TrendingHeatLabel {
  TrendingHeat heat = TrendingHeat::active;
  Gtk::Widget* build() const;
};

struct TrendingRankBadge {
  std::int64_t rank = 0;
  double size = 40;
  Gtk::Widget* build() const;
};

struct TrendingChangePill {
  double changePct = 0;
  Gtk::Widget* build() const;
};

struct TrendingSectorBadge {
  std::string sector;
  Gtk::Widget* build() const;
};

struct TrendingPulseCard {
  TrendingPulse pulse;
  // Kept by the page: a new mood cross-fades its chip in over 250 ms.
  std::shared_ptr<ui::SwitchMemory> moodMemory;
  Gtk::Widget* build() const;
};

struct TrendingStockTile {
  TrendingStock stock;
  TrendingSort sort = TrendingSort::score;
  std::function<void()> onTap;
  std::int64_t matched = 0;
  int index = 0;  // the position in the list shown, from 0
  // Kept by the page for this stock: a new sort cross-fades the sort fact in over 200 ms.
  std::shared_ptr<ui::SwitchMemory> factMemory;
  Gtk::Widget* build() const;
};

struct TrendingSkeleton {
  int count = 5;
  Gtk::Widget* build() const;
};

// Lucide names of the trending choices' icons.
std::string trendingHeatIcon(TrendingHeat heat);
std::string trendingDriverIcon(TrendingDriver driver);

}  // namespace veltaro

#pragma once

// The desktop layout of the seasonality tool: what each Bikram Sambat month has done for a
// sector, an index or a stock's sector. Month mode shows one target's coverage, its month bars,
// the table of months and the best runs, with the focused month's detail in a pane from 1180 px
// (inline below that); Grid and Ahead show every target by month as a heatmap, Ahead with the
// top sector of each coming month. The page owns the mode, target and history choice; the view
// keeps the picked month and a stock lookup's state.

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

class DeskSeasonalityView {
 public:
  struct Fields {
    int mode = 0;  // 0 Month, 1 Grid, 2 Ahead
    std::string target = "nepse";
    bool recentOnly = false;
    std::optional<std::int64_t> minBsYear;
    bool ready = true;  // false while the page finds the opening stock's sector
    std::function<void(int)> onMode;
    std::function<void(const std::string&)> onTarget;
    std::function<void(bool)> onRecent;
  };

  DeskSeasonalityView();
  ~DeskSeasonalityView();
  DeskSeasonalityView(const DeskSeasonalityView&) = delete;
  DeskSeasonalityView& operator=(const DeskSeasonalityView&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx, const Fields& fields);

  struct State;

 private:
  std::shared_ptr<State> s_;
};

}  // namespace veltaro

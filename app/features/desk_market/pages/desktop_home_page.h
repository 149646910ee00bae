#pragma once

// The desktop layout's home: a scrolling dashboard of market panels on a twelve-column grid
// whose rows follow the width bands, under a header with the market's freshness and a refresh
// button. The home screen owns it and shows it whenever its desktop layout is built.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_market/widgets/home_panels.h"

namespace veltaro {

class ProviderContainer;

class DesktopHomePage {
 public:
  DesktopHomePage();
  ~DesktopHomePage();
  DesktopHomePage(const DesktopHomePage&) = delete;
  DesktopHomePage& operator=(const DesktopHomePage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);

  // Reloads the chart points, the stock list and (with the candle style) the chart's candles;
  // once all have answered, the supply and demand lists. A call while one runs does nothing.
  // `done` runs when it is over (not when it was refused).
  void refresh(std::function<void()> done = {});
  bool refreshing() const { return refreshing_.value(); }

 private:
  Gtk::Widget* header(ui::BuildContext& ctx);
  Gtk::Widget* grid(ui::BuildContext& ctx);
  // A panel of the grid, named "home-panel-<kind>".
  Gtk::Widget* panel(const ui::BuildContext& ctx, int kind, int limit, int columns);
  Gtk::Widget* panelOf(const ui::BuildContext& ctx, int kind, int limit, int columns);

  ProviderContainer* container_ = nullptr;
  ui::Observable<bool> refreshing_{false};
  ui::Observable<int> band_{0};
  std::shared_ptr<ui::Observable<HomeActiveBy>> activeBy_;
  Lifetime lifetime_;
};

}  // namespace veltaro

#pragma once

// The desktop layout's home: a scrolling dashboard of market panels on a twelve-column grid
// whose rows follow the width bands, under a header with the market's freshness and a refresh
// button. The home screen owns it and shows it whenever its desktop layout is built.

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <vector>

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
  // Builds the panels of the grid's rows that have come within half a screen of the view; the
  // rows further down keep their place, empty, until the page is scrolled near them.
  void reachRows();
  // Whether a row whose top is at `top` in the page is within half a screen of the view.
  bool withinReach(double top) const;

  // A row of the grid: its top in the page (as laid out, or as the rows' heights place it before
  // that) and whether its panels are built.
  struct GridRow {
    Gtk::Widget* widget = nullptr;
    double top = 0;
    std::shared_ptr<ui::Observable<bool>> reached;
  };

  ProviderContainer* container_ = nullptr;
  Gtk::Widget* content_ = nullptr;  // what the page's scroller scrolls
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Widget* host_ = nullptr;  // the page's host, for its height before the first layout
  std::vector<GridRow> rows_;
  ui::Observable<bool> refreshing_{false};
  ui::Observable<int> band_{0};
  Lifetime lifetime_;
};

}  // namespace veltaro

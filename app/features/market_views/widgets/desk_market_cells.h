#pragma once

// The pieces in and around the live-market tables: symbol, number, rank and 52-week range cells,
// the table frame and its loading look, the breadth bar, counts and rows, the stock columns
// fitted to a width, the header's market freshness pill and the stock quick-look dialog.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/refresh_health.h"
#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

struct DeskToolLayout;

// The cells below are table cell kinds too (see desk_cells.h): a column whose cell returns one
// shows a row's new value in the widgets shown.
struct DeskSymbolCell {
  std::string symbol;
  std::optional<std::string> subtitle;
  double badgeSize = 24;
  std::optional<std::string> tooltip;
  Gtk::Widget* build() const;
  std::string shows() const;
  bool update(Gtk::Widget& shown) const;
};

struct DeskNum {
  std::string text;
  std::optional<Color> color;
  bool emphasized = false;
  DeskFigureCell figure() const;
  Gtk::Widget* build() const { return figure().build(); }
  std::string shows() const { return figure().shows(); }
  bool update(Gtk::Widget& shown) const { return figure().update(shown); }
};

struct DeskRank {
  int rank = 0;
  DeskFigureCell figure() const;
  Gtk::Widget* build() const { return figure().build(); }
  std::string shows() const { return figure().shows(); }
  bool update(Gtk::Widget& shown) const { return figure().update(shown); }
};

// A bar from the 52-week low to the high with a marker at the price; "-" without a position.
struct DeskRangeMini {
  std::optional<double> low;
  std::optional<double> high;
  double value = 0;
  double width = 76;
  static std::optional<double> position(std::optional<double> low, std::optional<double> high,
                                        double value) {
    return deskRangePosition(low, high, value);
  }
  Gtk::Widget* build() const;
  std::string shows() const;
  bool update(Gtk::Widget& shown) const;
};

// The card every live-market table, loading table and error block sits in.
struct DeskTableFrame {
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

struct DeskTableLoading {
  int rows = 12;
  Gtk::Widget* build() const;
};

struct DeskBreadthBar {
  int up = 0;
  int flat = 0;
  int down = 0;
  double height = 6;
  Gtk::Widget* build() const;
  // Draws these counts in `shown`, a bar `build` made; false when `shown` is no such bar.
  bool showIn(Gtk::Widget& shown) const;
};

struct DeskBreadthCounts {
  int up = 0;
  int flat = 0;
  int down = 0;
  Gtk::Widget* build() const;
};

// The look of a breadth item's count (muted at zero).
AppTextStyle deskBreadthItemStyle(const DeskPalette& p, std::optional<int> count);

struct DeskBreadthItem {
  std::string label;
  std::optional<int> count;
  Color color;
  std::function<void()> onTap;
  Gtk::Widget* build() const;
};

// The table columns of the fitted stock fields in a table `width` wide, and whether the Stock
// column shows the company name (rows 44 high) or not (40).
struct DeskStockColumns {
  std::vector<DeskColumn<StockModel>> columns;
  bool showNames = false;
};
DeskStockColumns deskStockColumns(const DeskPalette& palette,
                                  const std::vector<DeskStockField>& fields, double width,
                                  double extraFixed = 0);
// Whether two stocks show the same in every column `deskStockColumns` can make (the fields those
// columns read; a field they start to show joins here).
bool deskStockShowsSame(const StockModel& a, const StockModel& b);

// The header pill of the market's freshness: nothing before any summary; live with the time
// while the market is open, else the day. `asOf` replaces the clock's label.
struct DeskMarketFreshness {
  std::optional<std::string> asOf;
  // The time shown worked out from what the page watches, in the pill's own region (a push that
  // leaves it the same changes nothing); it takes the place of `asOf`.
  std::function<std::optional<std::string>(ui::BuildContext&)> asOfOf;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

// The stock quick look in a dialog over the page that shows `context`.
void deskShowStockPreview(Gtk::Widget* context, ProviderContainer& container,
                          const std::string& symbol);

// The Live NEPSE breadth rows ("Advanced" ... "Lower circuit") over a whole stock list (none
// while loading), each opening its tab of the change summary.
Gtk::Widget* deskBreadthSection(const std::vector<StockModel>* stocks);
// The breadth section of the live stock list, as a region that changes its counts in place and
// does nothing on a push that moves none of them.
Gtk::Widget* deskBreadthRegion(const ui::BuildContext& ctx);

// A side pane's row of a sector or index with its change in per cent at the right.
Gtk::Widget* deskSectorPaneItem(const std::string& label, bool selected,
                                std::function<void()> onTap, double perChange);

// Pieces every live-market page frames itself with: the header's refresh button (it answers the
// shell's refresh keys too), the inspector of a symbol (a placeholder without one), and a box
// that reports its width whenever it is laid out.
Gtk::Widget* deskRefreshButton(std::function<void()> onRefresh);
Gtk::Widget* deskInspector(ui::BuildContext& ctx, const std::optional<std::string>& symbol);
// The inspector beside a live table, as a region: `pick` works out the symbol shown from what it
// watches (on every push); a push reaches only its figures, and another symbol shows in the quick
// view shown (`DeskStockQuickView::showIn`), so a press on its buttons or chart is never lost to a
// rebuild.
// Without `placeholder` no symbol shows nothing.
Gtk::Widget* deskInspectorRegion(ui::BuildContext& ctx,
                                 std::function<std::optional<std::string>(ui::BuildContext&)> pick,
                                 bool placeholder = true);
Gtk::Widget* deskMeasured(Gtk::Widget* child, std::function<void(int width)> onWidth);
// The width `layout` gives its body on the page area of `ctx` (in its window's width while the
// area is not placed yet; 0 without a window):
// what a `deskMeasured` box around the body reports once laid out, known before the body's
// first build, so that build lays the body out for its room rather than for a guess.
int deskToolBodyWidth(const ui::BuildContext& ctx, const DeskToolLayout& layout);

// The body of a live page over the stock list: the stale strip of the list's health (or of
// `health` when given: the list's combined with the page's own sources) over `body`, which fills
// the rest. Retry runs `onRetry` while `token` is alive; only the strip changes with the health.
Gtk::Widget* deskStaleBody(ui::BuildContext& ctx, LifetimeToken token,
                           std::function<void()> onRetry, Gtk::Widget* body,
                           std::function<RefreshHealth(ui::BuildContext&)> health = {});

// A side pane's sector choice: the options and the one chosen.
struct DeskSectorChoice {
  std::vector<DeskOption<std::string>> options;
  std::string selected;
  bool operator==(const DeskSectorChoice&) const = default;
};
// The "Sector" section of a live page's side pane, as a region: `select` works out the choice from
// what it watches; the rows (and their clicks) stay while the sectors and the choice do, and a
// push changes the counts in place.
Gtk::Widget* deskSectorSection(ui::BuildContext& ctx,
                               std::function<DeskSectorChoice(ui::BuildContext&)> select,
                               std::function<void(const std::string&)> onSelect);

// The results header over the table area, which fills the rest.
Gtk::Widget* deskResults(const std::string& title, const std::optional<std::string>& subtitle,
                         Gtk::Widget* area, ui::Children actions = {});
// A page whose frame is built again only when it crosses `wideFrom` px: `wide` follows the
// page's width, and `frame` builds the layout for it. The page is named `name`.
Gtk::Widget* deskWidthPage(ui::BuildContext& ctx, ui::Observable<bool>& wide, double wideFrom,
                           LifetimeToken token,
                           std::function<Gtk::Widget*(ui::BuildContext&, bool wide)> frame,
                           const std::string& name);

// The row callbacks the live-market pages share: the row's key, a click or key move selects it
// (into `selected`), a single click previews the stock after 350 ms while there is no inspector
// (`wide` false), and a double click or Enter opens the stock page.
template <typename T>
void deskWireStockRows(DeskMarketTable<T>& table, const ui::BuildContext& c, LifetimeToken token,
                       ui::Observable<std::optional<std::string>>& selected, bool wide,
                       std::function<std::string(const T&)> symbolOf,
                       std::function<std::string(const T&)> keyOf = {}) {
  if (!keyOf) keyOf = symbolOf;
  table.keyOf = keyOf;
  table.onSelect = [token, &selected, keyOf](const T& row) {
    if (token.alive()) selected.set(keyOf(row));
  };
  if (!wide) {
    ProviderContainer* container = &c.container();
    Gtk::Widget* anchor = c.host();
    table.onPreview = [token, anchor, container, symbolOf](const T& row) {
      if (token.alive()) deskShowStockPreview(anchor, *container, symbolOf(row));
    };
  }
  table.onOpen = [symbolOf](const T& row) { StockDetailRoute{.symbol = symbolOf(row)}.push(); };
}

}  // namespace veltaro

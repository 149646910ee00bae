#pragma once

// The small pieces the desktop stock page's tabs share: the trades kit (the card around a trades
// table, the strip of the day's figures, the pager, the inline spinner, the "Loading" bar and the
// broker tag), the frame of a phone view inside a tab, the two-sided share bar, a panel's loading
// rows, the label/value grid of the overview panels, the meta chip of the header and news rows,
// and the page's stock record as a panel sees it.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/refresh_health.h"
#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The stock the page shows: the loaded record with the live row laid over it (watched; a push
// that leaves the record as it was tells nothing).
std::optional<StockModel> watchDeskStock(ui::BuildContext& ctx, const std::string& symbol);

// The palette colour of a tone: up gain, down loss, neutral secondary text, caution warning,
// info info.
Color deskToneColor(const DeskPalette& p, DeskTone tone);

// A phone view framed as a desktop panel, with an optional header.
struct DeskPhonePanel {
  std::optional<std::string> title;
  ui::Children actions;
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

// A phone view centred at most `maxWidth` wide inside a tab.
Gtk::Widget* deskPhoneTabFrame(Gtk::Widget* child, int maxWidth);

// Two values compared on one bar, with a legend under each end.
struct DeskSplitBar {
  double left = 0;
  double right = 0;
  Color leftColor;
  Color rightColor;
  std::string leftLabel;
  std::string rightLabel;
  double height = 6;
  Gtk::Widget* build() const;
};

// A panel's loading placeholder: `rows` pairs of bars.
struct DeskPanelSkeleton {
  int rows = 5;
  Gtk::Widget* build() const;
};

// The loading placeholder of a table: an empty header strip and `rows` rows of `columns` bars.
struct DeskTableSkeleton {
  int columns = 5;
  int rows = 12;
  Gtk::Widget* build() const;
};

// A broker's number on a small chip, its name as the tooltip; "-" for no number.
struct DeskBrokerTag {
  std::string id;
  std::optional<std::string> name;
  std::function<void()> onTap;  // none: not clickable
  bool active = false;
  Gtk::Widget* build() const;
};

// The card around a trades table: the broker tools' surface, the table clipped to its corners.
struct DeskTradesFrame {
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

// One figure of a stats strip: `sub` follows the value in small muted type; `flex` is its share
// of the strip's width.
struct DeskStripStat {
  std::string label;
  std::string value;
  std::optional<std::string> sub;
  std::optional<std::string> tooltip;
  int flex = 1;
  bool operator==(const DeskStripStat&) const = default;
};

// The day's figures above a trades table, 64 px high, hairlines between the cells; while
// loading each cell shows its label over a placeholder bar and no tooltip.
struct DeskStatsStrip {
  std::vector<DeskStripStat> stats;
  bool loading = false;
  Gtk::Widget* build() const;
};

// "‹ 2 of 14 ›": a button without its action is dimmed and refuses clicks.
struct DeskPager {
  long long page = 1;
  long long pages = 1;
  std::function<void()> onPrevious;
  std::function<void()> onNext;
  Gtk::Widget* build() const;
};

// The small green ring of a reload running while rows are shown.
struct DeskInlineSpinner {
  double size = 14;
  Gtk::Widget* build() const;
};

// The "Loading" bar under an endless list while its next page comes.
struct DeskLoadingMoreBar {
  Gtk::Widget* build() const;
};

// One label and value of a key-value grid.
struct DeskKv {
  std::string label;
  std::string value;
  std::optional<Color> valueColor;
  std::string icon;  // Lucide name; empty: none
  std::optional<Color> iconColor;
  std::string tooltip;
  bool operator==(const DeskKv&) const = default;
};

// Pairs in up to `columns` columns filled row by row; fewer columns when a column would be
// narrower than `minColumnWidth`.
struct DeskKeyValueGrid {
  std::vector<DeskKv> items;
  int columns = 2;
  double rowHeight = 34;
  double minColumnWidth = 150;
  Gtk::Widget* build() const;
  // Shows `items` in `shown`, a grid `build` made with the same rows (labels, icons and tooltips
  // in the same order): the values' texts and colours change where they are, and a later refill
  // for a new width shows them too. False when `shown` is no such grid or its rows differ.
  static bool showIn(Gtk::Widget& shown, const std::vector<DeskKv>& items);
};

// A one-line chip: neutral without `color`, else tinted with it.
struct DeskMetaChip {
  std::string label;
  std::optional<Color> color;
  Gtk::Widget* build() const;
};

// What a stock's page says of its data's freshness: the stock list's health with the stock's own
// record's; and its Retry, which reads both again.
RefreshHealth stockPageHealth(ui::BuildContext& ctx, const std::string& symbol);
void refreshStockPage(ProviderContainer& container, const std::string& symbol);

}  // namespace veltaro

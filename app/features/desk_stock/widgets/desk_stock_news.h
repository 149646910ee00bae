#pragma once

// The dividends and news tabs of the desktop stock page, with the pieces the overview shares with
// them: the dividend table's columns, the news row and the news dialog. The news tab builds its
// rows in batches as the list nears its end.

#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market/models/supply_demand.h"
#include "app/features/stock_detail/models/dividend.h"

namespace veltaro {

// The dividend table's columns; `full` adds the BS year, the total's bar and the book closure.
std::vector<DeskColumn<DividendEntry>> deskDividendColumns(double maxTotal, bool full = true);

struct DeskNewsRow {
  CompanyNewsItem item;
  std::function<void()> onTap;
  int bodyLines = 2;
  bool divider = false;
  Gtk::Widget* build() const;
};

// The announcement in a dialog, opened in the overlay of the page showing `context`.
void showDeskNewsDialog(Gtk::Widget* context, const CompanyNewsItem& item);

Gtk::Widget* deskStockDividendsTab(ui::BuildContext& ctx, const std::string& symbol);
Gtk::Widget* deskStockNewsTab(ui::BuildContext& ctx, const std::string& symbol);

// The overview's "Latest news" and "Dividends" panels; `onViewAll` opens the tab.
Gtk::Widget* deskNewsPanel(ui::BuildContext& ctx, const std::string& symbol,
                           std::function<void()> onViewAll);
Gtk::Widget* deskDividendsPanel(ui::BuildContext& ctx, const std::string& symbol,
                                std::function<void()> onViewAll);

}  // namespace veltaro

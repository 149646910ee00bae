#pragma once

// The short leader tables of the home cards and the pager that shows those cards one at a time.

#include <gtkmm/widget.h>

#include <vector>

#include "app/core/ui/builders.h"
#include "app/features/stock/utils/market_index_utils.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

Gtk::Widget* symbolChangeList(const std::vector<SymbolChangeItem>& items);
Gtk::Widget* turnoverList(const std::vector<TurnoverItem>& items);
Gtk::Widget* volumeList(const std::vector<VolumeItem>& items);
Gtk::Widget* tradedList(const std::vector<TradedItem>& items);

// One table cell: its text and colour.
struct ListCell {
  std::string text;
  Color color;
};
// The shared layout: headers (symbol left, others right) with flex weights, a rule, then one
// row per entry whose first cell is the symbol; a row tap opens that stock.
Gtk::Widget* homeListTable(const std::vector<std::string>& headers, const std::vector<int>& flex,
                           const std::vector<std::vector<ListCell>>& rows);

// Full-width pages shown one at a time with page dots; the pager takes the height of the page
// on screen and glides to the next page's height. One page shows alone, none shows nothing.
Gtk::Widget* sliderWidget(ui::Children children);

}  // namespace veltaro

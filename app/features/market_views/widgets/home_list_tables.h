#pragma once

// The short leader tables of the home cards, the pager that shows those cards one at a time, and
// the page dots that glide to a new page.

#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/curves.h"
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

// A centred row of page dots, one per page: the current one `onWidth` wide in `on`, the others
// `offWidth` in `off`; on a new page the two dots' widths and colours glide over `durationMs`.
// With `onTap`, each dot is a button named `namePrefix` + its index that runs it.
struct PageDotsLook {
  int onWidth = 28;
  int offWidth = 10;
  int height = 5;
  double radius = 2.5;
  double gap = 2.5;  // on each side of a dot
  Color on;
  Color off;
  int durationMs = 220;
  Curve curve = Curve::easeOut;
  std::string namePrefix;
};
Gtk::Widget* pageDots(int count, PageDotsLook look, std::function<void(int)> onTap = {});
// Moves the wide dot of dots made by `pageDots` to `page`.
void setPageDot(Gtk::Widget& dots, int page);

// Full-width pages shown one at a time with page dots; the pager takes the height of the page
// on screen and glides to the next page's height. One page shows alone, none shows nothing.
Gtk::Widget* sliderWidget(ui::Children children);

// Pages `fraction` of the pager's width wide side by side, the first at the left edge, so that
// with a fraction below 1 the next page shows at the right; dragged or scrolled sideways they
// settle on a page, and `onSettle` is told each new page settled on.
Gtk::Widget* pagedStrip(ui::Children pages, double fraction, std::function<void(int)> onSettle);

}  // namespace veltaro

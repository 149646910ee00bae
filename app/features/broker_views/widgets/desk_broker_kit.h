#pragma once

// The desktop broker tools' kit: opening a broker's focus page, the tools' freshness pill, the
// results card with its footer strip, a broker's trade summary (bought, sold, what is left), the
// label and value card, the stock name cell, the rank dot and the entry heading, and the broker
// number chip. The share of a list and the trade figures are `desk_stock/kit/desk_broker_rules`,
// the share button `desk_stock/widgets/desk_broker_share_button` and the card decoration
// `deskBrokerSurface` (desk_scanners); all of them are the tools' as much as the stock page's.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/broker_views/kit/desk_broker_rules.h"
#include "app/features/broker_views/widgets/desk_broker_share_button.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Opens the focus page of the broker numbered `brokerNumber` ("/broker-favourite-stocks" with
// the number as the route's extra); the page picks that broker once its list has loaded.
void deskOpenBrokerFocus(const std::string& brokerNumber);

// The tools' freshness pill (never live); null without a date.
Gtk::Widget* deskBrokerFreshness(const std::optional<std::string>& dateRange,
                                 std::optional<DateTime> asOf = std::nullopt);

// The results card: `child` fills it; a footer sits in a 44 px strip under a hairline.
struct DeskTableSurface {
  Gtk::Widget* child = nullptr;
  Gtk::Widget* footer = nullptr;
  Gtk::Widget* build() const;
};

// "Bought", "Sold" and "What is left" of a broker's trades in a stock.
Gtk::Widget* deskTradeSummaryView(const DeskTradeSummary& summary);

// A card of label and value rows, 32 px each.
struct DeskKeyValueItem {
  std::string label;
  std::string value;
  std::optional<Color> color;
};
struct DeskKeyValueList {
  std::vector<DeskKeyValueItem> items;
  Gtk::Widget* build() const;
};

// The symbol's badge beside the symbol and, once the stock list knows it, the company's name.
struct DeskStockNameCell {
  std::string symbol;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

// A 22 px circle with the rank; the top three tinted with `color`.
struct DeskRankDot {
  int rank = 1;
  Color color;
  Gtk::Widget* build() const;
};

// A rank dot beside a title (two lines at most) over a subtitle.
struct DeskEntryHeading {
  int rank = 1;
  Color color;
  std::string title;
  std::string subtitle;
  Gtk::Widget* build() const;
};

// Runs `apply` with `widget`'s width after an allocation (from the main loop, so a rebuild it
// starts never runs inside one) whenever `changes` says the new width matters. The desktop tools
// use it for their inspector pane (from 1180 px) and their tables' columns.
void deskFollowWidth(Gtk::Widget* widget, std::function<bool(double width)> changes,
                     std::function<void(double width)> apply);

// The broker's member number in a small chip on the soft fill.
Gtk::Widget* deskBrokerNumberChip(const std::string& number);

}  // namespace veltaro

#pragma once

// The row of the phone broker lists and the sheet it opens: one broker's trading in one stock
// (or one stock of one broker) with its rank, figures, the other side of its trading, a verdict
// and its share of the list; the sheet adds what it bought, sold and kept, in sentences too.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_records.h"

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

struct BrokerEntryCard {
  BrokerStockEntry entry;
  BrokerFlow flow = BrokerFlow::buy;
  int rank = 1;
  std::string title;                   // a stock symbol, or a short broker name
  std::optional<std::string> tag;      // a small chip beside the title ("#58")
  std::vector<BrokerStockEntry> rows;  // the whole list, for the share hint
  std::function<void()> onTap;
  std::string name;  // the card's widget name
  Gtk::Widget* build() const;
};

// A bottom sheet of one row; `onAction` runs after its button (shown only with `actionLabel`)
// has closed it; any other way of closing runs nothing.
void showBrokerEntrySheet(ui::BuildContext& ctx, std::optional<std::string> actionLabel,
                          std::string listOwner, BrokerStockEntry entry, BrokerFlow flow,
                          std::vector<BrokerStockEntry> rows, std::function<void()> onAction,
                          int rank, std::string title, std::optional<std::string> tag = {});

}  // namespace veltaro

#pragma once

// "Share" on a broker list: pressing it reads "Preparing image" and is disabled while the list's
// branded card (its first ten rows, laid out 420 px wide) is made and offered; it turns back to
// "Share" when the offer closes or the image could not be made. An empty list has nothing to
// share: the button is disabled.

#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_share_text.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskBrokerShareButton {
  BrokerFlow flow = BrokerFlow::buy;
  BrokerRowSubject subject = BrokerRowSubject::broker;
  std::string label;  // the stock's symbol (broker rows) or the broker's name (stock rows)
  std::vector<BrokerStockEntry> rows;
  std::optional<DateTime> asOf;
  std::optional<std::string> period;

  // The width the shared card is laid out at.
  static constexpr int kCardWidth = 420;

  Gtk::Widget* build() const;
};

}  // namespace veltaro

#pragma once

// Makes a broker list shareable as a branded image: the wrapped view shows unchanged, and any
// "Share" button inside it renders a compact card of the list (title, bar chart of the first
// ten rows, the first five as ranked rows) with a matching text.

#include <memory>
#include <optional>

#include "app/core/theme/color.h"
#include "app/features/brokers/models/broker_share_text.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// buy green, holding the info colour, sell red.
Color brokerFlowColor(BrokerFlow flow);

// The card drawn into the shared image: the flow's title, a bar chart of the first 10 rows and
// the first 5 as ranked rows.
Gtk::Widget* brokerShareCard(const BrokerShareContent& content);

// `cardWidth`: the card is laid out at that width (default: the window's) and only made on request.
Gtk::Widget* brokerShareScope(Gtk::Widget* child, const BrokerShareContent& content,
                              std::optional<int> cardWidth = std::nullopt);

class BrandedShareScope;

// A scope over a view whose shown list changes while the view stays (another tab, new rows):
// `follow` gives it the list now shown, and the card and text shared are made from that.
class LiveBrokerShare {
 public:
  LiveBrokerShare(Gtk::Widget* child, const BrokerShareContent& content);
  Gtk::Widget* widget() const { return widget_; }
  void follow(const BrokerShareContent& content);

 private:
  std::shared_ptr<BrokerShareContent> content_;
  BrandedShareScope* scope_ = nullptr;
  Gtk::Widget* widget_ = nullptr;
};

}  // namespace veltaro

#pragma once

// The desktop bulk transactions: one trading day of bulk deals in three views (every deal, the
// deals by stock, the deals by broker) under a strip of the day's figures, on the discovery
// frame, with an inspector per deal, stock or broker. The day is `bulkDayProvider`'s; the view
// and the deal order are the page's and start afresh each time it opens. A price push changes
// the "Vs LTP" cells of its stock's rows and the inspector's figures in place.

#include <memory>
#include <variant>

#include "app/core/ui/consumer.h"
#include "app/features/brokers/models/bulk_deals.h"
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"
#include "app/features/desk_discovery/kit/bulk_desk_rules.h"

namespace veltaro {

template <typename T>
class DiscoFrame;

using BulkDeskRow = std::variant<BulkDeskDeal, BulkStockRollup, BulkBrokerRollup>;
enum class BulkDeskView { deals, stocks, brokers };

class DeskBulkTransactionsPage {
 public:
  DeskBulkTransactionsPage();
  ~DeskBulkTransactionsPage();
  Gtk::Widget* build(ui::BuildContext& ctx);
  DiscoFrame<BulkDeskRow>& frame() { return *frame_; }
  BulkDeskView view() const { return view_; }
  bool biggestFirst() const { return biggestFirst_; }

  struct Live;

 private:
  std::unique_ptr<DiscoFrame<BulkDeskRow>> frame_;
  std::shared_ptr<Live> live_;
  BulkDeskView view_ = BulkDeskView::deals;
  bool biggestFirst_ = false;
};

}  // namespace veltaro

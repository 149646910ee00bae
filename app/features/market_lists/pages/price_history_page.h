#pragma once

// The market-wide daily price history (`/price-history`): one card per stock and day in the order
// the backend sends them; the next page is asked for as the list nears its end. One layout at
// every width.

#include <memory>
#include <vector>

#include "app/core/ui/page.h"
#include "app/core/ui/refreshable.h"
#include "app/features/stock/models/price_history_model.h"

namespace veltaro {

class PriceHistoryPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
  // The list's pull, kept through the rebuilds its reload causes.
  ui::PullRun pull_;
  // What the list's rows show, shared with their binders.
  struct Rows {
    std::vector<PriceHistoryModel> items;
    bool hasMore = false;
  };
  std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
};

// How the page reads the list's state, in this order: the first load, an error with no rows,
// no rows, the rows (an error beside loaded rows is not shown).
enum class PriceHistoryShown { loading, error, empty, list };
PriceHistoryShown priceHistoryShown(const PriceHistoryState& state);

// The card's close line: "Rs " and the close with two decimals.
std::string priceHistoryRupees(double value);

}  // namespace veltaro

#pragma once

// The operators' list of stocks worth trading now (`/tradeable-stocks`), newest first, one card
// each with the note on why. Accounts with the operator claim also get "ADD STOCK", and edit and
// delete on each card. One layout at every width.

#include "app/core/ui/page.h"
#include "app/features/market_lists/models/tradeable_stock.h"

namespace veltaro {

class TradeableStocksPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  // The add sheet without an entry, the edit sheet with one.
  void openEditor(const TradeableStock* editing);
  void confirmDelete(const TradeableStock& stock);

  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro

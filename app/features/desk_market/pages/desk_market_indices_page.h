#pragma once

// The desktop layout of the market's index list: the NEPSE strip, the main indices, the sector
// sub-indices (a click opens the sector's stocks) and, on wide windows, the sector moves.

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class DeskMarketIndicesPage {
 public:
  DeskMarketIndicesPage();
  ~DeskMarketIndicesPage();
  DeskMarketIndicesPage(const DeskMarketIndicesPage&) = delete;
  DeskMarketIndicesPage& operator=(const DeskMarketIndicesPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Loads the index and sector lists again.
  void refresh();

 private:
  ProviderContainer* container_ = nullptr;
  ui::Observable<int> width_{0};
  std::shared_ptr<DeskMarketTableMemory> memory_;
  Lifetime lifetime_;
};

}  // namespace veltaro

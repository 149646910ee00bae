#pragma once

#include <memory>

#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market/utils/home_share.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "app/features/stock/utils/market_heatmap.h"

namespace veltaro {

class DeskMarketHeatmapPage;

// The whole market as a treemap: a block per sector, a box per stock sized by its turnover and
// coloured by its change, above it the breadth and a row of scope pills. A tap opens the stock.
using HeatmapGroups = std::shared_ptr<const std::vector<HeatmapGroup>>;

class MarketHeatmapPage : public ui::Page {
 public:
  MarketHeatmapPage();
  ~MarketHeatmapPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout: the desk market heatmap.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  // The sectors of the scope chosen, worked out once per stock list (and watched by `c`).
  HeatmapGroups groups(ui::BuildContext& c);

  ui::Observable<HeatmapScope> scope_{HeatmapScope::top50};
  std::shared_ptr<BIPillRowMemory> pillMemory_ = std::make_shared<BIPillRowMemory>();
  HeatmapGroups groups_;
  StockListPtr groupsOf_;
  HeatmapScope groupsScope_ = HeatmapScope::top50;
  std::unique_ptr<DeskMarketHeatmapPage> desk_;
};

}  // namespace veltaro

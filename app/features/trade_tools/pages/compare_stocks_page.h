#pragma once

// Two stocks side by side (`/compare-stocks`): the day's prices, the 52-week range and long
// averages, trading activity, valuation, earnings, capital structure and company facts. Each
// side is picked from the stock list; its figures come from the picked row and, where the row
// lacks them, from the stock's detail once that arrives.

#include <memory>
#include <optional>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

class DeskCompareView;

class CompareStocksPage : public ui::Page {
 public:
  CompareStocksPage();
  ~CompareStocksPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout: `DeskCompareView`, kept for as long as the page lives.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

  // Puts `stock` on side 0 or 1.
  void pick(int side, StockModel stock);

 private:
  std::unique_ptr<DeskCompareView> desk_;
  void choose(int side);

  ui::Observable<std::optional<StockModel>> first_;
  ui::Observable<std::optional<StockModel>> second_;
};

}  // namespace veltaro

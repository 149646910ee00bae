#pragma once

// The desktop layout of the market's floor sheet: every trade of the day in pages the backend
// filters and sorts, a filter pane (buyer and seller broker, applied together) with the day's
// totals, a pager and, from 1350 px, the inspector of the selected trade's stock.

#include <gtkmm/widget.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/bikram_sambat.h"
#include "app/features/desk_stock/kit/desk_floor_sheet.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

struct DeskNumberFieldState;

class DeskFloorSheetPage {
 public:
  DeskFloorSheetPage();
  ~DeskFloorSheetPage();
  DeskFloorSheetPage(const DeskFloorSheetPage&) = delete;
  DeskFloorSheetPage& operator=(const DeskFloorSheetPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Clears the pending and applied filters and the sort, and loads page 1.
  void reset();
  // The clock the date picker's today comes from.
  std::function<std::time_t()> now = [] { return MarketTime::nowSeconds(); };

 private:
  struct Pending {
    std::optional<double> buyer;
    std::optional<double> seller;
    std::optional<BsDate> date;  // none: the latest day
    bool operator==(const Pending&) const = default;
  };
  std::optional<std::string> buyerText() const;
  std::optional<std::string> sellerText() const;
  // The picked day in the Gregorian calendar, "yyyy-MM-dd".
  std::optional<std::string> dateText() const;
  void pickDate(ui::BuildContext& ctx);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  ui::Observable<Pending> pending_;
  ui::Observable<int> resets_{0};  // a reset builds the broker fields again, empty
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{true};
  ui::Observable<int> tableWidth_{0};
  std::shared_ptr<DeskNumberFieldState> buyerField_;
  std::shared_ptr<DeskNumberFieldState> sellerField_;
  std::shared_ptr<DeskMarketTableMemory> memory_;
  Lifetime lifetime_;
};

}  // namespace veltaro

#pragma once

// The desktop layout of Live NEPSE: every stock in one sortable table, a side pane with the
// search, the market's breadth and the sector filter, and on wide windows an inspector with the
// selected stock. The sort and the sector are the phone list's (shared providers); the search,
// the selection and a local sort for the columns the shared sort does not know are the page's.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/ordered_view.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class TextController;

class DeskLiveNepsePage {
 public:
  DeskLiveNepsePage();
  ~DeskLiveNepsePage();
  DeskLiveNepsePage(const DeskLiveNepsePage&) = delete;
  DeskLiveNepsePage& operator=(const DeskLiveNepsePage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Invalidates the stock list, which loads it again.
  void refresh();

 private:
  // The table's rows, shared and never changed: a new list (or order) is a new pointer (the
  // table finds which of its rows stayed), so a push compares no rows here.
  using Rows = OrderedView<StockModel>;
  struct Shown {
    Rows rows = Rows(std::make_shared<const std::vector<StockModel>>());
    std::optional<std::string> selected;
    bool loading = false;
    bool error = false;
    bool operator==(const Shown& o) const {
      return rows.sameAs(o.rows) && selected == o.selected && loading == o.loading &&
             error == o.error;
    }
  };
  // What the results show: the table's rows and everything its columns and sort come from.
  struct Results {
    Shown s;
    std::string title;
    std::string sector;
    int width = 0;
    bool wide = false;
    std::string query;
    DeskLiveNepseSort sort;
    LiveNepseSortState sharedSort;
    bool operator==(const Results&) const = default;
  };
  Shown shown(ui::BuildContext& c);
  // The results for `r`; `table` is set to the table in them (null when they have none).
  Gtk::Widget* resultsArea(const ui::BuildContext& ctx, const Results& r,
                           DeskMarketTableView** table);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* results(ui::BuildContext& ctx);
  DeskMarketTable<StockModel> table(const ui::BuildContext& ctx, const Shown& s);

  ProviderContainer* container_ = nullptr;
  std::shared_ptr<TextController> search_;
  ui::Observable<std::string> query_;
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<DeskLiveNepseSort> sort_;
  ui::Observable<bool> wide_{true};
  ui::Observable<int> tableWidth_{0};
  std::shared_ptr<DeskMarketTableMemory> memory_;
  Lifetime lifetime_;
};

}  // namespace veltaro

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/models/stock_model.h"

namespace Gtk {
class Entry;
}

namespace veltaro {

// One result row: the title, the sector and the price and change chips.
Gtk::Widget* searchTile(const std::string& title, const std::optional<std::string>& subtitle,
                        const StockModel& stock, std::function<void()> onTap);

// The tools a search offers under its results. The tools catalogue is above this page, so it
// sets the maker when the app starts; without one a search offers none. The maker is called once
// per page with whether the page was opened from home and gives the page's bar for each trimmed
// query (nullptr for none).
using SearchToolsBar = std::function<Gtk::Widget*(const std::string& query)>;
using SearchToolsMaker = std::function<SearchToolsBar(bool fromHome)>;
void setSearchToolsMaker(SearchToolsMaker maker);
SearchToolsMaker& searchToolsMaker();

// Finds a stock by part of its symbol or name. The page opens the detail of the stock tapped;
// `show` opens the same search in a sheet that hands the chosen stock back.
class SearchScreen : public ui::Page {
 public:
  explicit SearchScreen(bool fromHome = false);
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;

  // The search sheet over the page of `ctx`; `done` gets the chosen stock, or none when the
  // sheet is closed without a choice.
  static void show(ui::BuildContext& ctx, std::function<void(std::optional<StockModel>)> done);

 private:
  bool fromHome_;
  SearchToolsBar tools_;               // the tools offered under the results
  ui::Observable<std::string> query_;  // the field's text, trimmed
  std::string text_;                   // the field's text as typed
  Timer debounce_;
  WeakWidgetRef field_;
  ProviderContainer* container_ = nullptr;
};

// A full page that lists the stocks and pops with the one tapped.
class SelectStockPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // Pushes the picker; `done` gets the chosen stock, or none when the user backs out.
  static void select(std::function<void(std::optional<StockModel>)> done);

 private:
  ui::Observable<std::string> query_;
  WeakWidgetRef field_;
};

}  // namespace veltaro

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace Gtk {
class Entry;
}

namespace veltaro {

// One result row: the title, the sector and the price and change chips.
Gtk::Widget* searchTile(const std::string& title, const std::optional<std::string>& subtitle,
                        const StockModel& stock, std::function<void()> onTap);

// The tools a search offers under its results. The tools catalogue is above the search page, so
// it sets the maker when the app starts; without one a search offers none. The maker is called
// once per page with whether the page was opened from home and gives the page's bar for each
// trimmed query (nullptr for none).
using SearchToolsBar = std::function<Gtk::Widget*(const std::string& query)>;
using SearchToolsMaker = std::function<SearchToolsBar(bool fromHome)>;
void setSearchToolsMaker(SearchToolsMaker maker);
SearchToolsMaker& searchToolsMaker();

// The stock search in a sheet over the page of `ctx`, as any page or sheet opens it: on a phone
// layout a draggable sheet opening at 0.85 of the window, between 0.5 and 0.95. `done` gets the
// chosen stock, or none when the sheet is closed without a choice.
void showStockSearchSheet(ui::BuildContext& ctx,
                          std::function<void(std::optional<StockModel>)> done);

// Pushes the stock picker page (`SelectStockRoute`); `done` gets the chosen stock, or none when
// the user backs out.
void selectStock(std::function<void(std::optional<StockModel>)> done);

// Pieces the search page, the search sheet and the picker share.
namespace stock_search {

// The stocks the list state holds (none while it has none).
const std::vector<StockModel>& stocksOf(const AppState<StockListPtr>& state);
// `text` without leading and trailing blanks.
std::string trim(const std::string& text);
// The centred spinner shown while the list first loads.
Gtk::Widget* spinner();
// The query field, starting at `text`; `onChanged` gets every edit.
Gtk::Entry* searchField(const std::string& hint, const std::string& text,
                        std::function<void(const std::string&)> onChanged);
// Reports the search for `query` (already trimmed) once typing has paused for
// `kSearchDebounceMs`, on `debounce`: each edit puts the report off; an empty query reports none.
void reportSearchAfterPause(Timer& debounce, ProviderContainer* container,
                            const std::string& query);
// Gives `field` the keyboard focus each time it comes on screen, so what the user types at once
// goes into it.
void focusWhenShown(Gtk::Entry* field);
// The first stock that `query` finds in the list `container` holds, if any: what Enter picks.
std::optional<StockModel> firstMatch(ProviderContainer& container, const std::string& query);
// The results of a query as a lazily built list; `onPick` gets the stock tapped. `full` gives
// the page's longer notices.
Gtk::Widget* resultsView(ui::BuildContext& ctx, const ui::Observable<std::string>& query,
                         const std::string* rawText, bool full,
                         std::function<void(const StockModel&)> onPick);

}  // namespace stock_search

}  // namespace veltaro

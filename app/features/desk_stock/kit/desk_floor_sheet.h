#pragma once

// The market-wide floor sheet: the notifier that pages, filters and sorts it on the backend
// (only the newest request's reply applies; a failed page change keeps the page shown) and what
// the desktop floor sheet page decides without a display.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/core/utils/bikram_sambat.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"

namespace veltaro {

class FloorSheetNotifier : public Notifier<FloorSheetState> {
 public:
  FloorSheetState build() override;
  // Stores the three filters and loads page 1; the sort stays.
  void applyFilters(std::optional<std::string> buyer, std::optional<std::string> date,
                    std::optional<std::string> seller);
  // A different sort is stored and page 1 loaded; an equal one does nothing.
  void setSort(std::optional<FloorSheetSort> sort);
  // Only when no load runs, n > 0 and n is within the known pages.
  void goToPage(std::int64_t n);
  void nextPage();
  void previousPage();
  // Drops the filters and the sort and loads page 1.
  void refresh();

 private:
  void load(std::int64_t page);
  RequestGeneration generation_;
};

// Kept while the app runs: the applied filters, sort and page survive leaving the page.
extern const NotifierProvider<FloorSheetNotifier> floorSheetProvider;

// Serial numbers of a page's trades by contract id, counted from the page shown.
std::map<std::int64_t, std::int64_t> deskFloorSerials(const FloorSheetState& state);
// The sort after a tap on the column `label` (none: the column does not sort).
std::optional<FloorSheetSort> deskFloorSortAfterTap(const std::string& label,
                                                    const std::optional<FloorSheetSort>& current);
// The column label a sort field shows under.
std::string deskFloorColumnLabel(FloorSheetSortField field);
// "1:05:09 PM" for a full stamp read as Nepal time; none for a bare clock time or an unreadable
// text.
std::optional<std::string> deskFloorTime(const std::optional<std::string>& tradeTime);
// Whether the optional Time column is shown, and the scale of the fixed columns.
struct DeskFloorColumns {
  bool time = false;
  double scale = 1;
};
DeskFloorColumns deskFloorColumns(double width, bool anyTime);
// A Bikram Sambat day as the filter pane shows it: "Shrawan 7, 2081".
std::string deskNepaliDate(const BsDate& date);
// The day sent as the date filter: the Gregorian "yyyy-MM-dd"; none without a day (or for one
// outside the calendar's table).
std::optional<std::string> deskFloorDateText(const std::optional<BsDate>& date);
// "Buyer 58  ·  Seller 12"; none without a broker filter.
std::optional<std::string> deskFloorSubtitle(const FloorSheetFiltersState& filters);

}  // namespace veltaro

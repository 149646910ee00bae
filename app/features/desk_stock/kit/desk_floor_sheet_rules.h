#pragma once

// What the floor-sheet tab of the desktop stock page decides without a display: when a trade
// happened and how its time reads, the results title and the day button's label, what a tap on a
// column header does to the backend's sort, and the day's top buyer and seller from the rows of a
// one-page sheet or from the stock's broker analysis of that day.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/utils/bikram_sambat.h"
#include "app/core/utils/market_time.h"
#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/brokers/models/bulk_deals.h"
#include "app/features/brokers/models/floor_sheet.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"

namespace veltaro {

// The moment of a trade: a full stamp (more than 18 characters) as the backend's stamps are read;
// a short "HH:mm:ss" on the trade's business date, in Nepal time like every time the exchange
// writes; none when neither reads.
std::optional<Moment> deskTradeInstant(const FloorSheetItem& item);
// "4:47:33 PM" in Nepal time; none without a moment.
std::optional<std::string> deskTradeTime(const FloorSheetItem& item);
// The Nepal day of the first trade with a moment, else the first readable business date
// (yyyy-MM-dd); none when no row tells.
std::optional<std::string> deskFloorSheetDay(const std::vector<FloorSheetItem>& items);

// The day button's label: the picked Bikram Sambat day, else the day of the rows (yyyy-MM-dd),
// as "Fri, Jan 5"; "Latest" when neither is known.
std::string deskFloorDayLabel(const std::optional<BsDate>& picked,
                              const std::optional<std::string>& rowsDay);

// "1 trade", "1,250 trades".
std::string deskTradeCount(long long count);

// The rule of the Buyer and Seller fields: a broker's number, 1 to 999. A text it refuses stays
// as typed, is named under the toolbar and is not sent; the filter applied before stands.
DeskNumberRule deskFloorBrokerRule();

// What a tap on a column header does: the new sort (none clears it), or nothing to do.
struct DeskSortTap {
  bool change = false;
  std::optional<FloorSheetSort> sort;
  bool operator==(const DeskSortTap&) const = default;
};
DeskSortTap deskFloorSortTap(const std::string& label, const std::optional<FloorSheetSort>& stored);
// The header label of a sort field ("Shares" for the quantity); "" for a field no column shows.
std::string deskFloorSortLabel(FloorSheetSortField field);

// The broker with the largest traded quantity on one side of the rows; ties go to the broker
// seen first.
struct DeskLeader {
  std::string id;
  std::string name;  // empty when no name was seen
  double percent = 0;
  bool operator==(const DeskLeader&) const = default;
};
std::optional<DeskLeader> deskLeaderFromTrades(const std::vector<FloorSheetItem>& items, bool buyer,
                                               double totalQuantity);

// The broker with the largest bought (or sold) quantity in the stock's broker analysis, whose
// entries carry the broker's number in `sector` and its name in `symbol` ("Broker 58" when no
// house matched, read as no name); ties go to the earlier entry; none without a quantity.
std::optional<DeskLeader> deskLeaderFromBrokers(const std::vector<BrokerStockEntry>& entries,
                                                bool buyer, double totalQuantity);
// Whether the broker analysis speaks of the sheet's day (yyyy-MM-dd): loaded, of one day and
// updated on that Nepal day.
bool deskAnalysisIsOfDay(const BrokerAnalysisState& analysis,
                         const std::optional<std::string>& day);

// ---- Bulk deals ----

// A deal's rate against the last traded price in per cent; none unless both are above 0.
std::optional<double> deskDealVsLtp(double rate, double ltp);
// "1 bulk deal", "25 bulk deals".
std::string deskBulkDealsTitle(long long count);
// The deals' total: the reported total when at least 1, else the loaded ones.
long long deskBulkDealsTotal(long long totalItems, std::size_t loaded);
// "First 20 of 25 deals" while more pages are left; none once all are in.
std::optional<std::string> deskBulkPartialNote(std::size_t loaded, long long total, bool hasMore);
// The deal's day and time: "Dec 15, 1:05 PM" (Nepal wall clock), "-" without one.
std::string deskDealWhen(const BulkTransactionModel& deal);

}  // namespace veltaro

/*
 * Decides how floor-sheet trades, their leaders and bulk deals read, from the arguments alone.
 * Trade times go through deskTradeInstant, which both the clock text and the sheet's day build on,
 * so the two share one reading of a stamp. A day's leader is found either by summing rows per
 * broker or by scanning the broker analysis, and deskAnalysisIsOfDay tells whether that analysis
 * matches the day. Input that cannot be read yields an empty optional or a fallback text.
 */
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"

#include <chrono>
#include <map>

#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

namespace {

// Missing and blank text both become "", so callers need only one emptiness test.
std::string trim(const std::optional<std::string>& text) {
  if (!text) return "";
  const auto first = text->find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text->substr(first, text->find_last_not_of(" \t\r\n") - first + 1);
}

// Only the first ten characters are judged, so a date followed by a time passes; callers cut the
// text to the parts they need.
bool readsAsDate(const std::string& text) {
  return MarketTime::dayLabel(text.substr(0, 10)).has_value() && text.size() >= 10;
}

}  // namespace

std::optional<Moment> deskTradeInstant(const FloorSheetItem& item) {
  const std::string t = trim(item.tradeTime);
  if (t.empty()) return std::nullopt;
  // 19 characters is the shortest full "yyyy-MM-dd HH:mm:ss". Anything shorter is taken as a clock
  // time: "13:05:09" on "2024-01-05" is parsed as "2024-01-05 13:05:09".
  if (t.size() > 18) return MarketTime::parse(t);
  const std::string day = trim(item.businessDate);
  if (day.empty()) return std::nullopt;
  // The exchange writes its times in Nepal time: a stamp without a zone is read as such.
  return MarketTime::parse(day + " " + t);
}

std::optional<std::string> deskTradeTime(const FloorSheetItem& item) {
  const auto moment = deskTradeInstant(item);
  if (!moment) return std::nullopt;
  const auto local = MarketTime::toNepal(*moment);
  const auto day = std::chrono::floor<std::chrono::days>(local);
  // Subtracting the floored day leaves the time since midnight; flooring to seconds drops
  // fractions, so 59.9 seconds shows as 59.
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::seconds>(local - day)};
  const int hour = static_cast<int>(clock.hours().count());
  char buffer[32];
  // Hours 0 and 12 both give 0 modulo 12 and must print as 12: 0 is "12 AM", 12 is "12 PM", 13 is
  // "1 PM".
  std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12,
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), hour < 12 ? "AM" : "PM");
  return buffer;
}

// A row is asked for its moment and then its business date before the next row is looked at, so an
// earlier row's plain date wins over a later row's full stamp.
std::optional<std::string> deskFloorSheetDay(const std::vector<FloorSheetItem>& items) {
  for (const FloorSheetItem& item : items) {
    if (const auto moment = deskTradeInstant(item)) return MarketTime::dayKey(*moment);
    const std::string day = trim(item.businessDate);
    if (readsAsDate(day)) return day.substr(0, 10);
  }
  return std::nullopt;
}

std::string deskFloorDayLabel(const std::optional<BsDate>& picked,
                              const std::optional<std::string>& rowsDay) {
  // A picked day that has no Gregorian counterpart falls through to the rows' day.
  if (picked) {
    if (const auto day = bsToGregorian(*picked))
      return DeskFormat::day(DeskFormat::localDate(day->year, day->month, day->day));
  }
  // std::stoi throws on text that does not start with a number, so readsAsDate has to pass before
  // the pieces are cut out.
  if (rowsDay && readsAsDate(*rowsDay)) {
    const std::string& d = *rowsDay;
    return DeskFormat::day(DeskFormat::localDate(
        std::stoi(d.substr(0, 4)), std::stoi(d.substr(5, 2)), std::stoi(d.substr(8, 2))));
  }
  return "Latest";
}

DeskNumberRule deskFloorBrokerRule() {
  return {.min = 1, .max = 999};
}

std::string deskTradeCount(long long count) {
  return DeskFormat::whole(static_cast<double>(count)) + (count == 1 ? " trade" : " trades");
}

std::string deskFloorSortLabel(FloorSheetSortField field) {
  switch (field) {
    case FloorSheetSortField::buyer:
      return "Buyer";
    case FloorSheetSortField::seller:
      return "Seller";
    case FloorSheetSortField::quantity:
      return "Shares";
    case FloorSheetSortField::rate:
      return "Rate";
    case FloorSheetSortField::amount:
      return "Amount";
    case FloorSheetSortField::symbol:
      return "";
  }
  return "";
}

// "Time" stands for the unsorted order: a tap there clears a stored sort and does nothing when
// none is stored. Another column starts descending and flips on the next tap. A label outside the
// list, "" included, changes nothing.
DeskSortTap deskFloorSortTap(const std::string& label,
                             const std::optional<FloorSheetSort>& stored) {
  if (label == "Time") {
    return stored ? DeskSortTap{.change = true, .sort = std::nullopt} : DeskSortTap{};
  }
  for (FloorSheetSortField field :
       {FloorSheetSortField::buyer, FloorSheetSortField::seller, FloorSheetSortField::quantity,
        FloorSheetSortField::rate, FloorSheetSortField::amount}) {
    if (deskFloorSortLabel(field) != label) continue;
    if (stored && stored->field == field) {
      return {.change = true, .sort = FloorSheetSort{field, !stored->descending}};
    }
    return {.change = true, .sort = FloorSheetSort{field, true}};
  }
  return {};
}

std::optional<DeskLeader> deskLeaderFromTrades(const std::vector<FloorSheetItem>& items, bool buyer,
                                               double totalQuantity) {
  // The maps iterate by id, so `order` is what remembers which broker came first. With rows 58:
  // 100, 12: 150, 58: 50 both reach 150, and 58 wins because the comparison below is strict.
  std::vector<std::string> order;
  std::map<std::string, double> sums;
  std::map<std::string, std::string> names;
  for (const FloorSheetItem& item : items) {
    const auto& broker = buyer ? item.buyerBroker : item.sellerBroker;
    if (!broker || broker->id.empty()) continue;
    if (sums.find(broker->id) == sums.end()) order.push_back(broker->id);
    sums[broker->id] += static_cast<double>(item.quantity);
    // A later non-empty name replaces an earlier one for the same id.
    if (!broker->name.empty()) names[broker->id] = broker->name;
  }
  if (order.empty()) return std::nullopt;
  std::string best = order.front();
  for (const std::string& id : order) {
    if (sums[id] > sums[best]) best = id;
  }
  return DeskLeader{.id = best,
                    .name = names.count(best) != 0 ? names[best] : "",
                    .percent = totalQuantity > 0 ? sums[best] / totalQuantity * 100 : 0};
}

// Only the top entry is considered: if its quantity is not above 0 or it has no broker number, the
// result is none and no runner-up takes its place.
std::optional<DeskLeader> deskLeaderFromBrokers(const std::vector<BrokerStockEntry>& entries,
                                                bool buyer, double totalQuantity) {
  const BrokerStockEntry* best = nullptr;
  for (const BrokerStockEntry& e : entries) {
    if (best == nullptr || (buyer ? e.buyQty > best->buyQty : e.sellQty > best->sellQty)) best = &e;
  }
  if (best == nullptr) return std::nullopt;
  const double quantity = static_cast<double>(buyer ? best->buyQty : best->sellQty);
  if (!(quantity > 0) || best->sector.empty()) return std::nullopt;
  const bool placeholder = best->symbol == "Broker " + best->sector;
  return DeskLeader{.id = best->sector,
                    .name = placeholder ? "" : best->symbol,
                    .percent = totalQuantity > 0 ? quantity / totalQuantity * 100 : 0};
}

bool deskAnalysisIsOfDay(const BrokerAnalysisState& analysis,
                         const std::optional<std::string>& day) {
  // These tests come first because lastUpdated and day are dereferenced below.
  if (analysis.isLoading || analysis.timeframe != AccDistTimeframe::oneDay ||
      !analysis.lastUpdated || !day) {
    return false;
  }
  // The day is compared in Nepal time, 5:45 ahead of UTC, so an update at 18:30 UTC already
  // belongs to the next day.
  const Moment updated{std::chrono::microseconds(analysis.lastUpdated->microsecondsSinceEpoch)};
  return MarketTime::dayKey(updated) == *day;
}

// ---- Bulk deals ----

std::optional<double> deskDealVsLtp(double rate, double ltp) {
  // Written as !(x > 0) so that NaN is refused too. A rate of 210 against 200 gives 5.
  if (!(rate > 0) || !(ltp > 0)) return std::nullopt;
  return (rate - ltp) / ltp * 100;
}

std::string deskBulkDealsTitle(long long count) {
  return DeskFormat::whole(static_cast<double>(count)) +
         (count == 1 ? " bulk deal" : " bulk deals");
}

long long deskBulkDealsTotal(long long totalItems, std::size_t loaded) {
  return totalItems >= 1 ? totalItems : static_cast<long long>(loaded);
}

std::optional<std::string> deskBulkPartialNote(std::size_t loaded, long long total, bool hasMore) {
  // When deskBulkDealsTotal fell back to the loaded count, the two numbers are equal and no note
  // appears.
  if (!hasMore || static_cast<long long>(loaded) >= total) return std::nullopt;
  return "First " + DeskFormat::whole(static_cast<double>(loaded)) + " of " +
         DeskFormat::whole(static_cast<double>(total)) + " deals";
}

std::string deskDealWhen(const BulkTransactionModel& deal) {
  if (!deal.tradedTime) return "-";
  // The Nepal wall-clock reading, shown as it stands.
  const NepalWallTime& t = deal.tradedTime.value();
  const auto day = DeskFormat::localDate(t.year, t.month, t.day);
  if (!day) return "-";
  // The clock parts are added to the start of the day without a zone conversion; seconds are left
  // out.
  const DeskTime at = *day + std::chrono::hours(t.hour) + std::chrono::minutes(t.minute);
  return DeskFormat::date(at) + ", " + DeskFormat::time(at);
}

}  // namespace veltaro

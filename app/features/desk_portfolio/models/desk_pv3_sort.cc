/*
 * Puts the desktop holdings in order and remembers which order the user chose. A choice enters
 * through deskPv3SetSort, which also passes it to the phone sort where a counterpart exists. The
 * watched provider reads it back or translates the phone sort, deskPv3ResolveSort replaces a key
 * the current view does not offer, and deskPv3SortHoldings applies the result. The first-holding
 * provider runs through the same steps, so the symbol it reports follows the same order as a table
 * sorted this way.
 */
#include "app/features/desk_portfolio/models/desk_pv3_sort.h"

#include <algorithm>
#include <variant>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

namespace {

using SortValue = std::variant<double, std::string>;

// The name key yields text and the other keys yield numbers, so two values read for the same key
// hold the same variant alternative and compare by content, not by alternative index.
SortValue sortValue(DeskPv3SortKey key, const Holding& h, std::int64_t now) {
  switch (key) {
    case DeskPv3SortKey::value:
      return h.currentValue();
    case DeskPv3SortKey::invested:
      return h.investment;
    case DeskPv3SortKey::profit:
      return h.unrealisedPnl(now);
    case DeskPv3SortKey::today:
      // A sold-out holding, or one whose price is flagged as a last close, counts as 0 and so
      // lands between the day's gainers and losers: 10 units with a change of -3 give -30, which
      // ranks below it.
      return h.isOpen() && !h.isLastClose ? h.units * h.change : 0.0;
    case DeskPv3SortKey::name:
      return h.symbol;
    case DeskPv3SortKey::units:
      // A sold-out holding is ranked by the units it sold.
      return h.isOpen() ? h.units : h.soldUnits;
    case DeskPv3SortKey::avgCost:
      return h.wacc;
    case DeskPv3SortKey::ltp:
      return h.ltp;
    case DeskPv3SortKey::total:
      return h.totalPnl(now);
    case DeskPv3SortKey::soldFor:
      return h.proceeds;
    case DeskPv3SortKey::booked:
      return h.realisedPnl();
    case DeskPv3SortKey::dividends:
      return h.dividends;
    case DeskPv3SortKey::lastActivity:
      // Milliseconds since the epoch. A holding without a date gets 0, which puts it after dated
      // ones when the latest come first.
      return h.lastDate ? static_cast<double>(h.lastDate->microsecondsSinceEpoch / 1000) : 0.0;
  }
  return 0.0;
}

}  // namespace

std::string deskPv3SortLabel(DeskPv3SortKey key) {
  switch (key) {
    case DeskPv3SortKey::value:
      return "Value";
    case DeskPv3SortKey::invested:
      return "Invested";
    case DeskPv3SortKey::profit:
      return "Profit";
    case DeskPv3SortKey::today:
      return "Today's profit";
    case DeskPv3SortKey::name:
      return "Stock";
    case DeskPv3SortKey::units:
      return "Units";
    case DeskPv3SortKey::avgCost:
      return "Avg cost";
    case DeskPv3SortKey::ltp:
      return "LTP";
    case DeskPv3SortKey::total:
      return "All-time profit";
    case DeskPv3SortKey::soldFor:
      return "Sold for";
    case DeskPv3SortKey::booked:
      return "Booked profit";
    case DeskPv3SortKey::dividends:
      return "Dividends";
    case DeskPv3SortKey::lastActivity:
      return "Last trade";
  }
  return "";
}

const std::vector<DeskPv3SortKey>& deskPv3OpenKeys() {
  using K = DeskPv3SortKey;
  static const std::vector<K> keys = {K::value, K::profit,  K::today, K::total,   K::name,
                                      K::units, K::avgCost, K::ltp,   K::invested};
  return keys;
}

const std::vector<DeskPv3SortKey>& deskPv3SoldKeys() {
  using K = DeskPv3SortKey;
  static const std::vector<K> keys = {K::lastActivity, K::booked, K::soldFor, K::total,
                                      K::dividends,    K::name,   K::units,   K::avgCost};
  return keys;
}

// Keys without a phone counterpart give none, and deskPv3SetSort then leaves the phone sort as it
// was.
std::optional<HoldingSort> deskPv3PhoneSort(DeskPv3SortKey key) {
  switch (key) {
    case DeskPv3SortKey::value:
      return HoldingSort::value;
    case DeskPv3SortKey::profit:
      return HoldingSort::pnl;
    case DeskPv3SortKey::today:
      return HoldingSort::todaysMove;
    case DeskPv3SortKey::name:
      return HoldingSort::name;
    case DeskPv3SortKey::units:
      return HoldingSort::units;
    default:
      return std::nullopt;
  }
}

// The phone value carries no direction, so each case takes the key's fresh one: name becomes A to
// Z, value becomes highest first.
DeskPv3Sort deskPv3FromPhone(HoldingSort sort) {
  switch (sort) {
    case HoldingSort::value:
      return DeskPv3Sort::fresh(DeskPv3SortKey::value);
    case HoldingSort::pnl:
      return DeskPv3Sort::fresh(DeskPv3SortKey::profit);
    case HoldingSort::todaysMove:
      return DeskPv3Sort::fresh(DeskPv3SortKey::today);
    case HoldingSort::name:
      return DeskPv3Sort::fresh(DeskPv3SortKey::name);
    case HoldingSort::units:
      return DeskPv3Sort::fresh(DeskPv3SortKey::units);
  }
  return DeskPv3Sort::openDefault();
}

DeskPv3Sort deskPv3ResolveSort(const DeskPv3Sort& sort, bool sold) {
  const auto& keys = sold ? deskPv3SoldKeys() : deskPv3OpenKeys();
  // A key found in the view's set keeps its direction too. Name from Z to A survives a switch to
  // the sold view, while value is not a sold key and becomes last activity, latest first.
  if (std::find(keys.begin(), keys.end(), sort.key) != keys.end()) return sort;
  return sold ? DeskPv3Sort::soldDefault() : DeskPv3Sort::openDefault();
}

std::vector<Holding> deskPv3SortHoldings(std::vector<Holding> holdings, const DeskPv3Sort& sort,
                                         std::int64_t nowMicros) {
  auto less = [&](const Holding& a, const Holding& b) {
    const SortValue va = sortValue(sort.key, a, nowMicros);
    const SortValue vb = sortValue(sort.key, b, nowMicros);
    // Equal values are settled before the direction is looked at, so two holdings worth 500 each
    // stay A to Z in both directions.
    if (va == vb) return a.symbol < b.symbol;
    return sort.ascending ? va < vb : vb < va;
  };
  // The split comes first and each part is sorted on its own, so no key or direction can lift a
  // sold-out holding above an open one.
  auto soldBegin = std::stable_partition(holdings.begin(), holdings.end(),
                                         [](const Holding& h) { return h.isOpen(); });
  std::sort(holdings.begin(), soldBegin, less);
  std::sort(soldBegin, holdings.end(), less);
  return holdings;
}

std::string deskPv3DirectionLabel(const DeskPv3Sort& sort) {
  if (sort.key == DeskPv3SortKey::name) return sort.ascending ? "A to Z" : "Z to A";
  return sort.ascending ? "Low to high" : "High to low";
}

const NotifierProvider<DeskPv3SortNotifier> deskPv3SortProvider("deskPv3SortProvider");

const Provider<DeskPv3Sort> deskPv3WatchedSortProvider("deskPv3WatchedSortProvider", [](Ref& ref) {
  // The phone sort is consulted only while there is no desktop choice; afterwards a phone change
  // no longer moves the desktop order.
  const std::optional<DeskPv3Sort>& chosen = ref.watch(deskPv3SortProvider);
  if (chosen) return *chosen;
  return deskPv3FromPhone(ref.watch(holdingSortProvider));
});

const Provider<std::optional<std::string>> deskPv3FirstHoldingProvider(
    "deskPv3FirstHoldingProvider", [](Ref& ref) -> std::optional<std::string> {
      const bool sold = ref.watch(holdingFilterProvider) == HoldingFilter::sold;
      // The chosen key may belong to the other view, so it is resolved against the current filter
      // before sorting.
      const DeskPv3Sort sort = deskPv3ResolveSort(ref.watch(deskPv3WatchedSortProvider), sold);
      // The time is read once, so all rows are compared at the same instant.
      const std::vector<Holding> rows = deskPv3SortHoldings(
          ref.watch(visibleHoldingsProvider), sort, DateTime::now().microsecondsSinceEpoch);
      if (rows.empty()) return std::nullopt;
      return rows.front().symbol;
    });

const Provider<bool> deskPv3TransactionsLoadingProvider("deskPv3TransactionsLoadingProvider",
                                                        [](Ref& ref) {
                                                          const LiveList<StockTransaction>& list =
                                                              ref.watch(activeTransactionsProvider);
                                                          // A list that is waiting but still holds earlier
                                                          // data does not count as loading, so a reload keeps
                                                          // the content on screen.
                                                          return list.waiting && !list.current;
                                                        });

void deskPv3SetSort(ProviderContainer& container, const DeskPv3Sort& sort) {
  // The desktop choice goes in first. Once it is set, the watched sort ignores the phone value, so
  // mirroring the key cannot reset a direction such as value from low to high.
  container.notifier(deskPv3SortProvider).set(sort);
  if (auto phone = deskPv3PhoneSort(sort.key)) container.notifier(holdingSortProvider).set(*phone);
}

}  // namespace veltaro

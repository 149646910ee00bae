#pragma once

// The desktop holdings order: thirteen keys with a direction, one key set for open holdings and
// one for sold ones, the in-memory desktop choice (falling back to the phone sort until the
// first desktop choice) and the comparator shared by the table, the side pane and the page.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

enum class DeskPv3SortKey {
  value,
  invested,
  profit,
  today,
  name,
  units,
  avgCost,
  ltp,
  total,
  soldFor,
  booked,
  dividends,
  lastActivity
};

struct DeskPv3Sort {
  DeskPv3SortKey key = DeskPv3SortKey::value;
  bool ascending = false;
  bool operator==(const DeskPv3Sort&) const = default;

  static constexpr DeskPv3Sort openDefault() { return {DeskPv3SortKey::value, false}; }
  static constexpr DeskPv3Sort soldDefault() { return {DeskPv3SortKey::lastActivity, false}; }
  // A key chosen afresh: A to Z for the name, highest first for every other key.
  static constexpr DeskPv3Sort fresh(DeskPv3SortKey key) {
    return {key, key == DeskPv3SortKey::name};
  }
};

// The label of a key in the "Sort by" menu.
std::string deskPv3SortLabel(DeskPv3SortKey key);
// The keys of the open view and of the sold view, in menu order.
const std::vector<DeskPv3SortKey>& deskPv3OpenKeys();
const std::vector<DeskPv3SortKey>& deskPv3SoldKeys();
// The phone sort a desktop key stands for, if any.
std::optional<HoldingSort> deskPv3PhoneSort(DeskPv3SortKey key);
// The desktop reading of a phone sort.
DeskPv3Sort deskPv3FromPhone(HoldingSort sort);
// The sort valid in a view: `sort` when its key belongs to the view's set, else the view's
// default.
DeskPv3Sort deskPv3ResolveSort(const DeskPv3Sort& sort, bool sold);
// Open holdings first, then sold-out ones, each part ordered by `sort` (ties by symbol A to Z).
std::vector<Holding> deskPv3SortHoldings(std::vector<Holding> holdings, const DeskPv3Sort& sort,
                                         std::int64_t nowMicros);
// The tooltip of the direction button.
std::string deskPv3DirectionLabel(const DeskPv3Sort& sort);

// The desktop choice; none until the first desktop choice.
class DeskPv3SortNotifier : public Notifier<std::optional<DeskPv3Sort>> {
 public:
  std::optional<DeskPv3Sort> build() override { return std::nullopt; }
  void set(DeskPv3Sort sort) { setState(sort); }
};

extern const NotifierProvider<DeskPv3SortNotifier> deskPv3SortProvider;
// The sort in force before the view's key set is applied: the desktop choice, else the phone
// sort read the desktop way.
extern const Provider<DeskPv3Sort> deskPv3WatchedSortProvider;
// The symbol of the holdings table's first row (ignoring its search box), or none.
extern const Provider<std::optional<std::string>> deskPv3FirstHoldingProvider;

// True while the active portfolio's transactions have not arrived for the first time.
extern const Provider<bool> deskPv3TransactionsLoadingProvider;

// Records a desktop choice and mirrors its key to the phone sort where the phone has it.
void deskPv3SetSort(ProviderContainer& container, const DeskPv3Sort& sort);

}  // namespace veltaro

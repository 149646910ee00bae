#include "app/features/desk_alerts/notifiers/switched_off_alerts.h"

#include <algorithm>

namespace veltaro {

void SwitchedOffAlertsNotifier::keep(const WatchlistItem& item) {
  auto list = state();
  WatchlistItem off = item.copyWith(std::nullopt, false);
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const WatchlistItem& i) { return i.key() == item.key(); });
  if (it != list.end()) {
    *it = std::move(off);
  } else {
    list.push_back(std::move(off));
  }
  setState(std::move(list));
}

void SwitchedOffAlertsNotifier::drop(const std::string& key) {
  auto list = state();
  std::erase_if(list, [&](const WatchlistItem& i) { return i.key() == key; });
  setState(std::move(list));
}

void SwitchedOffAlertsNotifier::dropSymbol(const std::string& symbol) {
  auto list = state();
  std::erase_if(list, [&](const WatchlistItem& i) { return i.symbol == symbol; });
  setState(std::move(list));
}

const NotifierProvider<SwitchedOffAlertsNotifier> switchedOffAlertsProvider(
    "switchedOffAlertsProvider");

}  // namespace veltaro

/*
 * Turns the market's index list and sector list into the texts the phone indices page shows. One
 * pass collects the items of type "index", one item is chosen to head the page, and the rest is
 * formatting through shared helpers. The box and the table rows take their percentage from the
 * same function, so an index shown in both places reads the same.
 */
#include "app/features/market_lists/models/market_indices_view.h"

#include <cctype>
#include <cmath>

#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/market_index_utils.h"

namespace veltaro {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold in non-ASCII text.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

IndexRowView rowOf(const MarketIndexModel& m) {
  IndexRowView r;
  r.name = m.index;
  r.id = m.id;
  r.opensSector = lower(m.type) == "sector" && m.id > 0;
  r.cells = {m.index, MarketIndexUtils::getDisplayValue(m.currentValue),
             MarketIndexUtils::formatChange(m.change), comparePercent(indexChangePercent(m))};
  return r;
}

}  // namespace

double indexChangePercent(const MarketIndexModel& m) {
  if (m.perChange != 0 && std::isfinite(m.perChange)) return m.perChange;
  // With a current value of 2100 and a change of 100, the previous value is 2000 and the result 5.
  // The zero checks below keep the division from running on a zero base.
  const double previous = m.currentValue - m.change;
  if (m.currentValue != 0 && previous != 0) return m.change / previous * 100;
  return 0;
}

MarketIndicesView marketIndicesView(const std::vector<MarketIndexModel>& all,
                                    const std::vector<MarketIndexModel>& sectors) {
  MarketIndicesView v;
  // Holds pointers into `all`, so nothing is copied and they stay valid while this function runs.
  std::vector<const MarketIndexModel*> main;
  for (const auto& m : all) {
    if (lower(m.type) == "index") main.push_back(&m);
  }
  const MarketIndexModel* head = nullptr;
  auto findNepse = [&](const auto& items) {
    for (const auto& item : items) {
      const MarketIndexModel& m = *item;
      if (lower(m.index).find("nepse") != std::string::npos) return &m;
    }
    // The cast gives this return the same type as the one in the loop, which the lambda's deduced
    // return type requires.
    return static_cast<const MarketIndexModel*>(nullptr);
  };
  // Once any item has type "index", only those are searched: a "nepse" name on an item of another
  // type is then passed over.
  if (!main.empty()) {
    head = findNepse(main);
  } else {
    std::vector<const MarketIndexModel*> every;
    for (const auto& m : all) every.push_back(&m);
    head = findNepse(every);
  }
  // The fallback is the first item of the whole list, even when `main` has items. With an empty
  // list `head` stays null, so the box stays empty and `boxGains` false.
  if (head == nullptr && !all.empty()) head = &all.front();
  if (head != nullptr) {
    v.box = {MarketIndexUtils::getDisplayValue(head->currentValue),
             MarketIndexUtils::formatChange(head->change),
             comparePercent(indexChangePercent(*head)),
             MarketIndexUtils::getDisplayValue(head->previousClose),
             MarketIndexUtils::getDisplayValue(head->high),
             MarketIndexUtils::getDisplayValue(head->low)};
    v.boxGains = head->change > 0;
  }
  for (const auto* m : main) v.indices.push_back(rowOf(*m));
  for (const auto& m : sectors) v.subIndices.push_back(rowOf(m));
  return v;
}

}  // namespace veltaro

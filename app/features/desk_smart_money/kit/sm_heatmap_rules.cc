#include "app/features/desk_smart_money/kit/sm_heatmap_rules.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

double smHeatBuyShare(std::int64_t buyQty, std::int64_t sellQty) {
  const std::int64_t all = buyQty + sellQty;
  if (all < 1) return 50;
  return static_cast<double>(buyQty) / static_cast<double>(all) * 100;
}

void SmHeatAgg::add(const AccDistEntry& e) {
  buyQty += e.buyQty;
  buyAmt += e.buyAmt;
  sellQty += e.sellQty;
  sellAmt += e.sellAmt;
  entries.push_back(e);
}

std::size_t SmHeatAgg::distinctBrokers() const {
  std::set<std::string> ids;
  for (const auto& e : entries) ids.insert(e.brokerId);
  return ids.size();
}

std::size_t SmHeatAgg::distinctStocks() const {
  std::set<std::string> symbols;
  for (const auto& e : entries) symbols.insert(e.symbol);
  return symbols.size();
}

SmSectorRefs smHeatSectorOrder(const std::vector<SectorBrokerAggregation>& sectors) {
  SmSectorRefs s;
  s.reserve(sectors.size());
  for (const auto& x : sectors) s.push_back(&x);
  std::stable_sort(s.begin(), s.end(),
                   [](const auto* a, const auto* b) { return a->turnover() > b->turnover(); });
  return s;
}

SmSectorRefs smHeatNetOrder(SmSectorRefs s) {
  std::stable_sort(s.begin(), s.end(),
                   [](const auto* a, const auto* b) { return a->netAmount() > b->netAmount(); });
  return s;
}

namespace {
// Groups `entries` by `keyOf` in order of first appearance.
template <typename KeyOf, typename Keep>
std::vector<SmHeatAgg> groupEntries(const std::vector<AccDistEntry>& entries, KeyOf keyOf,
                                    Keep keep, bool named) {
  std::vector<SmHeatAgg> out;
  std::unordered_map<std::string, std::size_t> at;
  for (const auto& e : entries) {
    if (!keep(e)) continue;
    const std::string& key = keyOf(e);
    auto [it, fresh] = at.try_emplace(key, out.size());
    if (fresh) {
      out.push_back(SmHeatAgg{.key = key, .name = named ? e.brokerName : std::string()});
      out.back().entries.reserve(4);
    }
    out[it->second].add(e);
  }
  return out;
}
}  // namespace

std::vector<SmHeatAgg> smHeatStocksOf(const SectorBrokerAggregation& sector) {
  auto out = groupEntries(
      sector.entries, [](const AccDistEntry& e) -> const std::string& { return e.symbol; },
      [](const AccDistEntry&) { return true; }, false);
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.netAmount() > b.netAmount(); });
  return out;
}

SmHeatAgg smHeatBrokerIn(const SectorBrokerAggregation& sector, const std::string& brokerId) {
  SmHeatAgg out{.key = brokerId};
  bool named = false;
  for (const auto& e : sector.entries) {
    if (e.brokerId != brokerId) continue;
    if (!named) out.name = e.brokerName, named = true;
    out.add(e);
  }
  return out;
}

std::vector<SmHeatAgg> smHeatTopBrokers(const SectorBrokerAggregation& sector, bool buyers) {
  auto out = groupEntries(
      sector.entries, [](const AccDistEntry& e) -> const std::string& { return e.brokerId; },
      [buyers](const AccDistEntry& e) {
        return buyers ? e.buyQty - e.sellQty > 0 : e.buyQty - e.sellQty < 0;
      },
      true);
  std::stable_sort(out.begin(), out.end(), [buyers](const auto& a, const auto& b) {
    return buyers ? a.netAmount() > b.netAmount() : a.netAmount() < b.netAmount();
  });
  return out;
}

std::string smSignedRupees(double amount) {
  const std::string sign = amount > 0 ? "+" : amount < 0 ? "-" : "";
  return sign + DeskFormat::rupees(std::fabs(amount));
}

std::string smNetText(double amount) {
  std::string s = smSignedRupees(amount);
  if (auto at = s.find("Rs "); at != std::string::npos) s.erase(at, 3);
  return s;
}

double smHeatNetShare(const SectorBrokerAggregation& sector) {
  const double t = sector.turnover();
  if (!(t > 0)) return 0;
  return sector.netAmount() / t * 100;
}

SmTileText smTileText(double w, double h) {
  if (w < 44 || h < 26) return SmTileText::none;
  if (w >= 120 && h >= 70) return SmTileText::large;
  if (h >= 44 && w >= 76) return SmTileText::nameAndNet;
  return SmTileText::name;
}

Color smTileColor(bool dark, Color surfaceAlt, Color neutral, Color gain, Color loss, double x) {
  const Color base = surfaceAlt.mix(neutral, dark ? 0.30 : 0.35);
  if (x == 0 || std::isnan(x)) return base;
  const double t = std::min(std::fabs(x), 1.0);
  return base.mix(x > 0 ? gain : loss, 0.28 + 0.72 * t);
}

std::vector<SmHeatTile> smHeatTiles(const SmSectorRefs& byTurnover, double width, double height) {
  std::vector<double> values;
  values.reserve(byTurnover.size());
  double total = 0, norm = 1;
  for (const auto* s : byTurnover) {
    const double t = s->turnover();
    values.push_back(t > 0 ? t : 0);
    total += t;
    norm = std::max(norm, std::fabs(smHeatNetShare(*s)));
  }
  const auto rects = squarify(values, HeatRect{0, 0, width, height});
  std::vector<SmHeatTile> out;
  for (std::size_t i = 0; i < byTurnover.size() && i < rects.size(); ++i) {
    const HeatRect& r = rects[i];
    const SectorBrokerAggregation& s = *byTurnover[i];
    if (!(s.turnover() > 0) || r.width() < 2 || r.height() < 2) continue;
    out.push_back({.index = i,
                   .rect = r.deflate(1.5),
                   .sharePct = total > 0 ? s.turnover() / total * 100 : 0,
                   .norm = smHeatNetShare(s) / norm});
  }
  return out;
}

SmHeatTotals smHeatTotals(const SmSectorRefs& sectors) {
  SmHeatTotals t;
  for (const auto* s : sectors) {
    t.bought += s->totalBuyAmt;
    t.sold += s->totalSellAmt;
    t.turnover += s->turnover();
  }
  t.net = t.bought - t.sold;
  return t;
}

std::pair<double, double> smNetBar(double net, double maxAbs, double width) {
  const double half = width / 2;
  const double length = std::max(2.0, std::fabs(net) * half / std::max(maxAbs, 1.0));
  return {net >= 0 ? half : half - length, length};
}

}  // namespace veltaro

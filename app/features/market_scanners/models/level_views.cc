#include "app/features/market_scanners/models/level_views.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/features/market_scanners/utils/level_labels.h"

namespace veltaro {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

double num(const MarketScannerRow& row, std::string_view key) {
  return asDouble(row.field(key)).value_or(0);
}

std::string text(const MarketScannerRow& row, std::string_view key) {
  return asString(row.field(key));
}

// The phone's name of an anchored level.
std::string phoneAnchorLabel(const std::string& type) {
  if (type == "week52High") return "52-wk high";
  if (type == "week52Low") return "52-wk low";
  if (type == "recentSwingHigh") return "Recent high";
  if (type == "recentSwingLow") return "Recent low";
  return "Key level";
}

std::string touchesText(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " touch" : " touches");
}

// A value that is present and neither false nor the empty text.
bool signalled(const nlohmann::json* v) {
  if (v == nullptr || v->is_null()) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_string()) return !v->get_ref<const std::string&>().empty();
  return true;
}

}  // namespace

LevelTone tierTone(const std::string& tier) {
  if (tier == "high") return LevelTone::brand;
  if (tier == "mid") return LevelTone::info;
  return LevelTone::amber;
}

std::vector<LevelMetric> levelMetricsFor(MarketScannerKind kind, const MarketScannerRow& row) {
  std::vector<LevelMetric> m;
  switch (kind) {
    case MarketScannerKind::pivot:
      m.push_back({"Price", rupeeText(row.ltp())});
      m.push_back({"Nearest", pivotLevelLabel(text(row, "nearestLevel"))});
      // Pivot rows carry a fraction.
      m.push_back({"Away", percentText(row.distancePct() * 100)});
      break;
    case MarketScannerKind::capitalization:
      m.push_back({"LTP", rupeeText(row.ltp())});
      m.push_back({"Market cap", compactMoney(num(row, "marketCap"))});
      m.push_back({"Free float", compactMoney(num(row, "floatMarketCap"))});
      m.push_back({"Listed shares", compactQty(num(row, "listedShares"))});
      m.push_back({"Floated shares", compactQty(num(row, "floatedShares"))});
      break;
    case MarketScannerKind::fibonacci: {
      m.push_back({"LTP", rupeeText(row.ltp())});
      m.push_back({"Near level", text(row, "nearestLevelLabel")});
      m.push_back({"Away", percentText(row.distancePct())});
      const auto low = asDouble(row.field("swingLow"));
      const auto high = asDouble(row.field("swingHigh"));
      if (low && high)
        m.push_back({"Fib 0 \u2192 1", rupeeText(*low) + "  \u2192  " + rupeeText(*high)});
      break;
    }
    case MarketScannerKind::supportResistance: {
      m.push_back({"LTP", rupeeText(row.ltp())});
      if (text(row, "origin") == "anchor") {
        m.push_back({"Level", rupeeText(num(row, "level"))});
        m.push_back({"Type", phoneAnchorLabel(text(row, "anchorType"))});
        break;
      }
      const auto support = row.supportZone();
      const auto resistance = row.resistanceZone();
      const auto chosen = text(row, "kind") == "resistance" ? resistance : support;
      if (support) m.push_back({"Support", zoneRange(*support)});
      if (resistance) m.push_back({"Resistance", zoneRange(*resistance)});
      if (!support && !resistance) m.push_back({"Level", rupeeText(num(row, "level"))});
      m.push_back({"Away", percentText(chosen ? chosen->distancePct : row.distancePct())});
      m.push_back({"Touches", std::to_string(chosen ? chosen->touches
                                                    : asInt(row.field("touches")).value_or(0))});
      break;
    }
  }
  return m;
}

std::optional<LevelBadge> levelPrimaryBadge(MarketScannerKind kind, const MarketScannerRow& row) {
  switch (kind) {
    case MarketScannerKind::pivot:
      if (row.flag("breakout")) return LevelBadge{"Breakout", LevelTone::gain};
      if (row.flag("breakdown")) return LevelBadge{"Breakdown", LevelTone::loss};
      if (row.flag("near")) return LevelBadge{"Near", LevelTone::brand};
      return std::nullopt;
    case MarketScannerKind::capitalization:
      return LevelBadge{tierLabel(text(row, "tier")), tierTone(text(row, "tier"))};
    case MarketScannerKind::fibonacci:
      if (text(row, "trend") == "up") return LevelBadge{"Uptrend", LevelTone::gain};
      if (text(row, "trend") == "down") return LevelBadge{"Downtrend", LevelTone::loss};
      return std::nullopt;
    case MarketScannerKind::supportResistance:
      if (text(row, "kind") == "support") return LevelBadge{"Support", LevelTone::gain};
      return LevelBadge{"Resistance", LevelTone::loss};
  }
  return std::nullopt;
}

LevelTone levelRowAccent(MarketScannerKind kind, const MarketScannerRow& row) {
  switch (kind) {
    case MarketScannerKind::pivot:
      if (row.flag("breakdown")) return LevelTone::loss;
      if (row.flag("breakout")) return LevelTone::gain;
      return LevelTone::brand;
    case MarketScannerKind::capitalization:
      return tierTone(text(row, "tier"));
    case MarketScannerKind::fibonacci:
      if (text(row, "trend") == "up") return LevelTone::gain;
      if (text(row, "trend") == "down") return LevelTone::loss;
      return LevelTone::brand;
    case MarketScannerKind::supportResistance:
      return text(row, "kind") == "support" ? LevelTone::gain : LevelTone::loss;
  }
  return LevelTone::brand;
}

std::vector<LevelEntry> pivotLadderLevels(const nlohmann::json& detail) {
  static const char* const kKeys[] = {"r5", "r4", "r3", "r2", "r1", "pp",
                                      "s1", "s2", "s3", "s4", "s5"};
  const nlohmann::json levels = asMap(member(detail, "levels"));
  std::vector<LevelEntry> out;
  for (const char* key : kKeys) {
    const auto v = asDouble(member(levels, key));
    if (!v) continue;
    const LevelTone tone = key[0] == 'r'   ? LevelTone::loss
                           : key[0] == 's' ? LevelTone::gain
                                           : LevelTone::brand;
    out.push_back({pivotLevelLabel(key), *v, tone, {}});
  }
  return out;
}

std::optional<std::size_t> pivotNearestIndex(const std::vector<LevelEntry>& levels, double price) {
  if (!(price > 0)) return std::nullopt;
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (!best || std::fabs(levels[i].value - price) < std::fabs(levels[*best].value - price)) {
      best = i;
    }
  }
  return best;
}

std::optional<std::size_t> pivotNextResistance(const std::vector<LevelEntry>& levels,
                                               double price) {
  std::optional<std::size_t> out;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].value > price) out = i;
  }
  return out;
}

std::optional<std::size_t> pivotNextSupport(const std::vector<LevelEntry>& levels, double price) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].value < price) return i;
  }
  return std::nullopt;
}

std::string pctAway(double price, double level) {
  if (!(price > 0)) return "\u2014";
  const double p = (level - price) / price * 100;
  return (p >= 0 ? "+" : "") + plainFixed(p, std::fabs(p) >= 10 ? 1 : 2) + "%";
}

std::string SrLadderRow::caption() const {
  if (origin == "anchor") return phoneAnchorLabel(anchorType);
  return touchesText(touches);
}

void useScanLevels(MarketScannerKind kind, const nlohmann::json& detail, StockSignals& signals) {
  switch (kind) {
    case MarketScannerKind::pivot: {
      nlohmann::json levels = nlohmann::json::object();
      for (const LevelEntry& l : pivotLadderLevels(detail)) levels[lower(l.name)] = l.value;
      signals.pivot = PivotLevels{.raw = {{"levels", std::move(levels)}}};
      return;
    }
    case MarketScannerKind::fibonacci: {
      nlohmann::json raw = signals.fibonacci ? signals.fibonacci->raw : nlohmann::json::object();
      nlohmann::json levels = nlohmann::json::array();
      if (const nlohmann::json* list = member(detail, "levels"); list && list->is_array()) {
        for (const auto& e : *list) {
          if (!e.is_object()) continue;
          levels.push_back({{"label", asString(member(e, "label"))},
                            {"price", asDouble(member(e, "price")).value_or(0)}});
        }
      }
      raw["levels"] = std::move(levels);
      raw["trend"] = asString(member(detail, "trend"));
      raw["nearestLevelLabel"] = asString(member(detail, "nearestLevelLabel"));
      for (const char* key : {"swingHigh", "swingLow", "swingHighDate", "swingLowDate"}) {
        const nlohmann::json* v = member(detail, key);
        if (v && !v->is_null()) raw[key] = *v;
      }
      signals.fibonacci = FibLadder{.raw = std::move(raw)};
      return;
    }
    case MarketScannerKind::supportResistance: {
      nlohmann::json ladder = nlohmann::json::array();
      for (const SrLadderRow& r : srLadderRows(detail)) {
        ladder.push_back({{"kind", r.kind},
                          {"price", r.price},
                          {"touches", r.touches},
                          {"origin", r.origin},
                          {"anchorType", r.anchorType}});
      }
      signals.sr = SrLadder{.raw = {{"ladder", std::move(ladder)}}};
      return;
    }
    case MarketScannerKind::capitalization:
      return;
  }
}

std::vector<SrLadderRow> srLadderRows(const nlohmann::json& detail) {
  auto read = [](const nlohmann::json& m, const char* priceKey) {
    SrLadderRow r;
    r.kind = asString(member(m, "kind"));
    r.price = asDouble(member(m, priceKey)).value_or(0);
    r.touches = static_cast<int>(asInt(member(m, "touches")).value_or(0));
    r.origin = asString(member(m, "origin"));
    r.anchorType = asString(member(m, "anchorType"));
    r.distancePct = asDouble(member(m, "distancePct")).value_or(0);
    return r;
  };
  std::vector<SrLadderRow> out;
  const nlohmann::json* ladder = member(detail, "ladder");
  if (ladder && ladder->is_array()) {
    for (const auto& e : *ladder) {
      if (!e.is_object()) continue;
      SrLadderRow r = read(e, "price");
      // Ladder entries carry their distance as a fraction of the price.
      r.distancePct *= 100;
      out.push_back(std::move(r));
    }
  }
  // Without a ladder the detail (or the result row standing in for it) is the one level; its
  // distance is already a percent, as on the result row.
  if (out.empty()) out.push_back(read(detail, "level"));
  return out;
}

std::vector<LevelEntry> srInspectorLevels(const nlohmann::json& detail) {
  std::vector<const nlohmann::json*> entries;
  const nlohmann::json* ladder = member(detail, "ladder");
  if (ladder && ladder->is_array()) {
    for (const auto& e : *ladder) {
      if (e.is_object()) entries.push_back(&e);
    }
  }
  auto distance = [](const nlohmann::json* e) {
    return asDouble(member(*e, "distancePct")).value_or(0);
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](auto* a, auto* b) { return distance(a) < distance(b); });
  std::vector<LevelEntry> out;
  int supports = 0, resistances = 0;
  for (const nlohmann::json* e : entries) {
    const bool support = asString(member(*e, "kind")) == "support";
    LevelEntry l;
    l.name = support ? "S" + std::to_string(++supports) : "R" + std::to_string(++resistances);
    l.value = asDouble(member(*e, "price")).value_or(0);
    l.tone = support ? LevelTone::gain : LevelTone::loss;
    l.note = asString(member(*e, "origin")) == "anchor"
                 ? deskAnchorLabel(asString(member(*e, "anchorType")))
                 : touchesText(asInt(member(*e, "touches")).value_or(0));
    out.push_back(std::move(l));
  }
  return out;
}

std::string deskAnchorLabel(const std::string& type) {
  if (type == "week52High") return "52W high";
  if (type == "week52Low") return "52W low";
  if (type == "recentSwingHigh") return "Recent high";
  if (type == "recentSwingLow") return "Recent low";
  return "Key level";
}

std::vector<std::pair<std::string, double>> pivotLevelMap(const nlohmann::json* value) {
  std::vector<std::pair<std::string, double>> out;
  const nlohmann::json map = asMap(value);
  for (auto it = map.begin(); it != map.end(); ++it) {
    const auto v = asDouble(&it.value());
    if (v && *v > 0) out.emplace_back(lower(it.key()), *v);
  }
  return out;
}

namespace {

std::optional<double> levelAt(const std::vector<std::pair<std::string, double>>& levels,
                              const std::string& key) {
  for (const auto& [k, v] : levels) {
    if (k == key) return v;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> pivotAway(const MarketScannerRow& row) {
  const auto price = levelAt(pivotLevelMap(row.field("levels")), lower(text(row, "nearestLevel")));
  if (!price || !(row.ltp() > 0)) return std::nullopt;
  return std::fabs(*price - row.ltp()) / row.ltp() * 100;
}

std::optional<PivotSignal> pivotSignal(const MarketScannerRow& row) {
  auto levelOf = [](const nlohmann::json* v) -> std::optional<std::string> {
    if (v && v->is_string() && !v->get_ref<const std::string&>().empty()) {
      return lower(v->get<std::string>());
    }
    return std::nullopt;
  };
  for (const char* kind : {"breakout", "breakdown"}) {
    if (signalled(row.field(kind))) return PivotSignal{kind, levelOf(row.field(kind))};
  }
  if (row.flag("near")) return PivotSignal{"near", levelOf(row.field("nearestLevel"))};
  return std::nullopt;
}

std::optional<std::string> pivotZone(const MarketScannerRow& row) {
  std::string zone = text(row, "zone");
  if (zone.empty() || zone == "unknown") {
    auto levels = pivotLevelMap(row.field("levels"));
    const double ltp = row.ltp();
    if (levels.empty() || !(ltp > 0)) return std::nullopt;
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (ltp > levels.front().second) {
      zone = "above_" + levels.front().first;
    } else if (ltp < levels.back().second) {
      zone = "below_" + levels.back().first;
    } else {
      for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        if (levels[i + 1].second <= ltp && ltp <= levels[i].second) {
          zone = "between_" + levels[i + 1].first + "_" + levels[i].first;
          break;
        }
      }
    }
  }
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= zone.size();) {
    const std::size_t cut = std::min(zone.find('_', at), zone.size());
    parts.push_back(zone.substr(at, cut - at));
    at = cut + 1;
  }
  if (parts.size() == 2 && parts[0] == "above") return "Above " + pivotLevelLabel(parts[1]);
  if (parts.size() == 2 && parts[0] == "below") return "Below " + pivotLevelLabel(parts[1]);
  if (parts.size() == 3 && parts[0] == "between") {
    return "Between " + pivotLevelLabel(parts[1]) + " and " + pivotLevelLabel(parts[2]);
  }
  return std::nullopt;
}

std::pair<bool, std::optional<SrZone>> srNear(const MarketScannerRow& row) {
  const auto s = row.supportZone();
  const auto r = row.resistanceZone();
  const std::string kind = text(row, "kind");
  if (kind == "support") {
    if (s) return {true, s};
    return {false, r};
  }
  if (kind == "resistance") {
    if (r) return {false, r};
    if (s) return {true, s};
    return {false, std::nullopt};
  }
  if (s && r) {
    if (s->distancePct > r->distancePct) return {false, r};
    return {true, s};
  }
  if (s) return {true, s};
  if (r) return {false, r};
  return {false, std::nullopt};
}

std::string levelCountTitle(MarketScannerKind kind, const MarketScannerQuery& q,
                            std::int64_t count) {
  const std::string n = std::to_string(count);
  const std::string base = count == 1 ? "1 stock" : n + " stocks";
  switch (kind) {
    case MarketScannerKind::supportResistance:
      if (q.type == "support") return base + " near support";
      if (q.type == "resistance") return base + " near resistance";
      return base + " near support or resistance";
    case MarketScannerKind::fibonacci:
      if (q.levels.size() == 1) return base + " at " + formatNumber(q.levels[0]);
      return base + " at a Fibonacci level";
    case MarketScannerKind::capitalization: {
      const std::string noun = count == 1 ? "company" : "companies";
      if (q.tiers.empty() || q.tiers.size() >= 3) return n + " " + noun;
      std::vector<std::string> named;
      for (const auto& [key, word] : {std::pair<const char*, const char*>{"high", "large"},
                                      {"mid", "medium"},
                                      {"low", "small"}}) {
        if (std::find(q.tiers.begin(), q.tiers.end(), key) != q.tiers.end()) named.push_back(word);
      }
      std::string words;
      for (const auto& w : named) words += (words.empty() ? "" : " and ") + w;
      return n + " " + words + " " + noun;
    }
    case MarketScannerKind::pivot:
      if (q.signal == "near") {
        return base + " near " + (q.pivotLevel ? pivotLevelLabel(*q.pivotLevel) : "a level");
      }
      if (q.signal == "breakout") return count == 1 ? "1 breakout" : n + " breakouts";
      if (q.signal == "breakdown") return count == 1 ? "1 breakdown" : n + " breakdowns";
      if (q.pivotLevel) return base + " nearest " + pivotLevelLabel(*q.pivotLevel);
      return base;
  }
  return base;
}

std::optional<std::string> levelQueryDetail(MarketScannerKind kind, const MarketScannerQuery& q) {
  switch (kind) {
    case MarketScannerKind::pivot:
      return pivotMethodLabel(q.method) + " \u00b7 \u00b1" + fractionPct(q.proximity);
    case MarketScannerKind::capitalization:
      return std::nullopt;
    case MarketScannerKind::fibonacci: {
      std::string out = periodLabel(q.lookback);
      if (q.swingSize != "all") {
        std::string size = q.swingSize;
        for (std::size_t at = size.find("min"); at != std::string::npos; at = size.find("min")) {
          size.erase(at, 3);
        }
        out += " \u00b7 " + size + "%+ move";
      }
      return out + " \u00b7 \u00b1" + fractionPct(q.tolerance);
    }
    case MarketScannerKind::supportResistance:
      return std::to_string(q.minTouches) + "+ touches \u00b7 strength " +
             std::to_string(q.strength) + "+";
  }
  return std::nullopt;
}

LevelEmptyAction levelEmptyAction(MarketScannerKind kind, const MarketScannerQuery& q) {
  switch (kind) {
    case MarketScannerKind::supportResistance:
      if (q.nearMinPct != 0 || q.nearMaxPct != 8) return LevelEmptyAction::nearBandWide;
      break;
    case MarketScannerKind::fibonacci:
      if (!q.levels.empty()) return LevelEmptyAction::anyLevel;
      if (q.swingSize != "all") return LevelEmptyAction::anyMove;
      break;
    case MarketScannerKind::pivot:
      if (q.pivotLevel) return LevelEmptyAction::allLevels;
      if (q.signal) return LevelEmptyAction::allStocks;
      break;
    case MarketScannerKind::capitalization:
      if (q.sector) return LevelEmptyAction::allSectors;
      break;
  }
  return LevelEmptyAction::reset;
}

std::string levelEmptyActionLabel(LevelEmptyAction action) {
  switch (action) {
    case LevelEmptyAction::nearBandWide:
      return "Up to 8%";
    case LevelEmptyAction::anyLevel:
      return "Any level";
    case LevelEmptyAction::anyMove:
      return "Any move";
    case LevelEmptyAction::allLevels:
      return "All levels";
    case LevelEmptyAction::allStocks:
      return "All stocks";
    case LevelEmptyAction::allSectors:
      return "All sectors";
    case LevelEmptyAction::reset:
      break;
  }
  return "Reset";
}

std::optional<double> levelColumnWidth(LevelColumn column) {
  switch (column) {
    case LevelColumn::stock:
      return std::nullopt;
    case LevelColumn::sector:
      return 160;
    case LevelColumn::priceSits:
      return 150;
    case LevelColumn::ltp:
      return 88;
    case LevelColumn::change:
      return 92;
    case LevelColumn::signal:
      return 100;
    case LevelColumn::nearest:
      return 124;
    case LevelColumn::levelPrice:
    case LevelColumn::fibLevelPrice:
      return 96;
    case LevelColumn::size:
      return 92;
    case LevelColumn::marketCap:
      return 132;
    case LevelColumn::floatCap:
      return 128;
    case LevelColumn::floatPct:
      return 84;
    case LevelColumn::shares:
      return 104;
    case LevelColumn::floatShares:
      return 120;
    case LevelColumn::trend:
      return 104;
    case LevelColumn::fibLevel:
      return 120;
    case LevelColumn::moveSize:
      return 88;
    case LevelColumn::swing:
      return 150;
    case LevelColumn::zone:
      return 128;
    case LevelColumn::away:
      return 76;
    case LevelColumn::touches:
      return 78;
    case LevelColumn::lastTouch:
    case LevelColumn::near:
      return 104;
  }
  return std::nullopt;
}

std::vector<LevelColumn> levelColumnsFor(MarketScannerKind kind,
                                         const std::optional<MarketScannerResponse>& response,
                                         double width) {
  using C = LevelColumn;
  std::vector<std::pair<C, int>> cols;
  switch (kind) {
    case MarketScannerKind::pivot: {
      bool anyChange = false;
      if (response) {
        for (const auto& row : response->results) {
          anyChange |= asDouble(row.field("changePct")).has_value();
        }
      }
      cols = {{C::stock, 0}, {C::sector, 5}, {C::priceSits, 4}, {C::ltp, 1}};
      if (anyChange) cols.push_back({C::change, 1});
      cols.insert(cols.end(), {{C::signal, 0}, {C::nearest, 0}, {C::levelPrice, 3}});
      break;
    }
    case MarketScannerKind::capitalization: {
      std::set<std::string> tiers;
      if (response) {
        for (const auto& row : response->results) tiers.insert(asString(row.field("tier")));
      }
      cols = {{C::stock, 0},      {C::sector, 5},
              {C::ltp, 1},        {C::size, tiers.size() > 1 ? 0 : 6},
              {C::marketCap, 0},  {C::floatCap, 2},
              {C::floatPct, 2},   {C::shares, 3},
              {C::floatShares, 4}};
      break;
    }
    case MarketScannerKind::fibonacci:
      cols = {{C::stock, 0},    {C::sector, 5},        {C::ltp, 1},      {C::trend, 0},
              {C::fibLevel, 0}, {C::fibLevelPrice, 3}, {C::moveSize, 2}, {C::swing, 4}};
      break;
    case MarketScannerKind::supportResistance:
      cols = {{C::stock, 0}, {C::sector, 5},  {C::ltp, 1},       {C::zone, 0},
              {C::away, 0},  {C::touches, 2}, {C::lastTouch, 3}, {C::near, 4}};
      break;
  }
  std::vector<DeskFitColumn> fit;
  for (const auto& [c, priority] : cols) fit.push_back({levelColumnWidth(c), priority});
  std::vector<LevelColumn> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, 176)) out.push_back(cols[i].first);
  return out;
}

int levelFineTuneChanges(MarketScannerKind kind, const MarketScannerQuery& q,
                         const MarketScannerDiscovery& discovery) {
  const MarketScannerQuery d = MarketScannerQuery::fromDiscovery(kind, discovery);
  auto pct = [](double a, double b) { return std::fabs(a - b) > 1e-6 ? 1 : 0; };
  switch (kind) {
    case MarketScannerKind::pivot:
      return (q.method != d.method) + pct(q.proximity, d.proximity);
    case MarketScannerKind::supportResistance:
      return (q.minTouches != d.minTouches) + (q.strength != d.strength) +
             pct(q.proximity, d.proximity);
    case MarketScannerKind::fibonacci:
      return (q.lookback != d.lookback) + pct(q.tolerance, d.tolerance) +
             (q.swingSize != d.swingSize);
    case MarketScannerKind::capitalization:
      break;
  }
  return 0;
}

}  // namespace veltaro

namespace veltaro {

PivotLevelGroups pivotLevelGroups(const std::vector<std::string>& keys) {
  PivotLevelGroups g;
  for (const auto& k : keys) {
    if (k.empty()) continue;
    if (k[0] == 'r') {
      g.resistance.push_back(k);
    } else if (k[0] == 's') {
      g.support.push_back(k);
    }
  }
  if (std::find(keys.begin(), keys.end(), "pp") != keys.end()) g.pivot.push_back("pp");
  return g;
}

LevelTone pivotLevelTone(const std::string& key) {
  const std::string k = lower(key);
  if (!k.empty() && k[0] == 'r') return LevelTone::loss;
  if (!k.empty() && k[0] == 's') return LevelTone::gain;
  return LevelTone::secondary;
}

std::string pivotAdvancedSummary(const MarketScannerQuery& q) {
  return pivotMethodLabel(q.method) + " \u00b7 " + periodLabel(q.timeframe) + " \u00b7 within " +
         fractionPct(q.proximity);
}

std::string srAdvancedSummary(const MarketScannerQuery& q) {
  return std::to_string(q.minTouches) + "+ tests \u00b7 strength " + std::to_string(q.strength) +
         " \u00b7 within " + fractionPct(q.proximity);
}

const std::vector<SrBandPill>& srBandPills() {
  static const std::vector<SrBandPill> pills{
      {"Tight", 1.0, 2.0}, {"Normal", 0.0, 4.0}, {"Wide", 0.0, 8.0}};
  return pills;
}

bool percentChipSelected(double chip, double current) {
  return std::abs(chip - current) < 0.0001;
}

std::map<std::string, std::int64_t> capTierCounts(const MarketScannerDiscovery& discovery) {
  std::map<std::string, std::int64_t> counts;
  const nlohmann::json* summary = member(discovery.json(), "tierSummary");
  if (summary == nullptr || !summary->is_array()) return counts;
  for (const auto& entry : *summary) {
    if (!entry.is_object()) continue;
    counts[asString(member(entry, "tier"))] = asInt(member(entry, "count")).value_or(0);
  }
  return counts;
}

std::string fibSwingSizeLabel(const std::string& key) {
  if (key == "all") return "Any";
  std::string rest = key;
  for (auto at = rest.find("min"); at != std::string::npos; at = rest.find("min"))
    rest.erase(at, 3);
  return "\u2265" + rest + "%";
}

LevelStat levelHeaderThirdStat(MarketScannerKind kind, const MarketScannerRow& row) {
  switch (kind) {
    case MarketScannerKind::pivot: {
      std::string v = text(row, "nearestLevel");
      for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return {"NEAREST", v, LevelTone::brand};
    }
    case MarketScannerKind::capitalization: {
      const std::string tier = text(row, "tier");
      return {"SIZE", tierLabel(tier), tierTone(tier)};
    }
    case MarketScannerKind::fibonacci:
      return {"LEVEL", text(row, "nearestLevelLabel"), LevelTone::brand};
    case MarketScannerKind::supportResistance: {
      const bool support = text(row, "kind") == "support";
      return {support ? "SUPPORT" : "RESIST",
              std::to_string(asInt(row.field("touches")).value_or(0)) + "T",
              support ? LevelTone::gain : LevelTone::loss};
    }
  }
  return {"", "", LevelTone::brand};
}

std::optional<double> levelChangePct(const nlohmann::json& map) {
  const nlohmann::json* ltp = member(map, "ltp");
  if (ltp == nullptr || ltp->is_null()) ltp = member(map, "price");
  const auto price = asDouble(ltp);
  const auto prev = asDouble(member(map, "prevClose"));
  if (!price || !prev || *prev == 0) return std::nullopt;
  return (*price - *prev) / *prev * 100;
}

std::optional<std::string> levelRowSignal(const MarketScannerRow& row) {
  auto flag = [&](std::string_view key) {
    const nlohmann::json* v = row.field(key);
    return v != nullptr && v->is_boolean() && v->get<bool>();
  };
  if (flag("breakout")) return "breakout";
  if (flag("breakdown")) return "breakdown";
  if (flag("near")) return "near";
  return std::nullopt;
}

LevelPreviewReadout levelPreviewReadout(MarketScannerKind kind, const MarketScannerQuery& query,
                                        const MarketScannerRow& row) {
  switch (kind) {
    case MarketScannerKind::pivot: {
      std::string nearest = text(row, "nearestLevel");
      for (char& c : nearest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const std::string context = "nearest " + nearest;
      const auto signal = levelRowSignal(row);
      if (signal == "breakout")
        return {context, "Breaking above resistance", "price > R1", LevelTone::gain,
                "pivot-breakout"};
      if (signal == "breakdown")
        return {context, "Breaking below support", "price < S1", LevelTone::loss,
                "pivot-breakdown"};
      if (signal == "near")
        return {context, "Resting on a pivot level", "within " + fractionPct(query.proximity),
                LevelTone::brand, "pivot-near"};
      return {context, "All pivot levels", "R4\u2013S4 around price", LevelTone::brand,
              "pivot-all"};
    }
    case MarketScannerKind::supportResistance: {
      const std::string context =
          text(row, "origin") == "anchor"
              ? phoneAnchorLabel(text(row, "anchorType"))
              : std::to_string(asInt(row.field("touches")).value_or(0)) + " touches";
      const std::string zone = text(row, "kind");
      if (zone == "support")
        return {context, "Holding above support", "floor that held", LevelTone::gain, "sr-support"};
      if (zone == "resistance")
        return {context, "Capped under resistance", "ceiling that held", LevelTone::loss,
                "sr-resistance"};
      return {context, "Support & resistance band", "levels around price", LevelTone::brand,
              "sr-both"};
    }
    case MarketScannerKind::fibonacci: {
      const std::string trend = text(row, "trend");
      LevelPreviewReadout r{"near " + text(row, "nearestLevelLabel"), "", "", LevelTone::brand,
                            "fib-row-" + trend};
      r.caption = plainFixed(row.distancePct(), 2) + "% away";
      // Only an uptrend reads as a bounce; any other trend, a missing one too, as a pullback.
      if (trend == "up") {
        r.headline = "Bouncing in an uptrend";
        r.tone = LevelTone::gain;
      } else {
        r.headline = "Pulling back in a downtrend";
        r.tone = LevelTone::loss;
      }
      return r;
    }
    case MarketScannerKind::capitalization:
      break;
  }
  return {"", "", "", LevelTone::brand, ""};
}

double capScalePosition(double amount) {
  const double v = std::clamp(amount, 1e8, 1e11);
  return std::clamp((std::log(v) - std::log(1e8)) / (std::log(1e11) - std::log(1e8)), 0.0, 1.0);
}

CapFloat capFloat(double listed, double floated) {
  if (listed <= 0) return {};
  return {std::clamp(floated / listed, 0.0, 1.0), std::clamp(listed - floated, 0.0, listed)};
}

std::string capFloatPercent(double ratio) {
  const double pct = ratio * 100;
  return plainFixed(pct, pct < 10 ? 1 : 0) + "%";
}

std::pair<int, int> capFloatWeights(double ratio) {
  const auto weight = [](double x) {
    return std::clamp(static_cast<int>(std::lround(x * 1000)), 1, 1000);
  };
  return {weight(ratio), weight(1 - ratio)};
}

std::optional<Day> levelPickerDay(const MarketScannerQuery& query,
                                  const std::optional<MarketScannerResponse>& response) {
  if (query.date) return query.date;
  if (response && response->date) return localDay(*response->date);
  return std::nullopt;
}

}  // namespace veltaro

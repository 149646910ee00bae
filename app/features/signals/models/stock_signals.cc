#include "app/features/signals/models/stock_signals.h"

#include "app/features/market_scanners/utils/json_values.h"

namespace veltaro {

namespace {

const nlohmann::json* section(const nlohmann::json& body, const char* key) {
  const auto* v = member(body, key);
  return v && v->is_object() ? v : nullptr;
}

std::vector<nlohmann::json> objects(const nlohmann::json& s, const char* key) {
  std::vector<nlohmann::json> out;
  const auto* list = member(s, key);
  if (!list || !list->is_array()) return out;
  for (const auto& item : *list) {
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

double num(const nlohmann::json& s, const char* key) {
  return asDouble(member(s, key)).value_or(0);
}

}  // namespace

std::string SrLevel::kind() const {
  return asString(member(json, "kind"));
}

std::optional<double> PivotLevels::level(const std::string& name) const {
  const auto* v = member(levels, name);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

const std::vector<DowRow>& StockSignals::dowRows(DowKind kind) const {
  static const std::vector<DowRow> kNone;
  auto it = dow.find(kind);
  return it == dow.end() ? kNone : it->second;
}

StockSignals StockSignals::fromJson(const nlohmann::json& body) {
  StockSignals s;
  s.json = body;
  const auto* dow = section(body, "dow");
  const std::pair<DowKind, const char*> kinds[] = {{DowKind::level, "level"},
                                                   {DowKind::swing, "swing"},
                                                   {DowKind::trendline, "trendline"},
                                                   {DowKind::range, "range"}};
  for (const auto& [kind, key] : kinds) {
    auto& rows = s.dow[kind];
    if (!dow) continue;
    for (auto& row : objects(*dow, key)) rows.push_back(DowRow{std::move(row)});
  }
  if (const auto* v = section(body, "pva")) s.pva = *v;
  if (const auto* v = section(body, "sr")) {
    SrLadder ladder;
    for (auto& level : objects(*v, "ladder")) ladder.levels.push_back(SrLevel{std::move(level)});
    s.sr = std::move(ladder);
  }
  if (const auto* v = section(body, "pivot")) {
    PivotLevels p;
    const auto* levels = member(*v, "levels");
    if (levels && levels->is_object()) p.levels = *levels;
    s.pivot = std::move(p);
  }
  if (const auto* v = section(body, "fibonacci")) {
    s.fibonacci = FibLadder{*v, objects(*v, "levels"), asString(member(*v, "nearestLevelLabel")),
                            asString(member(*v, "trend"))};
  }
  if (const auto* v = section(body, "channel")) {
    s.channel = ChannelFit{num(*v, "upper"),
                           num(*v, "middle"),
                           num(*v, "lower"),
                           num(*v, "slopePerBar"),
                           asString(member(*v, "fromDate")),
                           asString(member(*v, "toDate"))};
  }
  if (const auto* v = section(body, "trend")) {
    s.trend = TrendRead{num(*v, "highNew"),
                        num(*v, "lowNew"),
                        num(*v, "highOld"),
                        num(*v, "lowOld"),
                        asString(member(*v, "highDate")),
                        asString(member(*v, "lowDate")),
                        asString(member(*v, "highSeq")),
                        asString(member(*v, "lowSeq"))};
  }
  if (const auto* v = section(body, "strongTrend")) {
    s.strongTrend = StrongTrendRead{objects(*v, "highRun"), objects(*v, "lowRun"),
                                    asString(member(*v, "trend")) == "strongUp"};
  }
  if (const auto* v = section(body, "consolidation")) {
    s.consolidation = ConsolidationRead{num(*v, "upperRange"), num(*v, "lowerRange"),
                                        num(*v, "midRange"), num(*v, "widthPct")};
  }
  return s;
}

}  // namespace veltaro

#include "app/features/breakout_signals/models/dow_signal.h"

#include "app/features/market_scanners/utils/json_values.h"

namespace veltaro {

namespace {
std::optional<DowAnchor> anchor(const nlohmann::json& row, const char* key) {
  const auto* v = member(row, key);
  if (!v || !v->is_object()) return std::nullopt;
  return DowAnchor::fromJson(*v);
}
}  // namespace

DowAnchor DowAnchor::fromJson(const nlohmann::json& object) {
  return {asString(member(object, "date")), asDouble(member(object, "price")).value_or(0)};
}

double DowRow::level() const {
  return asDouble(member(json, "level")).value_or(0);
}
std::string DowRow::kind() const {
  return asString(member(json, "kind"));
}
std::string DowRow::brokeOn() const {
  return asString(member(json, "brokeOn"));
}
std::optional<DowAnchor> DowRow::anchorA() const {
  return anchor(json, "anchorA");
}
std::optional<DowAnchor> DowRow::anchorB() const {
  return anchor(json, "anchorB");
}
double DowRow::slopePerBar() const {
  return asDouble(member(json, "slopePerBar")).value_or(0);
}

}  // namespace veltaro

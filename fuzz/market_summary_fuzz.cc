// The market summary readers: the strict cache reader fails only with its conversion error and
// what it reads survives a round trip; the snapshot, live-summary and status readers take any
// JSON without failing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/models/json_fields.h"
#include "app/core/platform/http/json_depth.h"
#include "app/features/market/models/market_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!veltaro::jsonNestingWithin(text)) return 0;
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;
  try {
    auto summary = veltaro::MarketSummary::fromJson(json);
    (void)summary.toString();
    if (veltaro::MarketSummary::fromJson(summary.toJson()) != summary) std::abort();
  } catch (const veltaro::JsonConversionError&) {
  }
  auto snapshot = veltaro::parseSnapshot(json);
  auto live = veltaro::parseLiveSummary(json);
  auto status = veltaro::applyStatusToSummary(snapshot, json);
  for (const auto* s : {&snapshot, &live, &status}) {
    if (s->marketStatus != "open" && s->marketStatus != "closed") std::abort();
    (void)s->toJson();
  }
  return 0;
}

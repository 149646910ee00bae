/*
 * Turns the raw JSON of one scan row into chart shapes. buildSmcOverlay picks a builder by
 * row.kind; the builder walks a list inside row.raw in its given order, drops entries without a
 * usable price and colours the rest by direction. Pool, band and event lists are cut to the
 * kSmcMax limits and only their leading entries are labelled, so the order in which a list arrives
 * decides what is drawn.
 */
#include "app/features/smc/models/smc_overlay.h"

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

using json = nlohmann::json;

constexpr Color kZigZagGreen = Color::hex(0x009E72);

std::optional<Day> dateOf(const json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  return parseIsoDay(asString(value));
}

std::optional<std::string> textOf(const json& object, const char* key) {
  const json* v = member(object, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  return asString(v);
}

// The pointers lead into row.raw, so they hold only while the row lives unchanged. A missing or
// non-array list gives an empty result, which leaves the callers' loops with nothing to do.
std::vector<const json*> itemsOf(const SmcRow& row, const std::string& key) {
  std::vector<const json*> out;
  const json* list = member(row.raw, key);
  if (list == nullptr || !list->is_array()) return out;
  for (const json& e : *list) {
    if (e.is_object()) out.push_back(&e);
  }
  return out;
}

bool isTrue(const json* v) {
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

Color sideColor(bool positive) {
  return positive ? AppColors::gain() : AppColors::loss();
}

SmcChartOverlay structureOverlay(const SmcRow& row) {
  SmcChartOverlay o;
  const std::string& b = row.bucket;
  const bool positive = row.pointsUp();
  // A row for which pointsUp is false, even one with no direction, gets the loss colour and a
  // bearish marker.
  const Color color = sideColor(positive);
  SmcChartZigZag zz{.color = kZigZagGreen};
  for (const json* swing : itemsOf(row, "swings")) {
    const auto date = dateOf(member(*swing, "date"));
    const auto price = asDouble(member(*swing, "price"));
    if (date && price) zz.points.push_back({*date, *price});
  }
  // One point makes no segment, so the zig-zag stays unset below two dated and priced swings.
  if (zz.points.size() >= 2) o.zigZag = std::move(zz);
  const auto level = asDouble(row.at("brokenLevel"));
  const auto levelDate = dateOf(row.at("brokenLevelDate"));
  if (level) {
    o.lines.push_back({.price = *level,
                       .color = color,
                       .label = b + "  " + smcChartPrice(*level),
                       .dashed = true,
                       .emphasis = true});
    // The marker sits at the broken level, so a date without a level draws nothing.
    if (levelDate) {
      o.markers.push_back(
          {.date = *levelDate, .price = *level, .color = color, .bearish = !positive});
    }
  }
  return o;
}

SmcChartOverlay liquidityOverlay(const SmcRow& row) {
  SmcChartOverlay o;
  std::size_t kept = 0;
  for (const json* pool : itemsOf(row, "pools")) {
    const auto price = asDouble(member(*pool, "level"));
    if (!price) continue;
    const bool buy = asString(member(*pool, "side")) == "buy";
    const json* u = member(*pool, "unswept");
    // Takes a boolean true or the string "true". A pool with no such field is drawn like a swept
    // one: dashed and without emphasis.
    const bool unswept = isTrue(u) || (u != nullptr && u->is_string() && asString(u) == "true");
    SmcChartLine line{
        .price = *price, .color = sideColor(buy), .dashed = !unswept, .emphasis = unswept};
    // Counts priced pools only: with levels none, 100, 110, 120 and 130, the tags go to 100, 110
    // and 120.
    if (kept < 3) line.label = smcChartPrice(*price);
    ++kept;
    if (o.lines.size() < kSmcMaxPoolLines) o.lines.push_back(std::move(line));
  }
  return o;
}

SmcChartOverlay bandsOverlay(const SmcRow& row, const std::string& listKey) {
  SmcChartOverlay o;
  std::size_t kept = 0;
  for (const json* band : itemsOf(row, listKey)) {
    const auto low = asDouble(member(*band, "low"));
    const auto high = asDouble(member(*band, "high"));
    if (!low || !high) continue;
    const auto kind = textOf(*band, "kind");
    const auto type = textOf(*band, "type");
    const auto pattern = textOf(*band, "pattern");
    // An absent kind or type compares unequal to the text, so a band with neither takes the loss
    // colour.
    const bool positive = kind == "bullish" || type == "demand";
    const bool used = isTrue(member(*band, "mitigated")) || isTrue(member(*band, "filled")) ||
                      isTrue(member(*band, "tested"));
    SmcChartZone zone{.low = *low, .high = *high, .color = sideColor(positive), .used = used};
    if (kept < 4) {
      // The first non-empty text wins: an empty pattern with kind "bullish" gives the label
      // "bullish".
      for (const auto& t : {pattern, kind, type}) {
        if (t && !t->empty()) {
          zone.label = *t;
          break;
        }
      }
    }
    ++kept;
    if (o.zones.size() < kSmcMaxBands) o.zones.push_back(std::move(zone));
  }
  return o;
}

SmcChartOverlay eventsOverlay(const SmcRow& row, bool sweeps) {
  SmcChartOverlay o;
  std::size_t kept = 0;
  for (const json* event : itemsOf(row, sweeps ? "sweeps" : "traps")) {
    const auto price = asDouble(member(*event, "level"));
    if (!price) continue;
    const bool bullish = asString(member(*event, "kind")) == "bullish";
    const Color color = sideColor(bullish);
    // Must be read before kept goes up, or no event would be tagged and emphasised.
    const bool first = kept == 0;
    ++kept;
    if (o.lines.size() < kSmcMaxEventLines) {
      o.lines.push_back({.price = *price,
                         .color = color,
                         .label = first ? std::optional(smcChartPrice(*price)) : std::nullopt,
                         .dashed = true,
                         .emphasis = first});
    }
    const auto date = dateOf(member(*event, sweeps ? "sweepDate" : "pierceDate"));
    // Lines and markers fill up separately. Of six priced events whose second has no date, lines
    // show events 1 to 5 and markers 1, 3, 4, 5 and 6.
    if (date && o.markers.size() < kSmcMaxEventMarkers) {
      o.markers.push_back({.date = *date, .price = *price, .color = color, .bearish = !bullish});
    }
  }
  return o;
}

}  // namespace

std::string smcChartPrice(double value) {
  // The test sees the unrounded value, so 999.96 still asks for one decimal.
  return plainFixed(value, value >= 1000 ? 0 : 1);
}

SmcChartOverlay buildSmcOverlay(const SmcRow& row) {
  switch (row.kind) {
    case SmcConcept::structure:
      return structureOverlay(row);
    case SmcConcept::liquidity:
      return liquidityOverlay(row);
    case SmcConcept::orderBlocks:
      return bandsOverlay(row, "orderBlocks");
    case SmcConcept::fvg:
      return bandsOverlay(row, "fvgs");
    case SmcConcept::zones:
      return bandsOverlay(row, "zones");
    case SmcConcept::falseBreakout:
      return eventsOverlay(row, false);
    case SmcConcept::sweep:
      return eventsOverlay(row, true);
  }
  return {};
}

}  // namespace veltaro

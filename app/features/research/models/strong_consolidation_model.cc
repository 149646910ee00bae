/*
 * Reads and writes a consolidating pick and works out how wide its price box is. Documents become
 * a map first and then pass through fromJson, with shared helpers handling the common fields at
 * both ends. The width is derived from the two bounds on each call and is not stored, so it
 * follows any change to them.
 */
#include "app/features/research/models/strong_consolidation_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

StrongConsolidationModel StrongConsolidationModel::fromJson(const CloudJson& j) {
  StrongConsolidationModel m;
  readHead(j, m);
  m.consolidationRangeUpper = requiredNumber(j, "consolidationRangeUpper");
  m.consolidationRangeLower = requiredNumber(j, "consolidationRangeLower");
  m.nextSupport = requiredNumber(j, "nextSupport");
  m.nextResistance = requiredNumber(j, "nextResistance");
  // The counts are whole numbers and, like entryPrice, optional. The members have no separate mark
  // for an absent value.
  m.consolidationDays = optionalWhole(j, "consolidationDays");
  m.upperRangeTouches = optionalWhole(j, "upperRangeTouches");
  m.lowerRangeTouches = optionalWhole(j, "lowerRangeTouches");
  m.entryPrice = optionalNumber(j, "entryPrice");
  readTail(j, m);
  return m;
}

StrongConsolidationModel StrongConsolidationModel::fromFirestore(const DocumentSnapshot& document) {
  return fromJson(documentMap(document, {"date", "publishedAt", "createdAt", "updatedAt"}));
}

std::string StrongConsolidationModel::consolidationRangeDisplay() const {
  // The lower bound comes first in the text, though the record lists the upper one first.
  return money(consolidationRangeLower) + " - " + money(consolidationRangeUpper);
}

double StrongConsolidationModel::rangeWidth() const {
  // Written as a negated test so that a NaN lower bound also returns 0, along with zero and
  // negative ones; it keeps the division below from a zero divisor.
  if (!(consolidationRangeLower > 0)) return 0;
  // Relative to the lower bound: 410 to 455.5 gives 45.5 / 410 * 100, about 11.10. Bounds in
  // reverse order give a negative width.
  return (consolidationRangeUpper - consolidationRangeLower) / consolidationRangeLower * 100;
}

std::string StrongConsolidationModel::rangeWidthDisplay() const {
  return fixed(rangeWidth(), 2) + "%";
}

std::string StrongConsolidationModel::dateDisplay() const {
  // Qualified because the member's own name would otherwise be found first, and it takes no
  // argument.
  return premium_fields::dateDisplay(date);
}

CloudJson StrongConsolidationModel::toJson() const {
  CloudJson j = CloudJson::object();
  writeHead(j, *this);
  j["consolidationRangeUpper"] = consolidationRangeUpper;
  j["consolidationRangeLower"] = consolidationRangeLower;
  j["nextSupport"] = nextSupport;
  j["nextResistance"] = nextResistance;
  j["consolidationDays"] = consolidationDays;
  j["upperRangeTouches"] = upperRangeTouches;
  j["lowerRangeTouches"] = lowerRangeTouches;
  j["entryPrice"] = entryPrice;
  writeTail(j, *this);
  return j;
}

CloudJson StrongConsolidationModel::toFirestore() const {
  return pickDocument(*this);
}

namespace {

// Takes any number of records and hands f each name with that member from every record, the shared
// fields first and last.
constexpr auto kStrongConsolidationModelFields = [](auto&& f, auto&... r) {
  pickHeadFields(f, r...);
  f("consolidationRangeUpper", r.consolidationRangeUpper...);
  f("consolidationRangeLower", r.consolidationRangeLower...);
  f("nextSupport", r.nextSupport...);
  f("nextResistance", r.nextResistance...);
  f("consolidationDays", r.consolidationDays...);
  f("upperRangeTouches", r.upperRangeTouches...);
  f("lowerRangeTouches", r.lowerRangeTouches...);
  f("entryPrice", r.entryPrice...);
  pickTailFields(f, r...);
};

}  // namespace

VELTARO_RECORD_HASH_AND_TEXT(StrongConsolidationModel, kStrongConsolidationModelFields)

}  // namespace veltaro

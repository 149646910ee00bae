/*
 * Converts a next-breakout record between its JSON form, its stored document and the typed struct,
 * and formats a few of its values for display. Reading a document first turns it into a JSON map
 * and then goes through the same parser as plain JSON. Fields shared with other premium records
 * are left to the head and tail helpers, which wrap the record's own fields in reading, writing
 * and the field list alike.
 */
#include "app/features/research/models/breakable_resistance_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

// Only the breakable level is read as required; the other single numbers are optional. They land
// in plain doubles, so the record keeps no note of whether a key was present, and toJson writes a
// number for each.
BreakableResistanceModel BreakableResistanceModel::fromJson(const CloudJson& j) {
  BreakableResistanceModel m;
  readHead(j, m);
  m.breakableResistanceLevel = requiredNumber(j, "breakableResistanceLevel");
  m.targetLevels = numberList(j, "targetLevels");
  m.keySupportLevels = numberList(j, "keySupportLevels");
  m.keyResistanceLevels = numberList(j, "keyResistanceLevels");
  m.closingResistance = optionalNumber(j, "closingResistance");
  m.nextResistance = optionalNumber(j, "nextResistance");
  m.closingSupport = optionalNumber(j, "closingSupport");
  m.nextSupport = optionalNumber(j, "nextSupport");
  m.entryPrice = optionalNumber(j, "entryPrice");
  readTail(j, m);
  return m;
}

BreakableResistanceModel BreakableResistanceModel::fromFirestore(const DocumentSnapshot& document) {
  return fromJson(documentMap(document, {"date", "publishedAt", "createdAt", "updatedAt"}));
}

std::string BreakableResistanceModel::nextSupportDisplay() const {
  return money(nextSupport);
}
std::string BreakableResistanceModel::closingSupportDisplay() const {
  return money(closingSupport);
}
std::string BreakableResistanceModel::dateDisplay() const {
  // The qualification is needed: inside this member the bare name would find the member itself,
  // which takes no argument.
  return premium_fields::dateDisplay(date);
}

CloudJson BreakableResistanceModel::toJson() const {
  CloudJson j = CloudJson::object();
  writeHead(j, *this);
  j["breakableResistanceLevel"] = breakableResistanceLevel;
  j["targetLevels"] = targetLevels;
  j["keySupportLevels"] = keySupportLevels;
  j["keyResistanceLevels"] = keyResistanceLevels;
  j["closingResistance"] = closingResistance;
  j["nextResistance"] = nextResistance;
  j["closingSupport"] = closingSupport;
  j["nextSupport"] = nextSupport;
  j["entryPrice"] = entryPrice;
  writeTail(j, *this);
  return j;
}

CloudJson BreakableResistanceModel::toFirestore() const {
  return pickDocument(*this);
}

namespace {

// Names each field once for the hash and text macro below. Equality is defaulted in the header and
// doesn't use this list, so a new field must be added here by hand.
constexpr auto kBreakableResistanceModelFields = [](auto&& f, auto&... r) {
  pickHeadFields(f, r...);
  f("breakableResistanceLevel", r.breakableResistanceLevel...);
  f("targetLevels", r.targetLevels...);
  f("keySupportLevels", r.keySupportLevels...);
  f("keyResistanceLevels", r.keyResistanceLevels...);
  f("closingResistance", r.closingResistance...);
  f("nextResistance", r.nextResistance...);
  f("closingSupport", r.closingSupport...);
  f("nextSupport", r.nextSupport...);
  f("entryPrice", r.entryPrice...);
  pickTailFields(f, r...);
};

}  // namespace

VELTARO_RECORD_HASH_AND_TEXT(BreakableResistanceModel, kBreakableResistanceModelFields)

}  // namespace veltaro

/*
 * Maps a breakout stock between JSON, its stored document and the typed struct, and adds the
 * values a screen derives from it, such as formatted prices and a count of confirmations.
 * Documents are first turned into a JSON map and then share the parser used for plain JSON. Common
 * premium fields are handled by the head and tail helpers, leaving only this record's own levels
 * and flags here. A new field has to be entered in reading, writing and the field list.
 */
#include "app/features/research/models/breakout_stock_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

// The next support and next resistance are read as required, the remaining single levels as
// optional. The keys must stay the same as those in toJson, or a record written there would not
// read back.
BreakoutStockModel BreakoutStockModel::fromJson(const CloudJson& j) {
  BreakoutStockModel m;
  readHead(j, m);
  m.keySupportLevels = numberList(j, "keySupportLevels");
  m.keyResistanceLevels = numberList(j, "keyResistanceLevels");
  m.nextSupport = requiredNumber(j, "nextSupport");
  m.nextResistance = requiredNumber(j, "nextResistance");
  m.breakoutLevel = optionalNumber(j, "breakoutLevel");
  m.dayLow = optionalNumber(j, "dayLow");
  m.dayHigh = optionalNumber(j, "dayHigh");
  m.closingSupport = optionalNumber(j, "closingSupport");
  m.entryPrice = optionalNumber(j, "entryPrice");
  m.majorResistance = optionalNumber(j, "majorResistance");
  m.majorSupport = optionalNumber(j, "majorSupport");
  // The text is taken as it comes and isn't checked against breakoutTypeOptions, so code using it
  // must cope with a type that is not in that list.
  m.breakoutType = optionalText(j, "breakoutType");
  m.volumeConfirmation = optionalFlag(j, "volumeConfirmation");
  m.candleClosingConfirmation = optionalFlag(j, "candleClosingConfirmation");
  m.emaConfirmation = optionalFlag(j, "emaConfirmation");
  m.pullbackConfirmation = optionalFlag(j, "pullbackConfirmation");
  m.trendConfirmation = optionalFlag(j, "trendConfirmation");
  readTail(j, m);
  return m;
}

// The listed keys are the record's dates, named so that documentMap can prepare them for the
// parser. A new date field needs its key here.
BreakoutStockModel BreakoutStockModel::fromFirestore(const DocumentSnapshot& document) {
  return fromJson(documentMap(document, {"date", "publishedAt", "createdAt", "updatedAt"}));
}

// Each true flag counts as 1, so the result runs from 0 to 5 with equal weight for all
// confirmations. Volume and EMA confirmed with the other three unset gives 2.
int BreakoutStockModel::strength() const {
  return int(volumeConfirmation) + int(candleClosingConfirmation) + int(emaConfirmation) +
         int(pullbackConfirmation) + int(trendConfirmation);
}

std::string BreakoutStockModel::breakoutLevelDisplay() const {
  return money(breakoutLevel);
}
std::string BreakoutStockModel::dayLowDisplay() const {
  return money(dayLow);
}
std::string BreakoutStockModel::dayHighDisplay() const {
  return money(dayHigh);
}
std::string BreakoutStockModel::nextResistanceDisplay() const {
  return money(nextResistance);
}
std::string BreakoutStockModel::closingSupportDisplay() const {
  return money(closingSupport);
}
std::string BreakoutStockModel::dateDisplay() const {
  // Calls the helper by its namespace because the bare name would resolve to this member, which
  // hides it.
  return premium_fields::dateDisplay(date);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& breakoutTypeOptions() {
  static const std::vector<std::string> kOptions = {
      "Fresh Breakout", "Retest Done", "Pullback in Progress", "Extended After Breakout"};
  return kOptions;
}

CloudJson BreakoutStockModel::toJson() const {
  CloudJson j = CloudJson::object();
  writeHead(j, *this);
  j["keySupportLevels"] = keySupportLevels;
  j["keyResistanceLevels"] = keyResistanceLevels;
  j["nextSupport"] = nextSupport;
  j["nextResistance"] = nextResistance;
  j["breakoutLevel"] = breakoutLevel;
  j["dayLow"] = dayLow;
  j["dayHigh"] = dayHigh;
  j["closingSupport"] = closingSupport;
  j["entryPrice"] = entryPrice;
  j["majorResistance"] = majorResistance;
  j["majorSupport"] = majorSupport;
  j["breakoutType"] = breakoutType;
  j["volumeConfirmation"] = volumeConfirmation;
  j["candleClosingConfirmation"] = candleClosingConfirmation;
  j["emaConfirmation"] = emaConfirmation;
  j["pullbackConfirmation"] = pullbackConfirmation;
  j["trendConfirmation"] = trendConfirmation;
  writeTail(j, *this);
  return j;
}

// Works from the record itself rather than from toJson, whose output differs from the stored form
// in its dates and in carrying the id.
CloudJson BreakoutStockModel::toFirestore() const {
  return pickDocument(*this);
}

namespace {

// The pack lets the same list visit one record, for the hash and text, or two in step, for
// equality. The names given here are what f receives as labels, and head and tail fields keep
// their places around the record's own.
constexpr auto kBreakoutStockModelFields = [](auto&& f, auto&... r) {
  pickHeadFields(f, r...);
  f("keySupportLevels", r.keySupportLevels...);
  f("keyResistanceLevels", r.keyResistanceLevels...);
  f("nextSupport", r.nextSupport...);
  f("nextResistance", r.nextResistance...);
  f("breakoutLevel", r.breakoutLevel...);
  f("dayLow", r.dayLow...);
  f("dayHigh", r.dayHigh...);
  f("closingSupport", r.closingSupport...);
  f("entryPrice", r.entryPrice...);
  f("majorResistance", r.majorResistance...);
  f("majorSupport", r.majorSupport...);
  f("breakoutType", r.breakoutType...);
  f("volumeConfirmation", r.volumeConfirmation...);
  f("candleClosingConfirmation", r.candleClosingConfirmation...);
  f("emaConfirmation", r.emaConfirmation...);
  f("pullbackConfirmation", r.pullbackConfirmation...);
  f("trendConfirmation", r.trendConfirmation...);
  pickTailFields(f, r...);
};

}  // namespace

// Equality comes from the field list instead of a defaulted operator, so a level that is not a
// number still matches itself. A field missing from the list would be ignored when two records are
// compared.
VELTARO_RECORD_NAN_AWARE_EQUALITY(BreakoutStockModel, kBreakoutStockModelFields)

VELTARO_RECORD_HASH_AND_TEXT(BreakoutStockModel, kBreakoutStockModelFields)

}  // namespace veltaro

/*
 * Maps a weekly trade setup to and from JSON and cloud documents, with the trade type held as an
 * enum in the record and as a name in the data. A stored document has its trade type normalised
 * before it reaches fromJson, so an unknown name there does not reject the setup. Equality, hash
 * and text are all generated from one field list.
 */
#include "app/features/research/models/weekly_trade_setup_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

namespace {
// The order must match TradeType, because a position in this list is cast straight to the enum. It
// is a macro so that the same braced list can be written directly as a call argument.
#define VELTARO_TRADE_TYPE_NAMES \
  { "swing", "positional" }
}  // namespace

const char* tradeTypeName(TradeType type) {
  // Any value other than positional is named "swing", so a new enumerator needs its own case here
  // and in tradeTypeDisplay().
  return type == TradeType::positional ? "positional" : "swing";
}

TradeType tradeTypeFromString(const std::string& text) {
  // The 0 is the position of "swing", the fallback: "Positional" gives 1 and so positional, while
  // an empty text gives 0.
  return static_cast<TradeType>(enumIndexOf(text, VELTARO_TRADE_TYPE_NAMES, 0));
}

WeeklyTradeSetupModel WeeklyTradeSetupModel::fromJson(const CloudJson& j) {
  WeeklyTradeSetupModel m;
  readHead(j, m);
  m.minorSupport = requiredNumber(j, "minorSupport");
  m.minorResistance = requiredNumber(j, "minorResistance");
  m.majorSupport = requiredNumber(j, "majorSupport");
  m.majorResistance = requiredNumber(j, "majorResistance");
  m.riskRewardRatio = requiredText(j, "riskRewardRatio");
  m.tradeType = static_cast<TradeType>(requiredEnum(j, "tradeType", VELTARO_TRADE_TYPE_NAMES, 0));
  m.keyObservations = requiredText(j, "keyObservations");
  readTail(j, m);
  return m;
}

WeeklyTradeSetupModel WeeklyTradeSetupModel::fromFirestore(const DocumentSnapshot& document) {
  CloudJson map = documentMap(document, {"date", "publishedAt", "createdAt", "updatedAt"});
  // Has to run before fromJson, which would otherwise meet the stored text as it is.
  normaliseEnum(map, "tradeType", VELTARO_TRADE_TYPE_NAMES, 0);
  return fromJson(map);
}

CloudJson WeeklyTradeSetupModel::toJson() const {
  CloudJson j = CloudJson::object();
  writeHead(j, *this);
  j["minorSupport"] = minorSupport;
  j["minorResistance"] = minorResistance;
  j["majorSupport"] = majorSupport;
  j["majorResistance"] = majorResistance;
  j["riskRewardRatio"] = riskRewardRatio;
  // Written by name, not by number, so saved data does not depend on the enum's numeric values.
  j["tradeType"] = tradeTypeName(tradeType);
  j["keyObservations"] = keyObservations;
  writeTail(j, *this);
  return j;
}

CloudJson WeeklyTradeSetupModel::toFirestore() const {
  return pickDocument(*this);
}

std::string WeeklyTradeSetupModel::tradeTypeDisplay() const {
  return tradeType == TradeType::positional ? "Positional" : "Swing";
}
std::string WeeklyTradeSetupModel::dateDisplay() const {
  return premium_fields::dateDisplay(date);
}
std::string WeeklyTradeSetupModel::minorSupportDisplay() const {
  return money(minorSupport);
}
std::string WeeklyTradeSetupModel::minorResistanceDisplay() const {
  return money(minorResistance);
}
std::string WeeklyTradeSetupModel::majorSupportDisplay() const {
  return money(majorSupport);
}
std::string WeeklyTradeSetupModel::majorResistanceDisplay() const {
  return money(majorResistance);
}

#undef VELTARO_TRADE_TYPE_NAMES

// In a record's text form: "TradeType.<name>".
static std::string recordEnumText(TradeType v) {
  // Gives "TradeType.swing", for instance; the JSON form has the bare name.
  return std::string("TradeType.") + tradeTypeName(v);
}

namespace {

constexpr auto kWeeklyTradeSetupModelFields = [](auto&& f, auto&... r) {
  pickHeadFields(f, r...);
  f("minorSupport", r.minorSupport...);
  f("minorResistance", r.minorResistance...);
  f("majorSupport", r.majorSupport...);
  f("majorResistance", r.majorResistance...);
  f("riskRewardRatio", r.riskRewardRatio...);
  f("tradeType", r.tradeType...);
  f("keyObservations", r.keyObservations...);
  pickTailFields(f, r...);
};

}  // namespace

// A defaulted comparison would make a record with a NaN level unequal to itself. Since equality
// comes from the list here, a field left out of it would be ignored when two setups are compared.
VELTARO_RECORD_NAN_AWARE_EQUALITY(WeeklyTradeSetupModel, kWeeklyTradeSetupModelFields)

VELTARO_RECORD_HASH_AND_TEXT(WeeklyTradeSetupModel, kWeeklyTradeSetupModelFields)

}  // namespace veltaro

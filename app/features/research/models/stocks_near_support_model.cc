/*
 * Turns a support setup between its stored document, its JSON form and the texts shown for it. A
 * snapshot goes through documentMap and then fromJson, so stored documents and plain JSON meet the
 * same field checks. The head and tail helpers carry the fields shared with other picks, and the
 * code here adds the support-specific ones between them. One field list at the end feeds the
 * record's hash and text.
 */
#include "app/features/research/models/stocks_near_support_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

StocksNearSupportModel StocksNearSupportModel::fromJson(const CloudJson& j) {
  StocksNearSupportModel m;
  readHead(j, m);
  m.immediateSupport = requiredNumber(j, "immediateSupport");
  m.immediateResistance = requiredNumber(j, "immediateResistance");
  m.majorSupport = requiredNumber(j, "majorSupport");
  m.majorResistance = requiredNumber(j, "majorResistance");
  // These members are plain doubles, so an absent level and a stored 0 look the same afterwards; 0
  // stands for not given.
  m.nextSupport = optionalNumber(j, "nextSupport");
  m.nextResistance = optionalNumber(j, "nextResistance");
  m.supportType = optionalText(j, "supportType");
  m.trendDirection = optionalText(j, "trendDirection");
  m.entryPrice = optionalNumber(j, "entryPrice");
  readTail(j, m);
  return m;
}

StocksNearSupportModel StocksNearSupportModel::fromFirestore(const DocumentSnapshot& document) {
  // The names mark the document's date fields for documentMap; a new date field has to join them
  // before fromJson can read it.
  return fromJson(documentMap(document, {"date", "publishedAt", "createdAt", "updatedAt"}));
}

std::string StocksNearSupportModel::immediateSupportDisplay() const {
  return money(immediateSupport);
}
std::string StocksNearSupportModel::immediateResistanceDisplay() const {
  return money(immediateResistance);
}
std::string StocksNearSupportModel::majorSupportDisplay() const {
  return money(majorSupport);
}
std::string StocksNearSupportModel::majorResistanceDisplay() const {
  return money(majorResistance);
}
std::string StocksNearSupportModel::nextSupportDisplay() const {
  return money(nextSupport);
}
std::string StocksNearSupportModel::nextResistanceDisplay() const {
  return money(nextResistance);
}
std::string StocksNearSupportModel::dateDisplay() const {
  // The namespace is spelled out because the member of the same name hides the free function here.
  return premium_fields::dateDisplay(date);
}

const std::vector<std::string>& supportTypeOptions() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<std::string> kOptions = {
      "Previous Consolidation Zone", "Swing Low Support", "Trendline Support",
      "Fibonacci Level Support", "Volume Demand Zone"};
  return kOptions;
}

const std::vector<std::string>& trendDirectionOptions() {
  static const std::vector<std::string> kOptions = {"Uptrend", "Sideways", "Downtrend"};
  return kOptions;
}

CloudJson StocksNearSupportModel::toJson() const {
  CloudJson j = CloudJson::object();
  writeHead(j, *this);
  // The first entry fixes the element type as a pair of text and double, which lets the others be
  // bare braces. Only double members fit in this loop.
  for (auto [k, v] : {std::pair{"immediateSupport", immediateSupport},
                      {"immediateResistance", immediateResistance},
                      {"majorSupport", majorSupport},
                      {"majorResistance", majorResistance},
                      {"nextSupport", nextSupport},
                      {"nextResistance", nextResistance}})
    j[k] = v;
  j["supportType"] = supportType;
  j["trendDirection"] = trendDirection;
  j["entryPrice"] = entryPrice;
  writeTail(j, *this);
  return j;
}

CloudJson StocksNearSupportModel::toFirestore() const {
  return pickDocument(*this);
}

namespace {

// The pack expands to one member per record passed: one record gives f a name and one value, two
// records give it a name and both values.
constexpr auto kStocksNearSupportModelFields = [](auto&& f, auto&... r) {
  pickHeadFields(f, r...);
  f("immediateSupport", r.immediateSupport...);
  f("immediateResistance", r.immediateResistance...);
  f("majorSupport", r.majorSupport...);
  f("majorResistance", r.majorResistance...);
  f("nextSupport", r.nextSupport...);
  f("nextResistance", r.nextResistance...);
  f("supportType", r.supportType...);
  f("trendDirection", r.trendDirection...);
  f("entryPrice", r.entryPrice...);
  pickTailFields(f, r...);
};

}  // namespace

// Equality is defaulted in the struct and covers each member without this list. A field added to
// the struct but not to the list would count for equality yet be absent from the hash and text.
VELTARO_RECORD_HASH_AND_TEXT(StocksNearSupportModel, kStocksNearSupportModelFields)

}  // namespace veltaro

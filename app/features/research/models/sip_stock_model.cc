/*
 * Reads SIP picks from JSON or cloud documents, writes them back and formats their amounts. The
 * cloud reading first loosens the stored reasons into texts, then uses the strict JSON reader.
 * Equality, hash and text form are built from the one field list at the end.
 */
#include "app/features/research/models/sip_stock_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

SipStockModel SipStockModel::fromJson(const CloudJson& j) {
  SipStockModel m;
  readHead(j, m);
  m.suggestedSipAmount = requiredNumber(j, "suggestedSipAmount");
  m.targetPrice = requiredNumber(j, "targetPrice");
  m.targetDuration = requiredText(j, "targetDuration");
  m.reasons = textList(j, "reasons");
  readTail(j, m);
  return m;
}

SipStockModel SipStockModel::fromFirestore(const DocumentSnapshot& document) {
  CloudJson map = documentMap(document, {"publishedAt", "createdAt", "updatedAt"});
  // Every stored reason reads as its text: a number, a yes/no or a null as it is written.
  if (auto it = map.find("reasons"); it != map.end() && it->is_array()) {
    for (auto& reason : *it) {
      // Without this step `textList` would throw on the first reason that is not text. Texts are
      // skipped because `dump` would put quotes around them.
      if (!reason.is_string()) reason = reason.dump();
    }
  }
  return fromJson(map);
}

std::string SipStockModel::suggestedSipAmountDisplay() const {
  // Shows whole rupees: 1500.5 gives "Rs. 1501/month", as an exact half rounds away from zero.
  return "Rs. " + fixed(suggestedSipAmount, 0) + "/month";
}
std::string SipStockModel::targetPriceDisplay() const {
  return money(targetPrice);
}

CloudJson SipStockModel::toJson() const {
  CloudJson j = CloudJson::object();
  writeHead(j, *this);
  j["suggestedSipAmount"] = suggestedSipAmount;
  j["targetPrice"] = targetPrice;
  j["targetDuration"] = targetDuration;
  j["reasons"] = reasons;
  writeTail(j, *this);
  return j;
}

CloudJson SipStockModel::toFirestore() const {
  return pickDocument(*this);
}

namespace {

// Calls `f` with a field's name and that field from each record passed, so one list can serve one
// record or a pair.
constexpr auto kSipStockModelFields = [](auto&& f, auto&... r) {
  pickHeadFields(f, r...);
  f("suggestedSipAmount", r.suggestedSipAmount...);
  f("targetPrice", r.targetPrice...);
  f("targetDuration", r.targetDuration...);
  f("reasons", r.reasons...);
  pickTailFields(f, r...);
};

}  // namespace

// Under plain comparison a record holding NaN would differ from its own copy, because NaN never
// equals itself.
VELTARO_RECORD_NAN_AWARE_EQUALITY(SipStockModel, kSipStockModelFields)

VELTARO_RECORD_HASH_AND_TEXT(SipStockModel, kSipStockModelFields)

}  // namespace veltaro

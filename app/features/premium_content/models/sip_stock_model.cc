/*
 * Reads a SIP pick strictly from JSON or a cloud document, with readHead and readTail filling the
 * shared fields around its own, and formats its amounts.
 */
#include "app/features/premium_content/models/sip_stock_model.h"

#include "app/features/premium_content/models/premium_fields.h"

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
  return fromJson(documentMap(document, {"publishedAt", "createdAt", "updatedAt"}));
}

// Whole rupees, rounded to the nearest with an exact half away from zero: 1500.5 gives "Rs.
// 1501/month".
std::string SipStockModel::suggestedSipAmountDisplay() const {
  return "Rs. " + fixed(suggestedSipAmount, 0) + "/month";
}
std::string SipStockModel::targetPriceDisplay() const {
  return money(targetPrice);
}

}  // namespace veltaro

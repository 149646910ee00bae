#pragma once

// A SIP pick: a stock for a monthly investment plan, with the suggested amount, a target and
// the reasons. Documents at premium_content/sip_stocks/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

struct SipStockModel : PremiumPublication {
  std::string id;
  std::string stockSymbol;
  std::string stockName;
  double suggestedSipAmount = 0;
  double targetPrice = 0;
  std::string targetDuration;
  std::vector<std::string> reasons;

  // Field by field; a decimal matches itself also when it is not a number.
  bool operator==(const SipStockModel& other) const;
  std::size_t hash() const;
  // "SipStockModel(id: ..., ...)".
  std::string toString() const;

  static SipStockModel fromJson(const CloudJson& json);
  static SipStockModel fromFirestore(const DocumentSnapshot& document);
  // Every field in order; dates as ISO-8601 text, the optional ones as date-time values.
  CloudJson toJson() const;
  // The stored document: no "id", dates as cloud timestamps (null when empty).
  CloudJson toFirestore() const;

  // "Rs. 500/month".
  std::string suggestedSipAmountDisplay() const;
  std::string targetPriceDisplay() const;
};

}  // namespace veltaro

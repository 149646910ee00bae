#pragma once

// An investment pick: a stock chosen on its fundamentals, with the reason and the risks.
// Documents at premium_content/investment_stocks/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

struct InvestmentStockModel : PremiumPublication {
  std::string id;
  std::string stockSymbol;
  std::string stockName;
  double eps = 0;
  double pe = 0;
  double divYield = 0;  // percent: 3.5 is 3.5 %
  std::string reason;

  bool operator==(const InvestmentStockModel&) const = default;
  std::size_t hash() const;
  // "InvestmentStockModel(id: ..., ...)".
  std::string toString() const;

  static InvestmentStockModel fromJson(const CloudJson& json);
  static InvestmentStockModel fromFirestore(const DocumentSnapshot& document);
  // Every field in order; dates as ISO-8601 text, the optional ones as date-time values.
  CloudJson toJson() const;
  // The stored document: no "id", dates as cloud timestamps (null when empty).
  CloudJson toFirestore() const;

  std::string epsDisplay() const;
  std::string peDisplay() const;
  std::string divYieldDisplay() const;
};

}  // namespace veltaro

#pragma once

// The store of the curated research picks: the documents of premium_content/<kind>/items. A
// list read is newest first by the kind's order field, at most 20, and only the published items
// when `publishedOnly` is set. It never fails: a failed query, or one document that does not read
// as a record, logs "Error fetching <kind>: " with the error and gives an empty list. Every
// callback runs on the main loop.

#include <functional>
#include <memory>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/provider.h"
#include "app/features/premium_content/models/breakable_resistance_model.h"
#include "app/features/premium_content/models/breakout_stock_model.h"
#include "app/features/premium_content/models/investment_stock_model.h"
#include "app/features/premium_content/models/sip_stock_model.h"
#include "app/features/premium_content/models/stocks_near_support_model.h"
#include "app/features/premium_content/models/strong_consolidation_model.h"

namespace veltaro {

inline constexpr const char* kPremiumContentCollection = "premium_content";
inline constexpr int kPremiumPickListLimit = 20;

class PremiumContentRepository {
 public:
  template <typename T>
  using ListDone = std::function<void(std::vector<T>)>;

  explicit PremiumContentRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}
  virtual ~PremiumContentRepository() = default;

  virtual void getStocksNearSupport(bool publishedOnly, ListDone<StocksNearSupportModel> done);
  virtual void getBreakableResistance(bool publishedOnly, ListDone<BreakableResistanceModel> done);
  virtual void getStrongConsolidation(bool publishedOnly, ListDone<StrongConsolidationModel> done);
  virtual void getBreakoutStocks(bool publishedOnly, ListDone<BreakoutStockModel> done);
  virtual void getSipStocks(bool publishedOnly, ListDone<SipStockModel> done);
  virtual void getInvestmentStocks(bool publishedOnly, ListDone<InvestmentStockModel> done);

 private:
  std::shared_ptr<CloudDocuments> documents_;
};

// The items collection of one kind ("premium_content/<segment>/items").
std::string premiumItemsPath(const char* segment);

extern const Provider<std::shared_ptr<PremiumContentRepository>> premiumContentRepositoryProvider;

}  // namespace veltaro

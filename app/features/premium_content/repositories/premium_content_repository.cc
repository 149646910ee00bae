#include "app/features/premium_content/repositories/premium_content_repository.h"

#include <exception>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"

namespace veltaro {
namespace {

// One kind's list read: `segment` names the kind's document, `errorText` is logged before the
// error of a failed read.
template <typename T>
void listRead(CloudDocuments& documents, const char* segment, const char* orderField,
              const char* errorText, bool publishedOnly, std::function<void(std::vector<T>)> done) {
  Query query = Query::collection(premiumItemsPath(segment)).orderBy(orderField, true);
  if (publishedOnly) query = query.whereEqualTo("isPublished", true);
  query = query.limit(kPremiumPickListLimit);
  documents.query(query, [done, errorText](CloudResult<QuerySnapshot> snap) {
    if (!snap.ok()) {
      AppLogger::e(std::string(errorText) + snap.error().toString());
      return done({});
    }
    std::vector<T> records;
    try {
      for (const auto& doc : snap.value().docs) records.push_back(T::fromFirestore(doc));
    } catch (const std::exception& e) {
      AppLogger::e(std::string(errorText) + e.what());
      return done({});
    }
    done(std::move(records));
  });
}

}  // namespace

std::string premiumItemsPath(const char* segment) {
  return std::string(kPremiumContentCollection) + "/" + segment + "/items";
}

void PremiumContentRepository::getStocksNearSupport(bool publishedOnly,
                                                    ListDone<StocksNearSupportModel> done) {
  listRead<StocksNearSupportModel>(*documents_, "stocks_near_support", "date",
                                   "Error fetching stocks near support: ", publishedOnly,
                                   std::move(done));
}

void PremiumContentRepository::getBreakableResistance(bool publishedOnly,
                                                      ListDone<BreakableResistanceModel> done) {
  listRead<BreakableResistanceModel>(*documents_, "breakable_resistance", "date",
                                     "Error fetching breakable resistance: ", publishedOnly,
                                     std::move(done));
}

void PremiumContentRepository::getStrongConsolidation(bool publishedOnly,
                                                      ListDone<StrongConsolidationModel> done) {
  listRead<StrongConsolidationModel>(*documents_, "strong_consolidation", "date",
                                     "Error fetching strong consolidation: ", publishedOnly,
                                     std::move(done));
}

void PremiumContentRepository::getBreakoutStocks(bool publishedOnly,
                                                 ListDone<BreakoutStockModel> done) {
  listRead<BreakoutStockModel>(*documents_, "breakout_stock", "date",
                               "Error fetching breakout stocks: ", publishedOnly, std::move(done));
}

void PremiumContentRepository::getSipStocks(bool publishedOnly, ListDone<SipStockModel> done) {
  listRead<SipStockModel>(*documents_, "sip_stocks", "createdAt",
                          "Error fetching SIP stocks: ", publishedOnly, std::move(done));
}

void PremiumContentRepository::getInvestmentStocks(bool publishedOnly,
                                                   ListDone<InvestmentStockModel> done) {
  listRead<InvestmentStockModel>(*documents_, "investment_stocks", "createdAt",
                                 "Error fetching investment stocks: ", publishedOnly,
                                 std::move(done));
}

const Provider<std::shared_ptr<PremiumContentRepository>> premiumContentRepositoryProvider(
    "premiumContentRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<PremiumContentRepository>(ref.read(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

}  // namespace veltaro

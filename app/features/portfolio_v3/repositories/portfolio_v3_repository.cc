#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"

#include <algorithm>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"

namespace veltaro {

const Provider<std::shared_ptr<PortfolioV3Repository>> portfolioV3RepositoryProvider(
    "portfolioV3RepositoryProvider", [](Ref& ref) {
      return std::make_shared<PortfolioV3Repository>(ref.read(cloudServicesProvider));
    });

namespace {

template <typename T>
ListenerRegistration deliverEmpty(std::function<void(std::vector<T>)> onList) {
  auto alive = std::make_shared<bool>(true);
  postToMainLoop([alive, onList] {
    if (*alive) onList({});
  });
  return ListenerRegistration([alive] { *alive = false; });
}

CloudJson withId(const DocumentSnapshot& doc) {
  CloudJson data = doc.data.is_object() ? doc.data : CloudJson::object();
  data["id"] = doc.id;
  return data;
}

}  // namespace

std::string PortfolioV3Repository::uid() const {
  if (!services_.auth) return {};
  auto user = services_.auth->currentUser();
  return user ? user->uid : std::string();
}

void PortfolioV3Repository::sortPortfolios(std::vector<Portfolio>& portfolios) {
  std::stable_sort(portfolios.begin(), portfolios.end(),
                   [](const Portfolio& a, const Portfolio& b) {
                     if (a.isDefault != b.isDefault) return a.isDefault;
                     return a.createdAt.microsecondsSinceEpoch > b.createdAt.microsecondsSinceEpoch;
                   });
}

ListenerRegistration PortfolioV3Repository::watchPortfolios(
    std::function<void(std::vector<Portfolio>)> onList, OnError onError) {
  const std::string user = uid();
  if (user.empty()) return deliverEmpty(std::move(onList));
  auto path = cloud_path::join({"users", user, "portfolios"});
  return services_.documents->listen(
      Query::collection(*path), [onList, onError](CloudResult<QuerySnapshot> snapshot) {
        if (!snapshot.ok()) {
          onError(snapshot.error());
          return;
        }
        std::vector<Portfolio> portfolios;
        try {
          for (const DocumentSnapshot& doc : snapshot.value().docs) {
            Portfolio p = Portfolio::fromJson(withId(doc));
            if (p.type != PortfolioType::paper) portfolios.push_back(std::move(p));
          }
        } catch (const std::exception& e) {
          onError(CloudError{"data-loss", std::string("Unreadable portfolio: ") + e.what()});
          return;
        }
        sortPortfolios(portfolios);
        onList(std::move(portfolios));
      });
}

ListenerRegistration PortfolioV3Repository::watchTransactions(
    const std::string& portfolioId, std::function<void(std::vector<StockTransaction>)> onList,
    OnError onError) {
  const std::string user = uid();
  if (user.empty()) return deliverEmpty(std::move(onList));
  auto path = cloud_path::join({"users", user, "transactions"});
  return services_.documents->listen(
      Query::collection(*path).whereEqualTo("portfolioId", portfolioId),
      [onList, onError](CloudResult<QuerySnapshot> snapshot) {
        if (!snapshot.ok()) {
          onError(snapshot.error());
          return;
        }
        std::vector<StockTransaction> transactions;
        try {
          for (const DocumentSnapshot& doc : snapshot.value().docs) {
            transactions.push_back(StockTransaction::fromJson(withId(doc)));
          }
        } catch (const std::exception& e) {
          onError(CloudError{"data-loss", std::string("Unreadable transaction: ") + e.what()});
          return;
        }
        std::stable_sort(transactions.begin(), transactions.end(),
                         [](const StockTransaction& a, const StockTransaction& b) {
                           return a.date.microsecondsSinceEpoch < b.date.microsecondsSinceEpoch;
                         });
        onList(std::move(transactions));
      });
}

}  // namespace veltaro

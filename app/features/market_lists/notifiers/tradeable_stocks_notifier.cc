#include "app/features/market_lists/notifiers/tradeable_stocks_notifier.h"

#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/market_lists/repositories/tradeable_stocks_repository.h"

namespace veltaro {

void TradeableStocksNotifier::fetch(
    LifetimeToken owner, std::function<void(Outcome<std::vector<TradeableStock>>)> done) {
  using Result = Outcome<std::vector<TradeableStock>>;
  std::shared_ptr<TradeableStocksRepository> repo;
  try {
    repo = ref().read(tradeableStocksRepositoryProvider);
  } catch (...) {
    return done(Result::failure(std::current_exception()));
  }
  repo->fetchStocks([owner, done](Result stocks) {
    if (owner.alive()) done(std::move(stocks));
  });
}

std::function<void(Outcome<void>)> TradeableStocksNotifier::thenRefresh(
    std::function<void(Outcome<void>)> done) {
  auto owner = lifetime();
  return [this, owner, done = std::move(done)](Outcome<void> written) {
    if (!written.ok() || !owner.alive()) {
      if (done) done(std::move(written));
      return;
    }
    refresh([done] {
      if (done) done(Outcome<void>::success());
    });
  };
}

void TradeableStocksNotifier::addStock(const TradeableStock& stock,
                                       std::function<void(Outcome<void>)> done) {
  std::optional<CloudUser> user;
  try {
    if (auto auth = ref().read(cloudServicesProvider).auth) user = auth->currentUser();
  } catch (...) {
  }
  if (!user) {
    if (done) {
      done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("Not signed in"))));
    }
    return;
  }
  ref()
      .read(tradeableStocksRepositoryProvider)
      ->add(stock, user->uid, thenRefresh(std::move(done)));
}

void TradeableStocksNotifier::updateStock(const TradeableStock& stock,
                                          std::function<void(Outcome<void>)> done) {
  ref().read(tradeableStocksRepositoryProvider)->update(stock, thenRefresh(std::move(done)));
}

void TradeableStocksNotifier::deleteStock(const std::string& id,
                                          std::function<void(Outcome<void>)> done) {
  ref().read(tradeableStocksRepositoryProvider)->deactivate(id, thenRefresh(std::move(done)));
}

const NotifierProvider<TradeableStocksNotifier> tradeableStocksProvider("tradeableStocksProvider",
                                                                        {.autoDispose = true});

}  // namespace veltaro

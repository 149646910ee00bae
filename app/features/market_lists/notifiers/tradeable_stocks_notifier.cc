#include "app/features/market_lists/notifiers/tradeable_stocks_notifier.h"

#include <stdexcept>

#include "app/core/errors/app_exception.h"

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

void TradeableStocksNotifier::asOperator(std::function<void(Outcome<std::string>)> write) {
  using Uid = Outcome<std::string>;
  std::shared_ptr<CloudAuth> auth;
  try {
    auth = ref().read(cloudServicesProvider).auth;
  } catch (...) {
  }
  if (!auth || !auth->currentUser()) {
    return write(
        Uid::failure(std::make_exception_ptr(AppException(AppExceptionKind::authentication))));
  }
  // A fresh token, so a claim withdrawn since sign-in refuses the write here.
  const std::string uid = auth->currentUser()->uid;
  auto owner = lifetime();
  auth->getIdTokenResult(true, [owner, uid, write](CloudResult<IdTokenResult> token) {
    if (!owner.alive()) return;
    if (!token.ok()) {
      return write(
          Uid::failure(std::make_exception_ptr(AppException::fromText(token.error().message))));
    }
    if (!token.value().isAdmin()) {
      return write(
          Uid::failure(std::make_exception_ptr(AppException(AppExceptionKind::permission))));
    }
    write(Uid::success(uid));
  });
}

void TradeableStocksNotifier::addStock(const TradeableStock& stock,
                                       std::function<void(Outcome<void>)> done) {
  asOperator([this, stock, done = thenRefresh(std::move(done))](Outcome<std::string> uid) {
    if (!uid.ok()) return done(Outcome<void>::failure(uid.error()));
    ref().read(tradeableStocksRepositoryProvider)->add(stock, uid.value(), done);
  });
}

void TradeableStocksNotifier::updateStock(const TradeableStock& stock,
                                          std::function<void(Outcome<void>)> done) {
  asOperator([this, stock, done = thenRefresh(std::move(done))](Outcome<std::string> uid) {
    if (!uid.ok()) return done(Outcome<void>::failure(uid.error()));
    ref().read(tradeableStocksRepositoryProvider)->update(stock, done);
  });
}

void TradeableStocksNotifier::deleteStock(const std::string& id,
                                          std::function<void(Outcome<void>)> done) {
  asOperator([this, id, done = thenRefresh(std::move(done))](Outcome<std::string> uid) {
    if (!uid.ok()) return done(Outcome<void>::failure(uid.error()));
    ref().read(tradeableStocksRepositoryProvider)->deactivate(id, done);
  });
}

const NotifierProvider<TradeableStocksNotifier> tradeableStocksProvider("tradeableStocksProvider",
                                                                        {.autoDispose = true});

}  // namespace veltaro

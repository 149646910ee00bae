#include "app/features/target_alerts/notifiers/target_alert_notifier.h"

#include "app/core/state/read_or_fail.h"
#include "app/features/target_alerts/repositories/target_alert_repository.h"

namespace veltaro {

void TargetAlertNotifier::fetch(LifetimeToken owner,
                                std::function<void(Outcome<std::vector<TargetAlert>>)> done) {
  auto repo = readOrFail(ref(), targetAlertRepositoryProvider, [&](std::exception_ptr e) {
    done(Outcome<std::vector<TargetAlert>>::failure(e));
  });
  if (repo) repo->getTargetAlerts(owner, std::move(done));
}

void TargetAlertNotifier::addAlert(TargetAlertType alertType, const std::vector<double>& prices,
                                   const std::string& stockName, const std::string& symbol,
                                   std::function<void(Outcome<void>)> done) {
  TargetAlert alert;
  alert.symbol = symbol;
  alert.stockName = stockName;
  alert.alertType = alertType;
  alert.enabled = true;
  for (double price : prices) alert.priceLevels.push_back({price, false, std::nullopt});
  resend(alert, std::move(done));
}

void TargetAlertNotifier::resend(const TargetAlert& alert,
                                 std::function<void(Outcome<void>)> done) {
  auto repo = readOrFail(ref(), targetAlertRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  if (!repo) return;
  repo->addTargetAlert(alert, lifetime(), [this, done](Outcome<std::string> result) {
    if (!result.ok()) return done(Outcome<void>::failure(result.error()));
    refresh([done] { done(Outcome<void>::success()); });
  });
}

void TargetAlertNotifier::updatePriceLevels(const TargetAlert& alert,
                                            const std::vector<double>& prices,
                                            std::function<void(Outcome<void>)> done) {
  resend(withPriceLevels(alert, prices), std::move(done));
}

void TargetAlertNotifier::toggleAlert(const TargetAlert& alert, bool enabled,
                                      std::function<void(Outcome<void>)> done) {
  TargetAlert next = alert;
  next.enabled = enabled;
  resend(next, std::move(done));
}

void TargetAlertNotifier::deleteAlert(const std::string& id,
                                      std::function<void(Outcome<void>)> done) {
  auto repo = readOrFail(ref(), targetAlertRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  if (!repo) return;
  repo->deleteTargetAlert(id, lifetime(), [this, done](Outcome<void> result) {
    if (!result.ok()) return done(result);
    refresh([done] { done(Outcome<void>::success()); });
  });
}

const NotifierProvider<TargetAlertNotifier> targetAlertProvider("targetAlertProvider",
                                                                {.autoDispose = true});

}  // namespace veltaro

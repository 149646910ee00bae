/*
 * Fetches the mutual-fund holdings of one portfolio from the signed-in user's cloud documents and
 * turns them into app state. The repository queries, parses and sorts; the notifier's build asks
 * it for the selected portfolio, returns loading at once and sets the final state from the
 * callback. The callback captures the notifier itself, so it first asks the lifetime token whether
 * that notifier is still there.
 */
#include "app/features/portfolio/repositories/mutual_fund_repository.h"

#include <algorithm>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"

namespace veltaro {

const Provider<std::shared_ptr<MutualFundRepository>> mutualFundRepositoryProvider(
    "mutualFundRepositoryProvider", [](Ref& ref) {
      return std::make_shared<MutualFundRepository>(ref.read(cloudServicesProvider));
    });

const NotifierProvider<MutualFundsNotifier> mutualFundsProvider("mutualFundsProvider");

void MutualFundRepository::getFunds(
    const std::string& portfolioId,
    std::function<void(Outcome<std::vector<MutualFundHolding>>)> done) {
  using Result = Outcome<std::vector<MutualFundHolding>>;
  std::string uid;
  if (services_.auth) {
    if (auto user = services_.auth->currentUser()) uid = user->uid;
  }
  if (uid.empty()) {
    // Posted to the main loop so done runs after getFunds has returned; called directly, it would
    // set the notifier's state while build is still running.
    postToMainLoop([done] { done(Result::success({})); });
    return;
  }
  services_.documents->query(
      Query::collection("users/" + uid + "/mutualFunds").whereEqualTo("portfolioId", portfolioId),
      [done](CloudResult<QuerySnapshot> result) {
        std::vector<MutualFundHolding> list;
        try {
          if (!result.ok()) throw std::runtime_error(result.error().toString());
          for (const DocumentSnapshot& doc : result.value().docs) {
            CloudJson data = doc.data;
            data["id"] = doc.id;
            list.push_back(MutualFundHolding::fromJson(data));
          }
        } catch (...) {
          AppLogger::e("Error fetching mutual funds", std::current_exception());
          done(Result::failure(std::current_exception()));
          return;
        }
        auto millis = [](const MutualFundHolding& h) {
          // Compares whole milliseconds: 1,000 and 1,999 microseconds both give 1, and the stable
          // sort then keeps their query order. No date counts as 0.
          return h.createdAt ? h.createdAt->microsecondsSinceEpoch / 1000 : 0;
        };
        std::stable_sort(list.begin(), list.end(),
                         [&](const auto& a, const auto& b) { return millis(a) > millis(b); });
        done(Result::success(std::move(list)));
      });
}

AppState<std::vector<MutualFundHolding>> MutualFundsNotifier::build() {
  using State = AppState<std::vector<MutualFundHolding>>;
  const std::optional<std::string> id = ref().watch(selectedPortfolioIdProvider);
  if (!id) return State::success({});
  auto repository = ref().read(mutualFundRepositoryProvider);
  auto alive = lifetime();
  repository->getFunds(*id, [this, alive](Outcome<std::vector<MutualFundHolding>> r) {
    // The query can answer after the notifier has gone, so this check must come before setState
    // uses the captured pointer.
    if (!alive.alive()) return;
    setState(r.ok() ? State::success(std::move(r).value())
                    : State::error(ApiError{"unknown", describeError(r.error())}));
  });
  return State::loading();
}

}  // namespace veltaro

#include "app/features/depository/repositories/apply_repository.h"

#include <stdexcept>

#include "app/core/network/callable_reply.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/features/depository/repositories/banks_repository.h"

namespace veltaro {

ApplyRepository::ApplyRepository(std::shared_ptr<CloudFunctions> functions)
    : functions_(std::move(functions)) {}

nlohmann::ordered_json ApplyRepository::payload(const std::vector<ApplyRequestItem>& items,
                                                const std::string& symbol) {
  nlohmann::ordered_json applications = nlohmann::ordered_json::array();
  for (const auto& item : items) applications.push_back(item.toCallableJson());
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["symbol"] = symbol;
  data["applications"] = std::move(applications);
  return data;
}

ApplyBatchResult ApplyRepository::readReply(const nlohmann::json& reply) {
  if (!reply.is_object()) {
    throw std::logic_error("Unexpected apply_ipo response: " + callableKindName(reply));
  }
  ApplyBatchResult batch;
  const auto results = reply.find("results");
  if (results == reply.end() || results->is_null()) return batch;
  if (!results->is_array()) throw std::invalid_argument("\"results\" must be a list");
  for (const auto& item : *results)
    batch.results.push_back(ApplyResultItem::fromCallableJson(item));
  return batch;
}

void ApplyRepository::apply(const std::vector<ApplyRequestItem>& items, const std::string& symbol,
                            std::function<void(Outcome<ApplyBatchResult>)> done) const {
  using Result = Outcome<ApplyBatchResult>;
  AppLogger::i("[apply] Calling apply_ipo for " + symbol + " with " + std::to_string(items.size()) +
               " credential(s)");
  if (!functions_) {
    done(Result::failure(std::make_exception_ptr(
        FirebaseFunctionsException("unavailable", "The backend is not reachable."))));
    return;
  }
  const nlohmann::ordered_json data = payload(items, symbol);
  functions_->callInOrder("apply_ipo", data, {.timeout = kTimeout, .carriesLogin = true},
                          [symbol, done = std::move(done)](CloudResult<CloudJson> reply) {
                            if (!reply.ok())
                              return done(Result::failure(callableFailure(reply.error())));
                            ApplyBatchResult batch;
                            try {
                              batch = readReply(reply.value());
                            } catch (...) {
                              return done(Result::failure(std::current_exception()));
                            }
                            AppLogger::i("[apply] apply_ipo for " + symbol + " returned " +
                                         std::to_string(batch.results.size()) + " result(s)");
                            done(Result::success(std::move(batch)));
                          });
}

const Provider<std::shared_ptr<ApplyRepository>> applyRepositoryProvider(
    "applyRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<ApplyRepository>(ref.read(cloudServicesProvider).functions);
    },
    {.autoDispose = true});

void ApplyNotifier::submit(const std::vector<ApplyRequestItem>& items, std::function<void()> done) {
  if (std::holds_alternative<ApplySubmitting>(state())) {
    if (done) done();
    return;
  }
  setState(ApplySubmitting{});
  auto repository = ref().read(applyRepositoryProvider);
  repository->apply(
      items, symbol_,
      [this, alive = lifetime(), done = std::move(done)](Outcome<ApplyBatchResult> r) {
        if (alive.alive()) {
          if (r.ok()) {
            setState(ApplyResults{std::move(r).value()});
          } else {
            setState(ApplyFailed{friendlyApplyError(r.error())});
          }
        }
        if (done) done();
      });
}

const NotifierProviderFamily<ApplyNotifier, std::string> applyProvider("applyProvider",
                                                                       {.autoDispose = true});

}  // namespace veltaro

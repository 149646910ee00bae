/*
 * Asks the backend two questions, which issues have results and how one BOID fared, and turns the
 * JSON replies into models. Both calls go through the shared `functions_` pointer and report
 * through a callback, which runs before the method returns when that pointer is null. The list
 * call passes errors on as a failed outcome and stores a good list in the cache. The check folds a
 * missing backend, a failed call and an unreadable reply into a `checkFailed` result with a
 * message.
 */
#include "app/features/depository/repositories/ipo_result_repository.h"

#include <stdexcept>

#include "app/core/network/callable_reply.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/depository/models/credential_forms.h"
#include "app/features/depository/repositories/banks_repository.h"
#include "app/features/depository/services/ipo_company_cache.h"

namespace veltaro {

IpoResultRepository::IpoResultRepository(std::shared_ptr<CloudFunctions> functions)
    : functions_(std::move(functions)) {}

// std::invalid_argument derives from std::logic_error, so a handler for the latter catches both
// kinds of bad reply.
std::vector<IpoCdscCompany> IpoResultRepository::readCompanies(const nlohmann::json& reply) {
  if (!reply.is_object()) {
    throw std::logic_error("Unexpected list_ipo_result_companies response: " +
                           callableKindName(reply));
  }
  std::vector<IpoCdscCompany> companies;
  const auto list = reply.find("companies");
  // A missing or null "companies" means no issues: {} gives an empty list, while {"companies": 5}
  // throws.
  if (list == reply.end() || list->is_null()) return companies;
  if (!list->is_array()) throw std::invalid_argument("\"companies\" must be a list");
  // One bad company throws away the whole list; the cache's reader is looser and skips items that
  // are not objects.
  for (const auto& item : *list) companies.push_back(IpoCdscCompany::fromJson(item));
  return companies;
}

nlohmann::ordered_json IpoResultRepository::checkPayload(int companyShareId,
                                                         const std::string& boid) {
  // An ordered object keeps insertion order, companyShareId before boid; plain nlohmann::json
  // would sort boid first.
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["companyShareId"] = companyShareId;
  data["boid"] = BoidCredential::normalize(boid);
  return data;
}

IpoCheckResult IpoResultRepository::readCheck(const nlohmann::json& reply) {
  // Starts as a failed check, so the early returns below only have to add a message.
  IpoCheckResult result{.status = IpoCheckStatus::done, .outcome = IpoCheckOutcome::checkFailed};
  const auto outcome = reply.is_object() ? reply.find("outcome") : reply.end();
  if (!reply.is_object() || outcome == reply.end() || !outcome->is_string()) {
    result.message = "The result service gave no answer";
    return result;
  }
  // The match is exact and case-sensitive: "Allotted" ends as a failed check.
  const std::string text = outcome->get<std::string>();
  if (text == "allotted") {
    result.outcome = IpoCheckOutcome::allotted;
  } else if (text == "notAllotted") {
    result.outcome = IpoCheckOutcome::notAllotted;
  } else {
    result.message = "The result service gave no answer";
    return result;
  }
  const auto units = reply.find("units");
  // Units of 10 are kept, while 0, 2.5, "10" or 200000000 are passed over and the result stays
  // allotted. The upper bound also keeps the cast to int from losing digits.
  if (result.outcome == IpoCheckOutcome::allotted && units != reply.end() &&
      units->is_number_integer() && units->get<long long>() >= 1 &&
      units->get<long long>() <= 100'000'000) {
    result.allottedUnits = static_cast<int>(units->get<long long>());
  }
  return result;
}

void IpoResultRepository::listCompanies(
    std::function<void(Outcome<std::vector<IpoCdscCompany>>)> done) const {
  using Result = Outcome<std::vector<IpoCdscCompany>>;
  if (!functions_) {
    done(Result::failure(std::make_exception_ptr(
        FirebaseFunctionsException("unavailable", "The backend is not reachable."))));
    return;
  }
  // The reply handler captures `done` but not `this`, so it does not depend on the repository
  // outliving the call.
  functions_->callWith("list_ipo_result_companies", CloudJson::object(), {.timeout = kTimeout},
                       [done = std::move(done)](CloudResult<CloudJson> reply) {
                         if (!reply.ok())
                           return done(Result::failure(callableFailure(reply.error())));
                         // Declared outside the try so that `done` runs outside it too; an
                         // exception thrown by `done` cannot lead to a second call.
                         std::vector<IpoCdscCompany> companies;
                         try {
                           companies = readCompanies(reply.value());
                         } catch (...) {
                           return done(Result::failure(std::current_exception()));
                         }
                         // Must come before the move below, which empties the list. Failed replies
                         // return earlier and leave the stored list as it was.
                         IpoCompanyCache::write(companies);
                         done(Result::success(std::move(companies)));
                       });
}

void IpoResultRepository::check(int companyShareId, const std::string& boid,
                                std::function<void(IpoCheckResult)> done) const {
  auto failed = [](std::string message) {
    return IpoCheckResult{.status = IpoCheckStatus::done,
                          .outcome = IpoCheckOutcome::checkFailed,
                          .message = std::move(message)};
  };
  if (!functions_) return done(failed("The backend is not reachable."));
  AppLogger::i("[ipo-result] Checking a BOID for company " + std::to_string(companyShareId));
  const nlohmann::ordered_json data = checkPayload(companyShareId, boid);
  functions_->callInOrder("check_ipo_result", data, {.timeout = kTimeout, .carriesLogin = true},
                          [failed, done = std::move(done)](CloudResult<CloudJson> reply) {
                            if (!reply.ok()) {
                              return done(failed(extractCallableMessage(reply.error().message)));
                            }
                            done(readCheck(reply.value()));
                          });
}

const Provider<std::shared_ptr<IpoResultRepository>> ipoResultRepositoryProvider(
    "ipoResultRepositoryProvider",
    [](Ref& ref) {
      // `functions` may be null here; both calls test for it.
      return std::make_shared<IpoResultRepository>(ref.read(cloudServicesProvider).functions);
    },
    {.autoDispose = true});

}  // namespace veltaro

#pragma once

// The IPO result service, reached through the backend's callable functions: the issues with
// results ("list_ipo_result_companies") and the result of one BOID for one issue
// ("check_ipo_result"). A BOID goes only to an https or loopback address and is never logged.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/depository/models/ipo_result.h"

namespace veltaro {

class IpoResultRepository {
 public:
  static constexpr std::chrono::milliseconds kTimeout{30'000};
  explicit IpoResultRepository(std::shared_ptr<CloudFunctions> functions);

  // {"companies": [...]} in the service's order; throws std::logic_error on a reply that is not
  // a map and std::invalid_argument on a company of the wrong shape.
  static std::vector<IpoCdscCompany> readCompanies(const nlohmann::json& reply);
  static nlohmann::ordered_json checkPayload(int companyShareId, const std::string& boid);
  // {"outcome": "allotted" | "notAllotted", "units": whole number or null} as a finished
  // check; any other reply is `checkFailed`. Units below 1 are not known.
  static IpoCheckResult readCheck(const nlohmann::json& reply);

  // The list fetched is also stored in the company cache.
  void listCompanies(std::function<void(Outcome<std::vector<IpoCdscCompany>>)> done) const;
  // Always a finished check: a failed call is `checkFailed` with the failure's sentence.
  void check(int companyShareId, const std::string& boid,
             std::function<void(IpoCheckResult)> done) const;

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<IpoResultRepository>> ipoResultRepositoryProvider;

}  // namespace veltaro

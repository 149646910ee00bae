// The callable refresh_apply_status over the sample MeroShare accounts: the account's recent
// share applications with where each stands. Any complete login is an account; the password
// "wrong-password" is refused. Nothing of a login is kept or logged.
#include "server.h"

namespace veltaro::backend {

namespace {

using nlohmann::json;

const char* const kShareTypes[] = {"IPO", "FPO", "Right Share", "IPO (Local)"};
const char* const kStatuses[] = {"Alloted", "Not Alloted", "Verified", "Unverified"};

}  // namespace

Backend::Json Backend::refreshApplyStatus(const Json& data) const {
  if (!data.is_object() || !data.contains("credential") || !data["credential"].is_object()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "credential is required"};
  }
  const json& login = data["credential"];
  auto text = [&](const char* key) {
    const auto it = login.find(key);
    return it != login.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const char* key : {"boid", "dpId", "username", "password"}) {
    if (text(key).empty()) {
      throw FunctionError{400, "INVALID_ARGUMENT", std::string(key) + " is required"};
    }
  }
  if (text("password") == "wrong-password") {
    throw FunctionError{401, "UNAUTHENTICATED",
                        "MeroShare login failed: invalid username or password"};
  }
  std::size_t seed = 0;
  for (char c : text("username") + text("boid")) seed = seed * 131 + static_cast<unsigned char>(c);
  const MarketData& market = market_.data();
  const MarketView view = viewNow();
  json applications = json::array();
  {
    // The applications made through apply_ipo with this BOID, newest first.
    std::lock_guard lock(applyMutex_);
    const auto made = applicationsByBoid_.find(std::hash<std::string>{}(text("boid")));
    if (made != applicationsByBoid_.end()) {
      for (auto it = made->second.rbegin(); it != made->second.rend(); ++it) {
        applications.push_back(*it);
      }
    }
  }
  const std::size_t n = market.companies.size();
  const int64_t day = 86400;
  for (std::size_t k = 0; n > 0 && k < 3 + seed % 3; ++k) {
    const Company& company = market.companies[(seed / 5 + k * 53) % n];
    const int64_t applied = view.session().nowUtc - static_cast<int64_t>(k * 9 + 2) * day;
    applications.push_back({{"companyName", company.companyName},
                            {"scrip", company.symbol},
                            {"shareType", kShareTypes[(seed + k) % std::size(kShareTypes)]},
                            {"appliedKitta", 10 * (1 + (seed + k) % 5)},
                            {"appliedDate", applied * 1000},
                            {"status", kStatuses[(seed / 3 + k) % std::size(kStatuses)]}});
  }
  return {{"applications", applications}};
}

}  // namespace veltaro::backend

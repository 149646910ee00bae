#include "app/features/portfolio_import/repositories/apply_status_repository.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/depository/repositories/banks_repository.h"

namespace veltaro {

const Provider<std::shared_ptr<ApplyStatusRepository>> applyStatusRepositoryProvider(
    "applyStatusRepositoryProvider", [](Ref& ref) {
      return std::make_shared<ApplyStatusRepository>(ref.read(cloudServicesProvider).functions);
    });

std::vector<ApplyStatus> ApplyStatusRepository::readReply(const nlohmann::json& reply) {
  if (!reply.is_object()) throw std::invalid_argument("Unexpected refresh_apply_status reply");
  std::vector<ApplyStatus> out;
  const auto list = reply.find("applications");
  if (list == reply.end() || list->is_null()) return out;
  if (!list->is_array()) throw std::invalid_argument("\"applications\" must be a list");
  auto text = [](const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const auto& item : *list) {
    if (!item.is_object()) throw std::invalid_argument("An application must be an object");
    ApplyStatus a;
    a.companyName = text(item, "companyName");
    a.scrip = text(item, "scrip");
    a.shareType = text(item, "shareType");
    a.status = text(item, "status");
    if (auto k = item.find("appliedKitta"); k != item.end() && k->is_number()) {
      a.appliedKitta = k->get<double>();
    }
    if (auto d = item.find("appliedDate"); d != item.end() && d->is_number_integer()) {
      a.appliedDateMillis = d->get<std::int64_t>();
    }
    out.push_back(std::move(a));
  }
  std::stable_sort(out.begin(), out.end(), [](const ApplyStatus& a, const ApplyStatus& b) {
    return a.appliedDateMillis > b.appliedDateMillis;
  });
  return out;
}

void ApplyStatusRepository::refresh(
    const MeroShareCredential& login,
    std::function<void(Outcome<std::vector<ApplyStatus>>)> done) const {
  using Result = Outcome<std::vector<ApplyStatus>>;
  if (!functions_) {
    postToMainLoop([done] {
      done(Result::failure(
          std::make_exception_ptr(std::runtime_error("The backend is not reachable."))));
    });
    return;
  }
  const nlohmann::ordered_json data = BanksRepository::payload(login);
  functions_->callInOrder(
      "refresh_apply_status", data, {.timeout = BanksRepository::kTimeout, .carriesLogin = true},
      [done](CloudResult<CloudJson> reply) {
        if (!reply.ok()) {
          return done(
              Result::failure(std::make_exception_ptr(std::runtime_error(reply.error().message))));
        }
        try {
          done(Result::success(readReply(reply.value())));
        } catch (...) {
          done(Result::failure(std::current_exception()));
        }
      });
}

}  // namespace veltaro

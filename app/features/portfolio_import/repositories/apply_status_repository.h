#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

class MeroShareCredential;

// One share application of a depository account and where it stands.
struct ApplyStatus {
  std::string companyName;
  std::string scrip;
  std::string shareType;
  double appliedKitta = 0;
  std::int64_t appliedDateMillis = 0;
  std::string status;
  bool operator==(const ApplyStatus&) const = default;
};

// The IPO apply history, from the backend's `refresh_apply_status` for one saved login (sent
// over the secure call like the bank list; never logged).
class ApplyStatusRepository {
 public:
  explicit ApplyStatusRepository(std::shared_ptr<CloudFunctions> functions)
      : functions_(std::move(functions)) {}
  virtual ~ApplyStatusRepository() = default;

  // The reply's applications, newest first; throws std::invalid_argument on a bad reply.
  static std::vector<ApplyStatus> readReply(const nlohmann::json& reply);
  virtual void refresh(const MeroShareCredential& login,
                       std::function<void(Outcome<std::vector<ApplyStatus>>)> done) const;

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<ApplyStatusRepository>> applyStatusRepositoryProvider;

}  // namespace veltaro

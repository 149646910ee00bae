#pragma once

// The bank accounts linked to a MeroShare login, asked of the backend each time (nothing is
// cached). The call sends the whole login, so it goes only to an https or loopback address.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/auth/models/stored_credential.h"

namespace veltaro {

// The name of a reply value's kind as failures name it: "List", "String", "Null", "int", ...
std::string callableKindName(const nlohmann::json& value);
// A failed call as the callable client's exception (its code, message and details).
std::exception_ptr callableFailure(const CloudError& error);

struct MeroShareBank {
  long long id = 0;
  std::string name;

  bool operator==(const MeroShareBank&) const = default;
  // "id" must be an integer (else std::invalid_argument); a missing or null "name" gives
  // "Bank <id>".
  static MeroShareBank fromJson(const nlohmann::json& json);
};

class BanksRepository {
 public:
  static constexpr std::chrono::milliseconds kTimeout{70'000};

  explicit BanksRepository(std::shared_ptr<CloudFunctions> functions);

  // The request's data: {"credential": {boid, dpId, username, password, transactionPin, crn}}.
  static nlohmann::ordered_json payload(const MeroShareCredential& credential);
  // The banks of a reply in its order; throws std::logic_error on a reply that is not an
  // object and std::invalid_argument on a bank of the wrong shape.
  static std::vector<MeroShareBank> readReply(const nlohmann::json& reply);

  // Fails with the call's FirebaseFunctionsException (code and message) unchanged.
  void listBanks(const MeroShareCredential& credential,
                 std::function<void(Outcome<std::vector<MeroShareBank>>)> done) const;

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<BanksRepository>> banksRepositoryProvider;

}  // namespace veltaro

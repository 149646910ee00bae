#include "app/features/depository/repositories/banks_repository.h"

#include <stdexcept>

#include "app/core/network/callable_reply.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

std::string callableKindName(const nlohmann::json& value) {
  if (value.is_array()) return "List";
  if (value.is_string()) return "String";
  if (value.is_null()) return "Null";
  if (value.is_boolean()) return "bool";
  if (value.is_number_integer()) return "int";
  if (value.is_number()) return "double";
  return value.type_name();
}

std::exception_ptr callableFailure(const CloudError& e) {
  std::optional<nlohmann::json> details;
  if (!e.details.is_null()) details = e.details;
  return std::make_exception_ptr(FirebaseFunctionsException(e.code, e.message, details));
}

MeroShareBank MeroShareBank::fromJson(const nlohmann::json& json) {
  if (!json.is_object() || !json.contains("id") || !json["id"].is_number_integer()) {
    throw std::invalid_argument("A bank's \"id\" must be an integer");
  }
  MeroShareBank bank;
  bank.id = json["id"].get<long long>();
  const auto name = json.find("name");
  if (name == json.end() || name->is_null()) {
    bank.name = "Bank " + std::to_string(bank.id);
  } else if (name->is_string()) {
    bank.name = name->get<std::string>();
  } else {
    throw std::invalid_argument("A bank's \"name\" must be a text");
  }
  return bank;
}

BanksRepository::BanksRepository(std::shared_ptr<CloudFunctions> functions)
    : functions_(std::move(functions)) {}

nlohmann::ordered_json BanksRepository::payload(const MeroShareCredential& c) {
  nlohmann::ordered_json login = nlohmann::ordered_json::object();
  login["boid"] = c.boid;
  login["dpId"] = c.dpId;
  login["username"] = c.username;
  login["password"] = c.password;
  login["transactionPin"] = c.transactionPin;
  login["crn"] = c.crn;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["credential"] = std::move(login);
  return data;
}

std::vector<MeroShareBank> BanksRepository::readReply(const nlohmann::json& reply) {
  if (!reply.is_object()) {
    throw std::logic_error("Unexpected list_meroshare_banks response: " + callableKindName(reply));
  }
  std::vector<MeroShareBank> banks;
  const auto list = reply.find("banks");
  if (list == reply.end() || list->is_null()) return banks;
  if (!list->is_array()) throw std::invalid_argument("\"banks\" must be a list");
  for (const auto& item : *list) {
    if (!item.is_object()) throw std::invalid_argument("A bank must be an object");
    banks.push_back(MeroShareBank::fromJson(item));
  }
  return banks;
}

void BanksRepository::listBanks(
    const MeroShareCredential& credential,
    std::function<void(Outcome<std::vector<MeroShareBank>>)> done) const {
  using Result = Outcome<std::vector<MeroShareBank>>;
  AppLogger::i("[banks] Calling list_meroshare_banks for credId=" + credential.credId);
  if (!functions_) {
    done(Result::failure(std::make_exception_ptr(
        FirebaseFunctionsException("unavailable", "The backend is not reachable."))));
    return;
  }
  const nlohmann::ordered_json data = payload(credential);
  functions_->callInOrder("list_meroshare_banks", data, {.timeout = kTimeout, .carriesLogin = true},
                          [done = std::move(done)](CloudResult<CloudJson> reply) {
                            if (!reply.ok())
                              return done(Result::failure(callableFailure(reply.error())));
                            std::vector<MeroShareBank> banks;
                            try {
                              banks = readReply(reply.value());
                            } catch (...) {
                              return done(Result::failure(std::current_exception()));
                            }
                            AppLogger::i("[banks] list_meroshare_banks returned " +
                                         std::to_string(banks.size()) + " bank(s)");
                            done(Result::success(std::move(banks)));
                          });
}

const Provider<std::shared_ptr<BanksRepository>> banksRepositoryProvider(
    "banksRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<BanksRepository>(ref.read(cloudServicesProvider).functions);
    },
    {.autoDispose = true});

}  // namespace veltaro

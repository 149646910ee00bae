// The depository's callable functions over sample MeroShare accounts. Any complete login is an
// account; the password "wrong-password" is refused, and the user name "nobank" has no bank
// linked. Nothing of a login is kept or logged.
#include "server.h"

namespace veltaro::backend {

namespace {

using nlohmann::json;

const char* const kBankNames[] = {"Nabil Bank Ltd.", "Global IME Bank Ltd.", "NIC Asia Bank Ltd.",
                                  "Himalayan Bank Ltd.", "Sanima Bank Ltd."};

std::string textOf(const json& login, const char* key) {
  const auto it = login.find(key);
  return it != login.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The login of a request, checked for completeness and refused like the depository would.
json checkedLogin(const json& data) {
  if (!data.is_object() || !data.contains("credential") || !data["credential"].is_object()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "credential is required"};
  }
  const json& login = data["credential"];
  for (const char* key : {"boid", "dpId", "username", "password", "transactionPin", "crn"}) {
    if (textOf(login, key).empty()) {
      throw FunctionError{400, "INVALID_ARGUMENT", std::string(key) + " is required"};
    }
  }
  if (textOf(login, "password") == "wrong-password") {
    throw FunctionError{401, "UNAUTHENTICATED",
                        "MeroShare login failed: invalid username or password"};
  }
  return login;
}

}  // namespace

Backend::Json Backend::listMeroshareBanks(const Json& data) const {
  const json login = checkedLogin(data);
  json banks = json::array();
  if (textOf(login, "username") == "nobank") return {{"banks", banks}};
  // Three banks per account, two chosen from its DP id; the last one has no name on record.
  std::size_t seed = 0;
  for (char c : textOf(login, "dpId")) seed = seed * 31 + static_cast<unsigned char>(c);
  const std::size_t first = seed % std::size(kBankNames);
  banks.push_back({{"id", 40 + static_cast<int>(first)}, {"name", kBankNames[first]}});
  banks.push_back({{"id", 90 + static_cast<int>((first + 2) % std::size(kBankNames))},
                   {"name", kBankNames[(first + 2) % std::size(kBankNames)]}});
  banks.push_back({{"id", 77}, {"name", nullptr}});
  return {{"banks", banks}};
}

}  // namespace veltaro::backend

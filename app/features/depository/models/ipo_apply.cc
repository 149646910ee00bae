#include "app/features/depository/models/ipo_apply.h"

#include <stdexcept>

#include "app/core/network/callable_reply.h"
#include "app/core/utils/text.h"
#include "app/features/depository/models/credential_forms.h"
#include "app/features/depository/repositories/banks_repository.h"

namespace veltaro {

nlohmann::ordered_json ApplyRequestItem::toCallableJson() const {
  // The bank list's login, with the label and the bank.
  nlohmann::ordered_json login = BanksRepository::payload(credential)["credential"];
  login["label"] = credential.label;
  if (credential.bankId) login["bankId"] = *credential.bankId;
  nlohmann::ordered_json item = nlohmann::ordered_json::object();
  item["credId"] = credId;
  item["units"] = units;
  item["credential"] = std::move(login);
  return item;
}

ApplyResultItem ApplyResultItem::fromCallableJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("An apply result must be a map");
  const auto id = json.find("credId");
  if (id == json.end() || !id->is_string()) {
    throw std::invalid_argument("An apply result's \"credId\" must be a text");
  }
  const auto ok = json.find("ok");
  if (ok == json.end() || !ok->is_boolean()) {
    throw std::invalid_argument("An apply result's \"ok\" must be true or false");
  }
  ApplyResultItem item{.credId = id->get<std::string>(), .ok = ok->get<bool>()};
  const auto error = json.find("error");
  if (error != json.end() && !error->is_null()) {
    if (!error->is_string())
      throw std::invalid_argument("An apply result's \"error\" must be a text");
    item.error = error->get<std::string>();
  }
  return item;
}

int ApplyBatchResult::successCount() const {
  int n = 0;
  for (const auto& r : results) n += r.ok ? 1 : 0;
  return n;
}

bool ApplyBatchResult::allSucceeded() const {
  return !results.empty() && successCount() == static_cast<int>(results.size());
}

bool ApplyBatchResult::allFailed() const {
  return !results.empty() && successCount() == 0;
}

std::string friendlyApplyError(std::exception_ptr failure) {
  std::string code;
  std::string text;
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const FirebaseFunctionsException& e) {
    code = e.code();
    text = e.toString();
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "Unknown error";
  }
  const std::string lower = asciiLower(text);
  if (code == "unauthenticated" || text.find("UNAUTHENTICATED") != std::string::npos) {
    return "Please sign in again before applying.";
  }
  if (code == "deadline-exceeded" || text.find("DEADLINE_EXCEEDED") != std::string::npos ||
      lower.find("timeout") != std::string::npos) {
    return "Took too long. Check MeroShare manually.";
  }
  if (lower.find("network") != std::string::npos || lower.find("socket") != std::string::npos) {
    return "Couldn't reach our servers. Check your connection and retry.";
  }
  return "Apply failed: " + shortenedText(text, 200);
}

}  // namespace veltaro

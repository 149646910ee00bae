#pragma once

// One application for a public issue made with several saved MeroShare logins at once: what is
// sent per account, what comes back per account, and the state of the apply flow.

#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/auth/models/stored_credential.h"

namespace veltaro {

struct ApplyRequestItem {
  std::string credId;
  long long units = 0;
  MeroShareCredential credential;

  // {"credId", "units", "credential": {boid, dpId, username, password, transactionPin, crn,
  // label[, bankId]}} in that order; "bankId" only when the login has one.
  nlohmann::ordered_json toCallableJson() const;
};

struct ApplyResultItem {
  std::string credId;
  bool ok = false;
  std::optional<std::string> error;
  bool operator==(const ApplyResultItem&) const = default;
  // Throws std::invalid_argument on a missing or mistyped "credId" or "ok", or a non-text
  // "error".
  static ApplyResultItem fromCallableJson(const nlohmann::json& json);
};

struct ApplyBatchResult {
  std::vector<ApplyResultItem> results;
  bool operator==(const ApplyBatchResult&) const = default;
  int successCount() const;
  bool allSucceeded() const;
  bool allFailed() const;
};

struct ApplyIdle {
  bool operator==(const ApplyIdle&) const = default;
};
struct ApplySubmitting {
  bool operator==(const ApplySubmitting&) const = default;
};
struct ApplyResults {
  ApplyBatchResult batch;
  bool operator==(const ApplyResults&) const = default;
};
struct ApplyFailed {
  std::string message;
  bool operator==(const ApplyFailed&) const = default;
};
using ApplyState = std::variant<ApplyIdle, ApplySubmitting, ApplyResults, ApplyFailed>;

// The sentence the apply sheet shows for a failed call.
std::string friendlyApplyError(std::exception_ptr failure);

}  // namespace veltaro

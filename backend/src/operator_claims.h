#pragma once

#include <string>

namespace veltaro::backend {

// The operator claim as the app's account store holds it now. A token keeps the claims it was
// signed with until it expires; an operator function asks the store as well, so a claim
// withdrawn with `veltaro-cloud-admin revoke` refuses the very next call. The store is the app's
// cloud database file (its `accounts` table), opened read-only for each question.
class OperatorClaims {
 public:
  // An empty `accountsFile` knows no store: the checked token's claim stands alone.
  explicit OperatorClaims(std::string accountsFile) : file_(std::move(accountsFile)) {}

  bool knowsStore() const { return !file_.empty(); }
  // Whether account `uid` exists, is enabled and carries "admin": true; false too when the
  // store cannot be read. True for every uid when no store is known.
  bool stillOperator(const std::string& uid) const;

 private:
  std::string file_;
};

}  // namespace veltaro::backend

#pragma once

// The signed-in users' volume-spike alerts, kept in memory: at most one per account, and at most
// `accounts` accounts.

#include <cstddef>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veltaro::backend {

class VolumeSpikeAlerts {
 public:
  explicit VolumeSpikeAlerts(std::size_t accounts = 1000) : maxAccounts_(accounts) {}

  std::optional<nlohmann::json> get(const std::string& account) {
    std::lock_guard lock(mutex_);
    auto it = byAccount_.find(account);
    if (it == byAccount_.end()) return std::nullopt;
    return it->second;
  }
  // False when a new account would pass the cap.
  bool put(const std::string& account, nlohmann::json config) {
    std::lock_guard lock(mutex_);
    if (!byAccount_.count(account) && byAccount_.size() >= maxAccounts_) return false;
    byAccount_[account] = std::move(config);
    return true;
  }
  // False when the account had none.
  bool remove(const std::string& account) {
    std::lock_guard lock(mutex_);
    return byAccount_.erase(account) > 0;
  }

 private:
  const std::size_t maxAccounts_;
  std::mutex mutex_;
  std::map<std::string, nlohmann::json> byAccount_;
};

}  // namespace veltaro::backend

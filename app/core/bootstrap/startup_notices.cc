#include "app/core/bootstrap/startup_notices.h"

#include <algorithm>
#include <utility>

namespace veltaro {

namespace {

std::vector<std::string>& notices() {
  static std::vector<std::string> pending;
  return pending;
}

}  // namespace

void addStartupNotice(std::string text) {
  auto& pending = notices();
  // One sentence once, however often start-up runs into the same thing.
  if (std::find(pending.begin(), pending.end(), text) == pending.end()) {
    pending.push_back(std::move(text));
  }
}

std::vector<std::string> takeStartupNotices() {
  return std::exchange(notices(), {});
}

}  // namespace veltaro

#pragma once

// Runs a scope with the process in another time zone (TZ), putting the old zone back after it.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace veltaro::test {

class ScopedProcessZone {
 public:
  explicit ScopedProcessZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedProcessZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedProcessZone(const ScopedProcessZone&) = delete;
  ScopedProcessZone& operator=(const ScopedProcessZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace veltaro::test

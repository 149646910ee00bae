// A secure store in memory that answers on the main loop, as the keyring does.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/platform/secure_storage.h"
#include "app/core/state/main_loop.h"

namespace veltaro::test {

// Keeps string values in a map and answers through callbacks posted to the main loop, so a caller
// has to pump the loop before its `done` runs. The map is read or changed at once, during the
// call; only the answer comes later. A key in `failingKeys` makes read, write and remove fail
// without touching its value, while readAll and deleteAll do not consult that set.
class MemorySecureStorage : public SecureStorage {
 public:
  std::map<std::string, std::string> values;
  // Keys whose reads or writes fail, as a locked keyring would.
  std::set<std::string> failingKeys;
  // While set, a read takes the value it finds and answers only when the test runs `held`.
  bool holdReads = false;
  std::vector<std::function<void()>> held;

  // Looks straight into the map for a test's checks, so neither `failingKeys` nor `holdReads`
  // affects it.
  std::optional<std::string> value(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

  void read(const std::string& key,
            std::function<void(Outcome<std::optional<std::string>>)> done) override {
    using R = Outcome<std::optional<std::string>>;
    // The result is fixed here, so a write made before the answer arrives does not change what
    // this read reports. A missing key is a success holding nullopt, not a failure.
    R r = failingKeys.contains(key) ? R::failure(locked())
          : values.contains(key)    ? R::success(values.at(key))
                                    : R::success(std::nullopt);
    if (holdReads) {
      // Nothing in this class runs or empties `held`, so setting `holdReads` back to false does
      // not release the reads already in it.
      held.push_back([done, r] { done(r); });
      return;
    }
    postToMainLoop([done, r] { done(r); });
  }
  void write(const std::string& key, const std::string& value,
             std::function<void(Outcome<void>)> done) override {
    // Decided at the call and captured, so changing `failingKeys` before the answer does not alter
    // the outcome.
    const bool fail = failingKeys.contains(key);
    if (!fail) values[key] = value;
    postToMainLoop([done, fail] { done(fail ? Outcome<void>::failure(locked()) : ok()); });
  }
  void remove(const std::string& key, std::function<void(Outcome<void>)> done) override {
    const bool fail = failingKeys.contains(key);
    if (!fail) values.erase(key);
    postToMainLoop([done, fail] { done(fail ? Outcome<void>::failure(locked()) : ok()); });
  }
  void readAll(std::function<void(Outcome<std::map<std::string, std::string>>)> done) override {
    auto copy = values;
    postToMainLoop(
        [done, copy] { done(Outcome<std::map<std::string, std::string>>::success(copy)); });
  }
  void deleteAll(std::function<void(Outcome<void>)> done) override {
    values.clear();
    postToMainLoop([done] { done(ok()); });
  }

 private:
  static std::exception_ptr locked() {
    return std::make_exception_ptr(std::runtime_error("keyring locked"));
  }
  static Outcome<void> ok() { return Outcome<void>::success(); }
};

}  // namespace veltaro::test

#pragma once

// A research reader notifier that always holds the given items: built with them, and every
// refresh answers them again.

#include <functional>
#include <utility>
#include <vector>

#include "app/features/premium_content/notifiers/premium_content_notifier.h"

namespace veltaro::test {

template <typename Base, typename T>
class FixturePicks : public Base {
 public:
  explicit FixturePicks(std::vector<T> items) : items_(std::move(items)) {}
  AsyncValue<std::vector<T>> build() override { return AsyncValue<std::vector<T>>::data(items_); }

 protected:
  void fetch(LifetimeToken, std::function<void(Outcome<std::vector<T>>)> done) override {
    done(Outcome<std::vector<T>>::success(items_));
  }

 private:
  std::vector<T> items_;
};

}  // namespace veltaro::test

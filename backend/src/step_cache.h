#pragma once

// Replies that are worked out once per step of the sample market: the market's figures stand
// still between two of its steps, so the same step and the same request give the same bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "market.h"

namespace veltaro::backend {

// Everything a market view's replies depend on: the session's day, whether it runs, how far it
// has come, and the moment its figures are stamped with.
struct MarketStep {
  int64_t day = 0;
  bool open = false;
  int second = 0;
  int64_t marketUtc = 0;

  bool operator==(const MarketStep&) const = default;
};

MarketStep stepOf(const Session& session);

// Reply bytes by request key, each kept for one market step. A request of a step whose bytes
// are being made waits for them rather than making them again; a new step makes them anew. At
// most `capacity` keys are kept, the least recently asked dropped first.
class StepCache {
 public:
  using Bytes = std::shared_ptr<const std::string>;

  explicit StepCache(std::size_t capacity) : capacity_(capacity) {}
  StepCache(const StepCache&) = delete;
  StepCache& operator=(const StepCache&) = delete;

  // The bytes of `key` at `step`, made by `make` when no caller has made them for that step. A
  // failure of `make` reaches every caller waiting for it, and the next caller tries again.
  Bytes get(const MarketStep& step, const std::string& key,
            const std::function<std::string()>& make);

 private:
  struct Entry {
    MarketStep step;
    std::shared_future<Bytes> bytes;
    uint64_t lastUse = 0;
  };
  void dropLeastRecent();  // with mutex_ held

  const std::size_t capacity_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  uint64_t uses_ = 0;
};

}  // namespace veltaro::backend

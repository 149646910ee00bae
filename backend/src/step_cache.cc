/*
 * Shares one future per key and step among callers: the first puts it in the map under the lock,
 * then makes the bytes with the lock released, so slow work does not hold up requests for other
 * keys.
 */
#include "step_cache.h"

#include <utility>

namespace veltaro::backend {

MarketStep stepOf(const Session& session) {
  return {session.day, session.open, session.second, session.marketUtc()};
}

StepCache::Bytes StepCache::get(const MarketStep& step, const std::string& key,
                                const std::function<std::string()>& make) {
  std::promise<Bytes> promise;
  std::shared_future<Bytes> made;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.step == step) {
      it->second.lastUse = ++uses_;
      made = it->second.bytes;
    } else {
      if (it == entries_.end()) {
        if (entries_.size() >= capacity_) dropLeastRecent();
        it = entries_.emplace(key, Entry{}).first;
      }
      // Waiters hold their own copies of the shared future, so replacing or dropping an entry does
      // not disturb them.
      it->second = Entry{step, promise.get_future().share(), ++uses_};
    }
  }
  if (made.valid()) return made.get();

  try {
    Bytes bytes = std::make_shared<const std::string>(make());
    promise.set_value(bytes);
    return bytes;
  } catch (...) {
    {
      // Forget the failed bytes, unless a newer step has taken the key meanwhile.
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = entries_.find(key);
      if (it != entries_.end() && it->second.step == step) entries_.erase(it);
    }
    promise.set_exception(std::current_exception());
    throw;
  }
}

// Scans the whole map; the end check covers an empty one, reached when the capacity is 0.
void StepCache::dropLeastRecent() {
  auto oldest = entries_.begin();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->second.lastUse < oldest->second.lastUse) oldest = it;
  }
  if (oldest != entries_.end()) entries_.erase(oldest);
}

}  // namespace veltaro::backend

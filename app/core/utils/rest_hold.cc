/*
 * Keeps the rows of a live list in the order shown while a pointer rests on it and shortly after.
 * Entering and leaving set one clock shared by the area's lists, and each list has its own record
 * of the keys last shown. For each push the owner asks for the vanished keys first, then for the
 * arrangement, which reads the result of that first step and replaces the record.
 */
#include "app/core/utils/rest_hold.h"

#include <numeric>
#include <unordered_map>

namespace veltaro {

std::vector<std::size_t> heldOrder(const std::vector<std::string>& held,
                                   const std::vector<std::string>& now) {
  // Each key's positions in `now`, taken in turn.
  std::unordered_map<std::string, std::vector<std::size_t>> at;
  // Filled from the last row backwards, so `back()` is the earliest position left: a key at 0 and
  // 2 is stored as {2, 0} and gives 0 first.
  for (std::size_t i = now.size(); i-- > 0;) at[now[i]].push_back(i);
  std::vector<bool> placed(now.size(), false);
  // The held places by row of `now`; a place whose row left is empty for now.
  std::vector<std::optional<std::size_t>> places;
  places.reserve(held.size());
  for (const std::string& key : held) {
    const auto it = at.find(key);
    if (it == at.end() || it->second.empty()) {
      places.emplace_back();
      continue;
    }
    const std::size_t i = it->second.back();
    it->second.pop_back();
    placed[i] = true;
    places.emplace_back(i);
  }
  // The rows that came, in their order, fill the places left empty, so that a row leaving never
  // moves the rows after it; those over go last. Places no row came for close up.
  std::size_t next = 0;
  auto nextCame = [&]() -> std::optional<std::size_t> {
    while (next < now.size() && placed[next]) ++next;
    if (next == now.size()) return std::nullopt;
    placed[next] = true;
    return next++;
  };
  std::vector<std::size_t> out;
  out.reserve(now.size());
  // With A, B, C held and C, D, A now, the places are 2, empty, 0; D fills the gap and the result
  // is 2, 1, 0, shown as A, D, C.
  for (const auto& place : places) {
    if (place) {
      out.push_back(*place);
    } else if (const auto came = nextCame()) {
      out.push_back(*came);
    }
  }
  while (const auto came = nextCame()) out.push_back(*came);
  return out;
}

void RestHold::enter(TimePoint) {
  inside_ = true;
  leftAt_.reset();
}

void RestHold::leave(TimePoint now) {
  // A second leave must not restart the wait, so only the one that follows an enter sets the time.
  if (!inside_) return;
  inside_ = false;
  leftAt_ = now;
}

bool RestHold::holding(TimePoint now) const {
  return inside_ || (leftAt_ && now < *leftAt_ + kAfterLeave);
}

std::optional<RestHold::TimePoint> RestHold::endsAt() const {
  if (inside_ || !leftAt_) return std::nullopt;
  return *leftAt_ + kAfterLeave;
}

bool RestHold::behind() const {
  for (const auto& [list, shown] : lists_) {
    if (shown.behind) return true;
  }
  return false;
}

void RestHold::letGo() {
  for (auto& [list, shown] : lists_) shown.letGo = true;
}

std::vector<std::size_t> RestHold::arrange(const std::vector<std::string>& keys, TimePoint now,
                                           int list) {
  std::vector<std::size_t> natural(keys.size());
  std::iota(natural.begin(), natural.end(), 0);
  Shown& shown = lists_[list];
  if (shown.letGo || !holding(now)) {
    // Replacing the whole record also clears `letGo`, `behind` and `keeping`, so an order asked
    // for overrides the hold just once.
    shown = Shown{.keys = keys};
    return natural;
  }
  std::vector<std::size_t> out = heldOrder(shown.keys, keys);
  shown.keys.clear();
  shown.keys.reserve(out.size());
  for (std::size_t i : out) shown.keys.push_back(keys[i]);
  // `keeping` is needed because a kept row can sit last anyway: A, B shown and a push of A alone
  // gives the natural order, yet the list still lags.
  shown.behind = out != natural || shown.keeping;
  return out;
}

std::vector<std::string> RestHold::gone(const std::vector<std::string>& keys, TimePoint now,
                                        int list) {
  Shown& shown = lists_[list];
  std::vector<std::string> out;
  if (!shown.letGo && holding(now)) {
    std::unordered_map<std::string, int> count;
    for (const std::string& k : keys) ++count[k];
    for (const std::string& k : shown.keys) {
      if (int& n = count[k]; n > 0) {
        --n;
      } else {
        out.push_back(k);
      }
    }
  }
  shown.keeping = !out.empty();
  return out;
}

}  // namespace veltaro

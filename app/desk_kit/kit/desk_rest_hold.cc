/*
 * Keeps list rows in their last shown order from enter until kAfterLeave past leave. While the
 * hold lasts, arrange reorders new keys through deskHeldOrder and remembers the result per list
 * number; once it ends, or after letGo, arrange takes the new order and starts the list's record
 * afresh. Ending the hold or calling letGo moves no rows by itself: the next arrange does.
 */
#include "app/desk_kit/kit/desk_rest_hold.h"

#include <numeric>
#include <unordered_map>

namespace veltaro {

std::vector<std::size_t> deskHeldOrder(const std::vector<std::string>& held,
                                       const std::vector<std::string>& now) {
  // Each key's positions in `now`, taken in turn.
  std::unordered_map<std::string, std::vector<std::size_t>> at;
  // Filled from the end so that pop_back hands out a repeated key's earliest position first.
  for (std::size_t i = now.size(); i-- > 0;) at[now[i]].push_back(i);
  std::vector<bool> placed(now.size(), false);
  std::vector<std::size_t> out;
  out.reserve(now.size());
  for (const std::string& key : held) {
    const auto it = at.find(key);
    if (it == at.end() || it->second.empty()) continue;
    const std::size_t i = it->second.back();
    it->second.pop_back();
    placed[i] = true;
    out.push_back(i);
  }
  // New keys go last: held {b, a} with now {a, b, c} gives 1, 0, 2.
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (!placed[i]) out.push_back(i);
  }
  return out;
}

void DeskRestHold::enter(TimePoint) {
  inside_ = true;
  leftAt_.reset();
}

void DeskRestHold::leave(TimePoint now) {
  // A second leave must not push the end of the hold further out.
  if (!inside_) return;
  inside_ = false;
  leftAt_ = now;
}

bool DeskRestHold::holding(TimePoint now) const {
  // Strict, so the hold is already over at the moment endsAt returns.
  return inside_ || (leftAt_ && now < *leftAt_ + kAfterLeave);
}

std::optional<DeskRestHold::TimePoint> DeskRestHold::endsAt() const {
  if (inside_ || !leftAt_) return std::nullopt;
  return *leftAt_ + kAfterLeave;
}

bool DeskRestHold::behind() const {
  for (const auto& [list, shown] : lists_) {
    if (shown.behind) return true;
  }
  return false;
}

void DeskRestHold::letGo() {
  for (auto& [list, shown] : lists_) shown.letGo = true;
}

std::vector<std::size_t> DeskRestHold::arrange(const std::vector<std::string>& keys, TimePoint now,
                                               int list) {
  std::vector<std::size_t> natural(keys.size());
  std::iota(natural.begin(), natural.end(), 0);
  Shown& shown = lists_[list];
  if (shown.letGo || !holding(now)) {
    shown = Shown{.keys = keys};
    return natural;
  }
  std::vector<std::size_t> out = deskHeldOrder(shown.keys, keys);
  shown.keys.clear();
  shown.keys.reserve(out.size());
  for (std::size_t i : out) shown.keys.push_back(keys[i]);
  shown.behind = out != natural;
  return out;
}

}  // namespace veltaro

/*
 * Builds the lock-in tool's record from the loaded list, the current choice and one point in time.
 * The rows are filtered by that choice, and each filter option gets its count and a callback that
 * changes one half of the choice and keeps the other. The callbacks hold the choice as it was at
 * build time, so the record has to be built again after a choice is made.
 */
#include "app/features/brokers/models/desk_lock_in_handover.h"

namespace veltaro {

DeskLockInHandover deskLockInHandover(const AsyncValue<std::vector<PromoterUnlockModel>>& state,
                                      DeskLockInChoice choice, std::int64_t now,
                                      std::function<void(DeskLockInChoice)> choose,
                                      std::function<void(std::function<void()>)> refresh,
                                      std::function<void(const PromoterUnlockModel&)> open) {
  using T = PromoterUnlockType;
  using S = intel::LockInStatus;
  const std::vector<PromoterUnlockModel>* list = state.value();
  DeskLockInHandover out;
  out.state = state;
  if (list != nullptr) out.rows = lockInFilter(*list, choice.type, choice.status, now);
  out.upcomingSelected = choice.status == S::upcoming;
  // An unset count means the list has no value yet, while 0 means nothing matched. The same now
  // serves counts and rows, so both judge a status at the same moment.
  auto count = [&](T t, S s) -> std::optional<int> {
    if (list == nullptr) return std::nullopt;
    return lockInCount(*list, t, s, now);
  };
  // Each type is counted under the chosen status. With promoter and upcoming chosen, the "Mutual
  // Fund" option counts upcoming mutual fund entries, and selecting it calls choose with
  // mutualFund and upcoming.
  auto typeOption = [&](T t, const char* label, const char* icon) {
    return DeskLockInOption{label,
                            icon,
                            DeskLockInTone::none,
                            count(t, choice.status),
                            choice.type == t,
                            [choose, choice, t] {
                              choose({t, choice.status});
                            }};
  };
  auto statusOption = [&](S s, const char* label, const char* icon, DeskLockInTone tone) {
    return DeskLockInOption{
        label, icon, tone, count(choice.type, s), choice.status == s, [choose, choice, s] {
          choose({choice.type, s});
        }};
  };
  out.sections = {
      {"Shares held by",
       {typeOption(T::promoter, "Promoter", kLockInPromoterIcon),
        typeOption(T::mutualFund, "Mutual Fund", kLockInMutualFundIcon)}},
      {"Status",
       {statusOption(S::upcoming, "Upcoming", kLockInUpcomingIcon, DeskLockInTone::warning),
        statusOption(S::unlocked, "Unlocked", kLockInUnlockedIcon, DeskLockInTone::gain)}}};
  out.refresh = std::move(refresh);
  out.open = std::move(open);
  return out;
}

}  // namespace veltaro

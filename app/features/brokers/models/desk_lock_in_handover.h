#pragma once

// What the lock-in tracker hands the desktop lock-in tool: the list's state, the rows of the
// chosen holder type and status, the two filter sections with their counts, and the actions.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async_value.h"
#include "app/features/brokers/models/promoter_unlock_model.h"
#include "app/features/brokers/utils/lock_in_labels.h"

namespace veltaro {

enum class DeskLockInTone { none, warning, gain };

struct DeskLockInOption {
  std::string label;
  std::string icon;
  DeskLockInTone tone = DeskLockInTone::none;
  std::optional<int> count;  // none while the list has not loaded
  bool selected = false;
  std::function<void()> onSelect;
};

struct DeskLockInSection {
  std::string title;
  std::vector<DeskLockInOption> options;
};

struct DeskLockInHandover {
  AsyncValue<std::vector<PromoterUnlockModel>> state =
      AsyncValue<std::vector<PromoterUnlockModel>>::loading();
  std::vector<PromoterUnlockModel> rows;
  bool upcomingSelected = true;
  std::vector<DeskLockInSection> sections;  // "Shares held by", then "Status"
  std::function<void(std::function<void()> done)> refresh;
  std::function<void(const PromoterUnlockModel&)> open;
};

struct DeskLockInChoice {
  PromoterUnlockType type = PromoterUnlockType::promoter;
  intel::LockInStatus status = intel::LockInStatus::upcoming;
};

DeskLockInHandover deskLockInHandover(const AsyncValue<std::vector<PromoterUnlockModel>>& state,
                                      DeskLockInChoice choice, std::int64_t nowUtcMicros,
                                      std::function<void(DeskLockInChoice)> choose,
                                      std::function<void(std::function<void()>)> refresh,
                                      std::function<void(const PromoterUnlockModel&)> open);

// The icons of the holder types and the statuses, shared by both layouts.
inline constexpr const char* kLockInPromoterIcon = "user-round";
inline constexpr const char* kLockInMutualFundIcon = "landmark";
inline constexpr const char* kLockInUpcomingIcon = "clock";
inline constexpr const char* kLockInUnlockedIcon = "lock-open";

}  // namespace veltaro

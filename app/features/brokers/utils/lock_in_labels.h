#pragma once

// How soon a lock-in's shares become free, and the labels both layouts of the tracker show.

#include <cstdint>
#include <string>
#include <vector>

#include "app/features/brokers/models/promoter_unlock_model.h"

namespace veltaro {

enum class LockInUrgency { thisWeek, thisMonth, later, recent, earlier };

// By remaining days d: 1..7 this week, 8..30 this month, 31 on later; -30..0 recent, below that
// earlier.
LockInUrgency lockInUrgencyOf(int remainingDays);
// The urgency's colour (ARGB).
std::uint32_t lockInUrgencyColor(LockInUrgency urgency);

// "2 months", "1 year": how long the shares were locked.
std::string lockInLockLength(const PromoterUnlockModel& record);
// The locked share of all shares, 0 to 1.
double lockInShareOfCompany(const PromoterUnlockModel& record);
// "Under 1%" or the whole percent.
std::string lockInPercentLabel(const PromoterUnlockModel& record);
// "Today", "1 day", "5 days", "1 day ago", "3 days ago".
std::string lockInPillLabel(int remainingDays);
// "today", "tomorrow", "yesterday", "in 5 days", "3 days ago".
std::string lockInWhenLabel(int remainingDays);
// "the promoters" or "the mutual funds".
std::string lockInHoldersWords(PromoterUnlockType type);
// "Mar 7, 2025" of the date as this device's local time shows it.
std::string lockInDateLabel(const DateTime& date);
// The card's and the sheet's sentence of the lock.
std::string lockInSentence(const PromoterUnlockModel& record, int remainingDays);

// In a namespace of its own: the portfolio's and the operator console's types of this name are
// others.
namespace intel {
enum class LockInStatus { upcoming, unlocked };
}  // namespace intel

// The records of one holder type and status: upcoming nearest first, unlocked most recent first.
std::vector<PromoterUnlockModel> lockInFilter(const std::vector<PromoterUnlockModel>& all,
                                              PromoterUnlockType type, intel::LockInStatus status,
                                              std::int64_t nowUtcMicros);
// How many records of `all` have this type and status.
int lockInCount(const std::vector<PromoterUnlockModel>& all, PromoterUnlockType type,
                intel::LockInStatus status, std::int64_t nowUtcMicros);
// "No upcoming Promoter shares".
std::string lockInEmptyText(PromoterUnlockType type, intel::LockInStatus status);

}  // namespace veltaro

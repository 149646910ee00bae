/*
 * Turns a lock-in record and its remaining days into an urgency, a colour and English texts, and
 * filters or counts records by holder type and status. The label functions are given the day
 * number d, while the filter and the count work it out from `now`. Positive d means still locked;
 * day 0 already counts as ended in the filter, the count, the sentence and the urgency, so that
 * boundary has to move in all of them together.
 */
#include "app/features/brokers/utils/lock_in_labels.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/brokers/models/broker_formats.h"

namespace veltaro {
namespace {

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
long long halfAwayFromZero(double x) {
  return static_cast<long long>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

std::string plural(long long n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

}  // namespace

LockInUrgency lockInUrgencyOf(int d) {
  // This line takes every d up to 0, so the tests below see positive days only.
  if (d <= 0) return d < -30 ? LockInUrgency::earlier : LockInUrgency::recent;
  if (d <= 7) return LockInUrgency::thisWeek;
  if (d > 30) return LockInUrgency::later;
  return LockInUrgency::thisMonth;
}

std::uint32_t lockInUrgencyColor(LockInUrgency urgency) {
  switch (urgency) {
    case LockInUrgency::thisWeek:
      return 0xFFF97316;
    case LockInUrgency::thisMonth:
      return 0xFFF59E0B;
    case LockInUrgency::later:
      return 0xFF60A5FA;
    case LockInUrgency::recent:
      return 0xFF009E72;
    case LockInUrgency::earlier:
      return 0xFF6E8094;
  }
  // The switch has no default, so a compiler can warn when an enumerator is added without a
  // colour. This line answers for a value outside the enum.
  return 0xFF6E8094;
}

std::string lockInLockLength(const PromoterUnlockModel& r) {
  const std::int64_t micros =
      r.lockInEndDate.microsecondsSinceEpoch - r.allotmentDate.microsecondsSinceEpoch;
  // Whole days, cut toward zero: 59 days and 23 hours count as 59.
  const std::int64_t n = micros / (86400LL * 1000000LL);
  if (n < 330) {
    // Months of 30 days, held to 1..11: 10 days round to 0 and are raised to "1 month", 45 days
    // give "2 months", 329 days give "11 months". From 330 days on the year form takes over; 330 /
    // 365 is 0.90, so it starts at "1 year" and never shows 0.
    const long long m = std::clamp<long long>(halfAwayFromZero(n / 30.0), 1, 11);
    return plural(m, "month");
  }
  return plural(halfAwayFromZero(n / 365.0), "year");
}

double lockInShareOfCompany(const PromoterUnlockModel& r) {
  // Keeps the division away from zero; a record without a total reads as a share of 0.
  if (r.totalShare < 1) return 0;
  return std::clamp(static_cast<double>(r.lockedShare) / static_cast<double>(r.totalShare), 0.0,
                    1.0);
}

std::string lockInPercentLabel(const PromoterUnlockModel& r) {
  const double p = lockInShareOfCompany(r) * 100;
  // Without this, 0.4 would round to "0%" as if nothing were locked. Exactly 0 still shows "0%",
  // and 1.4 shows "1%".
  if (p > 0 && p < 1) return "Under 1%";
  return std::to_string(halfAwayFromZero(p)) + "%";
}

std::string lockInPillLabel(int d) {
  if (d == 0) return "Today";
  if (d == 1) return "1 day";
  if (d > 1) return std::to_string(d) + " days";
  if (d == -1) return "1 day ago";
  return std::to_string(-d) + " days ago";
}

std::string lockInWhenLabel(int d) {
  if (d == 0) return "today";
  if (d == 1) return "tomorrow";
  if (d == -1) return "yesterday";
  if (d < -1) return std::to_string(-d) + " days ago";
  return "in " + std::to_string(d) + " days";
}

std::string lockInHoldersWords(PromoterUnlockType type) {
  return type == PromoterUnlockType::mutualFund ? "the mutual funds" : "the promoters";
}

std::string lockInDateLabel(const DateTime& date) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // floor() puts an instant before 1970 into the earlier second: -1 microsecond gives second -1,
  // where integer division would give 0.
  const CalendarDay d = CalendarDay::ofMoment(
      static_cast<std::time_t>(std::floor(static_cast<double>(date.microsecondsSinceEpoch) / 1e6)));
  return std::string(kMonths[d.month - 1]) + " " + std::to_string(d.day) + ", " +
         std::to_string(d.year);
}

std::string lockInSentence(const PromoterUnlockModel& r, int d) {
  const std::string shares = brokerShares(static_cast<double>(r.lockedShare));
  const std::string tail = " shares held by " + lockInHoldersWords(r.type) + ", " +
                           lockInPercentLabel(r) + " of the company, ";
  // Day 0 takes this form: "The lock ended today."
  if (d < 1)
    return "The lock ended " + lockInWhenLabel(d) + ". " + shares + tail + "can now be sold.";
  const std::string days = d == 1 ? "1 day" : std::to_string(d) + " days";
  return "In " + days + ", " + shares + tail +
         "become free to sell. Holders may or may not sell, but prices often move around the "
         "unlock date.";
}

std::vector<PromoterUnlockModel> lockInFilter(const std::vector<PromoterUnlockModel>& all,
                                              PromoterUnlockType type, intel::LockInStatus status,
                                              std::int64_t now) {
  // The day number is kept beside each record so that the sort need not work it out again at each
  // comparison.
  std::vector<std::pair<int, PromoterUnlockModel>> kept;
  for (const auto& r : all) {
    if (r.type != type) continue;
    const int d = r.remainingDays(now);
    // Compares two truths: an upcoming request keeps d > 0, an unlocked one keeps d <= 0.
    // lockInCount uses the same test; if only one changed, the count would no longer match the
    // list.
    if ((status == intel::LockInStatus::upcoming) == (d > 0)) kept.emplace_back(d, r);
  }
  // Upcoming puts 3 before 10, unlocked puts -2 before -40. The stable sort leaves records of the
  // same day in their input order.
  std::stable_sort(kept.begin(), kept.end(), [status](const auto& a, const auto& b) {
    return status == intel::LockInStatus::upcoming ? a.first < b.first : a.first > b.first;
  });
  std::vector<PromoterUnlockModel> out;
  for (auto& [d, r] : kept) out.push_back(std::move(r));
  return out;
}

int lockInCount(const std::vector<PromoterUnlockModel>& all, PromoterUnlockType type,
                intel::LockInStatus status, std::int64_t now) {
  // Counts in place, without the copying and sorting that lockInFilter does.
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const PromoterUnlockModel& r) {
    return r.type == type && (status == intel::LockInStatus::upcoming) == (r.remainingDays(now) > 0);
  }));
}

std::string lockInEmptyText(PromoterUnlockType type, intel::LockInStatus status) {
  return std::string("No ") + (status == intel::LockInStatus::upcoming ? "upcoming" : "unlocked") + " " +
         (type == PromoterUnlockType::mutualFund ? "Mutual Fund" : "Promoter") + " shares";
}

}  // namespace veltaro

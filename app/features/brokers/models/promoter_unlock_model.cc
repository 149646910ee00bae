/*
 * Turns a stored unlock document into a record and back, and derives the tracker's texts from it.
 * Loose values pass through textForm, readWhole and readDate on the way in, and an unreadable end
 * date rejects the document. On the way out, toFirestore writes cloud time stamps while toJson
 * writes dates as texts. Day counts and displayed dates share nepalDay, so the number of days and
 * the date beside it agree on the day an instant belongs to.
 */
#include "app/features/brokers/models/promoter_unlock_model.h"
#include "app/core/utils/market_time.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/core/models/json_fields.h"
#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro {
namespace {

constexpr std::int64_t kNepalOffsetSeconds = MarketTime::kNepalOffset.count();

// Numbers, booleans and nested values keep their JSON spelling, so a numeric 123 reads as "123"
// instead of throwing; an absent or null value gives an empty text.
std::string textForm(const nlohmann::json* v) {
  if (v == nullptr || v->is_null()) return "";
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

// A number's whole part, a text that spells a whole number, else 0.
std::int64_t readWhole(const nlohmann::json* v) {
  if (v == nullptr) return 0;
  if (v->is_number()) return jsonfield::truncateToInt(*v);
  if (!v->is_string()) return 0;
  const std::string& s = v->get_ref<const std::string&>();
  std::size_t start = s.find_first_not_of(" \t\r\n");
  std::size_t end = s.find_last_not_of(" \t\r\n");
  // A blank text leaves both positions at npos, so it has to return before the substr below, which
  // would throw.
  if (start == std::string::npos) return 0;
  const std::string core = s.substr(start, end - start + 1);
  char* stop = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an earlier ERANGE would otherwise
  // turn a good number into 0.
  errno = 0;
  const long long n = std::strtoll(core.c_str(), &stop, 10);
  // The whole trimmed text has to be consumed: " 42 " gives 42, while "12.5" stops at the point
  // and "1,000" at the comma, and both give 0.
  if (stop == core.c_str() || *stop != '\0' || errno == ERANGE) return 0;
  return n;
}

// A cloud time stamp, a date-time, an ISO-8601 text or epoch milliseconds; else none.
std::optional<DateTime> readDate(const nlohmann::json* v) {
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (auto read = UserTimestampConverter().fromJson(*v)) return read;
  // An integer gets here when the converter gave no date for it; it is scaled from milliseconds to
  // microseconds, 1500 becoming 1500000.
  if (v->is_number_integer()) {
    return DateTime::fromMicros(jsonfield::truncateToInt(*v) * 1000, false);
  }
  return std::nullopt;
}

// The calendar day in Nepal of a moment in microseconds since the epoch.
CalendarDay nepalDay(std::int64_t micros) {
  // Flooring instead of truncating keeps instants before 1970 on the right day: -1 microsecond
  // lies in second -1, not 0. The offset goes in before the division by 86400, so the day turns at
  // midnight in Nepal: at 5 h 45 min ahead, 18:15 UTC already belongs to the next day.
  const std::int64_t seconds =
      static_cast<std::int64_t>(std::floor(static_cast<double>(micros) / 1e6)) +
      kNepalOffsetSeconds;
  return CalendarDay::fromSerial(static_cast<long long>(std::floor(seconds / 86400.0)));
}

std::string isoDay(const CalendarDay& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

nlohmann::json dateJson(const std::optional<DateTime>& t) {
  return t ? nlohmann::json(storedInstantText(*t)) : nlohmann::json();
}

// A cloud time stamp of the instant, to the microsecond.
nlohmann::json stored(const DateTime& t) {
  const std::int64_t micros = t.microsecondsSinceEpoch;
  std::int64_t seconds = micros / 1000000;
  std::int64_t rest = micros % 1000000;
  // The remainder takes the sign of the microseconds, but a time stamp counts its fraction forward
  // from the second: -1 splits into 0 and -1, then becomes second -1 with 999999 microseconds.
  if (rest < 0) {
    rest += 1000000;
    --seconds;
  }
  return encodeTimestamp({seconds, static_cast<std::int32_t>(rest * 1000)});
}

}  // namespace

PromoterUnlockType promoterUnlockTypeFromString(const std::string& text) {
  return text == "mutual_fund" ? PromoterUnlockType::mutualFund : PromoterUnlockType::promoter;
}

std::string promoterUnlockTypeStored(PromoterUnlockType type) {
  return type == PromoterUnlockType::mutualFund ? "mutual_fund" : "promoter";
}

// This spelling serves toJson and toString. promoterUnlockTypeFromString would read "mutualFund"
// as promoter, so stored documents need promoterUnlockTypeStored.
std::string promoterUnlockTypeName(PromoterUnlockType type) {
  return type == PromoterUnlockType::mutualFund ? "mutualFund" : "promoter";
}

PromoterUnlockModel PromoterUnlockModel::withId(std::string newId) const {
  PromoterUnlockModel copy = *this;
  copy.id = std::move(newId);
  return copy;
}

std::string PromoterUnlockModel::toString() const {
  auto opt = [](const std::optional<DateTime>& t) {
    return t ? t->toIso8601() : std::string("null");
  };
  return "PromoterUnlockModel(id: " + id + ", symbol: " + symbol + ", name: " + name +
         ", totalShare: " + std::to_string(totalShare) +
         ", lockedShare: " + std::to_string(lockedShare) +
         ", allotmentDate: " + allotmentDate.toIso8601() +
         ", lockInEndDate: " + lockInEndDate.toIso8601() +
         ", type: " + promoterUnlockTypeName(type) + ", createdAt: " + opt(createdAt) +
         ", updatedAt: " + opt(updatedAt) + ", createdBy: " + createdBy.value_or("null") + ")";
}

std::optional<PromoterUnlockModel> PromoterUnlockModel::tryFromFirestore(
    const DocumentSnapshot& document) {
  const nlohmann::json& d = document.data;
  if (!d.is_object()) return std::nullopt;
  // The end date drives the day count and also stands in for an unreadable allotment date, so it
  // is read before anything is built.
  auto end = readDate(jsonfield::find(d, "lockInEndDate"));
  if (!end) return std::nullopt;
  PromoterUnlockModel m;
  m.id = document.id;
  m.symbol = textForm(jsonfield::find(d, "symbol"));
  m.name = textForm(jsonfield::find(d, "name"));
  m.totalShare = readWhole(jsonfield::find(d, "totalShare"));
  m.lockedShare = readWhole(jsonfield::find(d, "lockedShare"));
  m.lockInEndDate = *end;
  m.allotmentDate = readDate(jsonfield::find(d, "allotmentDate")).value_or(*end);
  m.type = promoterUnlockTypeFromString(textForm(jsonfield::find(d, "type")));
  m.createdAt = readDate(jsonfield::find(d, "createdAt"));
  m.updatedAt = readDate(jsonfield::find(d, "updatedAt"));
  // An absent key leaves createdBy without a value, which toFirestore and toJson write as null.
  if (const auto* by = jsonfield::find(d, "createdBy")) m.createdBy = textForm(by);
  return m;
}

nlohmann::json PromoterUnlockModel::toFirestore() const {
  return nlohmann::json{
      {"symbol", symbol},
      {"name", name},
      {"totalShare", totalShare},
      {"lockedShare", lockedShare},
      {"allotmentDate", stored(allotmentDate)},
      {"lockInEndDate", stored(lockInEndDate)},
      {"type", promoterUnlockTypeStored(type)},
      {"createdAt", createdAt ? stored(*createdAt) : FieldValue::serverTimestamp()},
      {"updatedAt", FieldValue::serverTimestamp()},
      {"createdBy", createdBy ? nlohmann::json(*createdBy) : nlohmann::json()}};
}

// Unlike toFirestore, this carries the id and the record's own updatedAt, null when there is none.
nlohmann::json PromoterUnlockModel::toJson() const {
  return nlohmann::json{{"id", id},
                        {"symbol", symbol},
                        {"name", name},
                        {"totalShare", totalShare},
                        {"lockedShare", lockedShare},
                        {"allotmentDate", storedInstantText(allotmentDate)},
                        {"lockInEndDate", storedInstantText(lockInEndDate)},
                        {"type", promoterUnlockTypeName(type)},
                        {"createdAt", dateJson(createdAt)},
                        {"updatedAt", dateJson(updatedAt)},
                        {"createdBy", createdBy ? nlohmann::json(*createdBy) : nlohmann::json()}};
}

int PromoterUnlockModel::remainingDays(std::optional<std::int64_t> nowUtcMicros) const {
  const std::int64_t now =
      nowUtcMicros.value_or(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
  // Calendar days are subtracted, not elapsed time: from 23:00 to 01:00 the next day in Nepal
  // counts as 1, and an end earlier today still counts as 0.
  return static_cast<int>(nepalDay(lockInEndDate.microsecondsSinceEpoch).serial() -
                          nepalDay(now).serial());
}

std::string PromoterUnlockModel::lockInEndDateDisplay() const {
  return isoDay(nepalDay(lockInEndDate.microsecondsSinceEpoch));
}

std::string PromoterUnlockModel::allotmentDateDisplay() const {
  return isoDay(nepalDay(allotmentDate.microsecondsSinceEpoch));
}

// A count of 5 gives "5 days", -3 gives "3 days ago" and 0 gives "Today", which is also the first
// day isUnlocked holds.
std::string PromoterUnlockModel::remainingDaysDisplay(
    std::optional<std::int64_t> nowUtcMicros) const {
  const int d = remainingDays(nowUtcMicros);
  if (d > 0) return std::to_string(d) + " days";
  if (d < 0) return std::to_string(-d) + " days ago";
  return "Today";
}

std::string PromoterUnlockModel::lockedShareDisplay() const {
  return formatGroupedWhole(lockedShare);
}

std::string PromoterUnlockModel::totalShareDisplay() const {
  return formatGroupedWhole(totalShare);
}

std::string formatGroupedWhole(std::int64_t n) {
  const bool negative = n < 0;
  // Negating the lowest 64-bit value directly would overflow. Adding 1, negating, then adding 1
  // back in unsigned arithmetic gives its magnitude, 9223372036854775808.
  std::string digits =
      std::to_string(negative ? -(n + 1) + 1ULL : static_cast<unsigned long long>(n));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits is left: in "1234567" before index 1 (six
    // left) and index 4 (three left). The test on i keeps "123456" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace veltaro

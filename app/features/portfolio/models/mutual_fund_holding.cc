/*
 * Reads and writes a mutual fund holding as cloud JSON. Small helpers fix how strict each kind of
 * field is: texts and numbers of the wrong kind throw, while an unreadable date just becomes
 * absent. Writing leaves out the optional fields that are empty, so reading the result back leaves
 * them empty too.
 */
#include "app/features/portfolio/models/mutual_fund_holding.h"

#include <stdexcept>

namespace veltaro {

namespace {

std::string text(const CloudJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is not a text");
  return it->get<std::string>();
}

double number(const CloudJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return 0;
  if (!it->is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
  return it->get<double>();
}

std::optional<DateTime> date(const CloudJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end()) return std::nullopt;
  // The cloud time stamp is tried first; text and plain integers are the fallbacks.
  if (auto ts = CloudTimestamp::fromJsonValue(*it)) return ts->toLocalDateTime();
  if (it->is_string()) {
    try {
      // A text without a zone is a Nepal wall time, not the computer's.
      return readStoredInstant(it->get<std::string>());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // Milliseconds become microseconds, so 1500 is stored as 1500000.
  if (it->is_number_integer()) return DateTime{it->get<std::int64_t>() * 1000, false};
  return std::nullopt;
}

CloudJson stamp(const DateTime& d) {
  const std::int64_t micros = d.microsecondsSinceEpoch;
  std::int64_t seconds = micros / 1000000;
  std::int64_t rest = micros % 1000000;
  // The remainder of a negative number is negative in C++, but the fraction has to count forward
  // from the second. -1500000 microseconds first give -1 and -500000, then -2 seconds and 500000,
  // written as 500000000 nanoseconds.
  if (rest < 0) {
    rest += 1000000;
    seconds -= 1;
  }
  return CloudTimestamp::toJsonValue({seconds, static_cast<std::int32_t>(rest * 1000)});
}

}  // namespace

MutualFundHolding MutualFundHolding::fromJson(const CloudJson& json) {
  MutualFundHolding h;
  h.id = text(json, "id");
  h.portfolioId = text(json, "portfolioId");
  h.fundName = text(json, "fundName");
  // text() returns an empty string for a missing key, so this test is what keeps "no scheme code"
  // apart from an empty one.
  if (auto it = json.find("schemeCode"); it != json.end() && !it->is_null()) {
    h.schemeCode = text(json, "schemeCode");
  }
  h.units = number(json, "units");
  h.avgCost = number(json, "avgCost");
  h.manualNav = number(json, "manualNav");
  h.navAsOf = date(json, "navAsOf");
  h.createdAt = date(json, "createdAt");
  return h;
}

CloudJson MutualFundHolding::toJson() const {
  CloudJson j = {{"id", id},       {"portfolioId", portfolioId}, {"fundName", fundName},
                 {"units", units}, {"avgCost", avgCost},         {"manualNav", manualNav}};
  if (schemeCode) j["schemeCode"] = *schemeCode;
  if (navAsOf) j["navAsOf"] = stamp(*navAsOf);
  if (createdAt) j["createdAt"] = stamp(*createdAt);
  return j;
}

}  // namespace veltaro

#include "app/features/depository/models/ipo_result.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "app/core/utils/text.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/market/utils/home_share.h"

namespace veltaro {

bool IpoBoidModel::isValidBoid(std::string_view text) {
  return BoidCredential::isValidBoid(text);
}

namespace {

int idOf(const nlohmann::json& json, const char* key, bool& found) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return 0;
  if (!it->is_number())
    throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
  // Checked against an int's range before the cast: a cast of 1e300 has no defined result.
  const double value = it->is_number_integer() ? static_cast<double>(it->get<std::int64_t>())
                                               : std::trunc(it->get<double>());
  if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
    throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
  }
  found = true;
  return static_cast<int>(value);
}

std::optional<std::string> textOf(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" must be a text");
  return it->get<std::string>();
}

}  // namespace

IpoCdscCompany IpoCdscCompany::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("A company must be a map");
  IpoCdscCompany c;
  bool found = false;
  c.id = idOf(json, "id", found);
  if (!found) c.id = idOf(json, "companyShareId", found);
  for (const char* key : {"name", "companyName", "companyShareName"}) {
    if (auto name = textOf(json, key)) {
      c.name = trimmed(*name);
      break;
    }
  }
  c.scrip = trimmed(textOf(json, "scrip").value_or(""));
  const auto flag = json.find("isFileUploaded");
  if (flag != json.end() && !flag->is_null()) {
    if (!flag->is_boolean())
      throw std::invalid_argument("\"isFileUploaded\" must be true or false");
    c.isFileUploaded = flag->get<bool>();
  }
  return c;
}

nlohmann::ordered_json IpoCdscCompany::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = id;
  j["name"] = name;
  j["scrip"] = scrip;
  j["isFileUploaded"] = isFileUploaded;
  return j;
}

std::string ipoCheckOutcomeName(IpoCheckOutcome outcome) {
  switch (outcome) {
    case IpoCheckOutcome::allotted:
      return "allotted";
    case IpoCheckOutcome::notAllotted:
      return "notAllotted";
    case IpoCheckOutcome::checkFailed:
      return "checkFailed";
  }
  return "checkFailed";
}

std::vector<IpoShareEntry> ipoFinishedEntries(
    const std::vector<IpoBoidModel>& boids,
    const std::function<const IpoCheckResult*(const std::string& credId)>& resultOf) {
  std::vector<IpoShareEntry> entries;
  for (const auto& b : boids) {
    const IpoCheckResult* r = resultOf(b.credId);
    if (r == nullptr || r->status != IpoCheckStatus::done || !r->outcome) continue;
    entries.push_back({b.label, b.boid, *r->outcome, r->allottedUnits});
  }
  return entries;
}

std::string ipoShareCaption(const std::optional<std::string>& scrip,
                            const std::vector<IpoShareEntry>& entries) {
  const std::string s = scrip && !scrip->empty() ? *scrip : "my IPO";
  const bool anyAllotted = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
    return e.outcome == IpoCheckOutcome::allotted;
  });
  if (!anyAllotted) {
    return s + " IPO results \u2014 checked on Veltaro \U0001F449 " + kProductWebAddress;
  }
  return "My " + s + " IPO results \U0001F389 Check yours free on Veltaro \U0001F449 " +
         kProductWebAddress;
}

std::string ipoShareCacheKey(int companyId, const std::vector<IpoShareEntry>& entries) {
  std::string key = std::to_string(companyId) + "|";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) key += ",";
    key += entries[i].boid + ":" + ipoCheckOutcomeName(entries[i].outcome) + ":" +
           std::to_string(entries[i].units.value_or(0));
  }
  return key;
}

IpoShareRows ipoShareRows(const std::vector<IpoShareEntry>& entries) {
  IpoShareRows out;
  out.total = static_cast<int>(entries.size());
  std::vector<IpoShareEntry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return static_cast<int>(a.outcome) < static_cast<int>(b.outcome);
  });
  for (const auto& e : entries) out.allottedCount += e.outcome == IpoCheckOutcome::allotted;
  if (sorted.size() > 6) {
    out.more = static_cast<int>(sorted.size()) - 6;
    sorted.resize(6);
  }
  out.rows = std::move(sorted);
  return out;
}

std::string ipoShareMoreLine(int more) {
  return "+ " + std::to_string(more) + " more account" + (more == 1 ? "" : "s");
}

std::string ipoShareStatusText(const IpoShareEntry& e) {
  switch (e.outcome) {
    case IpoCheckOutcome::allotted:
      return e.units && *e.units >= 1 ? std::to_string(*e.units) + " units" : "Allotted";
    case IpoCheckOutcome::notAllotted:
      return "Not allotted";
    case IpoCheckOutcome::checkFailed:
      return "Error";
  }
  return "Error";
}

}  // namespace veltaro

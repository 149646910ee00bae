/*
 * Turns the replies for broker houses and sectors into records, and houses into lookup maps and
 * picker rows. Both replies go through readList, which skips items that are not objects but lets
 * an exception from a record's fromJson end the whole read. The JSON written by toJson keeps a
 * fixed key order.
 */
#include "app/features/brokers/models/broker_house.h"

#include <algorithm>

#include "app/core/models/json_fields.h"

namespace veltaro {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Writes null for an absent value instead of leaving the key out, so each house has the same set
// of keys.
void optional(ordered_json& out, const char* key, const std::optional<std::string>& value) {
  out[key] = value ? ordered_json(*value) : ordered_json(nullptr);
}

std::string required(const json& json, const char* record, const char* key) {
  // The check is needed because readText gives an absent key its default rather than refusing it.
  if (!jsonfield::find(json, key)) throw JsonConversionError(record, key, "missing");
  return jsonfield::readText(json, record, key);
}

}  // namespace

BrokerHouse BrokerHouse::fromJson(const json& json) {
  constexpr const char* kRecord = "BrokerHouse";
  // Without this check a house lacking its number would be read as house 0.
  if (!jsonfield::find(json, "id")) throw JsonConversionError(kRecord, "id", "missing");
  BrokerHouse h;
  h.id = jsonfield::readInt(json, kRecord, "id");
  h.name = jsonfield::readText(json, kRecord, "name");
  h.shortName = jsonfield::readOptText(json, kRecord, "shortName");
  h.logoUrl = jsonfield::readOptText(json, kRecord, "logoUrl");
  h.websiteUrl = jsonfield::readOptText(json, kRecord, "websiteUrl");
  h.phone = jsonfield::readOptText(json, kRecord, "phone");
  h.tmsUrl = jsonfield::readOptText(json, kRecord, "tmsUrl");
  h.contactPerson = jsonfield::readOptText(json, kRecord, "contactPerson");
  // A house that does not state the flag counts as active.
  h.isActive =
      jsonfield::find(json, "isActive") ? jsonfield::readFlag(json, kRecord, "isActive") : true;
  return h;
}

ordered_json BrokerHouse::toJson() const {
  ordered_json out;
  out["id"] = id;
  out["name"] = name;
  optional(out, "shortName", shortName);
  optional(out, "logoUrl", logoUrl);
  optional(out, "websiteUrl", websiteUrl);
  optional(out, "phone", phone);
  optional(out, "tmsUrl", tmsUrl);
  optional(out, "contactPerson", contactPerson);
  out["isActive"] = isActive;
  return out;
}

BrokerSector BrokerSector::fromJson(const json& json) {
  constexpr const char* kRecord = "BrokerSector";
  // Braced initialisers are evaluated left to right, so when both required keys are missing the
  // error names "slug".
  return {required(json, kRecord, "slug"), required(json, kRecord, "displayName"),
          jsonfield::readText(json, kRecord, "name")};
}

ordered_json BrokerSector::toJson() const {
  ordered_json out;
  out["slug"] = slug;
  out["displayName"] = displayName;
  out["name"] = name;
  return out;
}

namespace {

// T needs a static fromJson that takes a JSON object. A body of another kind gives an empty list,
// not an error.
template <typename T>
std::vector<T> readList(const json& body, const char* key) {
  std::vector<T> out;
  if (!body.is_object()) return out;
  auto it = body.find(key);
  if (it == body.end() || !it->is_array()) return out;
  for (const json& item : *it) {
    if (item.is_object()) out.push_back(T::fromJson(item));
  }
  return out;
}

}  // namespace

std::vector<BrokerHouse> readBrokerHousesReply(const json& body) {
  return readList<BrokerHouse>(body, "brokers");
}

std::vector<BrokerSector> readBrokerSectorsReply(const json& body) {
  return readList<BrokerSector>(body, "content");
}

BrokerHousesById brokerHousesById(const std::vector<BrokerHouse>& houses) {
  BrokerHousesById out;
  for (const BrokerHouse& h : houses) out.insert_or_assign(h.id, h);
  return out;
}

BrokerModel brokerModelFromHouse(const BrokerHouse& house) {
  BrokerModel m;
  // The number is stored twice, as text for the id and as an integer for the member code, which
  // brokerRowsOf sorts by so that 9 comes before 10.
  m.id = std::to_string(house.id);
  m.memberCode = house.id;
  m.name = house.name;
  m.activeStatus = house.isActive ? "A" : "I";
  m.contactPerson = house.contactPerson;
  m.contactNumber = house.phone;
  m.tmsLink = house.tmsUrl;
  // The row's website is filled with an empty text when the house has none; the phone and contact
  // person are passed on as they are.
  m.website = house.websiteUrl.value_or("");
  return m;
}

std::vector<BrokerModel> brokerRowsOf(const std::vector<BrokerHouse>& houses, bool activeOnly) {
  std::vector<BrokerModel> rows;
  for (const BrokerHouse& h : houses) {
    if (!activeOnly || h.isActive) rows.push_back(brokerModelFromHouse(h));
  }
  // Houses with the same number all stay, in their given order, unlike in brokerHousesById, where
  // one remains.
  std::stable_sort(rows.begin(), rows.end(), [](const BrokerModel& a, const BrokerModel& b) {
    return a.memberCode < b.memberCode;
  });
  return rows;
}

}  // namespace veltaro

#include "app/features/stock/models/broker_model.h"

#include "app/features/stock/models/record_fields.h"

namespace veltaro {

namespace {

constexpr const char* kRecord = "BrokerModel";

// Every field but `updatedAt`, which needs its own conversion.
template <typename F, typename... B>
void forEachPlainField(F&& f, B&... b) {
  f("id", b.id...);
  f("memberCode", b.memberCode...);
  f("name", b.name...);
  f("activeStatus", b.activeStatus...);
  f("contactPerson", b.contactPerson...);
  f("contactNumber", b.contactNumber...);
  f("tmsLink", b.tmsLink...);
}

template <typename F, typename... B>
void forEachLaterField(F&& f, B&... b) {
  f("brokerCode", b.brokerCode...);
  f("email", b.email...);
  f("phone", b.phone...);
  f("address", b.address...);
  f("website", b.website...);
  f("order", b.order...);
}

std::optional<DateTime> readUpdatedAt(const nlohmann::json& json) {
  const auto* value = jsonfield::find(json, "updatedAt");
  if (!value) return std::nullopt;
  if (auto ts = CloudTimestamp::fromJsonValue(*value)) return ts->toLocalDateTime();
  if (value->is_string()) {
    try {
      // A text without a zone is a Nepal wall time, not the computer's.
      return readStoredInstant(value->get<std::string>());
    } catch (const std::invalid_argument& e) {
      throw JsonConversionError(kRecord, "updatedAt", e.what());
    }
  }
  throw JsonConversionError(kRecord, "updatedAt", std::string("got ") + value->type_name());
}

}  // namespace

BrokerModel BrokerModel::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw JsonConversionError(kRecord, "", "not an object");
  BrokerModel b;
  const jsonfield::FieldReader read{json, kRecord};
  forEachPlainField(read, b);
  b.updatedAt = readUpdatedAt(json);
  forEachLaterField(read, b);
  return b;
}

nlohmann::ordered_json BrokerModel::toJson() const {
  auto json = nlohmann::ordered_json::object();
  const jsonfield::FieldWriter write{json};
  forEachPlainField(write, *this);
  json["updatedAt"] = updatedAt ? nlohmann::ordered_json(storedInstantText(*updatedAt)) : nullptr;
  forEachLaterField(write, *this);
  return json;
}

}  // namespace veltaro

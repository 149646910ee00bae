#pragma once

// A broker row for pickers and lists: made from the exchange's broker houses, or a record of the
// operators' broker list (`my_brokers`).

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

struct BrokerModel {
  // For rows made from houses, the broker number as decimal text; for the operators' list, the
  // stored record's id (none for a new one).
  std::optional<std::string> id;
  std::int64_t memberCode = 0;
  std::string name;
  // "A" active, "I" inactive.
  std::string activeStatus;
  std::optional<std::string> contactPerson;
  std::optional<std::string> contactNumber;
  std::optional<std::string> tmsLink;
  std::optional<DateTime> updatedAt;
  std::string brokerCode;
  std::string email;
  std::string phone;
  std::string address;
  std::string website;
  std::int64_t order = 0;

  bool operator==(const BrokerModel&) const = default;

  // Null or absent keys give the defaults; a value of the wrong kind throws JsonConversionError
  // naming the key. "updatedAt" takes ISO-8601 text or a cloud time stamp.
  static BrokerModel fromJson(const nlohmann::json& json);
  // The fourteen keys in field order; no value is written as null.
  nlohmann::ordered_json toJson() const;
};

}  // namespace veltaro

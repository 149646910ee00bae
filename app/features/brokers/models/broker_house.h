#pragma once

// The exchange's broker houses (member firms, by broker number) and the sectors broker analysis
// can be narrowed to, as /api/broker-houses and /api/broker-analysis/sectors give them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/stock/models/broker_model.h"

namespace veltaro {

struct BrokerHouse {
  std::int64_t id = 0;  // the broker number
  std::string name;
  std::optional<std::string> shortName;
  std::optional<std::string> logoUrl;
  std::optional<std::string> websiteUrl;
  std::optional<std::string> phone;
  std::optional<std::string> tmsUrl;  // the broker's online trading system
  std::optional<std::string> contactPerson;
  bool isActive = true;
  bool operator==(const BrokerHouse&) const = default;

  // "id" is required (a real is cut to its integer part); a value of the wrong kind throws
  // JsonConversionError naming the key.
  static BrokerHouse fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

struct BrokerSector {
  std::string slug;  // the query value "sector"
  std::string displayName;
  std::string name;
  bool operator==(const BrokerSector&) const = default;

  // "slug" and "displayName" are required.
  static BrokerSector fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

// A 200 reply's list: "brokers" (or "content" for sectors) that is not an array gives an empty
// list, items that are not objects are skipped, a malformed item fails the whole list.
std::vector<BrokerHouse> readBrokerHousesReply(const nlohmann::json& body);
std::vector<BrokerSector> readBrokerSectorsReply(const nlohmann::json& body);

using BrokerHousesById = std::map<std::int64_t, BrokerHouse>;
// A later house with the same number replaces an earlier one.
BrokerHousesById brokerHousesById(const std::vector<BrokerHouse>& houses);

// A picker row for a house: its number as id and member code, "A" or "I", its contacts.
BrokerModel brokerModelFromHouse(const BrokerHouse& house);
// Rows sorted by broker number; `activeOnly` leaves the closed houses out.
std::vector<BrokerModel> brokerRowsOf(const std::vector<BrokerHouse>& houses, bool activeOnly);

}  // namespace veltaro

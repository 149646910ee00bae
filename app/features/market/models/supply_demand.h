#pragma once

// The stocks with the largest open sell (supply) and buy (demand) quantities, and one company
// announcement, as the callable functions send them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

struct SupplyDemandItem {
  static constexpr const char* kTypeName = "SupplyDemandItem";

  std::string symbol;
  std::string securityName;
  std::int64_t totalQuantity = 0;
  std::int64_t totalOrder = 0;

  bool operator==(const SupplyDemandItem&) const = default;
  // Missing or null keys take the defaults; a value of the wrong kind (a count that is not an
  // integer, a non-text symbol, a non-integer "securityId") throws JsonConversionError.
  static SupplyDemandItem fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

struct SupplyDemandResponse {
  static constexpr const char* kTypeName = "SupplyDemandResponse";

  std::vector<SupplyDemandItem> supplyList;
  std::vector<SupplyDemandItem> demandList;
  bool operator==(const SupplyDemandResponse&) const = default;
  std::string toString() const {
    return "SupplyDemandResponse(supplyList: " + std::to_string(supplyList.size()) +
           " items, demandList: " + std::to_string(demandList.size()) + " items)";
  }
};

// Reads the data of a `get_supply_demand` reply; throws std::runtime_error with the message the
// user sees ("Unexpected response format: <type>", the reply's error, or "Failed to fetch
// supply/demand data") and JsonConversionError for lists or items of the wrong kind.
SupplyDemandResponse readSupplyDemandReply(const nlohmann::json& data);

struct CompanyNewsItem {
  std::string headline;
  std::optional<std::string> body;  // may hold HTML
  std::optional<std::string> newsType;
  std::optional<std::string> newsSource;
  std::optional<std::string> modifiedDate;
  std::optional<std::string> submittedDate;

  bool operator==(const CompanyNewsItem&) const = default;
  // Never fails on content: every present value is taken as text.
  static CompanyNewsItem fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;

  // `submittedDate` when not empty, else the first 10 characters of `modifiedDate`, else "".
  std::string displayDate() const;
  // The body without tags, white space collapsed to single blanks, trimmed.
  std::string plainBody() const;
};

}  // namespace veltaro

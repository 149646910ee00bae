#pragma once

// The records of the IPO result page and its share card: a saved BOID, an issue as the result
// service lists it, the check of one BOID and what a finished check shares.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

struct IpoBoidModel {
  std::string credId;
  std::string label;
  std::string boid;
  bool operator==(const IpoBoidModel&) const = default;
  // 16 digits beginning with 130, once white space is removed.
  static bool isValidBoid(std::string_view text);
};

struct IpoCdscCompany {
  int id = 0;
  std::string name;
  std::string scrip;
  bool isFileUploaded = true;
  bool operator==(const IpoCdscCompany&) const = default;
  // Reads the service's keys ("companyShareId", "companyName", "companyShareName") and the
  // cached ones ("id", "name"); throws std::invalid_argument on a value of the wrong kind.
  static IpoCdscCompany fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

// `done` is a finished check; the others are the check's own steps.
enum class IpoCheckStatus { waiting, checking, done };
// The order is the share card's.
enum class IpoCheckOutcome { allotted, notAllotted, checkFailed };
// "allotted", "notAllotted", "checkFailed".
std::string ipoCheckOutcomeName(IpoCheckOutcome outcome);

struct IpoCheckResult {
  IpoCheckStatus status = IpoCheckStatus::waiting;
  std::optional<IpoCheckOutcome> outcome;
  std::optional<int> allottedUnits;
  // Why the check failed, for the page (never holds the BOID).
  std::optional<std::string> message;
  bool operator==(const IpoCheckResult&) const = default;
};

struct IpoShareEntry {
  std::string label;
  std::string boid;
  IpoCheckOutcome outcome = IpoCheckOutcome::notAllotted;
  std::optional<int> units;
  bool operator==(const IpoShareEntry&) const = default;
};

// For each saved BOID in order, its finished result (done, with an outcome) as a share entry.
std::vector<IpoShareEntry> ipoFinishedEntries(
    const std::vector<IpoBoidModel>& boids,
    const std::function<const IpoCheckResult*(const std::string& credId)>& resultOf);
// The share text for the scrip (empty or none: "my IPO").
std::string ipoShareCaption(const std::optional<std::string>& scrip,
                            const std::vector<IpoShareEntry>& entries);
// "<company id>|<boid>:<outcome>:<units or 0>,..." — the image is kept while this stays.
std::string ipoShareCacheKey(int companyId, const std::vector<IpoShareEntry>& entries);

// What the share card lists: allotted entries first (others keep their order), at most six.
struct IpoShareRows {
  std::vector<IpoShareEntry> rows;
  int allottedCount = 0;
  int total = 0;
  int more = 0;  // entries past the six rows
};
IpoShareRows ipoShareRows(const std::vector<IpoShareEntry>& entries);
// "+ 2 more accounts", "+ 1 more account".
std::string ipoShareMoreLine(int more);
// "50 units", "Allotted", "Not allotted", "Error".
std::string ipoShareStatusText(const IpoShareEntry& entry);

}  // namespace veltaro

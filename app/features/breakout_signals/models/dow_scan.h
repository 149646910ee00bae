#pragma once

// The breakout scanner's query and replies: the four kinds with their paths, titles and signal
// tabs, the scan query with the server's defaults, one scan's rows grouped by signal type, and
// the discovery reply with its sectors.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"
#include "app/features/signals/models/dow_signal.h"

namespace veltaro {

inline constexpr DowKind kDowKinds[] = {DowKind::level, DowKind::swing, DowKind::trendline,
                                        DowKind::range};

std::string dowKindKey(DowKind kind);    // "level", ...
std::string dowKindPath(DowKind kind);   // "/api/dow", "/api/dow/swing", ...
std::string dowKindTitle(DowKind kind);  // "Level Breakouts", ...
std::string dowKindLabel(DowKind kind);  // "Levels", ...
const std::vector<std::string>& dowKindSignalTypes(DowKind kind);
std::string dowKindDefaultSort(DowKind kind);
std::string dowKindDefaultDirection(DowKind kind);

class DowException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DowSector {
  std::string slug;
  std::string displayName;
  bool operator==(const DowSector&) const = default;
};

struct DowDiscovery {
  nlohmann::json raw = nlohmann::json::object();
  std::vector<DowSector> sectors;
  nlohmann::json defaults() const;
  std::vector<std::string> sortKeys() const;
  static DowDiscovery fromJson(const nlohmann::json& object);
  bool operator==(const DowDiscovery&) const = default;
};

struct DowQuery {
  std::optional<std::string> sector;
  std::int64_t breakoutWithinDays = 1;
  std::int64_t minTouches = 3;
  double proximity = 0.01;
  std::int64_t strength = 3;
  std::int64_t targetCount = 2;
  std::int64_t shortWindow = 10;
  std::int64_t longWindow = 20;
  double maxWidthPct = 5.0;
  std::int64_t minIndecisionBars = 3;
  std::optional<Day> date;
  std::string sort = "strength";
  std::string direction = "desc";
  std::int64_t limit = 50;
  std::int64_t offset = 0;
  bool operator==(const DowQuery&) const = default;

  static DowQuery fromDiscovery(DowKind kind, const DowDiscovery& discovery);
  // The keys the kind's scan sends, in the backend's order.
  std::vector<std::pair<std::string, std::string>> toQueryParameters(DowKind kind) const;
};

struct DowResponse {
  std::map<std::string, std::int64_t> counts;
  std::map<std::string, std::vector<DowRow>> lists;
  std::optional<std::chrono::system_clock::time_point> date;
  std::optional<std::chrono::system_clock::time_point> requestedDate;
  std::optional<std::chrono::system_clock::time_point> generatedAt;
  std::optional<Day> dateDay, requestedDay;

  const std::vector<DowRow>& listFor(const std::string& type) const;
  std::int64_t countFor(const std::string& type) const;
  // The backend answered for another day than the one asked for.
  bool didFallBack() const;
  static DowResponse fromJson(const nlohmann::json& object);
};

}  // namespace veltaro

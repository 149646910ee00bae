#pragma once

// The price-volume scanner's records: one scan answer (the stocks of each of the five buckets,
// with the backend's counts, whether it was computed from the running session and how much of a
// usual day's volume has traded so far), the discovery of what live scans offer (sort keys,
// sectors, defaults) and the query with its wire form in both modes.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/signals/models/pva_row.h"

namespace veltaro {

struct PvaResponse {
  std::map<std::string, std::int64_t> counts;
  // Bucket key -> rows, in the order sent; bucket keys in the order met.
  std::vector<std::pair<std::string, std::vector<PvaRow>>> lists;
  bool live = false;
  std::optional<std::chrono::system_clock::time_point> asOfDate;
  std::optional<std::chrono::system_clock::time_point> fetchedAt;
  std::optional<double> sessionPace;

  static PvaResponse fromJson(const nlohmann::json& json);
  std::int64_t countFor(const std::string& bucket) const;
  const std::vector<PvaRow>& listFor(const std::string& bucket) const;
  // A live answer whose volumes are full-day estimates (pace below 0.999).
  bool projected() const { return live && sessionPace && *sessionPace < 0.999; }
  bool operator==(const PvaResponse&) const = default;
};

struct PvaSector {
  std::string slug;
  std::string displayName;  // the slug when the text is empty
  static PvaSector fromJson(const nlohmann::json& json);
  bool operator==(const PvaSector&) const = default;
};

struct PvaDiscovery {
  nlohmann::json raw = nlohmann::json::object();
  std::vector<PvaSector> sectors;  // none with an empty slug
  static PvaDiscovery fromJson(const nlohmann::json& json);
  std::vector<std::string> sortKeys() const;
  nlohmann::json defaults() const;  // an empty object when absent
  bool operator==(const PvaDiscovery&) const = default;
};

struct PvaQuery {
  std::optional<std::string> sector;
  int period = 20;
  double volMultiplier = 1.5;
  double minChangePct = 1.0;
  int lookbackDays = 60;
  std::string sort = "volumeRatio";
  std::string direction = "desc";
  int limit = 50;
  int offset = 0;
  bool isLive = true;
  std::optional<std::string> bucket;

  struct Changes {
    std::optional<std::string> sector;
    bool clearSector = false;
    std::optional<double> volMultiplier;
    std::optional<std::string> sort;
    std::optional<std::string> direction;
    std::optional<bool> isLive;
    std::optional<std::string> bucket;
    bool clearBucket = false;
  };
  PvaQuery copyWith(const Changes& c) const;
  static PvaQuery fromDiscovery(const PvaDiscovery& discovery);
  // Live: period, volMultiplier, minChangePct, [bucket], [sector], sort (signed), limit, offset.
  // End of day: period, volMultiplier, minChangePct, lookbackDays, [sector], sort, direction,
  // limit, offset.
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
  bool operator==(const PvaQuery&) const = default;
};

}  // namespace veltaro

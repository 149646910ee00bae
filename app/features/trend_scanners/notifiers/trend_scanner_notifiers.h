#pragma once

// The strong-trend and trend-continuation scanners' state holders, alive as long as the app.
// Each loads its list, takes the first query from the list's defaults, scans, and scans again on
// every filter change; choosing a class asks for nothing. Only the newest reply lands.

#include <optional>
#include <string>

#include "app/features/class_scans/notifiers/class_scan_notifier.h"
#include "app/features/trend_scanners/repositories/trend_scanner_repositories.h"

namespace veltaro {

namespace strong_trend {

struct StrongSpec {
  using Discovery = StrongDiscovery;
  using Query = StrongQuery;
  using Result = StrongScanResult;
  using Repository = StrongTrendRepository;
  static std::string initialActive() { return "strongUptrend"; }
  static const auto& repository() { return strongTrendRepositoryProvider; }
};

using StrongTrendState = class_scan::ClassScanState<StrongDiscovery, StrongQuery, StrongScanResult>;

class StrongTrendNotifier : public class_scan::ClassScanNotifier<StrongSpec> {
 public:
  void setActiveClass(const std::string& trend) { setActive(trend); }
  void setSector(std::optional<std::string> slug);
  void setProximity(std::optional<std::string> kind);
  void setSort(const std::string& sort);
};

extern const NotifierProvider<StrongTrendNotifier> strongTrendProvider;

}  // namespace strong_trend

namespace trend_continuation {

struct TrendSpec {
  using Discovery = TrendDiscovery;
  using Query = TrendQuery;
  using Result = TrendScanResult;
  using Repository = TrendRepository;
  static std::string initialActive() { return "uptrend"; }
  static const auto& repository() { return trendRepositoryProvider; }
};

using TrendState = class_scan::ClassScanState<TrendDiscovery, TrendQuery, TrendScanResult>;

class TrendNotifier : public class_scan::ClassScanNotifier<TrendSpec> {
 public:
  void setActiveClass(const std::string& trend) { setActive(trend); }
  void setMinSwingPct(std::int64_t pct);
  void setLookbackDays(std::int64_t days);
  void setSector(std::optional<std::string> slug);
  void setDate(std::optional<Day> day);
  void setSort(const std::string& sort);
  void setDirection(const std::string& direction);
};

extern const NotifierProvider<TrendNotifier> trendProvider;

}  // namespace trend_continuation

}  // namespace veltaro

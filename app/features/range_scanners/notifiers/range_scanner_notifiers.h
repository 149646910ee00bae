#pragma once

// The consolidation and parallel-channel scanners' state holders, alive as long as the app
// (leaving a scanner and coming back shows its last band, query and result). Each loads its
// list, takes the first query from the list's defaults, scans, and scans again on every filter
// change; choosing a band asks for nothing. Only the newest reply lands.

#include <optional>
#include <string>

#include "app/features/class_scans/notifiers/class_scan_notifier.h"
#include "app/features/range_scanners/repositories/range_scanner_repositories.h"

namespace veltaro {

namespace consolidation {

struct ConsolidationSpec {
  using Discovery = ConsolidationDiscovery;
  using Query = ConsolidationQuery;
  using Result = ConsolidationScanResult;
  using Repository = ConsolidationRepository;
  static std::string initialActive() { return "lowerBand"; }
  static const auto& repository() { return consolidationRepositoryProvider; }
};

using ConsolidationState =
    class_scan::ClassScanState<ConsolidationDiscovery, ConsolidationQuery, ConsolidationScanResult>;

class ConsolidationNotifier : public class_scan::ClassScanNotifier<ConsolidationSpec> {
 public:
  void setActiveBand(const std::string& band) { setActive(band); }
  void setWindow(std::int64_t window);
  void setMaxWidthPct(double maxWidthPct);
  void setSort(const std::string& sort);
  void setSector(std::optional<std::string> slug);
};

extern const NotifierProvider<ConsolidationNotifier> consolidationProvider;

}  // namespace consolidation

namespace parallel_channel {

struct ChannelSpec {
  using Discovery = ChannelDiscovery;
  using Query = ChannelQuery;
  using Result = ChannelScanResult;
  using Repository = ChannelRepository;
  static std::string initialActive() { return "lowerChannel"; }
  static const auto& repository() { return channelRepositoryProvider; }
};

using ChannelState = class_scan::ClassScanState<ChannelDiscovery, ChannelQuery, ChannelScanResult>;

class ChannelNotifier : public class_scan::ClassScanNotifier<ChannelSpec> {
 public:
  void setActiveBand(const std::string& band) { setActive(band); }
  void setSector(std::optional<std::string> slug);
  void setSort(const std::string& sort);
  void setMinFit(double minFit);
  void setLookbackDays(std::int64_t days);
  void setDate(std::optional<Day> day);
};

extern const NotifierProvider<ChannelNotifier> channelProvider;

}  // namespace parallel_channel

}  // namespace veltaro

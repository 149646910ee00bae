#pragma once

// The strong-trend and trend-continuation scanners' ways to the backend: GET
// /api/strong-trend/{list,scan} and /api/trend/{list,scan}. Every failure reaches the caller as
// the scanner's own exception, whose message is the sentence shown.

#include <memory>

#include "app/core/state/provider.h"
#include "app/features/class_scans/repositories/class_scan_repository.h"
#include "app/features/trend_scanners/models/strong_trend_models.h"
#include "app/features/trend_scanners/models/trend_continuation_models.h"

namespace veltaro {

namespace strong_trend {
struct StrongTag;
using StrongException = class_scan::ScanException<StrongTag>;
class StrongTrendRepository
    : public class_scan::ClassScanRepository<StrongDiscovery, StrongQuery, StrongScanResult> {
 public:
  explicit StrongTrendRepository(std::shared_ptr<VeltaroApiClient> client);
};
extern const Provider<std::shared_ptr<StrongTrendRepository>> strongTrendRepositoryProvider;
}  // namespace strong_trend

namespace trend_continuation {
struct TrendTag;
using TrendException = class_scan::ScanException<TrendTag>;
class TrendRepository
    : public class_scan::ClassScanRepository<TrendDiscovery, TrendQuery, TrendScanResult> {
 public:
  explicit TrendRepository(std::shared_ptr<VeltaroApiClient> client);
};
extern const Provider<std::shared_ptr<TrendRepository>> trendRepositoryProvider;
}  // namespace trend_continuation

}  // namespace veltaro

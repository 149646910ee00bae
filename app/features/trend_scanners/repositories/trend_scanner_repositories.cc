/*
 * Binds the shared ClassScanRepository to two scanners. Each constructor only hands its base the
 * client, the wording with its own exception type, and the list and scan paths; what differs
 * between the scanners is this data, not the logic. The two providers build the repositories from
 * the API client they watch.
 */
#include "app/features/trend_scanners/repositories/trend_scanner_repositories.h"

#include "app/core/network/veltaro_api_client.h"

namespace veltaro {

namespace strong_trend {

// The wording is tied to StrongException, so code catching TrendException does not catch this
// scanner's failures.
StrongTrendRepository::StrongTrendRepository(std::shared_ptr<VeltaroApiClient> client)
    : ClassScanRepository(
          std::move(client),
          class_scan::scannerWording<StrongException>(
              "StrongTrend", "Strong Trend could not load right now (",
              class_scan::friendlyCodes("invalid_trend", "Please choose a valid trend.")),
          {"/api/strong-trend/list", "/api/strong-trend/scan", "Strong Trend is not available yet.",
           "Strong Trend returned no results."}) {}

const Provider<std::shared_ptr<StrongTrendRepository>> strongTrendRepositoryProvider(
    "strong_trend::strongTrendRepositoryProvider", [](Ref& ref) {
      return std::make_shared<StrongTrendRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace strong_trend

namespace trend_continuation {

// The paths here start with /api/trend, while the wording is named "TrendContinuation". The code
// invalid_trend maps to the same sentence as in the strong-trend scanner.
TrendRepository::TrendRepository(std::shared_ptr<VeltaroApiClient> client)
    : ClassScanRepository(
          std::move(client),
          class_scan::scannerWording<TrendException>(
              "TrendContinuation", "Trend scanner could not load right now (",
              class_scan::friendlyCodes("invalid_trend", "Please choose a valid trend.")),
          {"/api/trend/list", "/api/trend/scan", "Trend scanner is not available yet.",
           "Trend scanner returned no results."}) {}

const Provider<std::shared_ptr<TrendRepository>> trendRepositoryProvider(
    "trend_continuation::trendRepositoryProvider", [](Ref& ref) {
      return std::make_shared<TrendRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace trend_continuation

}  // namespace veltaro

/*
 * Sets up two repositories that differ just in what they hand to a common base class: the
 * exception type with its wording, the two endpoint paths and two fallback sentences. They add no
 * methods, so requests and error handling run in the base. Each provider builds its repository
 * around the API client it watches.
 */
#include "app/features/range_scanners/repositories/range_scanner_repositories.h"

#include "app/core/network/veltaro_api_client.h"

namespace veltaro {

namespace consolidation {

// The last four strings are told apart by position alone: list path, scan path, then the sentences
// for a scanner not yet available and for no results. Swapping two would still compile.
ConsolidationRepository::ConsolidationRepository(std::shared_ptr<VeltaroApiClient> client)
    : ClassScanRepository(
          std::move(client),
          class_scan::scannerWording<ConsolidationException>(
              "Consolidation", "Consolidation scanner could not load right now (",
              class_scan::friendlyCodes("invalid_band", "Please choose a valid band.")),
          {"/api/consolidation/list", "/api/consolidation/scan",
           "Consolidation scanner is not available yet.",
           "Consolidation scanner returned no results."}) {}

const Provider<std::shared_ptr<ConsolidationRepository>> consolidationRepositoryProvider(
    "consolidation::consolidationRepositoryProvider", [](Ref& ref) {
      return std::make_shared<ConsolidationRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace consolidation

namespace parallel_channel {

ChannelRepository::ChannelRepository(std::shared_ptr<VeltaroApiClient> client)
    : ClassScanRepository(
          std::move(client),
          class_scan::scannerWording<ChannelException>(
              "ParallelChannel", "Channel scanner could not load right now (",
              class_scan::friendlyCodes("invalid_band", "Please choose a valid band.")),
          {"/api/channel/list", "/api/channel/scan", "Channel scanner is not available yet.",
           "Channel scanner returned no results."}) {}

const Provider<std::shared_ptr<ChannelRepository>> channelRepositoryProvider(
    "parallel_channel::channelRepositoryProvider", [](Ref& ref) {
      return std::make_shared<ChannelRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace parallel_channel

}  // namespace veltaro

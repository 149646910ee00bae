#pragma once

// The consolidation and parallel-channel scanners' ways to the backend: GET
// /api/consolidation/{list,scan} and /api/channel/{list,scan}. Every failure reaches the caller
// as the scanner's own exception, whose message is the sentence shown.

#include <memory>

#include "app/core/state/provider.h"
#include "app/features/class_scans/repositories/class_scan_repository.h"
#include "app/features/range_scanners/models/consolidation_models.h"
#include "app/features/range_scanners/models/parallel_channel_models.h"

namespace veltaro {

namespace consolidation {
struct ConsolidationTag;
using ConsolidationException = class_scan::ScanException<ConsolidationTag>;
class ConsolidationRepository
    : public class_scan::ClassScanRepository<ConsolidationDiscovery, ConsolidationQuery,
                                             ConsolidationScanResult> {
 public:
  explicit ConsolidationRepository(std::shared_ptr<VeltaroApiClient> client);
};
extern const Provider<std::shared_ptr<ConsolidationRepository>> consolidationRepositoryProvider;
}  // namespace consolidation

namespace parallel_channel {
struct ChannelTag;
using ChannelException = class_scan::ScanException<ChannelTag>;
class ChannelRepository
    : public class_scan::ClassScanRepository<ChannelDiscovery, ChannelQuery, ChannelScanResult> {
 public:
  explicit ChannelRepository(std::shared_ptr<VeltaroApiClient> client);
};
extern const Provider<std::shared_ptr<ChannelRepository>> channelRepositoryProvider;
}  // namespace parallel_channel

}  // namespace veltaro

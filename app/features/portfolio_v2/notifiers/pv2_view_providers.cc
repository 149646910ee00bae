/*
 * Defines the three provider objects behind the segment view's choices, each constructed with its
 * own name as a string.
 */
#include "app/features/portfolio_v2/notifiers/pv2_view_providers.h"

namespace veltaro {

const NotifierProvider<ActiveSegmentNotifier> activeSegmentProvider("activeSegmentProvider");
const NotifierProvider<HoldingsLayoutNotifier> holdingsLayoutProvider("holdingsLayoutProvider");
const NotifierProvider<HoldingsFilterNotifier> holdingsFilterProvider("holdingsFilterProvider");

}  // namespace veltaro

/*
 * Feeds the two live reads of the market-data editors from the cloud document store: each `start`
 * opens one watch and returns its registration, which the base class keeps so that `retry` can
 * remove it before opening another.
 */
#include "app/features/admin/notifiers/admin_market_data_notifiers.h"

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/stock/repositories/broker_directory.h"

namespace veltaro {

// The document store is read from the provider at every start, so a retry does not reuse a stored
// handle.
ListenerRegistration AdminBrokersNotifier::start(
    std::function<void(CloudResult<std::vector<BrokerModel>>)> onChange) {
  return watchBrokerDirectory(ref().read(cloudServicesProvider).documents, std::move(onChange));
}

const NotifierProvider<AdminBrokersNotifier> adminBrokersProvider("adminBrokersProvider",
                                                                  {.autoDispose = true});

ListenerRegistration StoredHoldingsNotifier::start(
    std::function<void(CloudResult<std::map<std::string, StoredHolding>>)> onChange) {
  return watchStoredHoldings(ref().read(cloudServicesProvider).documents, std::move(onChange));
}

const NotifierProvider<StoredHoldingsNotifier> storedHoldingsProvider("storedHoldingsProvider",
                                                                      {.autoDispose = true});

}  // namespace veltaro

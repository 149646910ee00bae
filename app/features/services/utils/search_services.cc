/*
 * Draws random tools from the catalogue and filters it by query.
 */
#include "app/features/services/utils/search_services.h"

#include <algorithm>
#include <random>

namespace veltaro {

ServiceList randomSearchServices() {
  ServiceList all = ServicesData::allSearchableServices();
  std::random_device seed;
  // Seeded anew on each call, so the caller must keep the list for its chips to stay the same.
  std::mt19937 random(seed());
  std::shuffle(all.begin(), all.end(), random);
  // Only shrinks: growing a short list would add null tools.
  if (all.size() > kSearchRandomServices) all.resize(kSearchRandomServices);
  return all;
}

ServiceList searchScreenServices(bool fromHome, const std::string& query,
                                 const ServiceList& randomServices) {
  if (!fromHome) return {};
  if (query.empty()) return randomServices;
  ServiceList found;
  for (const ServiceItem* item : ServicesData::allSearchableServices()) {
    if (found.size() >= kSearchMatchingServices) break;
    if (item->matchesSearch(query)) found.push_back(item);
  }
  return found;
}

}  // namespace veltaro

/*
 * Keeps the last fetched company list as one JSON string in a shared metadata box. Reading and
 * writing both start at `cacheBox`, and a box that cannot be had turns a read into nothing and a
 * write into a no-op.
 */
#include "app/features/depository/services/ipo_company_cache.h"

#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"

namespace veltaro {

namespace {

// Folds a throwing lookup and a null box into one null result, logging a warning for each.
std::shared_ptr<Box> cacheBox() {
  std::shared_ptr<Box> box;
  try {
    box = BoxCacheService::metadataBox();
  } catch (...) {
    AppLogger::w("IpoCompanyCache: cache_metadata not available", std::current_exception());
    return nullptr;
  }
  if (!box) AppLogger::w("IpoCompanyCache: cache_metadata not available");
  return box;
}

}  // namespace

std::optional<std::vector<IpoCdscCompany>> IpoCompanyCache::read() {
  auto box = cacheBox();
  if (!box) return std::nullopt;
  const auto stored = box->get(kKey);
  if (!stored || !stored->is_string() || stored->get<std::string>().empty()) return std::nullopt;
  try {
    const auto list = nlohmann::json::parse(stored->get<std::string>());
    if (!list.is_array()) return std::nullopt;
    std::vector<IpoCdscCompany> companies;
    for (const auto& item : list) {
      // Items that are not objects are skipped, but one that `fromJson` rejects with an exception
      // discards the whole list.
      if (item.is_object()) companies.push_back(IpoCdscCompany::fromJson(item));
    }
    return companies;
  } catch (...) {
    AppLogger::w("IpoCompanyCache: failed to decode cached list", std::current_exception());
    return std::nullopt;
  }
}

void IpoCompanyCache::write(const std::vector<IpoCdscCompany>& companies) {
  auto box = cacheBox();
  if (!box) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& c : companies) list.push_back(c.toJson());
  try {
    // A failed put is logged and goes no further, so the caller still delivers its fetched list.
    box->put(kKey, list.dump());
  } catch (...) {
    AppLogger::w("IpoCompanyCache: could not store the list", std::current_exception());
  }
}

}  // namespace veltaro

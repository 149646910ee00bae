/*
 * Reads the holding fields out of stock documents and follows the whole "stocks" collection live.
 * Each snapshot is turned into a fresh map, so a stock whose holding was cleared is simply missing
 * from the next one. The fields are read independently, so a count or percentage of the wrong type
 * reads as absent without costing the others.
 */
#include "app/features/brokers/repositories/stored_holdings.h"

#include <cmath>

#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

// A count stored as a real number is accepted and cut toward zero: 1500.9 gives 1500.
std::optional<std::int64_t> storedHoldingCount(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_float()) {
    const double v = it->get<double>();
    // Casting a NaN, an infinity or a value out of range to int64 is undefined. The bound 9e18
    // lies just below 2^63 (about 9.22e18), so whatever passes fits.
    if (std::isfinite(v) && std::abs(v) < 9e18) return static_cast<std::int64_t>(v);
  }
  return std::nullopt;
}

std::optional<double> storedHoldingReal(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  // Integers pass too and are widened, so 51 reads as 51.0; null is not a number and reads as
  // absent.
  if (it == data.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<DateTime> storedHoldingDate(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  return UserTimestampConverter().fromJson(*it);
}

}  // namespace

StoredHolding StoredHolding::fromDocument(const nlohmann::json& data) {
  StoredHolding h;
  if (!data.is_object()) return h;
  h.listedDate = storedHoldingDate(data, "holdingListedDate");
  h.unlockingDate = storedHoldingDate(data, "holdingUnlockingDate");
  h.publicShares = storedHoldingCount(data, "holdingPublicShares");
  h.promoterShares = storedHoldingCount(data, "holdingPromoterShares");
  h.publicPercent = storedHoldingReal(data, "holdingPublicSharePercent");
  h.promoterPercent = storedHoldingReal(data, "holdingPromoterSharePercent");
  return h;
}

ListenerRegistration watchStoredHoldings(
    const std::shared_ptr<CloudDocuments>& documents,
    std::function<void(CloudResult<std::map<std::string, StoredHolding>>)> onChange) {
  if (!documents) {
    // Posted so that the caller can receive the empty registration before `onChange` runs.
    postToMainLoop([onChange] {
      onChange(CloudError{"unavailable", "The cloud document store is not available."});
    });
    return {};
  }
  return documents->listen(Query::collection("stocks"),
                           [onChange](CloudResult<QuerySnapshot> result) {
                             if (!result) return onChange(result.error());
                             std::map<std::string, StoredHolding> held;
                             for (const DocumentSnapshot& doc : result.value().docs) {
                               StoredHolding h = StoredHolding::fromDocument(doc.data);
                               // A document with only dates or percentages is left out, while a
                               // stored count of 0 still counts as present.
                               if (h.present()) held.emplace(doc.id, std::move(h));
                             }
                             onChange(std::move(held));
                           });
}

}  // namespace veltaro

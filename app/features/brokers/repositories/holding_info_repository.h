#pragma once

// A stock's shareholding figures on its document `stocks/<symbol>`: the six holding keys, written
// or removed by the operator's editor; every other field of the document is left alone.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

inline constexpr const char* kHoldingInfoKeys[] = {
    "holdingListedDate",     "holdingPublicShares",         "holdingPublicSharePercent",
    "holdingPromoterShares", "holdingPromoterSharePercent", "holdingUnlockingDate"};

class HoldingInfoRepository {
 public:
  explicit HoldingInfoRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}
  virtual ~HoldingInfoRepository() = default;

  // `info` holds "symbol" (text) and any of the six keys: dates as date-times (the
  // `DateTime::toJsonValue` form, stored as cloud time stamps of the same instant) or null, share
  // counts and percentages as numbers. A key not given is written as null (dates) or 0; the
  // write merges into the document, creating it when missing. Fails with "Failed to save
  // holding info: ..." (a symbol that is not text or cannot name one document included).
  virtual void save(const nlohmann::json& info, std::function<void(Outcome<void>)> done);
  // Removes the six keys; a missing document fails ("Failed to clear holding info: ...").
  virtual void clearHoldingInfo(const std::string& symbol, std::function<void(Outcome<void>)> done);

 private:
  std::shared_ptr<CloudDocuments> documents_;
};

extern const Provider<std::shared_ptr<HoldingInfoRepository>> holdingInfoRepositoryProvider;

// The operator's way to the repository; its state is a flag that stays false.
class HoldingInfoNotifier : public Notifier<bool> {
 public:
  bool build() override { return false; }
  void save(const nlohmann::json& info, std::function<void(Outcome<void>)> done);
  void clearHoldingInfo(const std::string& symbol, std::function<void(Outcome<void>)> done);
};

extern const NotifierProvider<HoldingInfoNotifier> holdingInfoProvider;

}  // namespace veltaro

#pragma once

// The holding fields as the stocks' documents hold them (`stocks/<symbol>`, which
// `HoldingInfoRepository` writes), read back for the operator's editor and followed live.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// One stock's stored holding (none for absent fields). A stock has holding info when either
// share count is present.
struct StoredHolding {
  std::optional<DateTime> listedDate;
  std::optional<DateTime> unlockingDate;
  std::optional<std::int64_t> publicShares;
  std::optional<std::int64_t> promoterShares;
  std::optional<double> publicPercent;
  std::optional<double> promoterPercent;

  bool operator==(const StoredHolding&) const = default;
  bool present() const { return publicShares.has_value() || promoterShares.has_value(); }
  // Dates as cloud time stamps (or date texts), counts and percentages as numbers; anything
  // else reads as absent.
  static StoredHolding fromDocument(const nlohmann::json& data);
};

// Every stock document's holding that has any, by symbol (the document id), then again after
// every change, until the registration ends; a failed read reaches `onChange` as the store's
// error (none: "unavailable").
ListenerRegistration watchStoredHoldings(
    const std::shared_ptr<CloudDocuments>& documents,
    std::function<void(CloudResult<std::map<std::string, StoredHolding>>)> onChange);

}  // namespace veltaro

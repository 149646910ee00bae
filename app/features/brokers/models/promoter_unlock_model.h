#pragma once

// One lock-in of promoter or mutual-fund shares: the document `promoter_unlocks/<id>`, read
// leniently, with the day counts and texts the tracker shows.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class PromoterUnlockType { promoter, mutualFund };

// "mutual_fund" reads as a mutual fund; anything else, a missing value included, as promoter.
PromoterUnlockType promoterUnlockTypeFromString(const std::string& text);
// The stored text: "promoter" or "mutual_fund".
std::string promoterUnlockTypeStored(PromoterUnlockType type);
// The enumeration's name: "promoter" or "mutualFund".
std::string promoterUnlockTypeName(PromoterUnlockType type);

struct PromoterUnlockModel {
  std::string id;
  std::string symbol;
  std::string name;
  std::int64_t totalShare = 0;
  std::int64_t lockedShare = 0;
  DateTime allotmentDate;
  DateTime lockInEndDate;
  PromoterUnlockType type = PromoterUnlockType::promoter;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<std::string> createdBy;

  bool operator==(const PromoterUnlockModel&) const = default;
  PromoterUnlockModel withId(std::string newId) const;
  // "PromoterUnlockModel(id: .., symbol: .., ...)", every field in order.
  std::string toString() const;

  // The record of a listed document, or none when its `lockInEndDate` cannot be read.
  static std::optional<PromoterUnlockModel> tryFromFirestore(const DocumentSnapshot& document);
  // The ten stored keys (no id): `updatedAt` always, and `createdAt` when the record has none,
  // become the server's time at the write.
  nlohmann::json toFirestore() const;
  nlohmann::json toJson() const;

  // Whole days from today's date in Nepal to the end date's date in Nepal, whatever the
  // device's zone: positive before it, 0 on it, negative after it. `nowUtcMicros` defaults to
  // the machine's clock.
  int remainingDays(std::optional<std::int64_t> nowUtcMicros = std::nullopt) const;
  bool isUnlocked(std::optional<std::int64_t> nowUtcMicros = std::nullopt) const {
    return remainingDays(nowUtcMicros) < 1;
  }
  std::string lockInEndDateDisplay() const;
  std::string allotmentDateDisplay() const;
  std::string remainingDaysDisplay(std::optional<std::int64_t> nowUtcMicros = std::nullopt) const;
  std::string lockedShareDisplay() const;
  std::string totalShareDisplay() const;
};

// "1,234,567": digits grouped by threes.
std::string formatGroupedWhole(std::int64_t n);

}  // namespace veltaro

#pragma once

// One public issue (IPO, FPO, right share, mutual fund, debenture) as kept in the cloud
// collection "ipo_pipeline", and the values the IPO screens show of it. Computed values take
// the current instant so that they can be worked out on any clock.

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class IpoPipelineType {
  ipo,
  ipoLocal,
  ipoForeignEmployee,
  rightShare,
  fpo,
  mutualFund,
  debentures
};

inline constexpr IpoPipelineType kIpoPipelineTypes[] = {
    IpoPipelineType::ipo,        IpoPipelineType::ipoLocal, IpoPipelineType::ipoForeignEmployee,
    IpoPipelineType::rightShare, IpoPipelineType::fpo,      IpoPipelineType::mutualFund,
    IpoPipelineType::debentures};

// "ipo", "ipo_local", ... as stored.
std::string ipoPipelineTypeStored(IpoPipelineType type);
// "ipo", "ipoLocal", ... as `toJson` names it.
std::string ipoPipelineTypeName(IpoPipelineType type);
// "IPO", "IPO Local", ...
std::string ipoPipelineTypeLabel(IpoPipelineType type);
// The type stored as exactly `text`; anything else (or nothing) is `ipo`.
IpoPipelineType ipoPipelineTypeFromString(const std::optional<std::string>& text);

struct IpoPipelineModel {
  std::string id;
  std::string symbol;
  std::string company;
  std::string sector;
  std::int64_t units = 0;
  double amount = 0;
  // Absent when the document has none: shown as "-", never as the day it was read.
  std::optional<DateTime> applicationDate;
  std::optional<DateTime> dateOfSebon;
  std::string issueManager;
  IpoPipelineType type = IpoPipelineType::ipo;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<std::string> createdBy;
  std::optional<DateTime> openingDate;
  std::optional<DateTime> closingDate;
  double issuePrice = 0;
  double priceMax = 0;
  std::int64_t minApplyUnits = 0;
  std::int64_t maxApplyUnits = 0;
  double subscriptionPercent = 0;
  double eps = 0;
  double bookValue = 0;
  double promoterPercent = 0;
  double publicPercent = 0;
  std::optional<std::string> exchange;
  std::optional<std::string> registrar;
  std::optional<DateTime> allotmentDate;
  std::optional<DateTime> listingDate;
  std::optional<CloudJson> categories;  // passed through as stored

  bool operator==(const IpoPipelineModel&) const = default;
  std::string toString() const;

  // Throws std::invalid_argument when a field holds a value of the wrong kind.
  static IpoPipelineModel fromFirestore(const std::string& documentId, const CloudJson& data);
  // The document's fields; an issue without closing date stores an explicit null so that the
  // lists ordered by closing date still hold it.
  CloudJson toFirestore() const;
  nlohmann::ordered_json toJson() const;

  // "upcoming", "open" or "closed".
  std::string computedStatus(DateTime now) const;
  bool isAlreadyListed(DateTime now) const;
  std::int64_t daysToOpen(DateTime now) const;
  std::int64_t daysLeft(DateTime now) const;
  std::int64_t daysSinceClose(DateTime now) const;

  std::string applicationDateDisplay() const;
  std::string dateOfSebonDisplay() const;
  std::string unitsDisplay() const;
  std::string amountDisplay() const;
  std::string issuePriceDisplay() const;
  std::string tenUnitsCostDisplay() const;
  std::string totalUnitsDisplay() const;
  std::optional<std::string> openingDateLongDisplay() const;
  std::optional<std::string> closingDateLongDisplay() const;
};

// 1234567 -> "1,234,567".
std::string groupedWholeNumber(std::int64_t value);
// "2025-01-06" of the local calendar day; "-" when absent.
std::string ipoTableDate(const std::optional<DateTime>& date);
// "Mon, 6 Jan 2025" of the local calendar day.
std::string ipoLongDate(DateTime date);

}  // namespace veltaro

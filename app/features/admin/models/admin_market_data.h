#pragma once

// The decisions of the market-data editors that need no screen: the broker form's record and
// its website rule, the reading of share counts and percentages, the linked percentages and the
// record a holding save writes, the IPO pipeline and lock-in records built from their forms, the
// lock-in card's status, and moving a row of a list being reordered.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"
#include "app/features/brokers/models/promoter_unlock_model.h"
#include "app/features/brokers/repositories/stored_holdings.h"
#include "app/features/depository/models/ipo_pipeline_model.h"
#include "app/features/stock/models/broker_model.h"

namespace veltaro {

// ----- brokers -----

// The six texts of the broker form, as typed.
struct BrokerFormTexts {
  std::string name;
  std::string brokerCode;
  std::string email;
  std::string phone;
  std::string address;
  std::string website;
};

// "Broker Name *", "Email *" and "Phone *" hold something (blanks count).
bool brokerRequiredFilled(const BrokerFormTexts& texts);
// The record a save hands the repository: the edited row's id (none when adding), every text
// trimmed, `memberCode` 0, `activeStatus` "A", `order` 0.
BrokerModel brokerFromForm(const std::optional<std::string>& id, const BrokerFormTexts& texts);

// The address a website button opens: the text unchanged when it begins with "http://" or
// "https://" (lower case), else "https://" in front of it; none when the result is not a web
// address with a plain host name (letters, digits, dots, dashes, an optional port).
std::optional<std::string> brokerWebsiteLink(const std::string& website);
// What a save says of the website text: none when it is empty or opens as a web address, else
// the message.
std::optional<std::string> brokerWebsiteProblem(const std::string& website);
inline constexpr const char* kBrokerWebsiteMessage =
    "Website URL must be a web address (http:// or https://)";

// ----- numbers typed into the forms -----

// A whole count as typed, read by the app's one number rule (`deskNumberRead`): blanks around it
// ignored, digits with or without grouping commas, grouped by threes ("1,234,567") or the lakh
// way ("12,34,567"), from 0 up to the most units the app takes (ten billion); none for anything
// else (a sign, a fraction, a misplaced comma, letters, a larger number).
std::optional<std::int64_t> readShareCount(const std::string& text);
// "Required" for an empty entry (when required), "Invalid" for one `readShareCount` refuses.
std::optional<std::string> shareCountCheck(const std::string& text, bool required = true);
// A percentage: "Required" when empty, "Invalid" when not a number or with more than two
// decimals, "Must be 0 to 100" outside.
std::optional<std::string> percentCheck(const std::string& text);
// The other percentage of a linked pair, 100 - p with two decimals, when `text` reads as a
// percentage from 0 to 100; none otherwise (the other field is left alone).
std::optional<std::string> linkedPercentText(const std::string& text);
// A stored percentage on a row: one decimal, "-" when absent.
std::string holdingPercentText(const std::optional<double>& percent);

// ----- holdings -----

// The form's four texts prefilled from the stored values (empty when absent).
struct HoldingFormTexts {
  std::string publicShares;
  std::string publicPercent;
  std::string promoterShares;
  std::string promoterPercent;
};
HoldingFormTexts holdingFormTexts(const StoredHolding& stored);

// The map `HoldingInfoNotifier.save` takes, with exactly the seven keys; none when a field does
// not pass its check (the form says which).
std::optional<nlohmann::json> holdingRecord(const std::string& symbol, const DateTime& listed,
                                            const HoldingFormTexts& texts,
                                            const std::optional<DateTime>& unlocking);

// ----- IPO pipeline -----

struct IpoFormTexts {
  std::string symbol;
  std::string company;
  std::string sector;
  std::string units;
  std::string amount;
  std::string issuePrice;
  std::string priceMax;
  std::string issueManager;
};
IpoFormTexts ipoFormTexts(const IpoPipelineModel& record);

struct IpoFormDates {
  DateTime applicationDate;
  DateTime dateOfSebon;
  std::optional<DateTime> openingDate;
  std::optional<DateTime> closingDate;
};

// An amount or price: an amount of money by the app's one rule (0 up to one lakh crore, paisa at
// the finest), grouped or not ("1,50,000.50").
std::optional<std::string> ipoAmountCheck(const std::string& text, bool required);

// "Closing date must be on or after opening date" when both are set and the closing day lies
// before the opening day; none otherwise.
std::optional<std::string> ipoDateProblem(const IpoFormDates& dates);

// The record a save hands the notifier: the form's fields over the edited record (every field
// the form does not show kept), `createdAt` kept or `now`, `updatedAt` `now`. Call once the
// fields passed their checks.
IpoPipelineModel ipoRecordFromForm(const IpoPipelineModel* edited, const IpoFormTexts& texts,
                                   const IpoFormDates& dates, IpoPipelineType type, DateTime now);

// ----- lock-ins -----

struct LockInForm {
  std::string symbol;
  std::string name;
  std::string totalShares;
  std::string lockedShares;
  DateTime allotmentDate;
  DateTime lockInEndDate;
  PromoterUnlockType type = PromoterUnlockType::promoter;
};
// The form as it opens: from the edited record, or a new one allotted `now` and ending 365 days
// later.
LockInForm lockInFormOf(const PromoterUnlockModel* edited, DateTime now);
PromoterUnlockModel lockInRecordFromForm(const PromoterUnlockModel* edited, const LockInForm& form,
                                         DateTime now);

// The card's "Status" and whether the shares are still locked (amber) or free (gain colour).
struct LockInStatus {
  std::string text;
  bool locked = false;
  bool operator==(const LockInStatus&) const = default;
};
LockInStatus lockInStatus(const PromoterUnlockModel& record, std::int64_t nowUtcMicros);

// ----- reordering -----

// Moves the item at `from` to `to`, a position that already counts the removal; positions
// outside the list change nothing.
template <typename T>
void moveListItem(std::vector<T>& list, std::size_t from, std::size_t to) {
  if (from >= list.size() || to >= list.size() || from == to) return;
  T item = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
}

}  // namespace veltaro

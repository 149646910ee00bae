/*
 * Moves market data between stored records and the texts of the editor forms, and judges what was
 * typed. The usual path is record to form texts, then the checks, which answer a message or none,
 * then the record to save. holdingRecord runs its checks itself and answers none on a problem. The
 * IPO and lock-in builders do not: a count or amount they cannot read becomes 0, so their callers
 * must run the checks first. Nothing is kept between calls, and the current time comes in as an
 * argument.
 */
#include "app/features/admin/models/admin_market_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/admin/models/admin_editor_frame.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro {

namespace {

std::string marketDataUpper(std::string s) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// A count of shares as the forms take it: whole, 0 up to the most units the app takes.
DeskNumberRule shareCountRule() {
  // Only the lower bound is replaced; the rest of the units rule, its upper limit included, stays
  // in force.
  DeskNumberRule rule = deskFigureRule(DeskFigure::units);
  rule.min = 0;
  return rule;
}

// An amount or price as typed: an amount of money by the app's one rule.
std::optional<double> readAmount(const std::string& text) {
  return deskNumberRead(text, deskFigureRule(DeskFigure::money)).value;
}

std::optional<std::string> amountCheck(const std::string& text, bool required) {
  // Blanks alone count as empty, so an optional field passes with them and is later saved as 0.
  if (trimmed(text).empty())
    return required ? std::optional<std::string>("Required") : std::nullopt;
  if (!readAmount(text)) return "Invalid";
  return std::nullopt;
}

// Cuts out the part between "://" and the next slash, question mark or hash, then splits it at the
// first colon into name and port. A user name part with "@" and a bracketed IPv6 address both
// fail, since their characters are not allowed in the name or the port.
bool plainHostName(const std::string& link) {
  const std::size_t start = link.find("://");
  if (start == std::string::npos) return false;
  const std::size_t from = start + 3;
  const std::size_t end = link.find_first_of("/?#", from);
  const std::string host = link.substr(from, end == std::string::npos ? end : end - from);
  const std::size_t colon = host.find(':');
  const std::string name = host.substr(0, colon);
  if (name.empty() || name.front() == '.' || name.front() == '-') return false;
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '.' && c != '-') return false;
  }
  if (colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    // One to five digits; a colon with nothing after it is refused.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
  }
  return true;
}

// The shortest plain decimal that reads back the same, with a decimal point ("40.0", "12.25",
// "500000000.0"); never the exponent form. Empty for values not above 0 with
// `blankUnlessPositive`, and for values that are not finite.
std::string plainDecimalText(double value, bool blankUnlessPositive = false) {
  if ((blankUnlessPositive && !(value > 0)) || !std::isfinite(value)) return "";
  // Fixed form can be long: the largest double has 309 digits and very small ones need a little
  // under 330 characters, so 400 holds any finite value.
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "";
  std::string text(buffer, end);
  // to_chars writes 40 as "40"; this makes it "40.0".
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string percentTwoDecimals(double v) {
  std::string s = plainFixed(v, 2);
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

// ----- brokers -----

bool brokerRequiredFilled(const BrokerFormTexts& t) {
  return !t.name.empty() && !t.email.empty() && !t.phone.empty();
}

BrokerModel brokerFromForm(const std::optional<std::string>& id, const BrokerFormTexts& t) {
  BrokerModel b;
  b.id = id;
  b.memberCode = 0;
  b.name = trimmed(t.name);
  b.brokerCode = trimmed(t.brokerCode);
  b.email = trimmed(t.email);
  b.phone = trimmed(t.phone);
  b.address = trimmed(t.address);
  b.website = trimmed(t.website);
  b.activeStatus = "A";
  b.order = 0;
  return b;
}

std::optional<std::string> brokerWebsiteLink(const std::string& website) {
  // rfind with position 0 can match only at the very start. Text with another scheme, say ftp,
  // also gets the prefix; its host part then reads "ftp:", whose empty port plainHostName refuses.
  const std::string link = website.rfind("http://", 0) == 0 || website.rfind("https://", 0) == 0
                               ? website
                               : "https://" + website;
  if (!isWebLink(link) || !plainHostName(link)) return std::nullopt;
  return link;
}

std::optional<std::string> brokerWebsiteProblem(const std::string& website) {
  // Judges the trimmed text because brokerFromForm stores it trimmed.
  const std::string t = trimmed(website);
  if (t.empty() || brokerWebsiteLink(t)) return std::nullopt;
  return std::string(kBrokerWebsiteMessage);
}

// ----- numbers -----

std::optional<std::int64_t> readShareCount(const std::string& text) {
  const auto value = deskNumberRead(text, shareCountRule()).value;
  if (!value) return std::nullopt;
  // The cast loses nothing: the rule takes whole counts up to ten billion, which a double holds
  // exactly.
  return static_cast<std::int64_t>(*value);
}

std::optional<std::string> shareCountCheck(const std::string& text, bool required) {
  if (trimmed(text).empty())
    return required ? std::optional<std::string>("Required") : std::nullopt;
  if (!readShareCount(text)) return "Invalid";
  return std::nullopt;
}

std::optional<std::string> percentCheck(const std::string& text) {
  // Must come first: the dereference on the next line relies on decimalCheck having turned away
  // empty and unreadable texts.
  if (auto problem = decimalCheck(text, true)) return problem;
  const double v = *readNumberField(text);
  // The range is tested before the number of decimals, so "150.123" is told the range while
  // "12.345" gets "Invalid".
  if (v < 0 || v > 100) return "Must be 0 to 100";
  if (!deskNumberRead(text, deskFigureRule(DeskFigure::percent)).valid) return "Invalid";
  return std::nullopt;
}

std::optional<std::string> linkedPercentText(const std::string& text) {
  const auto v = readNumberField(text);
  if (!v || *v < 0 || *v > 100) return std::nullopt;
  // Typing "37.5" in one field gives "62.50" for the other.
  return percentTwoDecimals(100 - *v);
}

std::string holdingPercentText(const std::optional<double>& percent) {
  if (!percent || !std::isfinite(*percent)) return "-";
  return plainFixed(*percent, 1);
}

// ----- holdings -----

HoldingFormTexts holdingFormTexts(const StoredHolding& s) {
  HoldingFormTexts t;
  if (s.publicShares) t.publicShares = std::to_string(*s.publicShares);
  if (s.promoterShares) t.promoterShares = std::to_string(*s.promoterShares);
  if (s.publicPercent) t.publicPercent = plainDecimalText(*s.publicPercent);
  if (s.promoterPercent) t.promoterPercent = plainDecimalText(*s.promoterPercent);
  return t;
}

std::optional<nlohmann::json> holdingRecord(const std::string& symbol, const DateTime& listed,
                                            const HoldingFormTexts& t,
                                            const std::optional<DateTime>& unlocking) {
  // These checks guard the dereferences below. Both kinds refuse an empty text, so all four
  // figures have to be filled in.
  if (shareCountCheck(t.publicShares) || shareCountCheck(t.promoterShares) ||
      percentCheck(t.publicPercent) || percentCheck(t.promoterPercent))
    return std::nullopt;
  return nlohmann::json{{"symbol", symbol},
                        {"holdingListedDate", DateTime::toJsonValue(listed)},
                        {"holdingPublicShares", *readShareCount(t.publicShares)},
                        {"holdingPublicSharePercent", *readNumberField(t.publicPercent)},
                        {"holdingPromoterShares", *readShareCount(t.promoterShares)},
                        {"holdingPromoterSharePercent", *readNumberField(t.promoterPercent)},
                        {"holdingUnlockingDate",
                         unlocking ? DateTime::toJsonValue(*unlocking) : nlohmann::json(nullptr)}};
}

// ----- IPO pipeline -----

IpoFormTexts ipoFormTexts(const IpoPipelineModel& r) {
  // Units and amount show a stored 0 as "0" and "0.0", while the two prices show it as blank. A
  // price left blank is saved as 0 again, so opening and saving keeps it.
  return {.symbol = r.symbol,
          .company = r.company,
          .sector = r.sector,
          .units = std::to_string(r.units),
          .amount = plainDecimalText(r.amount),
          .issuePrice = plainDecimalText(r.issuePrice, true),
          .priceMax = plainDecimalText(r.priceMax, true),
          .issueManager = r.issueManager};
}

std::optional<std::string> ipoDateProblem(const IpoFormDates& d) {
  if (!d.openingDate || !d.closingDate) return std::nullopt;
  // Compares calendar days and not instants: opening at 15:00 and closing at 10:00 on the same day
  // is accepted.
  const CalendarDay open = premium_fields::calendarDay(*d.openingDate);
  const CalendarDay close = premium_fields::calendarDay(*d.closingDate);
  if (close < open) return std::string("Closing date must be on or after opening date");
  return std::nullopt;
}

IpoPipelineModel ipoRecordFromForm(const IpoPipelineModel* edited, const IpoFormTexts& t,
                                   const IpoFormDates& d, IpoPipelineType type, DateTime now) {
  IpoPipelineModel r = edited ? *edited : IpoPipelineModel{};
  r.symbol = trimmed(marketDataUpper(t.symbol));
  r.company = trimmed(t.company);
  r.sector = trimmed(t.sector);
  r.issueManager = trimmed(t.issueManager);
  r.units = readShareCount(t.units).value_or(0);
  r.amount = readAmount(t.amount).value_or(0);
  r.issuePrice = readAmount(t.issuePrice).value_or(0);
  r.priceMax = readAmount(t.priceMax).value_or(0);
  r.applicationDate = d.applicationDate;
  r.dateOfSebon = d.dateOfSebon;
  r.openingDate = d.openingDate;
  r.closingDate = d.closingDate;
  r.type = type;
  // An edit keeps the first creation time and fills in `now` only where none was stored. createdBy
  // survives an edit as part of the copied record.
  if (!edited || !r.createdAt) r.createdAt = now;
  r.updatedAt = now;
  if (!edited) r.createdBy.reset();
  return r;
}

std::optional<std::string> ipoAmountCheck(const std::string& text, bool required) {
  return amountCheck(text, required);
}

// ----- lock-ins -----

LockInForm lockInFormOf(const PromoterUnlockModel* edited, DateTime now) {
  LockInForm f;
  if (edited == nullptr) {
    f.allotmentDate = now;
    // The 64-bit first factor keeps the whole product in 64 bits; 365 days are 31,536,000,000,000
    // microseconds, far beyond a 32-bit int. The span is a fixed number of days, so from 1 January
    // of a leap year it ends on 31 December of that year.
    f.lockInEndDate = DateTime::fromMicros(
        now.microsecondsSinceEpoch + std::int64_t{365} * 24 * 3600 * 1000000, now.isUtc);
    return f;
  }
  f.symbol = edited->symbol;
  f.name = edited->name;
  f.totalShares = std::to_string(edited->totalShare);
  f.lockedShares = std::to_string(edited->lockedShare);
  f.allotmentDate = edited->allotmentDate;
  f.lockInEndDate = edited->lockInEndDate;
  f.type = edited->type;
  return f;
}

PromoterUnlockModel lockInRecordFromForm(const PromoterUnlockModel* edited, const LockInForm& f,
                                         DateTime now) {
  PromoterUnlockModel r = edited ? *edited : PromoterUnlockModel{};
  r.symbol = marketDataUpper(f.symbol);
  r.name = f.name;
  // Grouped text such as "1,000" gives 1000. Text that does not read gives 0 without a message,
  // hence the need for shareCountCheck beforehand.
  r.totalShare = readShareCount(f.totalShares).value_or(0);
  r.lockedShare = readShareCount(f.lockedShares).value_or(0);
  r.allotmentDate = f.allotmentDate;
  r.lockInEndDate = f.lockInEndDate;
  r.type = f.type;
  if (!edited || !r.createdAt) r.createdAt = now;
  r.updatedAt = now;
  if (!edited) r.createdBy.reset();
  return r;
}

LockInStatus lockInStatus(const PromoterUnlockModel& record, std::int64_t nowUtcMicros) {
  // Text and flag are worked out from the same moment, so they cannot straddle a change of day.
  // The lock ends once the remaining days reach 0.
  return {record.remainingDaysDisplay(nowUtcMicros), record.remainingDays(nowUtcMicros) > 0};
}

}  // namespace veltaro

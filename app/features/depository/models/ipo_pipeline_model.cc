#include "app/features/depository/models/ipo_pipeline_model.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "app/core/utils/plain_number.h"
#include "app/features/stock/utils/number_text.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

struct LocalDay {
  int year = 1970, month = 1, day = 1, weekday = 4;
};

LocalDay localDay(DateTime at) {
  std::time_t seconds = static_cast<std::time_t>(
      at.microsecondsSinceEpoch >= 0 ? at.microsecondsSinceEpoch / 1000000
                                     : -((-at.microsecondsSinceEpoch + 999999) / 1000000));
  const std::tm tm = MarketTime::fields(seconds);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

// Days from 1970-01-01 to the civil date.
std::int64_t dayNumber(const LocalDay& d) {
  int y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = static_cast<int>(y - era * 400);
  const int mp = (d.month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + d.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::int64_t calendarDay(DateTime at) {
  return dayNumber(localDay(at));
}

std::int64_t wholeDaysBetween(DateTime from, DateTime to) {
  const std::int64_t micros = to.microsecondsSinceEpoch - from.microsecondsSinceEpoch;
  return micros / (86400LL * 1000000LL);  // toward zero
}

std::string textField(const CloudJson& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return "";
  if (!it->is_string()) throw std::invalid_argument(std::string(key) + " must be a text");
  return it->get<std::string>();
}

std::optional<std::string> optionalText(const CloudJson& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string(key) + " must be a text");
  return it->get<std::string>();
}

double realField(const CloudJson& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return 0;
  if (!it->is_number()) throw std::invalid_argument(std::string(key) + " must be a number");
  return it->get<double>();
}

std::int64_t wholeField(const CloudJson& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return 0;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (!it->is_number()) throw std::invalid_argument(std::string(key) + " must be a number");
  // Checked before the cast, which has no defined result past the range (1e300, infinity).
  const double whole = std::trunc(it->get<double>());
  if (!(whole >= -9.2e18 && whole <= 9.2e18)) {
    throw std::invalid_argument(std::string(key) + " is out of range");
  }
  return static_cast<std::int64_t>(whole);
}

std::optional<DateTime> dateField(const CloudJson& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  auto stamp = Timestamp::fromJson(*it);
  if (!stamp) throw std::invalid_argument(std::string(key) + " must be a time stamp");
  return DateTime::fromMicros(stamp->micros);
}

CloudJson stamp(const DateTime& d) {
  return Timestamp{d.microsecondsSinceEpoch}.toJson();
}

nlohmann::json isoOrNull(const std::optional<DateTime>& d) {
  return d ? nlohmann::json(storedInstantText(*d)) : nlohmann::json(nullptr);
}

template <typename T>
nlohmann::json orNull(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

}  // namespace

namespace {

struct TypeTexts {
  IpoPipelineType type;
  const char* stored;
  const char* name;
  const char* label;
};

constexpr TypeTexts kTypeTexts[] = {
    {IpoPipelineType::ipo, "ipo", "ipo", "IPO"},
    {IpoPipelineType::ipoLocal, "ipo_local", "ipoLocal", "IPO Local"},
    {IpoPipelineType::ipoForeignEmployee, "ipo_foreign_employee", "ipoForeignEmployee",
     "IPO Foreign Employee"},
    {IpoPipelineType::rightShare, "right_share", "rightShare", "Right Share"},
    {IpoPipelineType::fpo, "fpo", "fpo", "FPO"},
    {IpoPipelineType::mutualFund, "mutual_fund", "mutualFund", "Mutual Fund"},
    {IpoPipelineType::debentures, "debentures", "debentures", "Debentures"},
};

const TypeTexts& textsOf(IpoPipelineType type) {
  for (const auto& t : kTypeTexts)
    if (t.type == type) return t;
  return kTypeTexts[0];
}

}  // namespace

std::string ipoPipelineTypeStored(IpoPipelineType type) {
  return textsOf(type).stored;
}

std::string ipoPipelineTypeName(IpoPipelineType type) {
  return textsOf(type).name;
}

std::string ipoPipelineTypeLabel(IpoPipelineType type) {
  return textsOf(type).label;
}

IpoPipelineType ipoPipelineTypeFromString(const std::optional<std::string>& text) {
  if (!text) return IpoPipelineType::ipo;
  for (IpoPipelineType t : kIpoPipelineTypes)
    if (ipoPipelineTypeStored(t) == *text) return t;
  return IpoPipelineType::ipo;
}

IpoPipelineModel IpoPipelineModel::fromFirestore(const std::string& documentId,
                                                 const CloudJson& d) {
  if (!d.is_object()) throw std::invalid_argument("An issue must be an object");
  IpoPipelineModel m;
  m.id = documentId;
  m.symbol = textField(d, "symbol");
  m.company = textField(d, "company");
  m.sector = textField(d, "sector");
  m.units = wholeField(d, "units");
  m.amount = realField(d, "amount");
  m.applicationDate = dateField(d, "applicationDate");
  m.dateOfSebon = dateField(d, "dateOfSebon");
  m.issueManager = textField(d, "issueManager");
  m.type = ipoPipelineTypeFromString(optionalText(d, "type"));
  m.createdAt = dateField(d, "createdAt");
  m.updatedAt = dateField(d, "updatedAt");
  m.createdBy = optionalText(d, "createdBy");
  m.openingDate = dateField(d, "openingDate");
  m.closingDate = dateField(d, "closingDate");
  m.issuePrice = realField(d, "issuePrice");
  m.priceMax = realField(d, "priceMax");
  m.minApplyUnits = wholeField(d, "minApplyUnits");
  m.maxApplyUnits = wholeField(d, "maxApplyUnits");
  m.subscriptionPercent = realField(d, "subscriptionPercent");
  m.eps = realField(d, "eps");
  m.bookValue = realField(d, "bookValue");
  m.promoterPercent = realField(d, "promoterPercent");
  m.publicPercent = realField(d, "publicPercent");
  m.exchange = optionalText(d, "exchange");
  m.registrar = optionalText(d, "registrar");
  m.allotmentDate = dateField(d, "allotmentDate");
  m.listingDate = dateField(d, "listingDate");
  if (auto it = d.find("categories"); it != d.end() && !it->is_null()) {
    if (!it->is_object()) throw std::invalid_argument("categories must be a map");
    m.categories = *it;
  }
  return m;
}

CloudJson IpoPipelineModel::toFirestore() const {
  CloudJson j = CloudJson::object();
  j["symbol"] = symbol;
  j["company"] = company;
  j["sector"] = sector;
  j["units"] = units;
  j["amount"] = amount;
  j["applicationDate"] = applicationDate ? stamp(*applicationDate) : CloudJson(nullptr);
  j["dateOfSebon"] = dateOfSebon ? stamp(*dateOfSebon) : CloudJson(nullptr);
  j["issueManager"] = issueManager;
  j["type"] = ipoPipelineTypeStored(type);
  j["createdAt"] = createdAt ? stamp(*createdAt) : FieldValue::serverTimestamp();
  j["updatedAt"] = FieldValue::serverTimestamp();
  j["createdBy"] = orNull(createdBy);
  if (openingDate) j["openingDate"] = stamp(*openingDate);
  j["closingDate"] = closingDate ? stamp(*closingDate) : CloudJson(nullptr);
  j["issuePrice"] = issuePrice;
  j["priceMax"] = priceMax;
  j["minApplyUnits"] = minApplyUnits;
  j["maxApplyUnits"] = maxApplyUnits;
  j["subscriptionPercent"] = subscriptionPercent;
  j["eps"] = eps;
  j["bookValue"] = bookValue;
  j["promoterPercent"] = promoterPercent;
  j["publicPercent"] = publicPercent;
  if (exchange) j["exchange"] = *exchange;
  if (registrar) j["registrar"] = *registrar;
  if (allotmentDate) j["allotmentDate"] = stamp(*allotmentDate);
  if (listingDate) j["listingDate"] = stamp(*listingDate);
  if (categories) j["categories"] = *categories;
  return j;
}

nlohmann::ordered_json IpoPipelineModel::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = id;
  j["symbol"] = symbol;
  j["company"] = company;
  j["sector"] = sector;
  j["units"] = units;
  j["amount"] = amount;
  j["applicationDate"] = isoOrNull(applicationDate);
  j["dateOfSebon"] = isoOrNull(dateOfSebon);
  j["issueManager"] = issueManager;
  j["type"] = ipoPipelineTypeName(type);
  j["createdAt"] = isoOrNull(createdAt);
  j["updatedAt"] = isoOrNull(updatedAt);
  j["createdBy"] = orNull(createdBy);
  j["openingDate"] = isoOrNull(openingDate);
  j["closingDate"] = isoOrNull(closingDate);
  j["issuePrice"] = issuePrice;
  j["priceMax"] = priceMax;
  j["minApplyUnits"] = minApplyUnits;
  j["maxApplyUnits"] = maxApplyUnits;
  j["subscriptionPercent"] = subscriptionPercent;
  j["eps"] = eps;
  j["bookValue"] = bookValue;
  j["promoterPercent"] = promoterPercent;
  j["publicPercent"] = publicPercent;
  j["exchange"] = orNull(exchange);
  j["registrar"] = orNull(registrar);
  j["allotmentDate"] = isoOrNull(allotmentDate);
  j["listingDate"] = isoOrNull(listingDate);
  j["categories"] = categories ? nlohmann::ordered_json::parse(categories->dump())
                               : nlohmann::ordered_json(nullptr);
  return j;
}

std::string IpoPipelineModel::toString() const {
  std::string out = "IpoPipelineModel(";
  bool first = true;
  const nlohmann::ordered_json fields = toJson();
  for (const auto& [key, value] : fields.items()) {
    if (!first) out += ", ";
    first = false;
    out += key + ": " + (value.is_string() ? value.get<std::string>() : value.dump());
  }
  return out + ")";
}

std::string IpoPipelineModel::computedStatus(DateTime now) const {
  const std::int64_t today = calendarDay(now);
  if (!openingDate && !closingDate) return "upcoming";
  if (openingDate && calendarDay(*openingDate) > today) return "upcoming";
  if (!closingDate) return "upcoming";
  if (today > calendarDay(*closingDate)) return "closed";
  return "open";
}

bool IpoPipelineModel::isAlreadyListed(DateTime now) const {
  return listingDate && calendarDay(*listingDate) <= calendarDay(now);
}

std::int64_t IpoPipelineModel::daysToOpen(DateTime now) const {
  return openingDate ? wholeDaysBetween(now, *openingDate) : 0;
}

std::int64_t IpoPipelineModel::daysLeft(DateTime now) const {
  return closingDate ? wholeDaysBetween(now, *closingDate) : 0;
}

std::int64_t IpoPipelineModel::daysSinceClose(DateTime now) const {
  return closingDate ? calendarDay(now) - calendarDay(*closingDate) : 0;
}

std::string groupedWholeNumber(std::int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string ipoTableDate(const std::optional<DateTime>& date) {
  if (!date) return "-";
  const LocalDay d = localDay(*date);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

std::string ipoLongDate(DateTime date) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const LocalDay d = localDay(date);
  return std::string(kDays[d.weekday]) + ", " + std::to_string(d.day) + " " + kMonths[d.month - 1] +
         " " + std::to_string(d.year);
}

std::string IpoPipelineModel::applicationDateDisplay() const {
  return ipoTableDate(applicationDate);
}

std::string IpoPipelineModel::dateOfSebonDisplay() const {
  return ipoTableDate(dateOfSebon);
}

std::string IpoPipelineModel::unitsDisplay() const {
  return groupedWholeNumber(units);
}

std::string IpoPipelineModel::amountDisplay() const {
  if (std::isfinite(amount) && amount == std::trunc(amount) && std::fabs(amount) < 9e18)
    return groupedWholeNumber(static_cast<std::int64_t>(amount));
  return toFixed(amount, 2);
}

std::string IpoPipelineModel::issuePriceDisplay() const {
  if (!(issuePrice > 0)) return "-";
  return "NPR " + toFixed(issuePrice, 0);
}

std::string IpoPipelineModel::tenUnitsCostDisplay() const {
  if (!(issuePrice > 0)) return "-";
  return "NPR " + groupedWholeNumber(static_cast<std::int64_t>(std::round(issuePrice * 10)));
}

std::string IpoPipelineModel::totalUnitsDisplay() const {
  if (units < 1) return "-";
  if (units >= 1000000) return toFixed(static_cast<double>(units) / 1e6, 1) + "M";
  if (units >= 1000) return toFixed(static_cast<double>(units) / 1e3, 1) + "K";
  return std::to_string(units);
}

std::optional<std::string> IpoPipelineModel::openingDateLongDisplay() const {
  if (!openingDate) return std::nullopt;
  return ipoLongDate(*openingDate);
}

std::optional<std::string> IpoPipelineModel::closingDateLongDisplay() const {
  if (!closingDate) return std::nullopt;
  return ipoLongDate(*closingDate);
}

}  // namespace veltaro

/*
 * Turns the fields and choices of a stock transaction form into a StockTransaction, or into the
 * message that says why an entry is refused. The constructor fills the fields, from an existing
 * transaction when there is one, and then listens to units, price and cost. A change there, or a
 * new type, source or tax rate, runs recomputeCommission, which rewrites the commission field.
 * submit reads the field texts afresh through parseTypedNumber once checkAmount and checkPrice
 * have passed them. The free functions parse and format the numbers, dates and labels.
 */
#include "app/features/portfolio/utils/add_transaction_form.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/core/utils/plain_number.h"
#include "app/features/portfolio/utils/commission_utils.h"

namespace veltaro {

namespace {

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

std::string twoDecimals(double value) {
  return plainFixed(value, 2);
}

// Midnight of a calendar day (Nepal time).
DateTime localMidnight(const CalendarDay& day) {
  // The cast comes before the multiplication so that the product is computed in 64 bits.
  return DateTime::fromMicros(static_cast<std::int64_t>(day.startMoment()) * 1000000);
}

// Rounds down rather than towards zero, so a moment half a second before the epoch becomes second
// -1 and stays on the earlier day.
CalendarDay localDay(const DateTime& date) {
  return CalendarDay::ofMoment(
      static_cast<std::time_t>(std::floor(date.microsecondsSinceEpoch / 1e6)));
}

}  // namespace

// Returns nothing for blank, malformed or overflowing text; white space around the number is
// ignored. " 1e3 " gives 1000, while "1,000" is refused at the comma.
std::optional<double> parseTypedNumber(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\n\r");
  std::string s = text.substr(first, last - first + 1);
  // Digits, one sign, a point and an exponent only (no "inf", "nan" or hexadecimal).
  bool digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return std::nullopt;
    }
  }
  // Without a digit there is no number, as in "." or "e".
  if (!digit) return std::nullopt;
  const char* begin = s.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // The character check lets through texts such as "1-2" or "1.2.3"; strtod stops early on them,
  // so the end must be the end of the text. An exponent too large, as in "1e999", yields infinity
  // and is refused too.
  if (end != begin + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string shortestDecimal(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string s(buffer, ec == std::errc() ? end : buffer);
  // Whole numbers gain ".0", so 10 becomes "10.0". Text with an exponent, and "inf" or "nan" (both
  // caught by the "n"), stays as it is.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string transactionDateText(const DateTime& date, bool fullMonth) {
  const CalendarDay d = localDay(date);
  // CalendarDay months count from 1, the table from 0.
  std::string month = kMonths[static_cast<std::size_t>(d.month - 1)];
  if (!fullMonth) month = month.substr(0, 3);
  char out[64];
  std::snprintf(out, sizeof out, "%s %02d, %04d", month.c_str(), d.day, d.year);
  return out;
}

std::string transactionTypeLabel(TransactionType type) {
  switch (type) {
    case TransactionType::buy:
      return "Buy";
    case TransactionType::sell:
      return "Sell";
    case TransactionType::dividend:
      return "Dividend";
    case TransactionType::bonus:
      return "Bonus";
  }
  return "";
}

// Differs from the badge only for a secondary buy, which is spelled out in full here.
std::string transactionSourceLabel(TransactionSource source) {
  return source == TransactionSource::secondaryBuy ? "Secondary Buy"
                                                   : transactionSourceBadge(source);
}

std::string transactionSourceBadge(TransactionSource source) {
  switch (source) {
    case TransactionSource::secondaryBuy:
      return "Secondary";
    case TransactionSource::ipo:
      return "IPO";
    case TransactionSource::fpo:
      return "FPO";
    case TransactionSource::rights:
      return "Rights";
    case TransactionSource::bonus:
      return "Bonus";
    case TransactionSource::auction:
      return "Auction";
  }
  return "";
}

// An existing transaction overrides the defaults, and one stored without a source is shown as a
// secondary buy.
AddTransactionForm::AddTransactionForm(std::string portfolioId,
                                       std::optional<StockModel> selectedStock,
                                       std::optional<StockTransaction> existing, DateTime now)
    : portfolioId_(std::move(portfolioId)),
      selectedStock_(std::move(selectedStock)),
      existing_(std::move(existing)),
      date_(now) {
  if (existing_) {
    type_ = existing_->type;
    source_ = existing_->source.value_or(TransactionSource::secondaryBuy);
    date_ = existing_->date;
    cgtRate_ = existing_->cgtRate;
    units->setText(shortestDecimal(existing_->units));
    price->setText(shortestDecimal(existing_->price));
    commission->setText(shortestDecimal(existing_->commission));
    reason->setText(existing_->reason);
    if (existing_->customWacc) customWacc->setText(twoDecimals(*existing_->customWacc));
  }
  dateText->setText(transactionDateText(date_));
  // The listeners are added only after the fields are filled, so filling them does not replace a
  // stored commission with a computed one.
  unitsListener_ = units->addListener([this] { recomputeCommission(); });
  priceListener_ = price->addListener([this] { recomputeCommission(); });
  waccListener_ = customWacc->addListener([this] { recomputeCommission(); });
}

// The listeners hold a bare `this`, so they must be gone before the form is.
AddTransactionForm::~AddTransactionForm() {
  units->removeListener(unitsListener_);
  price->removeListener(priceListener_);
  customWacc->removeListener(waccListener_);
}

// An existing transaction keeps its own symbol whatever stock is selected; with neither, the
// result is empty, which submit refuses.
std::string AddTransactionForm::symbol() const {
  if (existing_) return existing_->symbol;
  const auto& stock = effectiveStock();
  return stock ? stock->symbol : std::string();
}

void AddTransactionForm::setType(TransactionType type) {
  type_ = type;
  recomputeCommission();
}

void AddTransactionForm::setSource(TransactionSource source) {
  source_ = source;
  recomputeCommission();
}

void AddTransactionForm::setCgtRate(double rate) {
  cgtRate_ = rate;
  recomputeCommission();
}

void AddTransactionForm::setDay(const CalendarDay& day) {
  const DateTime chosen = localMidnight(day);
  // Compares moments, not days: if date_ still carries a time of day, choosing that same day moves
  // it to midnight.
  if (chosen.microsecondsSinceEpoch == date_.microsecondsSinceEpoch) return;
  date_ = chosen;
  dateText->setText(transactionDateText(date_));
}

std::string AddTransactionForm::amountLabel() const {
  switch (type_) {
    case TransactionType::dividend:
      return "Dividend Amount";
    case TransactionType::bonus:
      return "Number of Bonus Units";
    default:
      return "Number of Units";
  }
}

std::string AddTransactionForm::amountHint() const {
  return type_ == TransactionType::dividend ? "e.g. 500" : "e.g. 10.5";
}

std::string AddTransactionForm::priceLabel() const {
  return type_ == TransactionType::dividend ? "Per Share" : "Price per Unit";
}

std::optional<std::string> AddTransactionForm::checkAmount(const std::string& text) const {
  if (text.find_first_not_of(" \t\n\r") == std::string::npos) return "Please enter a value";
  auto value = parseTypedNumber(text);
  if (!value) return "Please enter a valid number";
  if (*value <= 0) return "Please enter a value above 0";
  return std::nullopt;
}

// A type that shows no price passes whatever the field holds.
std::optional<std::string> AddTransactionForm::checkPrice(const std::string& text) const {
  if (!showsPrice()) return std::nullopt;
  if (text.find_first_not_of(" \t\n\r") == std::string::npos) return "Please enter a price";
  auto value = parseTypedNumber(text);
  if (!value) return "Please enter a valid price";
  if (*value <= 0) return "Please enter a price above 0";
  return std::nullopt;
}

// Replaces whatever the commission field held, including an amount typed by hand, each time it
// runs.
void AddTransactionForm::recomputeCommission() {
  if (type_ == TransactionType::dividend || type_ == TransactionType::bonus || isIpoBuy()) {
    commission->setText("0");
    return;
  }
  const double amount =
      parseTypedNumber(units->text()).value_or(0) * parseTypedNumber(price->text()).value_or(0);
  // Blank or unreadable units or price count as 0, so a half-filled form shows "0" until both can
  // be read.
  if (!(amount > 0)) {
    commission->setText("0");
    return;
  }
  // Brokerage, regulator fee and depository charge; the sale's tax is worked out by the
  // holding from the rate and cost chosen here.
  const CommissionBreakdown fee = type_ == TransactionType::buy
                                      ? CommissionUtils::calculateBuyCommission(amount)
                                      : CommissionUtils::calculateSellCommission(amount);
  commission->setText(twoDecimals(fee.total));
}

// Yields the first refusal as a string, in the order units, price, stock.
std::variant<std::string, StockTransaction> AddTransactionForm::submit() const {
  if (auto message = checkAmount(units->text())) return *message;
  if (auto message = checkPrice(price->text())) return *message;
  StockTransaction t;
  t.symbol = symbol();
  if (t.symbol.empty()) return std::string("Please select a stock");
  // Only an edited transaction carries its id over; a new one keeps the default.
  if (existing_) t.id = existing_->id;
  t.portfolioId = portfolioId_;
  t.type = type_;
  t.units = *parseTypedNumber(units->text());
  // Dereferencing is sound only while showsPrice() is true for every type but bonus, since
  // checkPrice then has already refused text that does not parse.
  t.price = type_ == TransactionType::bonus ? 0 : *parseTypedNumber(price->text());
  t.date = date_;
  // Takes the field's text, so an amount typed after the last recompute counts; unreadable text
  // counts as 0.
  t.commission = isIpoBuy() ? 0 : parseTypedNumber(commission->text()).value_or(0);
  t.reason = reason->text();
  if (type_ == TransactionType::buy) t.source = source_;
  // The chosen rate applies to sales alone; other types get the fixed 0.075.
  t.cgtRate = type_ == TransactionType::sell ? cgtRate_ : 0.075;
  if (type_ == TransactionType::sell) {
    auto wacc = parseTypedNumber(customWacc->text());
    // The custom cost is optional: blank, unreadable or negative text leaves it unset without
    // refusing the form, while 0 is accepted.
    if (wacc && *wacc >= 0) t.customWacc = wacc;
  }
  return t;
}

}  // namespace veltaro

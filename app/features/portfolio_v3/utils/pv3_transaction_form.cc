/*
 * Holds the state of the form for adding or editing a transaction and turns its texts into a
 * record. The text fields are the source: units(), price() and symbol() read them afresh on each
 * call, and the refusals, commission, total and record build on those readings. An edited record's
 * units are treated specially while their text is unchanged, so that saving does not round them.
 * canSave() gathers the checks; record() makes none itself.
 */
#include "app/features/portfolio_v3/utils/pv3_transaction_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/portfolio/models/holding_bounds.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

constexpr double kUnitsEpsilon = 1e-9;

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

void Pv3TransactionForm::pickDay(const CalendarDay& day) {
  // The widening to 64 bits comes before the multiplication, which could otherwise overflow a
  // narrower type.
  date = DateTime::fromMicros(static_cast<std::int64_t>(day.startMoment()) * 1000000);
}

Pv3TransactionForm::Pv3TransactionForm(std::string portfolioId, std::optional<std::string> symbol,
                                       std::optional<StockTransaction> existing, DateTime now)
    : date(now),
      portfolioId_(std::move(portfolioId)),
      fixedSymbol_(std::move(symbol)),
      existing_(std::move(existing)) {
  // An existing record takes precedence over a fixed symbol. A price that is not above zero is not
  // written into the field.
  if (existing_) {
    symbolText = existing_->symbol;
    unitsText = unitsField(existing_->units);
    if (existing_->price > 0) {
      priceText = plainFixed(existing_->price, 2);
    }
    type = existing_->type;
    source = existing_->source.value_or(TransactionSource::secondaryBuy);
    date = existing_->date;
  } else if (fixedSymbol_) {
    symbolText = *fixedSymbol_;
  }
}

// The characters are checked before strtod, which alone would also take "1e5", "0x1F" or "inf".
// ".5" reads as 0.5, while ".", "-3" and "1.2.3" give 0, as does a number too large for a double.
double Pv3TransactionForm::readNumber(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return 0;
  bool dot = false;
  bool digit = false;
  for (char c : t) {
    if (c == '.' && !dot) {
      dot = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return 0;
    }
  }
  if (!digit) return 0;
  const double value = std::strtod(t.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

std::string Pv3TransactionForm::unitsField(double units) {
  // Whole units show no decimals. 12.5 becomes "12.50"; 12.345 does not survive two places, so it
  // becomes "12.345". Each text is read back to see whether it still equals the stored value.
  if (std::floor(units) == units && std::abs(units) < 1e15) return plainFixed(units, 0);
  // Two decimals, more where the units have them, down to the finest an import brings in.
  for (int places = 2; places < 4; ++places) {
    const std::string text = plainFixed(units, places);
    if (plainParse(text) == units) return text;
  }
  return plainFixed(units, 4);
}

DeskNumberRule Pv3TransactionForm::unitsRule() const {
  DeskNumberRule rule = deskFigureRule(DeskFigure::units);
  // The stored units decide this, not the typed text, so the rule stays the same while the user
  // types.
  if (existing_ && std::floor(existing_->units) != existing_->units) {
    // A record of fractional units (an import brings them): its units may be kept or
    // corrected, at most as finely as a holding is kept.
    rule.decimal = true;
    rule.places = 4;
    rule.min = kMinHoldingUnits;
  }
  return rule;
}

double Pv3TransactionForm::heldUnits(const std::vector<StockTransaction>& transactions,
                                     const std::string& symbol, const std::string& skipId) {
  double held = 0;
  for (const StockTransaction& t : transactions) {
    // Leaving out the record being edited keeps it from counting against itself: with 100 bought
    // and 30 sold, editing that sale starts from 100, not 70. An empty skipId leaves out nothing.
    // Symbols must match exactly, including case.
    if (t.symbol != symbol || (!skipId.empty() && t.id == skipId)) continue;
    if (t.type == TransactionType::buy || t.type == TransactionType::bonus) held += t.units;
    if (t.type == TransactionType::sell) held -= t.units;
  }
  return held;
}

void Pv3TransactionForm::chooseType(TransactionType next) {
  type = next;
  if (next == TransactionType::bonus) priceText = "0";
}

std::string Pv3TransactionForm::symbol() const {
  return upper(trimmed(symbolText));
}
double Pv3TransactionForm::units() const {
  // The edited record's own units, as long as its text stands as filled in: they are saved back
  // as they were, however finely they are held.
  if (existing_ && unitsText == unitsField(existing_->units)) return existing_->units;
  return deskNumberRead(unitsText, unitsRule()).value.value_or(0);
}
double Pv3TransactionForm::price() const {
  return deskNumberRead(priceText, deskFigureRule(DeskFigure::price)).value.value_or(0);
}

std::optional<std::string> Pv3TransactionForm::unitsRefusal() const {
  // Must stay the same test as in units(): text left as filled in is accepted even where the
  // stored units are finer than the rule allows.
  if (existing_ && unitsText == unitsField(existing_->units)) return std::nullopt;
  const DeskNumberRead read = deskNumberRead(unitsText, unitsRule());
  if (read.valid) return std::nullopt;
  return read.message;
}

std::optional<std::string> Pv3TransactionForm::priceRefusal() const {
  // A bonus has no price to judge, whatever the field holds.
  if (type == TransactionType::bonus) return std::nullopt;
  const DeskNumberRead read = deskNumberRead(priceText, deskFigureRule(DeskFigure::price));
  if (read.valid) return std::nullopt;
  return read.message;
}

bool Pv3TransactionForm::isFree() const {
  // The source matters for buys only; a sale whose source is ipo still pays commission.
  return type == TransactionType::bonus ||
         (type == TransactionType::buy &&
          (source == TransactionSource::ipo || source == TransactionSource::bonus));
}

double Pv3TransactionForm::commission() const {
  if (isFree() || type == TransactionType::dividend) return 0;
  // Written as "not above zero" so that a value that is not a number also ends here.
  if (!(units() > 0) || !(price() > 0)) return 0;
  const double value = amount();
  if (type == TransactionType::sell) {
    return CommissionUtils::calculateSellCommission(value).total;
  }
  return CommissionUtils::calculateBuyCommission(value).total;
}

std::optional<std::string> Pv3TransactionForm::oversold() const {
  // Without a known holding there is nothing to compare with, so the sale is not refused.
  if (type != TransactionType::sell || !held_) return std::nullopt;
  // The small tolerance absorbs summing errors: ten buys of 0.1 add up to slightly less than 1,
  // yet selling 1 must pass.
  if (units() <= *held_ + kUnitsEpsilon) return std::nullopt;
  const double held = std::max(*held_, 0.0);
  return "You hold only " + Pv3Format::units(held) + " " + (held == 1 ? "unit" : "units") + " of " +
         symbol() + ".";
}

bool Pv3TransactionForm::canSave() const {
  if (unitsRefusal() || priceRefusal()) return false;
  // Units are tested again because unitsRefusal() accepts unchanged text whatever its amount.
  if (symbol().empty() || !(units() > 0)) return false;
  if (!(price() > 0) && type != TransactionType::bonus) return false;
  return !oversold();
}

double Pv3TransactionForm::total() const {
  switch (type) {
    case TransactionType::sell:
      // Commission lowers what a sale brings in and raises what a buy costs: at 10,000 with a
      // commission of 50, 9,950 against 10,050.
      return amount() - commission();
    case TransactionType::dividend:
      return amount();
    case TransactionType::buy:
    case TransactionType::bonus:
      break;
  }
  return amount() + commission();
}

StockTransaction Pv3TransactionForm::record() const {
  StockTransaction t;
  // Starting from the existing record keeps its id and the other fields that are not set below.
  if (existing_) t = *existing_;
  t.symbol = symbol();
  if (!existing_) {
    t.portfolioId = portfolioId_;
    t.reason = "Added manually";
    t.cgtRate = 0.075;
  }
  t.type = type;
  t.units = units();
  t.price = price();
  t.date = date;
  // Worked out anew on each save, so an edited record's earlier commission is replaced.
  t.commission = commission();
  if (type == TransactionType::buy) {
    t.source = source;
  } else if (!existing_) {
    t.source.reset();
  }
  return t;
}

}  // namespace veltaro

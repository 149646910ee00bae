#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/core/widgets_logic/calendar_day.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// A number as the user typed it: a decimal with optional sign, fraction and exponent, white
// space around it ignored; none for anything else (empty, "abc", "inf", "1,000").
std::optional<double> parseTypedNumber(const std::string& text);
// The shortest decimal that reads back as the number, always with a fractional part (10 ->
// "10.0", 12.5 -> "12.5").
std::string shortestDecimal(double value);
// "Jan 05, 2025" (or with the full month name, "January 05, 2025"), in local time.
std::string transactionDateText(const DateTime& date, bool fullMonth = false);
// The words of a type and a source as the classic screens show them.
std::string transactionTypeLabel(TransactionType type);        // "Buy"
std::string transactionSourceLabel(TransactionSource source);  // "Secondary Buy"
std::string transactionSourceBadge(TransactionSource source);  // "Secondary"

// What the add-transaction sheet holds and decides, without a display: the chosen type, source,
// tax rate and date, the texts of its fields, the fee worked out as the user types, the field
// checks and the record a submit stores.
class AddTransactionForm {
 public:
  AddTransactionForm(std::string portfolioId, std::optional<StockModel> selectedStock,
                     std::optional<StockTransaction> existing, DateTime now);
  ~AddTransactionForm();
  AddTransactionForm(const AddTransactionForm&) = delete;
  AddTransactionForm& operator=(const AddTransactionForm&) = delete;

  bool editing() const { return existing_.has_value(); }
  const std::optional<StockTransaction>& existing() const { return existing_; }
  // The picked stock, else the one given.
  const std::optional<StockModel>& effectiveStock() const {
    return picked_ ? picked_ : selectedStock_;
  }
  // The symbol a submit stores: the edited record's, else the effective stock's.
  std::string symbol() const;

  TransactionType type() const { return type_; }
  TransactionSource source() const { return source_; }
  double cgtRate() const { return cgtRate_; }
  const DateTime& date() const { return date_; }

  void setType(TransactionType type);
  void setSource(TransactionSource source);
  void setCgtRate(double rate);
  // A day from the date picker: kept (with no time of day) when it differs from the date held.
  void setDay(const CalendarDay& day);
  void pickStock(StockModel stock) { picked_ = std::move(stock); }

  bool showsSource() const { return type_ == TransactionType::buy; }
  bool showsPrice() const { return type_ != TransactionType::bonus; }
  bool showsSaleFields() const { return type_ == TransactionType::sell; }
  bool isIpoBuy() const {
    return type_ == TransactionType::buy && source_ == TransactionSource::ipo;
  }
  bool showsCommission() const {
    return type_ == TransactionType::buy ? !isIpoBuy() : type_ == TransactionType::sell;
  }
  std::string amountLabel() const;
  std::string amountHint() const;
  std::string priceLabel() const;

  // The field checks: a message, or none when the text is accepted. A count or price of 0 or
  // less is refused beside the field, as the store refuses it (a buy of no units has no average
  // cost, and a sale at no price would book its whole cost as a loss).
  std::optional<std::string> checkAmount(const std::string& text) const;
  std::optional<std::string> checkPrice(const std::string& text) const;

  // The fee of the trade typed so far, into the commission text ("0" when it has none).
  void recomputeCommission();

  // The record a submit stores (its id left to the store for a new one), or the message that
  // stops it. Runs every check.
  std::variant<std::string, StockTransaction> submit() const;

  const std::shared_ptr<TextController> units = std::make_shared<TextController>();
  const std::shared_ptr<TextController> price = std::make_shared<TextController>();
  const std::shared_ptr<TextController> commission = std::make_shared<TextController>("0");
  const std::shared_ptr<TextController> reason = std::make_shared<TextController>();
  const std::shared_ptr<TextController> dateText = std::make_shared<TextController>();
  const std::shared_ptr<TextController> customWacc = std::make_shared<TextController>();

 private:
  std::string portfolioId_;
  std::optional<StockModel> selectedStock_;
  std::optional<StockModel> picked_;
  std::optional<StockTransaction> existing_;
  TransactionType type_ = TransactionType::buy;
  TransactionSource source_ = TransactionSource::secondaryBuy;
  double cgtRate_ = 0.075;
  DateTime date_;
  int unitsListener_ = 0;
  int priceListener_ = 0;
  int waccListener_ = 0;
};

}  // namespace veltaro

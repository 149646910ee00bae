#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets_logic/calendar_day.h"
#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// What the transaction sheet decides without a display: the charges of the trade, whether it
// may be saved, the totals it shows and the record it writes.
class Pv3TransactionForm {
 public:
  // `held`: the units of the symbol the portfolio holds without the edited transaction (what a
  // sale may take at most).
  Pv3TransactionForm(std::string portfolioId, std::optional<std::string> symbol,
                     std::optional<StockTransaction> existing, DateTime now);

  std::string symbolText;
  std::string unitsText;
  std::string priceText;
  TransactionType type = TransactionType::buy;
  TransactionSource source = TransactionSource::secondaryBuy;
  DateTime date;

  bool editing() const { return existing_.has_value(); }
  bool canChooseStock() const { return !existing_ && !fixedSymbol_; }
  const std::optional<StockTransaction>& existing() const { return existing_; }

  void chooseType(TransactionType next);
  // A day chosen in the date picker replaces the date: that day, with no time of day.
  void pickDay(const CalendarDay& day);
  std::string symbol() const;
  // The units and the price typed, each under its figure's one rule (whole units up to ten
  // billion, or see `unitsRule`; a price in paisa from 0.01 up to ten lakh); 0 while empty or
  // refused. An edited record's units, while their text stands as filled in, are its own.
  double units() const;
  double price() const;
  // What the units and price fields refuse, said under each; none while empty or right, and no
  // price refusal for a bonus, which has no price.
  std::optional<std::string> unitsRefusal() const;
  // What the units field takes: whole units, but for a record of fractional units (an import
  // brings them) a decimal of at most 4 places from a ten-thousandth, so that it can be saved.
  DeskNumberRule unitsRule() const;
  std::optional<std::string> priceRefusal() const;
  // Broker charges: brokerage, SEBON fee and DP charge; none for a bonus, a dividend, or a buy
  // of IPO or bonus shares.
  double commission() const;
  bool isFree() const;
  // The units held of the symbol before this transaction (set by the sheet from the log).
  void setHeld(std::optional<double> held) { held_ = held; }
  // "You hold only 10 units of NABIL." when a sale asks for more than is held.
  std::optional<std::string> oversold() const;
  bool canSave() const;
  double amount() const { return units() * price(); }
  // The bottom line: what a sale brings in, a buy or bonus costs, a dividend pays.
  double total() const;
  StockTransaction record() const;

  // A number field's text read as a plain decimal; anything else counts as 0.
  static double readNumber(const std::string& text);
  // Units as the edit field shows them: whole numbers without decimals, others with two, or up
  // to four where the units have more (12.5 reads "12.50", 0.125 reads "0.125").
  static std::string unitsField(double units);
  // The units of `symbol` held after `transactions`, leaving out the one with `skipId`.
  static double heldUnits(const std::vector<StockTransaction>& transactions,
                          const std::string& symbol, const std::string& skipId = {});

 private:
  std::string portfolioId_;
  std::optional<std::string> fixedSymbol_;
  std::optional<StockTransaction> existing_;
  std::optional<double> held_;
};

}  // namespace veltaro

/*
 * Turns what is typed for one more lot into a checked number and then into a buy transaction. The
 * checks and the record are separate static steps: the transaction takes its numbers as given, so
 * validation has to come first.
 */
#include "app/features/smart_portfolio/models/quick_add_lot.h"

#include <cstdlib>

#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/smart_portfolio/models/smart_portfolio_rules.h"

namespace veltaro {

DeskNumberRule QuickAddLot::rule() {
  return {.decimal = true, .above = 0.0};
}

std::optional<std::string> QuickAddLot::validate(const std::string& text) {
  const DeskNumberRead read = deskNumberRead(text, rule());
  // An empty field reads as valid but without a value, so it is told apart here before the
  // refusals.
  if (read.valid && !read.value) return std::string("Required");
  if (!read.valid) return std::string("Invalid");
  return std::nullopt;
}

StockTransaction QuickAddLot::transaction(const std::string& portfolioId, const std::string& symbol,
                                          double units, double price, DateTime now) {
  StockTransaction t;
  // Microseconds cut to whole milliseconds: 1700000000123456 gives the id "1700000000123".
  t.id = std::to_string(now.microsecondsSinceEpoch / 1000);
  t.symbol = symbol;
  t.portfolioId = portfolioId;
  t.type = TransactionType::buy;
  t.units = units;
  t.price = price;
  t.date = now;
  t.commission = CommissionUtils::calculateBuyCommission(units * price).total;
  t.source = TransactionSource::secondaryBuy;
  t.cgtRate = 0.075;
  return t;
}

std::string QuickAddLot::confirmation(double units, const std::string& symbol) {
  return "Added " + smartUnits(units) + " units of " + symbol;
}

}  // namespace veltaro

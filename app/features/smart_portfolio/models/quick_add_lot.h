#pragma once

#include <optional>
#include <string>

#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The quick purchase of one more lot of a held stock: the field rules and the buy it records.
struct QuickAddLot {
  // The rule of both fields: a number above 0, with decimals. What is typed or pasted stays as
  // typed ("12a3" is never cut to 12).
  static DeskNumberRule rule();
  // "Required" for an empty field, "Invalid" for a text the rule refuses (no number, 0 or less),
  // else none.
  static std::optional<std::string> validate(const std::string& text);
  // The buy: today, the exchange's buying fees on units x price, secondary market, 7.5 %.
  static StockTransaction transaction(const std::string& portfolioId, const std::string& symbol,
                                      double units, double price, DateTime now);
  // "Added 3 units of NABIL": the units with no decimals (2.5 stored units read 3).
  static std::string confirmation(double units, const std::string& symbol);
};

}  // namespace veltaro

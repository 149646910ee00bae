#pragma once

#include <optional>
#include <string>

#include "app/core/utils/timestamp_converters.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The quick purchase of one more lot of a held stock: the field rules and the buy it records.
struct QuickAddLot {
  // What the number fields keep of typed or pasted text: the leading digits, one point and
  // more digits ("12a3" keeps "12", "1.2.3" keeps "1.2").
  static std::string filterInput(const std::string& text);
  // "Required" for an empty field, "Invalid" for no number or one not above 0, else none.
  static std::optional<std::string> validate(const std::string& text);
  // The buy: today, the exchange's buying fees on units x price, secondary market, 7.5 %.
  static StockTransaction transaction(const std::string& portfolioId, const std::string& symbol,
                                      double units, double price, DateTime now);
  // "Added 3 units of NABIL": the units with no decimals (2.5 stored units read 3).
  static std::string confirmation(double units, const std::string& symbol);
};

}  // namespace veltaro

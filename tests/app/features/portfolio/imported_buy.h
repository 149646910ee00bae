#pragma once

#include <string>

#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro::test {

// A buy of portfolio "p1" as a file import writes it.
inline StockTransaction importedBuy(const std::string& symbol, double units, double price) {
  StockTransaction t;
  t.symbol = symbol;
  t.portfolioId = "p1";
  t.units = units;
  t.price = price;
  t.date = DateTime{1700000000000000};
  t.reason = "Imported from MeroShare";
  t.source = TransactionSource::secondaryBuy;
  return t;
}

}  // namespace veltaro::test

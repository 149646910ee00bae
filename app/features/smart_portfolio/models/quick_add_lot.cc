#include "app/features/smart_portfolio/models/quick_add_lot.h"

#include <cctype>
#include <cstdlib>

#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/smart_portfolio/models/smart_portfolio_rules.h"

namespace veltaro {

std::string QuickAddLot::filterInput(const std::string& text) {
  std::string out;
  bool point = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      out += c;
    } else if (c == '.' && !point) {
      point = true;
      out += c;
    } else {
      break;
    }
  }
  return out;
}

std::optional<std::string> QuickAddLot::validate(const std::string& text) {
  if (text.empty()) return std::string("Required");
  const std::optional<double> v = PortfolioImportService::parseDouble(text);
  if (!v || text == "." || !(*v > 0)) return std::string("Invalid");
  return std::nullopt;
}

StockTransaction QuickAddLot::transaction(const std::string& portfolioId, const std::string& symbol,
                                          double units, double price, DateTime now) {
  StockTransaction t;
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

#include "app/features/portfolio_import/services/holding_balance.h"

#include <cctype>
#include <cmath>

#include "app/features/portfolio/models/holding.h"

namespace veltaro {

namespace {

// Balances carry at most a few decimals; a difference below this is rounding, not a trade.
constexpr double kBalanceTolerance = 1e-6;

std::string upperSymbol(std::string symbol) {
  for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return symbol;
}

}  // namespace

std::map<std::string, double> unitsHeldBySymbol(const std::vector<StockTransaction>& transactions) {
  std::map<std::string, double> held;
  for (const Holding& h : HoldingEngine::deriveAll(transactions)) {
    held[upperSymbol(h.symbol)] += h.units;
  }
  return held;
}

std::optional<StockTransaction> transactionToBalance(const std::string& symbol, double balance,
                                                     double held, double price) {
  // Whole millionths, so that the stored units add up to the balance as it was written.
  const double difference = std::round((balance - held) / kBalanceTolerance) * kBalanceTolerance;
  if (!(std::abs(difference) >= kBalanceTolerance)) return std::nullopt;
  StockTransaction t;
  t.symbol = symbol;
  t.type = difference > 0 ? TransactionType::buy : TransactionType::sell;
  t.units = std::abs(difference);
  t.price = price;
  return t;
}

}  // namespace veltaro

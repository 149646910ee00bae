/*
 * Works out the order ticket's figures from one set of inputs, along with the search and number
 * texts shown around it. Quantity and live price are derived first, and fees, validation and the
 * final order all build on those two. The caller gets the fees from ticketCommission and hands
 * them to ticketValidation and ticketOrder, so they must come from the same inputs. The functions
 * keep no state, and the inputs only borrow their stock, holding and list pointers.
 */
#include "app/features/paper_trading/utils/order_ticket_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"

namespace veltaro {

namespace {

std::string upper(std::string text) {
  // The cast matters: toupper is undefined for a negative char, which a non-ASCII byte can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Whole thousands with "K" from 100,000, else whole rupees; both in Indian grouping.
std::string thousandsStep(double amount) {
  if (amount >= 100000) return indianWhole(amount / 1000) + "K";
  return indianWhole(amount);
}

}  // namespace

double ticketQuantity(const std::string& text) {
  // Whole units only: "12.5" is no quantity, never cut to 12.
  return deskNumberRead(text, DeskNumberRule{}).value.value_or(0);
}

// The result points into the caller's vector, so it lasts only until that vector changes or goes
// away.
const StockModel* firstStockWith(const std::vector<StockModel>* stocks, const std::string& symbol) {
  if (stocks == nullptr) return nullptr;
  for (const StockModel& s : *stocks) {
    if (s.symbol == symbol) return &s;
  }
  return nullptr;
}

double ticketLivePrice(const OrderTicketInputs& in) {
  const bool buy = in.type == paper::TradeType::buy;
  // Only the selection that matches the order type counts, and this check makes the dereferences
  // below valid.
  if (buy ? in.stock == nullptr : in.holding == nullptr) return 0;
  const std::string& symbol = buy ? in.stock->symbol : in.holding->symbol;
  if (const StockModel* live = firstStockWith(in.stocks, symbol)) return live->ltp;
  return buy ? in.stock->ltp : in.holding->lastTradedPrice;
}

std::optional<CommissionBreakdown> ticketCommission(const OrderTicketInputs& in) {
  const double quantity = ticketQuantity(in.quantityText);
  if (quantity <= 0) return std::nullopt;
  const double amount = ticketLivePrice(in) * quantity;
  if (in.type == paper::TradeType::buy) return CommissionUtils::calculateBuyCommission(amount);
  const double wacc = in.holding != nullptr ? in.holding->wacc : 0;
  // A loss is floored to 0: 10 units at 90 with a wacc of 100 give 900 - 1000, so the profit
  // passed on is 0. At 120 it is 200.
  const double profit = std::max(0.0, amount - quantity * wacc);
  return CommissionUtils::calculateSellCommission(amount, profit, false);
}

double ticketSellLimit(const OrderTicketInputs& in) {
  // Tests whether a figure was read, not its size: a read value of 0 means nothing can be sold and
  // doesn't fall back to the holding's units.
  if (in.sellableUnits) return *in.sellableUnits;
  return in.holding != nullptr ? in.holding->currentUnits : 0;
}

std::optional<std::string> ticketValidation(const OrderTicketInputs& in,
                                            const std::optional<CommissionBreakdown>& fees) {
  const double quantity = ticketQuantity(in.quantityText);
  if (quantity <= 0) return "Enter a valid quantity";
  if (in.type == paper::TradeType::sell) {
    if (in.holding == nullptr) return "Select a holding";
    const double limit = ticketSellLimit(in);
    if (quantity > limit) {
      return "Insufficient sellable units. Available: " + fixedDecimals(limit, 0) +
             " (some units may be in pending settlement)";
    }
    return std::nullopt;
  }
  if (in.stock == nullptr) return "Select a stock";
  const double required = fees ? fees->netAmount() : quantity * ticketLivePrice(in);
  // The small margin absorbs floating-point rounding in the computed total.
  if (required > in.availableBalance + 1e-6) {  // an equal amount passes
    return "Insufficient balance. Required: Rs. " + indianMoney(required) + " (including fees)";
  }
  return std::nullopt;
}

PaperTicketOrder ticketOrder(const OrderTicketInputs& in,
                             const std::optional<CommissionBreakdown>& fees) {
  PaperTicketOrder order;
  order.type = in.type;
  if (in.type == paper::TradeType::buy && in.stock != nullptr) {
    order.symbol = in.stock->symbol;
    order.stockName = in.stock->companyName;
  } else if (in.type == paper::TradeType::sell && in.holding != nullptr) {
    order.symbol = in.holding->symbol;
    order.stockName = in.holding->name;
    order.wacc = in.holding->wacc;
  }
  order.quantity = ticketQuantity(in.quantityText);
  order.price = ticketLivePrice(in);
  // Passed through as given, not worked out again here.
  order.commission = fees;
  return order;
}

std::vector<StockModel> ticketSearch(const std::vector<StockModel>& stocks,
                                     const std::string& query) {
  std::vector<StockModel> found;
  const std::string q = upper(query);
  // An empty string is found in every text, so without this the first five stocks would match.
  if (q.empty()) return found;
  for (const StockModel& s : stocks) {
    if (upper(s.symbol).find(q) != std::string::npos ||
        upper(s.companyName).find(q) != std::string::npos) {
      found.push_back(s);
      if (found.size() == 5) break;
    }
  }
  return found;
}

std::string brokerageRateText(const CommissionBreakdown& fees) {
  // Brokerage of 10 on an amount of 1,000 gives "1.00"; the test avoids dividing by 0.
  return fixedDecimals(fees.amount > 0 ? fees.brokerage / fees.amount * 100 : 0, 2);
}

double depthBuyShare(double totalBuyQty, double totalSellQty) {
  const double sum = totalBuyQty + totalSellQty;
  // 300 to buy against 100 to sell gives 0.75.
  return sum > 0 ? totalBuyQty / sum : 0.5;
}

std::string paperShortMoney(double amount) {
  if (amount < 0 || std::isnan(amount)) return indianWhole(amount);
  return thousandsStep(amount);
}

std::string paperCompactMoney(double amount) {
  // The absolute value lets negatives reach the thousands form: -250,000 becomes "-250K", where
  // paperShortMoney writes it in full.
  return (amount < 0 ? "-" : "") + thousandsStep(std::fabs(amount));
}

HoldingsTotals holdingsTotals(const std::vector<PortfolioItem>& holdings) {
  HoldingsTotals t;
  t.count = holdings.size();
  for (const PortfolioItem& h : holdings) {
    t.invested += h.investment;
    t.value += h.currentValue;
    t.today += h.todaysGain;
  }
  t.gain = t.value - t.invested;
  // Taken from the sums, so larger holdings weigh more: 100 grown to 150 beside 300 unchanged is
  // 50 / 400, or 12.5, not the average of 50 and 0.
  t.percent = t.invested > 0 ? t.gain / t.invested * 100 : 0;
  return t;
}

double holdingReturnPercent(const PortfolioItem& holding) {
  return holding.investment > 0 ? holding.estimatedGainLoss / holding.investment * 100 : 0;
}

// The sign comes from its own argument and the value's own sign is dropped, so a sign of -1 with
// 2.5 and one decimal gives "-2.5%".
std::string signedAbsPercent(double sign, double value, int decimals) {
  return std::string(sign >= 0 ? "+" : "-") + fixedDecimals(std::fabs(value), decimals) + "%";
}

}  // namespace veltaro

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// What the order ticket hands back on submit.
struct PaperTicketOrder {
  paper::TradeType type = paper::TradeType::buy;
  std::string symbol;
  std::string stockName;
  double quantity = 0;
  double price = 0;
  double wacc = 0;  // the holding's, for a sale; 0 for a buy
  std::optional<CommissionBreakdown> commission;
};

// The ticket's figures, worked out from what it shows.
struct OrderTicketInputs {
  paper::TradeType type = paper::TradeType::buy;
  const StockModel* stock = nullptr;       // the selected stock (buy)
  const PortfolioItem* holding = nullptr;  // the selected holding (sell)
  // The live stock list; null while it is not loaded.
  const std::vector<StockModel>* stocks = nullptr;
  std::string quantityText;
  double availableBalance = 0;
  // The selected holding's units not tied up in pending sales, once read.
  std::optional<double> sellableUnits;
};

// The typed quantity; 0 when empty or not a number.
double ticketQuantity(const std::string& text);
// The first stock of `stocks` with `symbol`, or null.
const StockModel* firstStockWith(const std::vector<StockModel>* stocks, const std::string& symbol);
// The live price: the listed stock's last price when the list has it, else the selection's
// stored price; 0 without a selection.
double ticketLivePrice(const OrderTicketInputs& in);
// The fees of the order at the live price; none for a quantity of 0 or less. A sale is an
// individual's short-term sale, taxed on its profit over the holding's average cost.
std::optional<CommissionBreakdown> ticketCommission(const OrderTicketInputs& in);
// The first refusal of the order, or none when it may be submitted.
std::optional<std::string> ticketValidation(const OrderTicketInputs& in,
                                            const std::optional<CommissionBreakdown>& fees);
// The order described by the ticket at this moment (the selection must exist).
PaperTicketOrder ticketOrder(const OrderTicketInputs& in,
                             const std::optional<CommissionBreakdown>& fees);
// The units a sale may take: the sellable units once read, else the holding's units.
double ticketSellLimit(const OrderTicketInputs& in);

// The first five stocks whose symbol or company name contains `query` (any case).
std::vector<StockModel> ticketSearch(const std::vector<StockModel>& stocks,
                                     const std::string& query);
// The brokerage as a percentage of the amount, two decimals ("1.00"); 0 without an amount.
std::string brokerageRateText(const CommissionBreakdown& fees);
// The buy side's share of the depth; half when both sides are empty.
double depthBuyShare(double totalBuyQty, double totalSellQty);

// Money forms of the paper screens, in Indian grouping and whole rupees.
// The overview card's short form: thousands with "K" from 100,000; negatives in full.
std::string paperShortMoney(double amount);
// The holdings strip's compact form: the sign apart, thousands with "K" from 100,000.
std::string paperCompactMoney(double amount);

// Totals over a list of priced holdings.
struct HoldingsTotals {
  std::size_t count = 0;
  double invested = 0;
  double value = 0;
  double today = 0;
  double gain = 0;
  double percent = 0;  // gain over invested, 0 without an investment
};
HoldingsTotals holdingsTotals(const std::vector<PortfolioItem>& holdings);
// A holding's profit over its investment, in percent; 0 without an investment.
double holdingReturnPercent(const PortfolioItem& holding);

// "+" for a value of 0 or more, "-" for a negative one, then |value| with `decimals` and "%".
std::string signedAbsPercent(double sign, double value, int decimals);

}  // namespace veltaro

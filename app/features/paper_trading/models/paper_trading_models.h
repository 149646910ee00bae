#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The records of paper trading: one pending settlement per paper order, the wallet summary, one
// row of the public leaderboard and one symbol of the paper watchlist. The paper portfolio, its
// holdings and its transactions are the portfolio records (`Portfolio`, `PortfolioItem`,
// `StockTransaction`) with `PortfolioType::paper`.
//
// Every record compares field by field (a NaN equals a NaN), hashes over its fields, has a text
// form "Name(field: value, ...)" and converts to JSON under its field names; `fromJson` throws
// std::invalid_argument naming the record and the key when a required key is missing or wrong.

enum class SettlementStatus { pending, settled, cancelled };
std::string settlementStatusWord(SettlementStatus status);

// The side of a paper order. Its own namespace: the research records have a trade type of their
// own (swing or positional), and two types of one name in one program are one type too many.
namespace paper {
enum class TradeType { buy, sell };
}  // namespace paper

// One paper order waiting for (or done with) its settlement two working days later.
struct PendingSettlement {
  std::string id;
  std::string portfolioId;
  std::string symbol;
  std::string stockName;
  TransactionType type = TransactionType::buy;
  double units = 0;
  double price = 0;
  DateTime tradeDate;
  // Local midnight of the settlement day.
  DateTime settlementDate;
  SettlementStatus status = SettlementStatus::pending;
  double brokerage = 0;
  double sebonFee = 0;
  double dpCharge = 0;
  double capitalGainsTax = 0;
  double totalFees = 0;
  // Buy: what the order costs (amount + fees); sell: what the sale brings in (amount - fees).
  double netAmount = 0;
  // Sell: the holding's average cost per unit given with the order; buy: 0.
  double wacc = 0;

  bool operator==(const PendingSettlement& other) const;
  std::size_t hash() const;
  std::string toString() const;
  static PendingSettlement fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

// The paper wallet at a glance; computed for display, never stored. All zero: no paper portfolio.
struct PaperTradingSummary {
  double walletBalance = 0;
  double totalInvested = 0;
  double currentWorth = 0;
  double totalPnL = 0;
  double pnLPercentage = 0;
  double initialCapital = 0;
  std::int64_t holdingsCount = 0;
  double todaysGain = 0;
  double pendingBuyAmount = 0;
  std::int64_t pendingSettlementsCount = 0;
  double totalCollateral = 0;
  double utilizedCollateral = 0;
  double availableCollateral = 0;

  bool operator==(const PaperTradingSummary& other) const;
  std::size_t hash() const;
  std::string toString() const;
  CloudJson toJson() const;
};

// One user's row of the public leaderboard (the document id is the user's id).
struct LeaderboardEntry {
  std::string userId;
  std::string displayName;
  double totalProfit = 0;
  double profitPercentage = 0;
  std::int64_t totalTrades = 0;
  double initialCapital = 0;
  double currentWorth = 0;
  DateTime updatedAt;

  bool operator==(const LeaderboardEntry& other) const;
  std::size_t hash() const;
  std::string toString() const;
  static LeaderboardEntry fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

// One symbol of the paper watchlist.
struct PaperWatchlistItem {
  std::string id;
  std::string symbol;
  DateTime addedAt;

  bool operator==(const PaperWatchlistItem& other) const;
  std::size_t hash() const;
  std::string toString() const;
  static PaperWatchlistItem fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

}  // namespace veltaro

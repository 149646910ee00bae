#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/theme/color.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// The records of a user's portfolios and trades. A transaction is the source of every figure;
// a stored holding is derived from the transactions of one symbol in one portfolio. Money is
// in rupees and units are share counts, both as doubles that keep their full value (rounded
// only for display). Every record compares field by field (a NaN matches the same NaN), hashes
// its type with every field, and has a text form for logs: "Name(field: value, ...)".

enum class TransactionType { buy, sell, dividend, bonus };
enum class TransactionSource { secondaryBuy, ipo, fpo, rights, bonus, auction };
enum class PortfolioType { real, paper };

std::string transactionTypeWord(TransactionType type);
std::string transactionSourceWord(TransactionSource source);
std::string portfolioTypeWord(PortfolioType type);

// The default colour of a portfolio, the brand green.
inline constexpr std::int64_t kDefaultPortfolioColor = 0xFF009E72;

// One trade or corporate action on one symbol in one portfolio.
struct StockTransaction {
  std::string id;
  std::string symbol;
  std::string portfolioId;
  TransactionType type = TransactionType::buy;
  double units = 0;
  double price = 0;
  DateTime date;
  // Charges of the trade (brokerage, regulator fee, depository charge), without the tax.
  double commission = 0;
  std::string reason;
  std::optional<TransactionSource> source;
  // Capital-gains tax rate on the gain of a sale.
  double cgtRate = 0.075;
  // Cost per unit to use for this sale's gain instead of the holding's average cost.
  std::optional<double> customWacc;

  bool operator==(const StockTransaction& other) const;
  std::size_t hash() const;
  std::string toString() const;

  // Throws std::invalid_argument (or std::out_of_range for a date out of range) when a
  // required key is missing or a value has the wrong kind.
  static StockTransaction fromJson(const CloudJson& json);
  // All twelve keys; the date as a cloud time stamp.
  CloudJson toJson() const;
};

// One portfolio document.
struct Portfolio {
  std::string id;
  std::string name;
  DateTime createdAt;
  bool isDefault = false;
  PortfolioType type = PortfolioType::real;
  double virtualCapital = 0;
  double virtualBalance = 0;
  std::int64_t colorValue = kDefaultPortfolioColor;

  bool operator==(const Portfolio& other) const;
  std::size_t hash() const;
  std::string toString() const;

  // The colour of `colorValue` read as 0xAARRGGBB.
  Color color() const;

  static Portfolio fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

// A portfolio's name as the classic screens, the import sheet and the desktop home show it: as
// its owner typed and stored it, without the blanks around it and with its letter case kept
// ("Long term" stays "Long term"). The new-style portfolio's pages and cards show it title-cased
// (`Pv3Format::titleCase`).
std::string portfolioShownName(const std::string& name);
// The shown name as its owner's: "Ram's", "core holdings'" (only the apostrophe after a final
// "s" or "S"); empty for a blank name. The home cards compose their titles from it.
std::string portfolioOwnerText(const std::string& name);

// One stored holding of the classic portfolio. The first ten fields are stored; the live
// figures after them are filled from the stock list and never written.
struct PortfolioItem {
  std::string symbol;
  std::string name;
  std::string portfolioId;
  double currentUnits = 0;
  double soldUnits = 0;
  double investment = 0;
  double wacc = 0;
  double soldValue = 0;
  double dividend = 0;
  double totalCgt = 0;

  double lastTradedPrice = 0;
  double change = 0;
  double changePercentage = 0;
  double currentValue = 0;
  double estimatedGainLoss = 0;
  double todaysGain = 0;
  double realGain = 0;
  double unrealGainLoss = 0;
  double receivableAmount = 0;

  bool operator==(const PortfolioItem& other) const;
  std::size_t hash() const;
  std::string toString() const;

  // The holding document's id: the portfolio id, "_", the symbol.
  std::string documentId() const { return portfolioId + "_" + symbol; }

  static PortfolioItem fromJson(const CloudJson& json);
  // The ten stored keys only.
  CloudJson toJson() const;
};

// Totals over the classic holdings; in memory only.
struct PortfolioSummary {
  double currentUnits = 0;
  double soldUnits = 0;
  double investment = 0;
  double currentValue = 0;
  double soldValue = 0;
  double dividend = 0;
  double estimatedGainLoss = 0;
  double gainLossPercentage = 0;
  double todaysGain = 0;
  double realGain = 0;
  double unrealGainLoss = 0;
  double totalPnL = 0;
  double receivableAmount = 0;

  bool operator==(const PortfolioSummary& other) const;
  std::size_t hash() const;
  std::string toString() const;
  CloudJson toJson() const;
};

}  // namespace veltaro

#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The layouts of an export file: the depository's holdings export, its transaction history,
// and a broker's holdings export.
enum class PortfolioImportFormat { meroShare, meroShareTxnHistory, tms, unknown };

// What to do with a stock the portfolio already holds.
enum class PortfolioImportConflictResolution { replaceExisting, mergeExisting, skip };

// One stock to import. `price` is the buy price the import records (0: none yet).
struct PortfolioImportEntry {
  std::string symbol;
  double quantity = 0;
  double price = 0;
  double ltp = 0;
  PortfolioImportFormat format = PortfolioImportFormat::unknown;
};

struct PortfolioImportConflict {
  PortfolioImportEntry entry;
  PortfolioItem existing;
  PortfolioImportConflictResolution resolution = PortfolioImportConflictResolution::replaceExisting;
};

struct PortfolioImportPreview {
  std::string portfolioId;
  std::vector<PortfolioImportEntry> entries;  // by symbol
  std::vector<PortfolioImportConflict> conflicts;
  std::vector<std::string> warnings;  // distinct, in the order first raised

  bool hasMissingPrices() const {
    for (const PortfolioImportEntry& e : entries)
      if (!(e.price > 0)) return true;
    return false;
  }
};

struct PortfolioImportPlan {
  std::vector<StockTransaction> transactions;
  std::vector<std::string> replaceSymbols;
  std::vector<std::string> mergeSymbols;
  std::vector<std::string> skippedSymbols;
};

// A failure with one message, shown as "Exception: " followed by it (a screen puts its own
// words such as "Import failed: " in front).
class PlainException : public std::runtime_error {
 public:
  explicit PlainException(const std::string& message)
      : std::runtime_error("Exception: " + message), message_(message) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace veltaro

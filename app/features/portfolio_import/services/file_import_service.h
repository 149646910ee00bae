#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_import_models.h"

namespace veltaro {

class PortfolioV3Repository;

// One change an import makes to what the portfolio holds of a stock. A holdings export's row is
// a balance: the stock gets a buy of the units the portfolio lacks or a sale of those it has
// beyond it. A transaction history's row is a buy of its units.
struct FileImportChange {
  PortfolioImportEntry entry;  // the file's row; its price is the file's (0: none)
  TransactionType type = TransactionType::buy;
  double units = 0;      // bought or sold
  double heldNow = 0;    // units of the stock the portfolio holds before the import
  double heldAfter = 0;  // and after it

  bool isSale() const { return type == TransactionType::sell; }
  // Same stock, same trade, from the same holding.
  bool operator==(const FileImportChange& o) const {
    return entry.symbol == o.entry.symbol && type == o.type && units == o.units &&
           heldNow == o.heldNow;
  }
};

// What the person changed in a shown plan: the stocks left out, and the prices typed for the
// stocks the file gives none (each above 0).
struct FileImportChoices {
  std::set<std::string> leftOut;
  std::map<std::string, double> prices;
};

// What an import of one file into a new-style portfolio would change, worked out before anything
// is written: the same plan is shown and, with the person's choices, written.
struct FileImportPlan {
  std::string portfolioId;
  DateTime date;
  std::vector<FileImportChange> changes;     // in the file's order (by symbol)
  std::vector<std::string> alreadyImported;  // at the file's balance, or the same row brought in

  bool addsNothing() const { return changes.empty(); }
  // The price a change is written at: the file's, else the one typed for it; none without either.
  std::optional<double> priceOf(const FileImportChange& c, const FileImportChoices& choices) const;
  // The transactions the changes kept write, each marked with its row's fingerprint ("#ms:");
  // a change without a price is not written.
  std::vector<StockTransaction> transactions(const FileImportChoices& choices = {}) const;
  // The kept changes that have no price to be written at.
  std::vector<std::string> withoutPrice(const FileImportChoices& choices = {}) const;
};

// What a write of a shown plan did: how many transactions it wrote or, when the portfolio had
// changed since the plan was shown, nothing, with the plan as it stands now to show instead.
struct FileImportWrite {
  std::size_t written = 0;
  std::optional<FileImportPlan> replanned;
};

// The import of depository and broker export files into the new-style portfolio, over its
// store: the classic import's reader, a plan shown to the person, then the plan's transactions
// written all together or not at all, under the import journal.
class FileImportService {
 public:
  explicit FileImportService(std::shared_ptr<PortfolioV3Repository> repository)
      : repository_(std::move(repository)) {}

  // The fingerprint of an entry read from a file at `price`: "file:", the symbol, the units and
  // the price.
  static std::string fingerprintOf(const PortfolioImportEntry& entry, double price);
  static std::string fingerprintOf(const PortfolioImportEntry& entry) {
    return fingerprintOf(entry, entry.price);
  }
  // The changes `preview` makes over the portfolio's `existing` transactions, dated `now`. A
  // history row the file gives no price is known as brought in by its symbol and units.
  static FileImportPlan plan(const PortfolioImportPreview& preview,
                             const std::vector<StockTransaction>& existing, DateTime now);

  // Takes back what an earlier run left unfinished, reads the portfolio once and plans; writes
  // nothing.
  void prepare(const PortfolioImportPreview& preview,
               std::function<void(Outcome<FileImportPlan>)> done);
  // Writes `shown` under `choices`, after reading the portfolio again: when the plan would be
  // another now, nothing is written and the new plan comes back. A failure leaves the portfolio
  // as it was.
  void write(const PortfolioImportPreview& preview, const FileImportPlan& shown,
             const FileImportChoices& choices, std::function<void(Outcome<FileImportWrite>)> done);
  // Plans and writes every change at once. `done` gets the plan written.
  void import(const PortfolioImportPreview& preview,
              std::function<void(Outcome<FileImportPlan>)> done);

 private:
  std::shared_ptr<PortfolioV3Repository> repository_;
};

extern const Provider<std::shared_ptr<FileImportService>> fileImportServiceProvider;

}  // namespace veltaro

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_import_models.h"

namespace veltaro {

class PortfolioV3Repository;

// What an import into a new-style portfolio writes, each transaction marked with its row's
// fingerprint ("#ms:"). A holdings export's row is a balance: the stock gets a buy of the units
// the portfolio lacks or a sale of those it has beyond the balance, at the row's price, and
// nothing when it holds the balance already (`alreadyImported`). A transaction history's row is
// a buy, left out when a transaction carries its fingerprint.
struct FileImportPlan {
  std::vector<StockTransaction> transactions;
  std::vector<std::string> alreadyImported;
  std::vector<std::string> withoutPrice;  // a change to write, but no price to write it at
};

// The import of depository and broker export files into the new-style portfolio, over its
// store: the classic import's reader, then buys written all together or not at all.
class FileImportService {
 public:
  explicit FileImportService(std::shared_ptr<PortfolioV3Repository> repository)
      : repository_(std::move(repository)) {}

  // The fingerprint of an entry read from a file: "file:", the symbol, the units and the price.
  static std::string fingerprintOf(const PortfolioImportEntry& entry);
  // The transactions of `preview` over the portfolio's `existing` ones, leaving out the stocks
  // without a price; all dated `now`.
  static FileImportPlan plan(const PortfolioImportPreview& preview,
                             const std::vector<StockTransaction>& existing, DateTime now);

  // Reads the portfolio's transactions once, plans and writes. `done` gets the plan written;
  // a failure leaves the portfolio as it was.
  void import(const PortfolioImportPreview& preview,
              std::function<void(Outcome<FileImportPlan>)> done);

 private:
  std::shared_ptr<PortfolioV3Repository> repository_;
};

extern const Provider<std::shared_ptr<FileImportService>> fileImportServiceProvider;

}  // namespace veltaro

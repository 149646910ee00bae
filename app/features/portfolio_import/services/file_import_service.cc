#include "app/features/portfolio_import/services/file_import_service.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/features/portfolio_import/services/holding_balance.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"

namespace veltaro {

const Provider<std::shared_ptr<FileImportService>> fileImportServiceProvider(
    "fileImportServiceProvider", [](Ref& ref) {
      return std::make_shared<FileImportService>(ref.read(portfolioV3RepositoryProvider));
    });

namespace {

std::string numberText(double value) {
  std::ostringstream out;
  out.precision(15);
  out << value;
  return out.str();
}

}  // namespace

std::string FileImportService::fingerprintOf(const PortfolioImportEntry& entry) {
  return "file:" + entry.symbol + ":" + numberText(entry.quantity) + ":" + numberText(entry.price);
}

FileImportPlan FileImportService::plan(const PortfolioImportPreview& preview,
                                       const std::vector<StockTransaction>& existing,
                                       DateTime now) {
  std::set<std::string> seen;
  for (const StockTransaction& t : existing) {
    if (auto fp = PortfolioV3Repository::extractFingerprint(t.reason)) seen.insert(*fp);
  }
  std::map<std::string, double> held = unitsHeldBySymbol(existing);
  FileImportPlan out;
  for (const PortfolioImportEntry& e : preview.entries) {
    const std::string fp = fingerprintOf(e);
    std::optional<StockTransaction> t;
    if (e.format == PortfolioImportFormat::meroShareTxnHistory) {
      // A history's rows are its own: one already brought in is known by its fingerprint.
      if (e.price > 0 && seen.count(fp)) {
        out.alreadyImported.push_back(e.symbol);
        continue;
      }
      t = StockTransaction{.symbol = e.symbol, .units = e.quantity, .price = e.price};
    } else {
      // A holdings row is a balance: only what the portfolio lacks or has beyond it is written.
      double& units = held[e.symbol];
      t = transactionToBalance(e.symbol, e.quantity, units, e.price);
      if (!t) {
        out.alreadyImported.push_back(e.symbol);
        continue;
      }
      if (e.price > 0) units = e.quantity;
    }
    if (!(e.price > 0)) {
      out.withoutPrice.push_back(e.symbol);
      continue;
    }
    t->portfolioId = preview.portfolioId;
    t->date = now;
    t->reason = std::string("Imported from ") +
                (e.format == PortfolioImportFormat::tms ? "TMS" : "MeroShare") + " #ms:" + fp;
    if (t->type == TransactionType::buy) t->source = TransactionSource::secondaryBuy;
    out.transactions.push_back(std::move(*t));
  }
  return out;
}

void FileImportService::import(const PortfolioImportPreview& preview,
                               std::function<void(Outcome<FileImportPlan>)> done) {
  auto repository = repository_;
  // Rows of an import an earlier run left unfinished are taken back before the portfolio is
  // read, so the plan never counts them as already imported.
  repository->settleInterruptedImports([repository, preview,
                                        done](Outcome<std::vector<InterruptedImport>> earlier) {
    if (!earlier.ok()) return done(Outcome<FileImportPlan>::failure(earlier.error()));
    repository->fetchTransactionsOnce(
        preview.portfolioId, [repository, preview, done](Outcome<TransactionSnapshot> existing) {
          if (!existing.ok()) return done(Outcome<FileImportPlan>::failure(existing.error()));
          auto planned = std::make_shared<FileImportPlan>(
              plan(preview, existing.value().transactions, DateTime::now()));
          repository->importTransactions(planned->transactions, [planned, done](Outcome<int> r) {
            if (!r.ok()) return done(Outcome<FileImportPlan>::failure(r.error()));
            done(Outcome<FileImportPlan>::success(std::move(*planned)));
          });
        });
  });
}

}  // namespace veltaro

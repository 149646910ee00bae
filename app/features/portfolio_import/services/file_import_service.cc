#include "app/features/portfolio_import/services/file_import_service.h"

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

// The fingerprint up to its price: what a history row is known by when the file gives no price
// (its price was typed, and may be typed otherwise next time).
std::string rowKeyOf(const PortfolioImportEntry& entry) {
  return "file:" + entry.symbol + ":" + numberText(entry.quantity) + ":";
}

}  // namespace

std::string FileImportService::fingerprintOf(const PortfolioImportEntry& entry, double price) {
  return rowKeyOf(entry) + numberText(price);
}

std::optional<double> FileImportPlan::priceOf(const FileImportChange& c,
                                              const FileImportChoices& choices) const {
  if (c.entry.price > 0) return c.entry.price;
  if (auto it = choices.prices.find(c.entry.symbol); it != choices.prices.end() && it->second > 0) {
    return it->second;
  }
  return std::nullopt;
}

std::vector<StockTransaction> FileImportPlan::transactions(const FileImportChoices& choices) const {
  std::vector<StockTransaction> out;
  for (const FileImportChange& c : changes) {
    if (choices.leftOut.count(c.entry.symbol)) continue;
    const std::optional<double> price = priceOf(c, choices);
    if (!price) continue;
    StockTransaction t;
    t.symbol = c.entry.symbol;
    t.portfolioId = portfolioId;
    t.type = c.type;
    t.units = c.units;
    t.price = *price;
    t.date = date;
    t.reason = std::string("Imported from ") +
               (c.entry.format == PortfolioImportFormat::tms ? "TMS" : "MeroShare") +
               " #ms:" + FileImportService::fingerprintOf(c.entry, *price);
    if (t.type == TransactionType::buy) t.source = TransactionSource::secondaryBuy;
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<std::string> FileImportPlan::withoutPrice(const FileImportChoices& choices) const {
  std::vector<std::string> out;
  for (const FileImportChange& c : changes) {
    if (!choices.leftOut.count(c.entry.symbol) && !priceOf(c, choices)) {
      out.push_back(c.entry.symbol);
    }
  }
  return out;
}

FileImportPlan FileImportService::plan(const PortfolioImportPreview& preview,
                                       const std::vector<StockTransaction>& existing,
                                       DateTime now) {
  std::set<std::string> seen, seenRows;
  for (const StockTransaction& t : existing) {
    if (auto fp = PortfolioV3Repository::extractFingerprint(t.reason)) {
      seen.insert(*fp);
      if (const std::size_t cut = fp->find_last_of(':'); cut != std::string::npos) {
        seenRows.insert(fp->substr(0, cut + 1));
      }
    }
  }
  std::map<std::string, double> held = unitsHeldBySymbol(existing);
  FileImportPlan out;
  out.portfolioId = preview.portfolioId;
  out.date = now;
  for (const PortfolioImportEntry& e : preview.entries) {
    double& units = held[e.symbol];
    FileImportChange c{.entry = e, .heldNow = units};
    if (e.format == PortfolioImportFormat::meroShareTxnHistory) {
      // A history's rows are its own: one already brought in is known by its fingerprint.
      if (e.price > 0 ? seen.count(fingerprintOf(e)) > 0 : seenRows.count(rowKeyOf(e)) > 0) {
        out.alreadyImported.push_back(e.symbol);
        continue;
      }
      c.units = e.quantity;
    } else {
      // A holdings row is a balance: only what the portfolio lacks or has beyond it changes.
      const std::optional<StockTransaction> t =
          transactionToBalance(e.symbol, e.quantity, units, e.price);
      if (!t) {
        out.alreadyImported.push_back(e.symbol);
        continue;
      }
      c.type = t->type;
      c.units = t->units;
    }
    units += c.isSale() ? -c.units : c.units;
    c.heldAfter = units;
    out.changes.push_back(std::move(c));
  }
  return out;
}

void FileImportService::prepare(const PortfolioImportPreview& preview,
                                std::function<void(Outcome<FileImportPlan>)> done) {
  auto repository = repository_;
  // Rows of an import an earlier run left unfinished are taken back before the portfolio is
  // read, so the plan never counts them as held.
  repository->settleInterruptedImports(
      [repository, preview, done](Outcome<std::vector<InterruptedImport>> earlier) {
        if (!earlier.ok()) return done(Outcome<FileImportPlan>::failure(earlier.error()));
        repository->fetchTransactionsOnce(
            preview.portfolioId, [preview, done](Outcome<TransactionSnapshot> existing) {
              if (!existing.ok()) return done(Outcome<FileImportPlan>::failure(existing.error()));
              done(Outcome<FileImportPlan>::success(
                  plan(preview, existing.value().transactions, DateTime::now())));
            });
      });
}

void FileImportService::write(const PortfolioImportPreview& preview, const FileImportPlan& shown,
                              const FileImportChoices& choices,
                              std::function<void(Outcome<FileImportWrite>)> done) {
  auto repository = repository_;
  prepare(preview, [repository, shown, choices, done](Outcome<FileImportPlan> now) {
    if (!now.ok()) return done(Outcome<FileImportWrite>::failure(now.error()));
    FileImportPlan fresh = std::move(now).value();
    // Written only as shown: a portfolio changed since (another device, a sync) is planned anew
    // and shown again.
    if (fresh.changes != shown.changes) {
      return done(Outcome<FileImportWrite>::success({.replanned = std::move(fresh)}));
    }
    const std::vector<StockTransaction> rows = fresh.transactions(choices);
    if (rows.empty()) return done(Outcome<FileImportWrite>::success({}));
    repository->importTransactions(rows, [done, n = rows.size()](Outcome<int> r) {
      if (!r.ok()) return done(Outcome<FileImportWrite>::failure(r.error()));
      done(Outcome<FileImportWrite>::success({.written = n}));
    });
  });
}

void FileImportService::import(const PortfolioImportPreview& preview,
                               std::function<void(Outcome<FileImportPlan>)> done) {
  auto repository = repository_;
  prepare(preview, [repository, done](Outcome<FileImportPlan> planned) {
    if (!planned.ok()) return done(planned);
    auto shown = std::make_shared<FileImportPlan>(std::move(planned).value());
    repository->importTransactions(shown->transactions(), [shown, done](Outcome<int> r) {
      if (!r.ok()) return done(Outcome<FileImportPlan>::failure(r.error()));
      done(Outcome<FileImportPlan>::success(std::move(*shown)));
    });
  });
}

}  // namespace veltaro

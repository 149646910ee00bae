/*
 * Reads an import file into a preview, then turns that preview and the user's choices into a plan
 * of buys. parseFileAsync runs parseFile through runAsync, and parseFile loads the bytes and hands
 * them to parseFileBytes. The choices are a map keyed by symbol that startingChoices fills and
 * that leavesEverythingOut and buildImportPlan read, so they must agree on what a missing choice
 * means: the stock is not skipped. importFailureText takes off the prefix that parseFile puts
 * before each failure.
 */
#include "app/features/portfolio/services/portfolio_import_service.h"

#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string_view>

namespace veltaro {

PortfolioImportPreview PortfolioImportService::parseFile(const std::string& path,
                                                         const std::vector<PortfolioItem>& existing,
                                                         const std::string& portfolioId) {
  // Every failure of reading and parsing the file, the format errors included, is wrapped once.
  try {
    std::string bytes;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open the file.");
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0) throw std::runtime_error("Cannot read the file.");
    // Checked before the buffer is sized, so an oversized file costs no memory. A file of exactly
    // kMaxFileBytes still passes.
    if (static_cast<std::size_t>(size) > kMaxFileBytes) {
      throw PlainException("The file is larger than 5 MB.");
    }
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    // A read that comes up short sets the stream's fail state, so a file that shrank since its
    // size was taken is refused, not parsed with a tail of zero bytes.
    if (!in.read(bytes.data(), size)) throw std::runtime_error("Cannot read the file.");
    // Only the last path segment is searched for an extension, so a dot in a folder name does not
    // count: "/data/v1.csv/holdings" gives "holdings".
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return parseFileBytes(bytes, existing, resolveExtension(name), portfolioId);
  } catch (const std::exception& e) {
    throw PlainException(std::string("Failed to import file: ") + e.what());
  }
}

void PortfolioImportService::parseFileAsync(
    LifetimeToken owner, const std::string& path, std::vector<PortfolioItem> existing,
    std::string portfolioId, std::function<void(Outcome<PortfolioImportPreview>)> done) {
  // The task owns its path, holdings and portfolio id, because the caller's arguments may be gone
  // by the time it runs.
  runAsync(
      std::move(owner),
      [path, existing = std::move(existing), portfolioId = std::move(portfolioId)] {
        return parseFile(path, existing, portfolioId);
      },
      std::move(done));
}

PortfolioImportPlan PortfolioImportService::buildImportPlan(
    const PortfolioImportPreview& preview,
    const std::map<std::string, PortfolioImportConflictResolution>& choices, DateTime now) {
  std::set<std::string> conflicted;
  for (const PortfolioImportConflict& c : preview.conflicts) conflicted.insert(c.entry.symbol);
  // New stocks come first, then the conflicting ones, each group in file order: entries A, B, C
  // with a conflict on B give A, C, B. The pointers refer into `preview.entries`, and the plan
  // copies what it needs from them.
  std::vector<const PortfolioImportEntry*> order;
  for (const PortfolioImportEntry& e : preview.entries)
    if (!conflicted.count(e.symbol)) order.push_back(&e);
  for (const PortfolioImportEntry& e : preview.entries)
    if (conflicted.count(e.symbol)) order.push_back(&e);

  PortfolioImportPlan plan;
  for (const PortfolioImportEntry* e : order) {
    // Stays empty for a new stock without a choice, which matches none of the cases below and is
    // simply bought.
    std::optional<PortfolioImportConflictResolution> resolution;
    if (auto it = choices.find(e->symbol); it != choices.end()) {
      resolution = it->second;
    } else if (conflicted.count(e->symbol)) {
      resolution = PortfolioImportConflictResolution::replaceExisting;
    }
    // Written as a negated comparison so that a NaN price is left out along with 0 and negative
    // ones.
    if (resolution == PortfolioImportConflictResolution::skip || !(e->price > 0)) {
      plan.skippedSymbols.push_back(e->symbol);
      continue;
    }
    // Reached only by stocks that will be bought. A conflict that is skipped or has no price is
    // thus never listed for replacing or merging.
    if (conflicted.count(e->symbol)) {
      if (resolution == PortfolioImportConflictResolution::replaceExisting) {
        plan.replaceSymbols.push_back(e->symbol);
      } else if (resolution == PortfolioImportConflictResolution::mergeExisting) {
        plan.mergeSymbols.push_back(e->symbol);
      }
    }
    // The buy is the same for a replacement and a merge, with the file's full quantity. Only the
    // symbol lists above tell the two apart.
    StockTransaction t;
    t.symbol = e->symbol;
    t.portfolioId = preview.portfolioId;
    t.type = TransactionType::buy;
    t.units = e->quantity;
    t.price = e->price;
    t.date = now;
    t.commission = 0;
    t.reason = std::string("Imported from ") +
               (e->format == PortfolioImportFormat::tms ? "TMS" : "MeroShare");
    t.source = TransactionSource::secondaryBuy;
    t.cgtRate = 0.075;
    plan.transactions.push_back(std::move(t));
  }
  return plan;
}

std::map<std::string, PortfolioImportConflictResolution> PortfolioImportService::startingChoices(
    const PortfolioImportPreview& preview) {
  std::map<std::string, PortfolioImportConflictResolution> out;
  for (const PortfolioImportConflict& c : preview.conflicts) {
    out[c.entry.symbol] = PortfolioImportConflictResolution::replaceExisting;
  }
  return out;
}

bool PortfolioImportService::leavesEverythingOut(
    const PortfolioImportPreview& preview,
    const std::map<std::string, PortfolioImportConflictResolution>& choices) {
  // Without this test the loop below would find no counterexample and answer true for an empty
  // file.
  if (preview.entries.empty()) return false;
  for (const PortfolioImportEntry& e : preview.entries) {
    auto it = choices.find(e.symbol);
    if (it == choices.end() || it->second != PortfolioImportConflictResolution::skip) return false;
  }
  return true;
}

double PortfolioImportService::unitsAfter(const PortfolioImportConflict& conflict,
                                          PortfolioImportConflictResolution resolution) {
  // With 50 units held and 20 in the file, replacing gives 20, merging 70 and skipping 50.
  switch (resolution) {
    case PortfolioImportConflictResolution::replaceExisting:
      return conflict.entry.quantity;
    case PortfolioImportConflictResolution::mergeExisting:
      return conflict.existing.currentUnits + conflict.entry.quantity;
    case PortfolioImportConflictResolution::skip:
      break;
  }
  return conflict.existing.currentUnits;
}

std::string importFailureText(const std::exception_ptr& error) {
  std::string text;
  try {
    // Rethrowing is how the type behind an exception_ptr is reached. A null `error` throws
    // nothing, so the text stays empty and describeError supplies it, as it does for other
    // exception types.
    if (error) std::rethrow_exception(error);
  } catch (const PlainException& e) {
    text = e.message();
  } catch (...) {
  }
  if (text.empty()) text = describeError(error);
  // Prefixes can be nested in any order, so passes repeat until one strips nothing. "Failed to
  // import file: Exception: Cannot open the file." loses its first prefix in pass one and
  // "Exception: " in pass two.
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (std::string_view prefix : {"Exception: ", "Failed to import file: "}) {
      // The strict size comparison keeps a text that is nothing but a prefix, so stripping never
      // leaves an empty message.
      if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0) {
        text.erase(0, prefix.size());
        stripped = true;
      }
    }
  }
  return text;
}

}  // namespace veltaro

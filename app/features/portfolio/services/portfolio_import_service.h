#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/features/portfolio/models/portfolio_import_models.h"
#include "app/features/portfolio/services/spreadsheet_reader.h"

namespace veltaro {

// Reads a depository or broker export (CSV text or a workbook) into a preview of the stocks to
// bring into one classic portfolio, finds the stocks it already holds, and turns the preview
// and the user's choices into buy transactions. It keeps no state and writes nothing.
//
// A file is refused whole (nothing is imported from it) when it is larger than 5 MB, when a
// quoted CSV cell is never closed, or when a CSV is UTF-16 without a byte-order mark. A row is
// left out on its own, named in a warning, when its quantity is text but no number ("Row 14:
// quantity "12a" is not a number, so the row was left out.") or an amount no holding can have
// (negative, too small or too large: models/holding_bounds.h), when its price is above 0 but
// outside a share's bounds, or when its symbol cannot be a stock's (too long, holding control
// characters or bytes that did not decode, or anything but upper-case letters and digits). A
// quantity of 0 holds nothing and is left out silently. A price that is no number ("-", "N/A")
// or not above 0 is no price: the row imports without one and the user is asked for it.
class PortfolioImportService {
 public:
  static constexpr std::size_t kMaxFileBytes = 5 * 1024 * 1024;

  // The whole file: CSV for the extension "csv" (any case), a workbook for any other. Throws the
  // cause as it is (a PlainException of the reader or a format error, or the workbook reader's
  // failure).
  static PortfolioImportPreview parseFileBytes(const std::string& bytes,
                                               const std::vector<PortfolioItem>& existing,
                                               const std::string& extension,
                                               const std::string& portfolioId);
  // Reads and parses the file at `path` on a worker thread; `done` runs on the main loop while
  // `owner` lives.
  static void parseFileAsync(LifetimeToken owner, const std::string& path,
                             std::vector<PortfolioItem> existing, std::string portfolioId,
                             std::function<void(Outcome<PortfolioImportPreview>)> done);
  // Reads the file at `path` whole (refusing one over the limit) and parses it. Every failure
  // is a PlainException "Failed to import file: " followed by the cause's text.
  static PortfolioImportPreview parseFile(const std::string& path,
                                          const std::vector<PortfolioItem>& existing,
                                          const std::string& portfolioId);

  static PortfolioImportPreview parseCsv(const std::string& text,
                                         const std::vector<PortfolioItem>& existing,
                                         const std::string& portfolioId);
  // Rows numbered from 1 in the order given.
  static PortfolioImportPreview parseRows(const std::vector<PortfolioItem>& existing,
                                          const std::string& portfolioId,
                                          const std::vector<std::vector<std::string>>& rows);
  static PortfolioImportPreview parseRows(const std::vector<PortfolioItem>& existing,
                                          const std::string& portfolioId,
                                          const std::vector<ImportRow>& rows);

  // The buys of the preview under the user's choices (symbol -> resolution; a conflict without
  // a choice is replaced, any stock chosen `skip` is left out), all dated `now`.
  static PortfolioImportPlan buildImportPlan(
      const PortfolioImportPreview& preview,
      const std::map<std::string, PortfolioImportConflictResolution>& choices, DateTime now);

  // The choice each stock starts with, whenever a file is read: every conflict is replaced (the
  // user's earlier choices are dropped).
  static std::map<std::string, PortfolioImportConflictResolution> startingChoices(
      const PortfolioImportPreview& preview);
  // Whether the user's choices leave every stock of the file out, so an import would write
  // nothing whatever prices are set (a file without stocks is not such a file).
  static bool leavesEverythingOut(
      const PortfolioImportPreview& preview,
      const std::map<std::string, PortfolioImportConflictResolution>& choices);
  // The units of a conflict's stock once imported under `resolution`.
  static double unitsAfter(const PortfolioImportConflict& conflict,
                           PortfolioImportConflictResolution resolution);

  // Steps, for tests.
  static std::string resolveExtension(const std::string& fileName);
  // CSV text as rows of trimmed cells, each with its line number; blank rows vanish. Throws a
  // PlainException for a quote that is never closed.
  static std::vector<ImportRow> parseCsvRows(const std::string& text);
  static std::string normalizeHeader(const std::string& text);
  static PortfolioImportFormat detectFormat(const std::map<std::string, std::size_t>& columns);
  // A number as exports and users write it: commas and a rupee prefix ("Rs. ", any case) are
  // dropped; none for any other text, and for a number past the range of a double.
  static std::optional<double> parseDouble(const std::string& text);

  static constexpr const char* kEmptyFile = "The selected file is empty.";
  static constexpr const char* kNoHeader = "Could not identify the stock columns in this file.";
  static constexpr const char* kUnsupported =
      "Unsupported file format. Use a MeroShare or TMS export.";
  static constexpr const char* kNotUtf8 =
      "The file is saved as UTF-16 text. Save it as CSV (UTF-8) and import it again.";
  static constexpr const char* kNothingToImport =
      "No stocks to import. Every stock in this file is skipped or already held at its balance.";
  static constexpr const char* kNoPrices =
      "Transaction history does not include prices. Please enter your buy price for each stock.";
};

// The innermost message of a failed import, without the "Exception: " and "Failed to import
// file: " that each layer of the reading puts before it (the new-style file import's sheet shows
// it; the classic wizard shows the whole text, every layer's words included).
std::string importFailureText(const std::exception_ptr& error);

}  // namespace veltaro

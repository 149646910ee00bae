/*
 * Asks the user for an export file and hands its path, or none, to a callback. The parsing variant
 * chains that choice into the import service's asynchronous read, and both go through one
 * replaceable chooser kept for the process.
 */
#include "app/features/portfolio/widgets/import_file_picker.h"

#include "app/core/state/main_loop.h"
#include "app/core/ui/file_chooser.h"

namespace veltaro {

namespace {

// A function-local static is built on first use, and the returned reference lets the setter
// replace it.
std::function<std::optional<std::string>()>& chooserForTesting() {
  static std::function<std::optional<std::string>()> choose;
  return choose;
}

}  // namespace

void setImportFileChooserForTesting(std::function<std::optional<std::string>()> choose) {
  chooserForTesting() = std::move(choose);
}

void chooseImportFile(Gtk::Widget* context, std::function<void(std::optional<std::string>)> done) {
  if (chooserForTesting()) {
    std::optional<std::string> path = chooserForTesting()();
    // Posted rather than called directly, so `done` doesn't run inside this call.
    postToMainLoop([done, path] { done(path); });
    return;
  }
  ui::chooseFileToOpen(context,
                       {.title = "Choose an export file",
                        .filterName = "CSV and Excel files",
                        .patterns = {"*.csv", "*.CSV", "*.xlsx", "*.XLSX", "*.xls", "*.XLS"}},
                       std::move(done));
}

void pickAndParseFile(Gtk::Widget* context, LifetimeToken owner,
                      std::vector<PortfolioItem> existing, std::string portfolioId,
                      std::function<void(const std::string& path)> picked,
                      std::function<void(std::optional<Outcome<PortfolioImportPreview>>)> done) {
  chooseImportFile(context, [owner, existing = std::move(existing),
                             portfolioId = std::move(portfolioId), picked = std::move(picked),
                             done = std::move(done)](std::optional<std::string> path) {
    // The owner may have ended while the dialog was open, so this comes before any callback,
    // cancellation included.
    if (!owner.alive()) return;
    if (!path) return done(std::nullopt);
    if (picked) picked(*path);
    PortfolioImportService::parseFileAsync(
        owner, *path, existing, portfolioId,
        [done](Outcome<PortfolioImportPreview> read) { done(std::move(read)); });
  });
}

}  // namespace veltaro

#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/features/portfolio/services/portfolio_import_service.h"

namespace veltaro {

// The picker of one export file (CSV, XLSX or XLS) over `context`'s window; `done` gets the
// path, or none when the user cancels.
void chooseImportFile(Gtk::Widget* context, std::function<void(std::optional<std::string>)> done);
// The picker, then the picked file read and parsed on a worker (every failure wrapped as
// "Failed to import file: ..."). `picked` runs with the path as soon as the user has chosen;
// `done` gets the preview, or none when the user cancels. Nothing runs once `owner` has ended.
void pickAndParseFile(Gtk::Widget* context, LifetimeToken owner,
                      std::vector<PortfolioItem> existing, std::string portfolioId,
                      std::function<void(const std::string& path)> picked,
                      std::function<void(std::optional<Outcome<PortfolioImportPreview>>)> done);
// Tests answer the picker themselves (none: the real dialog).
void setImportFileChooserForTesting(std::function<std::optional<std::string>()> choose);

}  // namespace veltaro

#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

namespace veltaro {

// The picker of one export file (CSV, XLSX or XLS) over `context`'s window; `done` gets the
// path, or none when the user cancels.
void chooseImportFile(Gtk::Widget* context, std::function<void(std::optional<std::string>)> done);
// Tests answer the picker themselves (none: the real dialog).
void setImportFileChooserForTesting(std::function<std::optional<std::string>()> choose);

}  // namespace veltaro

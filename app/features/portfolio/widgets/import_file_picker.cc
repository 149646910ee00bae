#include "app/features/portfolio/widgets/import_file_picker.h"

#include "app/core/state/main_loop.h"
#include "app/core/ui/file_chooser.h"

namespace veltaro {

namespace {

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
    postToMainLoop([done, path] { done(path); });
    return;
  }
  ui::chooseFileToOpen(context,
                       {.title = "Choose an export file",
                        .filterName = "CSV and Excel files",
                        .patterns = {"*.csv", "*.CSV", "*.xlsx", "*.XLSX", "*.xls", "*.XLS"}},
                       std::move(done));
}

}  // namespace veltaro

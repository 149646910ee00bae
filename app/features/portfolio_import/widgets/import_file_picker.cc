#include "app/features/portfolio_import/widgets/import_file_picker.h"

#include <glibmm/main.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/window.h>

#include "app/core/state/main_loop.h"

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
  auto* dialog = new Gtk::FileChooserDialog("Choose an export file", Gtk::FILE_CHOOSER_ACTION_OPEN);
  if (context != nullptr) {
    if (auto* top = dynamic_cast<Gtk::Window*>(context->get_toplevel())) {
      dialog->set_transient_for(*top);
    }
  }
  dialog->set_modal(true);
  dialog->add_button("Cancel", Gtk::RESPONSE_CANCEL);
  dialog->add_button("Open", Gtk::RESPONSE_ACCEPT);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("CSV and Excel files");
  for (const char* pattern : {"*.csv", "*.CSV", "*.xlsx", "*.XLSX", "*.xls", "*.XLS"}) {
    filter->add_pattern(pattern);
  }
  dialog->add_filter(filter);
  dialog->signal_response().connect([dialog, done](int response) {
    std::string path;
    if (response == Gtk::RESPONSE_ACCEPT) path = dialog->get_filename();
    dialog->hide();
    // Deleted later: this handler runs inside the dialog's own signal.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
    done(path.empty() ? std::nullopt : std::optional<std::string>(path));
  });
  dialog->show();
}

}  // namespace veltaro

/*
 * Asks for a file to open without blocking: the call returns once the dialog is shown, and the
 * response handler later hides it, schedules its deletion and hands the answer to `done`.
 */
#include "app/core/ui/file_chooser.h"

#include <glibmm/main.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/window.h>

#include "app/core/ui/focus_guard.h"

namespace veltaro::ui {

void chooseFileToOpen(Gtk::Widget* context, const OpenFileOptions& options,
                      std::function<void(std::optional<std::string>)> done) {
  // Must outlive this call, so the response handler is what frees it.
  auto* dialog = new Gtk::FileChooserDialog(options.title, Gtk::FILE_CHOOSER_ACTION_OPEN);
  if (context != nullptr) {
    if (auto* top = dynamic_cast<Gtk::Window*>(context->get_toplevel())) {
      dialog->set_transient_for(*top);
    }
  }
  dialog->set_modal(true);
  // Ctrl+L shows the location field and gives it the focus before it is on screen.
  guardKeysOfUnshownFocus(*dialog);
  dialog->add_button("Cancel", Gtk::RESPONSE_CANCEL);
  dialog->add_button("Open", Gtk::RESPONSE_ACCEPT);
  auto filter = Gtk::FileFilter::create();
  filter->set_name(options.filterName);
  for (const std::string& pattern : options.patterns) filter->add_pattern(pattern);
  if (options.pictures) filter->add_pixbuf_formats();
  dialog->add_filter(filter);
  dialog->signal_response().connect([dialog, done = std::move(done)](int response) {
    std::string path;
    // `path` stays empty on Cancel, on closing the window and for a file with no local path;
    // `done` then gets `nullopt`.
    if (response == Gtk::RESPONSE_ACCEPT) path = dialog->get_filename();
    dialog->hide();
    // Deleted later: this handler runs inside the dialog's own signal.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
    done(path.empty() ? std::nullopt : std::optional<std::string>(path));
  });
  // Starts no nested main loop; `options` may be gone when the answer comes, so the handler
  // captures only `dialog` and `done`.
  dialog->show();
}

}  // namespace veltaro::ui

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}  // namespace Gtk

namespace veltaro::ui {

struct OpenFileOptions {
  std::string title;
  std::string filterName;
  std::vector<std::string> patterns;  // shell patterns ("*.csv")
  bool pictures = false;              // also every picture format the toolkit reads
};

// Asks for one file to open in a modal dialog over `context`'s window; `done` gets the chosen
// path, or nothing when the user cancelled.
void chooseFileToOpen(Gtk::Widget* context, const OpenFileOptions& options,
                      std::function<void(std::optional<std::string>)> done);

}  // namespace veltaro::ui

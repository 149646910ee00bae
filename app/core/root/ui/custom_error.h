#pragma once

#include <exception>

namespace Gtk {
class Widget;
}

namespace veltaro {

// What is shown in place of a part of a screen that failed to build: a red card saying
// "Something is not right here...".
class CustomError {
 public:
  static constexpr const char* kMessage = "Something is not right here...";

  // A new managed widget.
  static Gtk::Widget* build();
  // The error-view builder the root view installs: logs "Toolkit error" with the failure (and
  // files a non-fatal crash report) and gives the card.
  static Gtk::Widget* forError(std::exception_ptr error);
};

}  // namespace veltaro

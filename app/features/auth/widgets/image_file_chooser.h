#pragma once

// The image file chooser of the profile photo and the feedback flow.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/core/state/async.h"
#include "app/features/auth/repositories/profile_photo_repository.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Lets the person choose one image file over the window of `context`; reads at most
// `maxBytes` + 1 bytes of it off the main loop. Answers nothing when cancelled.
void chooseImageFile(Gtk::Widget* context, std::size_t maxBytes,
                     std::function<void(Outcome<std::optional<PickedFile>>)> done);

// Tests: `choose` answers in place of the file chooser dialog with the path of the chosen file
// (none: cancelled); an empty function brings the dialog back.
void setImageFileChooserForTesting(std::function<std::optional<std::string>()> choose);

}  // namespace veltaro

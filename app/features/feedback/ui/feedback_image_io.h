#pragma once

// Screenshots for feedback from the window or from a picked file (chosen with
// `app/features/auth/widgets/image_file_chooser.h`).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/features/auth/repositories/profile_photo_repository.h"
#include "app/features/feedback/models/feedback_image.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Renders `boundary` (the app's content) at most 1080 pixels on its longest side and never
// above the display's own resolution; answers nothing when it is not laid out yet or the
// capture fails (logged as "Feedback screen capture failed").
void captureFeedbackScreen(Gtk::Widget* boundary, double devicePixelRatio,
                           std::function<void(std::optional<FeedbackImage>)> done);

// Decodes an image file at its target size (the first frame of an animation) and encodes it;
// fails with FeedbackImageException.
void compressFeedbackImage(std::vector<std::uint8_t> bytes,
                           std::function<void(Outcome<FeedbackImage>)> done);

// The feedback flow's picker: choose, then compress. Nothing when cancelled; an empty or
// unreadable file fails with "Could not open that picture.".
void pickFeedbackImage(Gtk::Widget* context,
                       std::function<void(Outcome<std::optional<FeedbackImage>>)> done);

}  // namespace veltaro

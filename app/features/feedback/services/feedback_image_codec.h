#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <functional>

#include "app/core/state/async.h"
#include "app/features/feedback/models/feedback_image.h"

namespace veltaro {

// Feedback screenshots: the longest side at most 1080 pixels, transparency flattened onto
// white, JPEG quality 55, at most 1.5 MiB.
inline constexpr int kFeedbackImageMaxSide = 1080;
inline constexpr int kFeedbackJpegQuality = 55;
inline constexpr std::size_t kFeedbackImageMaxBytes = 1572864;

struct ImageSize {
  int width = 0;
  int height = 0;
  bool operator==(const ImageSize&) const = default;
};

// The size a picked image is decoded at: unchanged up to 1080 pixels on its longest side,
// otherwise scaled so that side is 1080; no side below 1.
ImageSize feedbackTargetSize(int width, int height);
// The ratio a screen of `width` by `height` logical pixels is rendered at: the device pixel
// ratio, or less when that would make the longest side exceed 1080 pixels.
double feedbackCaptureRatio(double width, double height, double devicePixelRatio);

// Flattens non-premultiplied RGBA (row by row, 4 bytes a pixel) onto white and encodes it as a
// JPEG at quality 55. Pure; runs on a worker.
std::vector<std::uint8_t> encodeFeedbackJpeg(const std::vector<std::uint8_t>& rgba, int width,
                                             int height);

// The image for encoded JPEG bytes; FeedbackImageException above 1.5 MiB.
FeedbackImage feedbackImageFromJpeg(std::vector<std::uint8_t> jpeg);

// Encodes on a worker and answers on the main loop with the image, or with
// FeedbackImageException ("Could not open that picture." for no pixels, "That picture is too
// big to send." above 1.5 MiB).
void feedbackImageFromRgba(std::vector<std::uint8_t> rgba, int width, int height,
                           std::function<void(Outcome<FeedbackImage>)> done);

}  // namespace veltaro

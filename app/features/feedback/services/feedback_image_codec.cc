/*
 * Turns raw RGBA pixels into a size-limited JPEG. feedbackImageFromRgba takes the pixels to a
 * worker, where encodeFeedbackJpeg blends them onto white and runs libjpeg; back on the main loop
 * feedbackImageFromJpeg applies the byte limit. The two size functions do no scaling: they give
 * callers the dimensions to decode or draw at before encoding. Nothing here keeps state between
 * calls.
 */
#include "app/features/feedback/services/feedback_image_codec.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace veltaro {

namespace {

// `base` has to stay the first member: libjpeg hands back a pointer to it, and onJpegError casts
// that pointer to the whole struct to reach `jump`.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process. The jump returns to the setjmp in
// encodeFeedbackJpeg, which throws from its own C++ frame instead of through libjpeg's C frames.
void onJpegError(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

}  // namespace

ImageSize feedbackTargetSize(int width, int height) {
  const int longest = std::max(width, height);
  // 2160 by 1080 gives s = 0.5 and so 1080 by 540. A 4000 by 1 strip gives s = 0.27; its height
  // would round to 0, so it is held at 1.
  const double s =
      longest <= kFeedbackImageMaxSide ? 1.0 : static_cast<double>(kFeedbackImageMaxSide) / longest;
  return ImageSize{std::max(1, static_cast<int>(std::round(width * s))),
                   std::max(1, static_cast<int>(std::round(height * s)))};
}

double feedbackCaptureRatio(double width, double height, double devicePixelRatio) {
  const double longest = std::max(width, height);
  if (longest <= 0) return devicePixelRatio;
  // A 400 by 800 screen at device ratio 2 would be 1600 high, so the result is 1080 / 800 = 1.35.
  return std::min(devicePixelRatio, kFeedbackImageMaxSide / longest);
}

std::vector<std::uint8_t> encodeFeedbackJpeg(const std::vector<std::uint8_t>& rgba, int width,
                                             int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw std::invalid_argument("the pixel data does not match the image size");
  }
  // Source-over onto white: out = a * c + (1 - a) * 255.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    const unsigned a = rgba[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = rgba[i * 4 + c];
      // Adding 127 rounds to nearest: black at alpha 128 gives (255 * 127 + 127) / 255 = 127.
      rgb[i * 3 + c] = static_cast<std::uint8_t>((v * a + 255u * (255u - a) + 127u) / 255u);
    }
  }

  jpeg_compress_struct info{};
  JpegErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onJpegError;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(out);
    throw std::runtime_error("JPEG encoding failed");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also set a quality, so
  // jpeg_set_quality follows.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kFeedbackJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * width * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // jpeg_mem_dest allocates the buffer with malloc and leaves it to the caller, hence the copy and
  // the free.
  std::vector<std::uint8_t> bytes(out, out + outSize);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

FeedbackImage feedbackImageFromJpeg(std::vector<std::uint8_t> jpeg) {
  if (jpeg.size() > kFeedbackImageMaxBytes) throw FeedbackImageException(kFeedbackImageTooBig);
  return FeedbackImage{std::move(jpeg), "jpg"};
}

void feedbackImageFromRgba(std::vector<std::uint8_t> rgba, int width, int height,
                           std::function<void(Outcome<FeedbackImage>)> done) {
  if (rgba.empty() || width <= 0 || height <= 0) {
    done(Outcome<FeedbackImage>::failure(
        std::make_exception_ptr(FeedbackImageException(kFeedbackImageUnreadable))));
    return;
  }
  runAsync(
      LifetimeToken::always(),
      [rgba = std::move(rgba), width, height] { return encodeFeedbackJpeg(rgba, width, height); },
      [done = std::move(done)](Outcome<std::vector<std::uint8_t>> jpeg) {
        if (!jpeg.ok()) {
          done(Outcome<FeedbackImage>::failure(
              std::make_exception_ptr(FeedbackImageException(kFeedbackImageUnreadable))));
          return;
        }
        // `done` is called outside the try, so an exception it throws is not taken for an
        // oversized picture.
        std::optional<Outcome<FeedbackImage>> image;
        try {
          image = Outcome<FeedbackImage>::success(feedbackImageFromJpeg(std::move(jpeg).value()));
        } catch (...) {
          image = Outcome<FeedbackImage>::failure(std::current_exception());
        }
        done(std::move(*image));
      });
}

}  // namespace veltaro

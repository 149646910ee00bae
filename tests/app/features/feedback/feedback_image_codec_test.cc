/*
 * Checks the path from raw pixels to a feedback picture: size limits, capture ratio, flattening of
 * transparency, the byte cap and asynchronous encoding. Encoded output is decoded again with
 * libjpeg, so the tests judge real pixels and dimensions rather than bytes.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <optional>

#include "app/features/feedback/services/feedback_image_codec.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Expects a valid JPEG: libjpeg's standard error handler ends the process on a fatal error instead
// of returning.
Decoded decodeJpeg(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  // Must be set between reading the header and starting to decompress; it guarantees the three
  // bytes per pixel that the buffer is sized for.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Decoded d{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
  d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
  while (info.output_scanline < info.output_height) {
    // output_scanline advances with each row read, which moves the target row and ends the loop.
    JSAMPROW row = &d.rgb[static_cast<std::size_t>(info.output_scanline) * d.width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return d;
}

TEST(FeedbackImageCodecTest, TargetSizeBoundsTheLongestSide) {
  struct Case {
    int w, h;
    ImageSize want;
  };
  // The longer side is brought to 1080 and the other scaled with it: 3000 * 1080 / 4000 = 810. For
  // 3000 x 1 the short side would be 0.36, so it is held at 1.
  const Case cases[] = {
      {4000, 3000, {1080, 810}},
      {3000, 4000, {810, 1080}},
      {1080, 500, {1080, 500}},
      {3000, 1, {1080, 1}},
      {1, 1, {1, 1}},
      {1081, 1081, {1080, 1080}},
  };
  for (const Case& c : cases) EXPECT_EQ(feedbackTargetSize(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(FeedbackImageCodecTest, CaptureRatioNeverExceedsTheDeviceRatio) {
  // 1080 / 1600 = 0.675 is under the device ratio of 2 and is used; 1080 / 800 = 1.35 is over a
  // device ratio of 1, so 1.0 wins.
  EXPECT_DOUBLE_EQ(feedbackCaptureRatio(1600, 900, 2), 0.675);
  EXPECT_DOUBLE_EQ(feedbackCaptureRatio(800, 600, 1), 1.0);
  EXPECT_DOUBLE_EQ(feedbackCaptureRatio(400, 800, 2), 1.35);
}

TEST(FeedbackImageCodecTest, TransparencyBecomesWhite) {
  // Left half fully transparent red, right half opaque black.
  const int w = 32, h = 16;
  std::vector<std::uint8_t> rgba(w * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(y * w + x) * 4];
      if (x < w / 2) {
        p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 0;
      } else {
        p[0] = 0, p[1] = 0, p[2] = 0, p[3] = 255;
      }
    }
  }
  const Decoded d = decodeJpeg(encodeFeedbackJpeg(rgba, w, h));
  ASSERT_EQ(d.width, w);
  ASSERT_EQ(d.height, h);
  // Columns 2 and 29 lie well away from the edge at 16, where lossy compression blurs the halves;
  // the tolerances allow for the rest.
  const std::uint8_t* left = &d.rgb[(8 * w + 2) * 3];
  const std::uint8_t* right = &d.rgb[(8 * w + 29) * 3];
  for (int c = 0; c < 3; ++c) {
    EXPECT_GT(left[c], 240) << "channel " << c;
    EXPECT_LT(right[c], 15) << "channel " << c;
  }
}

TEST(FeedbackImageCodecTest, SizeCapAcceptsExactlyOnePointFiveMebibytes) {
  // 1.5 * 1024 * 1024 = 1572864. The zero bytes are no picture, so only the length matters here.
  EXPECT_NO_THROW(feedbackImageFromJpeg(std::vector<std::uint8_t>(1572864)));
  try {
    feedbackImageFromJpeg(std::vector<std::uint8_t>(1572865));
    ADD_FAILURE() << "an oversized picture was accepted";
  } catch (const FeedbackImageException& e) {
    EXPECT_STREQ(e.what(), "That picture is too big to send.");
  }
}

TEST(FeedbackImageCodecTest, EncodesOffTheMainLoopAndRefusesMissingPixels) {
  std::optional<Outcome<FeedbackImage>> result;
  feedbackImageFromRgba(std::vector<std::uint8_t>(4 * 4 * 4, 128), 4, 4,
                        [&](Outcome<FeedbackImage> r) { result = std::move(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->ok());
  EXPECT_EQ(result->value().extension, "jpg");
  EXPECT_EQ(decodeJpeg(result->value().bytes).width, 4);

  result.reset();
  feedbackImageFromRgba({}, 0, 0, [&](Outcome<FeedbackImage> r) { result = std::move(r); });
  // No pumping here: missing pixels are answered before the call returns.
  ASSERT_TRUE(result.has_value());
  try {
    result->value();
    ADD_FAILURE();
  } catch (const FeedbackImageException& e) {
    EXPECT_STREQ(e.what(), "Could not open that picture.");
  }
}

}  // namespace
}  // namespace veltaro

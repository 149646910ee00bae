/*
 * Checks that pictures attached to feedback come out as JPEGs of limited width, whether they are
 * picked files or captures of a widget. Test pictures are built in memory as PNG, sent through the
 * code under test and decoded again with libjpeg to read the size and the first pixel. Compression
 * answers later through the main loop, so the helpers pump it.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "app/core/ui/builders.h"
#include "app/features/feedback/ui/feedback_image_io.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

std::vector<std::uint8_t> png(int w, int h, bool transparent) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  // The fill colour is laid out as RRGGBBAA. Red at alpha 0 shows whether hidden colour leaks
  // through when transparency is removed.
  gdk_pixbuf_fill(p, transparent ? 0xFF000000u : 0x204080FFu);  // red at alpha 0, or opaque blue
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(p, &buffer, &size, "png", nullptr, nullptr);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(p);
  return bytes;
}

struct Jpeg {
  int width = 0, height = 0;
  std::vector<std::uint8_t> firstPixel;
};

Jpeg readJpeg(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  // The standard handler ends the process on a decoding error, so this helper is meant for data
  // that must be a valid JPEG.
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  // Forces three bytes per pixel whatever the file holds; the row buffer is sized for that.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Jpeg j{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
  std::vector<std::uint8_t> row(info.output_width * 3);
  JSAMPROW r = row.data();
  jpeg_read_scanlines(&info, &r, 1);
  j.firstPixel.assign(row.begin(), row.begin() + 3);
  // Just one row was read, and finishing normally with rows left is an error in libjpeg, so
  // decoding is aborted.
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  return j;
}

Outcome<FeedbackImage> compress(std::vector<std::uint8_t> bytes) {
  std::optional<Outcome<FeedbackImage>> out;
  compressFeedbackImage(std::move(bytes), [&](Outcome<FeedbackImage> r) { out = std::move(r); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 20000));
  return std::move(*out);
}

TEST(FeedbackImageIo, PickedPicturesAreBoundedAndFlattened) {
  auto large = compress(png(4000, 3000, false));
  ASSERT_TRUE(large.ok());
  auto j = readJpeg(large.value().bytes);
  // 4000 is scaled by 0.27 to 1080, and 3000 by the same factor to 810.
  EXPECT_EQ(j.width, 1080);
  EXPECT_EQ(j.height, 810);

  auto clear = compress(png(40, 20, true));
  ASSERT_TRUE(clear.ok());
  j = readJpeg(clear.value().bytes);
  // A picture below the limit keeps its size and is not enlarged.
  EXPECT_EQ(j.width, 40);
  for (std::uint8_t c : j.firstPixel) EXPECT_GT(c, 240);  // white, not red or black

  const std::string text = "not a picture at all";
  auto bad = compress(std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_FALSE(bad.ok());
  try {
    bad.value();
  } catch (const FeedbackImageException& e) {
    EXPECT_STREQ(e.what(), "Could not open that picture.");
  }
}

TEST(FeedbackImageIo, CaptureBeforeLayoutGivesNothingAfterItAJpeg) {
  test::UiTester t({.width = 800, .height = 600, .dark = false});
  std::optional<std::optional<FeedbackImage>> shot;
  auto* loose = ui::text("not shown");
  // The widget has no window or size yet. The empty answer arrives within the call, which is why
  // nothing is pumped before the check, and the widget still belongs to the test.
  captureFeedbackScreen(loose, 2, [&](std::optional<FeedbackImage> i) { shot = std::move(i); });
  ASSERT_TRUE(shot.has_value());
  EXPECT_FALSE(shot->has_value());
  delete loose;

  auto* content = ui::text("Market");
  t.mount(content);
  shot.reset();
  captureFeedbackScreen(&t.window(), 2,
                        [&](std::optional<FeedbackImage> i) { shot = std::move(i); });
  ASSERT_TRUE(test::pumpUntil([&] { return shot.has_value(); }, 20000));
  ASSERT_TRUE(shot->has_value());
  auto j = readJpeg((*shot)->bytes);
  // The capture is 1600 x 1200 at scale 2, and the factor 0.675 brings it to 1080 x 810.
  EXPECT_EQ(j.width, 1080);  // 800 x 2 is above 1080
  EXPECT_EQ(j.height, 810);
}

}  // namespace
}  // namespace veltaro

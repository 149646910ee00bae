#include <gtest/gtest.h>

#include "app/features/profile/widgets/profile_edit_sheet.h"

namespace veltaro {
namespace {

// A PNG of `width` x `height`: blue in the left third, green in the middle, red on the right.
std::vector<std::uint8_t> threeBands(int width, int height) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  const int stride = gdk_pixbuf_get_rowstride(p);
  guchar* pixels = gdk_pixbuf_get_pixels(p);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      guchar* px = pixels + y * stride + x * 3;
      const int band = x * 3 / width;
      px[0] = band == 2 ? 255 : 0;
      px[1] = band == 1 ? 255 : 0;
      px[2] = band == 0 ? 255 : 0;
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(p, &buffer, &size, "png", nullptr, nullptr));
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(p);
  return bytes;
}

// The colour at (x, y) as 0xRRGGBB.
unsigned colourAt(const ProfilePicture& p, int x, int y) {
  const guchar* px = gdk_pixbuf_get_pixels(p.get()) + y * gdk_pixbuf_get_rowstride(p.get()) +
                     x * gdk_pixbuf_get_n_channels(p.get());
  return (px[0] << 16) | (px[1] << 8) | px[2];
}

TEST(ProfilePicture, ACentredSquareKeepsTheAspect) {
  // A wide photo larger than the avatar and one smaller: the middle band fills the square (a
  // stretched picture would show the outer bands at its edges).
  for (auto [w, h] : {std::pair{900, 300}, std::pair{30, 10}}) {
    ProfilePicture p = decodeProfilePicture(threeBands(w, h), 56);
    ASSERT_TRUE(p) << w << "x" << h;
    EXPECT_EQ(gdk_pixbuf_get_width(p.get()), 56);
    EXPECT_EQ(gdk_pixbuf_get_height(p.get()), 56);
    for (int x : {1, 28, 54}) EXPECT_EQ(colourAt(p, x, 28), 0x00FF00u) << w << "x" << h << " " << x;
  }
  EXPECT_FALSE(decodeProfilePicture({0xFF, 0xD8, 0xFF, 0x00, 0x01}, 56));
  EXPECT_FALSE(decodeProfilePicture({}, 56));
}

}  // namespace
}  // namespace veltaro

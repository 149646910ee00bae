// Every installed line icon and every vector picture of the asset catalogue, drawn by the app's
// own reader, matches the SVG renderer's picture of the same file at the sizes the app draws them.
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/core/gen/assets.h"
#include "app/core/ui/assets.h"
#include "app/core/ui/svg_renderer.h"
#include "app/core/utils/line_icon.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;

// The whole file as one string; a file that cannot be opened gives an empty string rather than an
// error, so a bad path shows up only in the caller's next check.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// The renderer's picture, as the app drew icons before: the current colour written in, the
// document fitted to the square.
Cairo::RefPtr<Cairo::ImageSurface> rendered(std::string svg, int size, int scale) {
  // "currentColor" is 12 characters and its replacement 7, so the search resumes 7 past the match,
  // just behind the colour written in. The colour is the one the icon test hands to `iconSurface`.
  for (std::size_t at = svg.find("currentColor"); at != std::string::npos;
       at = svg.find("currentColor", at + 7)) {
    svg.replace(at, 12, "#1a7f5a");
  }
  // The surface has size * scale pixels a side, while the device scale keeps drawing units at
  // `size`: 16 at scale 2 is 32 x 32 pixels, drawn through a 16 x 16 viewport.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size * scale, size * scale);
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  auto cr = Cairo::Context::create(surface);
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
  // A document the library cannot parse gives an empty pointer, which the caller must check before
  // comparing.
  if (handle == nullptr) return {};
  RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
  rsvg_handle_render_document(handle, cr->cobj(), &viewport, nullptr);
  g_object_unref(handle);
  surface->flush();
  return surface;
}

// The two measures catch different errors: `share` grows with a small drift along a whole outline,
// `largest` with one badly wrong pixel that the sum would hide.
struct Difference {
  double share = 0;  // the summed coverage difference over the renderer's summed coverage
  int largest = 0;   // the largest difference of one pixel's coverage (0-255)
};

// `b` is the reference: its coverage is the divisor. Both surfaces must be ARGB32 with the same
// pixel size, since the loops take their bounds from `a` alone; the strides may differ, as each
// row is found with its own.
Difference compare(const Cairo::RefPtr<Cairo::ImageSurface>& a,
                   const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  a->flush();
  b->flush();
  Difference d;
  double sum = 0, total = 0;
  for (int y = 0; y < a->get_height(); ++y) {
    const auto* ra = a->get_data() + y * a->get_stride();
    const auto* rb = b->get_data() + y * b->get_stride();
    for (int x = 0; x < a->get_width(); ++x) {
      // Byte 3 of a pixel is its alpha in ARGB32 on a little-endian machine. Alpha is enough here
      // because an icon is drawn in a single colour.
      const int alphaA = ra[4 * x + 3], alphaB = rb[4 * x + 3];
      sum += std::abs(alphaA - alphaB);
      total += alphaB;
      d.largest = std::max(d.largest, std::abs(alphaA - alphaB));
    }
  }
  // An empty reference would divide by zero: two blank pictures count as equal (0), ink against a
  // blank one as wholly different (1). Otherwise a summed difference of 30 over a coverage of 3000
  // gives 0.01.
  d.share = total > 0 ? sum / total : (sum > 0 ? 1 : 0);
  return d;
}

TEST(LineIconRenderTest, EveryIconMatchesTheSvgRenderer) {
  const fs::path dir = fs::path(ui::assetDir()) / "icons";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no icons fetched (scripts/fetch-assets)";
  int icons = 0, read = 0;
  double worst = 0;
  std::string worstName;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".svg") continue;
    ++icons;
    const std::string svg = readFile(entry.path());
    // A file the reader refuses is not compared, but it has been counted in `icons`, so the
    // equality after the loop still fails for it.
    if (!readLineIcon(svg)) continue;
    ++read;
    const std::string name = entry.path().stem().string();
    // One plain and one doubled device scale: 24 x 24 and 32 x 32 pixels.
    for (const auto& [size, scale] : {std::pair{24, 1}, std::pair{16, 2}}) {
      const auto ours = ui::iconSurface(name, size, Color::hex(0x1A7F5A), scale);
      const auto theirs = rendered(svg, size, scale);
      ASSERT_TRUE(theirs) << name;
      const Difference d = compare(ours, theirs);
      if (d.share > worst) {
        worst = d.share;
        worstName = name + " at " + std::to_string(size);
      }
      EXPECT_LT(d.share, 0.02) << name << " at " << size << "x" << scale;
      EXPECT_LE(d.largest, 48) << name << " at " << size << "x" << scale;
    }
  }
  // The whole set is in the form the reader knows.
  EXPECT_EQ(read, icons);
  // The worst share is recorded on a passing run too, showing how near the set is to the 0.02
  // limit.
  RecordProperty("worst", worstName + " " + std::to_string(worst));
  std::printf("icons read %d of %d; largest difference %.4f (%s)\n", read, icons, worst,
              worstName.c_str());
}

// The pictures are drawn in their own colours: every channel is compared.
TEST(LineIconRenderTest, TheCataloguesVectorPicturesMatchTheSvgRenderer) {
  int pictures = 0;
  for (const char* name :
       {"arrow-down", "breakable_resistance", "breakout_tradable", "consolidating_stocks",
        "magnetic_support", "news_placeholder", "smart_money", "weekly_market_summary"}) {
    const auto file = resolveAssetPath(std::string("assets/svg/") + name + ".svg");
    ASSERT_TRUE(file) << name;
    const std::string svg = readFile(*file);
    const auto picture = readLineIcon(svg);
    ASSERT_TRUE(picture) << name;
    ++pictures;
    for (const double zoom : {1.0, 0.5, 2.0}) {
      // Both pictures are drawn at the same rounded size, so a fractional width or height cannot
      // make their buffers differ.
      const int w = static_cast<int>(std::lround(picture->width * zoom));
      const int h = static_cast<int>(std::lround(picture->height * zoom));
      auto ours = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
      ui::drawLineIcon(Cairo::Context::create(ours), *picture, w, h, Color::hex(0));
      auto theirs = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
      {
        auto cr = Cairo::Context::create(theirs);
        RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                       svg.size(), nullptr);
        ASSERT_NE(handle, nullptr) << name;
        RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
        rsvg_handle_render_document(handle, cr->cobj(), &viewport, nullptr);
        g_object_unref(handle);
      }
      ours->flush();
      theirs->flush();
      double sum = 0, total = 0;
      int largest = 0;
      for (int y = 0; y < h; ++y) {
        // `x` counts bytes, four to a pixel, so the colour channels (premultiplied by alpha) and
        // alpha itself enter the sums alike.
        for (int x = 0; x < 4 * w; ++x) {
          const int a = ours->get_data()[y * ours->get_stride() + x];
          const int b = theirs->get_data()[y * theirs->get_stride() + x];
          sum += std::abs(a - b);
          total += b;
          largest = std::max(largest, std::abs(a - b));
        }
      }
      // A blank reference makes this quotient NaN or infinite, and neither is less than 0.01, so
      // the check fails instead of passing on nothing.
      EXPECT_LT(sum / total, 0.01) << name << " at " << zoom;
      EXPECT_LE(largest, 64) << name << " at " << zoom;
    }
  }
  EXPECT_EQ(pictures, 8);
}

// A file outside the reader's form goes to the SVG renderer, opened when first needed.
TEST(LineIconRenderTest, OtherFilesGoToTheRendererOpenedOnDemand) {
  // The group's shift moves the 5-wide rectangle from x 0–5 to x 5–10, so a renderer that ignored
  // the transform would paint the wrong half.
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
      "<g transform=\"translate(5 0)\"><rect width=\"5\" height=\"10\" fill=\"red\"/></g></svg>";
  ASSERT_FALSE(readLineIcon(svg));
  const ui::SvgRenderer* rsvg = ui::svgRenderer();
  ASSERT_NE(rsvg, nullptr);
  EXPECT_EQ(ui::svgRenderer(), rsvg) << "opened once";
  // The handle belongs to the caller, who releases it with `g_object_unref` once the drawing is
  // done.
  RsvgHandle* handle =
      rsvg->newFromData(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
  ASSERT_NE(handle, nullptr);
  gdouble w = 0, h = 0;
  EXPECT_TRUE(rsvg->intrinsicSizeInPixels(handle, &w, &h));
  EXPECT_EQ(w, 10);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10);
  RsvgRectangle viewport{0, 0, 10, 10};
  EXPECT_TRUE(
      rsvg->renderDocument(handle, Cairo::Context::create(surface)->cobj(), &viewport, nullptr));
  g_object_unref(handle);
  surface->flush();
  // The right half is red, the left half empty.
  const auto* row = surface->get_data() + 5 * surface->get_stride();
  // Pixels 2 and 7 of the row lie well inside each half, away from the edge at 5. Byte 3 is alpha
  // and byte 2 red, in little-endian order.
  EXPECT_EQ(row[4 * 2 + 3], 0);
  EXPECT_EQ(row[4 * 7 + 3], 255);
  EXPECT_EQ(row[4 * 7 + 2], 255);
}

// "star:filled" is the star with its inside painted: its centre is the colour, where the plain
// star's centre is empty, and its outline is the same.
TEST(LineIconRenderTest, AFilledIconPaintsTheInsideOfItsClosedShapes) {
  const auto plain = ui::iconSurface("star", 24, Color::hex(0x1A7F5A), 1);
  const auto filled = ui::iconSurface("star:filled", 24, Color::hex(0x1A7F5A), 1);
  plain->flush();
  filled->flush();
  auto alphaAt = [](const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
    return s->get_data()[y * s->get_stride() + 4 * x + 3];
  };
  // Pixel (12, 12) is at the middle of the 24-pixel square, inside the star and clear of its
  // stroke.
  EXPECT_EQ(alphaAt(plain, 12, 12), 0);
  EXPECT_EQ(alphaAt(filled, 12, 12), 255);
  int plainInk = 0, filledInk = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // A pixel with any coverage counts as one, so faint antialiased edges weigh as much as solid
      // ink.
      plainInk += alphaAt(plain, x, y) > 0;
      filledInk += alphaAt(filled, x, y) > 0;
    }
  }
  EXPECT_GT(filledInk, plainInk);
}

}  // namespace
}  // namespace veltaro

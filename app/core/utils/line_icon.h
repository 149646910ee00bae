// The app's line icons and small pictures as drawing steps. The icon set and the pictures of
// assets/svg are written in a small part of SVG: one <svg> with a view box and the stroke
// settings, then paths, circles, ellipses, rectangles, lines, polylines and polygons, each filled
// and stroked in the current colour or a colour written "#rgb" / "#rrggbb", with its own stroke
// width, caps, joins and dashes. This reads that part into outlines of straight lines and cubic
// curves, so that they are drawn without an SVG renderer; a file that uses anything else (groups,
// transforms, colour names, opacity, styles, text) is not read, and the caller renders it with
// the full renderer instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veltaro {

struct LineIcon {
  enum class Step : std::uint8_t { move, line, curve, close };
  enum class Cap : std::uint8_t { butt, round, square };
  enum class Join : std::uint8_t { miter, round, bevel };

  // What a shape is filled or stroked with.
  struct Paint {
    enum class Kind : std::uint8_t { none, current, rgb };
    Kind kind = Kind::none;
    std::uint32_t rgb = 0;  // 0xRRGGBB, for Kind::rgb
    bool operator==(const Paint&) const = default;
  };

  // One painted element: its outline (move and line take one point, curve three, close none;
  // the points' x and y in turn, in view-box units), its paints and its stroke.
  struct Shape {
    std::vector<Step> steps;
    std::vector<double> points;
    Paint fill;
    Paint stroke;
    double strokeWidth = 1;
    Cap cap = Cap::butt;
    Join join = Join::miter;
    std::vector<double> dashes;  // dash and gap lengths in turn; empty: a solid line
  };

  double viewX = 0, viewY = 0, viewWidth = 24, viewHeight = 24;
  double width = 24, height = 24;  // the picture's own size (the view box's without one)
  std::vector<Shape> shapes;
};

// The icon in `svg`, or nothing when it uses more than the part of SVG described above.
std::optional<LineIcon> readLineIcon(std::string_view svg);

}  // namespace veltaro

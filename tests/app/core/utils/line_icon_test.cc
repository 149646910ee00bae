// The line-icon reader: the icon set's small part of SVG read into lines and curves; anything
// outside it is refused, so that the full renderer draws it instead.
#include "app/core/utils/line_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace veltaro {
namespace {

const std::string kHead =
    "<!-- icon -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
    "viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" "
    "stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";

std::optional<LineIcon> read(const std::string& body, const std::string& head = kHead) {
  return readLineIcon(head + body + "\n</svg>\n");
}

// The steps of the first shape, one letter each (M, L, C, Z).
std::string steps(const LineIcon::Shape& shape) {
  std::string out;
  for (const auto s : shape.steps) {
    out += s == LineIcon::Step::move    ? 'M'
           : s == LineIcon::Step::line  ? 'L'
           : s == LineIcon::Step::curve ? 'C'
                                        : 'Z';
  }
  return out;
}

TEST(LineIconTest, ReadsTheRootsSettings) {
  const auto icon = read("<path d=\"M1 2h3\" />");
  ASSERT_TRUE(icon);
  using Kind = LineIcon::Paint::Kind;
  EXPECT_EQ(icon->viewWidth, 24);
  ASSERT_EQ(icon->shapes.size(), 1u);
  const auto& shape = icon->shapes[0];
  EXPECT_EQ(shape.strokeWidth, 2);
  EXPECT_EQ(shape.cap, LineIcon::Cap::round);
  EXPECT_EQ(shape.join, LineIcon::Join::round);
  EXPECT_EQ(shape.fill.kind, Kind::none);
  EXPECT_EQ(shape.stroke.kind, Kind::current);
  // A shape sets its own paints and stroke; "#abc" is "#aabbcc".
  const auto own = read(
      "<circle cx=\"12\" cy=\"12\" r=\"1\" fill=\"currentColor\" stroke=\"#0F172A\" "
      "stroke-width=\"4\" stroke-linecap=\"butt\" /><rect width=\"2\" height=\"2\" "
      "fill=\"#e6f\" stroke=\"none\" />");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->shapes[0].fill.kind, Kind::current);
  EXPECT_EQ(own->shapes[0].stroke, (LineIcon::Paint{Kind::rgb, 0x0F172A}));
  EXPECT_EQ(own->shapes[0].strokeWidth, 4);
  EXPECT_EQ(own->shapes[0].cap, LineIcon::Cap::butt);
  EXPECT_EQ(own->shapes[1].fill, (LineIcon::Paint{Kind::rgb, 0xEE66FF}));
  EXPECT_EQ(own->shapes[1].stroke.kind, Kind::none);
  EXPECT_EQ(own->shapes[1].strokeWidth, 2) << "the root's stroke width stays";
  // Dashes: an odd list is repeated, all zero is a solid line.
  for (const auto& [dashes, expected] :
       std::vector<std::pair<std::string, std::vector<double>>>{{"8 6", {8, 6}},
                                                                {"5", {5, 5}},
                                                                {"1,2 3", {1, 2, 3, 1, 2, 3}},
                                                                {"0 0", {}},
                                                                {"none", {}}}) {
    const auto dashed = read("<path d=\"M1 1h2\" stroke-dasharray=\"" + dashes + "\" />");
    ASSERT_TRUE(dashed) << dashes;
    EXPECT_EQ(dashed->shapes[0].dashes, expected) << dashes;
  }
  EXPECT_FALSE(read("<path d=\"M1 1h2\" stroke-dasharray=\"4 -1\" />"));
  // SVG fills black and strokes nothing unless told; a picture's size is its own, else its view
  // box's.
  const auto plain = read("<path d=\"M1 1h2\" />", "<svg width=\"48\" viewBox=\"0 0 24 12\">");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->shapes[0].fill, (LineIcon::Paint{Kind::rgb, 0}));
  EXPECT_EQ(plain->shapes[0].stroke.kind, Kind::none);
  EXPECT_EQ(plain->width, 48);
  EXPECT_EQ(plain->height, 24);
}

struct PathCase {
  const char* d;
  const char* steps;
  std::vector<double> points;  // empty: not checked
};

TEST(LineIconTest, PathData) {
  const std::vector<PathCase> cases = {
      // Relative moves and lines, implicit lines after a move, H and V.
      {"m2 3 4 1h2v-3H1V0z", "MLLLLLZ", {2, 3, 6, 4, 8, 4, 8, 1, 1, 1, 1, 0}},
      // Numbers that touch: "4.039-9.69", ".5.5", exponents.
      {"M0 0l4.039-9.69.5.5 1e1-2E-1", "MLLL", {0, 0, 4.039, -9.69, 4.539, -9.19, 14.539, -9.39}},
      // A smooth curve mirrors the last control point; after a line it starts at the point.
      {"M0 0C1 0 2 1 2 2S3 4 4 4", "MCC", {0, 0, 1, 0, 2, 1, 2, 2, 2, 3, 3, 4, 4, 4}},
      {"M0 0L1 1s1 1 2 1", "MLC", {0, 0, 1, 1, 1, 1, 2, 2, 3, 2}},
      // A quadratic becomes the cubic with the same shape.
      {"M0 0Q3 3 6 0", "MC", {0, 0, 2, 2, 4, 2, 6, 0}},
      // After a close the current point is the subpath's start.
      {"M5 5l1 0z l0 1", "MLZL", {5, 5, 6, 5, 5, 6}},
  };
  for (const auto& c : cases) {
    const auto icon = read(std::string("<path d=\"") + c.d + "\" />");
    ASSERT_TRUE(icon) << c.d;
    ASSERT_EQ(icon->shapes.size(), 1u) << c.d;
    EXPECT_EQ(steps(icon->shapes[0]), c.steps) << c.d;
    if (c.points.empty()) continue;
    ASSERT_EQ(icon->shapes[0].points.size(), c.points.size()) << c.d;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(icon->shapes[0].points[i], c.points[i], 1e-9) << c.d << " point " << i;
    }
  }
}

// Every point of a curve approximating a circle arc lies close to the circle.
void expectOnCircle(const LineIcon::Shape& shape, double cx, double cy, double r) {
  const auto& p = shape.points;
  for (std::size_t i = 0, at = 0; i < shape.steps.size(); ++i) {
    if (shape.steps[i] == LineIcon::Step::close) continue;
    const std::size_t n = shape.steps[i] == LineIcon::Step::curve ? 6 : 2;
    // The end point of each step (control points lie off the circle).
    const double x = p[at + n - 2], y = p[at + n - 2 + 1];
    EXPECT_NEAR(std::hypot(x - cx, y - cy), r, 1e-9) << "step " << i;
    at += n;
  }
}

TEST(LineIconTest, ArcsAndRoundShapes) {
  // Half a circle of radius 5 around (5, 0), its flags packed against the next number.
  const auto arc = read("<path d=\"M0 0a5 5 0 0110 0\" />");
  ASSERT_TRUE(arc);
  EXPECT_EQ(steps(arc->shapes[0]), "MCC");
  EXPECT_NEAR(arc->shapes[0].points.back(), 0, 1e-12);
  EXPECT_NEAR(arc->shapes[0].points[arc->shapes[0].points.size() - 2], 10, 1e-12);
  expectOnCircle(arc->shapes[0], 5, 0, 5);
  // The sweep flag picks the side: clockwise on screen goes through y < 0.
  EXPECT_LT(arc->shapes[0].points[7], 0);
  const auto other = read("<path d=\"M0 0a5 5 0 0 0 10 0\" />");
  ASSERT_TRUE(other);
  EXPECT_GT(other->shapes[0].points[7], 0);
  // Radii too small for the two points grow until they meet.
  const auto grown = read("<path d=\"M0 0A1 1 0 0 1 10 0\" />");
  ASSERT_TRUE(grown);
  expectOnCircle(grown->shapes[0], 5, 0, 5);
  // A circle is four quarter curves; a rounded rectangle four sides and four corners.
  const auto circle = read("<circle cx=\"12\" cy=\"12\" r=\"10\" />");
  ASSERT_TRUE(circle);
  EXPECT_EQ(steps(circle->shapes[0]), "MCCCCZ");
  expectOnCircle(circle->shapes[0], 12, 12, 10);
  const auto rect = read("<rect width=\"18\" height=\"18\" x=\"3\" y=\"3\" rx=\"2\" />");
  ASSERT_TRUE(rect);
  EXPECT_EQ(steps(rect->shapes[0]), "MLCLCLCLCZ");
  const auto square = read("<rect x=\"3\" y=\"3\" width=\"4\" height=\"4\" />");
  ASSERT_TRUE(square);
  EXPECT_EQ(steps(square->shapes[0]), "MLLLZ");
  const auto polygon = read(
      "<polygon points=\"1,2 3,4 5,6\" /><line x1=\"1\" y1=\"1\" "
      "x2=\"2\" y2=\"2\" /><ellipse cx=\"5\" cy=\"5\" rx=\"2\" ry=\"1\" />");
  ASSERT_TRUE(polygon);
  ASSERT_EQ(polygon->shapes.size(), 3u);
  EXPECT_EQ(steps(polygon->shapes[0]), "MLLZ");
  EXPECT_EQ(steps(polygon->shapes[1]), "ML");
  EXPECT_EQ(steps(polygon->shapes[2]), "MCCCCZ");
}

// What the reader refuses goes to the full renderer: a picture drawn wrong would be worse.
TEST(LineIconTest, RefusesWhatItDoesNotKnow) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a group", "<g><path d=\"M1 1h2\" /></g>"},
      {"a transform", "<path d=\"M1 1h2\" transform=\"rotate(45)\" />"},
      {"a named colour", "<path d=\"M1 1h2\" stroke=\"red\" />"},
      {"a style", "<path d=\"M1 1h2\" style=\"stroke:red\" />"},
      {"text", "<text x=\"1\" y=\"1\">A</text>"},
      {"text between tags", "<path d=\"M1 1h2\" /> stray"},
      {"a path not starting with a move", "<path d=\"L1 1\" />"},
      {"a broken number", "<path d=\"M1 1h2x\" />"},
      {"a missing argument", "<path d=\"M1 1c1 1 2 2\" />"},
      {"a bad arc flag", "<path d=\"M0 0a5 5 0 2 1 10 0\" />"},
      {"a length with a unit", "<circle cx=\"12px\" cy=\"12\" r=\"2\" />"},
      {"an odd point list", "<polyline points=\"1 2 3\" />"},
      {"an unclosed tag", "<path d=\"M1 1h2\""},
  };
  for (const auto& [what, body] : cases) EXPECT_FALSE(read(body)) << what;
  for (const char* root :
       {"<svg viewBox=\"0 0 24 24\" fill=\"black\">", "<svg viewBox=\"0 0 24 24\" fill=\"#00\">",
        "<svg viewBox=\"0 0 24 24\" opacity=\"0.5\">",
        "<svg viewBox=\"0 0 24 24\" transform=\"scale(2)\">", "<svg width=\"24\">"}) {
    EXPECT_FALSE(read("<path d=\"M1 1h2\" />", root)) << root;
  }
  EXPECT_FALSE(readLineIcon(""));
  EXPECT_FALSE(readLineIcon("<svg fill=\"none\" viewBox=\"0 0 24 24\">"));
}

}  // namespace
}  // namespace veltaro

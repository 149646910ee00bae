// Painters draw their texts as Inter layouts through the one text painter
// (app/core/widgets/paint_text.h), which notes each text for the window probe. Cairo's toy text
// (select_font_face, show_text, text_extents and their kin) takes a face by name with no
// fallback, draws in whatever face the name finds ("sans" is not the app's font) and is never
// noted, so a text drawn with it is never checked for running past its room. The check below
// reads the sources and names each call of it outside the painter.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

bool isTextPainter(const std::string& path) {
  return path == "app/core/widgets/paint_text.h" || path == "app/core/widgets/paint_text.cc";
}

// The calls of Cairo's toy text API in `text` (the file at `path`), as "path:line: what".
std::vector<std::string> toyTextFaults(const std::string& path, const std::string& text) {
  if (isTextPainter(path)) return {};
  // A member call on a context (cr->show_text(, ctx.set_font_size() or a C call
  // (cairo_show_text(); the types (Cairo::TextExtents, cairo_text_extents_t) are not calls.
  static const std::regex call(
      R"re(((->|\.)\s*|\bcairo_)(select_font_face|set_font_face|set_font_size|set_font_matrix|)re"
      R"re(set_scaled_font|show_text|show_glyphs|show_text_glyphs|text_path|)re"
      R"re(glyph_path|get_text_extents|text_extents|get_glyph_extents|glyph_extents|)re"
      R"re(get_font_extents|font_extents)\s*\()re");
  std::vector<std::string> faults;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // The pattern runs only on lines that could hold it: regex is slow on every line.
    const auto has = [&](std::string_view piece) { return line.find(piece) != std::string::npos; };
    if (!has("font") && !has("show_text") && !has("text_extents") && !has("text_path") &&
        !has("glyph")) {
      continue;
    }
    std::smatch m;
    if (!std::regex_search(line, m, call)) continue;
    faults.push_back(path + ":" + std::to_string(number) + ": calls Cairo's toy text (" +
                     m[3].str() + "); draw it with paint::interText and paint::showLayoutAt");
  }
  return faults;
}

TEST(PaintedTextTest, NoPainterUnderAppDrawsWithCairosToyText) {
  const std::vector<std::string> files = test::appSourceFiles();
  ASSERT_GT(files.size(), 100u) << "the app's sources were not found under " << test::sourceDir();
  std::string report;
  for (const auto& file : files) {
    for (const auto& fault : toyTextFaults(file, test::readSourceFile(file))) {
      report += fault + "\n";
    }
  }
  EXPECT_TRUE(report.empty()) << report;
}

TEST(PaintedTextTest, EachFormOfTheCallIsFoundAndItsTypesAndLookalikesAreNot) {
  struct Case {
    std::string text;
    bool fault;
  };
  const Case cases[] = {
      {R"(cr->select_font_face("sans", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);)", true},
      {R"(cr->set_font_size(10);)", true},
      {R"(cr->show_text(label);)", true},
      {R"(cr -> show_text (label);)", true},
      {R"(cr->get_text_extents(label, ext);)", true},
      {R"(context.text_path("x");)", true},
      {R"(cairo_show_text(cr, "x");)", true},
      {R"(cairo_text_extents(cr->cobj(), t.c_str(), &e);)", true},
      {R"(cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, w);)", true},
      // Not a call of it: its types, the painter's own names, a Pango or GTK look-alike.
      {R"(Cairo::TextExtents ext;)", false},
      {R"(cairo_text_extents_t e{};)", false},
      {R"(paint::showLayoutAt(cr, text, x, y);)", false},
      {R"(auto text = paint::interText(cr, label, 10, 500);)", false},
      {R"(font.set_absolute_size(px * PANGO_SCALE);)", false},
      {R"(label->set_text("x"); bool show_text = true;)", false},
      {R"(pango_cairo_show_layout(cr->cobj(), layout->gobj());)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toyTextFaults("app/features/x/widgets/x.cc", c.text).size(), c.fault ? 1u : 0u)
        << c.text;
  }
  // The text painter alone may reach Cairo underneath.
  EXPECT_TRUE(toyTextFaults("app/core/widgets/paint_text.cc", "cr->show_text(t);").empty());
  EXPECT_EQ(toyTextFaults("app/core/widgets/other.cc", "cr->show_text(t);").size(), 1u);
}

}  // namespace
}  // namespace veltaro

/*
 * Covers small form rules, which are plain functions over text and line counts, and a tab
 * controller that keeps an index and tells its listeners when it changes.
 */
#include "app/core/widgets_logic/text_controller.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(FormFieldRules, EmailWhitespaceLinesAndValidators) {
  EXPECT_EQ(withoutWhitespace(" a b@c .com\t\n"), "ab@c.com");
  EXPECT_EQ(withoutWhitespace("x\xC2\xA0y"), "xy");  // a no-break space is white space too

  EXPECT_EQ(multilineMinLines(std::nullopt), 3);
  EXPECT_EQ(multilineMinLines(5), 5);
  EXPECT_EQ(multilineMinLines(2.9), 2);

  auto required = [](const std::string& t) -> std::optional<std::string> {
    if (t.empty()) return "Required";
    return std::nullopt;
  };
  auto numeric = [](const std::string& t) -> std::optional<std::string> {
    if (t.find_first_not_of("0123456789") != std::string::npos) return "Numbers only";
    return std::nullopt;
  };
  // Validators run in list order and the first message wins. The numeric one accepts empty text,
  // so "Required" can come only from the first.
  EXPECT_EQ(runValidators({required, numeric}, ""), "Required");
  EXPECT_EQ(runValidators({required, numeric}, "1a"), "Numbers only");
  EXPECT_EQ(runValidators({required, numeric}, "12"), std::nullopt);
  EXPECT_EQ(runValidators({}, ""), std::nullopt);
}

TEST(TabRules, UnderlineWidthAndController) {
  EXPECT_EQ(tabUnderlineWidth("Technical Edge", true), 130);
  EXPECT_EQ(tabUnderlineWidth("Technical Edge", false), 112);

  TabController c(4, 9);
  EXPECT_EQ(c.index(), 3);  // the start index is clamped to the last tab
  int reports = 0;
  c.addListener([&] { ++reports; });
  // Only the move from 3 to 1 is reported. Repeating 1 changes nothing, and 7 is ignored, not
  // clamped as the start index is.
  c.animateTo(1);
  c.animateTo(1);
  c.animateTo(7);
  EXPECT_EQ(c.index(), 1);
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace veltaro

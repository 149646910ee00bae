/*
 * Pins the width bounds of the three size classes, and which scope changes count as a change.
 */
#include "app/desk_kit/desktop_layout/desktop_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro {
namespace {

TEST(DeskSize, ClassesAWidthAtItsBounds) {
  struct Case {
    double width;
    DeskSize size;
  };
  // Each bound belongs to the class above it: 1279.5 is still medium, 1280 is expanded. NaN, which
  // compares false with every number, must land in medium.
  for (const Case& c :
       {Case{0, DeskSize::medium}, Case{1279.5, DeskSize::medium}, Case{1280, DeskSize::expanded},
        Case{1679.9, DeskSize::expanded}, Case{1680, DeskSize::large}, Case{4000, DeskSize::large},
        Case{std::nan(""), DeskSize::medium}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(deskSizeOf(c.width), c.size);
  }
}

TEST(DeskScope, ChangesOnlyWithTheFlagOrTheSizeClass) {
  const DeskScope at700{.active = true, .width = 700};
  EXPECT_FALSE((DeskScope{.active = true, .width = 1279}).changesFrom(at700));
  EXPECT_TRUE((DeskScope{.active = true, .width = 1280}).changesFrom(at700));
  EXPECT_TRUE((DeskScope{.active = false, .width = 700}).changesFrom(at700));
  EXPECT_EQ(at700.size(), DeskSize::medium);
}

}  // namespace
}  // namespace veltaro

#include "app/core/root/desk_shell_hooks.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// A home opened over the home (a link to it) and left again keeps the frame over the one
// beneath; the frame goes only with the last home.
TEST(DeskShellHooksTest, TheHomeStaysMountedUntilItsLastPageGoes) {
  ASSERT_FALSE(deskHomeMounted().value());
  int changes = 0;
  const auto listener = deskHomeMounted().addListener([&changes] { ++changes; });
  deskHomeAdded();
  deskHomeAdded();
  EXPECT_TRUE(deskHomeMounted().value());
  deskHomeRemoved();
  EXPECT_TRUE(deskHomeMounted().value());
  deskHomeRemoved();
  EXPECT_FALSE(deskHomeMounted().value());
  // A removal with no home left changes nothing, and a home after it counts from nothing.
  deskHomeRemoved();
  deskHomeAdded();
  EXPECT_TRUE(deskHomeMounted().value());
  deskHomeRemoved();
  EXPECT_FALSE(deskHomeMounted().value());
  EXPECT_EQ(changes, 4);
  deskHomeMounted().removeListener(listener);
}

}  // namespace
}  // namespace veltaro

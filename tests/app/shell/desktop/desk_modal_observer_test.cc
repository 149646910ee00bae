/*
 * Feeds route pushes, pops, replacements and removals straight into the observer, with no real
 * navigator, and reads back the published modal value and the open popups. The value describes the
 * newest popup still open, so closing it brings back the one below.
 */
#include "app/shell/desktop/desk_modal_observer.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

DeskObservedRoute popup(std::uint64_t id, std::optional<std::uint32_t> barrier, bool dismissible) {
  return {id, true, barrier, dismissible};
}

TEST(DeskModalObserver, FollowsTheNewestPopupAndIgnoresPages) {
  DeskModalObserver o;
  int changes = 0;
  o.modal().addListener([&] { ++changes; });

  o.didPush({1, false});
  EXPECT_FALSE(o.modal().value());
  EXPECT_EQ(changes, 0);

  o.didPush(popup(2, 0x59000000u, true));
  o.didPush(popup(3, std::nullopt, false));
  // A popup without a barrier colour still counts as modal and reports colour 0.
  EXPECT_EQ(o.modal().value(), (DeskModalInfo{0, false}));

  // The route is built afresh here, so the observer has to match it by content, not by address.
  o.didPop(popup(3, std::nullopt, false));
  EXPECT_EQ(o.modal().value(), (DeskModalInfo{0x59000000u, true}));
  o.didPop(popup(9, std::nullopt, true));  // never seen: no change
  EXPECT_EQ(o.popups().size(), 1u);

  o.didReplace(popup(4, 0x11000000u, true), popup(2, 0x59000000u, true));
  EXPECT_EQ(o.modal().value(), (DeskModalInfo{0x11000000u, true}));
  o.didPop(popup(4, 0x11000000u, true));
  EXPECT_FALSE(o.modal().value());
}

TEST(DeskModalObserver, APopupRemovedRatherThanPoppedClearsTheModalState) {
  DeskModalObserver o;
  o.didPush(popup(7, 0x59000000u, true));
  ASSERT_TRUE(o.modal().value());
  // The page under the dialog is replaced and the dialog leaves with it.
  o.didRemove(popup(7, 0x59000000u, true));
  EXPECT_FALSE(o.modal().value());
  EXPECT_TRUE(o.popups().empty());
}

}  // namespace
}  // namespace veltaro

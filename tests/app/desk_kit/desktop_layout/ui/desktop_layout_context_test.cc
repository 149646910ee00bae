#include <gtest/gtest.h>

#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Records what DesktopLayout::isActive said at each build of either layout.
class ProbePage : public ui::Page {
 public:
  std::vector<bool> seen;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    seen.push_back(DesktopLayout::isActive(ctx));
    return ui::text("phone");
  }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    seen.push_back(DesktopLayout::isActive(ctx));
    return ui::text("desktop");
  }
};

TEST(DesktopLayoutContext, FollowsTheWindowWidthAndRebuildsOnChange) {
  test::UiTester t({.width = 1280, .height = 720});
  auto page = std::make_unique<ProbePage>();
  ProbePage* probe = page.get();
  t.mountPage(std::move(page));
  ASSERT_FALSE(probe->seen.empty());
  EXPECT_TRUE(probe->seen.back());
  EXPECT_TRUE(t.hasText("desktop"));

  t.resize(959, 720);
  EXPECT_FALSE(probe->seen.back());
  EXPECT_TRUE(t.hasText("phone"));
  t.resize(960, 720);
  EXPECT_TRUE(probe->seen.back());
}

}  // namespace
}  // namespace veltaro

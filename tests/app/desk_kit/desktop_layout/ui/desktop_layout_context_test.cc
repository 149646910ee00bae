#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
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

// Records the scope each build of a region saw.
class ScopePage : public ui::Page {
 public:
  std::vector<std::optional<DeskScope>> seen;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    return ui::consumer(ctx, [this](ui::BuildContext& c) {
      seen.push_back(DeskScope::maybeOf(c));
      return ui::text(DesktopLayout::isActive(c) ? "desktop" : "phone");
    });
  }
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
};

// Readers of a host's scope are built again when one is placed, when its flag flips or when its
// width moves to another size class, and not for a new width within one class; the flag, not
// the host's own width, is the desktop layout while a scope is placed.
TEST(DesktopLayoutContext, AScopeRebuildsItsReadersOnAFlagOrSizeClassChangeOnly) {
  test::UiTester t({.width = 1280, .height = 720});
  auto page = std::make_unique<ScopePage>();
  ScopePage* probe = page.get();
  ui::PageHost& host = t.mountPage(std::move(page));
  t.settle();
  ASSERT_FALSE(probe->seen.empty());
  EXPECT_FALSE(probe->seen.back().has_value());  // none placed yet

  struct Step {
    DeskScope scope;
    bool rebuilds;
    DeskSize size;
  };
  const Step steps[] = {
      {{.active = true, .width = 700}, true, DeskSize::medium},  // the first one
      {{.active = true, .width = 1279}, false, DeskSize::medium},
      {{.active = true, .width = 1280}, true, DeskSize::expanded},
      {{.active = true, .width = 1679}, false, DeskSize::expanded},
      {{.active = true, .width = 1680}, true, DeskSize::large},
      {{.active = false, .width = 1700}, true, DeskSize::large},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.scope.width);
    const std::size_t before = probe->seen.size();
    DeskScope::place(host, step.scope);
    t.settle();
    ASSERT_EQ(probe->seen.size(), before + (step.rebuilds ? 1 : 0));
    if (!step.rebuilds) continue;
    ASSERT_TRUE(probe->seen.back().has_value());
    EXPECT_EQ(probe->seen.back()->width, step.scope.width);
    EXPECT_EQ(probe->seen.back()->size(), step.size);
  }
  EXPECT_TRUE(t.hasText("phone"));  // the scope's flag, on a 1280 px host
}

}  // namespace
}  // namespace veltaro

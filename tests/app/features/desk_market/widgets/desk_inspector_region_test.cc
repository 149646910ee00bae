// The inspector beside a live table is built again only when the symbol it shows changes: a push
// that leaves the symbol alone reaches its figures only, so its buttons and chart stay.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class DeskInspectorRegionPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return deskInspectorRegion(ctx, [this](ui::BuildContext& c) {
      c.watch(pushes);  // what a live list's push wakes
      return c.watch(picked);
    });
  }
  ui::Observable<int> pushes{0};
  ui::Observable<std::optional<std::string>> picked{std::string("NABIL")};
};

TEST(DeskInspectorRegionTest, BuiltAgainOnlyForAnotherSymbol) {
  test::UiTester t({.width = 420, .height = 800});
  auto owned = std::make_unique<DeskInspectorRegionPage>();
  DeskInspectorRegionPage* page = owned.get();
  t.mountPage(std::move(owned));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-inspector-NABIL") != nullptr; }));
  Gtk::Widget* shown = t.find("desk-inspector-NABIL");
  for (int push = 1; push <= 3; ++push) {
    page->pushes.set(push);
    t.settle();
  }
  EXPECT_EQ(t.find("desk-inspector-NABIL"), shown);

  page->picked.set(std::string("PAMC"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-inspector-PAMC") != nullptr; }));
  EXPECT_EQ(t.find("desk-inspector-NABIL"), nullptr);

  page->picked.set(std::nullopt);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-inspector-PAMC") == nullptr; }));
}

}  // namespace
}  // namespace veltaro

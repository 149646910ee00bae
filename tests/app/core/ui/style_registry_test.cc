// The generated looks: a few new ones at a time go on their widgets while a window shows, many
// at once into the screen's sheet.
#include "app/core/ui/style_registry.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <string>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Small batches carry the count of looks past the end of the screen's sheet; a large batch then
// loads the sheet from there (it once wrote past its list of sheets).
TEST(StyleRegistryTest, ALargeBatchAfterManySmallOnesLoadsIntoTheSheet) {
  test::UiTester t;
  auto* label = Gtk::make_managed<Gtk::Label>("styled");
  label->show();
  t.mount(label);
  auto& registry = ui::StyleRegistry::instance();
  int margin = 1;
  auto next = [&] {
    return registry.classForCss("margin-left: " + std::to_string(margin++) + "px; opacity: 0.93;");
  };
  for (int batch = 0; batch < 40; ++batch) {
    for (int i = 0; i < 10; ++i) next();
    registry.flush();
  }
  std::string last;
  for (int i = 0; i < 40; ++i) last = next();
  registry.flush();
  label->get_style_context()->add_class(last);
  t.settle();
  EXPECT_EQ(label->get_style_context()->get_margin(Gtk::STATE_FLAG_NORMAL).get_left(), margin - 1);
}

}  // namespace
}  // namespace veltaro

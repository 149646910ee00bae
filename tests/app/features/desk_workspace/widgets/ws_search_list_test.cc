// The workspace's pick list by keyboard and mouse: typing filters and starts the highlight over,
// the arrows move it without wrapping, Enter picks the highlighted item and a click picks a row.
#include "app/features/desk_workspace/widgets/ws_search_list.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

const std::vector<std::string> kNames = {"NABIL", "NICA", "NMB", "SHBB"};

WsSearchListOptions options(std::vector<int>* picked) {
  return {.hint = "Symbol",
          .search =
              [](const std::string& q) {
                std::vector<WsPickEntry> out = {{.header = "Stocks"}};
                for (int i = 0; i < static_cast<int>(kNames.size()); ++i) {
                  if (kNames[i].find(q) != std::string::npos) out.push_back({.item = i});
                }
                return out;
              },
          .itemBuilder = [](int item, bool) { return ui::text(kNames[item]); },
          .onPick = [picked](int item) { picked->push_back(item); },
          .rowName = [](int item) { return "pick:" + kNames[item]; },
          .fieldName = "pick-search"};
}

bool selected(test::UiTester& t, const std::string& name) {
  auto* row = dynamic_cast<DeskHover*>(t.find("pick:" + name));
  return row != nullptr && row->options().selected;
}

TEST(WsSearchListTest, ArrowsMoveTheHighlightAndEnterPicksIt) {
  test::UiTester t({.width = 400, .height = 500});
  std::vector<int> picked;
  auto* list = Gtk::make_managed<WsSearchList>(options(&picked));
  t.mount(list);
  t.settle();
  EXPECT_TRUE(selected(t, "NABIL"));
  // A move redraws the rows in place: the list is not built anew at each key.
  static int kept = 0;
  t.find("pick:NABIL")->set_data("kept", &kept);
  t.key(GDK_KEY_Down);
  EXPECT_EQ(t.find("pick:NABIL")->get_data("kept"), &kept);
  EXPECT_FALSE(selected(t, "NABIL"));
  EXPECT_TRUE(selected(t, "NICA"));
  EXPECT_TRUE(t.hasText("NICA"));
  // Down past the last item stops on it; Up past the first stops there.
  for (int i = 0; i < 6; ++i) t.key(GDK_KEY_Down);
  EXPECT_EQ(list->selected(), 3);
  EXPECT_TRUE(selected(t, "SHBB"));
  for (int i = 0; i < 6; ++i) t.key(GDK_KEY_Up);
  EXPECT_EQ(list->selected(), 0);
  t.key(GDK_KEY_Down);
  t.key(GDK_KEY_Return);
  EXPECT_EQ(picked, std::vector<int>{1});

  // Typing filters and starts the highlight over at the first match.
  t.key(GDK_KEY_Down);
  ASSERT_TRUE(t.enter("pick-search", "N"));
  t.settle();
  EXPECT_EQ(list->selected(), 0);
  EXPECT_EQ(t.find("pick:SHBB"), nullptr);
  t.key(GDK_KEY_KP_Enter);
  EXPECT_EQ(picked, (std::vector<int>{1, 0}));
  // A click picks its row.
  ASSERT_TRUE(t.tap("pick:NMB"));
  EXPECT_EQ(picked, (std::vector<int>{1, 0, 2}));

  // Nothing matches: the empty text, and Enter picks nothing.
  ASSERT_TRUE(t.enter("pick-search", "XYZ"));
  t.settle();
  EXPECT_TRUE(t.hasText("No matches"));
  t.key(GDK_KEY_Return);
  EXPECT_EQ(picked.size(), 3u);
}

}  // namespace
}  // namespace veltaro

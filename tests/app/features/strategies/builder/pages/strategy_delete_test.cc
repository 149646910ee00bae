// A delete the store refuses: the strategy stays listed, the page stays where it is, and the
// person is told, on the list's desktop layout and on the matches page in both layouts.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/core/ui/page_host.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"
#include "app/features/services/strategy_builder/repositories/strategy_store.h"
#include "app/features/strategies/builder/pages/strategy_list_page.h"
#include "app/features/strategies/builder/pages/strategy_watchlist_detail_page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// One strategy, with no rules (so nothing is asked of the backend); every delete fails.
class RefusingStore : public StrategyStore {
 public:
  RefusingStore() : StrategyStore(CloudServices{}) {}
  void load(std::function<void(Outcome<std::vector<Strategy>>)> done) override {
    ++loads;
    done(Outcome<std::vector<Strategy>>::success(
        {Strategy{.id = "s1", .name = "Cheap banks", .rules = {}}}));
  }
  void save(const Strategy&, std::function<void(Outcome<void>)> done) override {
    done(Outcome<void>::success());
  }
  void remove(const std::string&, std::function<void(Outcome<void>)> done) override {
    ++removes;
    done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("offline"))));
  }
  int loads = 0;
  int removes = 0;
};

struct Case {
  const char* name;
  int width;
  bool listPage;
};

TEST(StrategyDelete, AFailedDeleteKeepsTheStrategyAndSaysSo) {
  for (const Case& c : {Case{"list, desktop", 1280, true}, Case{"matches, phone", 420, false},
                        Case{"matches, desktop", 1280, false}}) {
    SCOPED_TRACE(c.name);
    auto store = std::make_shared<RefusingStore>();
    test::UiTester t({.width = c.width, .height = 900});
    std::unique_ptr<ui::Page> page;
    if (c.listPage) {
      page = std::make_unique<StrategyListPage>();
    } else {
      page = std::make_unique<StrategyWatchlistDetailPage>("s1");
    }
    ui::PageHost& host = t.mountPage(
        std::move(page),
        {strategyStoreProvider.overrideWithValue(std::static_pointer_cast<StrategyStore>(store))});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Cheap banks"); }));
    t.settle();
    // The delete button: the phone app bar's, or the desktop header's "Delete".
    Gtk::Widget* button = t.find("strategy-delete");
    if (button == nullptr) {
      const auto all = t.findAll([](Gtk::Widget* w) {
        auto* hover = dynamic_cast<DeskHover*>(w);
        return hover != nullptr && hover->options().tooltip == "Delete";
      });
      ASSERT_FALSE(all.empty());
      button = all.front();
    }
    t.click(button);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete strategy?"); }));
    // The matches page asks in the app's dialog on the phone, in the desktop's on the desktop.
    if (!c.listPage) {
      const bool phone = c.width < 1000;
      EXPECT_EQ(t.find("AppDialog") != nullptr, phone);
      EXPECT_TRUE(t.hasText(phone ? "\"Cheap banks\" will be removed. This cannot be undone."
                                  : "\"Cheap banks\" will be removed."));
    }
    ASSERT_TRUE(t.tap("Delete"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Could not delete. Please try again."); }));
    EXPECT_EQ(store->removes, 1);
    EXPECT_FALSE(t.hasText("Delete strategy?"));
    // Still listed, still on this page; the list was not read again.
    const auto* list = t.container().read(strategyListProvider).value();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().id, "s1");
    EXPECT_EQ(store->loads, 1);
    EXPECT_TRUE(host.get_mapped());
    EXPECT_TRUE(t.hasText("Cheap banks"));
  }
}

}  // namespace
}  // namespace veltaro

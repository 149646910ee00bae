// Pull-to-refresh on a list that its own reload rebuilds: the indicator spins on whichever list
// is shown until the reload has answered, and a refresh that ends within its own start is marked.
#include "app/core/ui/refreshable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A read the test answers by hand: loading until `answer` or `fail`.
class HeldReadNotifier : public Notifier<AppState<int>> {
 public:
  AppState<int> build() override { return AppState<int>::success(0); }
  void reload() { setState(AppState<int>::loading()); }
  void answer(int v) { setState(AppState<int>::success(v)); }
  void fail() { setState(AppState<int>::error(ApiError{.message = "down"})); }
};
const NotifierProvider<HeldReadNotifier> heldReadProvider("heldReadProvider");

// The list is built by state, so the loading mark its pull sets rebuilds it.
class RebuiltListPage : public ui::Page {
 public:
  int pulls = 0;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    ProviderContainer* c = &ctx.container();
    return ui::consumer(ctx, [this, c](ui::BuildContext& b) -> Gtk::Widget* {
      const auto& s = b.watch(heldReadProvider);
      const std::string text =
          s.isLoading() ? "Reading" : "Rows " + std::to_string(s.data() ? *s.data() : -1);
      return ui::refreshable(ui::scroll(ui::text(text)), pull_,
                             [this, c](std::function<void()> done) {
                               ++pulls;
                               c->notifier(heldReadProvider).reload();
                               ui::whenSettled(*c, heldReadProvider, std::move(done));
                             });
    });
  }

 private:
  ui::PullRun pull_;
};

ui::Refreshable* shownList(test::UiTester& t) {
  auto all = t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w) != nullptr; });
  return all.size() == 1 ? dynamic_cast<ui::Refreshable*>(all.front()) : nullptr;
}

TEST(Refreshable, APullSpinsThroughTheRebuildItCausesUntilTheReadAnswers) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the read fails" : "the read answers");
    test::UiTester t({.width = 420, .height = 600});
    auto* page = new RebuiltListPage();
    t.mountPage(std::unique_ptr<ui::Page>(page));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rows 0"); }));
    ui::Refreshable* first = shownList(t);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->trigger());
    t.settle();
    // The loading mark built the list again: the new one spins, and no second read started.
    ASSERT_TRUE(t.hasText("Reading"));
    ui::Refreshable* rebuilt = shownList(t);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->gesture().refreshing());
    EXPECT_FALSE(rebuilt->trigger());
    EXPECT_EQ(page->pulls, 1);

    auto& n = t.container().notifier(heldReadProvider);
    if (fails) {
      n.fail();
    } else {
      n.answer(7);
    }
    t.settle();
    ui::Refreshable* after = shownList(t);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->gesture().refreshing());
    EXPECT_FALSE(after->endedAtOnce());
    if (!fails) {
      EXPECT_TRUE(t.hasText("Rows 7"));
    }

    // The next pull starts a read of its own.
    ASSERT_TRUE(after->trigger());
    t.settle();
    EXPECT_EQ(page->pulls, 2);
    n.answer(8);
    t.settle();
    ASSERT_NE(shownList(t), nullptr);
    EXPECT_FALSE(shownList(t)->gesture().refreshing());
  }
}

// A refresh that calls `done` before its start returns did not wait for anything: the list says
// so (the route crawl looks for it); one that waits does not.
TEST(Refreshable, ARefreshEndedWithinItsStartIsMarked) {
  test::UiTester t({.width = 420, .height = 600});
  std::function<void()> later;
  auto* atOnce =
      ui::refreshable(ui::scroll(ui::text("a")), [](std::function<void()> done) { done(); });
  auto* waits = ui::refreshable(ui::scroll(ui::text("b")),
                                [&](std::function<void()> done) { later = std::move(done); });
  t.mount(ui::column({ui::expanded(atOnce), ui::expanded(waits)}));
  ASSERT_TRUE(atOnce->trigger());
  ASSERT_TRUE(waits->trigger());
  EXPECT_FALSE(atOnce->gesture().refreshing());
  EXPECT_TRUE(atOnce->endedAtOnce());
  EXPECT_TRUE(waits->gesture().refreshing());
  ASSERT_TRUE(later);
  later();
  EXPECT_FALSE(waits->gesture().refreshing());
  EXPECT_FALSE(waits->endedAtOnce());
}

// Waiting on a read that is not loading ends at once; one that is ends at its first settled
// value, once, whatever follows.
TEST(Refreshable, WhenSettledEndsAtTheFirstSettledValue) {
  ProviderContainer c;
  auto keep = c.listen(heldReadProvider, [](const AppState<int>&) {});
  int ends = 0;
  ui::whenSettled(c, heldReadProvider, [&] { ++ends; });
  EXPECT_EQ(ends, 1);
  auto& n = c.notifier(heldReadProvider);
  n.reload();
  ui::whenSettled(c, heldReadProvider, [&] { ++ends; });
  n.reload();
  EXPECT_EQ(ends, 1);
  n.fail();
  EXPECT_EQ(ends, 2);
  n.answer(3);
  EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace veltaro

/*
 * Drives the journey page through two visits that share one in-memory store. The first visit ticks
 * tasks, ticks a whole step, takes screenshots at several widths and closes a card; the second
 * mounts a new page and expects the ticks to be read back. Only the ticks persist, since the card
 * closed in the first visit is open again in the second.
 */
#include "app/features/journey/pages/journey_page.h"

#include <gtest/gtest.h>

#include "app/features/journey/repositories/journey_storage.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(JourneyPage, TicksStepsAndKeepsThemAcrossVisits) {
  auto store = std::make_shared<test::MemorySecureStorage>();
  {
    test::UiTester t({.width = 420, .height = 900, .dark = false});
    t.mountPage(std::make_unique<JourneyPage>(),
                {journeySecureStorageProvider.overrideWithValue(store)});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your Progress"); }));
    EXPECT_TRUE(t.hasText("0 / 6 steps completed"));
    EXPECT_TRUE(t.hasText("0%"));
    EXPECT_TRUE(t.hasText("Why is this needed?"));  // the first card is open
    for (int i = 0; i < 5; ++i) {
      // Ticking the fifth and last task completes the step, which moves the count to 1 of 6 and
      // the figure to 17%.
      ASSERT_TRUE(t.tap("task:step_1_sub_" + std::to_string(i)));
      t.pump();
    }
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 / 6 steps completed"); }));
    EXPECT_TRUE(t.hasText("17%"));
    EXPECT_TRUE(t.hasText("5 / 5 tasks"));
    // A whole step at once, from its header's circle.
    ASSERT_TRUE(t.tap("step-check:step_4"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 / 6 steps completed"); }));
    EXPECT_TRUE(t.hasText("33%"));
    t.screenshot("journey-420-light");
    t.setDark(true);
    t.screenshot("journey-420-dark");
    for (auto [w, dark] : {std::pair{1280, true}, {1280, false}, {900, false}, {900, true}}) {
      t.setDark(dark);
      t.resize(w, 900);
      t.screenshot("journey-" + std::to_string(w) + (dark ? "-dark" : "-light"));
    }
    // Tapping the open card's header closes it.
    ASSERT_TRUE(t.tap("step:step_1"));
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Why is this needed?"); }));
    // The screen can change before the save has landed, so this waits for the stored text itself.
    // Leaving the block destroys the first tester, and the second visit depends on both steps
    // being in the store by then.
    ASSERT_TRUE(test::pumpUntil([&] {
      return JourneyProgress::fromJson(store->value(JourneyStorage::kKey).value_or(""))
                 .completedSteps(journeySteps()) == 2;
    }));
  }
  // The next visit reads the ticks back; the first card is open again.
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<JourneyPage>(),
              {journeySecureStorageProvider.overrideWithValue(store)});
  // The two steps are step_1, ticked task by task, and step_4, ticked from its header.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 / 6 steps completed"); }));
  EXPECT_TRUE(t.hasText("Why is this needed?"));
}

}  // namespace
}  // namespace veltaro

/*
 * Checks the progress tracker behind the share-market journey in three stages: the fixed step
 * content and its percentages, the ticking rules, and the stored JSON form. Ticks live in one
 * keyed list holding both task keys such as step_2_sub_2 and step ids such as step_1, so toggling
 * a task also has to keep its step's own entry current. The last test sends that list through
 * JourneyStorage and an in-memory store, where results arrive by callback and the test pumps until
 * they do.
 */
#include <gtest/gtest.h>

#include "app/features/journey/models/journey_step.h"
#include "app/features/journey/repositories/journey_storage.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(JourneyProgressTest, ContentKeysAndPercentages) {
  const auto& steps = journeySteps();
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].title, "Bank Account");
  EXPECT_EQ(steps[5].id, "step_6");
  // The step number in a key counts from one but the task index from zero, so the second step's
  // third task is step_2_sub_2.
  EXPECT_EQ(steps[1].subStepKey(2), "step_2_sub_2");
  for (const auto& s : steps) EXPECT_GE(s.subSteps.size(), 2u) << s.id;
  EXPECT_TRUE(steps[0].finalNote.has_value());
  EXPECT_FALSE(steps[2].finalNote.has_value());
  EXPECT_EQ(steps[0].subSteps[3].blocks[1].heading, "Note");

  // Shares are rounded to the nearest whole number, not cut: 1 of 6 is 16.67 and shows 17, while 2
  // of 6 is 33.33 and shows 33.
  const int expected[] = {0, 17, 33, 50, 67, 83, 100};
  for (int done = 0; done <= 6; ++done) EXPECT_EQ(journeyPercent(done, 6), expected[done]);
}

TEST(JourneyProgressTest, TickingTasksAndSteps) {
  const JourneyStep& step1 = journeySteps()[0];
  const JourneyStep& step2 = journeySteps()[1];
  JourneyProgress p;
  for (std::size_t i = 0; i < step1.subSteps.size(); ++i) p.toggleTask(step1, i);
  EXPECT_TRUE(p.complete(step1));
  EXPECT_TRUE(p.ticked("step_1"));
  EXPECT_EQ(p.completedSteps(journeySteps()), 1);

  // Unticking one task leaves the step incomplete and records false under its id.
  p.toggleTask(step1, 2);
  EXPECT_FALSE(p.complete(step1));
  EXPECT_FALSE(p.ticked("step_1"));
  EXPECT_EQ(p.tickedTasks(step1), 4);

  // A partly ticked step becomes complete, then clear, as a whole.
  for (std::size_t i : {0u, 1u, 3u}) p.toggleTask(step2, i);
  // Three of five tasks are ticked here, so the first toggle fills in the other two; only a
  // complete step is cleared by it.
  p.toggleStep(step2);
  EXPECT_EQ(p.tickedTasks(step2), 5);
  p.toggleStep(step2);
  EXPECT_EQ(p.tickedTasks(step2), 0);
  EXPECT_FALSE(p.ticked("step_2"));
}

TEST(JourneyProgressTest, StoredFormKeepsOrderAndReadsLeniently) {
  JourneyProgress p;
  p.set("step_2_sub_0", true);
  p.set("step_1_sub_0", false);
  p.set("other_key", true);
  // Entries keep the order they were first set in, false values are written out, and a key that
  // belongs to no step is kept.
  EXPECT_EQ(p.toJson(), R"({"step_2_sub_0":true,"step_1_sub_0":false,"other_key":true})");
  EXPECT_EQ(JourneyProgress::fromJson(p.toJson()), p);
  struct Case {
    const char* stored;
    std::size_t entries;
  };
  // Text that is not a JSON object gives empty progress instead of an error. Inside an object each
  // key is kept, but only the JSON value true counts as ticked.
  for (const Case& c : {Case{"", 0}, Case{"[]", 0}, Case{"null", 0}, Case{"not json", 0},
                        Case{R"({"a":1,"b":"true","c":true})", 3}}) {
    const auto read = JourneyProgress::fromJson(c.stored);
    EXPECT_EQ(read.entries().size(), c.entries) << c.stored;
  }
  const auto lenient = JourneyProgress::fromJson(R"({"a":1,"b":"true","c":true})");
  EXPECT_FALSE(lenient.ticked("a"));
  EXPECT_FALSE(lenient.ticked("b"));
  EXPECT_TRUE(lenient.ticked("c"));

  // The storage round trip under its key; a locked store fails the load.
  auto store = std::make_shared<test::MemorySecureStorage>();
  JourneyStorage storage(store);
  std::optional<Outcome<void>> saved;
  storage.save(p, [&](Outcome<void> r) { saved.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return saved.has_value(); }));
  EXPECT_EQ(store->value("share_market_journey_progress"), p.toJson());
  std::optional<Outcome<JourneyProgress>> loaded;
  storage.load([&](Outcome<JourneyProgress> r) { loaded.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return loaded.has_value(); }));
  EXPECT_EQ(loaded->value(), p);
  store->failingKeys.insert("share_market_journey_progress");
  // Without this reset the wait below would end at once on the earlier successful load.
  loaded.reset();
  storage.load([&](Outcome<JourneyProgress> r) { loaded.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return loaded.has_value(); }));
  EXPECT_FALSE(loaded->ok());
}

}  // namespace
}  // namespace veltaro

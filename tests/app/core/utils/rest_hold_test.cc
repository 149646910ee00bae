// The order a live list keeps under a resting pointer, and for how long.
#include "app/core/utils/rest_hold.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using std::chrono::milliseconds;

TEST(HeldOrder, KeepsTheHeldRowsWhereTheyWereAndAddsNewOnesLast) {
  struct Case {
    std::vector<std::string> held, now;
    std::vector<std::size_t> shown;
  };
  const std::vector<Case> cases = {
      // A push that reorders: the order held stands.
      {{"Banks", "Hydro", "Hotels"}, {"Hotels", "Banks", "Hydro"}, {1, 2, 0}},
      // One that came takes the place of one that left, so that the rows after it stay where
      // they were; those over go last, in their order; places no row came for close up.
      {{"Banks", "Hydro", "Hotels"}, {"Hotels", "Finance", "Banks"}, {2, 1, 0}},
      {{"Hydro", "Banks", "Hotels"}, {"Life", "Hotels", "Finance", "Banks"}, {0, 3, 1, 2}},
      {{"Banks"}, {"Life", "Banks", "Finance"}, {1, 0, 2}},
      {{"Banks", "Hydro", "Hotels", "Life"}, {"Life", "Banks"}, {1, 0}},
      // Nothing held yet: the new order.
      {{}, {"Hotels", "Banks"}, {0, 1}},
      {{"Banks"}, {}, {}},
      // A key twice in the new list: the held place takes the first, the other goes last.
      {{"Hydro", "Banks"}, {"Banks", "Hydro", "Banks"}, {1, 0, 2}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(heldOrder(cases[i].held, cases[i].now), cases[i].shown) << "case " << i;
  }
}

// One push after a few pointer moves: the order shown, by key.
TEST(RestHold, HoldsWhileThePointerRestsAndAMomentAfterItLeaves) {
  const std::vector<std::string> first{"PTUH", "NOUN", "ZKSN"};
  const std::vector<std::string> pushed{"ZKSN", "PTUH", "NOUN"};
  enum class Before { none, rests, left, leftLongAgo, restsAndAsks };
  struct Case {
    const char* what;
    Before before;
    milliseconds afterLeaving;  // from the leave to the push
    std::vector<std::string> shown;
    bool behind;
  };
  const std::vector<Case> cases = {
      {"no pointer", Before::none, milliseconds(0), pushed, false},
      {"pointer resting", Before::rests, milliseconds(0), first, true},
      {"the moment after it left", Before::left, milliseconds(599), first, true},
      {"once the moment has passed", Before::left, milliseconds(600), pushed, false},
      {"left long ago", Before::leftLongAgo, milliseconds(0), pushed, false},
      {"a sort asked for while holding", Before::restsAndAsks, milliseconds(0), pushed, false},
  };
  for (const auto& c : cases) {
    RestHold hold;
    RestHold::TimePoint t{};
    hold.arrange(first, t);
    if (c.before != Before::none) hold.enter(t);
    if (c.before == Before::left) {
      hold.leave(t);
      t += c.afterLeaving;
    }
    if (c.before == Before::leftLongAgo) {
      hold.leave(t);
      t += milliseconds(60000);
    }
    if (c.before == Before::restsAndAsks) hold.letGo();
    std::vector<std::string> shown;
    for (std::size_t i : hold.arrange(pushed, t)) shown.push_back(pushed[i]);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(hold.behind(), c.behind) << c.what;
  }
}

TEST(RestHold, CatchesUpOnceTheMomentAfterTheLeaveHasPassed) {
  RestHold hold;
  RestHold::TimePoint t{};
  hold.arrange({"A", "B"}, t);
  hold.enter(t);
  EXPECT_EQ(hold.endsAt(), std::nullopt);
  EXPECT_EQ(hold.arrange({"B", "A", "C"}, t), (std::vector<std::size_t>{1, 0, 2}));
  // A push the held order already matches leaves nothing to catch up.
  hold.leave(t);
  EXPECT_EQ(hold.endsAt(), t + RestHold::kAfterLeave);
  EXPECT_FALSE(hold.catchUpDue(t + milliseconds(599)));
  EXPECT_TRUE(hold.catchUpDue(t + milliseconds(600)));
  // Back on the list before the moment passed: still holding, the leave forgotten.
  hold.enter(t + milliseconds(300));
  EXPECT_TRUE(hold.holding(t + milliseconds(5000)));
  EXPECT_FALSE(hold.catchUpDue(t + milliseconds(5000)));
  // The next held push keeps the order the list showed since.
  EXPECT_EQ(hold.arrange({"C", "B", "A"}, t + milliseconds(5000)),
            (std::vector<std::size_t>{2, 1, 0}));
  hold.leave(t + milliseconds(5000));
  EXPECT_EQ(hold.arrange({"C", "B", "A"}, t + milliseconds(5600)),
            (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_FALSE(hold.catchUpDue(t + milliseconds(5600)));
}

// A row the push no longer has stays while the hold lasts: the owner shows it (as last shown)
// after the push's rows, and the list is behind until the hold ends, even where the kept row
// already stands last.
TEST(RestHold, KeepsTheRowsThatLeftWhileItHolds) {
  struct Case {
    const char* what;
    bool rests;
    bool asks;  // a sort asked for
    std::vector<std::string> pushed;
    std::vector<std::string> gone;
  };
  const std::vector<Case> cases = {
      {"no pointer", false, false, {"A", "C"}, {}},
      {"resting: one left", true, false, {"C", "A"}, {"B"}},
      {"resting: the last left", true, false, {"B", "A"}, {"C"}},
      {"resting: all left", true, false, {"D"}, {"A", "B", "C"}},
      {"resting: none left", true, false, {"C", "B", "A", "D"}, {}},
      {"a sort asked for", true, true, {"A", "C"}, {}},
  };
  for (const auto& c : cases) {
    RestHold hold;
    RestHold::TimePoint t{};
    hold.arrange({"A", "B", "C"}, t);
    if (c.rests) hold.enter(t);
    if (c.asks) hold.letGo();
    EXPECT_EQ(hold.gone(c.pushed, t), c.gone) << c.what;
    std::vector<std::string> keys = c.pushed;
    keys.insert(keys.end(), c.gone.begin(), c.gone.end());
    hold.arrange(keys, t);
    EXPECT_EQ(hold.behind(), c.rests && !c.asks) << c.what;
  }
  // The kept row stands last in the order held: still behind, and caught up once the moment
  // after the leave has passed.
  RestHold hold;
  RestHold::TimePoint t{};
  hold.arrange({"A", "B", "C"}, t);
  hold.enter(t);
  ASSERT_EQ(hold.gone({"A", "B"}, t), (std::vector<std::string>{"C"}));
  EXPECT_EQ(hold.arrange({"A", "B", "C"}, t), (std::vector<std::size_t>{0, 1, 2}));
  // Kept through the next push too.
  ASSERT_EQ(hold.gone({"B", "A"}, t), (std::vector<std::string>{"C"}));
  EXPECT_EQ(hold.arrange({"B", "A", "C"}, t), (std::vector<std::size_t>{1, 0, 2}));
  hold.leave(t);
  EXPECT_FALSE(hold.catchUpDue(t + std::chrono::milliseconds(599)));
  EXPECT_TRUE(hold.catchUpDue(t + RestHold::kAfterLeave));
  EXPECT_TRUE(hold.gone({"B", "A"}, t + RestHold::kAfterLeave).empty());
}

}  // namespace
}  // namespace veltaro

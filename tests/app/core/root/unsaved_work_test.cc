/*
 * Checks the list of open forms with unsaved work and the saving of them one after another. A form
 * is listed for as long as its entry lives and is asked at each query whether it is dirty. Saving
 * takes such a list and reports one overall result through a callback.
 */
#include "app/core/root/unsaved_work.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veltaro {
namespace {

std::vector<std::string> whatOf(const std::vector<UnsavedForm>& forms) {
  std::vector<std::string> out;
  for (const auto& f : forms) out.push_back(f.what);
  return out;
}

TEST(UnsavedWorkTest, OnlyLivingDirtyFormsAreAskedAbout) {
  UnsavedWork work;
  bool noteDirty = false;
  // The lambda reads the flag by reference, so changing it later changes the answer without adding
  // the form again.
  auto note = work.add({.what = "note", .dirty = [&] { return noteDirty; }});
  auto plan = work.add({.what = "plan", .dirty = [] { return true; }});
  EXPECT_EQ(whatOf(work.dirtyForms()), std::vector<std::string>{"plan"});
  noteDirty = true;
  EXPECT_EQ(whatOf(work.dirtyForms()), (std::vector<std::string>{"note", "plan"}));
  // A form that closed is gone from the list, also when its entry was moved on first.
  UnsavedWork::Entry moved = std::move(plan);
  // Ownership has passed to the other entry, so resetting the emptied one must not remove the
  // form.
  plan.reset();
  EXPECT_EQ(whatOf(work.dirtyForms()), (std::vector<std::string>{"note", "plan"}));
  moved.reset();
  { auto gone = std::move(note); }
  EXPECT_TRUE(work.dirtyForms().empty());
}

TEST(UnsavedWorkTest, SavingStopsAtTheFirstFormThatDoesNotStore) {
  struct Case {
    std::vector<std::optional<bool>> stores;  // none: the form cannot be stored from outside
    bool all;
    int asked;
  };
  // In the third case the first form stores, the second has no save function and ends the run, and
  // the third is never reached: one form asked, result false. An empty list counts as all stored.
  for (const Case& c : {Case{{true, true}, true, 2}, Case{{false, true}, false, 1},
                        Case{{true, std::nullopt, true}, false, 1}, Case{{}, true, 0}}) {
    int asked = 0;
    std::vector<UnsavedForm> forms;
    for (const auto& stores : c.stores) {
      UnsavedForm f{.what = "form", .dirty = [] { return true; }};
      if (stores) {
        f.save = [&asked, ok = *stores](std::function<void(bool)> done) {
          ++asked;
          done(ok);
        };
      }
      forms.push_back(f);
    }
    std::optional<bool> result;
    saveUnsavedForms(forms, [&](bool all) { result = all; });
    // The saves here answer at once, so the result must be there when the call returns.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.all);
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace
}  // namespace veltaro

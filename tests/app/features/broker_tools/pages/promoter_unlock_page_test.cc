// The lock-in tracker over an embedded cloud that an operator filled, on a fixed clock.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/features/broker_tools/pages/promoter_unlock_page.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// 2 March 2025 in Nepal (23:00 UTC on 1 March).
const std::int64_t kNow = parseDateTimeText("2025-03-01T23:00:00Z").microsecondsSinceEpoch;

TEST(PromoterUnlockPageTest, StatusesTypesSheetAndTheDesktopHandover) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ASSERT_TRUE(env.signUp("ops@example.com").ok());
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "ops@example.com", true).ok());
  ASSERT_TRUE(env.token(true).value().isAdmin());
  auto put = [&](const char* id, const char* symbol, const char* end, const char* type) {
    ASSERT_TRUE(
        env.set(std::string("promoter_unlocks/") + id, {{"symbol", symbol},
                                                        {"name", std::string(symbol) + " Limited"},
                                                        {"totalShare", 5000000},
                                                        {"lockedShare", 1250000},
                                                        {"allotmentDate", "2024-03-02"},
                                                        {"lockInEndDate", end},
                                                        {"type", type}})
            .ok());
  };
  put("a", "SOON", "2025-03-05", "promoter");
  put("b", "TODAY", "2025-03-02", "promoter");
  put("c", "LATER", "2025-06-01", "promoter");
  put("d", "MFUND", "2025-04-01", "mutual_fund");
  std::vector<Override> overrides = {cloudServicesProvider.overrideWithValue(env.services)};

  test::UiTester t({.width = 900, .height = 860, .dark = true});
  auto owned = std::make_unique<PromoterUnlockPage>([] { return kNow; });
  PromoterUnlockPage* page = owned.get();
  t.mountPage(std::move(owned), overrides);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SOON"); }, 20000));
  EXPECT_TRUE(t.hasText("LATER"));
  EXPECT_FALSE(t.hasText("TODAY"));
  EXPECT_FALSE(t.hasText("MFUND"));
  EXPECT_TRUE(t.hasText("3 days"));
  EXPECT_TRUE(t.hasText("25% of the company"));
  for (bool dark : {true, false}) {
    t.setDark(dark);
    for (int width : {900, 1280}) {
      t.resize(width, 860);
      t.settle();
      t.screenshot("lock-in-upcoming-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  t.resize(900, 860);  // the phone layout again

  // Ending today counts as unlocked.
  ASSERT_TRUE(t.tap("Unlocked"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TODAY"); }));
  EXPECT_TRUE(t.hasText("Today"));
  EXPECT_TRUE(t.hasText("12.5L shares free to sell"));
  ASSERT_TRUE(t.tap("Mutual Fund"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No unlocked Mutual Fund shares"); }));
  ASSERT_TRUE(t.tap("Upcoming"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("MFUND"); }));

  // The sheet explains the lock; closing it another way opens nothing.
  ASSERT_TRUE(t.tap("lock-in-MFUND"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open MFUND details"); }));
  EXPECT_TRUE(
      t.hasText("In 30 days, 12.5L shares held by the mutual funds, 25% of the company, "
                "become free to sell. Holders may or may not sell, but prices often move "
                "around the unlock date."));
  EXPECT_TRUE(t.hasText("1 year"));
  EXPECT_TRUE(t.hasText("Apr 1, 2025"));
  t.settle();
  t.screenshot("lock-in-sheet-1280-light");
  // The header stays above the list that scrolls, and on a narrow window a tile's value is
  // scaled down to fit rather than cut.
  auto inScroller = [](Gtk::Widget* w) {
    for (Gtk::Widget* up = w; up != nullptr; up = up->get_parent()) {
      if (dynamic_cast<Gtk::ScrolledWindow*>(up) != nullptr) return true;
    }
    return false;
  };
  EXPECT_TRUE(inScroller(t.findText("Locked shares")));
  // (the card behind the sheet carries the company name too, inside the page's scroller)
  EXPECT_FALSE(t.findAll([&](Gtk::Widget* w) {
                  auto* l = dynamic_cast<Gtk::Label*>(w);
                  return l != nullptr && l->get_text() == "MFUND Limited" && !inScroller(w);
                }).empty());
  t.resize(320, 860);
  t.settle();
  Gtk::Label* allotted = t.findText("Mar 2, 2024");
  ASSERT_NE(allotted, nullptr);
  EXPECT_FALSE(pango_layout_is_ellipsized(allotted->get_layout()->gobj()));
  t.screenshot("lock-in-sheet-320-light");
  t.resize(900, 860);

  // The desktop tool gets the chosen rows, the counts under the other choice, and the actions.
  const DeskLockInHandover h = page->deskHandover();
  ASSERT_EQ(h.rows.size(), 1u);
  EXPECT_EQ(h.rows[0].symbol, "MFUND");
  EXPECT_TRUE(h.upcomingSelected);
  ASSERT_EQ(h.sections.size(), 2u);
  EXPECT_EQ(h.sections[0].title, "Shares held by");
  EXPECT_EQ(h.sections[0].options[0].count, 2);  // upcoming promoter lock-ins
  EXPECT_TRUE(h.sections[0].options[1].selected);
  EXPECT_EQ(h.sections[1].options[1].count, 0);  // unlocked mutual-fund lock-ins
  EXPECT_EQ(h.sections[1].options[0].tone, DeskLockInTone::warning);
  h.sections[0].options[0].onSelect();
  ASSERT_TRUE(t.pumpUntil([&] { return page->choice().type == PromoterUnlockType::promoter; }));
}

}  // namespace
}  // namespace veltaro

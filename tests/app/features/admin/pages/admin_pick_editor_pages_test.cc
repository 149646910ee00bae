// The research pick editors over an embedded cloud: an operator edits, publishes and deletes a
// pick; a plain account's writes are refused by the store and say so; the console lists its
// tiles. Screenshots in both themes at 1280 and 900 px.
#include "app/features/admin/pages/admin_pick_editor_pages.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/admin/pages/admin_dashboard_page.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"
#include "app/features/research/models/breakout_stock_model.h"
#include "app/features/research/models/sip_stock_model.h"
#include "app/features/research/models/stocks_near_support_model.h"
#include "app/features/research/models/weekly_trade_setup_model.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The last path segment, the id set in seedPick and the "admin-menu-pick-1" widget name all carry
// the same id, so they change together.
const char* const kPick = "premium_content/sip_stocks/items/pick-1";

// Each test runs on its own fixture object, and with it its own env, so accounts, claims and
// documents don't carry over from one test to the next. Tests call signIn before anything is
// written, because writes go to the store as the signed-in account.
class AdminEditorTest : public ::testing::Test {
 protected:
  // An ASSERT in a helper returns from the helper only: the test body still runs on after a
  // failure here, so the first reported failure is the one to read.
  void signIn(bool admin) {
    ASSERT_TRUE(env.cloud.signUp(admin ? "ops@example.com" : "plain@example.com").ok());
    if (admin) {
      // The claim goes straight into the cloud's database file and is keyed by e-mail, so the
      // sign-up has to come first.
      ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
      // The token from the sign-up predates the claim. Asking for a new one brings the claim into
      // the session, and the check stops the helper if it didn't arrive.
      ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
    }
  }
  // Writes a draft as the signed-in operator. Publication is left at the model's default, which
  // the list shows as "Draft", and the amount of 500 is what the card shows as "Rs. 500/month".
  void seedPick() {
    SipStockModel m;
    m.id = "pick-1";
    m.stockSymbol = "NABIL";
    m.stockName = "Nabil Bank Limited";
    m.suggestedSipAmount = 500;
    m.targetPrice = 650;
    m.targetDuration = "3 years";
    m.reasons = {"Strong deposits", "Steady dividend"};
    m.createdAt = parseDateTimeText("2025-01-05T10:00:00");
    m.createdBy = "analyst-1";
    CloudJson doc = m.toFirestore();
    // A save that rebuilt the document from the form's fields alone would drop this one, so
    // finding it afterwards shows that edits and publishing leave unknown fields in place.
    doc["extraNote"] = "kept by edits";  // a field no form shows
    ASSERT_TRUE(env.cloud.set(kPick, doc).ok());
  }
  // Reads the store, not the page, and does so as the current account, which must be allowed to
  // see drafts.
  CloudJson stored(const std::string& path = kPick) { return env.cloud.get(path).value().data; }
  // Opens the entry's menu, then its edit sheet. Each wait comes before the next tap because the
  // target isn't on screen until the previous tap has taken effect.
  void edit(test::UiTester& t, const std::string& id) {
    ASSERT_TRUE(t.tap("admin-menu-" + id));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit"); }));
    ASSERT_TRUE(t.tap("Edit"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Entry"); }));
  }
  // Opens a drop-down and takes one of its entries (the last match lies on top).
  void pick(test::UiTester& t, const std::string& dropdown, const std::string& entry) {
    ASSERT_TRUE(t.tap(dropdown)) << dropdown;
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(entry); })) << entry;
    ASSERT_TRUE(t.tap(entry)) << entry;
    // Callers check the hints right after this returns without waiting themselves, so the choice
    // has to have reached the screen by now.
    t.settle();
  }

  // Testers are locals of the test bodies, so they and their mounted pages are destroyed before
  // env.
  test::AuthTestEnv env;
};

TEST_F(AdminEditorTest, OperatorEditsPublishesAndDeletesAPick) {
  signIn(true);
  seedPick();
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminSipStocksPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 30000));
  EXPECT_TRUE(t.hasText("Draft"));
  EXPECT_TRUE(t.hasText("Rs. 500/month"));
  t.screenshot("admin-sip-list-light-1280");

  // Edit: an unreadable amount is refused, never stored as 0.
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit"); }));
  ASSERT_TRUE(t.tap("Edit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Entry"); }));
  // A comma is not taken as a decimal point, nor skipped: the text must become neither 12.5 nor
  // 125.
  ASSERT_TRUE(t.enter("Suggested SIP Amount (Rs.)", "12,5"));
  t.settle();
  EXPECT_FALSE(t.hasText("Invalid"));  // checked at the save, not while typing
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Invalid"); }));
  // The seeded 500 is still stored, so the refused save wrote nothing. The sheet stays open, and
  // the next entry goes into the same field.
  EXPECT_EQ(stored()["suggestedSipAmount"], 500.0);
  t.screenshot("admin-sip-sheet-light-1280");
  ASSERT_TRUE(t.enter("Suggested SIP Amount (Rs.)", "750.5"));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Updated"); }, 30000));
  // The card rounds to whole rupees while the store keeps the fraction. 750.5 lies exactly halfway
  // and must go up to 751; rounding halves to the even number would show 750.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 751/month"); }, 30000));
  CloudJson doc = stored();
  EXPECT_EQ(doc["suggestedSipAmount"], 750.5);
  // The operator who saves does not replace the analyst who created the pick.
  EXPECT_EQ(doc["createdBy"], "analyst-1");
  EXPECT_EQ(doc["extraNote"], "kept by edits");
  EXPECT_EQ(doc["reasons"].size(), 2u);

  // Publish from the menu: only the publication changes.
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Publish"); }));
  ASSERT_TRUE(t.tap("Publish"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Published"); }, 30000));
  // The earlier doc was read before publishing, so the document has to be fetched again.
  doc = stored();
  EXPECT_EQ(doc["isPublished"], true);
  EXPECT_FALSE(doc["publishedAt"].is_null());
  EXPECT_EQ(doc["extraNote"], "kept by edits");
  t.resize(900, 900);
  t.screenshot("admin-sip-list-light-900");
  t.setDark(true);
  t.screenshot("admin-sip-list-dark-900");
  t.resize(1280, 900);
  t.screenshot("admin-sip-list-dark-1280");

  // Delete asks first; Cancel keeps the pick.
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete NABIL?"); }));
  ASSERT_TRUE(t.tap("Cancel"));
  // Cancelling brings up no new text to wait for, so the page is left to come to rest before the
  // store is read.
  t.settle();
  EXPECT_TRUE(env.cloud.get(kPick).value().exists);
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete NABIL?"); }));
  // This second "Delete" is the dialog's confirmation; the one before it was the menu entry.
  ASSERT_TRUE(t.tap("Delete"));
  // The only pick is gone, so the list falls back to its empty text.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No SIP Stocks"); }, 30000));
  EXPECT_FALSE(env.cloud.get(kPick).value().exists);
}

TEST_F(AdminEditorTest, ATradeSetupsTypeIsChosenByItsChips) {
  signIn(true);
  const char* const path = "premium_content/weekly_trade_setup/items/setup-1";
  WeeklyTradeSetupModel m;
  m.id = "setup-1";
  m.stockSymbol = "NICA";
  m.stockName = "NIC Asia Bank";
  m.date = parseDateTimeText("2025-01-05T10:00:00");
  m.createdAt = m.date;
  ASSERT_TRUE(env.cloud.set(path, m.toFirestore()).ok());
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminWeeklyTradeSetupPage>(), env.overrides());
  // No trade type was set on the model, so "Swing" is its default. Choosing Positional later is
  // therefore a real change.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NICA") && t.hasText("Swing"); }, 30000));
  {  // The card's four levels share one box, the minor ones over the major ones.
    Gtk::Widget* box = t.find("admin-weekly-levels");
    ASSERT_NE(box, nullptr);
    for (const char* label : {"Minor Support", "Minor Resist.", "Major Support", "Major Resist."}) {
      Gtk::Label* shown = t.findText(label);
      ASSERT_NE(shown, nullptr) << label;
      // is_ancestor asks whether the label lies inside the box, not the other way round.
      EXPECT_TRUE(shown->is_ancestor(*box)) << label;
    }
  }
  edit(t, "setup-1");
  // Key Observations wraps over three lines, but Enter starts no new one.
  auto* notes = dynamic_cast<Gtk::TextView*>(t.find("admin-field-Key Observations"));
  ASSERT_NE(notes, nullptr);
  // The text is set on the buffer directly, while the Enter below arrives as a key press at the
  // focused widget, which is the path under test.
  notes->get_buffer()->set_text("Holds above 450");
  notes->grab_focus();
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.tap("admin-trade-type-Positional"));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Updated"); }, 30000));
  // The chip's label is capitalised, the stored value is lower case.
  EXPECT_EQ(stored(path)["tradeType"], "positional");
  // Exact equality leaves no room for a line break in the stored text.
  EXPECT_EQ(stored(path)["keyObservations"], "Holds above 450");
}

TEST_F(AdminEditorTest, APlainAccountsWritesAreRefusedAndSaySo) {
  // Seeded and listed by the operator, whose claim is then revoked (the token is not renewed).
  signIn(true);
  seedPick();
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  t.mountPage(std::make_unique<AdminSipStocksPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 30000));
  // The claim is withdrawn only once the list is loaded, since a plain account could not read the
  // draft. The page keeps its operator session, so Publish can still be tapped and the refusal
  // comes from the store.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", false).ok());
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Publish"); }));
  ASSERT_TRUE(t.tap("Publish"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        for (const auto& s : t.texts())
          if (s.rfind("Error: ", 0) == 0) return true;
        return false;
      },
      30000));
  // Read back as an operator: the draft is not the plain account's to read.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
  ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  EXPECT_EQ(stored()["isPublished"], false);
}

TEST_F(AdminEditorTest, TheConsoleListsItsTiles) {
  signIn(true);
  test::UiTester t({.width = 1280, .height = 1000, .dark = false});
  t.mountPage(std::make_unique<AdminDashboardPage>(), env.overrides());
  // The texts are checked right after mounting with no wait, so the console must show them without
  // loading anything first.
  for (const char* text : {"Admin Panel", "Premium Content Management", "Weekly Market Summary",
                           "Learn & Grow", "Data Management", "Feedback Queue", "App Settings"})
    EXPECT_TRUE(t.hasText(text)) << text;
  t.screenshot("admin-console-light-1280");
  t.setDark(true);
  t.resize(900, 1000);
  t.screenshot("admin-console-dark-900");
}

// The text drop-downs show their hint while nothing offered is chosen; a stored text that is
// none of the offered ones shows the hint and is written back unless another one is chosen.
TEST_F(AdminEditorTest, TextDropDownsShowTheirHintsAndKeepUnofferedTexts) {
  signIn(true);
  const std::string support = "premium_content/stocks_near_support/items/sup-1";
  StocksNearSupportModel s;
  s.id = "sup-1";
  s.date = parseDateTimeText("2025-01-05T10:00:00");
  s.stockSymbol = "NABIL";
  s.stockName = "Nabil Bank";
  s.immediateSupport = 500;
  s.immediateResistance = 540;
  s.majorSupport = 480;
  s.majorResistance = 560;
  s.nextSupport = 470;
  s.nextResistance = 580;
  s.supportType = "Round Number";  // none of the offered types
  s.createdAt = s.date;
  s.createdBy = "analyst-1";
  ASSERT_TRUE(env.cloud.set(support, s.toFirestore()).ok());
  const std::string breakout = "premium_content/breakout_stock/items/brk-1";
  BreakoutStockModel b;
  b.id = "brk-1";
  // Day low and next resistance stay unset here; the checks on the sheet below rely on both being
  // 0.
  b.date = s.date;
  b.stockSymbol = "NICA";
  b.stockName = "NIC Asia";
  b.breakoutLevel = 900;
  b.createdAt = s.date;
  b.createdBy = "analyst-1";
  ASSERT_TRUE(env.cloud.set(breakout, b.toFirestore()).ok());

  {
    // The block ends this tester before the one for the breakout page is created.
    test::UiTester t({.width = 1280, .height = 1000, .dark = false});
    t.mountPage(std::make_unique<AdminStocksNearSupportPage>(), env.overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 30000));
    edit(t, "sup-1");
    // The two hints show for different reasons: the stored support type is not among the offered
    // ones, while no trend direction was set at all.
    EXPECT_TRUE(t.hasText("Select support type"));
    EXPECT_TRUE(t.hasText("Select trend direction"));
    pick(t, "admin-field-Trend Direction", "Sideways");
    EXPECT_FALSE(t.hasText("Select trend direction"));
    EXPECT_TRUE(t.hasText("Select support type"));
    t.screenshot("admin-support-sheet-light-1280");
    ASSERT_TRUE(t.tap("admin-save"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Updated successfully"); }, 30000));
    CloudJson doc = stored(support);
    // The untouched drop-down showed only its hint, yet the save wrote the old text back instead
    // of clearing it.
    EXPECT_EQ(doc["supportType"], "Round Number");
    EXPECT_EQ(doc["trendDirection"], "Sideways");
    edit(t, "sup-1");
    pick(t, "admin-field-Support Type", "Swing Low Support");
    EXPECT_FALSE(t.hasText("Select support type"));
    ASSERT_TRUE(t.tap("admin-save"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Swing Low Support"); }, 30000));
    EXPECT_EQ(stored(support)["supportType"], "Swing Low Support");
  }

  test::UiTester t({.width = 1280, .height = 1000, .dark = false});
  t.mountPage(std::make_unique<AdminBreakoutStockPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NICA"); }, 30000));
  edit(t, "brk-1");
  EXPECT_TRUE(t.hasText("Select breakout type"));
  // A level of 0 opens empty, the next resistance as its number.
  auto fieldText = [&](const std::string& name) {
    auto* entry = dynamic_cast<Gtk::Entry*>(t.find(name));
    return entry == nullptr ? std::string("(none)") : std::string(entry->get_text());
  };
  EXPECT_EQ(fieldText("admin-field-Breakout Level (Resistance Broken)"), "900.0");
  EXPECT_EQ(fieldText("admin-field-Day Low"), "");
  EXPECT_EQ(fieldText("admin-field-Next Resistance"), "0.0");
  pick(t, "admin-field-Breakout Type", "Retest Done");
  t.setDark(true);
  t.screenshot("admin-breakout-sheet-dark-1280");
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Retest Done"); }, 30000));
  EXPECT_EQ(stored(breakout)["breakoutType"], "Retest Done");
  // The field left empty is saved as 0, unlike unreadable text such as "12,5", which stops a save.
  EXPECT_EQ(stored(breakout)["dayLow"], 0.0);
}

}  // namespace
}  // namespace veltaro

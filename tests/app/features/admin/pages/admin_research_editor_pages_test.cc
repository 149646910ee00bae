// The editors of weekly summaries, watchlists, NEPSE news and breakout alerts over an embedded
// cloud, used as an operator: records added, edited (fields the form does not show kept),
// published from the card (only the publication written) and deleted. Screenshots in both
// themes at 1280 and 900 px.
#include "app/features/admin/pages/admin_research_editor_pages.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/admin/pages/admin_weekly_watchlist_page.h"
#include "app/features/research/models/breakout_alert_model.h"
#include "app/features/research/models/weekly_summary_model.h"
#include "app/features/research/models/weekly_watchlist_model.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Drives the admin editors through a UI tester against an embedded cloud, checking both the text
// on screen and the document that ends up stored. The account is made an admin before a page is
// mounted, and a page works on the same cloud the assertions read. Each test waits for the first
// list to load before it taps anything, then moves through sheet, save and card. Since a write
// finishes some time after the tap, a message or a card's new text is awaited before a changed
// document is read back.
class AdminResearchEditorTest : public ::testing::Test {
 protected:
  // The account must exist before the claim can be set on it, and the token is asked for last so
  // that it carries the claim. Withdrawing the claim at the end of the breakout test shows that a
  // token already held does not follow a change in the database. A failed assertion here keeps the
  // test body from running.
  void SetUp() override {
    ASSERT_TRUE(env.cloud.signUp("ops@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // Returns a snapshot by value, so it has to be called again after a write; a doc read earlier
  // goes on showing the old fields.
  CloudJson stored(const std::string& path) { return env.cloud.get(path).value().data; }
  bool exists(const std::string& path) { return env.cloud.get(path).value().exists; }
  // Sets the text of a multi-line field.
  void typeLines(test::UiTester& t, const std::string& name, const std::string& text) {
    // The cast gives null both when no widget has the name and when the widget is not a text view,
    // so the assertion covers both. Like the other helpers' assertions it ends only this helper:
    // the test records the failure and runs on.
    auto* view = dynamic_cast<Gtk::TextView*>(t.find(name));
    ASSERT_NE(view, nullptr) << name;
    view->get_buffer()->set_text(text);
  }
  // The id is the document's id, either seeded by the test or read back from a query, because the
  // card's menu button is named after it. The entry is awaited before the tap since the menu opens
  // some time after its button is pressed.
  void menu(test::UiTester& t, const std::string& id, const std::string& entry) {
    ASSERT_TRUE(t.tap("admin-menu-" + id));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(entry); }));
    ASSERT_TRUE(t.tap(entry));
  }
  // The menu entry and the dialog's button both read "Delete", so a tap by text could hit either.
  // "Edit" belongs to the menu alone at that moment, which makes its disappearance the sign that
  // the menu has closed.
  void deleteAndConfirm(test::UiTester& t, const std::string& id, const std::string& question) {
    menu(t, id, "Delete");
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(question); })) << question;
    // The dialog's own button, not the menu's entry beneath it.
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Edit"); }));
    ASSERT_TRUE(t.tap("Delete"));
  }
  // Opens a drop-down and takes one of its entries (the last match lies on top).
  void pick(test::UiTester& t, const std::string& dropdown, const std::string& entry) {
    ASSERT_TRUE(t.tap(dropdown)) << dropdown;
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(entry); })) << entry;
    ASSERT_TRUE(t.tap(entry)) << entry;
    t.settle();
  }
  // Joins the texts on screen into one line for a failure message, so that a timed-out wait tells
  // what the page showed instead.
  static std::string shown(test::UiTester& t) {
    std::string all;
    for (const auto& s : t.texts()) all += s + " | ";
    return all;
  }
  // Matches only texts that begin with "Error: " and leaves the rest open, so the test does not
  // depend on the store's wording.
  bool showsError(test::UiTester& t) {
    for (const auto& s : t.texts())
      if (s.rfind("Error: ", 0) == 0) return true;
    return false;
  }

  // The framework builds a new fixture for each test, so no documents carry over and the waits for
  // an empty list hold in whatever order the tests run.
  test::AuthTestEnv env;
};

TEST_F(AdminResearchEditorTest, WeeklySummaryAddedEditedPublishedAndDeleted) {
  test::UiTester t({.width = 1280, .height = 1000, .dark = false});
  t.mountPage(std::make_unique<AdminWeeklySummaryPage>(), env.overrides());
  // Waits that depend on an answer from the cloud get the long limit of 30000; opening a sheet or
  // showing a field's complaint is local and keeps the tester's default.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Weekly Summaries"); }, 30000));

  ASSERT_TRUE(t.tap("admin-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Weekly Summary"); }));
  EXPECT_TRUE(t.hasText("Start Date"));
  // Saving the untouched form must report its missing fields together: one message is awaited and
  // the other is then expected without a further wait.
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Closing index is required"); }));
  EXPECT_TRUE(t.hasText("Major news is required"));
  // With its commas dropped this would read 2345.5, the very value entered later. It must be
  // refused rather than repaired, and the other fields are filled properly so that the index is
  // what holds the save back.
  ASSERT_TRUE(t.enter("Closing Index", "2,34,5.5"));
  ASSERT_TRUE(t.enter("Change (pts)", "28.75"));
  ASSERT_TRUE(t.enter("Change %", "1.25"));
  ASSERT_TRUE(t.enter("Weekly Turnover", "12500000000"));
  typeLines(t, "admin-field-Major News", "Banks led the week");
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a valid number"); }));
  ASSERT_TRUE(t.enter("Closing Index", "2345.5"));
  t.screenshot("admin-weekly-summary-sheet-light-1280");
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Summary added successfully"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NEPSE: 2345.50"); }, 30000));
  EXPECT_TRUE(t.hasText("+1.25%"));
  EXPECT_TRUE(t.hasText("Draft"));

  // The summary as stored, with sectors the page never shows.
  auto items =
      env.cloud.query(Query::collection("premium_content/weekly_summary/items")).value().docs;
  // The save chose the document's id, so the test can learn it only from the query; a single
  // result also shows that the refused attempts stored nothing.
  ASSERT_EQ(items.size(), 1u);
  const std::string id = items[0].id;
  const std::string path = "premium_content/weekly_summary/items/" + id;
  CloudJson doc = stored(path);
  EXPECT_EQ(doc["closingIndex"], 2345.5);
  EXPECT_EQ(doc["majorNews"], "Banks led the week");
  // A draft must lack the key altogether, which is stricter than holding a null there.
  EXPECT_FALSE(doc.contains("publishedAt"));
  doc["sectorPerformance"] =
      CloudJson::array({{{"sectorName", "Banking"}, {"change", 12.0}, {"changePercent", 1.1}}});
  // The page does not show sectors, so the index is changed in the same write: "NEPSE: 2400.00"
  // proves that the reload fetched this document before Edit opens it.
  doc["closingIndex"] = 2400.0;
  ASSERT_TRUE(env.cloud.set(path, doc).ok());
  t.key(GDK_KEY_F5);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NEPSE: 2400.00"); }, 30000));

  // Edit: the number shows as stored and the sectors stay.
  menu(t, id, "Edit");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Summary"); }));
  ASSERT_TRUE(t.enter("Change %", "-0.5"));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Summary updated successfully"); }, 30000))
      << shown(t);
  // The success message does not prove that the list was read again, so the card's own figure is
  // awaited too; -0.5 is shown with two decimals.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("-0.50%"); }, 30000));
  doc = stored(path);
  EXPECT_EQ(doc["nepseIndexChangePercent"], -0.5);
  EXPECT_EQ(doc["sectorPerformance"].size(), 1u);

  // Publish from the card: the flag and the time of the change only.
  menu(t, id, "Publish");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Published"); }, 30000));
  doc = stored(path);
  EXPECT_EQ(doc["isPublished"], true);
  EXPECT_EQ(doc["sectorPerformance"].size(), 1u);
  t.screenshot("admin-weekly-summary-list-light-1280");
  t.setDark(true);
  t.resize(900, 1000);
  t.screenshot("admin-weekly-summary-list-dark-900");

  // The test never enters a week, so the dates are the sheet's own and the question cannot be
  // written out as fixed text. The model must be read before the delete, while the document still
  // exists.
  WeeklySummaryModel m = WeeklySummaryModel::fromFirestore(env.cloud.get(path).value());
  deleteAndConfirm(t, id, "Delete summary for " + m.weekRangeDisplay() + "?");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Weekly Summaries"); }, 30000));
  EXPECT_FALSE(exists(path));
}

TEST_F(AdminResearchEditorTest, WeeklyWatchlistStocksChangeOnlyWhenTheWatchlistIsSaved) {
  const std::string path = "premium_content/weekly_watchlist/items/wl-1";
  WeeklyWatchlistModel w;
  w.id = "wl-1";
  // Both dates lie in the same month and year, so the card and the delete question name these
  // once: "Jan 5 - 11, 2025".
  w.weekStartDate = parseDateTimeText("2025-01-05T10:00:00");
  w.weekEndDate = parseDateTimeText("2025-01-11T10:00:00");
  // The order matters because the sheet's controls are named by position: NICA is entry 1 until
  // NABIL is removed, and entry 0 from then on.
  w.stocks = {{"NABIL", "Nabil Bank", 500, "Breakout above 520", TriggerType::breakout, 480, 520},
              {"NICA", "NIC Asia", 700, "Sector strength", TriggerType::sectorStrength, 0, 0}};
  w.summary = "Kept by edits";
  w.createdAt = parseDateTimeText("2025-01-05T10:00:00");
  // Seeded before the page is mounted, so the first load already finds it.
  ASSERT_TRUE(env.cloud.set(path, w.toFirestore()).ok());

  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  t.mountPage(std::make_unique<AdminWeeklyWatchlistPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Jan 5 - 11, 2025"); }, 30000));
  EXPECT_TRUE(t.hasText("2 stocks"));
  t.screenshot("admin-weekly-watchlist-list-dark-900");

  menu(t, "wl-1", "Edit");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stocks (2)"); }));
  // The second entry: its empty levels show as 0.0; a price with a separator is refused.
  ASSERT_TRUE(t.tap("admin-stock-edit-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Stock"); }));
  // A comma here could mean 12.50 or 1250, so the text is refused instead of guessed at.
  ASSERT_TRUE(t.enter("Current Price", "12,50"));
  ASSERT_TRUE(t.tap("admin-stock-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a valid number"); }));
  ASSERT_TRUE(t.enter("Current Price", "725.5"));
  t.screenshot("admin-weekly-watchlist-stock-sheet-dark-900");
  ASSERT_TRUE(t.tap("admin-stock-save"));
  // A stock's save reports itself only by closing the inner sheet; the watchlist sheet beneath
  // stays open and holds the new price until its own save.
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Edit Stock"); }));
  EXPECT_EQ(stored(path)["stocks"][1]["currentPrice"], 700.0);  // not written yet

  // Removing the first entry keeps the second in its place; the save writes both changes.
  ASSERT_TRUE(t.tap("admin-stock-remove-0"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stocks (1)"); }));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Watchlist updated successfully"); }, 30000));
  CloudJson doc = stored(path);
  // The stored list was NABIL at 500 and NICA at 700. Editing entry 1 gives NICA 725.5, and
  // removing entry 0 leaves that as the sole entry, with the trigger type nobody touched.
  ASSERT_EQ(doc["stocks"].size(), 1u);
  EXPECT_EQ(doc["stocks"][0]["symbol"], "NICA");
  EXPECT_EQ(doc["stocks"][0]["currentPrice"], 725.5);
  EXPECT_EQ(doc["stocks"][0]["triggerType"], "sectorStrength");
  EXPECT_EQ(doc["summary"], "Kept by edits");

  // Without stocks a watchlist is not saved.
  menu(t, "wl-1", "Edit");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stocks (1)"); }));
  ASSERT_TRUE(t.tap("admin-stock-remove-0"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No stocks added"); }));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please add at least one stock"); }));
  ASSERT_TRUE(t.tap("admin-add-stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Tap to select stock"); }));
  ASSERT_TRUE(t.tap("admin-stock-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please select a stock"); }));
  // The stock sheet lies on top of the watchlist sheet, so it is closed first.
  ASSERT_TRUE(t.tap("admin-stock-sheet-close"));
  ASSERT_TRUE(t.tap("admin-sheet-close"));
  t.settle();
  // The sheet held no stocks when it was closed, yet the store still has one: closing without a
  // save throws the removal away.
  EXPECT_EQ(stored(path)["stocks"].size(), 1u);

  menu(t, "wl-1", "Publish");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Published"); }, 30000));
  EXPECT_EQ(stored(path)["isPublished"], true);
  // Publishing from the card must not pick up the emptied list from the abandoned sheet.
  EXPECT_EQ(stored(path)["stocks"].size(), 1u);
  deleteAndConfirm(t, "wl-1", "Delete watchlist for Jan 5 - 11, 2025?");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Watchlists"); }, 30000));
  EXPECT_FALSE(exists(path));
}

TEST_F(AdminResearchEditorTest, NewsItemKeepsOnlyWebLinksAndTrimmedLists) {
  test::UiTester t({.width = 1280, .height = 1000, .dark = true});
  t.mountPage(std::make_unique<AdminNepseNewsPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No News Added"); }, 30000));
  ASSERT_TRUE(t.tap("admin-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add NEPSE News"); }));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Title is required"); }));
  EXPECT_TRUE(t.hasText("Content is required"));
  ASSERT_TRUE(t.enter("Title", "Policy rate cut"));
  typeLines(t, "admin-field-Content", "The central bank cut its policy rate.");
  typeLines(t, "admin-field-Market Impact", "Cheaper credit for banks");
  pick(t, "admin-field-Impact Type", "Positive");
  // Cut at the commas this gives " Banking ", an empty piece, " Insurance" and another empty
  // piece. Trimming and dropping the empty ones leaves Banking and Insurance.
  ASSERT_TRUE(t.enter("Affected Sectors", " Banking ,, Insurance,"));
  // The mixed case is deliberate input: symbols are trimmed but stored as typed, so "nabil" stays
  // in lower case.
  ASSERT_TRUE(t.enter("Affected Stocks", "nabil, NICA"));
  // The text has a scheme, only not an accepted one, so a check for any scheme at all would let it
  // through.
  ASSERT_TRUE(t.enter("Source URL (Optional)", "javascript:alert(1)"));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter an http or https link"); }));
  ASSERT_TRUE(t.enter("Source URL (Optional)", "https://example.com/rate"));
  t.screenshot("admin-nepse-news-sheet-dark-1280");
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("News added successfully"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Cheaper credit for banks"); }, 30000));
  EXPECT_TRUE(t.hasText("Positive"));

  auto items = env.cloud.query(Query::collection("premium_content/nepse_news/items")).value().docs;
  ASSERT_EQ(items.size(), 1u);
  const std::string id = items[0].id;
  const std::string path = "premium_content/nepse_news/items/" + id;
  CloudJson doc = stored(path);
  EXPECT_EQ(doc["affectedSectors"], CloudJson::array({"Banking", "Insurance"}));
  EXPECT_EQ(doc["affectedStocks"], CloudJson::array({"nabil", "NICA"}));
  EXPECT_EQ(doc["sourceUrl"], "https://example.com/rate");
  EXPECT_EQ(doc["impactType"], "positive");
  // Kept as a copy, since doc is replaced by the published document before the two dates are
  // compared.
  const CloudJson dated = doc["publishedDate"];

  // The card's Publish leaves the date; it is the only change.
  menu(t, id, "Publish");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Published"); }, 30000));
  doc = stored(path);
  EXPECT_EQ(doc["isPublished"], true);
  EXPECT_EQ(doc["publishedDate"], dated);
  t.resize(900, 1000);
  t.screenshot("admin-nepse-news-list-dark-900");
  t.setDark(false);
  t.screenshot("admin-nepse-news-list-light-900");

  deleteAndConfirm(t, id, "Delete \"Policy rate cut\"?");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No News Added"); }, 30000));
  EXPECT_FALSE(exists(path));
}

// What the store would refuse shows under its field, and nothing is written until it fits.
TEST_F(AdminResearchEditorTest, AFieldOutsideTheStoresBoundsIsShownAndNotSaved) {
  test::UiTester t({.width = 1280, .height = 1000, .dark = false});
  t.mountPage(std::make_unique<AdminNepseNewsPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No News Added"); }, 30000));
  ASSERT_TRUE(t.tap("admin-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add NEPSE News"); }));
  // Both texts are one character over their bounds, so both messages must appear from a single
  // save. Market Impact gets a text that is accepted later, which leaves the two lengths as the
  // only complaints.
  ASSERT_TRUE(t.enter("Title", std::string(201, 'T')));
  typeLines(t, "admin-field-Content", std::string(20001, 'c'));
  typeLines(t, "admin-field-Market Impact", "Cheaper credit for banks");
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("At most 200 characters"); }));
  EXPECT_TRUE(t.hasText("At most 20,000 characters"));
  t.screenshot("admin-nepse-news-refused-light-1280");
  const Query items = Query::collection("premium_content/nepse_news/items");
  EXPECT_TRUE(env.cloud.query(items).value().docs.empty());

  // At the bounds the item is taken.
  ASSERT_TRUE(t.enter("Title", std::string(200, 'T')));
  // Taking 200 and 20,000 characters after refusing 201 and 20,001 fixes the bounds from both
  // sides and shows that they are inclusive.
  typeLines(t, "admin-field-Content", std::string(20000, 'c'));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("News added successfully"); }, 30000));
  EXPECT_EQ(env.cloud.query(items).value().docs.size(), 1u);
}

TEST_F(AdminResearchEditorTest, BreakoutAlertTargetsAreCutAtCommas) {
  const std::string path = "premium_content/breakout_alerts/items/alert-1";
  BreakoutAlertModel a;
  a.id = "alert-1";
  a.symbol = "NABIL";
  a.stockName = "Nabil Bank";
  a.pattern = "Resistance Breakout";
  a.buyLevel = 380.75;
  a.stopLoss = 360;
  a.targets = {400, 420.5};
  a.reasoning = "Volume confirmed";
  a.createdAt = parseDateTimeText("2025-01-05T10:00:00");
  a.createdBy = "analyst-1";
  CloudJson seeded = a.toFirestore();
  // Added after the model was turned into a document, so an edit that rebuilt the document from
  // the form's fields alone would lose it.
  seeded["extraNote"] = "kept by edits";
  ASSERT_TRUE(env.cloud.set(path, seeded).ok());

  test::UiTester t({.width = 1280, .height = 1000, .dark = false});
  t.mountPage(std::make_unique<AdminBreakoutAlertsPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 381"); }, 30000));
  // The seeded alert sets no risk level, so this label comes from a default. The card rounds the
  // buy level of 380.75 to whole rupees but shows targets with two decimals.
  EXPECT_TRUE(t.hasText("Medium Risk"));
  EXPECT_TRUE(t.hasText("Rs. 400.00"));

  menu(t, "alert-1", "Edit");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Alert"); }));
  // The risk and status choices stand side by side, as the buy level and the stop loss do.
  {
    // Positions mean something only after the sheet has been laid out, so the page settles before
    // the coordinates are taken.
    t.settle();
    Gtk::Widget* risk = t.find("admin-field-Risk Level");
    Gtk::Widget* status = t.find("admin-field-Status");
    ASSERT_NE(risk, nullptr);
    ASSERT_NE(status, nullptr);
    int rx = 0, ry = 0, sx = 0, sy = 0;
    // Both positions are translated to the same top-level widget; measured against their own
    // parents they could not be compared.
    Gtk::Widget* top = risk->get_toplevel();
    ASSERT_TRUE(risk->translate_coordinates(*top, 0, 0, rx, ry));
    ASSERT_TRUE(status->translate_coordinates(*top, 0, 0, sx, sy));
    EXPECT_EQ(ry, sy);
    // In whole pixels this asks that the status begin no earlier than where the risk field ends:
    // at x 100 and 200 wide, the status may start at 300 but not at 299.
    EXPECT_GT(sx, rx + risk->get_allocated_width() - 1);
  }
  ASSERT_TRUE(t.enter("Buy Level", "abc"));
  // In this field a comma separates values, so "12,5" means the two targets 12 and 5, not 12.5.
  // The stock price refuses the same kind of text.
  ASSERT_TRUE(t.enter("Targets", "12,5"));
  pick(t, "admin-field-Risk Level", "High Risk");
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Invalid"); }));
  // One bad field holds back the whole save. After the refusal only the buy level is entered
  // again, so the targets and the risk stored later show that the sheet kept its other input.
  EXPECT_EQ(stored(path)["buyLevel"], 380.75);
  ASSERT_TRUE(t.enter("Buy Level", "380.75"));
  t.screenshot("admin-breakout-alert-sheet-light-1280");
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alert updated successfully"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 12.00"); }, 30000));
  CloudJson doc = stored(path);
  EXPECT_EQ(doc["targets"], CloudJson::array({12.0, 5.0}));
  EXPECT_EQ(doc["riskLevel"], "high");
  EXPECT_EQ(doc["extraNote"], "kept by edits");
  EXPECT_EQ(doc["createdBy"], "analyst-1");

  menu(t, "alert-1", "Publish");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Published"); }, 30000));
  doc = stored(path);
  EXPECT_EQ(doc["isPublished"], true);
  EXPECT_FALSE(doc["publishedAt"].is_null());
  t.setDark(true);
  t.screenshot("admin-breakout-alerts-list-dark-1280");
  t.resize(900, 1000);
  t.setDark(false);
  t.screenshot("admin-breakout-alerts-list-light-900");

  // The claim withdrawn, the next write is refused by the store and says so, though the token the
  // page holds still carries the claim.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", false).ok());
  // Asked for without the argument SetUp passes, so the held token comes back. It must still say
  // admin, or the refusal that follows could not be put down to the store.
  ASSERT_TRUE(env.cloud.token().value().isAdmin());
  menu(t, "alert-1", "Unpublish");
  ASSERT_TRUE(t.pumpUntil([&] { return showsError(t); }, 30000));
  // The card's failed change must leave the stored flag as it was.
  EXPECT_EQ(stored(path)["isPublished"], true);
}

}  // namespace
}  // namespace veltaro

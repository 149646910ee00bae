// The market-data editors over an embedded cloud, as an operator: brokers added, edited,
// reordered by dragging and deleted; holdings saved with grouped counts and linked percentages,
// refused when unreadable, and cleared; IPO issues and lock-ins added, edited (keeping what the
// form does not show) and deleted. A plain account's writes are refused by the store and say
// so. Screenshots in both themes at 1280 and 900 px.
#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/ui/style_registry.h"
#include "app/features/admin/models/admin_market_data.h"
#include "app/features/admin/pages/admin_brokers_page.h"
#include "app/features/admin/pages/admin_holding_info_page.h"
#include "app/features/admin/pages/admin_ipo_pipeline_page.h"
#include "app/features/admin/pages/admin_promoter_unlock_page.h"
#include "app/features/brokers/models/promoter_unlock_model.h"
#include "app/features/depository/models/ipo_pipeline_model.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Sets the symbol and the company name and leaves the other fields at their defaults; the pages
// are searched by these two.
StockModel listedStock(std::string symbol, std::string name) {
  StockModel s;
  s.symbol = std::move(symbol);
  s.companyName = std::move(name);
  return s;
}

bool showsErrorText(test::UiTester& t) {
  // Looks at the start of each text only, so a test can expect a failure without fixing the
  // store's wording.
  for (const auto& s : t.texts())
    if (s.rfind("Error", 0) == 0) return true;
  return false;
}

// Sends a press, a move or a release with the first button at (x, y) of `widget`.
void pointer(Gtk::Widget* widget, GdkEventType type, double x, double y) {
  // Null until the widget is realized, so the widget must be on screen.
  auto window = widget->get_window();
  ASSERT_TRUE(window);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window->gobj()));
  GdkEvent* e = gdk_event_new(type);
  if (type == GDK_MOTION_NOTIFY) {
    // The event gives back a reference to its window when it is freed, so it takes one here.
    e->motion.window = GDK_WINDOW(g_object_ref(window->gobj()));
    e->motion.send_event = TRUE;
    e->motion.time = GDK_CURRENT_TIME;
    e->motion.x = x;
    e->motion.y = y;
    // Marks the button as held, which makes the motion part of a drag.
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.window = GDK_WINDOW(g_object_ref(window->gobj()));
    e->button.send_event = TRUE;
    e->button.time = GDK_CURRENT_TIME;
    e->button.button = 1;
    e->button.x = x;
    e->button.y = y;
  }
  // An event made by hand carries no device, and GTK's gestures ignore one without it; the seat's
  // pointer stands for the mouse.
  gdk_event_set_device(e, gdk_seat_get_pointer(seat));
  gtk_widget_event(widget->gobj(), e);
  gdk_event_free(e);
}

// Presses on `widget` at `from` and moves to `to` (its own coordinates), holding the button.
void pressAndMove(Gtk::Widget* widget, double x, double from, double to) {
  // Does not release: the caller looks at the held row first and sends the release itself.
  pointer(widget, GDK_BUTTON_PRESS, x, from);
  const int steps = 8;
  // Eight equal moves, the last exactly at `to`: from 30 to 110 they go 40, 50 and so on to 110.
  for (int i = 1; i <= steps; ++i)
    pointer(widget, GDK_MOTION_NOTIFY, x, from + (to - from) * i / steps);
}

// How far a reorder row is lifted now: the highest lift whose look it wears (a row keeps the
// resting look it was built with under a lift), or -1.
double liftOf(Gtk::Widget* row) {
  auto style = row->get_style_context();
  // Tries the looks from full lift down to none in eighths, since a lifted row wears the resting
  // class too and an upward search would stop at 0. Eighths are exact in binary, so the tests can
  // compare the result with ==.
  for (int eighth = 8; eighth >= 0; --eighth) {
    if (style->has_class(ui::StyleRegistry::instance().classFor(adminReorderRowLook(eighth / 8.0))))
      return eighth / 8.0;
  }
  return -1;
}

class AdminMarketDataPagesTest : public ::testing::Test {
 protected:
  // Makes an account and gives it the claim in the database file, then asks for another token,
  // because the one from the sign-up does not carry the claim. The check keeps a test from going
  // on as a plain account.
  void signIn() {
    ASSERT_TRUE(env.cloud.signUp("ops@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // Seeded as an operator, then the claim is revoked.
  void revoke() {
    // The account stays signed in. Taking the claim out of the file is not enough, as the token in
    // use still has it, so another is fetched and checked.
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", false).ok());
    ASSERT_FALSE(env.cloud.token(true).value().isAdmin());
  }
  std::vector<Override> overrides() {
    auto all = env.overrides();
    // Three known stocks in place of a live list, added to the environment's own overrides. The
    // holdings page lists them and the lock-in form picks from them.
    all.push_back(stockProvider.overrideWith(test::hand(
        stocks, std::vector<StockModel>{listedStock("NABIL", "Nabil Bank Limited"),
                                        listedStock("NICA", "NIC Asia Bank"),
                                        listedStock("UPPER", "Upper Tamakoshi Hydropower")})));
    return all;
  }
  // For documents whose id the store chose. A failed query and a name without a match both give
  // "", so a caller checks for that before building a path from it; with several matches the first
  // is taken.
  std::string brokerIdNamed(const std::string& name) {
    auto docs = env.cloud.query(Query::collection("my_brokers").whereEqualTo("name", name));
    if (!docs || docs.value().empty()) return "";
    return docs.value().docs.front().id;
  }

  test::AuthTestEnv env;
  test::HandStocks* stocks = nullptr;
};

TEST_F(AdminMarketDataPagesTest, BrokersAreAddedEditedReorderedAndDeleted) {
  signIn();
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminBrokersPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No brokers added yet"); }, 30000));
  // With no broker there is nothing to order, so the button is not offered.
  EXPECT_FALSE(t.hasText("Reorder"));

  // Required fields first, then the website rule; nothing is written meanwhile.
  ASSERT_TRUE(t.tap("admin-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Broker"); }));
  // The name alone is filled in, so the first save stops at the missing email and phone. The
  // spaces around it are there for the query further down.
  ASSERT_TRUE(t.enter("admin-broker-field-Broker Name *", "  Alpha Securities  "));
  ASSERT_TRUE(t.tap("admin-broker-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please fill all required fields"); }));
  ASSERT_TRUE(t.enter("admin-broker-field-Email *", "desk@alpha.np"));
  ASSERT_TRUE(t.enter("admin-broker-field-Phone *", "01-4410000"));
  // With the required fields complete, the website is what stops the second save.
  ASSERT_TRUE(t.enter("admin-broker-field-Website URL", "javascript:alert(1)"));
  ASSERT_TRUE(t.tap("admin-broker-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(kBrokerWebsiteMessage); }));
  // Checked after both refused saves, so it covers the two of them.
  EXPECT_TRUE(env.cloud.query(Query::collection("my_brokers")).value().empty());
  // An address without a scheme is accepted and, as the stored document shows below, kept as
  // typed.
  ASSERT_TRUE(t.enter("admin-broker-field-Website URL", "www.alpha.com.np"));
  t.screenshot("admin-brokers-sheet-light-1280");
  ASSERT_TRUE(t.tap("admin-broker-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Broker added successfully"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alpha Securities"); }, 30000));
  // The query matches the exact value, so finding the broker this way shows that the spaces around
  // the name were dropped.
  const std::string alpha = brokerIdNamed("Alpha Securities");
  ASSERT_FALSE(alpha.empty());
  EXPECT_EQ(env.cloud.get("my_brokers/" + alpha).value().data["website"], "www.alpha.com.np");

  ASSERT_TRUE(t.tap("admin-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Broker"); }));
  ASSERT_TRUE(t.enter("admin-broker-field-Broker Name *", "Beta Capital"));
  ASSERT_TRUE(t.enter("admin-broker-field-Broker Code/Number", "58"));
  ASSERT_TRUE(t.enter("admin-broker-field-Email *", "info@beta.np"));
  ASSERT_TRUE(t.enter("admin-broker-field-Phone *", "01-5550000"));
  ASSERT_TRUE(t.tap("admin-broker-save"));
  // The heading's count is awaited rather than the message, because the rows are used next.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 Brokers"); }, 30000));
  EXPECT_TRUE(t.hasText("Code: 58"));
  const std::string beta = brokerIdNamed("Beta Capital");

  // Edit: the form starts from the row.
  ASSERT_TRUE(t.tap("admin-broker-edit-" + alpha));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Broker"); }));
  ASSERT_TRUE(t.enter("admin-broker-field-Broker Name *", "Alpha Securities Ltd"));
  ASSERT_TRUE(t.tap("admin-broker-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Broker updated successfully"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alpha Securities Ltd"); }, 30000));
  t.screenshot("admin-brokers-list-light-1280");

  // Reorder: drag the first row below the second, then save.
  ASSERT_TRUE(t.tap("admin-reorder"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Save Order"); }));
  Gtk::Widget* list = t.find("admin-reorder-list");
  Gtk::Widget* first = t.find("admin-reorder-row-" + alpha);
  Gtk::Widget* second = t.find("admin-reorder-row-" + beta);
  // Stops here if one of them is missing, since the lines below follow the pointers.
  ASSERT_TRUE(list && first && second);
  int x = 0, y1 = 0, y2 = 0;
  // The pointer events go to the list, not to a row, so the middle of each row is turned into the
  // list's coordinates, 20 px in from the left edge.
  first->translate_coordinates(*list, 20, first->get_allocated_height() / 2, x, y1);
  second->translate_coordinates(*list, 20, second->get_allocated_height() / 2, x, y2);
  {
    // The held row rises over the lift's time on the test's clock and comes down after the drop.
    test::ManualAnimations clock(t);
    // Ends 4 px past the middle of the second row, so the held row has clearly passed it. The
    // button stays down.
    pressAndMove(list, x, y1, y2 + 4);
    t.pump();
    // The clock has not moved yet, so the row is held but not raised.
    EXPECT_EQ(liftOf(first), 0);
    EXPECT_EQ(liftOf(second), 0);
    // Half of the time: the row must be on its way, neither flat nor at the top.
    clock.advance(kReorderLiftMs / 2);
    EXPECT_GT(liftOf(first), 0);
    EXPECT_LT(liftOf(first), 1);
    // The other half and 10 ms over, so rounding cannot leave the lift short of its end.
    clock.advance(kReorderLiftMs / 2 + 10);
    EXPECT_EQ(liftOf(first), 1);
    EXPECT_EQ(liftOf(second), 0);
    t.screenshot("admin-brokers-reorder-light-1280");
    // Released where the last move ended, so the drop adds no movement.
    pointer(list, GDK_BUTTON_RELEASE, x, y2 + 4);
    t.pump();
    // The drop does not flatten the row at once; it takes the lift's time again, on the same
    // clock.
    EXPECT_EQ(liftOf(first), 1);
    clock.advance(kReorderLiftMs + 10);
    EXPECT_EQ(liftOf(first), 0);
  }
  ASSERT_TRUE(t.tap("admin-save-order"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Order saved successfully"); }, 30000));
  // Dragging changes the page alone; the store is checked after Save Order, with Beta first and
  // the positions counted from 0.
  EXPECT_EQ(env.cloud.get("my_brokers/" + beta).value().data["order"], 0);
  EXPECT_EQ(env.cloud.get("my_brokers/" + alpha).value().data["order"], 1);
  // The reorder view has closed again, so the delete buttons of the normal list are there for the
  // steps below.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Reorder"); }));

  t.resize(900, 900);
  t.screenshot("admin-brokers-list-light-900");
  t.setDark(true);
  t.screenshot("admin-brokers-list-dark-900");
  t.resize(1280, 900);
  t.screenshot("admin-brokers-list-dark-1280");

  // Delete asks first.
  ASSERT_TRUE(t.tap("admin-broker-delete-" + beta));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Are you sure you want to delete \"Beta Capital\"?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Broker deleted"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 Brokers"); }, 30000));
  // The message and the count come from the page; this shows that the document itself is gone.
  EXPECT_FALSE(env.cloud.get("my_brokers/" + beta).value().exists);
}

TEST_F(AdminMarketDataPagesTest, HoldingsAreSavedLinkedRefusedWhenUnreadableAndCleared) {
  signIn();
  // 1200 of 2000 shares are 60 percent and 800 are 40. "ltp" is no holding field; it is there to
  // show what clearing leaves alone.
  ASSERT_TRUE(env.cloud
                  .set("stocks/NABIL", {{"holdingPublicShares", 1200},
                                        {"holdingPromoterShares", 800},
                                        {"holdingPublicSharePercent", 60},
                                        {"holdingPromoterSharePercent", 40},
                                        {"ltp", 512}})
                  .ok());
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminHoldingInfoPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("P: 60.0%"); }, 30000));
  EXPECT_TRUE(t.hasText("Pr: 40.0%"));
  // The other two stocks have no holdings, so their rows offer to add some.
  EXPECT_TRUE(t.hasText("Add"));
  t.screenshot("admin-holdings-list-light-1280");

  // A search narrows the rows.
  ASSERT_TRUE(t.enter("Search stocks...", "  asia "));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("NABIL"); }));
  ASSERT_TRUE(t.hasText("NICA"));

  ASSERT_TRUE(t.tap("admin-holding-NICA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Holding Information"); }));
  // A stock without holdings gets "Save" and no way to clear; NABIL further down, which has some,
  // gets "Update" and the clear button.
  EXPECT_TRUE(t.hasText("Save"));
  EXPECT_FALSE(t.hasText("Clear Holding Info"));
  // A letter in the last group makes the count unreadable. It is left standing while the other
  // fields are filled in correctly.
  ASSERT_TRUE(t.enter("admin-holding-field-Public Shares", "1,20,00a"));
  // The two percentages add up to 100: typing 35 for the public fills in 65.00 for the promoters.
  ASSERT_TRUE(t.enter("admin-holding-field-Public %", "35"));
  ASSERT_TRUE(t.pumpUntil([&] {
    // Looked up at each try, with a missing field counted as not yet, so a form that is still
    // being drawn does not break the wait.
    auto* w = t.find("admin-holding-field-Promoter %");
    auto* e = dynamic_cast<Gtk::Entry*>(w);
    return e != nullptr && e->get_text() == "65.00";
  }));
  ASSERT_TRUE(t.enter("admin-holding-field-Promoter Shares", "80,000"));
  ASSERT_TRUE(t.tap("admin-holding-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Invalid"); }));
  // One unreadable field stops the whole save. NICA had no document before, so even a partial
  // write would have created one.
  EXPECT_FALSE(env.cloud.get("stocks/NICA").value().exists);
  t.screenshot("admin-holdings-sheet-light-1280");
  // Commas in the South Asian grouping are accepted: 1,20,000 is 120000.
  ASSERT_TRUE(t.enter("admin-holding-field-Public Shares", "1,20,000"));
  ASSERT_TRUE(t.tap("admin-holding-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Saved successfully"); }, 30000));
  CloudJson doc = env.cloud.get("stocks/NICA").value().data;
  EXPECT_EQ(doc["holdingPublicShares"], 120000);
  EXPECT_EQ(doc["holdingPromoterShares"], 80000);
  // Never typed: the linked percentage is saved along with the one that was entered.
  EXPECT_EQ(doc["holdingPromoterSharePercent"], 65.0);
  // No date was chosen, so the unlocking date is empty.
  EXPECT_TRUE(doc["holdingUnlockingDate"].is_null());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("P: 35.0%"); }, 30000));

  t.resize(900, 900);
  t.setDark(true);
  t.screenshot("admin-holdings-list-dark-900");
  t.resize(1280, 900);
  t.screenshot("admin-holdings-list-dark-1280");

  // Clear asks first and removes the six fields only.
  ASSERT_TRUE(t.enter("Search stocks...", ""));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  ASSERT_TRUE(t.tap("admin-holding-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Clear Holding Info"); }));
  EXPECT_TRUE(t.hasText("Update"));
  ASSERT_TRUE(t.tap("admin-holding-clear"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove holding info for NABIL?"); }));
  ASSERT_TRUE(t.tap("Clear"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Cleared"); }, 30000));
  doc = env.cloud.get("stocks/NABIL").value().data;
  // Compares the whole document: the holding fields have to be gone, not set to null, and the
  // price has to stay.
  EXPECT_EQ(doc, (CloudJson{{"ltp", 512}}));
}

TEST_F(AdminMarketDataPagesTest, IpoIssuesAreFilteredAddedEditedAndDeleted) {
  signIn();
  // Stored directly and not through the form, so it can hold a registrar and a smallest
  // application that the form does not show.
  IpoPipelineModel stored;
  stored.symbol = "HIDCL";
  stored.company = "Hydroelectricity Investment";
  stored.sector = "Investment";
  stored.units = 5000000;
  stored.amount = 500000000;
  stored.applicationDate = parseDateTimeText("2025-01-05T10:00:00");
  stored.dateOfSebon = parseDateTimeText("2025-01-02T10:00:00");
  stored.issueManager = "NIBL Ace";
  stored.type = IpoPipelineType::rightShare;
  stored.minApplyUnits = 10;
  stored.registrar = "Registrar Ltd";
  stored.createdAt = parseDateTimeText("2025-01-01T10:00:00");
  // A chosen id, so the row's menu can be found by name below.
  ASSERT_TRUE(env.cloud.set("ipo_pipeline/issue-1", stored.toFirestore()).ok());
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminIpoPipelinePage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("HIDCL"); }, 30000));
  EXPECT_TRUE(t.hasText("Right Share"));
  // Shown in groups of three digits, although the form also accepts the other grouping.
  EXPECT_TRUE(t.hasText("Rs 500,000,000"));

  // A filter with no match, then All.
  ASSERT_TRUE(t.tap("admin-filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Debentures"); }));
  ASSERT_TRUE(t.tap("Debentures"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Records"); }));
  ASSERT_TRUE(t.tap("admin-filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All"); }));
  ASSERT_TRUE(t.tap("All"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("HIDCL"); }));

  // Add: required fields, then an unreadable count, then a save.
  ASSERT_TRUE(t.tap("admin-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add IPO Pipeline Entry"); }));
  // Saved with nothing filled in, so the required fields report themselves.
  ASSERT_TRUE(t.tap("admin-ipo-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Required"); }));
  // Typed in small letters with spaces around it; the list and the store below have it as "SAHAS".
  ASSERT_TRUE(t.enter("admin-ipo-field-Symbol", " sahas "));
  ASSERT_TRUE(t.enter("admin-ipo-field-Company", "Sahas Urja"));
  ASSERT_TRUE(t.enter("admin-ipo-field-Sector", "Hydro"));
  // A group of one digit after the comma is no valid number, so it must be refused and not read as
  // 125.
  ASSERT_TRUE(t.enter("admin-ipo-field-Units", "12,5"));
  ASSERT_TRUE(t.enter("admin-ipo-field-Amount (Rs)", "1,25,00,000"));
  ASSERT_TRUE(t.enter("admin-ipo-field-Issue Manager", "Sunrise Capital"));
  // The type is chosen by its label and stored as "fpo".
  ASSERT_TRUE(t.tap("admin-ipo-type-FPO"));
  ASSERT_TRUE(t.tap("admin-ipo-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Invalid"); }));
  t.screenshot("admin-ipo-sheet-light-1280");
  // The same field with proper groups, 125000; the rest of the form has kept what was typed, since
  // nothing else is entered again.
  ASSERT_TRUE(t.enter("admin-ipo-field-Units", "1,25,000"));
  ASSERT_TRUE(t.tap("admin-ipo-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Added successfully"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SAHAS"); }, 30000));
  auto added = env.cloud.query(Query::collection("ipo_pipeline").whereEqualTo("symbol", "SAHAS"));
  // Exactly one, so the two refused saves wrote nothing under this symbol.
  ASSERT_EQ(added.value().size(), 1u);
  EXPECT_EQ(added.value().docs[0].data["units"], 125000);
  // 1,25,00,000 is twelve and a half million; the amount is kept as a decimal number, the units as
  // a whole one.
  EXPECT_EQ(added.value().docs[0].data["amount"], 12500000.0);
  EXPECT_EQ(added.value().docs[0].data["type"], "fpo");

  // Edit keeps what the form does not show.
  ASSERT_TRUE(t.tap("admin-ipo-menu-issue-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit"); }));
  ASSERT_TRUE(t.tap("Edit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Entry"); }));
  // One field changes. The checks after the save are about the others, which must come through an
  // edit untouched.
  ASSERT_TRUE(t.enter("admin-ipo-field-Issue Manager", "Global IME Capital"));
  ASSERT_TRUE(t.tap("admin-ipo-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Updated successfully"); }, 30000));
  CloudJson doc = env.cloud.get("ipo_pipeline/issue-1").value().data;
  EXPECT_EQ(doc["issueManager"], "Global IME Capital");
  // The form has no field for this or the registrar, so a save built from the form alone would
  // lose both.
  EXPECT_EQ(doc["minApplyUnits"], 10);
  EXPECT_EQ(doc["registrar"], "Registrar Ltd");
  EXPECT_EQ(doc["type"], "right_share");

  t.resize(900, 900);
  t.setDark(true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SAHAS"); }, 30000));
  t.screenshot("admin-ipo-list-dark-900");
  t.resize(1280, 900);
  t.screenshot("admin-ipo-list-dark-1280");

  ASSERT_TRUE(t.tap("admin-ipo-menu-issue-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  // The first "Delete" is the menu's entry and leads to the question; the second, after the
  // question has appeared, confirms it.
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Delete HIDCL - Hydroelectricity Investment?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("HIDCL"); }, 30000));
  EXPECT_FALSE(env.cloud.get("ipo_pipeline/issue-1").value().exists);
}

TEST_F(AdminMarketDataPagesTest, LockInsAreAddedEditedAndDeleted) {
  signIn();
  const DateTime now = DateTime::now();
  PromoterUnlockModel stored;
  stored.symbol = "NABIL";
  stored.name = "Nabil Bank Limited";
  stored.totalShare = 1000000;
  stored.lockedShare = 250000;
  // One day earlier in microseconds, 86,400,000,000. The LL makes the product 64 bits wide; as
  // plain int it would overflow.
  stored.allotmentDate = DateTime::fromMicros(now.microsecondsSinceEpoch - 3600LL * 24 * 1000000);
  // The lock-in ends now, so the row has to say "Today".
  stored.lockInEndDate = now;
  stored.createdAt = parseDateTimeText("2025-01-01T10:00:00");
  stored.createdBy = "analyst-1";
  CloudJson data = stored.toFirestore();
  // Replaced by a fixed timestamp in the store's own form, so the comparison after the edit is
  // exact.
  data["createdAt"] = encodeTimestamp({1735700000, 0});
  ASSERT_TRUE(env.cloud.set("promoter_unlocks/lock-1", data).ok());
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminPromoterUnlockPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 30000));
  EXPECT_TRUE(t.hasText("Today"));
  EXPECT_TRUE(t.hasText("1,000,000"));

  // A stock comes first, then the counts.
  ASSERT_TRUE(t.tap("admin-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Promoter Unlock"); }));
  // Without a stock the form asks for that alone; the counts are not marked as missing yet.
  ASSERT_TRUE(t.tap("admin-lockin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please select a stock"); }));
  EXPECT_FALSE(t.hasText("Required"));
  ASSERT_TRUE(t.tap("admin-lockin-stock"));
  // enter() itself is the condition: it fails until the picker's search field exists, so this
  // waits for the field and types into it.
  ASSERT_TRUE(t.pumpUntil([&] { return t.enter("Search stocks by symbol or name", "nica"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NICA - NIC Asia Bank"); }, 30000));
  ASSERT_TRUE(t.tap("NICA - NIC Asia Bank"));
  // The picker has closed and the form shows the chosen company.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NIC Asia Bank"); }, 30000));
  ASSERT_TRUE(t.enter("admin-lockin-field-Total Shares", "10,00,000"));
  // A count in words is not a number the form reads, so the save is refused, although the total
  // above it is fine.
  ASSERT_TRUE(t.enter("admin-lockin-field-Locked Shares", "5 lakh"));
  ASSERT_TRUE(t.tap("admin-lockin-type-Mutual Fund"));
  ASSERT_TRUE(t.tap("admin-lockin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Invalid"); }));
  t.screenshot("admin-lockin-sheet-light-1280");
  ASSERT_TRUE(t.enter("admin-lockin-field-Locked Shares", "5,00,000"));
  ASSERT_TRUE(t.tap("admin-lockin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Added successfully"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NIC Asia Bank"); }, 30000));
  // No date was entered, so the 365 days come from the dates the form starts with.
  EXPECT_TRUE(t.hasText("365 days"));
  auto added =
      env.cloud.query(Query::collection("promoter_unlocks").whereEqualTo("symbol", "NICA"));
  ASSERT_EQ(added.value().size(), 1u);
  // 5,00,000 without its commas, as a whole number.
  EXPECT_EQ(added.value().docs[0].data["lockedShare"], 500000);
  EXPECT_EQ(added.value().docs[0].data["type"], "mutual_fund");

  // Edit keeps the creation.
  ASSERT_TRUE(t.tap("admin-lockin-menu-lock-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit"); }));
  ASSERT_TRUE(t.tap("Edit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Entry"); }));
  // Digits without commas are accepted just as well.
  ASSERT_TRUE(t.enter("admin-lockin-field-Locked Shares", "300000"));
  ASSERT_TRUE(t.tap("admin-lockin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Updated successfully"); }, 30000));
  CloudJson doc = env.cloud.get("promoter_unlocks/lock-1").value().data;
  EXPECT_EQ(doc["lockedShare"], 300000);
  // The operator made this edit, yet the creator stays the one who was stored; the time of
  // creation stays too.
  EXPECT_EQ(doc["createdBy"], "analyst-1");
  EXPECT_EQ(doc["createdAt"], encodeTimestamp({1735700000, 0}));

  t.resize(900, 900);
  t.setDark(true);
  // Waits for the edited count, so the pictures show the row after the change.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("300,000"); }, 30000));
  t.screenshot("admin-lockin-list-dark-900");
  t.resize(1280, 900);
  t.screenshot("admin-lockin-list-dark-1280");

  ASSERT_TRUE(t.tap("admin-lockin-menu-lock-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete NABIL - Nabil Bank Limited?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  // The list is awaited first, then the store is asked, so both the row and the document must be
  // gone.
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Nabil Bank Limited"); }, 30000));
  EXPECT_FALSE(env.cloud.get("promoter_unlocks/lock-1").value().exists);
}

TEST_F(AdminMarketDataPagesTest, APlainAccountsWritesAreRefusedAndSaySo) {
  // The documents are written while the account still is an operator, because a plain one may not
  // write them.
  signIn();
  PromoterUnlockModel stored;
  stored.symbol = "NABIL";
  stored.name = "Nabil Bank Limited";
  stored.lockInEndDate = DateTime::now();
  stored.allotmentDate = stored.lockInEndDate;
  ASSERT_TRUE(env.cloud.set("promoter_unlocks/lock-1", stored.toFirestore()).ok());
  ASSERT_TRUE(env.cloud.set("my_brokers/b1", {{"name", "Alpha"}, {"order", 0}}).ok());
  // From here on the same account is a plain one, and what it may still do is read.
  revoke();

  {
    test::UiTester t({.width = 900, .height = 900, .dark = true});
    // Mounted without the gate, so the page itself opens and the refusal comes from the store when
    // the deletion is tried.
    t.mountPage(std::make_unique<AdminPromoterUnlockPage>(), overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 30000));
    ASSERT_TRUE(t.tap("admin-lockin-menu-lock-1"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
    ASSERT_TRUE(t.tap("Delete"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete NABIL - Nabil Bank Limited?"); }));
    ASSERT_TRUE(t.tap("Delete"));
    ASSERT_TRUE(t.pumpUntil([&] { return showsErrorText(t); }, 30000));
    // The error must match the facts: the document is still there, and the row was not taken off
    // the list ahead of the answer.
    EXPECT_TRUE(env.cloud.get("promoter_unlocks/lock-1").value().exists);
    EXPECT_TRUE(t.hasText("NABIL"));
  }
  {
    // A new tester in its own block, so an error text left by the first page cannot satisfy the
    // wait below.
    test::UiTester t({.width = 900, .height = 900, .dark = true});
    t.mountPage(std::make_unique<AdminBrokersPage>(), overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alpha"); }, 30000));
    ASSERT_TRUE(t.tap("admin-broker-delete-b1"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Broker"); }));
    ASSERT_TRUE(t.tap("Delete"));
    ASSERT_TRUE(t.pumpUntil([&] { return showsErrorText(t); }, 30000));
    EXPECT_TRUE(env.cloud.get("my_brokers/b1").value().exists);
  }
}

TEST_F(AdminMarketDataPagesTest, AFailedReadIsAnErrorWithRetry) {
  signIn();
  // A store that cannot be reached: the directory and the stored holdings fail to load.
  std::vector<Override> unreachable = overrides();
  // Added after the environment's own entry for the same provider, so the test depends on the
  // later one taking effect. The services are empty, with no document store in them.
  unreachable.push_back(cloudServicesProvider.overrideWithValue(CloudServices{}));
  // First the brokers in light, then the holdings in dark.
  for (bool holdings : {false, true}) {
    test::UiTester t({.width = 1280, .height = 900, .dark = holdings});
    std::unique_ptr<ui::Page> page;
    if (holdings) {
      page = std::make_unique<AdminHoldingInfoPage>();
    } else {
      page = std::make_unique<AdminBrokersPage>();
    }
    t.mountPage(std::move(page), unreachable);
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.hasText("Error: The cloud document store is not available."); }, 30000));
    // A failed read must not look like an empty directory.
    EXPECT_FALSE(t.hasText("No brokers added yet"));
    // Nor may a stock's row offer "Add", which would claim that no holdings are stored when that
    // is not known.
    EXPECT_FALSE(t.hasText("Add"));
    // The store is still missing on the second try, so the page has to end at the error again and
    // not at an empty list.
    ASSERT_TRUE(t.tap("Retry"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.hasText("Error: The cloud document store is not available."); }, 30000));
  }
}

}  // namespace
}  // namespace veltaro

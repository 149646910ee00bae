// The journal against the embedded cloud and the sample backend: a plan is made in the editor,
// activated with a price alert, listed, and deleted after the warning.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/root/unsaved_work.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/row_swipe.h"
#include "app/features/desk_alerts/pages/create_edit_journal_page.h"
#include "app/features/desk_alerts/pages/trading_journal_page.h"
#include "app/features/trading_journal/models/journal_format.h"
#include "app/features/trading_journal/models/trading_journal_model.h"
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A signed-in user of the embedded cloud against the sample backend.
std::vector<Override> backendOverrides(test::SampleBackend& backend, test::CloudEnv& env,
                                       const std::string& email) {
  auto user = env.signUp(email);
  EXPECT_TRUE(user.ok());
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>(user.value().uid, backend.idTokenKey()));
  return {cloudServicesProvider.overrideWithValue(env.services),
          veltaroApiClientProvider.overrideWithValue(client)};
}

TEST(TradingJournalPagesTest, APlanIsActivatedListedAndDeleted) {
  test::SampleBackend backend({"--market", "closed"});
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  const std::vector<Override> overrides = backendOverrides(backend, env, "plan@example.com");
  AppSnackBar::clearQueue();

  TradingJournalModel plan;
  {
    test::UiTester t({.width = 420, .height = 860, .dark = false});
    auto editorPage = std::make_unique<CreateEditJournalPage>(nullptr);
    CreateEditJournalPage* editor = editorPage.get();
    t.mountPage(std::move(editorPage), overrides);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Tap to select a stock"); }));

    // Saving without a stock, then activating without an entry, are refused.
    ASSERT_TRUE(t.tap("activate-journal"));
    ASSERT_TRUE(
        t.pumpUntil([] { return AppSnackBar::currentMessage() == "Please select a stock first"; }));
    StockModel nabil;
    nabil.symbol = "NABIL";
    nabil.securityName = "Nabil Bank Limited";
    nabil.ltp = 500;
    nabil.changePercent = -1.234;
    editor->chooseStock(nabil);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("LTP: Rs 500.00"); }));
    EXPECT_TRUE(t.hasText("1.23%"));
    ASSERT_TRUE(t.tap("activate-journal"));
    ASSERT_TRUE(t.pumpUntil(
        [] { return AppSnackBar::currentMessage() == "Add at least one entry to activate"; }));

    // One entry of 100 at the chosen price (filled in for it), an alert on it, a target and a
    // stop loss.
    ASSERT_TRUE(t.enter("journal-title", "NABIL breakout"));
    ASSERT_TRUE(t.enter("entry-qty-1", "100"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("212.50"); }));  // the buy fee
    {
      // The alert toggle and the tab buttons fade to their new look over 180 ms.
      test::ManualAnimations frames(t);
      ASSERT_TRUE(t.tap("entry-alert-1"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alert on"); }));
      frames.advance(0);
      frames.advance(90);
      ASSERT_NE(test::lookOf(t, "entry-alert-1"), nullptr);
      EXPECT_TRUE(test::lookOf(t, "entry-alert-1")->animating());
      frames.advance(100);
      EXPECT_FALSE(test::lookOf(t, "entry-alert-1")->animating());
      ASSERT_TRUE(t.tap("Exit Strategy"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("target-price-1") != nullptr; }));
      frames.advance(0);
      frames.advance(90);
      ASSERT_NE(test::lookOf(t, "Exit Strategy"), nullptr);
      EXPECT_TRUE(test::lookOf(t, "Exit Strategy")->animating());
      EXPECT_TRUE(test::lookOf(t, "Entry Plan")->animating());
      frames.advance(100);
      EXPECT_FALSE(test::lookOf(t, "Exit Strategy")->animating());
    }
    ASSERT_TRUE(t.enter("target-price-1", "600"));
    ASSERT_TRUE(t.enter("target-qty-1", "100"));
    ASSERT_TRUE(t.enter("stop-loss", "450"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 : 1.9 R/R"); }));
    EXPECT_TRUE(t.hasText("-Rs 212.50"));  // bought at 500 with fees, priced at 500
    for (bool dark : {false, true}) {
      t.setDark(dark);
      for (int width : {1280, 900}) {
        t.resize(width, 860);
        t.settle();
        t.screenshot("journal-editor-" + std::to_string(width) + (dark ? "-dark" : "-light"));
      }
    }
    t.resize(1280, 860);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Trade Plan"); }));
    EXPECT_TRUE(t.hasText("Shares"));
    t.resize(420, 860);
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.find("activate-journal") != nullptr && !t.hasText("New Trade Plan"); }));

    ASSERT_TRUE(t.tap("activate-journal"));
    ASSERT_TRUE(t.pumpUntil(
        [] { return AppSnackBar::currentMessage() == "Journal activated with price alerts"; },
        20000))
        << AppSnackBar::currentMessage().value_or("(no message)");
    auto watch = t.container().listen(tradingJournalProvider, [](const auto&) {});
    ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(tradingJournalProvider).hasData(); }));
    const auto* plans = t.container().read(tradingJournalProvider).value();
    ASSERT_TRUE(plans && plans->size() == 1);
    plan = plans->front();
    EXPECT_EQ(plan.status, JournalStatus::active);
    EXPECT_EQ(plan.title, "NABIL breakout");
    ASSERT_EQ(plan.buyingEntries.size(), 1u);
    EXPECT_TRUE(plan.buyingEntries[0].alert);
    EXPECT_FALSE(plan.buyingEntries[0].alertDirection.empty());  // answered by the backend
    EXPECT_TRUE(plan.stopLossAlert == false);                    // its switch stayed off
    EXPECT_FALSE(plan.alertsPending);
  }

  // The list shows it and deletes it after the warning.
  test::UiTester t({.width = 420, .height = 860, .dark = false});
  t.mountPage(std::make_unique<TradingJournalPage>(), overrides);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL breakout"); }, 20000));
  EXPECT_TRUE(t.hasText("Active"));
  EXPECT_TRUE(t.hasText("100 units"));
  EXPECT_TRUE(t.hasText("Rs 600.00"));
  EXPECT_TRUE(t.hasText("Rs 450.00"));
  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {
      t.resize(width, 860);
      t.settle();
      t.screenshot("journal-list-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  ASSERT_TRUE(t.tap("journal-" + plan.id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Entry Plan"); }));
  EXPECT_TRUE(t.hasText("Exit Strategy"));
  EXPECT_TRUE(t.hasText("Rs 50,212.50"));  // the entry's total cost
  t.screenshot("journal-detail-" + std::string("dark"));
  {
    // The heading with its edit button stays above the body as the body scrolls.
    Gtk::Widget* edit = t.find("journal-edit");
    ASSERT_NE(edit, nullptr);
    Gtk::ScrolledWindow* body = nullptr;
    for (Gtk::Widget* w = t.find("stage-completed"); w != nullptr && body == nullptr;
         w = w->get_parent())
      body = dynamic_cast<Gtk::ScrolledWindow*>(w);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(edit->is_ancestor(*body));
    // The four stage pills share their row equally, and the summary's second column starts at
    // one place in both its rows.
    std::vector<int> widths;
    for (const char* stage : {"draft", "active", "completed", "stoppedOut"}) {
      Gtk::Widget* pill = t.find(std::string("stage-") + stage);
      ASSERT_NE(pill, nullptr) << stage;
      widths.push_back(pill->get_allocated_width());
    }
    EXPECT_LE(*std::max_element(widths.begin(), widths.end()) -
                  *std::min_element(widths.begin(), widths.end()),
              1);
    Gtk::Widget* origin = t.findText("Total Qty");
    ASSERT_NE(origin, nullptr);
    int capitalX = 0, capitalY = 0, feesX = 0, feesY = 0;
    ASSERT_TRUE(t.findText("Capital (incl. fees)")
                    ->translate_coordinates(*origin, 0, 0, capitalX, capitalY));
    ASSERT_TRUE(t.findText("Fees Paid")->translate_coordinates(*origin, 0, 0, feesX, feesY));
    EXPECT_EQ(capitalX, feesX);
  }
  ASSERT_TRUE(t.tap("stage-completed"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto* now = t.container().read(tradingJournalProvider).value();
        return now && now->size() == 1 && now->front().status == JournalStatus::completed;
      },
      20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Completed"); }));

  // The row follows a drag towards the end over the delete background; released far enough, it
  // goes back to its place and asks before deleting.
  auto* swipe = dynamic_cast<RowSwipe*>(t.find("swipe-" + plan.id));
  ASSERT_NE(swipe, nullptr);
  swipe->dragBy(4, 30);  // a vertical drag is the list's
  EXPECT_EQ(swipe->offset(), 0);
  swipe->dragBy(120, 6);
  EXPECT_EQ(swipe->offset(), 120);
  t.pump();
  t.screenshot("journal-list-900-dark-swipe-delete");
  EXPECT_EQ(swipe->release(120, 6), RowSwipeOutcome::toEnd);
  EXPECT_EQ(swipe->offset(), 0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Journal"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(
      t.pumpUntil([] { return AppSnackBar::currentMessage() == "Journal deleted"; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Journals Yet"); }, 20000));
}

// The phone editor of a new plan for NABIL at Rs 500, 100 shares entered.
struct EntryCard {
  explicit EntryCard(const std::string& email) : env(dir.path()) {
    auto page = std::make_unique<CreateEditJournalPage>(nullptr);
    editor = page.get();
    t.mountPage(std::move(page), backendOverrides(backend, env, email));
  }
  // True once the entry shows the buy fee of 100 shares at 500.
  bool open() {
    if (!t.pumpUntil([&] { return t.hasText("Tap to select a stock"); })) return false;
    StockModel nabil;
    nabil.symbol = "NABIL";
    nabil.ltp = 500;
    editor->chooseStock(nabil);
    return t.enter("entry-qty-1", "100") && t.pumpUntil([&] { return t.hasText("212.50"); });
  }
  test::SampleBackend backend{{"--market", "closed"}};
  test::TempDir dir;
  test::CloudEnv env;
  test::UiTester t{{.width = 420, .height = 860, .dark = false}};
  CreateEditJournalPage* editor = nullptr;
};

// A plan whose stock the list does not hold is edited against a stand-in priced at its first
// entry: no profit is shown, and saving it unchanged keeps each level's key and direction.
// The phone entry card: the alert toggle sits in the header beside the title; under the
// suggested-quantity strip, Quantity, Subtotal and Buy Fee share one row in equal columns.
TEST(TradingJournalPagesTest, TheEntryCardHeadsWithItsAlertAndRowsQuantityWithItsFigures) {
  EntryCard card("card@example.com");
  test::UiTester& t = card.t;
  ASSERT_TRUE(card.open());
  t.settle();
  auto box = [&](Gtk::Widget* w) {
    EXPECT_NE(w, nullptr);
    int x = 0, y = 0;
    if (w != nullptr) w->translate_coordinates(*t.findShown("Entry 1")->get_toplevel(), 0, 0, x, y);
    return std::array<int, 4>{x, y, w ? w->get_allocated_width() : 0,
                              w ? w->get_allocated_height() : 0};
  };
  const auto title = box(t.findShown("Entry 1"));
  const auto alert = box(t.find("entry-alert-1"));
  // One line: the toggle overlaps the title's band and stands to its right.
  EXPECT_LT(alert[1], title[1] + title[3]);
  EXPECT_GT(alert[1] + alert[3], title[1]);
  EXPECT_GT(alert[0], title[0] + title[2]);
  const auto strip = box(t.findShown("Suggested qty at price"));
  const auto qty = box(t.findShown("Quantity"));
  const auto subtotal = box(t.findShown("Subtotal (Rs)"));
  const auto fee = box(t.findShown("Buy Fee (Rs)"));
  EXPECT_GT(qty[1], strip[1] + strip[3]);
  EXPECT_EQ(subtotal[1], qty[1]);
  EXPECT_EQ(fee[1], qty[1]);
  const auto field = box(t.find("entry-qty-1"));
  const int column = subtotal[0] - qty[0];
  EXPECT_GT(column, 0);
  EXPECT_NEAR(fee[0] - subtotal[0], column, 2);
  // The quantity field fills most of its third, short of the subtotal.
  EXPECT_GT(field[2], column / 2);
  EXPECT_LT(field[0] + field[2], subtotal[0]);
  // The compact number input is as high as the read-only boxes beside it (a field's box: the
  // part of its column, under its caption, that holds it).
  auto frameOf = [&](const std::string& caption, Gtk::Widget* w) {
    Gtk::Widget* column = t.findShown(caption)->get_parent();
    while (w != nullptr && w->get_parent() != column) w = w->get_parent();
    return w;
  };
  Gtk::Widget* feeBox = frameOf("Buy Fee (Rs)", t.findShown("212.50"));
  Gtk::Widget* qtyBox = frameOf("Quantity", t.find("entry-qty-1"));
  ASSERT_NE(feeBox, nullptr);
  ASSERT_NE(qtyBox, nullptr);
  EXPECT_EQ(feeBox->get_allocated_height(), 44);
  EXPECT_EQ(qtyBox->get_allocated_height(), 44);
  t.screenshot("journal-entry-card-420-light");
}

// The phone note opens as a one-line input under its hint that grows with its text to two
// lines and scrolls beyond; the alert toggle reads as a toggle button, checked while on.
TEST(TradingJournalPagesTest, TheNoteGrowsToTwoLinesAndTheAlertReadsAsAToggle) {
  EntryCard card("note@example.com");
  test::UiTester& t = card.t;
  ASSERT_TRUE(card.open());
  auto alertState = [&] {
    AtkObject* a = gtk_widget_get_accessible(t.find("entry-alert-1")->gobj());
    AtkStateSet* states = atk_object_ref_state_set(a);
    const bool checked = atk_state_set_contains_state(states, ATK_STATE_CHECKED);
    g_object_unref(states);
    return std::make_tuple(atk_object_get_role(a), std::string(atk_object_get_name(a)), checked);
  };
  EXPECT_EQ(alertState(),
            std::make_tuple(ATK_ROLE_TOGGLE_BUTTON, std::string("Price alert"), false));
  ASSERT_TRUE(t.tap("entry-alert-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return std::get<2>(alertState()); }));

  ASSERT_TRUE(t.tap("entry-note-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("entry-note-1-text") != nullptr; }));
  auto* note = dynamic_cast<Gtk::TextView*>(t.find("entry-note-1-text"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->get_input_hints() & Gtk::INPUT_HINT_UPPERCASE_SENTENCES);
  t.settle();
  Gtk::Widget* box = note->get_parent();  // the scroller the lines grow in
  const int oneLine = box->get_allocated_height();
  EXPECT_GT(oneLine, 0);
  EXPECT_TRUE(t.hasText("Why this entry? (e.g. bounce off 20-DMA)"));
  auto heightWith = [&](int lines) {
    std::string text = "bounce";
    for (int i = 1; i < lines; ++i) text += "\nline";
    note->get_buffer()->set_text(text);
    t.settle();
    return box->get_allocated_height();
  };
  EXPECT_EQ(heightWith(1), oneLine);
  EXPECT_FALSE(t.hasText("Why this entry? (e.g. bounce off 20-DMA)"));
  const int twoLines = heightWith(2);
  EXPECT_NEAR(twoLines, 2 * oneLine, 2);
  t.screenshot("journal-note-two-lines-420-light");
  EXPECT_EQ(heightWith(5), twoLines);  // beyond two lines it scrolls
  EXPECT_EQ(card.editor->draft().entries.at(0).noteText, "bounce\nline\nline\nline\nline");
}

// The form built again across the 960 px line (phone to desktop and back) drops the parts the
// other layout has no place for; an edit after that builds the figures of the form shown, and
// nothing of the one that went (that ended the program).
TEST(TradingJournalPagesTest, EditsAfterTheFormIsBuiltAgainAcrossTheLineShowTheirFigures) {
  EntryCard card("line@example.com");
  test::UiTester& t = card.t;
  ASSERT_TRUE(card.open());
  // Each layout is given another quantity than the one before: its fee is the edit's.
  for (const auto& [width, units] :
       std::vector<std::pair<int, int>>{{1280, 200}, {420, 300}, {1280, 400}}) {
    SCOPED_TRACE(width);
    t.resize(width, 860);
    t.settle();
    ASSERT_TRUE(t.enter("entry-qty-1", std::to_string(units)));
    t.settle();
    char fee[32];
    std::snprintf(fee, sizeof fee, "%.2f", JournalCalculations::buyFee(units, 500));
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(fee); })) << fee;
  }
}

TEST(TradingJournalPagesTest, AStandInStockShowsNoProfitAndAnUnchangedSaveKeepsTheLevels) {
  test::ScriptedServer server;
  server.set("PUT /api/alerts/journal/p1", {200, R"({"levels": []})"});
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  auto user = env.signUp("standin@example.com");
  ASSERT_TRUE(user.ok());
  auto plan = std::make_shared<TradingJournalModel>();
  plan->id = "p1";
  plan->stockSymbol = "zzlisted";
  plan->stockName = "Gone Ltd";
  plan->status = JournalStatus::active;
  plan->buyingEntries = {{10, 480, 4800, 35.15, "first buy", true, "k1", "above"}};
  AppSnackBar::clearQueue();
  test::UiTester t({.width = 420, .height = 860, .dark = true});
  auto page = std::make_unique<CreateEditJournalPage>(plan);
  CreateEditJournalPage* editor = page.get();
  t.mountPage(std::move(page), {cloudServicesProvider.overrideWithValue(env.services),
                                veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("LTP: Rs 480.00"); }));
  EXPECT_TRUE(editor->editsAgainstStandIn());
  EXPECT_TRUE(t.hasText("Edit Journal"));
  EXPECT_NE(t.find("entry-note-1-text"), nullptr);  // a note opens the entry's note field
  auto* profit = dynamic_cast<Gtk::Label*>(t.find("summary-profit"));
  ASSERT_NE(profit, nullptr);
  EXPECT_EQ(profit->get_text(), "Rs 0.00");
  // The risk and reward bar runs across the whole card, whatever its width.
  Gtk::Widget* split = t.find("summary-rr-bar");
  ASSERT_NE(split, nullptr);
  ASSERT_NE(split->get_parent(), nullptr);
  EXPECT_EQ(split->get_allocated_width(), split->get_parent()->get_allocated_width());
  EXPECT_GT(split->get_allocated_width(), 300);
  t.screenshot("journal-editor-stand-in-dark");

  ASSERT_TRUE(t.tap("activate-journal"));
  ASSERT_TRUE(t.pumpUntil(
      [] { return AppSnackBar::currentMessage() == "Journal activated with price alerts"; },
      20000));
  auto doc = test::await<DocumentSnapshot>([&](CloudCallback<DocumentSnapshot> cb) {
    env.docs().get("users/" + user.value().uid + "/trading_journals/p1", cb);
  });
  ASSERT_TRUE(doc.ok() && doc.value().exists);
  EXPECT_EQ(doc.value().data["buyingEntries"][0]["alertKey"], "k1");
  EXPECT_EQ(doc.value().data["buyingEntries"][0]["alertDirection"], "above");
  EXPECT_EQ(doc.value().data["stockSymbol"], "zzlisted");

  // On the desktop form Ctrl+S saves it as a draft, which keeps no levels on the backend.
  server.set("DELETE /api/alerts/journal/p1", {204, ""});
  t.resize(1280, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Trade Plan"); }));
  // The header's status chip beside the save time; no target, so no ratio.
  EXPECT_TRUE(t.hasText("Active"));
  EXPECT_TRUE(t.hasText("-"));
  t.settle();
  t.screenshot("journal-editor-1280-dark-edit");
  t.key(GDK_KEY_s, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil(
      [] {
        return AppSnackBar::currentMessage() == "Draft saved. Alerts start when you activate it";
      },
      20000))
      << AppSnackBar::currentMessage().value_or("(no message)");
  ASSERT_TRUE(t.pumpUntil([&] { return server.count("DELETE", "/api/alerts/journal/p1") == 1u; }));
}

// The first label text found inside the widget named `name`.
std::string textIn(test::UiTester& t, const std::string& name) {
  std::function<std::string(Gtk::Widget*)> walk = [&](Gtk::Widget* w) -> std::string {
    if (auto* l = dynamic_cast<Gtk::Label*>(w)) return l->get_text();
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) {
        if (std::string found = walk(child); !found.empty()) return found;
      }
    }
    return "";
  };
  Gtk::Widget* w = t.find(name);
  return w ? walk(w) : "";
}

// The desktop form: tabular entry and target rows with their running cost, fee, value and gain,
// the suggested shares, the row limit, the figures beside the form from 1160 px and under it
// below, and Ctrl+Enter activating the plan.
TEST(TradingJournalPagesTest, TheDesktopFormPlansATradeRowByRow) {
  test::SampleBackend backend({"--market", "closed"});
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  AppSnackBar::clearQueue();
  test::UiTester t({.width = 1600, .height = 900, .dark = true});
  auto page = std::make_unique<CreateEditJournalPage>(nullptr);
  CreateEditJournalPage* editor = page.get();
  t.mountPage(std::move(page), backendOverrides(backend, env, "desk-plan@example.com"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Trade Plan"); }));
  for (const char* heading : {"Amount", "Price", "Shares", "Cost", "Fee", "Value", "Gain",
                              "Entries", "Targets", "Stop loss", "Trailing SL", "1 of 5"}) {
    EXPECT_TRUE(t.hasText(heading)) << heading;
  }
  EXPECT_TRUE(t.hasText("Activate"));
  // The form opens with the focus on its title, not on its buttons.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("journal-title")->has_focus(); }));
  auto planUnsaved = [] {
    int n = 0;
    for (const UnsavedForm& f : unsavedWork().dirtyForms())
      n += f.what == "This trade plan is not saved." ? 1 : 0;
    return n;
  };
  EXPECT_EQ(planUnsaved(), 0);
  StockModel nabil;
  nabil.symbol = "NABIL";
  nabil.securityName = "Nabil Bank Limited";
  nabil.ltp = 500;
  editor->chooseStock(nabil);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Nabil Bank Limited"); }));

  // The amount suggests the shares it buys at the price with fees; using it fills the row.
  ASSERT_TRUE(t.enter("journal-title", "NABIL on the form"));
  EXPECT_EQ(planUnsaved(), 1);  // quitting now asks first
  ASSERT_TRUE(t.enter("entry-amount-1", "50000"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("use-suggested-1") != nullptr; }));
  const double suggested = JournalCalculations::suggestedQuantity(50000, 500);
  EXPECT_EQ(textIn(t, "use-suggested-1"), "Use " + journalGrouped(suggested, 0));
  ASSERT_TRUE(t.tap("use-suggested-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("use-suggested-1") == nullptr; }));
  EXPECT_EQ(editor->draft().entries[0].quantityText, journalGrouped(suggested, 0));
  ASSERT_TRUE(t.enter("entry-qty-1", "100"));
  ASSERT_TRUE(t.pumpUntil([&] { return textIn(t, "entry-cost-1") == "50,000.00"; }));
  EXPECT_EQ(textIn(t, "entry-fee-1"), "212.50");
  // A number cell keeps what is typed; a text that is no number of its kind is named under it
  // and the save buttons wait until it is mended (it was cut to its digits: "1,00.5" to 1005).
  // Each kind has its one rule: shares are whole units, a price is in paisa up to ten lakh.
  struct Typed {
    std::string field, typed, rule;
  };
  const std::string units = "Enter a whole number between 1 and 10,00,00,00,000";
  const std::string price = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  for (const Typed& c : std::vector<Typed>{{"entry-qty-1", "1,00.5", units},
                                           {"entry-qty-1", "-3", units},
                                           {"entry-price-1", "1e99", price},
                                           {"entry-price-1", "22862368541280", price},
                                           {"stop-loss", "450.125", price}}) {
    const std::string &field = c.field, &typed = c.typed, &rule = c.rule;
    const std::string before = dynamic_cast<Gtk::Entry*>(t.find(field))->get_text();
    ASSERT_TRUE(t.enter(field, typed));
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find(field))->get_text(), typed);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(rule); })) << typed;
    auto waiting = [&] {
      for (const char* button : {"activate-journal", "save-draft"}) {
        Gtk::Widget* w = t.find(button);
        if (w == nullptr || w->get_sensitive()) return false;
      }
      return true;
    };
    ASSERT_TRUE(t.pumpUntil(waiting)) << typed;
    ASSERT_TRUE(t.enter(field, before));
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(rule) && !waiting(); })) << typed;
  }

  // Rows up to five; the add button goes inert at the limit and a row may go while two remain.
  EXPECT_EQ(t.find("remove-entry-1"), nullptr);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(t.tap("add-entry"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("entry-price-" + std::to_string(i + 2)); }));
    // The new row's first field takes the keys.
    t.pump();
    EXPECT_TRUE(t.find("entry-amount-" + std::to_string(i + 2))->has_focus()) << i;
  }
  EXPECT_TRUE(t.hasText("5 of 5"));
  EXPECT_FALSE(t.find("add-entry")->get_sensitive());
  EXPECT_EQ(editor->draft().entries[4].priceText, "500.00");  // the stock's price
  for (int i = 5; i > 1; --i) {
    ASSERT_TRUE(t.tap("remove-entry-" + std::to_string(i)));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("entry-price-" + std::to_string(i)) == nullptr; }));
  }
  EXPECT_EQ(t.find("remove-entry-1"), nullptr);

  // A priced entry may carry an alert; a note opens under the row.
  ASSERT_TRUE(t.tap("entry-alert-1"));
  ASSERT_TRUE(t.tap("entry-note-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("entry-note-1-text") != nullptr; }));
  ASSERT_TRUE(t.enter("entry-note-1-text", "breakout"));
  ASSERT_TRUE(t.enter("target-price-1", "600"));
  ASSERT_TRUE(t.enter("target-qty-1", "100"));
  ASSERT_TRUE(t.pumpUntil([&] { return textIn(t, "target-value-1") == "60,000.00"; }));
  EXPECT_EQ(textIn(t, "target-gain-1"), "+9,788");          // over the WACC of 502.125
  EXPECT_FALSE(t.find("stoploss-alert")->get_sensitive());  // no price yet
  ASSERT_TRUE(t.enter("stop-loss", "450"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("stoploss-alert")->get_sensitive(); }));
  ASSERT_TRUE(t.tap("stoploss-alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return textIn(t, "desk-ratio") == "R:R"; }));
  EXPECT_TRUE(t.hasText("1 : 1.9"));
  EXPECT_TRUE(t.hasText("Rs 50,213"));   // capital 50,212.5, its half going up
  EXPECT_TRUE(t.hasText("Rs 502.13"));   // WACC 502.125 likewise
  EXPECT_TRUE(t.hasText("-Rs 212.50"));  // priced at 500

  // Beside the form from 1160 px, under it below.
  auto figuresBeside = [&] {
    int fx = 0, fy = 0, tx = 0, ty = 0;
    Gtk::Widget* ratio = t.find("desk-ratio");
    Gtk::Widget* title = t.find("journal-title");
    Gtk::Widget* top = ratio->get_toplevel();
    ratio->translate_coordinates(*top, 0, 0, fx, fy);
    title->translate_coordinates(*top, 0, 0, tx, ty);
    return fx > tx + title->get_allocated_width();
  };
  for (bool dark : {true, false}) {
    t.setDark(dark);
    for (int width : {1600, 1280, 1000}) {
      t.resize(width, 900);
      t.settle();
      ASSERT_TRUE(t.pumpUntil([&] {
        return t.find("desk-ratio") && figuresBeside() == (width >= 1160);
      })) << width;
      t.screenshot("journal-desk-form-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }

  t.key(GDK_KEY_Return, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil(
      [] { return AppSnackBar::currentMessage() == "Journal activated with price alerts"; }, 20000))
      << AppSnackBar::currentMessage().value_or("(no message)");
  auto watch = t.container().listen(tradingJournalProvider, [](const auto&) {});
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto* plans = t.container().read(tradingJournalProvider).value();
    return plans && plans->size() == 1;
  }));
  const TradingJournalModel plan = t.container().read(tradingJournalProvider).value()->front();
  EXPECT_EQ(plan.status, JournalStatus::active);
  EXPECT_EQ(planUnsaved(), 0);  // stored: nothing left to ask about
  ASSERT_EQ(plan.buyingEntries.size(), 1u);
  EXPECT_EQ(plan.buyingEntries[0].units, 100);
  EXPECT_EQ(plan.buyingEntries[0].amountInvested, 50000);
  EXPECT_EQ(plan.buyingEntries[0].note, "breakout");
  EXPECT_TRUE(plan.buyingEntries[0].alert);
  ASSERT_EQ(plan.sellingTargets.size(), 1u);
  EXPECT_FALSE(plan.sellingTargets[0].alert);
  EXPECT_EQ(plan.stopLoss, 450);
  EXPECT_TRUE(plan.stopLossAlert);
}

// A release counts as a swipe only far enough one way and more sideways than up or down.
TEST(TradingJournalPagesTest, RowSwipeOutcomes) {
  struct Case {
    double dx, dy;
    RowSwipeOutcome outcome;
  };
  for (const Case& c : std::initializer_list<Case>{{80, 0, RowSwipeOutcome::toEnd},
                                                   {79, 0, RowSwipeOutcome::none},
                                                   {-80, 10, RowSwipeOutcome::toStart},
                                                   {-200, 99, RowSwipeOutcome::toStart},
                                                   {200, 100, RowSwipeOutcome::none},
                                                   {0, 300, RowSwipeOutcome::none}}) {
    EXPECT_EQ(rowSwipeOutcome(c.dx, c.dy), c.outcome) << c.dx << "," << c.dy;
  }
}

}  // namespace
}  // namespace veltaro

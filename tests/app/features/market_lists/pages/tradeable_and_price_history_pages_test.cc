// The tradable stocks page as an operator and as a reader uses it, on the embedded cloud; the
// price history's cards, its paging near the end of the list and its pull.

#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/ui/page.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/desk_stock/widgets/price_history_tab.h"
#include "app/features/market_lists/pages/price_history_page.h"
#include "app/features/market_lists/pages/tradeable_stocks_page.h"
#include "app/features/stock/notifiers/price_history_notifier.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The framework builds a new fixture for each test, so each starts with its own accounts and
// stored stocks.
class TradeableStocksPageTest : public ::testing::Test {
 protected:
  // The claim is written straight into the cloud's database file after the account exists, and a
  // token is then requested to confirm that it carries the claim. The account signed up last is
  // the one the page runs as. A failed ASSERT in here ends only this helper, not the test that
  // called it.
  void signUp(const std::string& email, bool admin) {
    ASSERT_TRUE(env.cloud.signUp(email).ok());
    if (admin) {
      ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), email, true).ok());
      ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
    }
  }
  // The caller chooses the id because the page builds widget names from it: id "a" gives
  // "tradeable-edit-a". Called while an operator is signed in.
  void put(const std::string& id, const std::string& symbol) {
    ASSERT_TRUE(env.cloud
                    .set("tradeable_stocks/" + id, {{"symbol", symbol},
                                                    {"note", symbol + " holds its breakout"},
                                                    {"createdAt", "2025-03-05T10:00:00"},
                                                    {"isActive", true}})
                    .ok());
  }
  test::AuthTestEnv env;
};

// The steps build on one another: an added stock, an edit of "a", its removal, and last an edit of
// "b" after the operator's claim has been withdrawn.
TEST_F(TradeableStocksPageTest, AnOperatorAddsEditsAndRemovesAStock) {
  signUp("admin@example.com", true);
  put("a", "PAMC");
  put("b", "NICA");
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<TradeableStocksPage>(),
              {cloudServicesProvider.overrideWithValue(env.cloud.services)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PAMC") && t.hasText("ADD STOCK"); }));
  EXPECT_TRUE(t.hasText("Added Mar 05, 2025"));
  EXPECT_NE(t.find("tradeable-edit-a"), nullptr);

  ASSERT_TRUE(t.tap("ADD STOCK"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Tradable Stock"); }));
  // Saving the untouched form must report both fields together, not stop at the first empty one.
  ASSERT_TRUE(t.tap("tradeable-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please enter a stock symbol"); }));
  EXPECT_TRUE(t.hasText("Please enter a note"));
  ASSERT_TRUE(t.enter("tradeable-symbol", "nabil"));
  {
    // The symbol asks the input method for capital letters.
    auto* symbol = dynamic_cast<Gtk::Entry*>(t.find("tradeable-symbol"));
    ASSERT_TRUE(symbol);
    EXPECT_TRUE((symbol->get_input_hints() & Gtk::INPUT_HINT_UPPERCASE_CHARS) !=
                Gtk::INPUT_HINT_NONE);
  }
  // The note is a text of several lines.
  auto notes = t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::TextView*>(w) != nullptr; });
  ASSERT_EQ(notes.size(), 1u);
  // The text goes straight into the buffer, as the note is found by its widget type and has no
  // name to enter it by.
  dynamic_cast<Gtk::TextView*>(notes[0])->get_buffer()->set_text("Volume is back");
  t.pump();
  ASSERT_TRUE(t.tap("tradeable-save"));
  // Two things are awaited: the card with "nabil" turned into "NABIL", and the sheet having
  // closed.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL") && !t.hasText("Add Tradable Stock"); }));
  EXPECT_EQ(AppSnackBar::currentMessage().value_or(""), "Stock added successfully");
  EXPECT_TRUE(t.hasText("Volume is back"));
  t.screenshot("tradeable_stocks_420_light");

  // An edit keeps the entry; the symbol is checked, then stored trimmed and upper-cased.
  ASSERT_TRUE(t.tap("tradeable-edit-a"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Stock"); }));
  // A space inside the symbol is refused, while spaces around it are trimmed: "PA MC" gives the
  // message and "  pamcx " is stored as "PAMCX".
  ASSERT_TRUE(t.enter("tradeable-symbol", "PA MC"));
  ASSERT_TRUE(t.tap("tradeable-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please enter a valid stock symbol"); }));
  ASSERT_TRUE(t.enter("tradeable-symbol", "  pamcx "));
  ASSERT_TRUE(t.tap("tradeable-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PAMCX") && !t.hasText("Edit Stock"); }));
  EXPECT_EQ(AppSnackBar::currentMessage().value_or(""), "Stock updated successfully");
  // Read from the cloud under the old id, which shows that the edit changed the entry and did not
  // add a second one.
  EXPECT_EQ(env.cloud.get("tradeable_stocks/a").value().data["symbol"], "PAMCX");

  ASSERT_TRUE(t.tap("tradeable-delete-a"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Are you sure you want to remove PAMCX from tradable stocks?"); }));
  // Cancelling must leave the card in place, so the deletion is asked for twice.
  ASSERT_TRUE(t.tap("Cancel"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Delete Stock"); }));
  EXPECT_TRUE(t.hasText("PAMCX"));
  ASSERT_TRUE(t.tap("tradeable-delete-a"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Stock"); }));
  // The colour is read from drawn pixels, so the dialog must have come to rest first.
  t.settle();
  {
    // "Delete" is drawn in the loss colour (Cairo keeps a pixel as B, G, R, A).
    Gtk::Widget* button = t.find("Delete");
    ASSERT_NE(button, nullptr);
    const int w = button->get_allocated_width();
    const int stride = Cairo::ImageSurface::format_stride_for_width(Cairo::FORMAT_ARGB32, w);
    const std::vector<unsigned char> px = test::pixelsOf(*button);
    // Samples one pixel a quarter down and an eighth in from the left, away from the label in the
    // middle. For a button of 80 by 40 the stride is 320 bytes, so the offset is 10 * 320 + 4 * 10
    // = 3240. Dividing the height before multiplying keeps the offset on a whole row.
    const unsigned char* p =
        &px[static_cast<std::size_t>(button->get_allocated_height() / 4 * stride + 4 * (w / 8))];
    // Red (byte 2) must exceed green (byte 1) by more than 60, which a grey or neutral button
    // would not do.
    EXPECT_GT(p[2], p[1] + 60);
  }
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("PAMCX"); }));
  EXPECT_EQ(AppSnackBar::currentMessage().value_or(""), "Stock removed successfully");
  EXPECT_TRUE(t.hasText("NABIL"));

  // A claim withdrawn while the page is open: the save is refused with its sentence and the
  // sheet keeps what was typed.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", false).ok());
  ASSERT_TRUE(t.tap("tradeable-edit-b"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Stock"); }));
  ASSERT_TRUE(t.enter("tradeable-symbol", "NICL"));
  ASSERT_TRUE(t.tap("tradeable-save"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return AppSnackBar::currentMessage().value_or("") ==
           "You do not have permission to access this feature.";
  }));
  EXPECT_TRUE(t.hasText("Edit Stock"));
  // The stored symbol is still the old one, so the refused save wrote nothing.
  EXPECT_EQ(env.cloud.get("tradeable_stocks/b").value().data["symbol"], "NICA");
}

// The operator signs up first because the stock has to be written with that account; the reader
// signs up next and is then the user the page sees.
TEST_F(TradeableStocksPageTest, AReaderSeesTheCardsWithoutTheOperatorsControls) {
  signUp("admin@example.com", true);
  put("a", "PAMC");
  signUp("reader@example.com", false);
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<TradeableStocksPage>(),
              {cloudServicesProvider.overrideWithValue(env.cloud.services)});
  // The card is awaited before the controls are looked for. On a page still loading they would be
  // missing for everyone and the checks would prove nothing.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PAMC holds its breakout"); }));
  t.settle();
  EXPECT_FALSE(t.hasText("ADD STOCK"));
  EXPECT_EQ(t.find("tradeable-edit-a"), nullptr);
  EXPECT_EQ(t.find("tradeable-delete-a"), nullptr);
  t.screenshot("tradeable_stocks_1280_dark");
}

// Walks one state through the order of precedence: a fresh state counts as loading, an error shows
// only while there are no rows, and rows win even over an error from a later page.
TEST(PriceHistoryShown, FirstLoadThenErrorWithoutRowsThenEmptyThenRows) {
  PriceHistoryState s;
  EXPECT_EQ(priceHistoryShown(s), PriceHistoryShown::loading);
  s.isLoading = false;
  s.error = "offline";
  EXPECT_EQ(priceHistoryShown(s), PriceHistoryShown::error);
  s.error.reset();
  EXPECT_EQ(priceHistoryShown(s), PriceHistoryShown::empty);
  s.items.push_back(PriceHistoryModel{});
  s.error = "page 2 failed";
  EXPECT_EQ(priceHistoryShown(s), PriceHistoryShown::list);
  // The amount gets two decimals and no grouping of thousands.
  EXPECT_EQ(priceHistoryRupees(1234.5), "Rs 1234.50");
}

// Pages of 30 market-wide rows, three pages in all; the second page's first answer fails.
class PagedHistory : public StockRepository {
 public:
  void fetchPriceHistory(const std::optional<std::string>&, std::optional<std::int64_t> cursor,
                         LifetimeToken owner,
                         std::function<void(Outcome<PriceHistoryResult>)> done) override {
    // The first request carries no cursor and counts as page 1.
    const std::int64_t page = cursor.value_or(1);
    // Failed requests are recorded too, which is how a retry shows up as a repeated number.
    asked.push_back(page);
    if (page == 2 && failSecond) {
      // Cleared before the failure is posted, so the next request for page 2 succeeds.
      failSecond = false;
      return postToMainLoop(owner, [done] {
        done(Outcome<PriceHistoryResult>::failure(
            std::make_exception_ptr(std::runtime_error("offline"))));
      });
    }
    PriceHistoryResult r;
    for (int i = 0; i < kPriceHistoryPageSize; ++i) {
      PriceHistoryModel m;
      // Numbered on across the pages: page 1 holds S0 to S29, page 2 S30 to S59 and page 3 S60 to
      // S89. "S0" on screen therefore means that the first page is there.
      m.symbol = "S" + std::to_string((page - 1) * kPriceHistoryPageSize + i);
      m.date = "2025-03-05";
      m.close = 500.25;
      m.changePercent = i % 2 == 0 ? 0.0 : -1.5;
      // Picked for the short forms the card shows: 12345678 / 10,000,000 reads "1.23 Cr", and the
      // turnover of 250000 / 100,000 reads "2.50 L".
      m.volume = 12345678;
      m.turnover = 250000;
      m.transactions = 42;
      r.items.push_back(m);
    }
    // Pages 1 and 2 name a next cursor (2 and 3); page 3 has none, which must end the paging.
    r.hasMore = page < 3;
    if (r.hasMore) r.nextCursor = page + 1;
    postToMainLoop(owner, [done, r] { done(Outcome<PriceHistoryResult>::success(r)); });
  }
  std::vector<std::int64_t> asked;
  bool failSecond = true;
};

TEST(PriceHistoryPageTest, CardsThenTheNextPagesNearTheEndKeepingThePlace) {
  auto repo = std::make_shared<PagedHistory>();
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(std::make_unique<PriceHistoryPage>(),
              {stockRepositoryProvider.overrideWithValue(std::shared_ptr<StockRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S0"); }));
  EXPECT_TRUE(t.hasText("Rs 500.25"));
  EXPECT_TRUE(t.hasText("+0.00%"));
  EXPECT_TRUE(t.hasText("1.23 Cr"));
  EXPECT_TRUE(t.hasText("2.50 L"));
  t.screenshot("price_history_420_dark");
  auto* list =
      dynamic_cast<Gtk::ScrolledWindow*>(t.findAll([](Gtk::Widget* w) {
                                            return dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr;
                                          }).front());
  ASSERT_NE(list, nullptr);
  auto adj = list->get_vadjustment();
  // The largest value a scroll adjustment can take is its upper bound less the visible page, so
  // this puts the last row at the bottom edge.
  auto toEnd = [&] {
    adj->set_value(adj->get_upper() - adj->get_page_size());
    t.pump();
  };
  // The second page fails once: the cards stay, and the next scroll near the end asks again.
  toEnd();
  ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 2; }));
  // The wait above ends when the request is made; settling lets its failure arrive as well.
  t.settle();
  const double kept = adj->get_value();
  EXPECT_GT(kept, 0);
  // The list already stands at its end, and setting an adjustment to the value it has signals no
  // change. Moving one pixel away first makes the return a real scroll.
  adj->set_value(kept - 1);
  toEnd();
  ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 3; }));
  // Before the new page the upper bound is the kept position plus the visible height. Growth of
  // more than 1000 px beyond that means that the new cards have been laid out.
  ASSERT_TRUE(t.pumpUntil([&] { return adj->get_upper() > kept + adj->get_page_size() + 1000; }));
  EXPECT_NEAR(adj->get_value(), kept, 2.0);  // the new page goes below; the place holds
  toEnd();
  ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 4; }));
  t.settle();
  // The third page was the last, so this further scroll to the end must ask for nothing.
  toEnd();
  t.settle();
  // The exact list also rules out doubled requests: page 2 appears twice only because its first
  // answer failed.
  EXPECT_EQ(repo->asked, (std::vector<std::int64_t>{1, 2, 2, 3}));
}

// A pull empties the list (the notifier starts again from the first page): the placeholder keeps
// the indicator spinning until that page has come, and then the rows show without it.
class HeldHistory : public PagedHistory {
 public:
  void fetchPriceHistory(const std::optional<std::string>& symbol,
                         std::optional<std::int64_t> cursor, LifetimeToken owner,
                         std::function<void(Outcome<PriceHistoryResult>)> done) override {
    if (!hold) return PagedHistory::fetchPriceHistory(symbol, cursor, owner, std::move(done));
    // Everything is captured by value, because the symbol comes in by reference and the call may
    // run long after the caller has returned.
    held.push_back([=, this] { PagedHistory::fetchPriceHistory(symbol, cursor, owner, done); });
  }
  bool hold = false;
  std::vector<std::function<void()>> held;
};

TEST(PriceHistoryPageTest, APullSpinsUntilTheFirstPageHasComeAgain) {
  auto repo = std::make_shared<HeldHistory>();
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<PriceHistoryPage>(),
              {stockRepositoryProvider.overrideWithValue(std::shared_ptr<StockRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S0"); }));
  // Looked up anew at each use, since the pull's rebuild may replace the widget. It gives null
  // unless exactly one is found, so a second indicator would fail the checks as well.
  auto pull = [&]() -> ui::Refreshable* {
    auto all =
        t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w) != nullptr; });
    return all.size() == 1 ? dynamic_cast<ui::Refreshable*>(all.front()) : nullptr;
  };
  ASSERT_NE(pull(), nullptr);
  // Set only after the first rows have shown, so the initial load is answered as usual and just
  // the pull's request is held back.
  repo->hold = true;
  ASSERT_TRUE(pull()->trigger());
  ASSERT_TRUE(t.pumpUntil([&] { return !repo->held.empty(); }));
  t.settle();
  // The old rows are gone while the answer is outstanding, so the spinning indicator checked next
  // belongs to the placeholder.
  EXPECT_FALSE(t.hasText("S0"));
  ASSERT_NE(pull(), nullptr);
  EXPECT_TRUE(pull()->gesture().refreshing());
  // Cleared before the release: the stored calls go to the base directly, but a new request made
  // meanwhile would otherwise be added to the vector being walked.
  repo->hold = false;
  for (auto& answer : repo->held) answer();
  repo->held.clear();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S0"); }));
  t.settle();
  ASSERT_NE(pull(), nullptr);
  EXPECT_FALSE(pull()->gesture().refreshing());
  EXPECT_FALSE(pull()->endedAtOnce());
}

// The stock page's price history tab: a failed later page puts the error view in place of the
// table, and "Tap to retry" loads from the first page again.
class HistoryTabPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return priceHistoryTabView(ctx, "S"); }
};

TEST(PriceHistoryTabTest, AFailedLaterPageShowsTheErrorAndRetriesFromTheFirstPage) {
  auto repo = std::make_shared<PagedHistory>();
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<HistoryTabPage>(),
              {stockRepositoryProvider.overrideWithValue(std::shared_ptr<StockRepository>(repo))});
  // Returns a copy of the state, so each call is a snapshot and must be repeated to see a change.
  const auto history = [&] { return t.container().read(priceHistoryProvider("S")); };
  ASSERT_TRUE(t.pumpUntil([&] { return history().items.size() == kPriceHistoryPageSize; }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("DATE"); }));
  t.settle();
  // The table runs edge to edge in the tab: no inset around it.
  Gtk::Widget* scroller = t.findText("DATE");
  // Climbs from a header cell to the scrolled window that holds it; if there is none the loop ends
  // on null and the check below reports it.
  while (scroller != nullptr && !GTK_IS_SCROLLED_WINDOW(scroller->gobj()))
    scroller = scroller->get_parent();
  ASSERT_NE(scroller, nullptr);
  // The scrolled window's direct child here is the viewport, and the table lies inside that, hence
  // two steps down.
  Gtk::Widget* viewport = dynamic_cast<Gtk::Bin*>(scroller)->get_child();
  Gtk::Widget* content = dynamic_cast<Gtk::Bin*>(viewport)->get_child();
  EXPECT_EQ(content->get_allocation().get_x(), 0);
  EXPECT_EQ(content->get_allocation().get_y(), 0);
  EXPECT_EQ(content->get_allocated_width(), viewport->get_allocated_width());
  // Asked for on the notifier directly, so the test needs no scrolling to reach the page whose
  // first answer fails.
  t.container().notifier(priceHistoryProvider("S")).loadMore();
  ASSERT_TRUE(t.pumpUntil([&] { return history().error.has_value(); }));
  t.settle();
  EXPECT_EQ(history().items.size(), kPriceHistoryPageSize);  // the rows stay in the state
  EXPECT_TRUE(t.hasText("Error loading price history"));
  EXPECT_FALSE(t.hasText("DATE"));  // the table has gone
  t.screenshot("price_history_tab_later_page_failed_420_light");
  ASSERT_TRUE(t.tap("Tap to retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return !history().isLoading && t.hasText("DATE"); }));
  // The last request is for page 1 and not a second try at page 2: the retry starts the list over.
  EXPECT_EQ(repo->asked, (std::vector<std::int64_t>{1, 2, 1}));
  EXPECT_FALSE(history().error.has_value());
  EXPECT_FALSE(t.hasText("Error loading price history"));
}

}  // namespace
}  // namespace veltaro

// A tab's Retry after a failure: the error stays on screen, marked as retrying, until the new
// result replaces it (the result, or the new error). The market depth's error is its title over
// "Retry" alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/callable_reply.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/widgets/company_news_tab.h"
#include "app/features/desk_stock/widgets/desk_stock_technicals.h"
#include "app/features/desk_stock/widgets/dividends_tab.h"
#include "app/features/desk_stock/widgets/market_depth_tab.h"
#include "app/features/signals/repositories/stock_signals_repository.h"
#include "app/features/stock_detail/repositories/dividend_service.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using News = std::vector<CompanyNewsItem>;

// Holds each read until the test answers it.
template <typename T>
struct PendingReads {
  std::vector<std::function<void(Outcome<T>)>> waiting;
  // Answers the oldest read first, and needs at least one waiting: `front` on an empty vector is
  // undefined, so the tests pump until a read has arrived. The callback is moved out and its slot
  // erased before it runs, so a new read started from inside the callback can join the queue
  // without disturbing the one being answered.
  void answer(Outcome<T> result) {
    auto done = std::move(waiting.front());
    waiting.erase(waiting.begin());
    done(std::move(result));
  }
};

// A tab's notifier whose reads wait in `reads`.
template <typename Notifier, typename T>
class HeldNotifier : public Notifier {
 public:
  // `reads` is borrowed, not owned, so it has to outlive the notifier.
  HeldNotifier(std::string symbol, PendingReads<T>* reads)
      : Notifier(std::move(symbol)), reads_(reads) {}

 protected:
  // Returns without calling `done`, which leaves the tab in its loading or retrying state for as
  // long as the test needs to look at it.
  void fetch(LifetimeToken, std::function<void(Outcome<T>)> done) override {
    reads_->waiting.push_back(std::move(done));
  }

 private:
  PendingReads<T>* reads_;
};

class NewsTabPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return companyNewsTabView(ctx, "NABIL");
  }
};

// The text given here is what the news tab prints under its title, so a test can look for it on
// screen.
Outcome<News> failure(const std::string& what) {
  return Outcome<News>::failure(std::make_exception_ptr(std::runtime_error(what)));
}

TEST(DetailTabRetry, RetryKeepsTheErrorShownUntilTheNewResult) {
  struct Case {
    const char* name;
    bool retrySucceeds;
  };
  for (const Case& c : {Case{"succeeds", true}, Case{"fails again", false}}) {
    SCOPED_TRACE(c.name);
    // Declared before the tester because locals are destroyed in reverse order: the override
    // captures this queue by reference and the notifiers keep its address.
    PendingReads<News> reads;
    test::UiTester t({.width = 420, .height = 700});
    t.mountPage(std::make_unique<NewsTabPage>(),
                {companyNewsProvider.overrideWith([&reads](const std::string& symbol) {
                  return std::make_unique<HeldNotifier<CompanyNewsNotifier, News>>(symbol, &reads);
                })});
    // The page's first read has to be in the queue before it can be answered.
    ASSERT_TRUE(t.pumpUntil([&] { return !reads.waiting.empty(); }));
    reads.answer(failure("first failure"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load company news"); }));
    ASSERT_TRUE(t.tap("Retry"));
    // The first answer emptied the queue, so the one read waiting now is the retry's own.
    ASSERT_TRUE(t.pumpUntil([&] { return reads.waiting.size() == 1; }));
    t.settle();

    // While the retry runs: the error and its text stay, no spinner in their place, and the
    // button shows it is busy (no Retry button to tap again).
    EXPECT_TRUE(t.hasText("Failed to load company news"));
    EXPECT_TRUE(t.hasText("first failure"));
    // The first load's spinner goes by this name; finding it here would mean the retry had thrown
    // the error away and started over.
    EXPECT_EQ(t.find("loading"), nullptr);
    EXPECT_NE(t.find("retrying"), nullptr);
    EXPECT_EQ(t.find("Retry"), nullptr);

    if (c.retrySucceeds) {
      // An empty list is still a success, so it is enough to clear the error.
      reads.answer(Outcome<News>::success(News{}));
      ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Failed to load company news"); }));
    } else {
      // A callable function's failure shows in its text form.
      reads.answer(Outcome<News>::failure(
          std::make_exception_ptr(FirebaseFunctionsException("unavailable", "Network error"))));
      // Waits for the new error's text and not for the title: the title is the same for both
      // errors and has stayed on screen through the retry, so waiting for it would pass at once.
      ASSERT_TRUE(
          t.pumpUntil([&] { return t.hasText("[firebase_functions/unavailable] Network error"); }));
      EXPECT_TRUE(t.hasText("Failed to load company news"));
      EXPECT_NE(t.find("Retry"), nullptr);
    }
    // Holds for both outcomes: once the read is answered, the busy mark is gone.
    EXPECT_EQ(t.find("retrying"), nullptr);
  }
}

class DividendsTabPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return dividendsTabView(ctx, "NABIL"); }
};

// The dividends tab's spacing is in design units on the phone scale: the loading spinner's 80
// above and below, the latest dividend card's 16 inside.
TEST(DetailTabRetry, DividendsSpacingFollowsThePhoneScale) {
  using Dividends = std::vector<DividendEntry>;
  struct Case {
    int width, height;
    double scale;
  };
  // The second window is the first one enlarged: 1015 / 812 is exactly 1.25, while 469 / 375 is
  // about 1.2507 because the width is a whole number of pixels. The factor asserted below is
  // therefore the height's ratio.
  for (const Case& c : {Case{375, 812, 1.0}, Case{469, 1015, 1.25}}) {
    SCOPED_TRACE(c.scale);
    PendingReads<Dividends> reads;
    test::UiTester t({.width = c.width, .height = c.height});
    t.mountPage(std::make_unique<DividendsTabPage>(),
                {symbolDividendsProvider.overrideWith([&reads](const std::string& symbol) {
                  return std::make_unique<HeldNotifier<SymbolDividendsNotifier, Dividends>>(symbol,
                                                                                            &reads);
                })});
    ASSERT_TRUE(t.pumpUntil([&] { return !reads.waiting.empty(); }));
    // Everything after this is measured against the factor, so a wrong one stops the case here
    // instead of showing up as wrong margins.
    ASSERT_DOUBLE_EQ(ScreenScale::factor(), c.scale);
    // The spinner exists only while the read is held, so its margins are checked before the answer
    // is given.
    Gtk::Widget* loading = t.find("loading");
    ASSERT_NE(loading, nullptr);
    // 80 design units are 80 px in the first case and 80 x 1.25 = 100 px in the second.
    EXPECT_EQ(loading->get_margin_top(), scaledPx(80));
    EXPECT_EQ(loading->get_margin_bottom(), scaledPx(80));

    reads.answer(Outcome<Dividends>::success(
        Dividends{{.fiscalYearAd = "2023/24", .fiscalYearBs = "2080/81", .totalDividendPct = 12}}));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Dividend history"); }));
    Gtk::Widget* latest = t.find("latest-dividend");
    ASSERT_NE(latest, nullptr);
    int x = 0, y = 0;
    // Puts the card's top left corner into its parent's coordinates, so x and y are the space the
    // parent keeps around it.
    ASSERT_TRUE(latest->translate_coordinates(*latest->get_parent(), 0, 0, x, y));
    // 16 px at a scale of 1 and 20 px at 1.25, with one pixel allowed for rounding in the layout.
    EXPECT_NEAR(x, 16 * c.scale, 1.0);
    EXPECT_NEAR(y, 16 * c.scale, 1.0);
  }
}

class DepthTabPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return marketDepthTabView(ctx, "NABIL", StockModel{.symbol = "NABIL", .ltp = 500});
  }
};

TEST(DetailTabRetry, AFailedDepthShowsItsTitleOverRetryAlone) {
  PendingReads<MarketDepthState> reads;
  test::UiTester t({.width = 420, .height = 700});
  t.mountPage(std::make_unique<DepthTabPage>(),
              {stockMarketPhaseProvider.overrideWithValue(StockMarketPhase::open),
               stockLiveRecordProvider.overrideWith(
                   [](Ref&, const std::string&) { return std::optional<StockModel>(); }),
               marketDepthProvider.overrideWith([&reads](const std::string& symbol) {
                 return std::make_unique<HeldNotifier<MarketDepthNotifier, MarketDepthState>>(
                     symbol, &reads);
               })});
  ASSERT_TRUE(t.pumpUntil([&] { return !reads.waiting.empty(); }));
  reads.answer(Outcome<MarketDepthState>::failure(
      std::make_exception_ptr(std::runtime_error("depth read failed"))));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load market depth"); }));
  // Unlike the news tab, which prints the failure's text, this tab keeps the reason off the
  // screen.
  EXPECT_FALSE(t.hasText("depth read failed"));
  // The order book's heading must not show beside the error; its appearance is later the sign that
  // the retry's data is in.
  EXPECT_FALSE(t.hasText("Buy Orders"));
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return reads.waiting.size() == 1; }));
  t.settle();
  EXPECT_TRUE(t.hasText("Failed to load market depth"));
  EXPECT_NE(t.find("retrying"), nullptr);
  reads.waiting.front()(Outcome<MarketDepthState>::success(
      {.totalBuyQty = 3000, .totalSellQty = 1000, .symbol = "NABIL"}));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Buy Orders"); }));
  // The buy side's share of both sides: 3000 / (3000 + 1000) = 75.0%, with the quantity grouped by
  // thousands.
  EXPECT_TRUE(t.hasText("3,000 Units (75.0%)"));
  EXPECT_FALSE(t.hasText("Failed to load market depth"));
}

class TechnicalsTabPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return deskTechnicalsTab(ctx, "NABIL", [] {});
  }
};

// The technicals tab's first load shows the verdict's placeholder with 22 px at the sides and
// 18 at the top; a failure and then a record without signals show their state with 60 px of
// space above and below it, none at the sides.
TEST(DetailTabRetry, TechnicalsPlaceholderErrorAndEmptyKeepTheirSpace) {
  PendingReads<StockSignals> reads;
  test::UiTester t({.width = 1280, .height = 900});
  t.mountPage(std::make_unique<TechnicalsTabPage>(),
              {stockSignalsProvider.overrideWith([&reads](const std::string& symbol) {
                return std::make_unique<HeldNotifier<StockSignalsNotifier, StockSignals>>(symbol,
                                                                                          &reads);
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return !reads.waiting.empty(); }));
  // Lets the layout come to rest while the read is still held, so the placeholder is what gets
  // measured.
  t.settle();
  Gtk::Widget* placeholder = t.find("desk-tech-verdict-skeleton");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->get_margin_start(), 22);
  EXPECT_EQ(placeholder->get_margin_end(), 22);
  EXPECT_EQ(placeholder->get_margin_top(), 18);
  EXPECT_EQ(placeholder->get_margin_bottom(), 18);

  reads.answer(Outcome<StockSignals>::failure(
      std::make_exception_ptr(std::runtime_error("signals read failed"))));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-tech-error-body") != nullptr; }));
  // The order matters: the error is already on screen when the loop starts, and the empty state is
  // reached through the Retry button that the error shows.
  for (const char* name : {"desk-tech-error-body", "desk-tech-empty-body"}) {
    SCOPED_TRACE(name);
    // Skipped on the first pass. On the second it answers the retry with a default record, which
    // carries no signals and so leads to the empty state.
    if (std::string(name) == "desk-tech-empty-body") {
      ASSERT_TRUE(t.tap("Retry"));
      ASSERT_TRUE(t.pumpUntil([&] { return !reads.waiting.empty(); }));
      reads.answer(Outcome<StockSignals>::success(StockSignals{}));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find(name) != nullptr; }));
      EXPECT_TRUE(t.hasText("0 signals"));
    }
    t.settle();
    // The state's own margins and the panel's (16 at the sides, 4 above, 16 below), with the
    // tab's 60 added above and below them.
    Gtk::Widget* bare = std::string(name) == "desk-tech-error-body"
                            ? DeskError{.onRetry = [] {}}.build()
                            : DeskEmpty{.icon = "radar", .title = "0 signals"}.build();
    // The expected margins are added to those of a bare state widget built just above, so a change
    // to that widget's own spacing needs no change here.
    Gtk::Widget* body = t.find(name);
    // The top gains 4 + 60 = 64 px over the bare widget and the bottom 16 + 60 = 76; the sides
    // gain the panel's 16 alone.
    EXPECT_EQ(body->get_margin_top(), bare->get_margin_top() + 4 + 60);
    EXPECT_EQ(body->get_margin_bottom(), bare->get_margin_bottom() + 16 + 60);
    EXPECT_EQ(body->get_margin_start(), bare->get_margin_start() + 16);
    EXPECT_EQ(body->get_margin_end(), bare->get_margin_end() + 16);
    // The bare widget was built only to read its margins and never joined the window, so it has to
    // be disposed of by hand.
    ui::discard(bare);
  }
  t.screenshot("desk-tech-empty-1280-light");
}

}  // namespace
}  // namespace veltaro

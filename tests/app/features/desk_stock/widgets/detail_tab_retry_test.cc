// A tab's Retry after a failure: the error stays on screen, marked as retrying, until the new
// result replaces it (the result, or the new error). The market depth's error is its title over
// "Retry" alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/network/callable_reply.h"
#include "app/core/ui/page.h"
#include "app/features/desk_stock/widgets/company_news_tab.h"
#include "app/features/desk_stock/widgets/market_depth_tab.h"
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
  HeldNotifier(std::string symbol, PendingReads<T>* reads)
      : Notifier(std::move(symbol)), reads_(reads) {}

 protected:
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
    PendingReads<News> reads;
    test::UiTester t({.width = 420, .height = 700});
    t.mountPage(std::make_unique<NewsTabPage>(),
                {companyNewsProvider.overrideWith([&reads](const std::string& symbol) {
                  return std::make_unique<HeldNotifier<CompanyNewsNotifier, News>>(symbol, &reads);
                })});
    ASSERT_TRUE(t.pumpUntil([&] { return !reads.waiting.empty(); }));
    reads.answer(failure("first failure"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load company news"); }));
    ASSERT_TRUE(t.tap("Retry"));
    ASSERT_TRUE(t.pumpUntil([&] { return reads.waiting.size() == 1; }));
    t.settle();

    // While the retry runs: the error and its text stay, no spinner in their place, and the
    // button shows it is busy (no Retry button to tap again).
    EXPECT_TRUE(t.hasText("Failed to load company news"));
    EXPECT_TRUE(t.hasText("first failure"));
    EXPECT_EQ(t.find("loading"), nullptr);
    EXPECT_NE(t.find("retrying"), nullptr);
    EXPECT_EQ(t.find("Retry"), nullptr);

    if (c.retrySucceeds) {
      reads.answer(Outcome<News>::success(News{}));
      ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Failed to load company news"); }));
    } else {
      // A callable function's failure shows in its text form.
      reads.answer(Outcome<News>::failure(
          std::make_exception_ptr(FirebaseFunctionsException("unavailable", "Network error"))));
      ASSERT_TRUE(
          t.pumpUntil([&] { return t.hasText("[firebase_functions/unavailable] Network error"); }));
      EXPECT_TRUE(t.hasText("Failed to load company news"));
      EXPECT_NE(t.find("Retry"), nullptr);
    }
    EXPECT_EQ(t.find("retrying"), nullptr);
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
  EXPECT_FALSE(t.hasText("depth read failed"));
  EXPECT_FALSE(t.hasText("Buy Orders"));
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return reads.waiting.size() == 1; }));
  t.settle();
  EXPECT_TRUE(t.hasText("Failed to load market depth"));
  EXPECT_NE(t.find("retrying"), nullptr);
  reads.waiting.front()(Outcome<MarketDepthState>::success(
      {.totalBuyQty = 3000, .totalSellQty = 1000, .symbol = "NABIL"}));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Buy Orders"); }));
  EXPECT_TRUE(t.hasText("3,000 Units (75.0%)"));
  EXPECT_FALSE(t.hasText("Failed to load market depth"));
}

}  // namespace
}  // namespace veltaro

// The stock's bulk-deals view under live prices and further pages: the table shown takes them in
// place, with the user's sort and scroll.
#include "app/features/desk_stock/widgets/desk_stock_bulk_deals.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "app/features/stock_detail/broker/notifiers/stock_broker_notifiers.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

BulkTransactionModel deal(int i) {
  BulkTransactionModel d;
  d.contractId = i;
  d.symbol = "NABIL";
  d.rate = 100 + i;
  d.quantity = 1000 + i;
  d.amount = d.rate * static_cast<double>(d.quantity);
  d.buyerBrokerId = std::to_string(1 + i % 50);
  d.sellerBrokerId = std::to_string(2 + i % 40);
  return d;
}

SymbolBulkTransactionsState dealsUpTo(int count) {
  SymbolBulkTransactionsState s;
  for (int i = 0; i < count; ++i) s.transactions.push_back(deal(i));
  s.isLoading = false;
  s.hasMore = false;
  s.totalItems = count;
  return s;
}

class FakeBulkDeals : public SymbolBulkTransactionsNotifier {
 public:
  using SymbolBulkTransactionsNotifier::SymbolBulkTransactionsNotifier;
  SymbolBulkTransactionsState build() override { return dealsUpTo(40); }
  void show(SymbolBulkTransactionsState s) { setState(std::move(s)); }
};

class NoDetail : public StockDetailNotifier {
 public:
  using StockDetailNotifier::StockDetailNotifier;
  AppState<std::optional<StockModel>> build() override {
    return AppState<std::optional<StockModel>>::success(std::nullopt);
  }
};

class BulkDealsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return deskStockBulkDeals(ctx, "NABIL", ui::text("switch"), place);
  }
  DeskTablePlace place;
};

std::vector<StockModel> nabilAt(double ltp) {
  StockModel s;
  s.symbol = "NABIL";
  s.ltp = ltp;
  return {s};
}

TEST(DeskStockBulkDealsTest, PushesAndANewPageReachTheTableShownKeepingSortAndScroll) {
  test::UiTester t({.width = 1280, .height = 900});
  test::HandStocks* stocks = nullptr;
  t.mountPage(std::make_unique<BulkDealsPage>(),
              {stockProvider.overrideWith(test::hand(stocks, nabilAt(100))),
               stockDetailProvider.overrideWith(
                   [](const std::string& s) { return std::make_unique<NoDetail>(s); }),
               symbolBulkTransactionsProvider.overrideWith(
                   [](const std::string& s) { return std::make_unique<FakeBulkDeals>(s); })});
  auto table = [&]() -> DeskTableView* {
    auto found = t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskTableView*>(w); });
    return found.size() == 1 ? dynamic_cast<DeskTableView*>(found[0]) : nullptr;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return table() != nullptr; }));
  t.settle();
  DeskTableView* shown = table();
  shown->clickHeader(5);  // by amount, biggest first
  t.settle();
  const DeskTableSortState sorted = shown->sortState();
  ASSERT_EQ(shown->shownRows().front(), 39u);
  auto adjustment = shown->list()->get_vadjustment();
  adjustment->set_value(200);
  t.settle();
  const double offset = adjustment->get_value();
  ASSERT_GT(offset, 0);

  // Deal 36 (rate 136) is in view: its amount cell stays the widget it is; its "Vs LTP" follows.
  const BulkTransactionModel watched = deal(36);
  Gtk::Widget* amount = t.findShown(DeskFormat::rupees(watched.amount));
  ASSERT_NE(amount, nullptr);
  for (int push = 1; push <= 4; ++push) {
    const double ltp = 100 + 10 * push;
    stocks->show(nabilAt(ltp));
    t.settle();
    SCOPED_TRACE("push " + std::to_string(push));
    EXPECT_EQ(table(), shown);
    EXPECT_EQ(t.findShown(DeskFormat::rupees(watched.amount)), amount);
    EXPECT_TRUE(t.hasText(DeskFormat::percent((watched.rate - ltp) / ltp * 100)));
    EXPECT_EQ(shown->sortState(), sorted);
    EXPECT_EQ(adjustment->get_value(), offset);
  }

  // The next page: its deals join the table shown, in the user's order.
  static_cast<FakeBulkDeals&>(t.container().notifier(symbolBulkTransactionsProvider("NABIL")))
      .show(dealsUpTo(60));
  t.settle();
  EXPECT_EQ(table(), shown);
  EXPECT_EQ(shown->shownRows().size(), 60u);
  EXPECT_EQ(shown->shownRows().front(), 59u);
  EXPECT_EQ(adjustment->get_value(), offset);
  EXPECT_TRUE(t.hasText(deskBulkDealsTitle(60)));
}

}  // namespace
}  // namespace veltaro

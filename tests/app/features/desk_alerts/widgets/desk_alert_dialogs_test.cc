// The desktop stock picker and the new-alert form of the price-alert dialog, over a fixed stock
// list: typing, the keys, the checks in their order, a failing save that keeps the dialog open.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include "app/core/errors/app_exception.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/features/desk_alerts/widgets/desk_price_alert_dialog.h"
#include "app/features/desk_alerts/widgets/desk_stock_picker.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

StockModel listed(const char* symbol, const char* name, double ltp) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = name;
  s.ltp = ltp;
  return s;
}

class FixedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    return AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(
        std::vector<StockModel>{listed("SNBL", "Sana Bank", 80), listed("NABIL", "Nabil Bank", 120),
                                listed("NB", "Nb Group", 0), listed("NBBL", "Nb Bank", 300)}));
  }
};

std::vector<Override> stocks() {
  return {stockProvider.overrideWith([] { return std::make_unique<FixedStocks>(); })};
}

Gtk::Entry* entry(test::UiTester& t, const std::string& name) {
  return dynamic_cast<Gtk::Entry*>(t.find(name));
}

TEST(DeskAlertDialogsTest, PickerFiltersMovesAndPicks) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  std::vector<std::optional<StockModel>> picks;
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskStockPicker(ctx, "Pick a stock",
                                    [&](std::optional<StockModel> s) { picks.push_back(s); });
              }),
              stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  // Every stock by symbol before a query.
  EXPECT_NE(t.find("picker-NB"), nullptr);
  ASSERT_TRUE(t.enter("picker-search", "zz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No stock matches \"zz\""); }));
  t.key(GDK_KEY_Return);  // nothing to pick: the dialog stays
  EXPECT_NE(t.find("picker-search"), nullptr);
  ASSERT_TRUE(t.enter("picker-search", "nb"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-SNBL") != nullptr; }));
  t.screenshot("desk-stock-picker-1280-dark");
  // NB, NBBL, then SNBL and NABIL (names) in list order; Up on the first row stays.
  entry(t, "picker-search")->grab_focus();
  t.key(GDK_KEY_Up);
  t.key(GDK_KEY_Down);
  t.key(GDK_KEY_Down);
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return !picks.empty(); }));
  ASSERT_TRUE(picks[0].has_value());
  EXPECT_EQ(picks[0]->symbol, "SNBL");
  // Closed without a choice: none.
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return picks.size() == 2; }));
  EXPECT_FALSE(picks[1].has_value());
}

TEST(DeskAlertDialogsTest, NewAlertChecksThenSavesAfterAFailure) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  std::vector<DeskPriceAlertResult> sent;
  bool closed = false;
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskPriceAlertDialog(
                    ctx,
                    [&](const DeskPriceAlertResult& r, std::function<void(Outcome<void>)> done) {
                      sent.push_back(r);
                      if (sent.size() == 1) {
                        done(Outcome<void>::failure(
                            std::make_exception_ptr(AppException(AppExceptionKind::noInternet))));
                      } else {
                        done(Outcome<void>::success());
                      }
                    },
                    std::nullopt, [&] { closed = true; });
              }),
              stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New alert") && t.find("alert-value"); }));
  EXPECT_FALSE(t.hasText("Remove alert"));
  // No stock yet: the stock box is the one at fault.
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pick a stock first"); }));
  // Choose one from the search field; the focus moves on to the value box.
  entry(t, "alert-stock-search")->grab_focus();
  ASSERT_TRUE(t.enter("alert-stock-search", "nab"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NABIL") != nullptr; }));
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Pick a stock first"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return entry(t, "alert-value")->has_focus(); }));
  EXPECT_EQ(entry(t, "alert-stock-search")->get_text(), "NABIL");
  EXPECT_NE(t.find("alert-stock-line"), nullptr);
  // The checks in their order.
  ASSERT_TRUE(t.enter("alert-value", "0"));
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a number above 0"); }));
  ASSERT_TRUE(t.enter("alert-value", "130"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("+8.3% from LTP"); }));
  ASSERT_TRUE(t.enter("alert-value", "100"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Already above LTP"); }));
  ASSERT_TRUE(t.enter("alert-value", "130"));
  // A failing save keeps the dialog open with the sentence, and Save works again.
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("No internet connection. Please check your connection and try again.");
  }));
  EXPECT_FALSE(closed);
  t.screenshot("desk-price-alert-1280-light-failed");
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return closed; }));
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_TRUE(sent[1].stock.has_value());
  EXPECT_EQ(sent[1].stock->symbol, "NABIL");
  EXPECT_TRUE(sent[1].enabled);
  EXPECT_EQ(sent[1].type, AlertType::priceAbove);
  EXPECT_EQ(sent[1].value, 130);
}

}  // namespace
}  // namespace veltaro

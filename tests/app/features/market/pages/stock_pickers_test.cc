// The stock pickers as a person uses them, keys sent to the window and not to a chosen widget:
// the search field has the keys as soon as a picker opens, typing filters, and Enter picks the
// first stock found.
#include <gtest/gtest.h>

#include "app/core/ui/page_host.h"
#include "app/features/desk_alerts/widgets/desk_stock_picker.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/target_alerts/widgets/add_target_alert_sheet.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

StockModel pickable(const char* symbol, const char* name) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = name;
  s.ltp = 100;
  return s;
}

class PickableStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    return AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(
        std::vector<StockModel>{pickable("SNBL", "Sana Bank"), pickable("NABIL", "Nabil Bank"),
                                pickable("NB", "Nb Group"), pickable("NBBL", "Nb Bank")}));
  }
};

std::vector<Override> pickableStocks() {
  return {stockProvider.overrideWith([] { return std::make_unique<PickableStocks>(); })};
}

// Types `text` as key presses to the window, wherever its focus is.
void typeKeys(test::UiTester& t, const std::string& text) {
  for (char c : text) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

using Done = std::function<void(std::optional<StockModel>)>;

TEST(StockPickers, TypingGoesToTheSearchAndEnterPicksTheFirstStockFound) {
  struct Case {
    const char* name;
    std::function<void(ui::BuildContext&, Done)> open;
  };
  const Case cases[] = {
      {"search sheet", [](ui::BuildContext& ctx, Done done) { SearchScreen::show(ctx, done); }},
      {"desktop picker",
       [](ui::BuildContext& ctx, Done done) { showDeskStockPicker(ctx, "Pick a stock", done); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::optional<StockModel>> picks;  // outlives the window, which closes the picker
    test::UiTester t({.width = 1280, .height = 800, .dark = false});
    t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                  c.open(ctx, [&](std::optional<StockModel> s) { picks.push_back(s); });
                }),
                pickableStocks());
    ASSERT_TRUE(t.tap("open"));
    t.settle();
    typeKeys(t, "bbl");
    t.pump();
    t.key(GDK_KEY_Return);
    ASSERT_TRUE(t.pumpUntil([&] { return !picks.empty(); }));
    ASSERT_TRUE(picks[0].has_value());
    EXPECT_EQ(picks[0]->symbol, "NBBL");
  }
}

TEST(StockPickers, TheSelectStockPageTakesTypingAtOnce) {
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<SelectStockPage>(), pickableStocks());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("4 stocks found"); }));
  typeKeys(t, "bbl");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 stock found"); }));
  EXPECT_NE(t.find("pick:NBBL"), nullptr);
}

// A new target alert's stock is chosen in the stock search by typing; closing the search without
// a pick keeps it; the save hands over that stock.
TEST(StockPickers, ANewTargetAlertTakesItsStockFromTheSearch) {
  std::vector<std::string> saved;
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                AddTargetAlertSheet::show(
                    ctx.container(), ctx.host(),
                    [&](const std::string& symbol, const std::string& name, TargetAlertType,
                        const std::vector<double>& prices, AddTargetAlertSheet::SaveDone done) {
                      saved = {symbol, name, std::to_string(prices.size())};
                      done(Outcome<void>::success());
                    });
              }),
              pickableStocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Target Alert"); }));
  EXPECT_TRUE(t.hasText("Select a stock"));
  ASSERT_TRUE(t.tap("select-stock"));
  t.settle();
  typeKeys(t, "bbl");
  t.pump();
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Nb Bank"); }));
  EXPECT_FALSE(t.hasText("Select a stock"));

  ASSERT_TRUE(t.tap("select-stock"));
  t.settle();
  t.key(GDK_KEY_Escape);
  t.settle();
  EXPECT_TRUE(t.hasText("Nb Bank"));
  EXPECT_TRUE(t.hasText("New Target Alert"));

  ASSERT_TRUE(t.enter("level-1", "120"));
  ASSERT_TRUE(t.tap("save-alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return !saved.empty(); }));
  EXPECT_EQ(saved, (std::vector<std::string>{"NBBL", "Nb Bank", "1"}));
}

}  // namespace
}  // namespace veltaro

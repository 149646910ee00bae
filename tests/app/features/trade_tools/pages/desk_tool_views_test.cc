// The desktop trade tools typed into as a user would at 1280 px: the calculators (each keeps
// its entries while another is shown), the risk/reward view and the comparison's start, whose
// chips take live pushes in place.

#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>

#include <map>
#include <set>

#include "app/core/utils/rest_hold.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/trade_tools/pages/calculator_page.h"
#include "app/features/trade_tools/pages/compare_stocks_page.h"
#include "app/features/trade_tools/pages/risk_reward_page.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskCalculatorViewTest, BuySellAndTheOtherCalculatorsKeepTheirEntries) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<CalculatorPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("You pay"); }));
  EXPECT_TRUE(t.hasText("Rs 0.00"));
  // A row's label sits level with its field's box, not with the box and the line kept under it.
  {
    Gtk::Widget* entry = t.find("calc-buy-units");
    Gtk::Label* label = t.findText("Units");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(label, nullptr);
    int ex = 0, ey = 0, lx = 0, ly = 0;
    ASSERT_TRUE(entry->translate_coordinates(t.window(), 0, 0, ex, ey));
    ASSERT_TRUE(label->translate_coordinates(t.window(), 0, 0, lx, ly));
    EXPECT_NEAR(ey + entry->get_allocated_height() / 2.0, ly + label->get_allocated_height() / 2.0,
                2.0);
  }
  ASSERT_TRUE(t.enter("calc-buy-units", "100"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Rs 50,197.50"); }));
  ASSERT_TRUE(t.enter("calc-buy-price", "500"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 50,197.50"); }));
  for (const char* v : {"Rs 50,000.00", "Rs 165.00", "Rs 7.50", "Rs 25.00", "Rs 197.50", "0.40%"}) {
    EXPECT_TRUE(t.hasText(v)) << v;
  }
  // A sign is not dropped: "-100" units stay as typed, the rule is named under the field, and
  // nothing is worked out from them.
  ASSERT_TRUE(t.enter("calc-buy-units", "-100"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Rs 50,197.50"); }));
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("calc-buy-units"))->get_text(), "-100");
  const char* units = "Enter a whole number between 1 and 10,00,00,00,000";
  EXPECT_TRUE(t.hasText(units));
  // A price past a share's bounds is refused too, and a grouped price reads as written.
  ASSERT_TRUE(t.enter("calc-buy-price", "99999999999999"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Enter a number between 0.01 and 10,00,000, with at most 2 decimals");
  }));
  ASSERT_TRUE(t.enter("calc-buy-price", "1,234.50"));
  ASSERT_TRUE(t.enter("calc-buy-units", "100"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 1,23,450.00"); }));
  ASSERT_TRUE(t.enter("calc-buy-price", "500"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 50,197.50"); }));
  EXPECT_FALSE(t.hasText(units));
  // A cleared DP fee still counts its Rs 25.
  ASSERT_TRUE(t.enter("calc-buy-dp", ""));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 50,197.50"); }));
  t.screenshot("desk_calculator_buy_1280_dark");

  ASSERT_TRUE(t.tap("Sell"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("You receive"); }));
  {
    // A row of a choice stands 46 high with its margins (and its hairline under it).
    t.settle();
    int x = 0, seller = 0, held = 0;
    ASSERT_TRUE(t.findText("Seller")->translate_coordinates(t.window(), 0, 0, x, seller));
    ASSERT_TRUE(t.findText("Held")->translate_coordinates(t.window(), 0, 0, x, held));
    EXPECT_EQ(held - seller, 46 + 1);
  }
  ASSERT_TRUE(t.enter("calc-sell-units", "200"));
  ASSERT_TRUE(t.enter("calc-sell-buy", "400"));
  ASSERT_TRUE(t.enter("calc-sell-price", "450"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("5.00%"); }));
  ASSERT_TRUE(t.tap("Under 1 year"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("7.50%"); }));
  ASSERT_TRUE(t.tap("Institution"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10.00%"); }));
  ASSERT_TRUE(t.enter("calc-sell-price", "300"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Loss"); }));
  EXPECT_TRUE(t.hasText("0.00%"));

  ASSERT_TRUE(t.tap("Buy"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 50,197.50"); }));

  ASSERT_TRUE(t.tap("Adjustment"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Book closure"); }));
  ASSERT_TRUE(t.enter("calc-adj-market", "600"));
  ASSERT_TRUE(t.enter("calc-adj-percent", "20"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 500.00"); }));
  EXPECT_TRUE(t.hasText("16.67%"));
  ASSERT_TRUE(t.tap("Right"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Subscription price"); }));
  EXPECT_TRUE(t.hasText("Right share"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 516.67"); }));

  ASSERT_TRUE(t.tap("SIP"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Expected value"); }));
  ASSERT_TRUE(t.enter("calc-sip-amount", "1000"));
  ASSERT_TRUE(t.enter("calc-sip-rate", "12"));
  ASSERT_TRUE(t.enter("calc-sip-years", "1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 12,682.50"); }));
  EXPECT_TRUE(t.hasText("Month by month"));
  EXPECT_TRUE(t.hasText("12 months"));
  t.screenshot("desk_calculator_sip_1280_dark");
  ASSERT_TRUE(t.enter("calc-sip-years", "60"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Please enter an investment period of at most 50 years"); }));
  EXPECT_FALSE(t.hasText("Month by month"));

  ASSERT_TRUE(t.tap("Graham"));
  ASSERT_TRUE(t.enter("calc-graham-eps", "20"));
  ASSERT_TRUE(t.enter("calc-graham-book", "150"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 259.81"); }));

  ASSERT_TRUE(t.tap("Averaging"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add buy"); }));
  ASSERT_TRUE(t.enter("calc-avg-units-0", "100"));
  ASSERT_TRUE(t.enter("calc-avg-price-0", "200"));
  ASSERT_TRUE(t.enter("calc-avg-units-1", "300"));
  ASSERT_TRUE(t.enter("calc-avg-price-1", "100"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 125.00"); }));
  EXPECT_TRUE(t.hasText("400 units"));
  EXPECT_TRUE(t.hasText("100 \u00d7 200.00"));
  ASSERT_TRUE(t.tap("Add buy"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Buy 3"); }));
  t.setDark(false);
  t.screenshot("desk_calculator_averaging_1280_light");
  t.resize(1100, 860);
  t.screenshot("desk_calculator_averaging_1100_light");
  // Back on the SIP calculator, its years are still there.
  ASSERT_TRUE(t.tap("SIP"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Please enter an investment period of at most 50 years"); }));
}

// The SIP chart draws its value line in the brand green and its axis labels in the muted text
// colour, in both themes (colours on the wrong scale drew the line cyan and the labels white),
// and its top label whole, not cut at the chart's top edge.
TEST(DeskCalculatorViewTest, TheSipChartDrawsInItsOwnColours) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<CalculatorPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("You pay"); }));
  ASSERT_TRUE(t.tap("SIP"));
  ASSERT_TRUE(t.enter("calc-sip-amount", "1000"));
  ASSERT_TRUE(t.enter("calc-sip-rate", "12"));
  ASSERT_TRUE(t.enter("calc-sip-years", "3"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("36 months"); }));
  for (bool dark : {false, true}) {
    t.setDark(dark);
    ASSERT_TRUE(t.pumpUntil([&] {
      Gtk::Widget* chart = t.find("calc-sip-chart");
      return chart != nullptr && chart->get_allocated_width() > 200;
    }));
    t.settle();
    Gtk::Widget* chart = t.find("calc-sip-chart");
    const int w = chart->get_allocated_width(), h = chart->get_allocated_height();
    const int stride = Cairo::ImageSurface::format_stride_for_width(Cairo::FORMAT_ARGB32, w);
    const std::vector<unsigned char> px = test::pixelsOf(*chart);
    // Cairo keeps a pixel as B, G, R, A bytes.
    int green = 0, cyan = 0, gutterInk = 0, gutterWhite = 0, gutterCut = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = &px[static_cast<std::size_t>(y * stride + 4 * x)];
        if (p[3] < 200) continue;
        if (x < 50) {
          ++gutterInk;
          if (y < 2) ++gutterCut;
          if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++gutterWhite;
          continue;
        }
        if (p[1] > p[2] + 60 && p[1] > p[0] + 20) ++green;
        if (p[1] > 200 && p[0] > 200 && p[2] < 60) ++cyan;
      }
    }
    EXPECT_GT(green, 100) << "dark " << dark;
    EXPECT_EQ(cyan, 0) << "dark " << dark;
    EXPECT_GT(gutterInk, 10) << "dark " << dark;
    EXPECT_EQ(gutterWhite, 0) << "dark " << dark;
    EXPECT_EQ(gutterCut, 0) << "dark " << dark;  // the top line's label stands whole
  }
}

// The averaging rows keep their fields at their own widths under the "Units" and "Price"
// captions, 8 apart, with the remove button level with the boxes (not below them, beside the
// room kept for the lines under the boxes).
TEST(DeskCalculatorViewTest, AveragingFieldsStandUnderTheirCaptions) {
  for (int width : {1280, 960}) {
    SCOPED_TRACE(width);
    test::UiTester t({.width = width, .height = 860, .dark = false});
    t.mountPage(std::make_unique<CalculatorPage>());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("You pay"); }));
    ASSERT_TRUE(t.tap("Averaging"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add buy"); }));
    t.settle();
    Gtk::Widget* top = t.find("calc-avg-captions")->get_toplevel();
    struct Box {
      int left, top, right, bottom;
    };
    auto boxOf = [&](Gtk::Widget* w) {
      int x = 0, y = 0;
      w->translate_coordinates(*top, 0, 0, x, y);
      return Box{x, y, x + w->get_allocated_width(), y + w->get_allocated_height()};
    };
    auto childrenOf = [&](const std::string& name) {
      auto* c = dynamic_cast<Gtk::Container*>(t.find(name));
      return c != nullptr ? c->get_children() : std::vector<Gtk::Widget*>{};
    };
    const auto captions = childrenOf("calc-avg-captions");
    const auto fields = childrenOf("calc-avg-fields-0");
    ASSERT_EQ(captions.size(), 4u);  // units, gap, price, gap
    ASSERT_EQ(fields.size(), 5u);    // units, gap, price, gap, remove
    const Box units = boxOf(fields[0]), price = boxOf(fields[2]), remove = boxOf(fields[4]);
    EXPECT_EQ(units.right - units.left, 128);
    EXPECT_EQ(price.left - units.right, 8);
    EXPECT_NEAR(boxOf(captions[0]).right, units.right, 1);
    EXPECT_NEAR(boxOf(captions[2]).right, price.right, 1);
    EXPECT_LE(remove.bottom, units.top + 32);
  }
}

TEST(DeskRiskRewardViewTest, GradesWarnsAndResets) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<RiskRewardPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Risk to reward"); }));
  EXPECT_TRUE(t.hasText("1 : 0.00"));
  ASSERT_TRUE(t.enter("rr-capital", "5000"));
  ASSERT_TRUE(t.enter("rr-entry", "1000"));
  ASSERT_TRUE(t.enter("rr-stop", "1000"));
  ASSERT_TRUE(t.enter("rr-target", "900"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stop loss must be below entry"); }));
  ASSERT_TRUE(t.enter("rr-stop", "950"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Target must be above entry"); }));
  ASSERT_TRUE(t.enter("rr-target", "1100"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 : 2.00"); }));
  EXPECT_TRUE(t.hasText("Good"));
  EXPECT_TRUE(t.hasText("Above capital: 10 shares cost Rs 10,000.00"));
  EXPECT_TRUE(t.hasText("-5.00%  \u00b7  Rs 50.00"));
  t.screenshot("desk_risk_reward_1280_light");
  t.setDark(true);
  t.resize(1100, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 : 2.00"); }));
  t.screenshot("desk_risk_reward_1100_dark");
  ASSERT_TRUE(t.tap("Reset"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 : 0.00"); }));
  EXPECT_FALSE(t.hasText("Reset"));
}

// The trade map's bar is the loss colour up to the entry and the gain colour after it, in both
// themes (colours given on the wrong scale once drew it white on white).
TEST(DeskRiskRewardViewTest, TheTradeMapDrawsRiskRedAndRewardGreen) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<RiskRewardPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Risk to reward"); }));
  ASSERT_TRUE(t.enter("rr-capital", "500000"));
  ASSERT_TRUE(t.enter("rr-entry", "1000"));
  ASSERT_TRUE(t.enter("rr-stop", "950"));
  ASSERT_TRUE(t.enter("rr-target", "1100"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 : 2.00"); }));
  for (bool dark : {false, true}) {
    t.setDark(dark);
    ASSERT_TRUE(t.pumpUntil([&] {
      Gtk::Widget* map = t.find("rr-trade-map");
      return map != nullptr && map->get_allocated_width() > 200;
    }));
    t.settle();
    Gtk::Widget* map = t.find("rr-trade-map");
    const int w = map->get_allocated_width();
    const int stride = Cairo::ImageSurface::format_stride_for_width(Cairo::FORMAT_ARGB32, w);
    const std::vector<unsigned char> px = test::pixelsOf(*map);
    // Cairo keeps a pixel as B, G, R, A bytes; the bar runs along y = 64.
    auto at = [&](int x) { return &px[static_cast<std::size_t>(64 * stride + 4 * x)]; };
    // Risk is a third of the way: 50 of 150 per share.
    const unsigned char* risk = at(w / 6);
    const unsigned char* reward = at(w * 2 / 3);
    EXPECT_GT(risk[3], 100) << "dark " << dark;
    EXPECT_GT(risk[2], risk[1] + 40) << "dark " << dark;
    EXPECT_GT(reward[3], 100) << "dark " << dark;
    EXPECT_GT(reward[1], reward[2] + 40) << "dark " << dark;
  }
}

TEST(DeskCompareViewTest, StartsWithThePickPanel) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<CompareStocksPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pick two stocks"); }));
  EXPECT_TRUE(t.hasText("Compare Stocks"));
  EXPECT_FALSE(t.hasText("Swap"));
  // Each slot's search runs across its slot, in the middle of its height.
  for (const char* name : {"compare-left", "compare-right"}) {
    Gtk::Widget* field = t.find(name);
    ASSERT_NE(field, nullptr) << name;
    Gtk::Widget* slot = field;
    while (slot != nullptr && slot->get_allocated_height() < 66) slot = slot->get_parent();
    ASSERT_NE(slot, nullptr) << name;
    int x = 0, y = 0;
    ASSERT_TRUE(field->translate_coordinates(*slot, 0, 0, x, y));
    EXPECT_GT(field->get_allocated_width(), slot->get_allocated_width() / 2) << name;
    EXPECT_NEAR(y + field->get_allocated_height() / 2.0, slot->get_allocated_height() / 2.0, 3)
        << name;
  }
  t.screenshot("desk_compare_start_1280_dark");
}

// A stock list the test moves by hand: stock "S<i>" has `turnover[i]` traded.
class TradedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void show(const std::vector<double>& turnover, double ltp) {
    std::vector<StockModel> list;
    for (std::size_t i = 0; i < turnover.size(); ++i) {
      StockModel s;
      s.symbol = "S" + std::to_string(i);
      s.companyName = names.count(i) > 0 ? names.at(i) : s.symbol + " Limited";
      s.ltp = ltp;
      s.previousClose = 500;
      s.totalTradeValue = turnover[i];
      list.push_back(s);
    }
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(list))));
  }
  std::map<std::size_t, std::string> names;  // company names other than "S<i> Limited"
};

// The two picked stocks' slots are as wide as each other, a long company name or not.
TEST(DeskCompareViewTest, TheTwoSlotsShareTheWidth) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  TradedStocks* stocks = nullptr;
  t.mountPage(std::make_unique<CompareStocksPage>(), {stockProvider.overrideWith([&] {
                auto n = std::make_unique<TradedStocks>();
                stocks = n.get();
                return n;
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return stocks != nullptr; }));
  stocks->names[1] = "Sunkoshi Upper Hydropower Development and Investment Company Limited";
  stocks->show({100, 900}, 500);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-chip-S1") != nullptr; }));
  ASSERT_TRUE(t.tap("compare-chip-S0"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-right") != nullptr; }));
  Gtk::Widget* right = t.find("compare-right");
  ASSERT_TRUE(t.enter("compare-right", "S1"));
  dynamic_cast<Gtk::Entry*>(right)->activate();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-right") == nullptr; }));
  t.settle();
  // Each slot is the panel around its symbol's line.
  const auto slotWidth = [&](const std::string& symbol) {
    const auto shown = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && l->get_text() == symbol && l->get_mapped();
    });
    Gtk::Widget* w = shown.empty() ? nullptr : shown.front();
    while (w != nullptr && w->get_allocated_height() < 66) w = w->get_parent();
    return w == nullptr ? -1 : w->get_allocated_width();
  };
  EXPECT_GT(slotWidth("S0"), 300);
  EXPECT_EQ(slotWidth("S0"), slotWidth("S1"));
  t.screenshot("desk_compare_two_1280_light");
  // A wide window holds the comparison to 1200 px: the 200 px label column, two slots, 12 apart.
  t.resize(1920, 860);
  t.settle();
  EXPECT_LE(slotWidth("S0"), (1200 - 200 - 12) / 2);
  EXPECT_GT(slotWidth("S0"), 450);
  EXPECT_EQ(slotWidth("S0"), slotWidth("S1"));
}

// The "Most traded" chips change in place: a push, even one that reorders them, builds no widget
// on the page (a chip pressed as a push lands keeps its press), and a chip picks what it shows.
TEST(DeskCompareViewTest, MostTradedChipsTakePushesInPlace) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  TradedStocks* stocks = nullptr;
  t.mountPage(std::make_unique<CompareStocksPage>(), {stockProvider.overrideWith([&] {
                auto n = std::make_unique<TradedStocks>();
                stocks = n.get();
                return n;
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return stocks != nullptr; }));
  std::vector<double> turnover{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
  stocks->show(turnover, 500);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-chip-S9") != nullptr; }));
  EXPECT_EQ(t.find("compare-chip-S1"), nullptr);  // eight of ten
  t.settle();
  const auto widgets = [&] {
    auto all = t.findAll([](Gtk::Widget*) { return true; });
    return std::set<Gtk::Widget*>(all.begin(), all.end());
  };
  const auto before = widgets();
  // The widgets on the page now that were not there before.
  const auto built = [&] {
    std::size_t n = 0;
    for (Gtk::Widget* w : widgets()) n += before.count(w) == 0 ? 1 : 0;
    return n;
  };
  Gtk::Widget* first = t.find("compare-chip-S9");

  stocks->show(turnover, 501);  // prices move
  t.settle();
  EXPECT_EQ(built(), 0u);

  turnover[0] = 5000;  // S0 leads, S2 drops out
  stocks->show(turnover, 502);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-chip-S0") != nullptr; }));
  t.settle();
  EXPECT_EQ(built(), 0u);
  EXPECT_EQ(t.find("compare-chip-S0"), first);
  EXPECT_EQ(t.find("compare-chip-S2"), nullptr);
  EXPECT_TRUE(t.hasText("S0"));
  EXPECT_FALSE(t.hasText("S2"));

  ASSERT_TRUE(t.tap("compare-chip-S0"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-left") == nullptr; }));
  EXPECT_TRUE(t.hasText("S0 Limited"));
  EXPECT_FALSE(t.hasText("Most traded"));
}

// While the pointer rests on the "Most traded" chips a push that reorders them keeps the order
// shown, so the chip under the pointer picks the stock it showed; a moment after the pointer
// leaves, the chips take the order of the last push.
TEST(DeskCompareViewTest, MostTradedChipsHoldTheirOrderUnderARestingPointer) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  TradedStocks* stocks = nullptr;
  t.mountPage(std::make_unique<CompareStocksPage>(), {stockProvider.overrideWith([&] {
                auto n = std::make_unique<TradedStocks>();
                stocks = n.get();
                return n;
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return stocks != nullptr; }));
  std::vector<double> turnover{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
  stocks->show(turnover, 500);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-chip-S9") != nullptr; }));
  t.settle();
  Gtk::Widget* first = t.find("compare-chip-S9");
  Gtk::Widget* area = first;
  while (area != nullptr && dynamic_cast<Gtk::EventBox*>(area) == nullptr)
    area = area->get_parent();
  ASSERT_NE(area, nullptr);
  auto cross = [&](GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(area->get_window()->gobj()));
    e->crossing.detail = GDK_NOTIFY_NONLINEAR;
    gtk_widget_event(area->gobj(), e);
    gdk_event_free(e);
  };
  cross(GDK_ENTER_NOTIFY);
  turnover[0] = 5000;  // S0 would lead
  stocks->show(turnover, 501);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-chip-S0") != nullptr; }));
  t.settle();
  EXPECT_EQ(t.find("compare-chip-S9"), first);

  cross(GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("compare-chip-S0") == first; }));
}

}  // namespace
}  // namespace veltaro

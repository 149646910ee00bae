// The desktop builder's matches table: a single click opens the row's quick view 350 ms later
// (with the rules the stock passes), a double click opens the stock and no quick view, of two
// quick clicks on different rows only the second one's quick view opens, and the columns
// follow the width the table has; the phone layout's rule picker keeps "Add rule" in view.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <chrono>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/ui/figure_label.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"
#include "app/features/services/strategy_builder/repositories/strategy_repository.h"
#include "app/features/services/strategy_builder/repositories/strategy_store.h"
#include "app/features/strategies/builder/pages/strategy_builder_page.h"
#include "app/features/strategies/builder/utils/strategy_texts.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

class OneStrategyStore : public StrategyStore {
 public:
  OneStrategyStore() : StrategyStore(CloudServices{}) {}
  void load(std::function<void(Outcome<std::vector<Strategy>>)> done) override {
    done(Outcome<std::vector<Strategy>>::success(
        {Strategy{.id = "s1",
                  .name = "Oversold",
                  .rules = {StrategyRule{.kind = RuleKind::rsi, .option = "oversold"}}}}));
  }
  void save(const Strategy&, std::function<void(Outcome<void>)> done) override {
    done(Outcome<void>::success());
  }
  void remove(const std::string&, std::function<void(Outcome<void>)> done) override {
    done(Outcome<void>::success());
  }
};

// Three matches of the one rule, without asking a backend.
class FixedMatches : public StrategyRepository {
 public:
  FixedMatches() : StrategyRepository(nullptr) {}
  void evaluate(const std::vector<StrategyRule>&, LifetimeToken,
                std::function<void(Outcome<std::vector<StrategyMatch>>)> done) override {
    std::vector<StrategyMatch> rows;
    for (const char* s : {"QVBANK", "QVHYDRO", "QVLIFE"}) {
      rows.push_back({.symbol = s, .name = s, .sector = "Hydro Power", .readings = {"RSI 27.5"}});
    }
    done(Outcome<std::vector<StrategyMatch>>::success(std::move(rows)));
  }
};

struct BuilderPreviewTest : ::testing::Test {
  // The builder of strategy s1, over the store and the matches above.
  static void mountBuilder(test::UiTester& t) {
    t.mountPage(
        std::make_unique<StrategyBuilderPage>("s1"),
        {strategyStoreProvider.overrideWithValue(
             std::static_pointer_cast<StrategyStore>(std::make_shared<OneStrategyStore>())),
         strategyRepositoryProvider.overrideWithValue(
             std::static_pointer_cast<StrategyRepository>(std::make_shared<FixedMatches>()))});
  }
  void mount(test::UiTester& t) {
    mountBuilder(t);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 stocks match"); }));
    t.settle();
  }
  // A click on the table row that shows `symbol`.
  static bool clickRow(test::UiTester& t, const std::string& symbol) {
    for (Gtk::Widget* text : t.findAll([&](Gtk::Widget* w) {
           const char* shown = ui::shownText(w->gobj());
           return shown != nullptr && symbol == shown;
         })) {
      for (Gtk::Widget* up = text; up != nullptr; up = up->get_parent()) {
        if (up->get_name().raw().rfind("strategy-quick-view-", 0) == 0) break;
        if (auto* row = dynamic_cast<Gtk::Button*>(up)) {
          row->clicked();
          t.pump();
          return true;
        }
      }
    }
    return false;
  }
  static std::vector<std::string> quickViews(test::UiTester& t) {
    std::vector<std::string> out;
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
           return w->get_mapped() && w->get_name().raw().rfind("strategy-quick-view-", 0) == 0;
         })) {
      out.push_back(w->get_name().raw().substr(20));
    }
    return out;
  }
  static bool onStockPage(const std::string& symbol) {
    return router().location() == StockDetailRoute{.symbol = symbol}.location();
  }
};

TEST_F(BuilderPreviewTest, ASingleClickQuickViewsLaterADoubleClickOpensTheStock) {
  test::UiTester t({.width = 1280, .height = 860});
  mount(t);

  // One click: nothing before 350 ms, then the quick view with the rules it passes.
  t.advance(1000ms);
  ASSERT_TRUE(clickRow(t, "QVBANK"));
  t.advance(349ms);
  EXPECT_TRUE(quickViews(t).empty());
  t.advance(1ms);
  ASSERT_TRUE(t.pumpUntil([&] { return !quickViews(t).empty(); }));
  EXPECT_EQ(quickViews(t), std::vector<std::string>{"QVBANK"});
  EXPECT_TRUE(t.hasText("Rules"));
  EXPECT_TRUE(t.hasText("Passes the rule"));
  EXPECT_FALSE(onStockPage("QVBANK"));
  t.screenshot("strategy-builder-quick-view");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return quickViews(t).empty(); }));

  // Two quick clicks on different rows: only the second one's quick view.
  t.advance(1000ms);
  ASSERT_TRUE(clickRow(t, "QVBANK"));
  t.advance(200ms);
  ASSERT_TRUE(clickRow(t, "QVLIFE"));
  t.advance(1000ms);
  ASSERT_TRUE(t.pumpUntil([&] { return !quickViews(t).empty(); }));
  EXPECT_EQ(quickViews(t), std::vector<std::string>{"QVLIFE"});
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return quickViews(t).empty(); }));

  // A double click: the stock page, and no quick view after it.
  t.advance(1000ms);
  ASSERT_TRUE(clickRow(t, "QVHYDRO"));
  t.advance(200ms);
  ASSERT_TRUE(clickRow(t, "QVHYDRO"));
  ASSERT_TRUE(t.pumpUntil([] { return onStockPage("QVHYDRO"); }));
  t.advance(1000ms);
  EXPECT_TRUE(quickViews(t).empty());
}

// The columns are fitted to the table's own width: a wide window shows the sector, the
// narrowest desktop window leaves it out.
TEST_F(BuilderPreviewTest, TheColumnsFollowTheTablesWidth) {
  test::UiTester t({.width = 1700, .height = 860});
  mount(t);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Sector"); }));
  t.resize(960, 860);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("3 stocks match") && !t.hasText("Sector"); }));
  EXPECT_TRUE(t.hasText("QVBANK"));
  t.resize(1700, 860);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Sector"); }));
}

// The phone layout's rule picker: its scanner tiles in two equal columns, each two and a half
// times as wide as tall, and "Add rule" in view under the picker in an 800 px window, and in a
// shorter one, where the picker scrolls above it.
TEST_F(BuilderPreviewTest, ThePhonePickerKeepsAddRuleInViewUnderItsTiles) {
  test::UiTester t({.width = 900, .height = 800});
  mountBuilder(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add another rule"); }));
  t.settle();
  ASSERT_TRUE(t.tap("Add another rule"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PICK A SCANNER"); }));
  t.settle();
  auto tileOf = [&](const std::string& label) -> Gtk::Widget* {
    // The sheet lies over the page, last in the window's tree.
    auto found = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && l->get_text() == label;
    });
    if (found.empty()) return nullptr;
    for (Gtk::Widget* up = found.back(); up != nullptr; up = up->get_parent()) {
      if (dynamic_cast<Gtk::Button*>(up) != nullptr) return up;
    }
    return nullptr;
  };
  Gtk::Widget* rsi = tileOf("RSI");
  Gtk::Widget* macd = tileOf("MACD");
  ASSERT_NE(rsi, nullptr);
  ASSERT_NE(macd, nullptr);
  EXPECT_EQ(rsi->get_allocated_width(), macd->get_allocated_width());
  EXPECT_NEAR(rsi->get_allocated_width() / 2.5, rsi->get_allocated_height(), 1.5);
  EXPECT_EQ(macd->get_allocation().get_x() - rsi->get_allocation().get_x(),
            rsi->get_allocated_width() + 8);

  ASSERT_TRUE(t.tap("Fundamentals"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Between 1 and 500"); }));
  // The chosen scanner and its first condition: the accent at 12 % inside an outline at 50 %;
  // another scanner a plain card.
  t.settle();
  const Color accent = ruleKindAccent(RuleKind::fundamental);
  for (const char* chosen : {"Fundamentals", "P/E below"}) {
    const auto look = drawnKitLook(tileOf(chosen));
    ASSERT_TRUE(look.has_value()) << chosen;
    EXPECT_EQ(look->fill, accent.withOpacityFactor(0.12)) << chosen;
    EXPECT_EQ(look->outline, accent.withOpacityFactor(0.5)) << chosen;
    EXPECT_EQ(look->outlineWidth, 1) << chosen;
  }
  const auto plain = drawnKitLook(tileOf("RSI"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->outlineWidth, 1);
  EXPECT_NE(plain->fill, ruleKindAccent(RuleKind::rsi).withOpacityFactor(0.12));
  for (int height : {800, 520}) {
    SCOPED_TRACE(height);
    t.resize(900, height);
    t.settle();
    Gtk::Widget* add = tileOf("Add rule");
    ASSERT_NE(add, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(add->translate_coordinates(*add->get_toplevel(), 0, 0, x, y));
    EXPECT_GE(y, 0);
    EXPECT_LE(y + add->get_allocated_height(), height);
    EXPECT_FALSE(t.covered(add));
    t.screenshot("strategy-rule-picker-" + std::to_string(height));
  }
  ASSERT_TRUE(t.tap("Add rule"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("P/E below 20"); }));
}

// A save that has not answered yet: the phone's save button says "Saving..." and, taking no
// taps, is drawn at 40 % as a whole.
TEST_F(BuilderPreviewTest, ThePhoneSaveButtonSaysSavingWhileASaveRuns) {
  struct HeldSave : OneStrategyStore {
    void save(const Strategy&, std::function<void(Outcome<void>)> done) override {
      held = std::move(done);
    }
    std::function<void(Outcome<void>)> held;
  };
  auto store = std::make_shared<HeldSave>();
  test::UiTester t({.width = 900, .height = 800});
  t.mountPage(
      std::make_unique<StrategyBuilderPage>("s1"),
      {strategyStoreProvider.overrideWithValue(std::static_pointer_cast<StrategyStore>(store)),
       strategyRepositoryProvider.overrideWithValue(
           std::static_pointer_cast<StrategyRepository>(std::make_shared<FixedMatches>()))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Save strategy") != nullptr; }));
  EXPECT_DOUBLE_EQ(t.find("Save strategy")->get_opacity(), 1);
  ASSERT_TRUE(t.tap("Save strategy"));
  ASSERT_TRUE(t.pumpUntil([&] { return store->held != nullptr; }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Saving..."); }));
  auto* saving = dynamic_cast<Gtk::Bin*>(t.find("Saving..."));
  ASSERT_NE(saving, nullptr);
  EXPECT_DOUBLE_EQ(saving->get_opacity(), 0.4);
  EXPECT_DOUBLE_EQ(saving->get_child()->get_opacity(), 1);
  store->held(Outcome<void>::success());
}

}  // namespace
}  // namespace veltaro

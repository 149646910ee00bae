/*
 * Builds one setup card from ladders, tags, stats, a picked date, a checklist, a note and reasons,
 * and checks the texts it shows, once in the dark theme and once in the light one. pick() supplies
 * the row behind each ladder, so the same levels are drawn with a live price, with an alert price
 * and with neither. Most checks search the whole card; the ladder without a price is named so that
 * its own labels can be walked and counted apart from the others.
 */
#include "app/features/premium_content/widgets/desk_trade_lab_setup.h"

#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// An ltp of zero or less leaves row.stock empty instead of storing a zero price, so pick(0, 0,
// false) is a row with no price at all. fromAlert does not depend on ltp: pick(500, 480, true)
// carries both prices.
TradeLabRow<int> pick(double ltp, double alert, bool fromAlert) {
  TradeLabRow<int> row{.item = 1, .id = "1", .symbol = "NABIL", .name = "Nabil Bank"};
  if (ltp > 0) {
    StockModel s;
    s.ltp = ltp;
    row.stock = s;
  }
  row.alertPrice = alert;
  row.fromAlert = fromAlert;
  return row;
}

TEST(DeskTradeLabSetupTest, SetupCardPiecesInBothThemes) {
  for (bool dark : {true, false}) {
    test::UiTester t({.width = 1280, .height = 900, .dark = dark});
    const DeskPalette& p = DeskPalette::of();
    // The level priced 0 must be left out of every ladder, which leaves three rows in each.
    const std::vector<TradeLevel> levels = {{"Next resistance", 560, p.loss},
                                            {"Entry", 500, p.info, true},
                                            {"Support", 470, p.gain},
                                            {"Unset", 0, p.gain}};
    t.mount(ui::scroll(ui::padding(
        ui::sized(
            TradeLabSetup{
                {TradeLabLadder<int>{levels, pick(500, 0, false)}.build(),
                 ui::named(TradeLabLadder<int>{levels, pick(0, 0, false)}.build(), "no-ref"),
                 TradeLabLadder<int>{levels, pick(500, 480, true)}.build(),
                 TradeLabTags{{{"Breakout", p.gain}, {"", p.loss}, {"Volume", p.info}}}.build(),
                 TradeLabTags{{{"", p.gain}}}.build(),  // nothing at all
                 TradeLabStats{{{"Entry", "500.00", std::nullopt},
                                {"Target", "560.00", p.gain},
                                {"Stop", "470.00", p.loss},
                                {"Days", "12", std::nullopt}}}
                     .build(),
                 tradeLabPicked(DeskFormat::localDate(2025, 3, 5), 0),
                 TradeLabChecklist{{{"Volume", false},
                                    {"Candle close", true},
                                    {"EMA", true},
                                    {"Pullback", true},
                                    {"Trend", false}}}
                     .build(),
                 TradeLabNote{.text = "  Watch the 560 ceiling.  ", .title = "Remarks"}.build(),
                 TradeLabReasons{{"Earnings grew for four quarters", "Trades below its sector P/E"}}
                     .build()}}
                .build(),
            460, -1),
        Insets::all(16))));
    t.settle();
    // With a live price the ladder shows the LTP row; from the alert price it says so; with
    // neither there is no reference row and no distances.
    EXPECT_TRUE(t.hasText("LTP"));
    EXPECT_TRUE(t.hasText("Alert price"));
    EXPECT_TRUE(t.hasText(DeskFormat::percent(12.0)));  // 560 from 500
    EXPECT_FALSE(t.hasText("Unset"));
    // Three of the five checklist entries are true: the candle close, EMA and pullback ones.
    EXPECT_TRUE(t.hasText("3/5"));
    EXPECT_TRUE(t.hasText("Added"));
    EXPECT_TRUE(t.hasText("Watch the 560 ceiling."));
    // The ladder without a reference price: its rows are the three levels alone.
    auto* noRef = dynamic_cast<Gtk::Container*>(t.find("no-ref"));
    // The cast gives null both for a missing widget and for one that is no container, so this has
    // to stop the test before the walk.
    ASSERT_NE(noRef, nullptr);
    int labels = 0, dashes = 0;
    // A std::function, since the lambda calls itself by name to go down through nested containers.
    std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(w)) {
        ++labels;
        if (l->get_text() == "LTP") ADD_FAILURE() << "a reference row without a price";
        if (l->get_text() == "-") ++dashes;
      }
      if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : c->get_children()) walk(child);
      }
    };
    walk(noRef);
    EXPECT_EQ(dashes, 3);
    // Three levels with three labels each; one label of each row is the dash counted above,
    // standing in for the distance.
    EXPECT_EQ(labels, 9);
    t.screenshot(dark ? "desk_trade_lab_setup_1280_dark" : "desk_trade_lab_setup_1280_light");
  }
}

}  // namespace
}  // namespace veltaro

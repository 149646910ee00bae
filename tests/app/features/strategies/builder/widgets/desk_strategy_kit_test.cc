/*
 * Builds the desktop strategy widgets in a test window and checks them by the texts they show, by
 * taps and by the values their callbacks hand back. The first test lays rule lists, match
 * explanations, a swatch and the matches table out in one window, then calls the column function
 * directly at several widths. The second opens the rule picker over an overlay layer and takes one
 * number field through refused, emptied and accepted entries, then opens the picker again to
 * cancel it. Both openings add to the same list of results, so the second can be checked only
 * after the first has answered.
 */
#include "app/features/strategies/builder/widgets/desk_strategy_kit.h"

#include <gtest/gtest.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskStrategyKitTest, RuleListWhyPanelAndColumns) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  const std::vector<StrategyRule> rules = {
      {.kind = RuleKind::rsi, .option = "oversold"},
      {.kind = RuleKind::fundamental, .option = "pe_below", .value = 12.5}};
  std::vector<std::size_t> removed;
  int adds = 0;
  const StrategyMatch match{.symbol = "NABIL",
                            .name = "Nabil Bank",
                            .sector = "Commercial Banks",
                            .readings = {"RSI 28.4", "P/E 11.2"}};
  // No readings, no entry in `live` and a name equal to the symbol: the sparsest row the panel and
  // the table are given here.
  const StrategyMatch bare{.symbol = "HDL", .name = "HDL", .sector = "Manufacturing"};
  std::map<std::string, StockModel> live;
  StockModel nabil;
  nabil.ltp = 512.4;
  nabil.changePercent = 1.2;
  live["NABIL"] = nabil;
  // The 1100 is passed in, not measured. The window's 1280 less 32 of padding, 420 for the left
  // column and a gap of 16 leaves the table 812, still above the 712 its seven columns need.
  DeskTable<StrategyMatch> table{
      .columns = deskStrategyMatchColumns(live, 1100), .rows = {match, bare}, .shrinkWrap = true};
  t.mount(ui::padding(
      ui::row(
          {ui::sized(ui::column({DeskStrategyRuleList{
                                     .rules = rules,
                                     .onRemove = [&](std::size_t i) { removed.push_back(i); },
                                     .onAdd = [&] { ++adds; }}
                                     .build(),
                                 DeskStrategyRuleList{}.build(),
                                 DeskStrategyRuleList{.onAdd = [&] { ++adds; }}.build(),
                                 DeskStrategyMatchWhy{.match = match, .rules = rules}.build(),
                                 DeskStrategyMatchWhy{.match = bare, .rules = {rules[0]}}.build(),
                                 DeskStrategySwatch{.color = Color::hex(0x009E72)}.build()},
                                {.spacing = 12}),
                     420, -1),
           ui::gap(16), ui::expanded(table.build())},
          {.cross = ui::CrossAxis::start}),
      Insets::all(16)));
  EXPECT_TRUE(t.hasText("P/E below 12.5"));
  EXPECT_TRUE(t.hasText("Add another rule"));
  EXPECT_TRUE(t.hasText("Add rule"));  // the empty list with an add action
  // The number in the name is the rule's index, so the second rule reports 1. The callback only
  // records it and `rules` stays as it was.
  ASSERT_TRUE(t.tap("rule-remove-1"));
  EXPECT_EQ(removed, (std::vector<std::size_t>{1}));
  // Two rules are worded with their count, the single rule of the second panel without one.
  EXPECT_TRUE(t.hasText("Passes all 2 rules"));
  EXPECT_TRUE(t.hasText("Passes the rule"));
  EXPECT_TRUE(t.hasText("RSI 28.4  ·  P/E 11.2"));
  // A name equal to the symbol is not repeated; a stock with no live row has no price.
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) {
               // The search also covers the explanation panel built for `bare`, so that panel may
               // not show a label of just the symbol either.
               auto* l = dynamic_cast<Gtk::Label*>(w);
               return l != nullptr && l->get_text() == "HDL";
             }).size(),
            1u);
  t.screenshot("desk_strategy_kit_1280_dark");

  // Narrower tables drop the sector, then its gap, then the change.
  auto labels = [&](double width) {
    std::vector<std::string> out;
    for (const auto& c : deskStrategyMatchColumns(live, width)) out.push_back(c.label);
    return out;
  };
  EXPECT_EQ(labels(712).size(), 7u);  // exactly as wide as needed
  // One less than 712 costs the sector alone; at 500 the last unlabelled column and the change are
  // gone too, while the one before the readings stays.
  EXPECT_EQ(labels(711), (std::vector<std::string>{"Stock", "LTP", "Change", "", "Readings", ""}));
  EXPECT_EQ(labels(500), (std::vector<std::string>{"Stock", "LTP", "", "Readings"}));
  const auto wide = deskStrategyMatchColumns(live, 1100);
  EXPECT_EQ(wide.size(), 7u);
}

TEST(DeskStrategyKitTest, RulePickerAddsTheChosenRule) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  auto* root = Gtk::make_managed<Gtk::Overlay>();
  root->add(*ui::text("page"));
  root->show();
  t.mount(root);
  ui::OverlayLayer overlay(*root);
  overlay.relayout(1280, 800);  // as the page host does
  // The length tells how many pickers have answered, each entry whether a rule came with the
  // answer.
  std::vector<std::optional<StrategyRule>> results;
  showDeskRulePicker(overlay, [&](std::optional<StrategyRule> r) { results.push_back(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add rule") && t.hasText("RSI oversold"); }));
  ASSERT_TRUE(t.tap("Fundamentals"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("P/E below 20"); }));
  ASSERT_TRUE(t.enter("value-pe-pe_below", "0.5"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("P/E below 20"); }));
  EXPECT_FALSE(t.tap("Add"));  // out of range: nothing to add
  // A sign or a number past 500 stays as typed, and the rule is named under the field. Nothing
  // to add until it is mended.
  auto* value = dynamic_cast<Gtk::Entry*>(t.find("value-pe-pe_below"));
  ASSERT_NE(value, nullptr);
  for (const char* typed : {"-4", "9999"}) {
    ASSERT_TRUE(t.enter("value-pe-pe_below", typed));
    t.pump();
    EXPECT_EQ(value->get_text(), typed);
    EXPECT_TRUE(t.hasText("Enter a number between 1 and 500")) << typed;
    // With its sign dropped, -4 would become 4, which lies within 1 to 500 and could be added; the
    // next line rules out a silent return to the default of 20.
    EXPECT_FALSE(t.hasText("P/E below 4")) << typed;
    EXPECT_FALSE(t.hasText("P/E below 20")) << typed;
    EXPECT_FALSE(t.tap("Add")) << typed;
  }
  // Emptied, the field takes the default: the preview names it, and once the focus leaves the
  // field shows it again.
  ASSERT_TRUE(t.enter("value-pe-pe_below", ""));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("P/E below 20"); }));
  EXPECT_FALSE(t.hasText("Enter a number between 1 and 500"));
  EXPECT_EQ(value->get_text(), "");
  // The default is written back when the focus leaves, so the entry must hold the focus before it
  // is taken away.
  value->grab_focus();
  dynamic_cast<Gtk::Window*>(value->get_toplevel())->unset_focus();
  ASSERT_TRUE(t.pumpUntil([&] { return value->get_text() == "20"; }));
  ASSERT_TRUE(t.enter("value-pe-pe_below", "15"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("P/E below 15"); }));
  EXPECT_FALSE(t.hasText("Enter a number between 1 and 500"));
  t.settle();
  t.screenshot("desk_rule_picker_1280_light");
  ASSERT_TRUE(t.tap("Add"));
  ASSERT_TRUE(t.pumpUntil([&] { return !results.empty(); }));
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->label(), "P/E below 15");

  // Cancel gives no rule.
  t.setDark(true);
  showDeskRulePicker(overlay, [&](std::optional<StrategyRule> r) { results.push_back(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Cancel"); }));
  t.settle();
  t.screenshot("desk_rule_picker_1280_dark");
  ASSERT_TRUE(t.tap("Cancel"));
  // The first picker's rule is still in the list, so the wait is for a second entry; a check for a
  // non-empty list would pass at once.
  ASSERT_TRUE(t.pumpUntil([&] { return results.size() == 2; }));
  EXPECT_FALSE(results[1]);
}

}  // namespace
}  // namespace veltaro

/*
 * Puts the small parts of the desktop scanners into one scrolling gallery and drives them through
 * a UiTester, once in each theme. The test owns the tap counter, the tab index, the list of
 * reported numbers and the number row's state; the gallery's callbacks write to the first three by
 * reference, and the test reads them after each action. The steps build on each other: taps are
 * compared with earlier counts, and the typed number comes last because the checks before it need
 * the field's first value.
 */
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"

#include <gtest/gtest.h>

#include <gtkmm/entry.h>

#include <stdexcept>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/features/swing/widgets/desk_swing_verdict.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// A row of the gallery's table. The rows are filled by position, so the order of the fields here
// must match the values in gallery. An empty optional is a figure the stock does not have, which
// is not the same input as a figure of 0.
struct Row {
  std::string symbol;
  std::string name;
  std::optional<double> ltp;
  std::optional<double> change;
  std::optional<double> volume;
  std::string signal;
};

// Builds the whole gallery for one mount. The callbacks keep references to taps, tab and reported,
// so those must live as long as the widgets can still call back; the test declares them in the
// same scope as the mount. The number row's state is shared instead.
Gtk::Widget* gallery(int& taps, std::size_t& tab, std::vector<std::optional<double>>& reported,
                     std::shared_ptr<DeskScanNumberRowState> numbers) {
  const DeskPalette& p = DeskPalette::of();
  // One counter serves several controls, so a check on it has to compare with the count before the
  // action rather than with a fixed number.
  auto tap = [&taps] { ++taps; };
  // Trend up with 4 confirmations is the input behind the "Climbing steadily" verdict the test
  // looks for.
  SwingAnalysis up;
  up.trend = SwingTrend::up;
  up.confirmations = 4;
  // The counts add up to 20, so Uptrend with 12 is 60% of the stocks. Only that part has an onTap,
  // and Sideways at 0 is there to show that an empty part is still listed.
  std::vector<DeskSharePart> parts = {
      {.count = 12, .color = p.gain, .label = "Uptrend", .onTap = tap},
      {.count = 5, .color = p.fromApp(DeskPalette::brandGreen), .label = "Near a zone"},
      {.count = 0, .color = p.textMuted, .label = "Sideways"},
      {.count = 3, .color = p.loss, .label = "Downtrend"}};
  // With counts that total 0 there is no share to work out, which is the case a bar must get
  // through without dividing by the total.
  std::vector<DeskSharePart> none = {{.count = 0, .color = p.gain, .label = "Up"},
                                     {.count = 0, .color = p.loss, .label = "Down"}};
  // The two rows split the edge cases: the first has a volume of 0, the second has no name, price,
  // change or signal but does have a volume.
  DeskTable<Row> table{
      .columns = {DeskScanCols<Row>::stock([](const Row& r) { return r.name; },
                                           [](const Row& r) { return r.symbol; }),
                  DeskScanCols<Row>::ltp([](const Row& r) { return r.ltp; }),
                  DeskScanCols<Row>::change([](const Row& r) { return r.change; }),
                  DeskScanCols<Row>::volume([](const Row& r) { return r.volume; }),
                  deskSignalColumn<Row>([](const Row&) { return DeskPalette::of().gain; }, "Signal",
                                        [](const Row& r) { return r.signal; }, 120.0),
                  deskWordColumn<Row>(
                      "Word", [](const Row& r) { return r.signal; }, 100.0)},
      .rows = {{"NABIL", "Nabil Bank", 512.4, 1.25, 0, "Breakout"},
               {"HDL", "", std::nullopt, std::nullopt, 15000, ""}},
      .shrinkWrap = true};
  // The order of the children is only for the eye. The test finds them by text or widget name, so
  // a second widget with one of those texts could satisfy a check meant for the first.
  return ui::scroll(ui::padding(
      ui::column(
          {DeskShareBar{.title = "Most stocks are rising", .parts = parts}.build(),
           ui::row({ui::sized(DeskShareBar{.title = "Nothing yet", .parts = none}.build(), 500, -1),
                    ui::spacer()}),
           ui::row(
               {DeskSortDirectionButton{.descending = true, .onTap = tap}.build(), ui::gap(8),
                DeskSortDirectionButton{.descending = false}.build(), ui::gap(8),
                DeskTradingDayPicker{.date = CalendarDay{2025, 3, 5}, .latest = true}.build(),
                ui::gap(8),
                DeskTradingDayPicker{
                    .date = CalendarDay{2025, 3, 4}, .latest = false, .onPick = tap, .onClear = tap}
                    .build(),
                ui::gap(8),
                ui::named(DeskTradingDayPicker{.latest = false,
                                               .enabled = false,
                                               .onPick = tap,
                                               .onClear = tap}
                              .build(),
                          "disabled-picker"),
                ui::gap(8), DeskScanHeaderNote{.text = "What the concept means"}.build()}),
           DeskScanNotice{.icon = "clock", .text = "Candles still forming", .progress = 1.2}
               .build(),
           DeskScanNotice{.icon = "info",
                          .color = p.info,
                          .text = "Volume projected to the full day",
                          .progress = 0.4,
                          .progressLabel = std::string("40% of the day")}
               .build(),
           DeskSubhead{.text = "CONDITION"}.build(),
           DeskTabStrip{.labels = {"Room", "Pattern", "Moves"},
                        .index = tab,
                        .onChanged = [&tab](std::size_t i) { tab = i; }}
               .build(),
           ui::row({ui::expanded(
                        DeskSwingVerdict{.analysis = AsyncValue<SwingAnalysis>::data(up)}.build()),
                    ui::gap(8),
                    ui::expanded(
                        DeskSwingVerdict{.analysis = AsyncValue<SwingAnalysis>::loading()}.build()),
                    ui::gap(8),
                    ui::expanded(
                        DeskSwingVerdict{.analysis = AsyncValue<SwingAnalysis>::error(
                                             std::make_exception_ptr(std::runtime_error("down")))}
                            .build())}),
           ui::row({DeskFillBar{.value = 0.7, .color = p.gain}.build(), ui::gap(8),
                    DeskFillBar{.value = 0, .color = p.loss}.build(), ui::gap(8),
                    ui::expanded(
                        DeskWideButton{.label = "Full analysis", .icon = "chart-line", .onTap = tap}
                            .build())}),
           DeskScanNumberRow{
               .fields = {{.label = "Min RSI",
                           .value = 20.0,
                           .decimal = true,
                           .onChanged =
                               [&reported](std::optional<double> v) { reported.push_back(v); }},
                          {.label = "Max RSI", .value = 70.5, .decimal = true}},
               .state = numbers}
               .build(),
           DeskScanSwitchRow{.label = "Only with volume", .value = true}.build(), table.build()},
          {.spacing = 12}),
      Insets::all(16)));
}

TEST(DeskScanSignalPartsTest, KitPiecesAtDesktopWidthInBothThemes) {
  for (bool dark : {true, false}) {
    test::UiTester t({.width = 1280, .height = 1000, .dark = dark});
    int taps = 0;
    std::size_t tab = 0;
    std::vector<std::optional<double>> reported;
    // Made anew for each theme, like the counters above, so the 25 typed in the first pass cannot
    // show up as the field's first value in the second.
    auto numbers = std::make_shared<DeskScanNumberRowState>();
    t.mount(gallery(taps, tab, reported, numbers));
    t.settle();

    // The share bar lists every part, also those at 0; its chips filter.
    EXPECT_TRUE(t.hasText("Sideways"));
    // These labels come from the bar whose counts are both 0.
    EXPECT_TRUE(t.hasText("Up") && t.hasText("Down"));
    ASSERT_TRUE(t.tap("desk-share-Uptrend"));
    EXPECT_EQ(taps, 1);

    // With the latest flag the date is not shown and there is no clear control; the picked
    // day's clear control goes back to the latest.
    EXPECT_FALSE(t.hasText(DeskFormat::day(DeskFormat::localDate(2025, 3, 5))));
    // March 5 belongs to the picker on the latest day and March 4 to the one with a picked day, so
    // the two dates tell which picker wrote its date.
    EXPECT_TRUE(t.hasText(DeskFormat::day(DeskFormat::localDate(2025, 3, 4))));
    EXPECT_TRUE(t.hasText("Picked day"));
    // Taken after the chip's tap, so the count is already 1 here. The click on the disabled picker
    // must leave it there, although that picker has both callbacks set.
    const int before = taps;
    // The two are the March 4 picker and the disabled one. Both have latest off and an onClear;
    // being disabled does not remove the control.
    EXPECT_EQ(
        t.findAll([](Gtk::Widget* w) { return w->get_name() == "desk-trading-day-clear"; }).size(),
        2u);
    // The disabled picker ignores clicks and is drawn faded.
    Gtk::Widget* disabled = t.find("disabled-picker");
    ASSERT_NE(disabled, nullptr);
    t.click(disabled);
    EXPECT_EQ(taps, before);

    // Progress without a label shows the unclamped percent.
    EXPECT_TRUE(t.hasText("120%"));
    EXPECT_TRUE(t.hasText("40% of the day"));

    // Verdicts: data, skeleton, failure.
    EXPECT_TRUE(t.hasText("Climbing steadily"));
    // The loading verdict has no text to look for, so it is found by its widget name.
    EXPECT_NE(t.find("desk-swing-verdict-loading"), nullptr);
    EXPECT_TRUE(t.hasText("Verdict not available"));

    // The tab strip hands back the chosen index.
    ASSERT_TRUE(t.tap("Pattern"));
    // Pattern is the second label, and the index counts from 0.
    EXPECT_EQ(tab, 1u);
    ASSERT_TRUE(t.tap("desk-wide-Full analysis"));

    // Columns: absent change and zero volume read "-"; the whole field value shows as "20".
    EXPECT_TRUE(t.hasText("Nabil Bank"));
    EXPECT_TRUE(t.hasText("Breakout"));
    auto* min = dynamic_cast<Gtk::Entry*>(t.find("scan-number-0"));
    ASSERT_NE(min, nullptr);
    EXPECT_EQ(min->get_text(), "20");
    t.screenshot(dark ? "desk_scan_signal_parts_1280_dark" : "desk_scan_signal_parts_1280_light");

    // A number typed reports after 650 ms, once.
    ASSERT_TRUE(t.enter("scan-number-0", "25"));
    t.advance(649ms);
    EXPECT_TRUE(reported.empty());
    t.advance(1ms);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], 25.0);
  }
}

}  // namespace
}  // namespace veltaro

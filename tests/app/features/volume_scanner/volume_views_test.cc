// What the volume scanner's screens show: the custom value fields, the figures and sentences of
// the preview, the desktop results' precedence, titles and inspector, the trend shading, the
// alert sheet's choices and where the two charts put their marks.
#include "app/features/volume_scanner/models/volume_views.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>

#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"

namespace veltaro {
namespace {

using namespace std::chrono;

TEST(VolumeViewsTest, CustomFieldsRefuseWhatIsNoNumberOrOutOfRange) {
  const VolumeBounds b;
  const VolumeCustomField threshold = volumeThresholdField(b);
  const VolumeCustomField period = volumePeriodField(b);
  EXPECT_EQ(threshold.rangeHint(), "1.5 to 20");
  EXPECT_EQ(period.rangeHint(), "5 to 100");
  // Exactly one of value and error is set in each case below.
  struct Case {
    const VolumeCustomField* field;
    const char* text;
    std::optional<double> value;
    std::optional<std::string> error;
  };
  // A text that is no number (grouped figures are numbers) is "Enter a number"; one out of
  // bounds names them.
  const std::string number = "Enter a number";
  const std::string ratio = "Must be 1.5 to 20";
  const std::string days = "Must be 5 to 100";
  // The bounds themselves are allowed: 1.5 and 100 pass. Forms such as "0x10" and "1e1" are
  // refused as no number, although strtod would read 16 and 10. "1,000" is read as 1000 and so
  // fails on the range, not on its form. The period is rounded to whole days with halves going up,
  // so 12.5 gives 13.
  const Case cases[] = {
      {&threshold, "2.5", 2.5, std::nullopt},          {&threshold, " 20 ", 20.0, std::nullopt},
      {&threshold, "20.5", std::nullopt, ratio},       {&threshold, "1.5", 1.5, std::nullopt},
      {&threshold, "-3", std::nullopt, ratio},         {&threshold, "NaN", std::nullopt, number},
      {&threshold, "Infinity", std::nullopt, number},  {&threshold, "0x10", std::nullopt, number},
      {&threshold, "1e1", std::nullopt, number},       {&threshold, "12.3.4", std::nullopt, number},
      {&period, "12.6", 13.0, std::nullopt},           {&period, "12.5", 13.0, std::nullopt},
      {&period, "12.0", 12.0, std::nullopt},           {&period, "4", std::nullopt, days},
      {&period, "100", 100.0, std::nullopt},           {&period, "1,000", std::nullopt, days},
      {&period, "abc", std::nullopt, number},          {&period, "", std::nullopt, number},
  };
  for (const Case& c : cases) {
    const auto r = c.field->submit(c.text);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
  // A whole number is put into the field without decimals.
  EXPECT_EQ(threshold.seedText(2.0), "2");
  EXPECT_EQ(period.seedText(20.0), "20");
}

TEST(VolumeViewsTest, DesktopCustomValuesAreClampedAndPresetsMatchWithinTolerance) {
  const VolumeBounds b;
  // Where the fields above refuse a value out of range, these pull it to the nearer bound: 25
  // becomes 20 and 1 becomes 1.5. No value and NaN both give none; NaN needs its own check, since
  // it compares false with either bound.
  EXPECT_EQ(volumeDeskThreshold(25, b), 20.0);
  EXPECT_EQ(volumeDeskThreshold(1, b), 1.5);
  EXPECT_EQ(volumeDeskThreshold(std::nullopt, b), std::nullopt);
  EXPECT_EQ(volumeDeskThreshold(std::nan(""), b), std::nullopt);
  EXPECT_EQ(volumeDeskPeriod(3, b), 5);
  EXPECT_EQ(volumeDeskPeriod(250, b), 100);
  // Halves round up here too, as in the typed field.
  EXPECT_EQ(volumeDeskPeriod(12.5, b), 13);
  VolumeDiscovery d;  // no presets: the built-in ones
  // 2.00005 lies 0.00005 from the preset 2 and still counts as that preset; 2.5 is near none of
  // them.
  EXPECT_FALSE(volumeCustomThreshold(d, 2.00005));
  EXPECT_TRUE(volumeCustomThreshold(d, 2.5));
  EXPECT_TRUE(volumeCustomPeriod(d, 15));
  // Counts the settings that differ from the defaults. A period of 20 is the default, so threshold
  // and direction make 2.
  EXPECT_EQ(volumeFineTuneCount({.period = 20, .threshold = 3, .direction = "bullish"}, b), 2);
  EXPECT_EQ(volumeFineTuneCount({}, b), 0);
}

TEST(VolumeViewsTest, TextsOfCardsAndPreview) {
  EXPECT_EQ(volumeAdvancedSummary({}), "At least 2× the 20-day average · any direction");
  // Grouping is decided on the value before rounding: 999.999 is below 1000, so it prints as
  // 1000.00 without a comma, while 1000 itself gets one.
  EXPECT_EQ(volumeFormatPrice(999.999), "1000.00");
  EXPECT_EQ(volumeFormatPrice(1000), "1,000.00");
  // The size without the sign decides, so negative amounts are grouped as well.
  EXPECT_EQ(volumeFormatPrice(-1500), "-1,500.00");
  EXPECT_EQ(volumeFormatPrice(1234567.5), "1,234,567.50");
  EXPECT_EQ(volumeChangeText(volumeChangePct(103.25, 100)), "+3.25%");
  EXPECT_EQ(volumeChangeText(volumeChangePct(98.9, 100)), "-1.10%");
  // A previous close of 0 gives no base to divide by, and the change is taken as 0.
  EXPECT_EQ(volumeChangeText(volumeChangePct(50, 0)), "+0.00%");
  EXPECT_EQ(volumeReadingLine(3.4, 20, "bullish"),
            "Traded about 3.4× its usual 20-day volume and the price went up. That is a big jump "
            "in interest. High volume does not tell you the direction, so check the chart before "
            "you act.");
  EXPECT_NE(volumeReadingLine(5, 10, "flat").find("10-day volume today. That is a very big"),
            std::string::npos);
  // The wording follows the ratio: 2.99 is still "a clear jump", 3.4 is "a big jump" and 5 "a very
  // big" one.
  EXPECT_NE(volumeReadingLine(2.99, 10, "x").find("a clear jump"), std::string::npos);
  EXPECT_EQ(volumeQuickScanTooltip(VolumeQuickScan::bearish), "2×+, price down");
  EXPECT_EQ(volumeSpikeTitle(1, false), "1 stock spiked");
  EXPECT_EQ(volumeSpikeTitle(12, true), "12 stocks spiking");
  EXPECT_EQ(volumeTrendTitle(7, 5), "7 stocks spiked in 5 sessions");
  // With no sessions to name, the title says "lately" instead of a number.
  EXPECT_EQ(volumeTrendTitle(0, 0), "0 stocks spiked lately");
  EXPECT_EQ(volumeSpikeDetail({.period = 10, .threshold = 3, .direction = "bullish"}),
            "3× · 10-day avg · price up");
  EXPECT_EQ(volumeSegmentOf(VolumeViewMode::timeframe1W, "1D"), 1);
  EXPECT_EQ(volumeSegmentOf(VolumeViewMode::timeframe1D, "1W"), 2);
  // A number that belongs to no segment falls back to the one-day mode.
  EXPECT_EQ(volumeModeOfSegment(7), VolumeViewMode::timeframe1D);
}

TEST(VolumeViewsTest, PreviewTakesTheSnapshotsFiguresWhereItHasThem) {
  // Without a snapshot the row's ratio is held against the query's threshold: 2.5 is normal at 3
  // and a spike at 2.
  VolumeStockResult r{.symbol = "ABC", .volume = 10, .avgVolume = 4, .ratio = 2.5, .close = 100};
  VolumeScanQuery q{.threshold = 3};
  auto f = volumePreviewFigures(r, q, nullptr);
  EXPECT_FALSE(f.spiking);
  EXPECT_EQ(volumeSpikeBadgeText(f.ratio, f.spiking), "2.5× NORMAL");
  q.threshold = 2;
  EXPECT_TRUE(volumePreviewFigures(r, q, nullptr).spiking);
  // The snapshot has neither ratio nor average, so those two stay the row's. The ratio is not
  // worked out again from the new volume, which would give 30 / 4 = 7.5. Its own "not spiking"
  // outweighs 2.5 being above the threshold of 2.
  VolumeSymbolSnapshot s{.symbol = "ABC", .volume = 30, .close = 110, .isSpiking = false};
  f = volumePreviewFigures(r, q, &s);
  EXPECT_EQ(f.ratio, 2.5);  // absent in the snapshot
  EXPECT_EQ(f.volume, 30);
  EXPECT_EQ(f.avgVolume, 4);
  EXPECT_EQ(f.price, 110);
  EXPECT_FALSE(f.spiking);
}

TEST(VolumeViewsTest, TrendRowsOpenTheListedResultOrOneMadeFromTheRow) {
  // The first cell has no ratio, so the made result takes ratio and direction from the second. A
  // trend row knows no price, hence the close of 0.
  VolumeTrendRow row{.symbol = "ABC",
                     .daysSeen = 2,
                     .cells = {{.ratio = std::nullopt}, {.ratio = 2.4, .direction = "bearish"}}};
  const VolumeStockResult made = volumeTrendTapResult(row, {});
  EXPECT_EQ(made.ratio, 2.4);
  EXPECT_EQ(made.direction, "bearish");
  EXPECT_EQ(made.close, 0);
  // The same symbol is listed twice, and the later entry is the one taken.
  const std::vector<VolumeStockResult> listed = {{.symbol = "ABC", .close = 1},
                                                 {.symbol = "ABC", .close = 2}};
  EXPECT_EQ(volumeTrendTapResult(row, listed).close, 2);
  // The ratio is held between 1.5 and 10 and spread evenly over 0.18 to 0.80. So 1.2 gives the
  // lower end, 12 the upper, and 3 lies 1.5 / 8.5 of the way, about 0.29.
  EXPECT_NEAR(volumeTrendAlpha(1.2), 0.18, 1e-9);
  EXPECT_NEAR(volumeTrendAlpha(12), 0.80, 1e-9);
  EXPECT_NEAR(volumeTrendAlpha(3), 0.18 + 0.62 * (1.5 / 8.5), 1e-9);
  EXPECT_EQ(volumeTrendCellTooltip({.ratio = 3, .direction = "bearish"}), "3× normal, price down");
  EXPECT_EQ(volumeTrendCellTooltip({.ratio = 3}), "3× normal, any direction");
  // Days seen come first and the total ratio decides between equals: 4 days with a total of 0
  // still rank above 3 days with 9.2.
  EXPECT_LT(volumeTrendSortKey({.daysSeen = 3, .totalRatio = 7.0}),
            volumeTrendSortKey({.daysSeen = 3, .totalRatio = 9.2}));
  EXPECT_LT(volumeTrendSortKey({.daysSeen = 3, .totalRatio = 9.2}),
            volumeTrendSortKey({.daysSeen = 4, .totalRatio = 0}));
  // A fixed day is passed in, so the labels do not depend on when the test runs. The year is
  // written when it differs from this day's year.
  const Day today = sys_days(year(2026) / 12 / 30);
  EXPECT_EQ(volumeDayLabel(sys_days(year(2026) / 3 / 5), today), "Mar 5");
  EXPECT_EQ(volumeDayLabel(sys_days(year(2025) / 3 / 5), today), "Mar 5, 2025");
}

// Options are present and no longer loading, so what the tests see comes from the lists' own
// fields and not from the options.
VolumeScannerState loadedState() {
  VolumeScannerState s;
  s.discovery = VolumeDiscovery{};
  s.isLoadingDiscovery = false;
  return s;
}

TEST(VolumeViewsTest, DesktopSpikeResultsFollowTheFramesPrecedence) {
  VolumeScannerState s = loadedState();
  // Not loaded yet: placeholder rows.
  auto r = volumeDeskSpikeResults(s);
  // No rows and empty rows differ: none means placeholders or an error are shown, empty means a
  // list was loaded and nothing matched, as in the scan case below.
  EXPECT_FALSE(r.rows);
  EXPECT_TRUE(r.loading);
  // A refresh over shown rows keeps them and dims.
  s.hasLoadedToday = true;
  s.today = VolumeTodayResponse{.results = {{.symbol = "A"}, {.symbol = "B"}}};
  s.isLoadingToday = true;
  r = volumeDeskSpikeResults(s);
  ASSERT_TRUE(r.rows);
  EXPECT_EQ(r.rows->size(), 2u);
  EXPECT_TRUE(r.refreshing);
  EXPECT_FALSE(r.loading);
  // A failure with nothing shown: the error and a retry of today's list.
  s.isLoadingToday = false;
  // The rows must go first, since a list that is still shown is a case of its own.
  s.today.reset();
  s.todayError = "down";
  r = volumeDeskSpikeResults(s);
  EXPECT_FALSE(r.rows);
  EXPECT_FALSE(r.loading);
  EXPECT_EQ(r.error, "down");
  EXPECT_EQ(r.retry, VolumeRetry::today);
  // A period mode reads the scan.
  s.mode = VolumeViewMode::timeframe1W;
  // The scan has been applied and its response is held but has no rows. The retry names the scan
  // even though nothing failed.
  s.hasApplied = true;
  s.response = VolumeScanResponse{};
  r = volumeDeskSpikeResults(s);
  ASSERT_TRUE(r.rows);
  EXPECT_TRUE(r.rows->empty());
  EXPECT_EQ(r.retry, VolumeRetry::scan);
  // No options and a failure: the options' error, retried by loading them.
  VolumeScannerState f;
  // This state has no options at all, unlike the one from loadedState, so their error is what the
  // frame reports.
  f.isLoadingDiscovery = false;
  f.discoveryError = "no list";
  r = volumeDeskSpikeResults(f);
  EXPECT_EQ(r.error, "no list");
  EXPECT_EQ(r.retry, VolumeRetry::discovery);
  EXPECT_FALSE(r.loading);
}

TEST(VolumeViewsTest, DesktopTrendResultsAndEmptyActions) {
  VolumeScannerState s = loadedState();
  // Idle without a grid gives an empty list, not a missing one. Once a load starts with nothing
  // held, there is no list and the loading flag is set.
  EXPECT_TRUE(volumeDeskTrendResults(s).trendRows->empty());
  s.isLoadingTrend = true;
  EXPECT_TRUE(volumeDeskTrendResults(s).loading);
  EXPECT_FALSE(volumeDeskTrendResults(s).trendRows);
  s.isLoadingTrend = false;
  s.trend = VolumeTrendResponse{.days = {}, .results = {{.symbol = "A"}}};
  // Rows without days count as none.
  EXPECT_TRUE(volumeDeskTrendResults(s).trendRows->empty());
  // A single day is enough to make the row count.
  s.trend->days = {sys_days(year(2026) / 12 / 29)};
  EXPECT_EQ(volumeDeskTrendResults(s).trendRows->size(), 1u);

  // The empty list offers a way to widen the search: a narrower quick scan leads to all spikes, a
  // chosen sector to all sectors. With "active" and no sector there is nothing to widen.
  s.activeQuickScan = VolumeQuickScan::big;
  EXPECT_EQ(volumeSpikeEmptyAction(s), VolumeEmptyAction::allSpikes);
  s.activeQuickScan = VolumeQuickScan::active;
  EXPECT_EQ(volumeSpikeEmptyAction(s), VolumeEmptyAction::none);
  s.query.sector = "Finance";
  EXPECT_EQ(volumeSpikeEmptyAction(s), VolumeEmptyAction::allSectors);
}

TEST(VolumeViewsTest, InspectorExplainsASpikeAndATrend) {
  VolumeScannerState s = loadedState();
  // 1.8 is below the threshold of 2, so the body says so and no tone is given, although the price
  // went up.
  VolumeStockResult row{.symbol = "ABC", .ratio = 1.8, .direction = "bullish"};
  auto why = volumeDeskSpikeWhy(row, s);
  EXPECT_EQ(why.title, "1.8× normal volume");
  EXPECT_EQ(why.body, "Below 2×");
  EXPECT_FALSE(why.tone);
  EXPECT_EQ(why.facts.front().label, "Vol today");
  EXPECT_EQ(why.facts[3].label, "LTP");
  EXPECT_EQ(why.facts.size(), 4u);  // no previous close: no change
  // A snapshot that says spiking, for a flat row: neutral, without body.
  row.direction = "flat";
  row.prevClose = 100;
  row.close = 90;
  // The snapshot's verdict counts over the ratio, which is still 1.8 against 2. The period mode
  // set next changes the labels from "Vol today" and "LTP" to "Vol" and "Close".
  s.snapshotBySymbol["ABC"] = VolumeSymbolSnapshot{.symbol = "ABC", .isSpiking = true};
  s.mode = VolumeViewMode::timeframe1D;
  why = volumeDeskSpikeWhy(row, s);
  EXPECT_EQ(why.tone, VolumeTone::neutral);
  EXPECT_FALSE(why.body);
  EXPECT_EQ(why.facts[0].label, "Vol");
  EXPECT_EQ(why.facts[3].label, "Close");
  // With a previous close there is a fifth fact, the change: from 100 to 90 is a fall of 10%,
  // hence the tone.
  EXPECT_EQ(why.facts[4].tone, VolumeTone::down);

  // Two cells hold a ratio but daysSeen is 1, and the title uses daysSeen. There is one date for
  // three cells, so the second cell is labelled by its position, "Day 2". A cell without a ratio
  // reads "Normal", and one without a direction leaves out the price part.
  VolumeTrendRow t{.daysSeen = 1,
                   .cells = {{.ratio = 3, .direction = "bullish"}, {}, {.ratio = 2}}};
  const auto trend = volumeDeskTrendWhy(t, {sys_days(year(2026) / 12 / 29)});
  EXPECT_EQ(trend.title, "Spiked 1 of 3 sessions");
  EXPECT_EQ(trend.facts[0].value, "3×, price up");
  EXPECT_EQ(trend.facts[1].value, "Normal");
  EXPECT_EQ(trend.facts[1].label, "Day 2");
  EXPECT_EQ(trend.facts[2].value, "2×");
}

TEST(VolumeViewsTest, AlertSheetChoices) {
  VolumeSpikeOptions o{.multiplierPresets = {2, 3, 5}, .periodPresets = {7, 10, 20}};
  // The current value is added in its sorted place, unless it is a preset already. With no
  // multiplier presets the built-in 2, 3, 5 and 10 are used.
  EXPECT_EQ(volumeAlertMultiplierChoices(o, 4), (std::vector<double>{2, 3, 4, 5}));
  EXPECT_EQ(volumeAlertMultiplierChoices(o, 3), (std::vector<double>{2, 3, 5}));
  EXPECT_EQ(volumeAlertMultiplierChoices({}, 2.5), (std::vector<double>{2, 2.5, 3, 5, 10}));
  EXPECT_EQ(volumeAlertPeriodChoices(o, 15), (std::vector<int>{7, 10, 15, 20}));
  // The choices are built on a copy, so the options themselves stay as they were.
  EXPECT_EQ(o.periodPresets, (std::vector<int>{7, 10, 20}));
  // Periods have no built-in list to fall back on: without presets the current one is the sole
  // choice.
  EXPECT_EQ(volumeAlertPeriodChoices({}, 20), (std::vector<int>{20}));
  EXPECT_EQ(volumeAlertFmt(2.5), "2.5");
  EXPECT_EQ(volumeAlertFmt(3.0), "3");
  // One decimal is kept and a zero there is dropped: 2.04 becomes 2.0 and then "2".
  EXPECT_EQ(volumeAlertFmt(2.04), "2");
  EXPECT_EQ(volumeAlertDirectionKeys({}), (std::vector<std::string>{"all", "bullish", "bearish"}));
  EXPECT_EQ(volumeAlertDirectionLabel("sideways"), "Any");
  // Symbols are trimmed and put in capitals before the comparison, so " nabil " is already in the
  // list. Blank text adds nothing, and a new symbol goes to the end.
  EXPECT_EQ(volumeAlertAddSymbol({"NABIL"}, " nabil "), std::vector<std::string>{"NABIL"});
  EXPECT_EQ(volumeAlertAddSymbol({"NABIL"}, "  "), std::vector<std::string>{"NABIL"});
  EXPECT_EQ(volumeAlertAddSymbol({"NABIL"}, " hdl"), (std::vector<std::string>{"NABIL", "HDL"}));
  EXPECT_EQ(volumeCleanError("Exception: Failed"), "Failed");
}

TEST(VolumeViewsTest, VolumeBarMarks) {
  // Without an average there is nothing to place a marker at, and the volume fills the full width.
  auto m = volumeBarMarks(500, 0, 60);
  EXPECT_FALSE(m.markerX);
  EXPECT_DOUBLE_EQ(*m.barWidth, 60);
  // The scale reaches at least six times the average: 1000 out of 6000 puts the marker at 10 of
  // 60. A volume of 0 has no bar.
  m = volumeBarMarks(0, 1000, 60);
  EXPECT_FALSE(m.barWidth);
  EXPECT_DOUBLE_EQ(*m.markerX, 10);
  // Twelve times the average goes past that, so the scale stretches to 12000. The bar fills the
  // width and the marker moves back to 5.
  m = volumeBarMarks(12000, 1000, 60);
  EXPECT_DOUBLE_EQ(*m.barWidth, 60);
  EXPECT_DOUBLE_EQ(*m.markerX, 5);
  EXPECT_FALSE(volumeBarMarks(1, 1000, 60).barWidth);  // 0.01 px
}

TEST(VolumeViewsTest, HistoryChartMarks) {
  // Points without figures draw no more than no points at all.
  EXPECT_FALSE(volumeChartMarks({{}, {}}, 2, 100, 100).drawn);
  EXPECT_FALSE(volumeChartMarks({}, 2, 100, 100).drawn);
  std::vector<VolumeSeriesPoint> pts;
  for (int i = 0; i < 4; ++i) {
    pts.push_back({.volume = i == 3 ? 200.0 : 100.0, .avgVolume = 100, .direction = "bullish"});
  }
  // The axis sits at 112 of the height 116. The scale's 300 spans 100 above it, so a volume of 200
  // rises about 66.7 and the average of 100 about 33.3.
  auto m = volumeChartMarks(pts, 3, 100, 116);
  ASSERT_TRUE(m.drawn);
  EXPECT_DOUBLE_EQ(m.scaleTop, 300);
  EXPECT_DOUBLE_EQ(m.axisY, 112);
  // The tallest column reaches two thirds of the drawing height; the average one third.
  EXPECT_DOUBLE_EQ(m.axisY - m.columns[3].top, 100.0 * 2 / 3);
  EXPECT_DOUBLE_EQ(m.axisY - m.average[0].second, 100.0 / 3);
  EXPECT_TRUE(m.columns[3].last);
  EXPECT_FALSE(m.columns[0].last);
  // Only the points with an average are joined.
  pts[1].avgVolume.reset();
  EXPECT_EQ(volumeChartMarks(pts, 3, 100, 116).average.size(), 3u);
  // Many points on a narrow canvas: the floors hold and the columns may run past the edge.
  std::vector<VolumeSeriesPoint> many(200, VolumeSeriesPoint{.volume = 5.0});
  // 200 points on a width of 50 would leave 0.25 for each, far below the smallest column of 1.5.
  m = volumeChartMarks(many, 2, 50, 100);
  EXPECT_DOUBLE_EQ(m.columns[0].width, 1.5);
  EXPECT_DOUBLE_EQ(m.columns[1].x, 2.5);
  EXPECT_GT(m.columns.back().x, 50);
}

// GTK takes the process's number format from the environment: under a decimal-comma locale the
// multipliers, prices and typed values still use a point.
class VolumeViewsCommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // setlocale gives null when the locale is not installed. The assertion then stops the test
    // here, before it could pass without having tried a decimal comma.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates it";
    char probe[16];
    // Proves that printf really follows the locale now; without that the checks below would mean
    // nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");
  }
  // The locale belongs to the whole process, so it is set back for the tests that follow.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(VolumeViewsCommaLocaleTest, TextsAndTypedValuesUseAPoint) {
  EXPECT_EQ(volumeTimes(2.5), "2.5×");
  // The opposite of this locale's own habit, which groups with points and marks decimals with a
  // comma.
  EXPECT_EQ(volumeFormatPrice(1234.5), "1,234.50");
  EXPECT_EQ(volumeChangeText(1.25), "+1.25%");
  // A reader bound to the locale, such as strtod, would stop at the point and see just 2.
  EXPECT_EQ(volumeThresholdField({}).submit("2.5").value, 2.5);
  EXPECT_EQ(volumeThresholdField({}).rangeHint(), "1.5 to 20");
}

}  // namespace
}  // namespace veltaro

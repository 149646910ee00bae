#include "app/features/charts/models/candle_chart_view_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace veltaro {
namespace {

CandleTime day(int n) {
  return CandleTime(std::chrono::seconds(1'700'000'000 + std::int64_t{n} * 86'400));
}

CandleSeries bars(const char* label, int n) {
  CandleSeries s{"NABIL", label, {}};
  for (int i = 0; i < n; ++i) s.candles.push_back(Candle{day(i), 10, 11, 9, 10.5, 100, false});
  return s;
}

// A chart 452 px wide: 400 px of candles and the 52 px price gutter.
CandleChartViewState chart(int total, int initialBars = 90) {
  CandleChartViewState s(bars("1D", total), initialBars);
  s.layout(452);
  return s;
}

TEST(CandleChartViewState, ControlsZoomFitAndResetFollowTheWindowRules) {
  using Op = std::function<void(CandleChartViewState&)>;
  const Op none = [](CandleChartViewState&) {};
  const Op in = [](CandleChartViewState& s) { s.zoomIn(); };
  const Op out = [](CandleChartViewState& s) { s.zoomOut(); };
  const Op fit = [](CandleChartViewState& s) { s.fitAll(); };
  struct Case {
    const char* name;
    int total;
    std::vector<Op> ops;
    CandleViewport shown;
    CandleChartControlsState controls;
  };
  const Case cases[] = {
      {"300 bars start at the newest 90", 300, {none}, {210, 90}, {90, 300, true, true}},
      {"zoom in about the centre", 300, {in}, {223, 64}, {64, 300, true, true}},
      {"zoom out clamps at the right edge", 300, {out}, {174, 126}, {126, 300, true, true}},
      {"fit all covers every bar", 300, {fit}, {0, 300}, {300, 300, true, false}},
      {"zooming out stops at every bar",
       300,
       {out, out, out, out, out},
       {0, 300},
       {300, 300, true, false}},
      {"zooming in stops at 12 bars",
       300,
       {in, in, in, in, in, in, in, in},
       {251, 12},
       {12, 300, false, true}},
      {"5 bars show all, nothing to zoom", 5, {none}, {0, 5}, {5, 5, false, false}},
      {"13 bars zoom in to the minimum of 12", 13, {in}, {1, 12}, {12, 13, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CandleChartViewState s = chart(c.total);
    for (const Op& op : c.ops) op(s);
    EXPECT_EQ(s.shown(), c.shown);
    EXPECT_EQ(s.controls(), c.controls);
    EXPECT_EQ(s.controls().fitAllEnabled(), c.controls.zoomOutEnabled);
  }
  EXPECT_EQ(chart(300).controls().text(), "90 / 300 bars");

  // Reset zoom goes back to the newest bars and, like fit all, drops the selection.
  CandleChartViewState s = chart(300);
  s.zoomIn();
  s.tapDown(200);
  ASSERT_TRUE(s.selected());
  s.resetZoom();
  EXPECT_EQ(s.shown(), (CandleViewport{210, 90}));
  EXPECT_EQ(s.selected(), std::nullopt);
  s.tapDown(0);
  s.fitAll();
  EXPECT_EQ(s.selected(), std::nullopt);
}

TEST(CandleChartViewState, TapsAndLongPressSelectBars) {
  CandleChartViewState s = chart(300);
  EXPECT_TRUE(s.tapDown(0));
  EXPECT_EQ(s.selected(), 210);
  EXPECT_TRUE(s.tapDown(2));  // the same bar again clears it
  EXPECT_EQ(s.selected(), std::nullopt);
  s.tapDown(430);  // the price gutter: the last visible bar
  EXPECT_EQ(s.selected(), 299);

  // A selection scrolled out of the window is cleared.
  s.setViewport({0, 90});
  EXPECT_EQ(s.selected(), std::nullopt);

  // A long press follows the pointer and ignores drags until it ends; the selection stays.
  s.longPressStart(100);
  EXPECT_EQ(s.selected(), 22);
  EXPECT_TRUE(s.longPressMove(200));
  EXPECT_EQ(s.selected(), 45);
  EXPECT_FALSE(s.longPressMove(201));  // still the same bar
  s.scaleStart();
  EXPECT_FALSE(s.scaleUpdate(1, 1, 250, -200));
  EXPECT_FALSE(s.scaleUpdate(2, 2, 250, 0));
  EXPECT_EQ(s.shown(), (CandleViewport{0, 90}));
  s.longPressEnd();
  s.scaleEnd();
  EXPECT_EQ(s.selected(), 45);

  // Nothing to select without bars or without room beside the gutter.
  CandleChartViewState empty(bars("1D", 0), 90);
  empty.layout(452);
  EXPECT_FALSE(empty.tapDown(10));
  CandleChartViewState narrow(bars("1D", 30), 90);
  narrow.layout(40);
  EXPECT_FALSE(narrow.tapDown(10));
}

TEST(CandleChartViewState, DragPansByWholeBarsAndPinchZoomsFromItsStart) {
  CandleChartViewState s = chart(300);
  s.setViewport({100, 90});
  // A slot is 400 / 90 = 4.44 px: 3 px to the right moves nothing, 6 px moves one bar back.
  s.scaleStart();
  EXPECT_FALSE(s.scaleUpdate(1, 1, 200, 3));
  EXPECT_EQ(s.shown().start, 100);
  EXPECT_TRUE(s.scaleUpdate(1, 1, 203, 3));
  EXPECT_EQ(s.shown().start, 99);
  // Dragging left moves to later bars; the part of a bar left over counts toward the next.
  EXPECT_TRUE(s.scaleUpdate(1, 1, 200, -12));
  EXPECT_EQ(s.shown().start, 101);
  s.scaleEnd();

  // A pinch zooms the window it began with by its total scale, about the fingers' centre.
  CandleChartViewState p = chart(300);
  p.scaleStart();
  EXPECT_TRUE(p.scaleUpdate(2, 1.4, 200, 0));
  EXPECT_EQ(p.shown(), (CandleViewport{223, 64}));
  EXPECT_TRUE(p.scaleUpdate(2, 2, 200, 0));
  EXPECT_EQ(p.shown(), (CandleViewport{233, 45}));
  p.scaleEnd();
  // Anchored at the left edge, the first bar stays first.
  p.setViewport({100, 45});
  p.scaleStart();
  p.scaleUpdate(2, 0.5, 0, 0);
  EXPECT_EQ(p.shown(), (CandleViewport{100, 90}));
}

TEST(CandleChartViewState, NewSeriesFollowKeepOrResetTheWindow) {
  // A live tick that opens a bar while the last bar is shown moves the window with it.
  CandleChartViewState s = chart(100);
  EXPECT_EQ(s.shown(), (CandleViewport{10, 90}));
  s.tapDown(0);  // bar 10
  s.configure(bars("1D", 101));
  EXPECT_EQ(s.shown(), (CandleViewport{11, 90}));
  EXPECT_EQ(s.selected(), std::nullopt);  // bar 10 left the window

  // A tick that only changes the last bar keeps the window and the selection.
  s.tapDown(0);
  CandleSeries grown = bars("1D", 101);
  grown.candles.back().close = 12;
  grown.candles.back().isLive = true;
  s.configure(grown);
  EXPECT_EQ(s.shown(), (CandleViewport{11, 90}));
  EXPECT_EQ(s.selected(), 11);

  // Panned away from the last bar: a new bar leaves the window where it is.
  s.setViewport({0, 50});
  s.configure(bars("1D", 102));
  EXPECT_EQ(s.shown(), (CandleViewport{0, 50}));

  // A shorter series of the same timeframe clamps the window; a selection beyond it goes.
  s.tapDown(399);  // bar 49
  EXPECT_EQ(s.selected(), 49);
  s.configure(bars("1D", 40));
  EXPECT_EQ(s.shown(), (CandleViewport{0, 40}));
  EXPECT_EQ(s.selected(), std::nullopt);

  // Another timeframe starts over at the newest bars, even with as many bars as before.
  s.setViewport({0, 20});
  s.tapDown(0);
  s.configure(bars("1W", 40));
  EXPECT_EQ(s.shown(), (CandleViewport{0, 40}));
  EXPECT_EQ(s.selected(), std::nullopt);
  CandleChartViewState t = chart(300);
  t.zoomIn();
  t.configure(bars("1M", 300));
  EXPECT_EQ(t.shown(), (CandleViewport{210, 90}));

  // Bars after an empty series start like a first series.
  CandleChartViewState e(bars("1D", 0), 60);
  e.configure(bars("1D", 75));
  EXPECT_EQ(e.shown(), (CandleViewport{15, 60}));
}

TEST(CandleChartViewState, AReloadKeepsTheUsersPlaceAndAnotherStockStartsFresh) {
  // Zoomed in, panned into history, a bar selected.
  CandleChartViewState s = chart(300);
  s.zoomIn();
  s.setViewport(s.viewport().panned(-100, 300));
  s.tapDown(0);
  ASSERT_EQ(s.shown(), (CandleViewport{123, 64}));
  ASSERT_EQ(s.selected(), 123);
  // The same stock and timeframe again: the same bars, then one more while panned away.
  for (int total : {300, 301}) {
    s.configure(bars("1D", total));
    EXPECT_EQ(s.shown(), (CandleViewport{123, 64})) << total;
    EXPECT_EQ(s.selected(), 123) << total;
  }
  // Another stock on the same timeframe starts at its newest bars with nothing selected.
  CandleSeries other = bars("1D", 301);
  other.symbol = "NICA";
  s.configure(other);
  EXPECT_EQ(s.shown(), (CandleViewport{211, 90}));
  EXPECT_EQ(s.selected(), std::nullopt);
  EXPECT_EQ(viewportForNewSeries({0, 50}, bars("1D", 100), other, 90), (CandleViewport{211, 90}));
  // Reset zoom starts from the initial bars the chart was given last.
  s.setInitialBars(50);
  s.resetZoom();
  EXPECT_EQ(s.shown(), (CandleViewport{251, 50}));
}

TEST(CandleChartText, OverlayPinsReadoutNotesAndAxisLabels) {
  std::vector<Candle> window;
  for (int i = 0; i < 10; ++i) window.push_back(Candle{day(i), 100, 110, 90, 105, 0, false});
  const double inf = std::numeric_limits<double>::infinity();
  const auto plain = candleGeometry(window, {0, 10}, false, 452, 228);
  const auto pinned = candleGeometry(window, {0, 10}, false, 452, 228, {130, 0, -5, inf, NAN});
  ASSERT_TRUE(plain && pinned);
  EXPECT_DOUBLE_EQ(plain->maxPrice, 110 + 0.06 * 20);
  EXPECT_DOUBLE_EQ(pinned->maxPrice, 130 + 0.06 * 40);  // a level above every high stays in view
  EXPECT_DOUBLE_EQ(pinned->minPrice, 90 - 0.06 * 40);   // 0, negative and infinite ones do not
  EXPECT_NEAR(pinned->yOf(130), pinned->priceTop + pinned->priceRect().height * 0.06 / 1.12, 1e-9);
  EXPECT_DOUBLE_EQ(pinned->priceRect().width, 400);

  // A window of one bar still lays out.
  const auto one = candleGeometry(window, {4, 1}, true, 452, 228);
  ASSERT_TRUE(one);
  EXPECT_DOUBLE_EQ(one->slotWidth, 400);
  EXPECT_EQ(candleAxisStep(1), 1);
  EXPECT_EQ(candleAxisStep(90), 23);

  // The readout sits at the right edge for a bar in the left half, else at the left.
  EXPECT_DOUBLE_EQ(candleReadoutLeft(50, 400, 120), 276);
  EXPECT_DOUBLE_EQ(candleReadoutLeft(300, 400, 120), 4);
  EXPECT_DOUBLE_EQ(candleReadoutLeft(10, 100, 120), 4);  // too wide for the right edge
  EXPECT_DOUBLE_EQ(candleAxisLabelLeft(2, 40, 400), 0);
  EXPECT_DOUBLE_EQ(candleAxisLabelLeft(398, 40, 400), 360);
  EXPECT_DOUBLE_EQ(candleAxisLabelLeft(50, 500, 400), 0);

  const auto lines = candleReadout(window[0], false, true, {"Swing high"});
  ASSERT_EQ(lines.size(), 4u);  // no volume line for a bar without volume
  EXPECT_EQ(lines[1], "O 100.0   H 110.0");
  EXPECT_EQ(lines[3], "Swing high");

  // Month labels only for more than 400 days in view (14 months of weekly bars, not 13).
  EXPECT_TRUE(candleAxisLongSpan(day(0), day(426), 62));
  EXPECT_FALSE(candleAxisLongSpan(day(0), day(395), 57));
  EXPECT_FALSE(candleAxisLongSpan(day(0), day(900), 1));
}

}  // namespace
}  // namespace veltaro

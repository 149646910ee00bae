// The Technical Edge cards built straight from their reads: the indicator rows' readings, chips
// and stamps, the odds card's trust pill and the verdict card's folded votes.
#include "app/features/desk_stock/widgets/edge_cards.h"

#include <gtest/gtest.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/style_registry.h"
#include "app/features/desk_stock/widgets/edge_paint.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::technicals {
namespace {

using nlohmann::json;

// Returns an optional because the card builders take their reads that way, with `nullopt` for a
// section that is absent. Text that is not valid JSON makes `parse` throw, which fails the test.
template <typename T>
std::optional<T> read(const char* text) {
  return T{json::parse(text)};
}

// Whether the box around the label `text` wears `look`.
bool boxAroundWears(test::UiTester& t, const std::string& text, const BoxStyle& look) {
  // Only the label's direct parent is looked at, and a text that is not on screen counts as not
  // wearing the look.
  Gtk::Label* label = t.findText(text);
  if (!label || !label->get_parent()) return false;
  // The look is compared by its registered style class and not by painted pixels, so colour,
  // radius, padding and border are all given together.
  return label->get_parent()->get_style_context()->has_class(
      ui::StyleRegistry::instance().classFor(look));
}

// The limits belong to the zones they open: 70 is already overbought, 30 already oversold and 50
// already bullish. An empty `zoneLabel` counts as none, while a given one wins over the zone
// worked out from the value. 49.96 is printed as "50.0", and its "Calm" label keeps "Bearish Zone"
// away.
TEST(EdgeCardsTest, IndicatorRowsReadTheirBoundariesAndPreferALiveValue) {
  struct Case {
    const char* rsi;
    const char* live;
    // `hidden` guards against the other source leaking in, such as a live change of +3.0 next to a
    // reading taken at the close.
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {R"({"value": 70})", "{}", {"RSI 14", "70.0", "Overbought", "AT CLOSE"}, {"LIVE"}},
      {R"({"value": 30, "period": 9})", "{}", {"RSI 9", "Oversold"}, {}},
      {R"({"value": 50, "zoneLabel": ""})", "{}", {"Bullish Zone"}, {}},
      {R"({"value": 49.96, "zoneLabel": "Calm"})", "{}", {"50.0", "Calm"}, {"Bearish Zone"}},
      // Live only when the live read says so and carries a value; the title keeps the close's
      // period and the change shows from 0.05 up.
      {R"({"value": 40})",
       R"({"isLive": true, "rsi": {"value": 72, "period": 7, "rsiChange": 0.05}})",
       {"RSI 14", "72.0", "Overbought", "LIVE", "+0.1"},
       {"AT CLOSE"}},
      {R"({"value": 40})",
       R"({"isLive": true, "rsi": {"value": 60, "rsiChange": -0.04}})",
       {"60.0", "Bullish Zone", "LIVE"},
       {"-0.0"}},
      {R"({"value": 40})",
       R"({"isLive": false, "rsi": {"value": 60, "rsiChange": 3}})",
       {"40.0", "Bearish Zone", "AT CLOSE"},
       {"LIVE", "+3.0"}},
      {R"({"value": 40})",
       R"({"isLive": true, "rsi": {"rsiChange": 3}})",
       {"40.0", "AT CLOSE"},
       {"LIVE", "+3.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rsi) + " " + c.live);
    test::UiTester t({.width = 420, .height = 400});
    // Every section but the RSI and the live read is left out, so the texts found can come only
    // from the RSI row.
    t.mount(edgeIndicatorGrid(read<RsiRead>(c.rsi), std::nullopt, std::nullopt, std::nullopt,
                              read<LiveRead>(c.live), std::nullopt));
    t.pump();
    for (const auto& s : c.shown) EXPECT_TRUE(t.hasText(s)) << s;
    for (const auto& s : c.hidden) EXPECT_FALSE(t.hasText(s)) << s;
  }

  test::UiTester t({.width = 420, .height = 600});
  // Readings at their edges: a histogram of 0 prints without a sign, and a `percentB` of 1.04
  // prints as 104%, not held to 100. The Bollinger title falls back to 20 when the close gives no
  // period, and the EMA row shows "--" for what its read does not carry.
  t.mount(edgeIndicatorGrid(std::nullopt, read<MacdRead>(R"({"histogram": 0, "aboveZero": true})"),
                            read<BollingerRead>(R"({"percentB": 1.04, "squeeze": true})"),
                            read<EmaRead>(R"({"fast": 9, "direction": "Uptrend"})"),
                            read<LiveRead>(R"({"isLive": true, "bollinger": {"period": 5}})"),
                            std::nullopt));
  t.pump();
  for (const char* s : {"MACD", "0.00", "Above zero", "Bollinger 20", "104%", "Squeeze", "EMA 9/",
                        "--", "Uptrend"}) {
    EXPECT_TRUE(t.hasText(s)) << s;
  }
  // The live read is marked live, but its Bollinger part has a period and no value, so the row
  // keeps its reading from the close.
  EXPECT_FALSE(t.hasText("LIVE"));
  // The status chip has corners of 5.
  EXPECT_TRUE(boxAroundWears(t, "Squeeze",
                             {.color = AppColors::surface(),
                              .radius = 5,
                              .padding = Insets::symmetric(6, 2),
                              .border = Border{1, AppColors::border()}}));
}

TEST(EdgeCardsTest, TheTrustPillHasCornersOfSix) {
  test::UiTester t({.width = 420, .height = 500});
  t.mount(edgePredictCard(*read<CandlePredict>(
      R"({"headlineDirection": "UP", "headlineProbPct": 62, "ciHalfWidthPct": 8,
          "trust": "low", "sampleSize": 140})")));
  t.pump();
  EXPECT_TRUE(t.hasText("chance it closes up"));
  // The range is the headline chance less and plus the half width: 62 - 8 = 54 and 62 + 8 = 70.
  EXPECT_TRUE(t.hasText("Range 54% to 70%"));
  // Low trust is drawn in grey; the pill's fill and border are the same colour at two strengths.
  const Color grey = AppColors::textTertiary();
  EXPECT_TRUE(boxAroundWears(t, "140 samples",
                             {.color = grey.withOpacityFactor(0.12),
                              .radius = 6,
                              .padding = Insets::symmetric(8, 3),
                              .border = Border{1, grey.withOpacityFactor(0.3)}}));
}

TEST(EdgeCardsTest, FoldedVotesLeaveTwelveAboveTheContextDivider) {
  test::UiTester t({.width = 420, .height = 700});
  t.mount(edgeVerdictCard(*read<TechnicalSummary>(
      R"({"score": 64, "bias": "bullish", "contributingCount": 3,
          "signals": [{"label": "RSI rising", "lean": "bullish", "weight": 0.6}],
          "atr": {"atrPct": 2.4, "volatility": "high"}})")));
  t.pump();
  // The toggle is never tapped here, so the votes are still folded when the gap is measured.
  Gtk::Widget* toggle = t.find("verdict-toggle");
  ASSERT_NE(toggle, nullptr);
  auto* column = dynamic_cast<Gtk::Container*>(toggle->get_parent());
  ASSERT_NE(column, nullptr);
  // The divider is the first one-pixel child below the toggle.
  const auto below = toggle->get_allocation().get_y() + toggle->get_allocation().get_height();
  std::optional<int> dividerTop;
  // Allocations of children in one container share an origin, so their y values compare directly
  // with the toggle's. The visibility test passes over hidden children, whose allocations say
  // nothing about the layout.
  for (Gtk::Widget* child : column->get_children()) {
    const auto a = child->get_allocation();
    if (child->get_visible() && a.get_y() >= below && a.get_height() == 1) {
      dividerTop = a.get_y();
      break;
    }
  }
  // Stops here if no divider was found, before the empty optional is read.
  ASSERT_TRUE(dividerTop);
  EXPECT_EQ(*dividerTop - below, 12);
}

// The proof chart's margins grow with the phone design's scale: at 1.3 the baseline sits
// 18 x 1.3 above the bottom, not 18.
TEST(EdgeCardsTest, TheProofChartsMarginsFollowTheScale) {
  test::UiTester t({.width = 420, .height = 400});
  // Builds the chart at `factor`, paints it into an image in memory and returns how far its lowest
  // painted row lies from the bottom edge.
  auto baselineRise = [&](double factor) {
    const double before = ScreenScale::factor();
    // The factor stays set until the chart has been painted, so sizes read while building and
    // sizes read while drawing both see it. It is put back afterwards because it is shared by the
    // whole process.
    ScreenScale::set(factor);
    Gtk::Widget* chart =
        proofChartPainter({{10, ""}, {12, ""}, {11, ""}, {13, ""}}, {}, Color::hex(0x009E72), 176);
    t.mount(ui::sized(chart, 300, 176));
    t.pump();
    const int w = chart->get_allocated_width(), h = chart->get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
    {
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(chart->gobj(), cr->cobj());
    }
    // Cairo may hold back drawing, so the surface has to be flushed before its bytes are read
    // directly.
    surface->flush();
    ScreenScale::set(before);
    // The lowest row with paint in the middle column is the baseline.
    int lowest = -1;
    // Rows run from top to bottom, so the last match is the lowest one. If nothing were painted,
    // `lowest` would stay -1 and the result would be one more than the height.
    for (int y = 0; y < h; ++y) {
      // A pixel takes four bytes, and the one at offset 3 is its alpha in little-endian memory.
      // The threshold of 20 passes over the faintest edge pixels, and rows are stepped by stride
      // because it may be wider than the image.
      if (surface->get_data()[y * surface->get_stride() + (w / 2) * 4 + 3] > 20) lowest = y;
    }
    return h - lowest;  // how far above the bottom
  };
  EXPECT_EQ(baselineRise(1.0), 18);
  // The baseline lies at 176 - 23.4 = 152.6, which falls in row 152, and 176 - 152 = 24.
  EXPECT_EQ(baselineRise(1.3), 24);  // 23.4, in the row it lies on
}

// The volume card's bar area is 16 design units high: 16 pixels at a scale of 1, 21 at 1.3.
TEST(EdgeCardsTest, TheVolumeBarAreaFollowsTheScale) {
  test::UiTester t({.width = 420, .height = 400});
  const std::optional<VolumeEval> volume =
      VolumeEval{json::parse(R"({"evaluation": {"ratio": 1.5}})")};
  // 16 x 1.3 = 20.8, which comes to 21 whole pixels.
  for (const auto& [factor, height] : {std::pair{1.0, 16}, std::pair{1.3, 21}}) {
    const double before = ScreenScale::factor();
    ScreenScale::set(factor);
    Gtk::Widget* card = edgeVolumeCard(std::nullopt, volume);
    // Put back before the card is mounted: the bar's height is settled while the card is built, so
    // the later layout needs no scale.
    ScreenScale::set(before);
    ASSERT_NE(card, nullptr);
    t.mount(card);
    t.pump();
    EXPECT_TRUE(t.hasText("1.5x")) << factor;
    Gtk::Widget* bar = t.find("volume-bar");
    ASSERT_NE(bar, nullptr) << factor;
    EXPECT_EQ(bar->get_allocated_height(), height) << factor;
  }
}

// A pattern's date comes right after its name, whether the name is short or cut to make room.
TEST(EdgeCardsTest, APatternsDateFollowsItsName) {
  test::UiTester t({.width = 420, .height = 400});
  // Eighty wide letters cannot fit in a 420 px window, so this name has to be cut.
  const std::string longName(80, 'W');
  std::vector<CandlestickHit> hits = {
      {json{{"label", "Hammer"}, {"date", "2025-03-07"}, {"bias", "bullish"}, {"strength", 0.82}}},
      {json{{"label", longName}, {"date", "2025-03-06"}, {"bias", "bearish"}}}};
  t.mount(edgeCandlestickList(hits));
  t.pump();
  for (const auto& [name, date] : {std::pair{std::string("Hammer"), std::string("7 Mar")},
                                   std::pair{longName, std::string("6 Mar")}}) {
    SCOPED_TRACE(date);
    // The label is found by its full text, which it keeps even when only part of it is drawn.
    Gtk::Label* label = t.findText(name);
    Gtk::Label* day = t.findText(date);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(day, nullptr);
    // The date must really be on screen, not pushed out by the long name.
    ASSERT_TRUE(day->get_mapped());
    int x = 0, y = 0;
    ASSERT_TRUE(day->translate_coordinates(*label, 0, 0, x, y));
    // x is measured from the name's left edge, so the date has to start 6 px after the name's
    // right edge. A date lined up at the far side of the row would fail for "Hammer".
    EXPECT_EQ(x, label->get_allocated_width() + 6);
  }
  // The strength of 0.82 is shown out of 100; the second pattern carries none.
  EXPECT_TRUE(t.hasText("82"));
}

}  // namespace
}  // namespace veltaro::technicals

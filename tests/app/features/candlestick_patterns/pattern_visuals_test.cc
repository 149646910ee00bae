// The candlestick tool's pattern visuals: the candle's geometry, the range marker and the words.
#include "app/features/candlestick_patterns/utils/pattern_visuals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veltaro {
namespace {

TEST(PatternVisualsTest, CandleGeometry) {
  // High on the top edge, low on the bottom edge; a body 0.62 wide, centred.
  const CandleGeometry up = candleGeometry(12, 15, 10, 14, 26, 50);
  ASSERT_TRUE(up.drawn);
  EXPECT_DOUBLE_EQ(up.wickX, 13);
  EXPECT_NEAR(up.bodyWidth, 16.12, 1e-9);
  EXPECT_NEAR(up.bodyLeft, (26 - 16.12) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(up.bodyTop, 10);
  EXPECT_DOUBLE_EQ(up.bodyHeight, 20);
  // A doji is 1.5 high at its price; a body over the whole range fills the height.
  const CandleGeometry doji = candleGeometry(12.5, 15, 10, 12.5, 26, 50);
  EXPECT_DOUBLE_EQ(doji.bodyTop, 25);
  EXPECT_DOUBLE_EQ(doji.bodyHeight, 1.5);
  EXPECT_DOUBLE_EQ(candleGeometry(15, 15, 10, 10, 26, 50).bodyHeight, 50);
  // No range, or a high below the low: nothing drawn.
  EXPECT_FALSE(candleGeometry(10, 10, 10, 10, 26, 50).drawn);
  EXPECT_FALSE(candleGeometry(10, 9, 11, 10, 26, 50).drawn);
}

TEST(PatternVisualsTest, RangeMarkerGradeWordsAndFormingLead) {
  EXPECT_DOUBLE_EQ(rangeMarkerLeft(-0.2, 200), -5);  // centred on the left end
  EXPECT_DOUBLE_EQ(rangeMarkerLeft(1.3, 200), 195);  // centred on the right end
  EXPECT_DOUBLE_EQ(rangeMarkerLeft(0.5, 200), 95);
  EXPECT_DOUBLE_EQ(rangeMarkerLeft(1, 200, 13), 193.5);  // a phone's scaled marker
  struct Grade {
    std::optional<double> score;
    std::string word;
  };
  for (const Grade& g : {Grade{std::nullopt, ""}, Grade{0, "Loose"}, Grade{39.9, "Loose"},
                         Grade{40, "Fair"}, Grade{60, "Strong"}, Grade{79.99, "Strong"},
                         Grade{80, "Textbook"}, Grade{100, "Textbook"}}) {
    EXPECT_EQ(patternGradeWord(g.score), g.word);
  }
  EXPECT_EQ(formingLead(0.125), "13% of the session");  // halves away from zero
  EXPECT_EQ(formingLead(0.5), "50% of the session");
  EXPECT_EQ(formingLead(0), "0% of the session");
}

}  // namespace
}  // namespace veltaro

#include <gtest/gtest.h>

#include "app/features/portfolio_v2/models/portfolio_v2_models.h"

namespace veltaro {
namespace {

TEST(PortfolioV2Models, SegmentsFormatsAndHeroColours) {
  EXPECT_EQ(portfolioSegmentLabel(PortfolioSegment::bonusRights), "Bonus & Rights");
  EXPECT_EQ(segmentOfSource(TransactionSource::fpo), PortfolioSegment::ipo);
  EXPECT_EQ(segmentOfSource(TransactionSource::auction), PortfolioSegment::secondary);
  EXPECT_EQ(segmentOfSource(TransactionSource::rights), PortfolioSegment::bonusRights);
  EXPECT_EQ(segmentOfSource(std::nullopt), std::nullopt);
  EXPECT_EQ(Pv2Format::wholeNumber(1234567), "1,234,567");
  EXPECT_EQ(Pv2Format::units(12.5), "12.50");
  EXPECT_EQ(Pv2Format::units(1000), "1,000");
  // 0xFF009E72 (saturation 1.0, lightness 0.3098): A at 0.85 / 0.28, B at 0.90 / 0.16.
  const HeroColours c = heroColours(0xFF009E72);
  EXPECT_EQ(c.from, 0xFF0B8462u);
  EXPECT_EQ(c.to, 0xFF044E39u);
}

}  // namespace
}  // namespace veltaro

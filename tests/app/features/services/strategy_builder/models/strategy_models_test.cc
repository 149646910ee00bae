/*
 * Checks how strategy rules are looked up and worded: a key resolves to a kind, a kind and an
 * option key find a catalogue entry, and a rule builds its long and short labels from these and an
 * optional number. Keys match exactly, case included, and a miss gives nullopt or nullptr.
 */
#include "app/features/services/strategy_builder/models/strategy_models.h"

#include <gtest/gtest.h>

#include "app/core/theme/app_colors.h"

namespace veltaro {
namespace {

TEST(StrategyModelsTest, KindsByKeyAndTheCatalogue) {
  EXPECT_EQ(ruleKindFromKey("ma"), RuleKind::movingAverage);
  EXPECT_EQ(ruleKindFromKey("pe"), RuleKind::fundamental);
  // The enumerator's name is not its key, which is "ma".
  EXPECT_EQ(ruleKindFromKey("movingAverage"), std::nullopt);
  EXPECT_EQ(ruleKindFromKey("PE"), std::nullopt);
  EXPECT_EQ(ruleKindFromKey(""), std::nullopt);

  // Keys repeat across kinds, not within one.
  ASSERT_NE(RuleCatalog::optionFor(RuleKind::bollinger, "oversold"), nullptr);
  EXPECT_EQ(RuleCatalog::optionFor(RuleKind::bollinger, "oversold")->label,
            "Closed below the lower band");
  EXPECT_EQ(RuleCatalog::optionFor(RuleKind::rsi, "oversold")->label, "RSI oversold");
  EXPECT_EQ(RuleCatalog::optionFor(RuleKind::rsi, "Oversold"), nullptr);
  std::size_t total = 0;
  for (RuleKind k : kRuleKinds) {
    EXPECT_FALSE(RuleCatalog::forKind(k).empty());
    total += RuleCatalog::forKind(k).size();
  }
  // Adding or removing a catalogue option changes this sum, so the number moves with the
  // catalogue.
  EXPECT_EQ(total, 21u);
  EXPECT_EQ(RuleCatalog::forKind(RuleKind::rsi).front().key, "oversold");

  EXPECT_EQ(ruleKindAccent(RuleKind::rsi), Color::hex(0x009E72));
  EXPECT_EQ(ruleKindAccent(RuleKind::bollinger), Color::hex(0xC98F0A));
  EXPECT_EQ(ruleKindAccent(RuleKind::fundamental), AppColors::textSecondary());
}

TEST(StrategyModelsTest, RuleLabelsUseTheValueOrTheDefault) {
  // With no value set, both labels fall back on 20.
  const StrategyRule noValue{.kind = RuleKind::fundamental, .option = "pe_below"};
  EXPECT_EQ(noValue.label(), "P/E below 20");
  EXPECT_EQ(noValue.shortLabel(), "PE < 20");
  const StrategyRule typed{.kind = RuleKind::fundamental, .option = "pe_below", .value = 12.5};
  EXPECT_EQ(typed.label(), "P/E below 12.5");
  EXPECT_EQ(typed.shortLabel(), "PE < 12.5");
  EXPECT_EQ((StrategyRule{.kind = RuleKind::rsi, .option = "bullish_zone"}).shortLabel(),
            "RSI bullish");
  // An option its kind lacks reads as the kind.
  EXPECT_EQ((StrategyRule{.kind = RuleKind::pivot, .option = "squeeze"}).label(), "Pivot Point");
  EXPECT_EQ(StrategyRule::formatValue(20), "20");
  // Whether to drop the decimal is decided before rounding: 20 is whole and loses it, while 7.04
  // rounds to 7.0 and keeps it.
  EXPECT_EQ(StrategyRule::formatValue(7.04), "7.0");
}

}  // namespace
}  // namespace veltaro

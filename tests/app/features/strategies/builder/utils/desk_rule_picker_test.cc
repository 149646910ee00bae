#include "app/features/strategies/builder/utils/desk_rule_picker.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(DeskRulePickerTest, OpensOnTheFirstRsiConditionReadyToAdd) {
  DeskRulePickerState s;
  EXPECT_EQ(s.kind(), RuleKind::rsi);
  EXPECT_EQ(s.optionKey(), "oversold");
  EXPECT_EQ(s.value(), std::nullopt);
  ASSERT_TRUE(s.result());
  EXPECT_EQ(*s.result(), (StrategyRule{.kind = RuleKind::rsi, .option = "oversold"}));
}

TEST(DeskRulePickerTest, ValueTakingConditionsKeepTheirBounds) {
  DeskRulePickerState s;
  s.selectKind(RuleKind::fundamental);
  EXPECT_EQ(s.optionKey(), "pe_below");
  EXPECT_EQ(s.value(), 20.0);
  EXPECT_EQ(s.valueHint(), "1 to 500");
  EXPECT_EQ(s.fieldKey(), "value-pe-pe_below");

  // Both bounds count as allowed; outside them, or for text the field refuses, there is nothing
  // to add. An emptied field takes the default, whatever was typed before.
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {{"1", 1.0},
                                                                            {"500", 500.0},
                                                                            {"0.5", std::nullopt},
                                                                            {"501", std::nullopt},
                                                                            {"45", 45.0},
                                                                            {"", 20.0},
                                                                            {"45", 45.0},
                                                                            {"  ", 20.0},
                                                                            {"abc", std::nullopt},
                                                                            {"-4", std::nullopt},
                                                                            {"9999", std::nullopt},
                                                                            {"12.5", 12.5}};
  for (const auto& [text, value] : cases) {
    s.setValueText(text);
    const auto r = s.result();
    if (value) {
      ASSERT_TRUE(r) << text;
      EXPECT_EQ(r->value, value) << text;
    } else {
      EXPECT_FALSE(r) << text;
    }
  }
  // A refused entry holds only until another condition starts its own field.
  s.setValueText("abc");
  s.selectOption("pe_above");
  EXPECT_EQ(s.result()->label(), "P/E above 30");
  s.selectOption("pe_below");

  // Another value-taking condition of the kind keeps what was typed; another kind resets it.
  s.setValueText("45");
  s.selectOption("pe_above");
  EXPECT_EQ(s.value(), 45.0);
  EXPECT_EQ(s.result()->label(), "P/E above 45");
  s.selectKind(RuleKind::macd);
  EXPECT_EQ(s.value(), std::nullopt);
  s.selectKind(RuleKind::fundamental);
  EXPECT_EQ(s.value(), 20.0);
  // With nothing typed, a value-taking condition picks up its own default.
  s.setValueText("");
  s.selectOption("pe_above");
  EXPECT_EQ(s.value(), 30.0);
  // An unknown condition gives nothing.
  s.selectOption("nope");
  EXPECT_FALSE(s.result());
}

}  // namespace
}  // namespace veltaro

/*
 * Checks how the tools are grouped and searched for the desk editor, and how saved titles turn
 * back into tools and destination ids. Group titles are compared together with their order, so
 * moving a category fails the test as surely as losing one.
 */
#include "app/features/services/constants/desk_tool_category.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

std::vector<std::string> groupTitles(const std::vector<DeskEditorGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(g.title);
  return out;
}

TEST(DeskToolCategoryTest, EditorGroupsFollowTheCategoriesAndTheQuery) {
  const auto all = deskTradingDeskEditorGroups("");
  EXPECT_EQ(groupTitles(all),
            (std::vector<std::string>{"Unlocked Premium", "Smart Money Tracker", "Stock Scanner",
                                      "Trade Lab", "Trade Tools", "Live Market Data", "Information",
                                      "Learn & Grow"}));
  // The titles alone would not show a tool that fell out of its group or was listed twice;
  // comparing the total with the addable services does.
  std::size_t tools = 0;
  for (const auto& g : all) tools += g.tools.size();
  EXPECT_EQ(tools, ServicesData::addableServices().size());
  EXPECT_EQ(all[2].tools.front()->title, "RSI Filter");

  // Trimmed and case-blind; groups without a match are dropped.
  const auto heat = deskTradingDeskEditorGroups("  HEATMAP ");
  EXPECT_EQ(groupTitles(heat),
            (std::vector<std::string>{"Smart Money Tracker", "Live Market Data"}));
  EXPECT_EQ(heat[1].tools.size(), 2u);
  EXPECT_TRUE(deskTradingDeskEditorGroups("no such tool").empty());
  EXPECT_EQ(deskNoToolsMatchTitle("  no such tool "), "No tools match \"no such tool\"");
}

TEST(DeskToolCategoryTest, PinnedToolsAndDestinations) {
  // A saved title that matches no tool is skipped and the others keep their order, so RSI Filter
  // moves up to index 1.
  const auto pinned = deskPinnedTools({"Calculator", "Gone Tool", "RSI Filter"});
  ASSERT_EQ(pinned.size(), 2u);
  EXPECT_EQ(pinned[0]->title, "Calculator");
  EXPECT_EQ(pinned[1]->section, ServiceSection::stockScanner);

  EXPECT_EQ(deskTradingDeskDestinationId("Portfolio"), "portfolio");
  EXPECT_EQ(deskTradingDeskDestinationId("Trade Notes"), "notes");
  EXPECT_EQ(deskTradingDeskDestinationId("Stock Alerts"), "alerts");
  EXPECT_EQ(deskTradingDeskDestinationId("Smart Trade Journal"), "journal");
  // A tool without a destination of its own gives no id rather than a default one.
  EXPECT_EQ(deskTradingDeskDestinationId("RSI Filter"), std::nullopt);
}

}  // namespace
}  // namespace veltaro

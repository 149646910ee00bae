// The desktop stock picker's rules: the name shown for a stock, the stocks a query finds, and
// the keys' highlight and scroll.
#include "app/features/market/utils/desk_stock_picker_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

StockModel stock(std::string symbol, std::string company = "", std::string security = "") {
  StockModel s;
  s.symbol = std::move(symbol);
  s.companyName = std::move(company);
  s.securityName = std::move(security);
  return s;
}

std::vector<std::string> symbols(const std::vector<StockModel>& list) {
  std::vector<std::string> out;
  for (const StockModel& s : list) out.push_back(s.symbol);
  return out;
}

TEST(DeskStockPickerRules, DisplayName) {
  EXPECT_EQ(deskStockDisplayName(stock("A", "Co", " Sec ")), "Sec");
  EXPECT_EQ(deskStockDisplayName(stock("A", " Co ", "")), "Co");
  EXPECT_EQ(deskStockDisplayName(stock("A", "", "")), "A");
  // Blanks only are not empty: trimmed, they leave nothing.
  EXPECT_EQ(deskStockDisplayName(stock("A", "Co", "  ")), "");
}

TEST(DeskStockPickerRules, PickerListsPrefixesFirstThenContainsInListOrder) {
  const std::vector<StockModel> list{stock("SNBL"),      stock("NBLD"), stock("XYZ", "nb bank"),
                                     stock("NB"),        stock("NBBL"), stock("ZZZ", "", "Anb Co"),
                                     stock("OTHER", "x")};
  EXPECT_EQ(symbols(deskStockPickerFilter(list, " Nb ")),
            (std::vector<std::string>{"NB", "NBBL", "NBLD", "SNBL", "XYZ", "ZZZ"}));
  // An empty query lists every stock by symbol.
  EXPECT_EQ(symbols(deskStockPickerFilter(list, "")),
            (std::vector<std::string>{"NB", "NBBL", "NBLD", "OTHER", "SNBL", "XYZ", "ZZZ"}));
  EXPECT_TRUE(deskStockPickerFilter(list, "qq").empty());
}

// One index made for a list answers every keystroke of a typed query, as places in the list.
TEST(DeskStockPickerRules, OneIndexAnswersEachKeystroke) {
  const std::vector<StockModel> list{stock("NICA", "NIC Asia Bank"), stock("NABIL", "Nabil Bank"),
                                     stock("ANIC", "", "Anic Life"), stock("NIB", "Nepal Invest"),
                                     stock("HDL", "Himalayan Distillery")};
  const DeskStockSearchIndex index(list);
  const struct {
    const char* query;
    std::vector<std::size_t> found;
  } cases[] = {
      {"n", {3, 0, 1, 2, 4}},  // NIB, NICA, NABIL by length then symbol; ANIC, HDL hold an "n"
      {"ni", {3, 0, 2}},
      {"nic", {0, 2}},
      {"NIC A", {0}},  // a company name, whatever the case
      {"bank", {0, 1}},
      {"  ", {2, 4, 1, 3, 0}},  // blanks: every stock by symbol
      {"zz", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(index.find(c.query), c.found);
    std::vector<std::string> expected;
    for (std::size_t i : c.found) expected.push_back(list[i].symbol);
    EXPECT_EQ(symbols(deskStockPickerFilter(list, c.query)), expected);
  }
  EXPECT_TRUE(DeskStockSearchIndex().find("").empty());
}

TEST(DeskStockPickerRules, PickerKeysAndReveal) {
  EXPECT_EQ(deskPickerMove(0, -1, 5), 0);
  EXPECT_EQ(deskPickerMove(4, 1, 5), 4);
  EXPECT_EQ(deskPickerMove(2, 1, 5), 3);
  EXPECT_EQ(deskPickerMove(3, 1, 0), 0);
  // Rows 48 high in a 200-high view: above jumps to the top, below to the bottom, in view stays.
  EXPECT_EQ(deskRevealOffset(1, 48, 100, 200, 1000), 48);
  EXPECT_EQ(deskRevealOffset(6, 48, 0, 200, 1000), 6 * 48 + 48 - 200);
  EXPECT_EQ(deskRevealOffset(2, 48, 0, 200, 1000), 0);
  EXPECT_EQ(deskRevealOffset(20, 48, 0, 200, 500), 500);
}

// A long list builds its rows in steps, ahead of the highlight and of what is in view.
TEST(DeskStockPickerRules, RowsAreBuiltInStepsAheadOfWhatIsSeen) {
  struct Case {
    int built, highlight, lastInView, count, expected;
  };
  const Case cases[] = {
      {0, 0, 9, 3000, 20},    // opened with ten rows in view: two steps
      {0, 0, 4, 3000, 10},    // five in view: one step
      {10, 4, 3, 3000, 10},   // half a step still ahead
      {10, 5, 3, 3000, 20},   // the highlight comes near the end: the next step
      {10, 0, 75, 3000, 90},  // scrolled far down: enough to fill past the view
      {90, 0, 9, 3000, 90},   // built rows stay
      {0, 0, 9, 8, 8},        // a short list whole
      {0, 0, 0, 0, 0},        // nothing found
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deskPickerRowsToBuild(c.built, c.highlight, c.lastInView, c.count), c.expected)
        << c.built << " " << c.highlight << " " << c.lastInView << " " << c.count;
  }
}

}  // namespace
}  // namespace veltaro

// Which issues the pipeline table shows per tab, and its column sorting.
#include "app/features/depository/models/ipo_pipeline_table.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// An issue without dates, so by default nothing hides it as listed. The id repeats the symbol.
IpoPipelineModel issue(const std::string& symbol, std::int64_t units,
                       IpoPipelineType type = IpoPipelineType::ipo) {
  IpoPipelineModel m;
  m.id = symbol;
  m.symbol = symbol;
  m.units = units;
  m.type = type;
  return m;
}

std::vector<std::string> symbols(const std::vector<IpoPipelineModel>& rows) {
  std::vector<std::string> out;
  for (const auto& m : rows) out.push_back(m.symbol);
  return out;
}

// A wall-clock time in Nepal.
DateTime nepal(const char* text) {
  return DateTime::fromMicros(parseBackendDateTimeText(text).microsecondsSinceEpoch);
}

TEST(IpoPipelineTableTest, TabsHideListedIssues) {
  const DateTime now = nepal("2025-03-10T12:00:00");
  // At noon this listing is still eight hours away, but it falls on the same day, which is enough
  // to hide the issue. The next one lists tomorrow and stays.
  auto listedToday = issue("LISTED", 1);
  listedToday.listingDate = nepal("2025-03-10T20:00:00");
  auto listingTomorrow = issue("TOMORROW", 1);
  listingTomorrow.listingDate = nepal("2025-03-11T09:00:00");
  const std::vector<IpoPipelineModel> all = {issue("abc", 5), listedToday, listingTomorrow,
                                             issue("FUND", 3, IpoPipelineType::mutualFund)};
  // Before the stock list has loaded only the listing date hides issues.
  EXPECT_EQ(symbols(ipoTableRows(all, IpoPipelineType::ipo, {}, now)),
            (std::vector<std::string>{"abc", "TOMORROW"}));
  // The symbols passed in are those of the stock list. "abc" is hidden by "ABC", so the match does
  // not depend on the issue's letter case.
  EXPECT_EQ(symbols(ipoTableRows(all, IpoPipelineType::ipo, {"ABC"}, now)),
            (std::vector<std::string>{"TOMORROW"}));
  // Each tab shows only its own type, so the fund is missing above and alone here.
  EXPECT_EQ(symbols(ipoTableRows(all, IpoPipelineType::mutualFund, {}, now)),
            (std::vector<std::string>{"FUND"}));
}

TEST(IpoPipelineTableTest, SortingByColumns) {
  const std::vector<IpoPipelineModel> rows = {issue("NABIL", 10), issue("abc", 30),
                                              issue("HDL", 20)};
  // With no column chosen the rows keep the order they came in, whatever sort order is passed.
  EXPECT_EQ(symbols(ipoSortRows(rows, IpoSortColumn::none, IpoSortOrder::descending)),
            (std::vector<std::string>{"NABIL", "abc", "HDL"}));
  // Lower case sorts after every upper-case symbol.
  EXPECT_EQ(symbols(ipoSortRows(rows, IpoSortColumn::symbol, IpoSortOrder::ascending)),
            (std::vector<std::string>{"HDL", "NABIL", "abc"}));
  EXPECT_EQ(symbols(ipoSortRows(rows, IpoSortColumn::symbol, IpoSortOrder::descending)),
            (std::vector<std::string>{"abc", "NABIL", "HDL"}));
  EXPECT_EQ(symbols(ipoSortRows(rows, IpoSortColumn::units, IpoSortOrder::descending)),
            (std::vector<std::string>{"abc", "HDL", "NABIL"}));
  // The order a column starts with: text columns from A onwards, units with the largest first.
  EXPECT_EQ(ipoFirstOrder(IpoSortColumn::symbol), IpoSortOrder::ascending);
  EXPECT_EQ(ipoFirstOrder(IpoSortColumn::company), IpoSortOrder::ascending);
  EXPECT_EQ(ipoFirstOrder(IpoSortColumn::units), IpoSortOrder::descending);
}

}  // namespace
}  // namespace veltaro

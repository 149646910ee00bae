// The 52-week list's reader and its five views.
#include "app/features/market_lists/models/nepse_52_week.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace veltaro {
namespace {

using nlohmann::json;

TEST(Nepse52Week, ReadsNumbersOfEitherKindAndRefusesWrongKinds) {
  const auto r = parseNepse52WeekResponse(json::parse(R"({
      "asOfDate": 20261217, "count": 2.9,
      "entries": [{"symbol": "NABIL", "ltp": 500, "fiftyTwoWeekHigh": 520.5, "pctFromHigh": null},
                  {"symbol": "HDL", "companyName": "Himalayan"}]})"));
  EXPECT_EQ(r.asOfDate, "20261217");
  EXPECT_EQ(r.count, 2);
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].ltp, std::optional<double>(500));
  EXPECT_EQ(r.entries[0].fiftyTwoWeekHigh, std::optional<double>(520.5));
  EXPECT_EQ(r.entries[0].pctFromHigh, std::nullopt);
  EXPECT_EQ(r.entries[1].companyName, "Himalayan");
  EXPECT_EQ(parseNepse52WeekResponse(json::object()), Nepse52WeekResponse{});
  for (const char* bad :
       {R"({"entries": [{"symbol": "A", "ltp": "500"}]})", R"({"entries": [{"ltp": 5}]})",
        R"({"entries": {}})", R"({"entries": [3]})", R"({"count": "2"})"}) {
    EXPECT_THROW(parseNepse52WeekResponse(json::parse(bad)), std::invalid_argument) << bad;
  }
}

TEST(Nepse52Week, ViewsKeepTheBackendsOrder) {
  Nepse52WeekResponse r;
  r.entries = {{.symbol = "A",
                .ltp = 100,
                .fiftyTwoWeekHigh = 100,
                .fiftyTwoWeekLow = 50,
                .pctFromHigh = 0,
                .pctFromLow = 100},
               {.symbol = "B",
                .ltp = 52,
                .fiftyTwoWeekHigh = 100,
                .fiftyTwoWeekLow = 52,
                .pctFromHigh = -48,
                .pctFromLow = 0},
               {.symbol = "C",
                .ltp = 96,
                .fiftyTwoWeekHigh = 100,
                .fiftyTwoWeekLow = 0,
                .pctFromHigh = -5,
                .pctFromLow = NAN},
               {.symbol = "D"}};
  auto symbols = [&](Nepse52WeekTab tab) {
    std::string out;
    for (const auto& e : Nepse52WeekFilter::filterFor(r, tab)) out += e.symbol;
    return out;
  };
  EXPECT_EQ(symbols(Nepse52WeekTab::all), "ABCD");
  EXPECT_EQ(symbols(Nepse52WeekTab::nearHigh), "AC");
  EXPECT_EQ(symbols(Nepse52WeekTab::nearLow), "B");
  EXPECT_EQ(symbols(Nepse52WeekTab::highEqualsLtp), "A");
  EXPECT_EQ(symbols(Nepse52WeekTab::lowEqualsLtp), "B");  // a low of 0 never counts
}

}  // namespace
}  // namespace veltaro

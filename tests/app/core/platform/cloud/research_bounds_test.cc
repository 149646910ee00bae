// What the store takes in a research record, and how a reader sees one stored before the bounds.
#include "app/core/platform/cloud/research_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltaro {
namespace {

std::string chars(std::size_t n, const char* one = "a") {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += one;
  return s;
}

// An array holding n copies of the same entry, for testing bounds on the number of entries apart
// from bounds on their values.
CloudJson list(std::size_t n, CloudJson entry) {
  CloudJson out = CloudJson::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back(entry);
  return out;
}

// Each row holds one record with at most one field out of bounds, so the expected field and
// message are unambiguous. Limits are inclusive: 200 characters pass and 201 do not, and a price
// of 1e6 passes. Entries inside lists are named by path, counted from 0, so in targets {380, 4e9}
// the second is reported as "targets[1]".
TEST(ResearchBoundsTest, FieldsOutsideTheirBoundsAreRefusedAndTheEdgesTaken) {
  // Infinity has to be refused with the same range message as a finite price that is too large.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    CloudJson record;
    const char* field;  // "" when the record is taken
    const char* message;
  } cases[] = {
      {"a title at its bound", {{"title", chars(200)}}, "", ""},
      {"a title over it", {{"title", chars(201)}}, "title", "At most 200 characters"},
      {"characters, not bytes", {{"title", chars(200, "\u0928")}}, "", ""},
      {"a body at its bound", {{"content", chars(20000)}}, "", ""},
      {"a body of 1 MB", {{"content", chars(1 << 20)}}, "content", "At most 20,000 characters"},
      {"remarks over their bound",
       {{"remarks", chars(20001)}},
       "remarks",
       "At most 20,000 characters"},
      {"a link over its bound",
       {{"sourceUrl", "https://x/" + chars(2048)}},
       "sourceUrl",
       "At most 2,048 characters"},
      {"a price at its top", {{"buyLevel", 1e6}}, "", ""},
      {"a price above it", {{"buyLevel", 1e308}}, "buyLevel", "Enter a value from 0 to 1,000,000"},
      {"a negative price", {{"stopLoss", -1e308}}, "stopLoss", "Enter a value from 0 to 1,000,000"},
      {"a price that is no number",
       {{"entryPrice", inf}},
       "entryPrice",
       "Enter a value from 0 to 1,000,000"},
      {"a fall of the index",
       {{"nepseIndexChange", -85.5}, {"nepseIndexChangePercent", -3.2}},
       "",
       ""},
      {"a change of more than 100 % down",
       {{"nepseIndexChangePercent", -101}},
       "nepseIndexChangePercent",
       "Enter a value from -100 to 1,000"},
      {"the weekly turnover at its top", {{"weeklyTurnover", 1e13}}, "", ""},
      {"a dividend yield over 100 %",
       {{"divYield", 150}},
       "divYield",
       "Enter a value from 0 to 100"},
      {"a negative EPS", {{"eps", -12.5}}, "", ""},
      {"days over their bound",
       {{"consolidationDays", 100001}},
       "consolidationDays",
       "Enter a value from 0 to 100,000"},
      {"an unknown number far out",
       {{"somethingNew", -1e300}},
       "somethingNew",
       "Enter a value from -10,000,000,000,000 to 10,000,000,000,000"},
      {"ten targets", {{"targets", list(10, 400)}}, "", ""},
      {"eleven targets", {{"targets", list(11, 400)}}, "targets", "At most 10 entries"},
      {"a target out of range",
       {{"targets", {380, 4e9}}},
       "targets[1]",
       "Enter a value from 0 to 1,000,000"},
      {"an affected stock over a short text",
       {{"affectedStocks", {"NABIL", chars(201)}}},
       "affectedStocks[1]",
       "At most 200 characters"},
      {"a watchlist stock's reason",
       {{"stocks", {{{"symbol", "NABIL"}, {"reason", chars(20001)}}}}},
       "stocks[0].reason",
       "At most 20,000 characters"},
      {"a top gainer's price",
       {{"topGainers", {{{"symbol", "NABIL"}, {"ltp", -1}}}}},
       "topGainers[0].ltp",
       "Enter a value from 0 to 1,000,000"},
      {"time stamps and the server's time are not content",
       {{"createdAt", encodeTimestamp({1736000000, 0})},
        {"updatedAt", FieldValue::serverTimestamp()}},
       "",
       ""},
  };
  for (const Case& c : cases) {
    const auto refused = researchRefusals(c.record);
    if (std::string(c.field).empty()) {
      // front() is evaluated only when the expectation fails, that is when there is a refusal to
      // show; on an empty list it would be undefined.
      EXPECT_TRUE(refused.empty()) << c.what << ": " << refused.front().reason();
      continue;
    }
    // An ASSERT, because the lines below index refused[0]. It also checks that one bad field gives
    // exactly one refusal.
    ASSERT_EQ(refused.size(), 1u) << c.what;
    EXPECT_EQ(refused[0].field, c.field) << c.what;
    EXPECT_EQ(refused[0].message, c.message) << c.what;
  }
}

// The write rule looks at the document's path first, then at the record, and last at the version
// already stored, if one is passed. A field over its bound is accepted when it equals the stored
// one and refused when the write changes it.
TEST(ResearchBoundsTest, TheStoresRuleNamesTheFieldAndSparesWhatStaysAsStored) {
  const std::vector<std::string> item = {"premium_content", "nepse_news", "items", "n1"};
  // The title is within its 200 characters and the content, at 30,000, is over its 20,000, so
  // content is the field named.
  const CloudJson huge = {{"title", "Policy rate cut"}, {"content", chars(30000)}};
  EXPECT_EQ(researchWriteRefusal(item, huge),
            "Research field \"content\": at most 20,000 characters");
  // Other collections keep their own rules; what lies above the items is not a record.
  EXPECT_EQ(researchWriteRefusal({"users", "u1", "notes", "n1"}, huge), std::nullopt);
  EXPECT_EQ(researchWriteRefusal({"premium_content", "nepse_news"}, huge), std::nullopt);
  // Withdrawing a record stored before the bounds changes only its publication: taken.
  CloudJson unpublished = huge;
  unpublished["isPublished"] = false;
  // The content is still 30,000 characters but equals the stored one, so it is not held against
  // the write. Without the third argument the same content is refused, as above.
  EXPECT_EQ(researchWriteRefusal(item, unpublished, &huge), std::nullopt);
  CloudJson longer = huge;
  // One character more makes the content differ from the stored one, so the bound applies to it
  // again.
  longer["content"] = chars(30001);
  EXPECT_TRUE(researchWriteRefusal(item, longer, &huge).has_value());
  // Checks a single value by its field name and gives the bare message, without the "Research
  // field" prefix that the store's rule adds.
  EXPECT_EQ(researchFieldRefusal("currentPrice", 2e6), "Enter a value from 0 to 1,000,000");
  EXPECT_EQ(researchFieldRefusal("reason", "Breakout above 1300"), std::nullopt);
}

// Reading never refuses a record: text that is too long is cut to its bound and lists lose their
// surplus entries, also for text inside list entries.
TEST(ResearchBoundsTest, AReaderSeesAStoredRecordCutToTheBounds) {
  const CloudJson stored = {{"title", chars(5000, "\u0928")},
                            {"content", chars(1 << 20)},
                            {"targets", list(40, 400)},
                            {"stocks", {{{"reason", chars(25000)}, {"currentPrice", 1e308}}}},
                            {"createdAt", encodeTimestamp({1736000000, 0})}};
  const CloudJson shown = researchShown(stored);
  EXPECT_EQ(shown["title"], chars(199, "\u0928") + "\u2026");
  EXPECT_EQ(shown["content"], chars(19999) + "\u2026");
  EXPECT_EQ(shown["targets"].size(), 10u);
  // The same cut one level down: 25,000 characters become 19,999 plus the ellipsis.
  EXPECT_EQ(shown["stocks"][0]["reason"], chars(19999) + "\u2026");
  // Numbers and time stamps stay as stored; only lengths are cut.
  EXPECT_EQ(shown["stocks"][0]["currentPrice"], 1e308);
  EXPECT_EQ(shown["createdAt"], stored["createdAt"]);
  // What a reader is shown must itself pass the check; a cut that added the ellipsis on top of
  // 20,000 characters would fail here.
  EXPECT_TRUE(researchRefusals(researchShown({{"content", chars(1 << 20)}})).empty());
}

}  // namespace
}  // namespace veltaro

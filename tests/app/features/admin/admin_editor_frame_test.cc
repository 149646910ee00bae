/*
 * Checks the admin editors' rules as plain functions over values held in memory: what a save
 * writes into a publication record, how typed numbers and lists are read and shown again, how a
 * date moves to another day, and which tiles the console offers. Reading and showing are also
 * tested as pairs, so a stored figure put into a form comes back as the same figure. The last test
 * asks the access rules directly who may write or read a research item, without opening a store.
 */
#include "app/features/admin/models/admin_editor_frame.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/access_rules.h"
#include "app/features/admin/models/admin_console.h"
#include "app/features/research/models/sip_stock_model.h"

namespace veltaro {
namespace {

// Scales whole seconds to the microseconds DateTime counts in, so at(7) is 7,000,000.
DateTime at(std::int64_t seconds) {
  return DateTime::fromMicros(seconds * 1000000LL, true);
}

TEST(AdminEditorFrame, SaveKeepsIdentityAndFollowsTheSwitch) {
  // The stored times 50, 60 and 100 differ from each other and from the save time 1000, so a value
  // taken from the wrong field shows as a mismatch.
  PremiumPublication stored;
  stored.isPublished = true;
  stored.publishedAt = at(100);
  stored.createdAt = at(50);
  stored.updatedAt = at(60);
  stored.createdBy = "analyst-1";

  struct Case {
    const char* what;
    bool editing;
    bool publish;
    std::optional<DateTime> publishedAt;
    DateTime createdAt;
    std::string createdBy;
  };
  const DateTime now = at(1000);
  const Case cases[] = {
      {"new draft", false, false, std::nullopt, now, ""},
      {"new published", false, true, now, now, ""},
      {"edit, switch on keeps the time", true, true, at(100), at(50), "analyst-1"},
      {"edit, switch off clears it", true, false, std::nullopt, at(50), "analyst-1"},
  };
  for (const auto& c : cases) {
    PremiumPublication record;
    // A null pointer means a new record: createdAt becomes now and createdBy stays empty. With a
    // stored record both are carried over, and publishedAt stays at 100 while the switch is on
    // instead of moving to 1000. The record starts blank in each pass, so carried values can come
    // only from the stored one.
    applySavePublication(record, c.editing ? &stored : nullptr, c.publish, now);
    EXPECT_EQ(record.isPublished, c.publish) << c.what;
    EXPECT_EQ(record.publishedAt, c.publishedAt) << c.what;
    EXPECT_EQ(record.createdAt, c.createdAt) << c.what;
    EXPECT_EQ(record.updatedAt, std::optional<DateTime>(now)) << c.what;
    EXPECT_EQ(record.createdBy, c.createdBy) << c.what;
  }

  // A draft published on the card gets a time of its own; withdrawn, it keeps it.
  PremiumPublication draft;
  const PublishChange on = publishToggle(draft, at(7));
  EXPECT_EQ(on, (PublishChange{true, at(7)}));
  // The change is applied by hand so that the next call sees a published record. Asked at 9, it
  // answers with the time 7 already held.
  draft.isPublished = true;
  draft.publishedAt = at(7);
  EXPECT_EQ(publishToggle(draft, at(9)), (PublishChange{false, at(7)}));
}

TEST(AdminEditorFrame, NumbersAreReadStrictlyAndChecked) {
  // The last two members are the messages for the same text in a field that must be filled and in
  // one that may stay blank; nullopt means the text is accepted.
  struct Case {
    const char* text;
    std::optional<double> value;
    std::optional<std::string> required;
    std::optional<std::string> optional;
  };
  // Commas pass only as digit grouping with three digits in the last group, by thousands ("1,250")
  // or in the lakh style ("-1,23,456.75"). Exponents, a leading plus and "nan" are refused
  // although common number parsers take them.
  const Case cases[] = {
      {"  12.5 ", 12.5, std::nullopt, std::nullopt},
      {"-3", -3.0, std::nullopt, std::nullopt},
      {"", std::nullopt, "Required", std::nullopt},
      {"   ", std::nullopt, "Required", std::nullopt},
      {"12,5", std::nullopt, "Invalid", "Invalid"},
      {"1,250", 1250.0, std::nullopt, std::nullopt},
      {"-1,23,456.75", -123456.75, std::nullopt, std::nullopt},
      {"1,2345", std::nullopt, "Invalid", "Invalid"},
      {"+3", std::nullopt, "Invalid", "Invalid"},
      {"1e3", std::nullopt, "Invalid", "Invalid"},
      {"1e309", std::nullopt, "Invalid", "Invalid"},
      {"nan", std::nullopt, "Invalid", "Invalid"},
      {".", std::nullopt, "Invalid", "Invalid"},
      {"1.2.3", std::nullopt, "Invalid", "Invalid"},
  };
  for (const auto& c : cases) {
    // The reader gives no value for both blank and malformed text; the two checks tell them apart.
    EXPECT_EQ(readNumberField(c.text), c.value) << c.text;
    EXPECT_EQ(decimalCheck(c.text, true), c.required) << c.text;
    EXPECT_EQ(decimalCheck(c.text, false), c.optional) << c.text;
  }
  EXPECT_EQ(readWhole(" 14 "), 14);
  EXPECT_EQ(readWhole("2.5"), std::nullopt);
  EXPECT_EQ(readWhole("-1,000"), -1000);
  // Twenty digits exceed a signed 64-bit integer, so the answer is no value rather than a wrapped
  // or clamped number.
  EXPECT_EQ(readWhole("99999999999999999999"), std::nullopt);
  EXPECT_EQ(wholeCheck("2.5", false), "Invalid");
  EXPECT_EQ(wholeCheck("", false), std::nullopt);
}

TEST(AdminEditorFrame, StoredValuesShowAsTheFormEditsThem) {
  EXPECT_EQ(numberEditText(500), "500.0");
  EXPECT_EQ(numberEditText(12.25), "12.25");
  EXPECT_EQ(numberEditText(0.1), "0.1");
  // With the second argument true, zero and negative numbers show as an empty field.
  EXPECT_EQ(numberEditText(0, true), "");
  EXPECT_EQ(numberEditText(-4, true), "");
  // Compared for exact equality, so the text has to carry enough digits to rebuild the same
  // double.
  EXPECT_EQ(readNumberField(numberEditText(1234.5678)), 1234.5678);
  // Large and small values in plain digits, which the form reads back.
  EXPECT_EQ(numberEditText(12500000000), "12500000000.0");
  EXPECT_EQ(numberEditText(0.0000001), "0.0000001");
  EXPECT_EQ(readNumberField(numberEditText(98765432109.25)), 98765432109.25);
  EXPECT_EQ(wholeEditText(0, true), "");
  EXPECT_EQ(wholeEditText(9, true), "9");

  // Entries are trimmed, and those left empty are dropped.
  EXPECT_EQ(splitList("  a \n\n b\n c \n", '\n'), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(splitList("", '\n').empty());
  EXPECT_EQ(joinList({"a", "b"}, '\n'), "a\nb");
  EXPECT_EQ(splitList(joinList({"Banks", "Hydro"}, ','), ','),
            (std::vector<std::string>{"Banks", "Hydro"}));
  // Empty remarks become no value, but other text keeps its outer spaces, unlike list entries.
  EXPECT_EQ(remarksFrom(""), std::nullopt);
  EXPECT_EQ(remarksFrom(" keep "), std::optional<std::string>(" keep "));
}

TEST(AdminEditorFrame, RecordDateTextAndDayChange) {
  // 2025-01-05 10:30 UTC
  const DateTime d = DateTime::fromMicros(1736073000LL * 1000000LL, true);
  EXPECT_EQ(recordDateText(d), "5/1/2025");
  const DateTime moved = withCalendarDay(d, CalendarDay{2025, 2, 28});
  EXPECT_EQ(recordDateText(moved), "28/2/2025");
  // A remainder of zero means the move was by whole days, 54 here, so the time of day is
  // untouched.
  EXPECT_EQ((moved.microsecondsSinceEpoch - d.microsecondsSinceEpoch) % (86400LL * 1000000LL), 0);
}

TEST(AdminConsole, SectionsAndTilesInOrder) {
  const auto& sections = adminConsoleSections();
  // Stops the test on a wrong count, because the checks below index up to sections[4].
  ASSERT_EQ(sections.size(), 5u);
  std::size_t tiles = 0;
  for (const auto& s : sections) tiles += s.tiles.size();
  EXPECT_EQ(tiles, 19u);
  EXPECT_EQ(sections[0].heading, "Premium Content Management");
  EXPECT_EQ(sections[0].tiles.front().path, "/admin/weekly-summary");
  EXPECT_EQ(sections[0].tiles.back().title, "Investment Stocks");
  EXPECT_EQ(sections[4].tiles.front().path, "/tradeable-stocks");
  EXPECT_EQ(sections[4].tiles.back().path, "/admin/app-settings");
  // These two paths must not appear in any section, wherever a tile is added.
  for (const auto& s : sections) {
    for (const auto& t : s.tiles) {
      EXPECT_NE(t.path, "/admin/weekly-watchlist");
      EXPECT_NE(t.path, "/admin/accumulation-distribution");
    }
  }
}

// The research the editors write is the operators' alone: a plain account reads the items,
// never writes or removes one.
TEST(AdminEditorFrame, StoreRefusesResearchWritesOfPlainAccounts) {
  const std::vector<std::string> item = {"premium_content", "sip_stocks", "items", "abc"};
  const AuthContext plain{"u1", false};
  const AuthContext operatorAccount{"op", true};
  for (AccessOp op : {AccessOp::create, AccessOp::update, AccessOp::remove}) {
    // Path and empty body are the same in both calls, so only the account can change the answer.
    EXPECT_FALSE(accessAllowed(plain, op, item, CloudJson::object()));
    EXPECT_TRUE(accessAllowed(operatorAccount, op, item, CloudJson::object()));
  }
  // A plain account reads the published items only.
  EXPECT_TRUE(accessAllowed(plain, AccessOp::get, item, CloudJson{{"isPublished", true}}));
  // For a read the rule also looks into the document: the flag alone turns the answer around.
  EXPECT_FALSE(accessAllowed(plain, AccessOp::get, item, CloudJson{{"isPublished", false}}));
}

}  // namespace
}  // namespace veltaro

// The issue record: reading and writing the cloud form, status and day counts on a fixed clock,
// and the display texts.
#include "app/features/depository/models/ipo_pipeline_model.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// A wall-clock time in Nepal.
DateTime at(const char* text) {
  // The parsed value is reduced to its microseconds and rebuilt from them, so the tests hand the
  // model an instant rather than whatever the parser returned.
  return DateTime::fromMicros(parseBackendDateTimeText(text).microsecondsSinceEpoch);
}

// Gives a date the shape it has inside a cloud document, which is what fromFirestore expects;
// plain text in a date field makes it throw.
CloudJson stampOf(const char* text) {
  return Timestamp{at(text).microsecondsSinceEpoch}.toJson();
}

TEST(IpoPipelineModelTest, ReadsTheCloudFormWithItsDefaults) {
  CloudJson doc = {{"symbol", "HDHPC"},
                   {"units", 2500000.9},
                   {"amount", 250000000},
                   {"type", "right_share"},
                   {"openingDate", stampOf("2025-01-06T10:00:00")},
                   {"issuePrice", 100},
                   {"categories", {{"general", 70}}}};
  const auto m = IpoPipelineModel::fromFirestore("doc-1", doc);
  EXPECT_EQ(m.id, "doc-1");
  EXPECT_EQ(m.units, 2500000);  // a real is cut toward zero
  EXPECT_EQ(m.type, IpoPipelineType::rightShare);
  EXPECT_EQ(m.company, "");
  EXPECT_EQ(m.applicationDate, std::nullopt);
  EXPECT_EQ(m.applicationDateDisplay(), "-");  // never today
  EXPECT_EQ(m.dateOfSebonDisplay(), "-");
  EXPECT_EQ(m.openingDateLongDisplay(), std::optional<std::string>("Mon, 6 Jan 2025"));
  EXPECT_EQ(m.closingDateLongDisplay(), std::nullopt);
  // Categories are carried as raw JSON, with no type of their own.
  EXPECT_EQ(m.categories, (CloudJson{{"general", 70}}));

  // The stored type is matched exactly and by case. Anything unmatched, from a wrongly cased
  // "Right_Share" to empty text, becomes ipo instead of throwing.
  for (const char* type : {"IPO", "Right_Share", "bond", ""})
    EXPECT_EQ(IpoPipelineModel::fromFirestore("x", {{"type", type}}).type, IpoPipelineType::ipo)
        << type;
  // A missing field takes its default, but a field that is present with the wrong kind of value
  // throws.
  EXPECT_THROW(IpoPipelineModel::fromFirestore("x", {{"units", "many"}}), std::invalid_argument);
  // A real past the whole numbers' range is refused, never cast.
  EXPECT_THROW(IpoPipelineModel::fromFirestore("x", {{"units", 3.456e300}}),
               std::invalid_argument);
  // The range check has to cover both ends: -1e19 lies below the smallest 64-bit integer, about
  // -9.22e18.
  EXPECT_THROW(IpoPipelineModel::fromFirestore("x", {{"maxApplyUnits", -1e19}}),
               std::invalid_argument);
  EXPECT_THROW(IpoPipelineModel::fromFirestore("x", {{"symbol", 5}}), std::invalid_argument);
  EXPECT_THROW(IpoPipelineModel::fromFirestore("x", {{"closingDate", "soon"}}),
               std::invalid_argument);

  // A type has three spellings: this label for people, the camel-case name below, and the
  // snake-case cloud form such as "right_share".
  EXPECT_EQ(ipoPipelineTypeLabel(IpoPipelineType::ipoForeignEmployee), "IPO Foreign Employee");
  EXPECT_EQ(ipoPipelineTypeName(IpoPipelineType::mutualFund), "mutualFund");
}

TEST(IpoPipelineModelTest, WritesTheCloudFormWithAnExplicitNullClosingDate) {
  IpoPipelineModel m;
  m.id = "doc";
  m.symbol = "ABC";
  m.type = IpoPipelineType::ipoLocal;
  const CloudJson out = m.toFirestore();
  // The id is the document's own name, so it stays out of the body, and fromFirestore takes it as
  // a separate argument.
  EXPECT_FALSE(out.contains("id"));
  EXPECT_EQ(out["type"], "ipo_local");
  // An unset closing date is written as null, not left out, because a Firestore query for null
  // finds only documents that hold the field.
  ASSERT_TRUE(out.contains("closingDate"));
  EXPECT_TRUE(out["closingDate"].is_null());
  EXPECT_FALSE(out.contains("openingDate"));
  EXPECT_FALSE(out.contains("exchange"));
  // With no creation time set, the server is asked to fill it in; the same marker is written for
  // the update time.
  EXPECT_EQ(out["createdAt"], FieldValue::serverTimestamp());
  EXPECT_EQ(out["updatedAt"], FieldValue::serverTimestamp());
  EXPECT_TRUE(out["createdBy"].is_null());

  // Read back, the record is the same.
  m.closingDate = at("2025-01-09T17:00:00");
  // With a real creation time set, the form carries that time instead of the server's marker, so
  // it can be read back and compared.
  m.createdAt = at("2025-01-01T08:00:00");
  CloudJson written = m.toFirestore();
  // The update time is still only a marker for the server. Once it is removed, the field reads
  // back as unset, which is what m holds.
  written.erase("updatedAt");
  EXPECT_EQ(IpoPipelineModel::fromFirestore("doc", written), m);
  const auto json = m.toJson();
  // Unlike the cloud form, this one includes the id, as its first key, uses the camel-case type
  // name and shows unset dates as null.
  EXPECT_EQ(json.begin().key(), "id");
  EXPECT_EQ(json["type"], "ipoLocal");
  EXPECT_TRUE(json["openingDate"].is_null());
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(m.toString().rfind("IpoPipelineModel(id: doc, symbol: ABC", 0), 0u);
}

TEST(IpoPipelineModelTest, StatusAndDayCountsOnAFixedClock) {
  IpoPipelineModel m;
  const DateTime now = at("2025-01-09T12:00:00");
  EXPECT_EQ(m.computedStatus(now), "upcoming");  // no dates at all
  m.openingDate = at("2025-01-06T10:00:00");
  EXPECT_EQ(m.computedStatus(now), "upcoming");  // opened, but no closing date
  // The two counts follow different rules. daysLeft cuts the elapsed time to whole days toward
  // zero: a closing 19 hours ago gives 0. daysSinceClose compares calendar days, so the same
  // closing gives 1.
  const struct {
    const char* closing;
    const char* status;
    std::int64_t daysLeft, sinceClose;
  } cases[] = {
      {"2025-01-09T17:00:00", "open", 0, 0},    // the closing day itself
      {"2025-01-08T17:00:00", "closed", 0, 1},  // the day after
      {"2025-01-12T17:00:00", "open", 3, -3},
      {"2025-01-02T09:00:00", "closed", -7, 7},
  };
  for (const auto& c : cases) {
    m.closingDate = at(c.closing);
    EXPECT_EQ(m.computedStatus(now), c.status) << c.closing;
    EXPECT_EQ(m.daysLeft(now), c.daysLeft) << c.closing;
    EXPECT_EQ(m.daysSinceClose(now), c.sinceClose) << c.closing;
  }
  // Both dates now lie ahead, so it is the opening date that makes the issue upcoming.
  m.openingDate = at("2025-01-10T10:00:00");
  m.closingDate = at("2025-01-14T17:00:00");
  EXPECT_EQ(m.computedStatus(now), "upcoming");
  EXPECT_EQ(m.daysToOpen(now), 0);  // 22 hours: not yet a whole day
  // From noon on the 7th to 10:00 on the 10th is 2 days and 22 hours, so the count is 2, where
  // calendar days would give 3.
  EXPECT_EQ(m.daysToOpen(at("2025-01-07T12:00:00")), 2);

  // Only a closing date: open until that day has passed.
  IpoPipelineModel onlyClose;
  // Closing at 08:00 does not end the issue at 08:00. It is still open at noon and closes when the
  // next day begins.
  onlyClose.closingDate = at("2025-01-09T08:00:00");
  EXPECT_EQ(onlyClose.computedStatus(now), "open");
  EXPECT_EQ(onlyClose.computedStatus(at("2025-01-10T00:00:01")), "closed");

  IpoPipelineModel listed;
  EXPECT_FALSE(listed.isAlreadyListed(now));
  // Listing goes by the calendar day: 23:00 today counts at noon although it is 11 hours ahead,
  // while 01:00 tomorrow does not.
  listed.listingDate = at("2025-01-09T23:00:00");  // later today
  EXPECT_TRUE(listed.isAlreadyListed(now));
  listed.listingDate = at("2025-01-10T01:00:00");
  EXPECT_FALSE(listed.isAlreadyListed(now));
}

TEST(IpoPipelineModelTest, DisplayTexts) {
  IpoPipelineModel m;
  // The letter is chosen before rounding, so 999,950 stays in thousands and shows as 1000.0K, not
  // 1.0M. The halves matter because 1.25 and 2.25 are exact as doubles, and the usual printf
  // rounding would give 1.2 and 2.2.
  const struct {
    std::int64_t units;
    const char* total;
    const char* grouped;
  } units[] = {{0, "-", "0"},
               {999, "999", "999"},
               {12345, "12.3K", "12,345"},
               {1250, "1.3K", "1,250"},  // exactly halfway: away from zero
               {12250, "12.3K", "12,250"},
               {999950, "1000.0K", "999,950"},
               {999999, "1000.0K", "999,999"},
               {1000000, "1.0M", "1,000,000"},
               {2500000, "2.5M", "2,500,000"},
               {2250000, "2.3M", "2,250,000"}};
  for (const auto& c : units) {
    m.units = c.units;
    EXPECT_EQ(m.totalUnitsDisplay(), c.total) << c.units;
    EXPECT_EQ(m.unitsDisplay(), c.grouped) << c.units;
  }
  // A whole amount is grouped and has no decimals; one with a fraction gets two decimals and no
  // grouping.
  m.amount = 1234567;
  EXPECT_EQ(m.amountDisplay(), "1,234,567");
  m.amount = 1234.5;
  EXPECT_EQ(m.amountDisplay(), "1234.50");
  m.amount = 1234.125;  // exactly halfway
  EXPECT_EQ(m.amountDisplay(), "1234.13");
  m.amount = 1.005;  // just under halfway as a double
  EXPECT_EQ(m.amountDisplay(), "1.00");
  EXPECT_EQ(m.issuePriceDisplay(), "-");
  EXPECT_EQ(m.tenUnitsCostDisplay(), "-");
  m.issuePrice = 100;
  EXPECT_EQ(m.issuePriceDisplay(), "NPR 100");
  EXPECT_EQ(m.tenUnitsCostDisplay(), "NPR 1,000");
  // The price is multiplied before it is rounded: 123.45 times ten is 1234.5, shown as 1,235.
  // Rounding the price first would give 1,230.
  m.issuePrice = 123.45;
  EXPECT_EQ(m.tenUnitsCostDisplay(), "NPR 1,235");
  m.issuePrice = 100.5;
  EXPECT_EQ(m.issuePriceDisplay(), "NPR 101");
  m.applicationDate = at("2025-01-06T23:30:00");
  EXPECT_EQ(m.applicationDateDisplay(), "2025-01-06");
}

}  // namespace
}  // namespace veltaro

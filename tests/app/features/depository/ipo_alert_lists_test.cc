// The IPO alert page's lists and card texts, and the apply sheet's rules, on a fixed clock.
#include "app/features/depository/models/ipo_alert_lists.h"

#include <gtest/gtest.h>

#include "app/features/depository/models/ipo_apply_form.h"

namespace veltaro {
namespace {

// Every date below is an offset from this instant, so the expected day counts do not depend on
// when the test runs.
const DateTime kNow = parseDateTimeText("2025-03-10T12:00:00");
// Negative hours lie in the past. The offset is computed in microseconds: 20 hours add
// 72,000,000,000.
DateTime hoursFromNow(double hours) {
  return DateTime::fromMicros(kNow.microsecondsSinceEpoch +
                              static_cast<std::int64_t>(hours * 3600.0 * 1e6));
}

// Either date may be left out, which the sorting and the card texts treat as cases of their own.
IpoPipelineModel issue(const std::string& symbol, IpoPipelineType type,
                       std::optional<DateTime> opening, std::optional<DateTime> closing) {
  IpoPipelineModel m;
  m.symbol = symbol;
  m.type = type;
  m.openingDate = opening;
  m.closingDate = closing;
  return m;
}

// Reduces a list to its symbols in order, so one comparison checks both membership and sorting.
std::vector<std::string> symbols(const std::vector<IpoPipelineModel>& list) {
  std::vector<std::string> out;
  for (const auto& m : list) out.push_back(m.symbol);
  return out;
}

TEST(IpoAlertListsTest, TabsSplitAndSortTheIssues) {
  using T = IpoPipelineType;
  // The order is shuffled on purpose of the sort checks: no expected list below follows from the
  // input order alone. FUND belongs to no tab, and ABROAD must stay out of the IPO tab although it
  // is open now.
  const std::vector<IpoPipelineModel> active = {
      issue("LATE", T::ipo, hoursFromNow(-48), hoursFromNow(120)),
      issue("SOON", T::ipoLocal, hoursFromNow(-48), hoursFromNow(20)),
      issue("ONLYCLOSE", T::ipo, std::nullopt, hoursFromNow(30)),
      issue("UNDATED", T::ipo, std::nullopt, std::nullopt),
      issue("NEXTWEEK", T::ipo, hoursFromNow(24 * 7), hoursFromNow(24 * 10)),
      issue("TOMORROW", T::ipo, hoursFromNow(24), hoursFromNow(24 * 4)),
      issue("FUND", T::mutualFund, hoursFromNow(-48), hoursFromNow(48)),
      issue("ABROAD", T::ipoForeignEmployee, hoursFromNow(-48), hoursFromNow(48))};
  const std::vector<IpoPipelineModel> closed = {
      issue("GONE", T::ipo, hoursFromNow(-240), hoursFromNow(-100)),
      issue("RIGHTGONE", T::rightShare, hoursFromNow(-240), hoursFromNow(-120))};
  auto ipo = ipoAlertLists(active, closed, IpoAlertTab::ipo, kNow);
  // Current issues are sorted by closing time: 20, 30 and 120 hours away. ipoLocal shares the tab
  // with ipo, and an issue with just a closing date ahead counts as current.
  EXPECT_EQ(symbols(ipo.current), (std::vector<std::string>{"SOON", "ONLYCLOSE", "LATE"}));
  // Upcoming issues are sorted by opening time, 24 hours before 168. An issue without dates also
  // lands here, after the dated ones.
  EXPECT_EQ(symbols(ipo.upcoming), (std::vector<std::string>{"TOMORROW", "NEXTWEEK", "UNDATED"}));
  // Closed issues come from the second argument and are filtered by tab as well, so RIGHTGONE is
  // missing here and appears under the right share tab.
  EXPECT_EQ(symbols(ipo.closed), std::vector<std::string>{"GONE"});
  auto foreign = ipoAlertLists(active, closed, IpoAlertTab::foreign, kNow);
  EXPECT_EQ(symbols(foreign.current), std::vector<std::string>{"ABROAD"});
  auto right = ipoAlertLists(active, closed, IpoAlertTab::right, kNow);
  EXPECT_TRUE(right.current.empty());
  EXPECT_EQ(symbols(right.closed), std::vector<std::string>{"RIGHTGONE"});
  EXPECT_TRUE(ipoAlertLists(active, {}, IpoAlertTab::fpo, kNow).current.empty());
  // Mutual funds and debentures match none of the tabs, so such records drop out of the page's
  // lists.
  for (IpoAlertTab tab : kIpoAlertTabs) {
    EXPECT_FALSE(ipoAlertTabMatches(tab, T::mutualFund));
    EXPECT_FALSE(ipoAlertTabMatches(tab, T::debentures));
  }
}

TEST(IpoAlertListsTest, CardTexts) {
  using T = IpoPipelineType;
  // The status given beside the record picks the wording, and the date for that status fills in
  // the number. The same undated record therefore reads "Open now", "Closed" or "Date not fixed
  // yet". Days are whole 24-hour spans: 30 hours give 1 day, 49 give 2, and 20 give 0, which is
  // worded as "today".
  const struct {
    IpoPipelineModel record;
    std::string status;
    std::string text;
  } cases[] = {
      {issue("A", T::ipo, std::nullopt, std::nullopt), "open", "Open now"},
      {issue("A", T::ipo, std::nullopt, hoursFromNow(30)), "open", "1 days left to apply"},
      {issue("A", T::ipo, std::nullopt, hoursFromNow(20)), "open", "Closes today"},
      {issue("A", T::ipo, std::nullopt, std::nullopt), "closed", "Closed"},
      {issue("A", T::ipo, std::nullopt, hoursFromNow(-72)), "closed", "Closed 3 days ago"},
      {issue("A", T::ipo, std::nullopt, hoursFromNow(-2)), "closed", "Closed today"},
      {issue("A", T::ipo, std::nullopt, std::nullopt), "upcoming", "Date not fixed yet"},
      {issue("A", T::ipo, hoursFromNow(24 * 2 + 1), std::nullopt), "upcoming", "Opens in 2 days"},
      {issue("A", T::ipo, hoursFromNow(3), std::nullopt), "upcoming", "Opens today"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ipoCardSubtitle(c.record, c.status, kNow), c.text) << c.text;
  // The argument is in hundredths: 250 / 100 = 2.50, with two decimals kept even for 0.50.
  EXPECT_EQ(ipoOversubscribedText(250), "Oversubscribed by 2.50 times");
  EXPECT_EQ(ipoOversubscribedText(50), "Oversubscribed by 0.50 times");
  EXPECT_EQ(ipoStatusLabel("open"), "Open");
  EXPECT_EQ(ipoStatusLabel("closed"), "Closed");
  EXPECT_EQ(ipoStatusLabel("upcoming"), "Upcoming");
}

TEST(IpoAlertListsTest, ApplyNowKnowsWhetherAMeroShareLoginIsSaved) {
  using S = AppState<std::vector<CredentialIndexEntry>>;
  const CredentialIndexEntry boid{"b", CredentialType::boid, "B", kNow};
  const CredentialIndexEntry mero{"m", CredentialType::meroShare, "M", kNow};
  // While the index is loading or could not be read, the answer is yes, because a missing login
  // has not been established. A no needs a successful load without a MeroShare entry; a saved BOID
  // alone does not count.
  EXPECT_TRUE(ipoHasMeroShareLogin(S::loading()));
  EXPECT_TRUE(ipoHasMeroShareLogin(S::error(ApiError{"locked", "The keyring is locked"})));
  EXPECT_FALSE(ipoHasMeroShareLogin(S::success({})));
  EXPECT_FALSE(ipoHasMeroShareLogin(S::success({boid})));
  EXPECT_TRUE(ipoHasMeroShareLogin(S::success({boid, mero})));
}

TEST(IpoApplyFormTest, UnitsChecks) {
  IpoPipelineModel open;
  // A record without limits still starts the field at 10 units.
  EXPECT_EQ(applyDefaultUnits(open), 10);
  // Without limits, any whole number from 1 up passes, even 99999. Zero, negatives, fractions,
  // letters and an empty field share one text.
  const struct {
    const char* text;
    std::string error;
  } any[] = {{"10", ""},         {"1", ""},       {"0", "Invalid"},   {"-5", "Invalid"},
             {"abc", "Invalid"}, {"", "Invalid"}, {"1.5", "Invalid"}, {"99999", ""}};
  for (const auto& c : any) EXPECT_EQ(applyUnitsError(c.text, open), c.error) << c.text;
  IpoPipelineModel bounded;
  bounded.minApplyUnits = 10;
  bounded.maxApplyUnits = 100;
  EXPECT_EQ(applyDefaultUnits(bounded), 10);
  // Both limits are inclusive: 10 and 100 pass, while 9 and 101 name the limit they break. "0"
  // gives "Invalid" and not "Min 10", so the check for a positive whole number has to come before
  // the limits.
  const struct {
    const char* text;
    std::string error;
  } limits[] = {{"9", "Min 10"},  {"101", "Max 100"}, {"  50 ", ""}, {"abc", "Invalid"},
                {"0", "Invalid"}, {"10", ""},         {"100", ""}};
  for (const auto& c : limits) EXPECT_EQ(applyUnitsError(c.text, bounded), c.error) << c.text;
}

// The login is filled while still mutable and becomes const on return, matching the pointer type
// the rows hold.
std::shared_ptr<const MeroShareCredential> login(const std::string& id) {
  auto c = std::make_shared<MeroShareCredential>();
  c->credId = id;
  c->label = id;
  return c;
}

TEST(IpoApplyFormTest, TotalsButtonAndRequest) {
  // Two selected rows, one with spaces around its number, and an unselected one whose text is not
  // a number. The count of 2 and the total of 10 + 10 = 20 must ignore the third.
  std::vector<ApplyAccountRow> rows = {
      {login("a"), true, "10"}, {login("b"), true, " 10 "}, {login("c"), false, "abc"}};
  IpoPipelineModel issue;
  issue.issuePrice = 100;
  EXPECT_EQ(applySelectedCount(rows), 2);
  EXPECT_EQ(applyTotalUnits(rows), 20);
  EXPECT_EQ(applyTotalLine(2, 20), "2 accounts \u00B7 20 units");
  EXPECT_EQ(applyTotalAmount(20, 100), std::optional<std::string>("NPR 2000"));
  EXPECT_EQ(applyTotalAmount(3, 33.5), std::optional<std::string>("NPR 101"));  // 100.5 rounds up
  // With a price of 0 there is no amount at all, rather than "NPR 0".
  EXPECT_EQ(applyTotalAmount(20, 0), std::nullopt);
  EXPECT_FALSE(applyHasUnitsError(rows, issue));  // the unselected row's text does not count
  EXPECT_EQ(applyButtonLabel(2, false), "Apply to 2 accounts");
  EXPECT_EQ(applyButtonLabel(1, false), "Apply to 1 account");
  EXPECT_EQ(applyTotalLine(1, 10), "1 account \u00B7 10 units");
  EXPECT_EQ(applyButtonLabel(0, false), "Select an account");
  // While a request is running, the label ignores the count.
  EXPECT_EQ(applyButtonLabel(2, true), "Applying\u2026");
  // A selected row with "0" now both raises the form's error and drops out of the request, which
  // leaves account a alone.
  rows[1].unitsText = "0";
  EXPECT_TRUE(applyHasUnitsError(rows, issue));
  const auto items = buildApplyItems(rows);
  ASSERT_EQ(items.size(), 1u);  // a row below 1 unit is left out
  EXPECT_EQ(items[0].credId, "a");
  EXPECT_EQ(items[0].units, 10);
  // One missing detail is named; with two or more the chip uses a general text.
  EXPECT_EQ(applyMissingChip({"CRN"}), "Add CRN to use");
  EXPECT_EQ(applyMissingChip({"password", "CRN"}), "Complete details to use");
}

TEST(IpoApplyFormTest, SummaryOfAReply) {
  // An empty reply must count as partial: a plain "every result succeeded" test would be true for
  // an empty list and would announce a success that never happened.
  const struct {
    std::vector<ApplyResultItem> results;
    ApplySummaryKind kind;
    std::string text;
  } cases[] = {
      {{{"a", true, {}}, {"b", true, {}}},
       ApplySummaryKind::allSucceeded,
       "Applied to all 2 accounts"},
      {{{"a", false, "x"}, {"b", false, {}}},
       ApplySummaryKind::allFailed,
       "All 2 applications failed"},
      {{{"a", true, {}}, {"b", false, "x"}},
       ApplySummaryKind::partial,
       "Applied to 1 of 2 accounts"},
      {{}, ApplySummaryKind::partial, "Applied to 0 of 0 accounts"},
  };
  for (const auto& c : cases) {
    const auto s = applySummary(ApplyBatchResult{c.results});
    EXPECT_EQ(s.kind, c.kind) << c.text;
    EXPECT_EQ(s.text, c.text);
  }
}

}  // namespace
}  // namespace veltaro

/*
 * Builds a fixed set of 25 sample issues whose dates are offsets from the day passed in, so the
 * same day gives the same list. A loop makes three stages for each entry of the kinds table, then
 * four special cases follow. All go through one lambda, whose running counter settles ids, names,
 * amounts and earlier dates, so the order of the calls is part of the result.
 */
#include "sample_ipo_issues.h"

#include <cstdio>
#include <ctime>

namespace veltaro::backend {

namespace {

// One row of the table: the sector also picks the company's suffix, and the price decides the
// smallest application.
struct Kind {
  const char* type;
  const char* prefix;  // of the symbols
  const char* sector;
  double price;
};

// Prefixes must differ, because a symbol is just the prefix plus a letter. The first two rows are
// also used by position after the loop, so new rows belong at the end.
constexpr Kind kKinds[] = {
    {"ipo", "HP", "Hydro Power", 100},
    {"ipo_local", "LH", "Hydro Power", 100},
    {"ipo_foreign_employee", "FE", "Microfinance", 100},
    {"right_share", "RS", "Commercial Banks", 100},
    {"fpo", "FP", "Life Insurance", 850},
    {"mutual_fund", "MF", "Mutual Fund", 10},
    {"debentures", "DB", "Corporate Debentures", 1000},
};

constexpr const char* kNames[] = {"Himal",  "Sagarmatha",   "Trishuli", "Kaligandaki", "Annapurna",
                                  "Makalu", "Gaurishankar", "Sunkoshi", "Rara",        "Phewa"};
constexpr const char* kManagers[] = {"NIC Asia Capital Ltd.", "Global IME Capital Ltd.",
                                     "Sanima Capital Ltd.", "Siddhartha Capital Ltd."};

// Zero padding keeps the texts in date order when compared as strings.
std::string day(std::chrono::sys_days d) {
  const std::chrono::year_month_day ymd(d);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

// Copied into a std::string so that == compares characters, not pointers. A sector not named here
// falls through to the hydropower suffix.
std::string suffixOf(const char* sector) {
  const std::string s = sector;
  if (s == "Mutual Fund") return " Mutual Fund";
  if (s == "Corporate Debentures") return " Bank Debenture 2090";
  if (s == "Commercial Banks") return " Bank Ltd.";
  if (s == "Life Insurance") return " Life Insurance Ltd.";
  if (s == "Microfinance") return " Laghubitta Ltd.";
  return " Hydropower Ltd.";
}

}  // namespace

// The result holds the local calendar date, which near midnight can differ from the UTC one. tm
// counts years from 1900 and months from 0, hence the two corrections.
std::chrono::sys_days localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) /
                               std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                               std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

std::vector<SampleIpoIssue> sampleIpoIssues(std::chrono::sys_days today) {
  using std::chrono::days;
  std::vector<SampleIpoIssue> issues;
  int n = 0;
  // `index` picks the symbol's letter and must be unique within a kind: "HP" with 3 gives "HPD".
  // `n` counts over all kinds and goes up at the end, so code after a call sees the next issue's
  // number.
  auto make = [&](const Kind& k, const char* stage, int index) {
    SampleIpoIssue i;
    char id[32];  // room for any int, so the optimiser sees no truncation
    std::snprintf(id, sizeof id, "sample-%02d", n + 1);
    i.id = id;
    i.symbol = std::string(k.prefix) + static_cast<char>('A' + index);
    // Ten names, then the same ones with a second word, so that no two issues share a name.
    constexpr const char* kSecond[] = {"", " Nepal", " Himalayan"};
    // For n = 12, a life insurance issue, this gives "Trishuli" + " Nepal" + " Life Insurance
    // Ltd.". Names would start to repeat their first two words at n = 30.
    i.company =
        std::string(kNames[n % std::size(kNames)]) + kSecond[(n / 10) % 3] + suffixOf(k.sector);
    i.sector = k.sector;
    i.type = k.type;
    i.stage = stage;
    i.issuePrice = k.price;
    // For n = 7: 500,000 * 3 + 250,000 * 1 = 1,750,000 units.
    i.units = 500'000LL * (n % 5 + 1) + 250'000LL * (n % 3);
    i.minApplyUnits = k.price >= 1000 ? 25 : 10;
    i.maxApplyUnits = i.type == "right_share" ? 0 : 10'000 + 5'000LL * (n % 4);
    i.issueManager = kManagers[n % std::size(kManagers)];
    // Application always precedes the dateOfSebon day: at n = 0 they lie 120 and 40 days back.
    i.applicationDate = day(today - days(120 + n * 3));
    i.dateOfSebon = day(today - days(40 + n * 2));
    i.companyShareId = 400 + n;
    ++n;
    return i;
  };
  for (const Kind& k : kKinds) {
    auto open = make(k, "open", 0);
    open.openingDate = day(today - days(2));
    open.closingDate = day(today + days(2 + n % 3));
    // `n` is 1, 4, 7 and so on here, so kinds alternate between 50 and 250 percent, under and over
    // full subscription.
    open.subscriptionPercent = n % 2 == 0 ? 250 : 50;
    issues.push_back(open);
    auto upcoming = make(k, "upcoming", 1);
    // Both dates use the same n % 4, so the span from opening to closing stays four days.
    upcoming.openingDate = day(today + days(3 + n % 4));
    upcoming.closingDate = day(today + days(7 + n % 4));
    issues.push_back(upcoming);
    auto closed = make(k, "closed", 2);
    closed.openingDate = day(today - days(12 + n % 3));
    closed.closingDate = day(today - days(6 + n % 3));
    closed.subscriptionPercent = 180;
    closed.allotmentDate = day(today - days(2));
    closed.resultPublished = true;
    issues.push_back(closed);
  }
  // An IPO approved without dates yet, one that closes today, and one already trading.
  auto undated = make(kKinds[0], "undated", 3);
  undated.applicationDate.reset();
  undated.dateOfSebon.reset();
  issues.push_back(undated);
  auto lastDay = make(kKinds[0], "open", 4);
  lastDay.openingDate = day(today - days(3));
  lastDay.closingDate = day(today);
  lastDay.subscriptionPercent = 410;
  issues.push_back(lastDay);
  // This is n = 23, so its dateOfSebon is 86 days back, before the opening 45 days ago. Made
  // first, it would be 40 days back and fall after the opening.
  auto listed = make(kKinds[0], "listed", 5);
  listed.openingDate = day(today - days(45));
  listed.closingDate = day(today - days(41));
  listed.allotmentDate = day(today - days(30));
  listed.listingDate = day(today - days(20));
  listed.subscriptionPercent = 900;
  listed.resultPublished = true;
  issues.push_back(listed);
  // Closed not long ago, its allotment file not yet with the result service.
  auto pending = make(kKinds[1], "closed", 3);
  pending.openingDate = day(today - days(5));
  pending.closingDate = day(today - days(1));
  issues.push_back(pending);
  return issues;
}

}  // namespace veltaro::backend

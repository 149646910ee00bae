// The app's one clock: every "today" and every shown date is the Nepal one, whatever the
// computer's zone, and the moment now is the one a test sets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/models/note_model.h"
#include "app/core/repositories/user_repository.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/brokers/models/promoter_unlock_model.h"
#include "app/features/desk_notes/models/desk_notes_rules.h"
#include "app/features/feedback/models/user_feedback_model.h"
#include "app/features/feedback/services/feedback_prompt_gate.h"
#include "app/features/news/models/news_model.h"
#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/portfolio/models/mutual_fund_holding.h"
#include "app/features/portfolio_v3/models/daily_closes.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"
#include "app/features/research/models/premium_fields.h"
#include "app/features/research/models/strong_consolidation_model.h"
#include "app/features/stock/models/broker_model.h"
#include "app/features/target_alerts/models/target_alert.h"
#include "app/features/trading_journal/models/journal_format.h"
#include "app/features/watchlist/models/watchlist.h"
#include "tests/app/features/feedback/box_fixture.h"
#include "tests/support/process_zone.h"

namespace veltaro {
namespace {

using namespace std::chrono;

// 2027-01-01 20:02 UTC: 1:47 AM on Saturday, 2 January in Nepal; still Friday, 1 January in UTC
// and in New York.
constexpr std::time_t kJustPastNepalMidnight = 1798833720;
constexpr std::int64_t kMicros = static_cast<std::int64_t>(kJustPastNepalMidnight) * 1000000;
// 2027-01-01 18:15 UTC: midnight starting 2 January in Nepal.
constexpr std::time_t kNepalMidnight = 1798827300;

class NowFixedAt {
 public:
  explicit NowFixedAt(std::time_t t) {
    MarketTime::setNowForTesting([t] { return Moment{seconds{t}}; });
  }
  ~NowFixedAt() { MarketTime::setNowForTesting(nullptr); }
  NowFixedAt(const NowFixedAt&) = delete;
  NowFixedAt& operator=(const NowFixedAt&) = delete;
};

struct ClockShown {
  const char* what;
  std::function<std::string()> text;
  std::string expected;
};

std::string clockDayText(const CalendarDay& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

std::vector<ClockShown> clockShownNow() {
  return {
      {"today", [] { return clockDayText(CalendarDay::today()); }, "2027-1-2"},
      {"day of the moment",
       [] { return clockDayText(CalendarDay::ofMoment(kJustPastNepalMidnight)); }, "2027-1-2"},
      {"start of the day picked",
       [] {
         return std::to_string(CalendarDay{2027, 1, 2}.startMoment());
       },
       std::to_string(kNepalMidnight)},
      {"now", [] { return std::to_string(DateTime::now().microsecondsSinceEpoch); },
       std::to_string(kMicros)},
      {"picker's today", [] { return formatWeekdayDayMonth(CalendarDay::today()); }, "Sat, 2 Jan"},
      {"note updated",
       [] {
         const NoteModel note = NoteModel::create("NABIL", "Nabil Bank", "t", "d", false);
         return deskNoteStamp(note, DateTime::now());
       },
       "Updated Today, 1:47 AM  \u00B7  Created 1:47 AM"},
      {"journal date",
       [] { return journalDate(DateTime::now(), JournalDatePattern::dayMonthYear); },
       "Jan 02, 2027"},
      {"paper order date", [] { return formatLocalDate(PaperClock::now(), "%d/%m/%Y"); },
       "02/01/2027"},
      {"paper trading day starts",
       [] {
         return std::to_string(
             WorkingDayUtils::startOfDay(PaperClock::now()).microsecondsSinceEpoch);
       },
       std::to_string(static_cast<std::int64_t>(kNepalMidnight) * 1000000)},
      {"pick added (phone)",
       [] { return premium_fields::dateDisplay(DateTime::fromMicros(kMicros, true)); },
       "Jan 2, 2027"},
      {"pick added (desktop)",
       [] { return DeskFormat::date(system_clock::from_time_t(kJustPastNepalMidnight)); }, "Jan 2"},
      {"login day", [] { return UserRepository::localDayKey(DateTime::now()); }, "2027-01-02"},
      {"daily close day", [] { return std::to_string(dayKeyOf(DateTime::now())); }, "20270102"},
      {"zone-less backend stamp",
       [] {
         return std::to_string(
             parseBackendDateTimeText("2027-01-02 01:47:00").microsecondsSinceEpoch);
       },
       std::to_string(kMicros)},
  };
}

TEST(OneClock, TodayAndShownDatesAreNepalsAroundItsMidnightInAnyZone) {
  const NowFixedAt clock(kJustPastNepalMidnight);
  for (const char* zone : {"UTC", "America/New_York", "Asia/Kathmandu"}) {
    SCOPED_TRACE(zone);
    test::ScopedProcessZone inZone(zone);
    for (const ClockShown& s : clockShownNow()) EXPECT_EQ(s.text(), s.expected) << s.what;
  }
}

TEST(OneClock, AMomentJustBeforeNepalMidnightIsTheDayBefore) {
  const NowFixedAt clock(kNepalMidnight - 1);
  test::ScopedProcessZone inZone("Asia/Tokyo");
  EXPECT_EQ(clockDayText(CalendarDay::today()), "2027-1-1");
  EXPECT_EQ(formatLocalDate(DateTime::now(), "%d/%m/%Y %H:%M"), "01/01/2027 23:59");
}

// A stored value keeps its meaning: a new one is read back as the same moment in any zone, and a
// text stored without a zone (written on the computer's clock) reads as before.
TEST(OneClock, StoredTimesKeepTheirMeaning) {
  const NowFixedAt clock(kJustPastNepalMidnight);
  for (const char* zone : {"UTC", "America/New_York", "Asia/Kathmandu"}) {
    SCOPED_TRACE(zone);
    test::ScopedProcessZone inZone(zone);
    const NoteTimestampConverter notes;
    EXPECT_EQ(notes.fromJson(notes.toJson(DateTime::now())).microsecondsSinceEpoch, kMicros);
    const PortfolioTimestampConverter records;
    EXPECT_EQ(records.fromJson(records.toJson(DateTime::now())).microsecondsSinceEpoch, kMicros);
  }
  test::ScopedProcessZone inUtc("UTC");
  EXPECT_EQ(parseDateTimeText("2027-01-01T20:02:00").microsecondsSinceEpoch, kMicros);
  test::ScopedProcessZone inNewYork("America/New_York");
  EXPECT_EQ(parseDateTimeText("2027-01-01T15:02:00").microsecondsSinceEpoch, kMicros);
}

// A record written under one zone reads the same under another: a note stored under New York
// shows the same stamp after a start under UTC, and a stamp stored without a zone is a Nepal wall
// time.
TEST(OneClock, RecordsReadTheSameAfterTheComputersZoneChanged) {
  const NowFixedAt clock(kJustPastNepalMidnight);
  const std::string shown = "Updated Today, 1:47 AM  \u00B7  Created 1:47 AM";
  nlohmann::json stored;
  {
    test::ScopedProcessZone inNewYork("America/New_York");
    const NoteModel note = NoteModel::create("NABIL", "Nabil Bank", "t", "d", false);
    stored = note.toJson();
    ASSERT_EQ(deskNoteStamp(note, DateTime::now()), shown);
  }
  {
    test::ScopedProcessZone inUtc("UTC");
    EXPECT_EQ(deskNoteStamp(NoteModel::fromJson("n1", stored), DateTime::now()), shown);
    // Stored before the stamps kept their zone: Nepal wall times.
    nlohmann::json old = stored;
    old["createdAt"] = "2027-01-02T01:47:00.000";
    old["updatedAt"] = "2027-01-02T01:47:00.000";
    EXPECT_EQ(deskNoteStamp(NoteModel::fromJson("n1", old), DateTime::now()), shown);
  }
}

// A date alone is a Nepal calendar day on any computer: a research pick dated "2025-02-03" reads
// Feb 3 east of Nepal (Tokyo, UTC+9) and west of it (New York, UTC-5), is written back as that
// day, and its cloud document reads back as the same pick; a lock-in's end day likewise.
TEST(OneClock, ADateAloneIsTheNepalDayItNamesInAnyZone) {
  const CloudJson pick = {{"id", "c1"},
                          {"date", "2025-02-03"},
                          {"stockSymbol", "NABIL"},
                          {"stockName", "Nabil Bank"},
                          {"consolidationRangeUpper", 480},
                          {"consolidationRangeLower", 450},
                          {"nextSupport", 440},
                          {"nextResistance", 500},
                          {"createdAt", "2025-02-02T18:00:00"},
                          {"createdBy", "analyst"}};
  const CloudJson lockIn = {{"symbol", "ABC"}, {"lockInEndDate", "2025-03-02"}};
  for (const char* zone : {"Asia/Tokyo", "America/New_York", "UTC", "Asia/Kathmandu"}) {
    SCOPED_TRACE(zone);
    test::ScopedProcessZone inZone(zone);
    const StrongConsolidationModel m = StrongConsolidationModel::fromJson(pick);
    EXPECT_EQ(m.dateDisplay(), "Feb 3, 2025");
    EXPECT_EQ(m.toJson()["date"], "2025-02-03T00:00:00.000");
    EXPECT_EQ(m.toJson()["createdAt"], "2025-02-02T18:00:00.000");
    EXPECT_EQ(StrongConsolidationModel::fromJson(m.toJson()), m);
    const StrongConsolidationModel stored = StrongConsolidationModel::fromFirestore(
        {"strong_consolidation/c1", "c1", true, m.toFirestore()});
    EXPECT_EQ(stored, m);
    EXPECT_EQ(stored.dateDisplay(), "Feb 3, 2025");
    const auto lock =
        PromoterUnlockModel::tryFromFirestore({"promoter_unlocks/p1", "p1", true, lockIn});
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->lockInEndDateDisplay(), "2025-03-02");
  }
}

// The records that kept the computer's wall time store the instant: written under New York they
// read back as the same moment under Tokyo, and a zone-less text stored earlier is a Nepal wall
// time.
TEST(OneClock, StoredCredentialsAndTargetAlertsKeepTheirMomentAcrossZones) {
  const NowFixedAt clock(kJustPastNepalMidnight);
  nlohmann::json entry;
  nlohmann::json alert;
  {
    test::ScopedProcessZone inNewYork("America/New_York");
    entry = CredentialIndexEntry{.credId = "c1", .label = "Mine", .createdAt = DateTime::now()}
                .toJson();
    TargetAlert a;
    a.id = "t1";
    a.symbol = "NABIL";
    a.createdAt = DateTime::now();
    alert = a.toJson();
  }
  test::ScopedProcessZone inTokyo("Asia/Tokyo");
  EXPECT_EQ(CredentialIndexEntry::fromJson(entry).createdAt.microsecondsSinceEpoch, kMicros);
  const TargetAlert read = TargetAlert::fromJson(alert);
  ASSERT_TRUE(read.createdAt.has_value());
  EXPECT_EQ(read.createdAt->microsecondsSinceEpoch, kMicros);
  entry["createdAt"] = "2027-01-02T01:47:00.000";
  EXPECT_EQ(CredentialIndexEntry::fromJson(entry).createdAt.microsecondsSinceEpoch, kMicros);
}

// A watchlist, a broker, a news item and a paper-trading record written under New York read back
// as the same moment under Tokyo; their zone-less texts stored earlier are Nepal wall times.
TEST(OneClock, WatchlistsBrokersNewsAndPaperRecordsKeepTheirMomentAcrossZones) {
  const NowFixedAt clock(kJustPastNepalMidnight);
  nlohmann::json watchlist;
  nlohmann::ordered_json broker;
  nlohmann::json news;
  CloudJson paper;
  {
    test::ScopedProcessZone inNewYork("America/New_York");
    watchlist =
        Watchlist{
            .id = "w1", .name = "Mine", .createdAt = DateTime::now(), .updatedAt = DateTime::now()}
            .toJson();
    broker = BrokerModel{.id = "b1", .name = "Broker", .updatedAt = DateTime::now()}.toJson();
    news = NewsModel{.id = "n1", .publishedAt = DateTime::now()}.toJson();
    paper = PaperWatchlistItem{.id = "p1", .symbol = "NABIL", .addedAt = DateTime::now()}.toJson();
  }
  test::ScopedProcessZone inTokyo("Asia/Tokyo");
  const auto micros = [](const std::optional<DateTime>& d) {
    return d ? d->microsecondsSinceEpoch : std::int64_t{-1};
  };
  EXPECT_EQ(micros(Watchlist::fromJson(watchlist).createdAt), kMicros);
  EXPECT_EQ(micros(Watchlist::fromJson(watchlist).updatedAt), kMicros);
  EXPECT_EQ(micros(BrokerModel::fromJson(nlohmann::json(broker)).updatedAt), kMicros);
  EXPECT_EQ(NewsModel::fromJson(news).publishedAt.microsecondsSinceEpoch, kMicros);
  EXPECT_EQ(PaperWatchlistItem::fromJson(paper).addedAt.microsecondsSinceEpoch, kMicros);

  const std::string oldText = "2027-01-02T01:47:00.000";
  watchlist["createdAt"] = oldText;
  broker["updatedAt"] = oldText;
  news["publishedAt"] = oldText;
  paper["addedAt"] = oldText;
  EXPECT_EQ(micros(Watchlist::fromJson(watchlist).createdAt), kMicros);
  EXPECT_EQ(micros(BrokerModel::fromJson(nlohmann::json(broker)).updatedAt), kMicros);
  EXPECT_EQ(NewsModel::fromJson(news).publishedAt.microsecondsSinceEpoch, kMicros);
  EXPECT_EQ(PaperWatchlistItem::fromJson(paper).addedAt.microsecondsSinceEpoch, kMicros);
}

// Feedback stamps, a mutual fund's dates and a dividend's book closure stored as zone-less texts
// are Nepal wall times, and a date alone is the Nepal day it names, on a computer east or west of
// Nepal.
TEST(OneClock, FeedbackFundsAndDividendsReadZonelessTextsAsNepalTime) {
  struct Reader {
    const char* what;
    const char* text;
    std::function<std::int64_t(const std::string&)> read;
    std::int64_t expected;
  };
  const auto sinceEpoch = [](system_clock::time_point t) {
    return duration_cast<microseconds>(t.time_since_epoch()).count();
  };
  const std::vector<Reader> readers = {
      {"feedback prompt's last showing", "2027-01-02T01:47:00.000",
       [&](const std::string& text) {
         test::MetadataBox metadata;
         metadata.box->put("feedback_prompt_last_prompt_at", text);
         const auto t =
             FeedbackPromptGate::readStoredTime(metadata.box, "feedback_prompt_last_prompt_at");
         return t ? sinceEpoch(*t) : -1;
       },
       kMicros},
      {"feedback's creation", "2027-01-02T01:47:00.000",
       [&](const std::string& text) {
         return sinceEpoch(
             UserFeedbackModel::fromFirestoreData("f1", CloudJson{{"createdAt", text}}).createdAt);
       },
       kMicros},
      {"fund's NAV date", "2027-01-02T01:47:00.000",
       [](const std::string& text) {
         const auto d = MutualFundHolding::fromJson(CloudJson{{"navAsOf", text}}).navAsOf;
         return d ? d->microsecondsSinceEpoch : -1;
       },
       kMicros},
      {"dividend's book closure", "2027-01-02",
       [](const std::string& text) {
         const auto d = DividendEstimate{.entry = {.bookClosureDateAd = text}}.bookClosure();
         return d ? d->microsecondsSinceEpoch : -1;
       },
       std::int64_t{kNepalMidnight} * 1000000},
  };
  for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
    test::ScopedProcessZone inZone(zone);
    for (const Reader& r : readers) EXPECT_EQ(r.read(r.text), r.expected) << r.what << ", " << zone;
  }
}

TEST(OneClock, WithoutATestClockNowIsTheComputersInstant) {
  const auto before = time_point_cast<microseconds>(system_clock::now());
  const Moment now = MarketTime::now();
  EXPECT_GE(now, before);
  EXPECT_LE(now, time_point_cast<microseconds>(system_clock::now()));
}

}  // namespace
}  // namespace veltaro

// The research kinds beyond the picks: their document readings, writings and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/features/research/models/breakable_resistance_model.h"
#include "app/features/research/models/breakout_alert_model.h"
#include "app/features/research/models/breakout_stock_model.h"
#include "app/features/research/models/investment_stock_model.h"
#include "app/features/research/models/nepse_news_model.h"
#include "app/features/research/models/premium_fields.h"
#include "app/features/research/models/sip_stock_model.h"
#include "app/features/research/models/stocks_near_support_model.h"
#include "app/features/research/models/strong_consolidation_model.h"
#include "app/features/research/models/weekly_summary_model.h"
#include "app/features/research/models/weekly_trade_setup_model.h"
#include "app/features/research/models/weekly_watchlist_model.h"

namespace veltaro {
namespace {

// The id goes into both the path and the snapshot, and the data is passed as given, so a stored
// "id" field can disagree with it.
DocumentSnapshot doc(const std::string& id, CloudJson data) {
  return {"premium_content/k/items/" + id, id, true, std::move(data)};
}
// A cloud timestamp of a wall-clock time in Nepal.
CloudJson stampOf(const char* nepalText) {
  // Going through the backend parser fixes the instant from the Nepal time, whatever zone the test
  // machine is in.
  return Timestamp{parseBackendDateTimeText(nepalText).microsecondsSinceEpoch}.toJson();
}

// Leaves out the sectors, losers, full analysis, update date and published flag, so the plain
// reading shows their defaults. The extra braces around the gainer make topGainers a list holding
// one map, and that map has no ltp. The turnover is larger than a 32-bit integer can hold.
CloudJson summaryData() {
  return {{"weekStartDate", stampOf("2025-01-05T00:00:00")},
          {"weekEndDate", stampOf("2025-01-11T15:00:00")},
          {"nepseIndexChange", 28.4},
          {"nepseIndexChangePercent", 1.25},
          {"closingIndex", 2650},
          {"weeklyTurnover", 2345678901LL},
          {"topGainers",
           {{{"symbol", "NABIL"}, {"name", "Nabil"}, {"change", 30}, {"changePercent", 5}}}},
          {"majorNews", "Rates held."},
          {"createdAt", stampOf("2025-01-11T18:00:00")},
          {"createdBy", "analyst"}};
}
// The rating is capitalised on purpose of the cloud reading, which has to match it to the
// enumeration name "negative". createdBy is present but empty, and that is enough for the record
// to read.
CloudJson newsData() {
  return {{"title", "Rates held"},
          {"content", "Body"},
          {"marketImpact", "Steady"},
          {"impactType", "Negative"},
          {"affectedStocks", {"NABIL"}},
          {"publishedDate", stampOf("2025-03-09T23:30:00")},
          {"createdAt", stampOf("2025-03-09T20:00:00")},
          {"createdBy", ""}};
}
// Status and risk level are written in a case that differs from the enumeration names, and the
// targets mix a whole number with a decimal. There is no publishedAt, so the display has to fall
// back to its text for unpublished alerts.
CloudJson alertData() {
  return {{"symbol", "NABIL"},     {"stockName", "Nabil"},
          {"pattern", "Cup"},      {"buyLevel", 400},
          {"stopLoss", 380},       {"targets", {500, 525.5}},
          {"reasoning", "Volume"}, {"status", "TargetHit"},
          {"riskLevel", "HIGH"},   {"createdAt", stampOf("2025-01-01T00:00:00")},
          {"createdBy", "a"}};
}
// The stock entry is a map inside a list, so its trigger and its levels go through a nested
// reader. A fault in that entry has to make the whole watchlist unreadable.
CloudJson watchlistData() {
  return {{"weekStartDate", stampOf("2025-01-05T00:00:00")},
          {"weekEndDate", stampOf("2025-01-09T00:00:00")},
          {"stocks",
           {{{"symbol", "NABIL"},
             {"name", "Nabil"},
             {"currentPrice", 500},
             {"reason", "Base"},
             {"triggerType", "NewsTrigger"},
             {"supportLevel", 480},
             {"resistanceLevel", 530}}}},
          {"createdAt", stampOf("2025-01-04T00:00:00")},
          {"createdBy", "a"}};
}
// riskRewardRatio is a stored text here and is kept as written, unlike the alert's ratio, which is
// worked out from its levels. The empty keyObservations is accepted.
CloudJson setupData() {
  return {{"date", stampOf("2025-01-05T00:00:00")},
          {"stockSymbol", "NABIL"},
          {"stockName", "Nabil"},
          {"minorSupport", 450},
          {"minorResistance", 480.5},
          {"majorSupport", 125},
          {"majorResistance", 812},
          {"riskRewardRatio", "1 : 3.5"},
          {"tradeType", "POSITIONAL"},
          {"keyObservations", ""},
          {"createdAt", stampOf("2025-01-04T00:00:00")},
          {"createdBy", "a"}};
}

// Each kind's cloud reading: the stored id loses to the document's, dates read alike from a
// timestamp and from text, a bad required date or a wrongly typed field makes the record
// unreadable, a bad optional date reads as none, stored enumeration texts read whatever their
// case, and whole numbers are decimals.
TEST(PremiumResearchRecordsTest, DocumentsOfEveryKindRead) {
  struct Case {
    const char* name;
    // A function and not a value, so each row starts from data that no other row has changed.
    std::function<CloudJson()> data;
    std::function<void(CloudJson&)> change;
    // Reads the document (throwing when it is unreadable); false when a value is wrong.
    std::function<bool(const DocumentSnapshot&)> holds;
    bool unreadable = false;
  };
  // This wrapper and the four after it turn a check on a model into a check on a document. The
  // reading happens inside the returned function, so a refusal is thrown when holds is called and
  // EXPECT_THROW can catch it. Reading while the table is built would throw before the first row
  // ran.
  auto summary = [](std::function<bool(const WeeklySummaryModel&)> f) {
    return [f](const DocumentSnapshot& d) { return f(WeeklySummaryModel::fromFirestore(d)); };
  };
  auto news = [](std::function<bool(const NepseNewsModel&)> f) {
    return [f](const DocumentSnapshot& d) { return f(NepseNewsModel::fromFirestore(d)); };
  };
  auto alert = [](std::function<bool(const BreakoutAlertModel&)> f) {
    return [f](const DocumentSnapshot& d) { return f(BreakoutAlertModel::fromFirestore(d)); };
  };
  auto watchlist = [](std::function<bool(const WeeklyWatchlistModel&)> f) {
    return [f](const DocumentSnapshot& d) { return f(WeeklyWatchlistModel::fromFirestore(d)); };
  };
  auto setup = [](std::function<bool(const WeeklyTradeSetupModel&)> f) {
    return [f](const DocumentSnapshot& d) { return f(WeeklyTradeSetupModel::fromFirestore(d)); };
  };
  const auto none = [](CloudJson&) {};
  // Fills the check of the unreadable rows. Its result does not count there: the reading must
  // throw before it is reached.
  const auto readable = [](const auto&) { return true; };
  // Enumerations have three outcomes. A name in another case is matched, a text that names nothing
  // falls back (neutral, active, medium or swing), and a number makes the record unreadable.
  // Blanks are not trimmed, so " positive" counts as naming nothing and reads neutral.
  const Case cases[] = {
      {"summary as stored", summaryData, [](CloudJson& j) { j["id"] = "stored"; },
       summary([](const WeeklySummaryModel& m) {
         // The stored "id" was set to "stored", yet the record must answer w1, the id of the
         // document. Absent lists read empty, and absent optional values read as none.
         return m.id == "w1" && m.closingIndex == 2650.0 && m.topGainers.size() == 1 &&
                !m.topGainers[0].ltp && m.sectorPerformance.empty() && m.topLosers.empty() &&
                !m.isPublished && !m.fullAnalysis && !m.updatedAt &&
                m.weekStartDate.microsecondsSinceEpoch ==
                    parseBackendDateTimeText("2025-01-05T00:00:00").microsecondsSinceEpoch &&
                m.weekRangeDisplay() == "Jan 5 - 11, 2025";
       })},
      {"summary start as text", summaryData,
       [](CloudJson& j) { j["weekStartDate"] = "2025-01-05T00:00:00.000"; },
       summary([](const WeeklySummaryModel& m) {  // a Nepal wall time
         // The text has no zone and is taken as Nepal time, so it gives the same instant as the
         // timestamp of the plain record. Here the whole DateTime is compared, not just its
         // microseconds.
         return m.weekStartDate ==
                DateTime::fromMicros(
                    parseBackendDateTimeText("2025-01-05T00:00:00").microsecondsSinceEpoch);
       })},
      {"summary updatedAt no date", summaryData, [](CloudJson& j) { j["updatedAt"] = "n/a"; },
       summary([](const WeeklySummaryModel& m) { return !m.updatedAt; })},
      {"summary createdAt no date", summaryData, [](CloudJson& j) { j["createdAt"] = "n/a"; },
       summary(readable), true},
      {"summary without major news", summaryData, [](CloudJson& j) { j.erase("majorNews"); },
       summary(readable), true},
      {"summary turnover as text", summaryData, [](CloudJson& j) { j["weeklyTurnover"] = "1e9"; },
       summary(readable), true},
      {"summary gainer not a map", summaryData, [](CloudJson& j) { j["topGainers"] = {"NABIL"}; },
       summary(readable), true},
      {"news rating in another case", newsData, none, news([](const NepseNewsModel& m) {
         // "Negative" is matched without regard to case. The date was stored as 23:30 Nepal time
         // and still has to show March 9.
         return m.impactType == ImpactType::negative && m.affectedSectors.empty() && !m.sourceUrl &&
                !m.isPublished && m.publishedDateDisplay() == "Mar 9, 2025";
       })},
      {"news rating with a blank", newsData, [](CloudJson& j) { j["impactType"] = " positive"; },
       news([](const NepseNewsModel& m) { return m.impactType == ImpactType::neutral; })},
      {"news rating missing", newsData, [](CloudJson& j) { j.erase("impactType"); },
       news([](const NepseNewsModel& m) { return m.impactType == ImpactType::neutral; })},
      {"news rating a number", newsData, [](CloudJson& j) { j["impactType"] = 1; }, news(readable),
       true},
      {"news date no date", newsData, [](CloudJson& j) { j["publishedDate"] = "someday"; },
       news(readable), true},
      {"news stock a number", newsData, [](CloudJson& j) { j["affectedStocks"] = {1}; },
       news(readable), true},
      {"alert as stored", alertData, none, alert([](const BreakoutAlertModel& m) {
         return m.status == AlertStatus::targetHit && m.riskLevel == RiskLevel::high &&
                m.targets == std::vector<double>{500.0, 525.5} &&
                m.publishedDateDisplay() == "Not published";
       })},
      {"alert status that names nothing", alertData,
       [](CloudJson& j) {
         // The underscore makes "target_hit" a different word from targetHit, as only the case is
         // forgiven. The empty risk level is treated as an unknown name, not as an error.
         j["status"] = "target_hit";
         j["riskLevel"] = "";
       },
       alert([](const BreakoutAlertModel& m) {
         return m.status == AlertStatus::active && m.riskLevel == RiskLevel::medium;
       })},
      {"alert status a number", alertData, [](CloudJson& j) { j["status"] = 2; }, alert(readable),
       true},
      {"alert target as text", alertData,
       [](CloudJson& j) {
         // A single text among the targets is enough to refuse the alert, even though 500 is a
         // good number.
         j["targets"] = {500, "525"};
       },
       alert(readable), true},
      {"alert without targets", alertData, [](CloudJson& j) { j.erase("targets"); },
       alert([](const BreakoutAlertModel& m) {
         // A missing list reads as an empty one, so the displays and sums must cope with having no
         // first target.
         return m.firstTargetDisplay() == "N/A" && m.potentialProfit() == 0 &&
                m.riskRewardRatio() == 0;
       })},
      {"watchlist trigger in another case", watchlistData, none,
       watchlist([](const WeeklyWatchlistModel& m) {
         return m.stockCount() == 1 && m.stocks[0].triggerType == TriggerType::newsTrigger &&
                m.stocks[0].currentPrice == 500.0 && !m.summary;
       })},
      {"watchlist trigger a number", watchlistData,
       [](CloudJson& j) { j["stocks"][0]["triggerType"] = 3; }, watchlist(readable), true},
      {"watchlist price as text", watchlistData,
       [](CloudJson& j) { j["stocks"][0]["supportLevel"] = "480"; }, watchlist(readable), true},
      {"watchlist without stocks", watchlistData, [](CloudJson& j) { j.erase("stocks"); },
       watchlist([](const WeeklyWatchlistModel& m) { return m.stockCount() == 0; })},
      {"setup as stored", setupData, none, setup([](const WeeklyTradeSetupModel& m) {
         return m.tradeType == TradeType::positional && m.tradeTypeDisplay() == "Positional" &&
                m.minorSupport == 450.0 && m.majorSupportDisplay() == "Rs. 125.00" &&
                m.riskRewardRatio == "1 : 3.5" && m.dateDisplay() == "Jan 5, 2025";
       })},
      {"setup trade type names nothing", setupData, [](CloudJson& j) { j["tradeType"] = "day"; },
       setup([](const WeeklyTradeSetupModel& m) { return m.tradeType == TradeType::swing; })},
      {"setup level as text", setupData, [](CloudJson& j) { j["minorSupport"] = "450"; },
       setup(readable), true},
      {"setup without date", setupData, [](CloudJson& j) { j.erase("date"); }, setup(readable),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloudJson data = c.data();
    c.change(data);
    // Rows of all kinds use the id "w1", which the first row compares with.
    const DocumentSnapshot d = doc("w1", data);
    if (c.unreadable) {
      // The value returned by holds is ignored here; what counts is that the reading throws, and
      // with this exception type.
      EXPECT_THROW(c.holds(d), std::invalid_argument);
      continue;
    }
    EXPECT_TRUE(c.holds(d));
  }
  // The JSON reading takes enumerations by exact name only; the cloud reading mends the case.
  CloudJson json = newsData();
  // newsData has no id, since in the cloud the document supplies it. The JSON reading has no
  // document around it, so the id goes into the record, and the dates are given as texts.
  json["id"] = "n";
  json["publishedDate"] = "2025-03-09T23:30:00";
  json["createdAt"] = "2025-03-09T20:00:00";
  // Only the first letter differs from the name "positive", which the cloud reading would accept.
  json["impactType"] = "Positive";
  EXPECT_THROW(NepseNewsModel::fromJson(json), std::invalid_argument);
  // Null counts as no rating given, so it reads neutral and does not throw.
  json["impactType"] = nullptr;
  EXPECT_EQ(NepseNewsModel::fromJson(json).impactType, ImpactType::neutral);
}

// A record written as its document reads back as the same record; the document holds no "id",
// its dates as timestamps and its empty optional dates as null.
TEST(PremiumResearchRecordsTest, DocumentsWriteBackToTheSameRecords) {
  // The time has microseconds, so a round trip that kept only milliseconds would lose .456 of them
  // and fail the equality below.
  const DateTime at = parseDateTimeText("2025-01-05T10:30:00.123456");
  // Takes a record, the fields that must be written as timestamps and the fields that must be
  // present as null. It is generic because each kind has its own type, and M is that type without
  // const and reference.
  auto check = [&](const auto& record, std::initializer_list<const char*> stamped,
                   std::initializer_list<const char*> nulls) {
    using M = std::decay_t<decltype(record)>;
    const CloudJson stored = record.toFirestore();
    EXPECT_FALSE(stored.contains("id"));
    for (const char* key : stamped) EXPECT_TRUE(Timestamp::fromJson(stored[key])) << key;
    for (const char* key : nulls) {
      // The key must be there before its value is looked at: an empty optional is written as null
      // and not left out.
      ASSERT_TRUE(stored.contains(key)) << key;
      EXPECT_TRUE(stored[key].is_null()) << key;
    }
    // The stored map has no id, so the record gets it back through the snapshot. The comparison
    // covers the whole record, including fields not named in either list.
    EXPECT_EQ(M::fromFirestore(doc(record.id, stored)), record);
  };

  WeeklySummaryModel summary = WeeklySummaryModel::fromFirestore(doc("w1", summaryData()));
  summary.topLosers.push_back({"HIDCL", "Hydro", -12.5, -4, 210.5});
  // Puts the time with microseconds into a required date; the other kinds below get it in an
  // optional one.
  summary.weekStartDate = at;
  check(summary, {"weekStartDate", "weekEndDate", "createdAt"}, {"updatedAt", "fullAnalysis"});
  // The JSON form also writes a gainer's missing ltp as null.
  EXPECT_TRUE(summary.toJson()["topGainers"][0]["ltp"].is_null());

  NepseNewsModel news = NepseNewsModel::fromFirestore(doc("n1", newsData()));
  news.updatedAt = at;
  // With the link and the update date filled in, no optional field is expected to be null, hence
  // the empty list in the check.
  news.sourceUrl = "https://example.com/a";
  check(news, {"publishedDate", "createdAt", "updatedAt"}, {});
  // It was read from "Negative", so writing a record back also brings the text to the
  // enumeration's own spelling.
  EXPECT_EQ(news.toFirestore()["impactType"], "negative");

  BreakoutAlertModel alert = BreakoutAlertModel::fromFirestore(doc("a1", alertData()));
  alert.publishedAt = at;
  check(alert, {"publishedAt", "createdAt"}, {"expiresAt", "updatedAt", "technicalAnalysis"});
  EXPECT_EQ(alert.toFirestore()["status"], "targetHit");

  check(WeeklyWatchlistModel::fromFirestore(doc("l1", watchlistData())),
        {"weekStartDate", "weekEndDate", "createdAt"}, {"updatedAt", "summary"});
  check(WeeklyTradeSetupModel::fromFirestore(doc("s1", setupData())), {"date", "createdAt"},
        {"publishedAt", "updatedAt", "remarks"});

  // The picks too; the editors publish with a copy.
  StocksNearSupportModel pick;
  // The fields not set here keep their defaults, so the round trip also covers levels that nobody
  // filled in.
  pick.id = "p1";
  pick.date = at;
  pick.stockSymbol = "NABIL";
  pick.stockName = "Nabil";
  pick.immediateSupport = 450;
  pick.createdAt = at;
  // copyWith applies the change to a copy and returns it. The check right after it makes sure that
  // pick itself was not published along the way.
  const auto published = copyWith(pick, [&](auto& p) {
    p.isPublished = true;
    p.publishedAt = at;
  });
  EXPECT_FALSE(pick.isPublished);
  check(pick, {"date", "createdAt"}, {"publishedAt", "updatedAt", "remarks"});
  // Once published, publishedAt moves from the null list to the timestamp list.
  check(published, {"date", "createdAt", "publishedAt"}, {"updatedAt"});
}

TEST(PremiumResearchRecordsTest, TurnoverWeekRangesAndSignedTexts) {
  struct Turnover {
    double rupees;
    const char* text;
  };
  // The unit is chosen from the unrounded amount: 2345678901 / 1000000000 gives 2.35 Ar, 45600000
  // / 10000000 gives 4.56 Cr and 250000 / 100000 gives 2.50 L. So 9999999 stays below the Cr step
  // and shows 100.00 L, and 99999.6 gets no unit though it rounds to 100000. A negative amount
  // lies under all the steps and is written out whole.
  for (const auto& c :
       {Turnover{2345678901, "2.35 Ar"}, Turnover{45600000, "4.56 Cr"}, Turnover{250000, "2.50 L"},
        Turnover{99999.6, "100000"}, Turnover{10000000, "1.00 Cr"}, Turnover{9999999, "100.00 L"},
        Turnover{-5e9, "-5000000000"}}) {
    EXPECT_EQ(formatTurnover(c.rupees), c.text) << c.rupees;
  }

  struct Week {
    const char* start;
    const char* end;
    const char* text;
  };
  // The month is repeated only when the week crosses into another one, and the year shown is that
  // of the end date, so a week from December 2025 into January 2026 shows 2026 alone.
  for (const auto& c : {Week{"2025-01-05", "2025-01-11", "Jan 5 - 11, 2025"},
                        Week{"2025-12-29", "2026-01-02", "Dec 29 - Jan 2, 2026"},
                        Week{"2025-01-27", "2025-02-02", "Jan 27 - Feb 2, 2025"}}) {
    // A default record with just the two dates is enough, as the text depends on nothing else.
    WeeklySummaryModel m;
    m.weekStartDate = parseDateTimeText(c.start);
    m.weekEndDate = parseDateTimeText(c.end);
    EXPECT_EQ(m.weekRangeDisplay(), c.text);
  }

  // The sign follows the number and not the rounded text, and zero counts as positive.
  EXPECT_EQ(premium_fields::signedFixed(1.25, 2), "+1.25");
  EXPECT_EQ(premium_fields::signedFixed(0, 2), "+0.00");
  EXPECT_EQ(premium_fields::signedFixed(-1.5, 1), "-1.5");     // never "+-1.5"
  EXPECT_EQ(premium_fields::signedFixed(-0.001, 2), "-0.00");  // below zero: no "+"
  // Negative zero is not less than zero, so it gets the plus and must not print a minus of its
  // own.
  EXPECT_EQ(premium_fields::signedFixed(-0.0, 2), "+0.00");
}

TEST(PremiumResearchRecordsTest, BreakoutAlertTradePlanTexts) {
  BreakoutAlertModel a;
  a.buyLevel = 400;
  a.stopLoss = 380;
  a.targets = {440, 480};
  // Both percentages are measured against the buy level. The profit uses the first target only:
  // (440 - 400) / 400 is 10%. The loss is (400 - 380) / 400, or 5%, and the ratio is 10 / 5 = 2.
  // The second target of 480 would give 20 and 4.
  EXPECT_DOUBLE_EQ(a.potentialProfit(), 10);
  EXPECT_DOUBLE_EQ(a.potentialLoss(), 5);
  EXPECT_DOUBLE_EQ(a.riskRewardRatio(), 2);
  EXPECT_EQ(a.firstTargetDisplay(), "Rs. 440.00");
  EXPECT_EQ(alertGainText(a, 440), "+10.0%");
  EXPECT_EQ(alertGainText(a, 480), "+20.0%");
  // (390 - 400) / 400 is -2.5%, and the number brings its own minus after the fixed sign.
  EXPECT_EQ(alertGainText(a, 390), "+-2.5%");  // the "+" is fixed text
  EXPECT_EQ(alertProfitText(a), "+10.0%");
  EXPECT_EQ(alertLossText(a), "-5.0%");
  EXPECT_EQ(alertRatioText(a), "1:2.0");

  // Gives the same plan with another stop and leaves a unchanged for the checks that follow.
  auto stop = [&](double s) { return copyWith(a, [s](auto& x) { x.stopLoss = s; }); };
  EXPECT_EQ(alertLossText(stop(420)), "--5.0%");  // a stop above the buy level keeps its minus
  // A move that rounds to zero has no side: one sign at most, never "--0.0%" or "+-0.0%".
  struct Move {
    double percent;
    const char* gain;
    const char* loss;
  };
  // The type is spelled out because a loop cannot deduce it from nested braces. -0.04 rounds to
  // 0.0 and drops its minus, while -1.26 rounds to -1.3 and keeps it behind the fixed sign.
  for (const Move& m : std::initializer_list<Move>{{0, "+0.0%", "-0.0%"},
                                                   {-0.04, "+0.0%", "-0.0%"},
                                                   {0.04, "+0.0%", "-0.0%"},
                                                   {-1.26, "+-1.3%", "--1.3%"},
                                                   {2.5, "+2.5%", "-2.5%"}}) {
    SCOPED_TRACE(m.percent);
    // Turns the percentage back into a price: 2.5 gives 410 and -1.26 gives 394.96. The same price
    // is tried as a free level and as the first target, and both texts must agree.
    const double level = 400 * (1 + m.percent / 100);
    EXPECT_EQ(alertGainText(a, level), m.gain);
    EXPECT_EQ(alertProfitText(copyWith(a, [&](auto& x) { x.targets = {level}; })), m.gain);
    // The stop is mirrored to the other side of the buy level so that the loss equals the same
    // percentage: 2.5 gives a stop of 390 and a loss of (400 - 390) / 400.
    EXPECT_EQ(alertLossText(stop(400 * (1 - m.percent / 100))), m.loss);
  }
  // With the stop at the buy level the loss is 0 and would be the divisor of the ratio, so the
  // text shows 0.0.
  EXPECT_EQ(alertRatioText(stop(400)), "1:0.0");

  const auto noTargets = copyWith(a, [](auto& x) { x.targets.clear(); });
  EXPECT_EQ(alertProfitText(noTargets), "+0.0%");
  EXPECT_EQ(alertRatioText(noTargets), "1:0.0");

  // A buy level of 0 leaves nothing to measure: no infinities on the page.
  const auto zero = copyWith(a, [](auto& x) { x.buyLevel = 0; });
  // The number itself is not tamed: (440 - 0) / 0 is infinite. The text functions have to notice
  // this and answer a dash.
  EXPECT_FALSE(std::isfinite(zero.potentialProfit()));
  for (const auto& text : {alertGainText(zero, 440), alertProfitText(zero), alertLossText(zero),
                           alertRatioText(zero)}) {
    EXPECT_EQ(text, "-");
  }
}

TEST(PremiumResearchRecordsTest, NewsSourcesOpenOnlyAsWebLinks) {
  // Blanks around the link and capitals in the scheme are accepted.
  for (const std::string link :
       {"https://example.com/a", " http://example.com ", "HTTPS://x.org/p?q=1"})
    EXPECT_TRUE(isWebLink(link)) << link;
  // Refused are other schemes, plain words, a scheme with no host, a user name before the host and
  // a blank inside the link.
  for (const std::string link :
       {"", "see the notice", "javascript:alert(1)", "file:///etc/passwd", "https://",
        "ftp://example.com", "https://user@evil.example/", "https://a b.com"})
    EXPECT_FALSE(isWebLink(link)) << link;
}

// One case per record: its text form begins with its name and first field, a copy equals it and
// hashes alike, a changed field makes it unequal, and a decimal that is not a number matches
// itself only in the records whose equality says so.
struct RecordCase {
  std::string name;
  std::string textStart;
  // The checks are stored as functions without the record's type in their signature, so that
  // records of different types fit in one table.
  std::function<std::string()> text;
  std::function<bool()> copyEqualAndHashedAlike;
  std::function<bool()> changedDiffers;
  std::function<bool()> nanCopyEqual;
  // The expected result of nanCopyEqual. It is false for records that compare decimals the usual
  // way, where NaN is unequal even to itself.
  bool nanMatches = false;
};

// R has to be named in each call, as it cannot be deduced from the generic lambdas passed for
// change and setDecimal. The returned functions capture sample by value, because they run long
// after this function has ended.
template <typename R>
RecordCase recordCase(std::string name, std::string textStart, R sample,
                      std::function<void(R&)> change, std::function<void(R&, double)> setDecimal,
                      bool nanMatches) {
  return {name,
          textStart,
          [sample] { return sample.toString(); },
          [sample] {
            const R copy = sample;
            return copy == sample && copy.hash() == sample.hash();
          },
          [sample, change] {
            // Only the copy is changed, so the checks of a row can run in any order.
            R other = sample;
            change(other);
            return !(other == sample);
          },
          [sample, setDecimal] {
            R a = sample;
            setDecimal(a, std::nan(""));
            const R b = a;
            // Equal copies must also hash alike. A pair that is equal but hashes differently gives
            // false, which fails a row that expects a match.
            return a == b && (!(a == b) || a.hash() == b.hash());
          },
          nanMatches};
}

TEST(PremiumResearchRecordsTest, TextFormsHashesAndEquality) {
  // The records print this date with a Z at the end, so the expected texts do not depend on the
  // zone of the test machine.
  const DateTime day = DateTime::fromMicros(1736035200000000LL, true);  // 2025-01-05 UTC
  // Fills the fields that the stock picks have in common. The summary, watchlist, news and alert
  // are filled by hand.
  auto pick = [&](auto& m) {
    m.id = "p1";
    m.stockSymbol = "NABIL";
    m.createdAt = day;
  };
  // ltp is left unset, so the row that sets it to 500 tests an absent value against a present one.
  StockSummary gainer{.symbol = "NABIL", .name = "Nabil Bank", .change = 12, .changePercent = 2.5};
  WeeklySummaryModel summary;
  summary.id = "w1";
  summary.topGainers = {gainer};
  WatchlistStock entry{.symbol = "HDL", .name = "Himalayan", .currentPrice = 1200};
  WeeklyWatchlistModel watchlist;
  watchlist.id = "l1";
  watchlist.stocks = {entry};
  NepseNewsModel news;
  news.id = "n1";
  // Two entries are needed because the news row swaps them: the same stocks in another order must
  // make a different record. The alert's targets are used in the same way.
  news.affectedStocks = {"NABIL", "HDL"};
  BreakoutAlertModel alert;
  alert.id = "a1";
  alert.targets = {512.5, 540};
  StocksNearSupportModel support;
  pick(support);
  BreakableResistanceModel resistance;
  pick(resistance);
  StrongConsolidationModel box;
  pick(box);
  BreakoutStockModel breakout;
  pick(breakout);
  WeeklyTradeSetupModel setup;
  pick(setup);
  SipStockModel sip;
  pick(sip);
  sip.reasons = {"Steady dividends"};
  InvestmentStockModel invest;
  pick(invest);

  // Each row gives the expected beginning of the text, a sample, a change that must break
  // equality, a setter for one decimal and whether NaN then matches. The news row has no decimal
  // to set, so its setter writes a title and the copies are equal. The watchlist row puts the NaN
  // into a nested stock, so the match must hold through the list. Whole decimals print with a
  // point, as in 1200.0.
  const std::vector<RecordCase> cases = {
      recordCase<StockSummary>(
          "StockSummary", "StockSummary(symbol: NABIL, name: Nabil Bank, change: 12.0", gainer,
          [](auto& r) { r.ltp = 500; }, [](auto& r, double v) { r.change = v; }, false),
      recordCase<SectorPerformance>(
          "SectorPerformance", "SectorPerformance(sectorName: Hydro",
          {.sectorName = "Hydro", .change = 1, .changePercent = 0.5},
          [](auto& r) { r.changePercent = 0.6; }, [](auto& r, double v) { r.change = v; }, false),
      recordCase<WeeklySummaryModel>(
          "WeeklySummaryModel", "WeeklySummaryModel(id: w1, weekStartDate: ", summary,
          [](auto& r) { r.topGainers.push_back(r.topGainers.front()); },
          [](auto& r, double v) { r.closingIndex = v; }, false),
      recordCase<NepseNewsModel>(
          "NepseNewsModel", "NepseNewsModel(id: n1, title: , content: ", news,
          [](auto& r) { std::swap(r.affectedStocks[0], r.affectedStocks[1]); },
          [](auto& r, double) { r.title = "same"; }, true),
      recordCase<WatchlistStock>(
          "WatchlistStock", "WatchlistStock(symbol: HDL, name: Himalayan, currentPrice: 1200.0",
          entry, [](auto& r) { r.triggerType = TriggerType::breakout; },
          [](auto& r, double v) { r.supportLevel = v; }, true),
      recordCase<WeeklyWatchlistModel>(
          "WeeklyWatchlistModel", "WeeklyWatchlistModel(id: l1, weekStartDate: ", watchlist,
          [](auto& r) { r.summary = "Quiet week"; },
          [](auto& r, double v) { r.stocks.front().resistanceLevel = v; }, true),
      recordCase<BreakoutAlertModel>(
          "BreakoutAlertModel", "BreakoutAlertModel(id: a1, symbol: , stockName: ", alert,
          [](auto& r) { std::swap(r.targets[0], r.targets[1]); },
          [](auto& r, double v) { r.buyLevel = v; }, true),
      recordCase<StocksNearSupportModel>(
          "StocksNearSupportModel", "StocksNearSupportModel(id: p1, date: ", support,
          [](auto& r) { r.trendDirection = "Uptrend"; },
          [](auto& r, double v) { r.nextSupport = v; }, false),
      recordCase<BreakableResistanceModel>(
          "BreakableResistanceModel", "BreakableResistanceModel(id: p1, date: ", resistance,
          [](auto& r) { r.targetLevels = {600}; },
          [](auto& r, double v) { r.closingResistance = v; }, false),
      recordCase<StrongConsolidationModel>(
          "StrongConsolidationModel", "StrongConsolidationModel(id: p1, date: ", box,
          [](auto& r) { r.consolidationDays = 12; },
          [](auto& r, double v) { r.consolidationRangeUpper = v; }, false),
      recordCase<BreakoutStockModel>(
          "BreakoutStockModel", "BreakoutStockModel(id: p1, date: ", breakout,
          [](auto& r) { r.emaConfirmation = true; }, [](auto& r, double v) { r.dayLow = v; }, true),
      recordCase<WeeklyTradeSetupModel>(
          "WeeklyTradeSetupModel", "WeeklyTradeSetupModel(id: p1, date: ", setup,
          [](auto& r) { r.tradeType = TradeType::positional; },
          [](auto& r, double v) { r.minorSupport = v; }, true),
      recordCase<SipStockModel>(
          "SipStockModel", "SipStockModel(id: p1, stockSymbol: NABIL, stockName: , ", sip,
          [](auto& r) { r.reasons.push_back("Growth"); },
          [](auto& r, double v) { r.targetPrice = v; }, true),
      recordCase<InvestmentStockModel>(
          "InvestmentStockModel", "InvestmentStockModel(id: p1, stockSymbol: NABIL, stockName: , ",
          invest, [](auto& r) { r.remarks = "Watch the payout"; },
          [](auto& r, double v) { r.pe = v; }, false),
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text();
    // With start position 0, rfind can only match at the very beginning, so a result of 0 means
    // the text starts as expected; otherwise it is npos.
    EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << text;
    EXPECT_EQ(text.back(), ')');
    EXPECT_TRUE(c.copyEqualAndHashedAlike());
    EXPECT_TRUE(c.changedDiffers());
    // Compared in both directions: a record that starts to match NaN fails just like one that
    // stops matching it.
    EXPECT_EQ(c.nanCopyEqual(), c.nanMatches);
  }

  // Whole text forms: enumerations by their name, lists in brackets, absent values as null.
  news.impactType = ImpactType::positive;
  // Both required dates are set because the whole text is compared and would otherwise contain
  // their default values.
  news.publishedDate = day;
  news.createdAt = day;
  EXPECT_EQ(news.toString(),
            "NepseNewsModel(id: n1, title: , content: , marketImpact: , impactType: "
            "ImpactType.positive, affectedSectors: [], affectedStocks: [NABIL, HDL], sourceUrl: "
            "null, publishedDate: 2025-01-05T00:00:00.000Z, isPublished: false, createdAt: "
            "2025-01-05T00:00:00.000Z, updatedAt: null, createdBy: )");
  // The risk level is not set anywhere, so the text shows its default, medium, next to the status
  // that is set here.
  alert.createdAt = day;
  alert.status = AlertStatus::targetHit;
  EXPECT_EQ(alert.toString(),
            "BreakoutAlertModel(id: a1, symbol: , stockName: , pattern: , buyLevel: 0.0, "
            "stopLoss: 0.0, targets: [512.5, 540.0], riskLevel: RiskLevel.medium, reasoning: , "
            "technicalAnalysis: null, status: AlertStatus.targetHit, isPublished: false, "
            "publishedAt: null, expiresAt: null, createdAt: 2025-01-05T00:00:00.000Z, updatedAt: "
            "null, createdBy: )");
  EXPECT_EQ(sip.toString(),
            "SipStockModel(id: p1, stockSymbol: NABIL, stockName: , suggestedSipAmount: 0.0, "
            "targetPrice: 0.0, targetDuration: , reasons: [Steady dividends], remarks: null, "
            "isPublished: false, publishedAt: null, createdAt: 2025-01-05T00:00:00.000Z, "
            "updatedAt: null, createdBy: )");
  // The default trigger is technical, and the two levels that were never set print as 0.0.
  EXPECT_EQ(watchlist.stocks.front().toString(),
            "WatchlistStock(symbol: HDL, name: Himalayan, currentPrice: 1200.0, reason: , "
            "triggerType: TriggerType.technical, supportLevel: 0.0, resistanceLevel: 0.0)");
  // Equal records hash alike whatever the sign of a zero.
  StockSummary negativeZero = gainer;
  // -0.0 and 0.0 compare equal but differ in their bits, so a hash over the raw bits would tell
  // two equal records apart.
  negativeZero.change = -0.0;
  StockSummary zero = gainer;
  zero.change = 0.0;
  EXPECT_EQ(negativeZero, zero);
  EXPECT_EQ(negativeZero.hash(), zero.hash());
}

}  // namespace
}  // namespace veltaro

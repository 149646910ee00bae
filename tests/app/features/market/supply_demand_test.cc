/*
 * Checks the supply and demand lists from the raw reply up to the provider that loads, retries and
 * refreshes them, and the reading of company news items. The provider asks SupplyDemandService,
 * which calls the CloudFunctions it was given, here a fake whose reply the tests swap between
 * loads. Loads finish through the event loop, so a test pumps until the state it waits for is
 * there. Retry waits and the clock of the live reload come from supplyDemandTimersProvider, which
 * lets tests fire timers and move time by hand.
 */
#include "app/features/market/models/supply_demand.h"

#include <gtest/gtest.h>

#include "app/core/models/json_fields.h"
#include "app/core/services/app_logger.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Gives the message of the exception thrown, or an empty string when the reply is accepted, so a
// reply that should fail but is read without error also fails the comparison.
std::string failureOf(const json& data) {
  try {
    readSupplyDemandReply(data);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(SupplyDemandTest, ReplyFailuresAndDefaults) {
  EXPECT_EQ(failureOf({{"success", false}}), "Failed to fetch supply/demand data");
  EXPECT_EQ(failureOf({{"success", false}, {"error", "Market closed"}}), "Market closed");
  // Only the start of the message is compared, since rfind with position 0 can match nowhere else.
  EXPECT_EQ(failureOf(json::array()).rfind("Unexpected response format: ", 0), 0u);
  // A missing "success" is not a failure; only the explicit false above is.
  EXPECT_EQ(readSupplyDemandReply(json::object()), SupplyDemandResponse{});
  EXPECT_THROW(readSupplyDemandReply({{"data", {{"supplyList", "x"}}}}), JsonConversionError);
  EXPECT_THROW(readSupplyDemandReply({{"data", {{"demandList", {1}}}}}), JsonConversionError);
}

TEST(SupplyDemandTest, ItemsAreReadStrictly) {
  const SupplyDemandResponse r =
      readSupplyDemandReply({{"success", true},
                             {"data",
                              {{"demandList",
                                {{{"symbol", "NABIL"},
                                  {"securityName", "Nabil"},
                                  {"totalQuantity", 1200},
                                  {"totalOrder", 12},
                                  {"securityId", 131}}}},
                               {"supplyList", {{{"totalQuantity", 5}}}}}}});
  ASSERT_EQ(r.demandList.size(), 1u);
  EXPECT_EQ(r.demandList[0], (SupplyDemandItem{"NABIL", "Nabil", 1200, 12}));
  ASSERT_EQ(r.supplyList.size(), 1u);
  EXPECT_EQ(r.supplyList[0].symbol, "");
  // 1200.0 is a floating-point number in JSON and is refused although its value is whole.
  EXPECT_THROW(SupplyDemandItem::fromJson({{"totalQuantity", 1200.0}}), JsonConversionError);
  // The securityId has its type checked too, even though the item above equals one built without
  // it.
  EXPECT_THROW(SupplyDemandItem::fromJson({{"securityId", "131"}}), JsonConversionError);
  EXPECT_EQ(SupplyDemandItem::fromJson(r.demandList[0].toJson()), r.demandList[0]);
}

TEST(SupplyDemandTest, CompanyNewsDateAndPlainBody) {
  CompanyNewsItem item =
      CompanyNewsItem::fromJson({{"headline", nullptr},
                                 {"modifiedDate", "2025-01-05T10:20:30"},
                                 {"submittedDate", ""},
                                 {"body", "<p>First  sentence.</p>\n<br/>\tSecond sentence. <b>"},
                                 {"id", 7},
                                 {"newsType", 3}});
  // A null headline reads as empty text, and the numeric newsType becomes the text "3".
  EXPECT_EQ(item.headline, "");
  EXPECT_EQ(item.newsType, "3");
  // The submitted date is empty, so the modified date stands in, cut to its day. Once a submitted
  // date is set below, it takes precedence.
  EXPECT_EQ(item.displayDate(), "2025-01-05");
  // Tags go, each run of spaces, tabs and line breaks becomes one space, and the ends are trimmed.
  EXPECT_EQ(item.plainBody(), "First sentence. Second sentence.");
  item.submittedDate = "2025-01-06";
  EXPECT_EQ(item.displayDate(), "2025-01-06");
  EXPECT_EQ(CompanyNewsItem{}.displayDate(), "");
  EXPECT_EQ(CompanyNewsItem{}.plainBody(), "");
  EXPECT_EQ(CompanyNewsItem::fromJson(item.toJson()), item);
}

// Answers inside call() itself, with whatever `reply` holds at that moment, so a test sets the
// reply before it triggers a load. The supply and demand function is called without arguments,
// hence the check for null data.
class FakeFunctions : public CloudFunctions {
 public:
  void call(const std::string& name, const CloudJson& data,
            CloudCallback<CloudJson> done) override {
    calls.push_back(name);
    EXPECT_TRUE(data.is_null());
    done(reply);
  }
  CloudResult<CloudJson> reply = CloudJson::object();
  std::vector<std::string> calls;
};

TEST(SupplyDemandTest, ProviderLoadsOncePerBuildAndReportsFailures) {
  auto functions = std::make_shared<FakeFunctions>();
  functions->reply =
      CloudJson{{"success", true}, {"data", {{"supplyList", {{{"symbol", "HDL"}}}}}}};
  ProviderContainer container({supplyDemandServiceProvider.overrideWithValue(
      std::make_shared<SupplyDemandService>(functions))});
  // The subscription is held to the end of the test because the provider drops its pending work
  // once its listener is gone, as the retry test shows with sub.close().
  auto sub = container.listen(supplyDemandProvider, [](const auto&) {});
  auto settled = [&] {
    return test::pumpUntil([&] { return !container.read(supplyDemandProvider).isLoading(); });
  };
  ASSERT_TRUE(settled());
  ASSERT_TRUE(container.read(supplyDemandProvider).isSuccess());
  EXPECT_EQ(container.read(supplyDemandProvider).data()->supplyList[0].symbol, "HDL");
  EXPECT_EQ(functions->calls, std::vector<std::string>{"get_supply_demand"});

  functions->reply = CloudError{"unavailable", "The service is unavailable"};
  // The wait in settled() depends on the provider reading as loading after this; if the old
  // success still showed, the wait would end at once on the previous result.
  container.invalidate(supplyDemandProvider);
  ASSERT_TRUE(settled());
  ASSERT_TRUE(container.read(supplyDemandProvider).isError());
  EXPECT_EQ(container.read(supplyDemandProvider).errorValue()->message,
            "The service is unavailable");
  functions->reply = CloudJson{{"success", false}};
  container.invalidate(supplyDemandProvider);
  ASSERT_TRUE(settled());
  EXPECT_EQ(container.read(supplyDemandProvider).errorValue()->message,
            "Failed to fetch supply/demand data");
  // One call for the first build and one for each invalidate. The two failures have not led to a
  // retry yet, as the first one is due only after 5,000 ms.
  EXPECT_EQ(functions->calls.size(), 3u);
}

// Keeps warnings and drops every other level, so the size of the list counts warnings alone.
struct WarningLog : LogSink {
  std::vector<std::string> warnings;
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string& text) override { warnings.push_back(text); }
  void error(const std::string&, const std::optional<std::string>&,
             const std::optional<std::string>&) override {}
};

// A failed call is tried again on its own with a growing wait, and logged once.
TEST(SupplyDemandTest, AFailureIsRetriedWithBackOffAndLoggedOnce) {
  auto functions = std::make_shared<FakeFunctions>();
  functions->reply = CloudError{"unavailable", "The service is unavailable"};
  auto timers = std::make_shared<test::ManualTimers>();
  auto log = std::make_shared<WarningLog>();
  // The sink is set for the whole process, not for this container, so it is put back to null below
  // before other tests log.
  AppLogger::setSinkForTesting(log);
  ProviderContainer container(
      {supplyDemandServiceProvider.overrideWithValue(
           std::make_shared<SupplyDemandService>(functions)),
       supplyDemandTimersProvider.overrideWithValue(std::shared_ptr<TimerSource>(timers))});
  auto sub = container.listen(supplyDemandProvider, [](const auto&) {});
  for (std::size_t tries = 1; tries <= 6; ++tries) {
    // A waiting timer shows that the latest call has failed and its retry is planned. Exactly one
    // may wait: a second would mean retries pile up.
    ASSERT_TRUE(test::pumpUntil([&] { return timers->timers.size() == 1; })) << tries;
    EXPECT_TRUE(container.read(supplyDemandProvider).isError());
    EXPECT_EQ(functions->calls.size(), tries);
    // The sixth timer is left waiting so that the reply can be changed to a success before the
    // seventh call goes out.
    if (tries < 6) timers->fireAll();
  }
  // The wait doubles from 5,000 ms and is capped at 60,000: after 40,000 the next would be 80,000,
  // so it stays at 60,000.
  EXPECT_EQ(timers->delays, (std::vector<long long>{5000, 10000, 20000, 40000, 60000, 60000}));
  functions->reply =
      CloudJson{{"success", true}, {"data", {{"demandList", {{{"symbol", "NABIL"}}}}}}};
  timers->fireAll();
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(supplyDemandProvider).isSuccess(); }));
  EXPECT_TRUE(timers->timers.empty());
  AppLogger::setSinkForTesting(nullptr);
  // Six failures in a row gave this one warning.
  EXPECT_EQ(log->warnings.size(), 1u);
  // Gone from the screen: no retry is left waiting.
  functions->reply = CloudError{"unavailable", "down"};
  container.invalidate(supplyDemandProvider);
  ASSERT_TRUE(test::pumpUntil([&] { return timers->timers.size() == 1; }));
  // Closing the only listener lets the provider go, and its waiting retry with it. The timer may
  // go a little later than the call, so the test pumps for it.
  sub.close();
  ASSERT_TRUE(test::pumpUntil([&] { return timers->timers.empty(); }));
}

// Timers on a clock the test moves.
struct ClockTimers : test::ManualTimers {
  // Moving this changes only what now() returns; it fires no timer.
  TimePoint at{};
  TimePoint now() const override { return at; }
};

// The live refresh asks again only 45 seconds after the last lists came, however they came (a
// first load, a reload from the page's refresh button, a quiet refresh), and never while a load
// runs.
TEST(SupplyDemandTest, ALiveReloadIsDueFortyFiveSecondsAfterTheLastListsCame) {
  auto functions = std::make_shared<FakeFunctions>();
  functions->reply =
      CloudJson{{"success", true}, {"data", {{"supplyList", {{{"symbol", "HDL"}}}}}}};
  auto timers = std::make_shared<ClockTimers>();
  ProviderContainer container(
      {supplyDemandServiceProvider.overrideWithValue(
           std::make_shared<SupplyDemandService>(functions)),
       supplyDemandTimersProvider.overrideWithValue(std::shared_ptr<TimerSource>(timers))});
  auto sub = container.listen(supplyDemandProvider, [](const auto&) {});
  auto due = [&] { return container.notifier(supplyDemandProvider).dueForLiveReload(); };
  EXPECT_FALSE(due());  // the first load runs
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(supplyDemandProvider).isSuccess(); }));
  EXPECT_FALSE(due());
  // 44 seconds is too early and one more makes it due, so the limit of 45 is inclusive.
  timers->at += std::chrono::seconds(44);
  EXPECT_FALSE(due());
  timers->at += std::chrono::seconds(1);
  EXPECT_TRUE(due());

  // The refresh button's reload: loading, then 45 seconds from its lists.
  container.invalidate(supplyDemandProvider);
  EXPECT_FALSE(due());
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(supplyDemandProvider).isSuccess(); }));
  timers->at += std::chrono::seconds(30);
  // 75 seconds have passed since the first lists but 30 since the reload's, so this holds only if
  // the reload restarted the count.
  EXPECT_FALSE(due());
  timers->at += std::chrono::seconds(15);
  ASSERT_TRUE(due());

  bool done = false;
  container.notifier(supplyDemandProvider).refreshQuietly([&] { done = true; });
  // Waits on the callback and not on isSuccess(), which the lists already shown could satisfy
  // before the refresh ends. The callback runs after a failed refresh as well.
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  EXPECT_FALSE(due());
  // A quiet refresh that fails keeps the lists and the time they came.
  functions->reply = CloudError{"unavailable", "down"};
  timers->at += std::chrono::seconds(45);
  done = false;
  container.notifier(supplyDemandProvider).refreshQuietly([&] { done = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  EXPECT_TRUE(container.read(supplyDemandProvider).isSuccess());
  // Had the failure counted as new lists, the 45 seconds would have started again and this would
  // be false.
  EXPECT_TRUE(due());
  // The first load, the button's reload and two quiet refreshes; asking whether a reload is due
  // makes no call.
  EXPECT_EQ(functions->calls.size(), 4u);
}

}  // namespace
}  // namespace veltaro

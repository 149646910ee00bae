/*
 * Drives the trading desk's pins against a store that answers only on demand, so the moments
 * between a request and its reply can be tested. A toggle waits for the saved list, changes it in
 * memory and writes the whole list back as a JSON array of titles. The fake store queues its
 * replies, and completeAll runs them, so the tests look at the state on both sides of that call.
 * Storage and log sink belong to the fixture and outlive a container that a test replaces or
 * drops.
 */
#include "app/features/services/notifiers/trading_desk_notifier.h"

#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/core/services/app_logger.h"

namespace veltaro {
namespace {

// A store whose reads and writes complete only when the test says so.
class ManualSecureStorage : public SecureStorage {
 public:
  std::optional<std::string> stored;
  // Replies wait here in the order of the requests. The failure flags and the stored value are
  // looked at when a reply runs, not when the call is made, so a test can still change them in
  // between.
  std::deque<std::function<void()>> pending;
  // Filled when a write is requested, even if it fails later, so the size tells how many writes
  // were started.
  std::vector<std::string> writes;
  bool failReads = false;
  bool failWrites = false;

  void read(const std::string& key,
            std::function<void(Outcome<std::optional<std::string>>)> done) override {
    EXPECT_EQ(key, "customTradingDeskItems");
    pending.push_back([this, done] {
      if (failReads) {
        done(Outcome<std::optional<std::string>>::failure(
            std::make_exception_ptr(std::runtime_error("keyring locked"))));
      } else {
        done(Outcome<std::optional<std::string>>::success(stored));
      }
    });
  }
  void write(const std::string& key, const std::string& value,
             std::function<void(Outcome<void>)> done) override {
    EXPECT_EQ(key, "customTradingDeskItems");
    writes.push_back(value);
    pending.push_back([this, value, done] {
      if (failWrites) {
        done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("denied"))));
        return;
      }
      // Set only on success and before the callback, which therefore already finds the new value
      // in the store.
      stored = value;
      done(Outcome<void>::success());
    });
  }
  void completeAll() {
    while (!pending.empty()) {
      // Taken off the queue before it runs, because its callback may queue more work. The loop
      // carries on through that work too, so one call can take a toggle through its read and then
      // its write.
      auto next = std::move(pending.front());
      pending.pop_front();
      next();
    }
  }
};

class WarningSink : public LogSink {
 public:
  std::vector<std::string> warnings;
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string& t) override { warnings.push_back(t); }
  void error(const std::string& t, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    // Errors are collected in the same list, so a test sees either level there.
    warnings.push_back(t);
  }
};

struct DeskFixture : ::testing::Test {
  std::shared_ptr<ManualSecureStorage> storage = std::make_shared<ManualSecureStorage>();
  std::shared_ptr<WarningSink> sink = std::make_shared<WarningSink>();
  std::unique_ptr<ProviderContainer> container;
  ProviderSubscription watch;

  void SetUp() override {
    AppLogger::setSinkForTesting(sink);
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{tradingDeskStorageProvider.overrideWithValue(
            std::static_pointer_cast<SecureStorage>(storage))});
    watch = container->listen(tradingDeskProvider, [](const auto&) {});
  }
  // The sink is set on the logger class, not on the container, so it has to be taken off here or
  // later tests would go on logging to it.
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }

  TradingDeskNotifier& desk() { return container->notifier(tradingDeskProvider); }
  const std::vector<std::string>& pinned() { return container->read(tradingDeskProvider); }

  // Toggles and completes the store's work; the result, or none for a failure.
  std::optional<TradingDeskToggle> toggle(const std::string& title) {
    std::optional<Outcome<TradingDeskToggle>> out;
    desk().toggleService(title, [&](Outcome<TradingDeskToggle> r) { out = std::move(r); });
    storage->completeAll();
    // A callback that never came fails the test. A callback that brought a failure only gives
    // nullopt, so a test can expect it.
    EXPECT_TRUE(out.has_value());
    if (!out || !out->ok()) return std::nullopt;
    return out->value();
  }
  std::vector<std::string> deskTitles() {
    std::vector<std::string> out;
    for (const ServiceItem* item : desk().getTradingDeskItems()) out.push_back(item->title);
    return out;
  }
};

TEST_F(DeskFixture, PinUnpinAndTheLimit) {
  EXPECT_EQ(toggle("Watchlist"), TradingDeskToggle::notAllowed);  // a fixed tool
  EXPECT_TRUE(storage->writes.empty());

  EXPECT_EQ(toggle("RSI Filter"), TradingDeskToggle::added);
  EXPECT_EQ(storage->stored, R"(["RSI Filter"])");
  EXPECT_EQ(deskTitles(), (std::vector<std::string>{"Portfolio", "Watchlist", "Trade Notes",
                                                    "Stock Alerts", "RSI Filter"}));
  EXPECT_TRUE(desk().isSelected("RSI Filter"));
  // Portfolio is on the desk, but as a fixed tool; isSelected answers for pins alone.
  EXPECT_FALSE(desk().isSelected("Portfolio"));

  // Seven more after RSI Filter make eight pins, which is the limit. The four fixed tools do not
  // count towards it.
  for (const char* t : {"Market Heatmap", "Calculator", "News", "Top Brokers", "Smart Money",
                        "Risk Reward", "Floor Sheet"}) {
    EXPECT_EQ(toggle(t), TradingDeskToggle::added) << t;
  }
  EXPECT_TRUE(desk().isFull());
  const auto writesBefore = storage->writes.size();
  EXPECT_EQ(toggle("Education"), TradingDeskToggle::full);
  EXPECT_EQ(storage->writes.size(), writesBefore);
  EXPECT_EQ(toggle("Calculator"), TradingDeskToggle::removed);  // unpinning works when full
  EXPECT_EQ(pinned().size(), 7u);
  // Pinning again puts it last.
  EXPECT_EQ(toggle("Calculator"), TradingDeskToggle::added);
  EXPECT_EQ(pinned().back(), "Calculator");
  EXPECT_EQ(nlohmann::json::parse(*storage->stored).size(), 8u);
}

TEST_F(DeskFixture, LoadsTheSavedDeskAsStored) {
  storage->stored = R"(["Market Heatmap","Gone Tool","Market Heatmap"])";
  bool loaded = false;
  desk().init([&](bool ok) { loaded = ok; });
  desk().init();  // a second call starts no second read
  ASSERT_EQ(storage->pending.size(), 1u);
  EXPECT_TRUE(pinned().empty());  // until the load is over
  storage->completeAll();
  EXPECT_TRUE(loaded);
  // All three stored titles stay in the pinned list, the unknown and the repeated one included.
  // They are sorted out only when the desk's items are built.
  EXPECT_EQ(pinned().size(), 3u);
  // A title the catalogue lacks is skipped on the desk; one stored twice shows twice.
  EXPECT_EQ(deskTitles(),
            (std::vector<std::string>{"Portfolio", "Watchlist", "Trade Notes", "Stock Alerts",
                                      "Market Heatmap", "Market Heatmap"}));
  // One toggle removes only the first match, so the second Market Heatmap stays, and so does the
  // title the catalogue lacks.
  EXPECT_EQ(toggle("Market Heatmap"), TradingDeskToggle::removed);
  EXPECT_EQ(pinned(), (std::vector<std::string>{"Gone Tool", "Market Heatmap"}));
}

TEST_F(DeskFixture, APinWhileLoadingLandsOnTopOfTheSavedDesk) {
  storage->stored = R"(["News"])";
  std::optional<TradingDeskToggle> result;
  // The saved list has not arrived yet. Writing at once would store Calculator alone and lose
  // News, so the change has to wait for the read.
  desk().toggleService("Calculator", [&](Outcome<TradingDeskToggle> r) { result = r.value(); });
  storage->completeAll();
  EXPECT_EQ(result, TradingDeskToggle::added);
  EXPECT_EQ(storage->stored, R"(["News","Calculator"])");
}

TEST_F(DeskFixture, BadSavedValuesLeaveAnEmptyDeskAndAWarning) {
  // An object, text that is no JSON, and a list with a number in it. In the last, one bad element
  // rejects the whole list: "ok" is not kept.
  for (const char* bad : {R"({"a":1})", "not json", R"(["ok", 3])"}) {
    SCOPED_TRACE(bad);
    // A new container gives each value a notifier that has not loaded yet. Storage and sink carry
    // over, which is why the writes are cleared and only the last warning is looked at.
    SetUp();
    storage->stored = bad;
    storage->writes.clear();
    desk().init();
    storage->completeAll();
    EXPECT_TRUE(pinned().empty());
    ASSERT_FALSE(sink->warnings.empty());
    EXPECT_NE(sink->warnings.back().find("TradingDeskNotifier: could not read saved desk: "),
              std::string::npos);
    EXPECT_TRUE(storage->writes.empty());  // nothing written back until the next toggle
  }
}

TEST_F(DeskFixture, AnUnreadableStoreIsNeverOverwritten) {
  storage->stored = R"(["News","Calculator"])";
  storage->failReads = true;
  // Unlike bad JSON, a failed read makes the toggle itself fail. The saved titles are unknown at
  // this point, and a write would replace News and Calculator with Risk Reward alone.
  EXPECT_EQ(toggle("Risk Reward"), std::nullopt);  // fails, nothing changes
  EXPECT_TRUE(storage->writes.empty());
  EXPECT_TRUE(pinned().empty());
  // The next attempt reads again.
  storage->failReads = false;
  EXPECT_EQ(toggle("Risk Reward"), TradingDeskToggle::added);
  EXPECT_EQ(storage->stored, R"(["News","Calculator","Risk Reward"])");
}

TEST_F(DeskFixture, AFailedWriteKeepsTheChangeAndReportsIt) {
  storage->failWrites = true;
  EXPECT_EQ(toggle("News"), std::nullopt);
  // The pin is not rolled back when the store refuses it. Each write carries the whole list, so
  // the next one that succeeds saves News as well.
  EXPECT_EQ(pinned(), (std::vector<std::string>{"News"}));
  storage->failWrites = false;
  EXPECT_EQ(toggle("Calculator"), TradingDeskToggle::added);
  EXPECT_EQ(storage->stored, R"(["News","Calculator"])");
}

TEST_F(DeskFixture, QuickTogglesBuildOnEachOtherAndWriteInOrder) {
  // Loading first leaves only writes in the queue for the checks below.
  desk().init();
  storage->completeAll();
  std::vector<TradingDeskToggle> results;
  auto record = [&](Outcome<TradingDeskToggle> r) { results.push_back(r.value()); };
  desk().toggleService("News", record);
  desk().toggleService("Calculator", record);
  // No write has completed yet, but this toggle must still find News pinned to come out as a
  // removal.
  desk().toggleService("News", record);
  // One write at a time: the second starts only after the first completed.
  EXPECT_EQ(storage->writes.size(), 1u);
  storage->completeAll();
  EXPECT_EQ(results,
            (std::vector<TradingDeskToggle>{TradingDeskToggle::added, TradingDeskToggle::added,
                                            TradingDeskToggle::removed}));
  // Each write holds the list as it stood after its own toggle. None are merged or skipped, and
  // the last one decides what stays stored.
  EXPECT_EQ(storage->writes, (std::vector<std::string>{R"(["News"])", R"(["News","Calculator"])",
                                                       R"(["Calculator"])"}));
  EXPECT_EQ(storage->stored, R"(["Calculator"])");
}

TEST_F(DeskFixture, ADisposedDeskRefusesAndAStartedWriteStillLands) {
  std::optional<TradingDeskToggle> result;
  desk().toggleService("News", [&](Outcome<TradingDeskToggle> r) { result = r.value(); });
  container.reset();  // the desk goes while its load runs
  // The answer comes with the disposal, before the store replies, so a waiting caller is not left
  // without a result.
  EXPECT_EQ(result, TradingDeskToggle::notAllowed);
  // The read still completes with the notifier gone, and its reply must not lead to a write.
  storage->completeAll();
  EXPECT_TRUE(storage->writes.empty());

  SetUp();
  desk().init();
  storage->completeAll();
  // Clears the refusal from the first half, so the check below can only pass on a new answer.
  result.reset();
  desk().toggleService("News", [&](Outcome<TradingDeskToggle> r) { result = r.value(); });
  container.reset();  // gone while the write runs
  storage->completeAll();
  // Here the write had already been handed to the store, so it finishes and its caller is told,
  // even with no notifier left.
  EXPECT_EQ(result, TradingDeskToggle::added);
  EXPECT_EQ(storage->stored, R"(["News"])");
}

TEST(TradingDeskMessageTest, SentencesByResult) {
  EXPECT_EQ(tradingDeskToggleMessage(TradingDeskToggle::added, "RSI Filter"),
            (TradingDeskMessage{"RSI Filter pinned to your desk", false}));
  EXPECT_EQ(tradingDeskToggleMessage(TradingDeskToggle::removed, "RSI Filter"),
            (TradingDeskMessage{"RSI Filter removed from your desk", false}));
  // Of these messages only the full desk sets the flag, and it leaves out the tool's title.
  EXPECT_EQ(tradingDeskToggleMessage(TradingDeskToggle::full, "RSI Filter"),
            (TradingDeskMessage{"Your desk is full. Remove one to add another.", true}));
  // A refused toggle has no message, so a caller has to expect an empty result.
  EXPECT_EQ(tradingDeskToggleMessage(TradingDeskToggle::notAllowed, "Watchlist"), std::nullopt);
}

}  // namespace
}  // namespace veltaro

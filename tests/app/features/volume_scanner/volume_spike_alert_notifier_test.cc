// The volume-spike alert sheet's state: options that fail fall back quietly, a saved alert is
// always sent switched on, and save and remove change the held state only when they succeed.
#include "app/features/volume_scanner/notifiers/volume_spike_alert_notifier.h"

#include <gtest/gtest.h>

#include "app/core/errors/message_exception.h"
#include "app/features/volume_scanner/repositories/volume_spike_alert_repository.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Answers inside the call itself, so done has already run when save() or remove() returns and the
// tests need not pump for those results.
class ScriptedAlertRepository : public VolumeSpikeAlertRepository {
 public:
  ScriptedAlertRepository() : VolumeSpikeAlertRepository(nullptr) {}
  bool optionsFail = false;
  std::optional<VolumeSpikeConfig> stored;
  bool writesFail = false;
  // Holds accepted saves; a refused one returns before it is recorded.
  std::vector<VolumeSpikeConfig> puts;
  // Lets a test tell whether a save led to another read of the stored alert.
  int configReads = 0;

  void getConfig(LifetimeToken,
                 std::function<void(Outcome<std::optional<VolumeSpikeConfig>>)> done) override {
    ++configReads;
    done(Outcome<std::optional<VolumeSpikeConfig>>::success(stored));
  }
  void getOptions(LifetimeToken, std::function<void(Outcome<VolumeSpikeOptions>)> done) override {
    if (optionsFail) return done(Outcome<VolumeSpikeOptions>::failure(fault()));
    // The 9 marks these options, so a test can see that they are still held after a save.
    done(Outcome<VolumeSpikeOptions>::success({.defaultPeriod = 9}));
  }
  void putConfig(const VolumeSpikeConfig& c, LifetimeToken,
                 std::function<void(Outcome<void>)> done) override {
    if (writesFail) return done(Outcome<void>::failure(fault()));
    puts.push_back(c);
    done(Outcome<void>::success());
  }
  void deleteConfig(LifetimeToken, std::function<void(Outcome<void>)> done) override {
    done(writesFail ? Outcome<void>::failure(fault()) : Outcome<void>::success());
  }
  // One failure serves options, save and delete alike, so its text speaks of saving in all three
  // cases.
  static std::exception_ptr fault() {
    return std::make_exception_ptr(
        MessageException("Failed to save volume-spike config (status 400)."));
  }
};

class VolumeSpikeAlertNotifierTest : public ::testing::Test {
 protected:
  // Not done in SetUp, because listening makes the provider load at once or soon after, and a test
  // must set the repository's answers before that.
  void start() {
    sub_ = container_.listen(volumeSpikeAlertProvider,
                             [](const AsyncValue<VolumeSpikeAlertState>&) {});
    ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading(); }));
  }
  const AsyncValue<VolumeSpikeAlertState>& state() {
    return container_.read(volumeSpikeAlertProvider);
  }
  VolumeSpikeAlertNotifier& notifier() { return container_.notifier(volumeSpikeAlertProvider); }

  std::shared_ptr<ScriptedAlertRepository> repo_ = std::make_shared<ScriptedAlertRepository>();
  ProviderContainer container_{{volumeSpikeAlertRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<VolumeSpikeAlertRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(VolumeSpikeAlertNotifierTest, OptionsThatFailGiveTheBuiltInOnes) {
  repo_->optionsFail = true;
  start();
  // Failing options do not turn the whole state into an error: the sheet still has data, with the
  // built-in options and no alert.
  ASSERT_TRUE(state().hasData());
  EXPECT_EQ(state().value()->options, VolumeSpikeOptions::builtIn());
  EXPECT_FALSE(state().value()->config);
}

// An alert stored without "enabled" reads as off; saving it from the sheet sends it on.
TEST_F(VolumeSpikeAlertNotifierTest, SavingSendsTheAlertOnAndHoldsIt) {
  repo_->stored = VolumeSpikeConfig{.multiplier = 3.0};
  start();
  ASSERT_FALSE(state().value()->config->enabled);
  std::optional<Outcome<void>> result;
  // copyWith changes the direction and leaves enabled false, so it is the notifier that switches
  // the alert on before sending it.
  notifier().save(state().value()->config->copyWith("bullish"),
                  [&](Outcome<void> r) { result.emplace(std::move(r)); });
  ASSERT_TRUE(result && result->ok());
  ASSERT_EQ(repo_->puts.size(), 1u);
  EXPECT_TRUE(repo_->puts[0].enabled);
  EXPECT_EQ(repo_->puts[0].direction, "bullish");
  // The state takes over the alert as it was sent, enabled included, without reading it back from
  // the repository.
  EXPECT_EQ(state().value()->config, repo_->puts[0]);
  EXPECT_EQ(repo_->configReads, 1);  // no new read
  EXPECT_EQ(state().value()->options.defaultPeriod, 9);

  // A refused delete reports its failure and leaves the alert in place.
  repo_->writesFail = true;
  result.reset();
  notifier().remove([&](Outcome<void> r) { result.emplace(std::move(r)); });
  ASSERT_TRUE(result && !result->ok());
  EXPECT_TRUE(state().value()->config);
  repo_->writesFail = false;
  // The callback may be left out. This time the delete succeeds, and the state drops the alert.
  notifier().remove();
  EXPECT_FALSE(state().value()->config);
}

}  // namespace
}  // namespace veltaro

#include "app/features/desk_alerts/notifiers/switched_off_alerts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/features/auth/utils/logout_flow.h"
#include "app/features/notifications/repositories/desk_prefs.h"

namespace veltaro {
namespace {

using nlohmann::json;

// The desktop preferences as the app's box keeps them, whose reads can be held back until the
// test lets them answer (the box is still opening), and whose writes can be held on their way to
// the disk (queued behind others on the store's worker).
class HeldPrefs : public MemoryDeskPrefs {
 public:
  void read(const std::string& key, std::function<void(std::optional<json>)> done) override {
    if (!holdReads) return MemoryDeskPrefs::read(key, std::move(done));
    held.push_back([this, key, done] { MemoryDeskPrefs::read(key, done); });
  }
  void write(const std::string& key, json value, std::function<void()> onDisk = {}) override {
    if (!holdWrites) return MemoryDeskPrefs::write(key, std::move(value), std::move(onDisk));
    queued.push_back([this, key, value, onDisk] { MemoryDeskPrefs::write(key, value, onDisk); });
  }
  void release() {
    auto answers = std::move(held);
    held.clear();
    for (auto& answer : answers) answer();
  }
  void landWrites() {
    auto writes = std::move(queued);
    queued.clear();
    for (auto& w : writes) w();
  }
  bool holdReads = false;
  bool holdWrites = false;
  std::vector<std::function<void()>> held;
  std::vector<std::function<void()>> queued;
};

// One run of the program on one data folder: its own container over the folder's preferences,
// with whoever `uid` names signed in.
struct ProgramRun {
  ProgramRun(std::shared_ptr<HeldPrefs> prefs, std::shared_ptr<std::string> uid)
      : container({deskPrefsProvider.overrideWithValue(std::shared_ptr<DeskPrefs>(prefs)),
                   switchedOffAlertsUidProvider.overrideWithValue(
                       std::function<std::string()>([uid] { return *uid; }))}) {}
  SwitchedOffAlertsNotifier& store() { return container.notifier(switchedOffAlertsProvider); }
  const std::vector<WatchlistItem>& copies() { return container.read(switchedOffAlertsProvider); }
  ProviderContainer container;
};

WatchlistItem alertOn(const std::string& list, const std::string& symbol) {
  WatchlistItem item = WatchlistItem::fromJson({{"watchlistId", list},
                                                {"symbol", symbol},
                                                {"stockName", symbol + " Limited"},
                                                {"sector", "Hydro Power"},
                                                {"lastTradedPrice", 512.5},
                                                {"previousClose", 500},
                                                {"high", 520},
                                                {"low", 498.1},
                                                {"change", 12.5},
                                                {"changePercent", 2.5},
                                                {"alertEnabled", true},
                                                {"alertType", "percentageChange"},
                                                {"alertValue", 7.5},
                                                {"alertTriggered", true},
                                                {"lastTriggeredAt", "2026-11-02T05:15:00.000Z"},
                                                {"isFavorite", true},
                                                {"position", 3},
                                                {"createdAt", "2026-10-01T04:00:00.000Z"},
                                                {"updatedAt", "2026-11-02T05:15:00.000Z"}});
  return item;
}

WatchlistItem offCopyOf(const WatchlistItem& item) {
  return item.copyWith(std::nullopt, false);
}

class SwitchedOffAlertsTest : public ::testing::Test {
 protected:
  std::shared_ptr<HeldPrefs> prefs_ = std::make_shared<HeldPrefs>();
  std::shared_ptr<std::string> uid_ = std::make_shared<std::string>("u1");
};

TEST_F(SwitchedOffAlertsTest, ACopyOutlivesARestartAndASignOutAndOnlyItsUserReadsIt) {
  const WatchlistItem item = alertOn("L1", "UPPER");
  {
    ProgramRun first(prefs_, uid_);
    bool stored = false;
    first.store().keep(item, [&] { stored = true; });
    EXPECT_TRUE(stored);
    EXPECT_EQ(first.copies(), std::vector<WatchlistItem>{offCopyOf(item)});
  }

  // The program started again on the same data folder: the copy is there, every field as it was
  // but the alert off, so switching it on sends its type and value again.
  ProgramRun again(prefs_, uid_);
  ASSERT_EQ(again.copies(), std::vector<WatchlistItem>{offCopyOf(item)});
  EXPECT_EQ(again.copies()[0].alertType, AlertType::percentageChange);
  EXPECT_EQ(again.copies()[0].alertValue, 7.5);

  // Signed out, then another account on the same computer: none of the first user's copies.
  // Each change of account drops the store with the other per-user providers.
  *uid_ = "";
  resetPerUserProviders(again.container);
  EXPECT_TRUE(again.copies().empty());
  again.store().keep(alertOn("L9", "NOBODY"));
  *uid_ = "u2";
  resetPerUserProviders(again.container);
  EXPECT_TRUE(again.copies().empty());
  again.store().keep(alertOn("L2", "NICA"));

  // The first user back: their copy, and nothing of the others.
  *uid_ = "u1";
  resetPerUserProviders(again.container);
  EXPECT_EQ(again.copies(), std::vector<WatchlistItem>{offCopyOf(item)});
  again.store().drop(item.key());
  ProgramRun later(prefs_, uid_);
  EXPECT_TRUE(later.copies().empty());
  *uid_ = "u2";
  resetPerUserProviders(later.container);
  ASSERT_EQ(later.copies().size(), 1u);
  EXPECT_EQ(later.copies()[0].symbol, "NICA");
}

// The saved copies may still be on their way when the user switches an alert off: the new copy
// is added to them once they are in, and the alert is removed on the backend only after that.
TEST_F(SwitchedOffAlertsTest, ACopyMadeWhileTheSavedOnesAreReadJoinsThemBeforeTheAlertGoes) {
  const WatchlistItem saved = alertOn("L1", "UPPER");
  {
    ProgramRun first(prefs_, uid_);
    first.store().keep(saved);
  }
  prefs_->holdReads = true;
  const json before = prefs_->values;
  ProgramRun run(prefs_, uid_);
  EXPECT_TRUE(run.copies().empty());
  bool stored = false;
  const WatchlistItem fresh = alertOn("L1", "NICA");
  run.store().keep(fresh, [&] { stored = true; });
  EXPECT_EQ(run.copies(), std::vector<WatchlistItem>{offCopyOf(fresh)});
  EXPECT_FALSE(stored);
  EXPECT_EQ(prefs_->values, before);

  prefs_->release();
  EXPECT_TRUE(stored);
  EXPECT_EQ(run.copies(), (std::vector<WatchlistItem>{offCopyOf(saved), offCopyOf(fresh)}));
  prefs_->holdReads = false;
  ProgramRun next(prefs_, uid_);
  EXPECT_EQ(next.copies(), run.copies());

  // A store dropped before its copies came in (a sign-out) neither writes nor lets the alert go.
  prefs_->holdReads = true;
  bool late = false;
  {
    ProgramRun leaving(prefs_, uid_);
    leaving.store().keep(alertOn("L1", "HIDCL"), [&] { late = true; });
  }
  prefs_->release();
  EXPECT_FALSE(late);
  prefs_->holdReads = false;
  EXPECT_EQ(ProgramRun(prefs_, uid_).copies(), run.copies());
}

// The alert is removed on the backend only once its copy is on disk: a program ended while the
// write was still queued would otherwise lose the alert for good.
TEST_F(SwitchedOffAlertsTest, TheAlertGoesOnlyOnceItsCopyIsOnDisk) {
  prefs_->holdWrites = true;
  const WatchlistItem item = alertOn("L1", "UPPER");
  ProgramRun run(prefs_, uid_);
  bool stored = false;
  run.store().keep(item, [&] { stored = true; });
  EXPECT_EQ(run.copies(), std::vector<WatchlistItem>{offCopyOf(item)});
  EXPECT_FALSE(stored);
  prefs_->landWrites();
  EXPECT_TRUE(stored);

  // Keeping the same copy again writes nothing and lets the alert go at once.
  bool again = false;
  run.store().keep(item, [&] { again = true; });
  EXPECT_TRUE(again);
  EXPECT_TRUE(prefs_->queued.empty());

  // A store dropped while its write is queued (a sign-out) does not let the alert go.
  bool late = false;
  {
    ProgramRun leaving(prefs_, uid_);
    leaving.store().keep(alertOn("L1", "NICA"), [&] { late = true; });
  }
  prefs_->landWrites();
  EXPECT_FALSE(late);
}

TEST_F(SwitchedOffAlertsTest, UnreadableCopiesAreSkippedAndADamagedListIsKeptAside) {
  const std::string key = SwitchedOffAlertsNotifier::storageKey("u1");
  const WatchlistItem good = alertOn("L1", "UPPER");
  prefs_->values[key] = json::array({offCopyOf(good).toJson(), {{"symbol", 5}}});
  EXPECT_EQ(ProgramRun(prefs_, uid_).copies(), std::vector<WatchlistItem>{offCopyOf(good)});

  prefs_->values[key] = "not a list";
  ProgramRun run(prefs_, uid_);
  EXPECT_TRUE(run.copies().empty());
  EXPECT_EQ(prefs_->values[key + "_backup"], "not a list");
  run.store().keep(good);
  EXPECT_EQ(ProgramRun(prefs_, uid_).copies(), std::vector<WatchlistItem>{offCopyOf(good)});
}

// After a switch-off the backend refused, the copy goes only when the alerts read again still
// hold the alert: a time-out may come after the backend dropped it.
TEST_F(SwitchedOffAlertsTest, AFailedSwitchOffDropsTheCopyOnlyWhileTheBackendHoldsTheAlert) {
  ProgramRun run(prefs_, uid_);
  const WatchlistItem upper = alertOn("L1", "UPPER");
  const WatchlistItem nica = alertOn("L1", "NICA");
  run.store().keep(upper);
  run.store().keep(nica);
  run.store().dropIfListed(upper.key(), {nica, alertOn("L2", "UPPER")});
  EXPECT_EQ(run.copies(), (std::vector<WatchlistItem>{offCopyOf(upper), offCopyOf(nica)}));
  run.store().dropIfListed(upper.key(), {nica, upper});
  EXPECT_EQ(ProgramRun(prefs_, uid_).copies(), std::vector<WatchlistItem>{offCopyOf(nica)});
}

}  // namespace
}  // namespace veltaro

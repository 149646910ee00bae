/*
 * Polls the signed-in user's inbox, keeps the unread count as its state and announces new
 * notifications. attach() starts a cycle in which a timer runs poll(), poll() loads the account's
 * seen marker if the account changed, fetches a page and hands it to apply(), and finishPoll()
 * arms the next timer. Only one timer and one fetch are meant to be pending at a time. Times are
 * held in microseconds since the epoch, while the stored seen marker is in milliseconds. The
 * providers at the top supply the clock, fetch, account and opener, so each can be replaced on its
 * own.
 */
#include "app/shell/desktop/desk_notifications_controller.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/repositories/notification_repository.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/market_time.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/notifications/repositories/desk_prefs.h"
#include "app/features/services/feature_links.h"
#include "app/shell/desktop/desk_nav.h"
#include "app/shell/desktop/desk_window_chrome.h"

namespace veltaro {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

const Provider<DeskPollClock, Notify::always> deskPollClockProvider(
    "deskPollClockProvider", [](Ref&) {
      return DeskPollClock{TimerSource::app(), [] { return MarketTime::now(); }};
    });

const Provider<DeskNotificationsFetch, Notify::always> deskNotificationsFetchProvider(
    "deskNotificationsFetchProvider", [](Ref& ref) -> DeskNotificationsFetch {
      auto repository = ref.watch(notificationRepositoryProvider);
      return
          [repository](LifetimeToken owner, std::function<void(Outcome<NotificationPage>)> done) {
            repository->fetchNotifications(20, std::nullopt, std::move(owner), std::move(done));
          };
    });

const Provider<DeskUserIdFn, Notify::always> deskNotificationsUserProvider(
    "deskNotificationsUserProvider", [](Ref& ref) -> DeskUserIdFn {
      std::shared_ptr<CloudAuth> auth;
      try {
        auth = ref.read(cloudServicesProvider).auth;
      } catch (...) {
        auth = nullptr;  // the cloud is not open: nobody is signed in
      }
      // Asked at every poll, so a sign-out or another account is noticed at the next one.
      return [auth]() -> std::optional<std::string> {
        if (!auth) return std::nullopt;
        try {
          auto user = auth->currentUser();
          // An account with an empty id is treated as signed out, since the id keys the stored
          // seen marker.
          if (!user || user->uid.empty()) return std::nullopt;
          return user->uid;
        } catch (...) {
          return std::nullopt;
        }
      };
    });

namespace {
// Created on first use, so registration does not depend on the order in which static objects are
// initialised.
DeskInboxHooks& inboxHooks() {
  static DeskInboxHooks hooks;
  return hooks;
}
}  // namespace

void setDeskInboxHooks(DeskInboxHooks hooks) {
  inboxHooks() = std::move(hooks);
}

const DeskInboxHooks& deskInboxHooks() {
  return inboxHooks();
}

const Provider<DeskNotificationOpener, Notify::always> deskNotificationOpenerProvider(
    "deskNotificationOpenerProvider", [](Ref& ref) -> DeskNotificationOpener {
      return [container = &ref.container()](const AppNotification& notification) {
        // Looked up at each call, so hooks registered after this provider was built still count.
        // Without a hook the result is false and the controller falls back to the inbox page.
        const auto& open = deskInboxHooks().openTarget;
        return open && open(*container, notification);
      };
    });

const NotifierProvider<DeskNotificationsController> deskNotificationsProvider(
    "deskNotificationsProvider");

const Provider<int> deskUnreadNotificationsProvider("deskUnreadNotificationsProvider",
                                                    [](Ref& ref) {
                                                      return ref.watch(deskNotificationsProvider);
                                                    });

namespace {
constexpr std::int64_t kMicrosPerSecond = 1'000'000;
}  // namespace

// ---------------------------------------------------------------------------------------------

int DeskNotificationsController::build() {
  clock_ = ref().read(deskPollClockProvider);
  ref().onDispose([this] {
    cancelTimer();
    arrivals_.close();
  });
  return 0;
}

std::int64_t DeskNotificationsController::nowMicros() const {
  return duration_cast<microseconds>(clock_.now().time_since_epoch()).count();
}

// One key per account, so that switching accounts does not carry over what the other one has seen.
std::string DeskNotificationsController::seenKey(const std::string& uid) const {
  return "desk_notifications_seen_at_" + uid;
}

// One failure gives 60 << 1 = 120 s, two 240 s, three 480 s; four would give 960 s and is capped
// at 900. The clamp keeps the shift small however long the run of failures grows.
std::chrono::seconds DeskNotificationsController::nextDelayFor(int failures) {
  if (failures <= 0) return kPollEvery;
  const int n = std::clamp(failures, 1, 5);
  return std::min(seconds(60LL << n), seconds(900));
}

// Zero stands for no timer, so calling this twice is harmless.
void DeskNotificationsController::cancelTimer() {
  if (timer_ != 0 && clock_.timers) clock_.timers->cancelTimer(timer_);
  timer_ = 0;
}

void DeskNotificationsController::schedule(milliseconds delay) {
  cancelTimer();
  if (!clock_.timers) return;
  auto token = lifetime();
  timer_ = clock_.timers->startTimer(delay, [this, token] {
    if (!token.alive()) return;
    // The timer has fired, so its id is dropped before poll() calls cancelTimer().
    timer_ = 0;
    poll();
  });
}

// Repeated calls do nothing until detach(). A poll that ended 4 s ago makes the first one wait the
// remaining 11 s, so attaching and detaching quickly cannot exceed the throttle.
void DeskNotificationsController::attach() {
  if (attached_) return;
  attached_ = true;
  if (!lastPollAt_) return schedule(milliseconds(0));
  const auto since = microseconds(nowMicros() - *lastPollAt_);
  if (since >= kThrottle) return schedule(milliseconds(0));
  schedule(duration_cast<milliseconds>(kThrottle - since));
}

// A fetch already running is not cancelled: its page is still applied, but finishPoll() arms no
// new timer. The page flag is cleared so that such a page is counted as unread instead of being
// marked seen.
void DeskNotificationsController::detach() {
  attached_ = false;
  onNotificationsPage_ = false;
  cancelTimer();
}

void DeskNotificationsController::pollNow() {
  if (!attached_ || polling_) return;
  // The throttle counts from the end of the last fetch attempt. A poll that finds nobody signed in
  // does not set lastPollAt_, so it does not hold back the next one.
  if (lastPollAt_ && microseconds(nowMicros() - *lastPollAt_) < kThrottle) return;
  cancelTimer();
  poll();
}

void DeskNotificationsController::poll() {
  cancelTimer();
  // Returning here without a new timer is fine: a running fetch arms one in finishPoll(), and
  // attach() arms one after a detach.
  if (!attached_ || polling_ || !mounted()) return;
  std::optional<std::string> uid;
  try {
    uid = ref().read(deskNotificationsUserProvider)();
  } catch (...) {
    uid.reset();
  }
  if (!uid) {
    forgetUser();
    schedule(kPollEvery);
    return;
  }
  // Set before anything is called, because loadUser() runs its callback at once when there are no
  // preferences. finishPoll() clears it.
  polling_ = true;
  auto token = lifetime();
  auto fetchPage = [this, token, uid = *uid] {
    if (!token.alive()) return;
    try {
      ref().read(deskNotificationsFetchProvider)(
          token, [this, token, uid](Outcome<NotificationPage> page) {
            if (!token.alive()) return;
            if (!page.ok()) {
              try {
                std::rethrow_exception(page.error());
              } catch (const std::exception& e) {
                AppLogger::w(std::string("Desktop notifications poll failed: ") + e.what());
              } catch (...) {
                AppLogger::w("Desktop notifications poll failed: unknown error");
              }
              return finishPoll(false);
            }
            // The page was fetched for uid; if the controller has moved to another user it is
            // dropped, so it cannot change that user's count.
            if (userId_ != uid) return finishPoll(false);
            apply(std::move(page).value().items);
            finishPoll(true);
          });
    } catch (const std::exception& e) {
      AppLogger::w(std::string("Desktop notifications poll failed: ") + e.what());
      finishPoll(false);
    }
  };
  // A new account's seen marker must be in place before the page arrives, because apply() counts
  // unread items against it.
  if (userId_ != uid) {
    loadUser(*uid, fetchPage);
  } else {
    fetchPage();
  }
}

void DeskNotificationsController::finishPoll(bool success) {
  polling_ = false;
  // Stamped after failures too, so pollNow() cannot hammer a server that is not answering.
  lastPollAt_ = nowMicros();
  if (!mounted()) return;
  failures_ = success ? 0 : failures_ + 1;
  if (attached_) schedule(nextDelayFor(failures_));
}

// Clears the previous account first, then reads the marker and calls done, whether or not a marker
// was found.
void DeskNotificationsController::loadUser(const std::string& uid, std::function<void()> done) {
  forgetUser();
  userId_ = uid;
  std::shared_ptr<DeskPrefs> prefs = ref().read(deskPrefsProvider);
  auto token = lifetime();
  auto finish = [this, token, uid, prefs, done = std::move(done)](std::optional<nlohmann::json> v) {
    if (!token.alive()) return;
    if (userId_ == uid) {
      if (v && v->is_number_integer()) {
        // The stored value is in milliseconds and seenAt_ in microseconds: 5 becomes 5000.
        seenAt_ = v->get<std::int64_t>() * 1000;
      } else {
        // Without a usable marker, only the last 24 hours count as unread. The point is written
        // back so that it stays fixed instead of moving forward at each start.
        seenAt_ = nowMicros() - 86'400 * kMicrosPerSecond;
        if (prefs) prefs->write(seenKey(uid), *seenAt_ / 1000);
      }
    }
    done();
  };
  if (!prefs) return finish(std::nullopt);
  prefs->read(seenKey(uid), std::move(finish));
}

// Leaves knownIds_ unset, not empty, so the next page becomes a silent baseline. The failure count
// and last poll time stay, as they belong to the poller and not to the user.
void DeskNotificationsController::forgetUser() {
  userId_.reset();
  seenAt_.reset();
  knownIds_.reset();
  newestAt_.reset();
  items_.clear();
  byIdOrder_.clear();
  byId_.clear();
  if (state() != 0) setState(0);
}

// Sorts newest first; markAllSeen() and the newestAt_ update below rely on the front being the
// newest.
void DeskNotificationsController::apply(std::vector<AppNotification> page) {
  std::stable_sort(page.begin(), page.end(), [](const auto& a, const auto& b) {
    return a.createdAt.microsecondsSinceEpoch > b.createdAt.microsecondsSinceEpoch;
  });
  for (const auto& n : page) {
    // An id seen before is replaced and moved to the back, so the front holds what has gone
    // longest without appearing in a page. Erasing one list node leaves the other stored iterators
    // valid.
    if (auto it = byId_.find(n.id); it != byId_.end()) {
      byIdOrder_.erase(it->second);
      byId_.erase(it);
    }
    byIdOrder_.push_back(n);
    byId_[n.id] = std::prev(byIdOrder_.end());
  }
  while (byId_.size() > kMaxById) {
    // The map entry goes first, since its key is read from the node that is then removed.
    byId_.erase(byIdOrder_.front().id);
    byIdOrder_.pop_front();
  }

  std::vector<AppNotification> arrived;
  // The first page for a user only records ids; otherwise signing in would raise a banner for
  // every old item.
  if (!knownIds_) {
    knownIds_.emplace();
    for (const auto& n : page) knownIds_->insert(n.id);
  } else {
    for (const auto& n : page) {
      if (knownIds_->count(n.id) != 0) continue;
      // An unknown id older than the newest known is recorded but not announced. With newestAt_ at
      // 100, new items at 100 and 90 yield only the first; equality counts because two
      // notifications can share a time.
      if (!newestAt_ || n.createdAt.microsecondsSinceEpoch >= *newestAt_) arrived.push_back(n);
    }
    for (const auto& n : page) knownIds_->insert(n.id);
  }
  if (!page.empty()) {
    const auto first = page.front().createdAt.microsecondsSinceEpoch;
    // Updated after the loop above, which needs the value from before this page. It only moves
    // forward.
    if (!newestAt_ || first > *newestAt_) newestAt_ = first;
  }
  items_ = std::move(page);

  if (onNotificationsPage_) {
    markAllSeen();
  } else if (!seenAt_) {
    setState(0);
  } else {
    int unread = 0;
    // Counts within the fetched page only, so the badge cannot exceed the page size.
    for (const auto& n : items_) unread += n.createdAt.microsecondsSinceEpoch > *seenAt_;
    setState(unread);
  }
  if (!arrived.empty()) {
    // An open (or cached) inbox list shows the new ones too; its failure is not the poller's.
    if (const auto& refresh = deskInboxHooks().refreshList) {
      try {
        refresh(ref().container());
      } catch (...) {
        AppLogger::w("Desktop notifications: inbox refresh failed");
      }
    }
    // Sent last, when the items and the unread count already include the new notifications.
    arrivals_.add(arrived);
  }
}

void DeskNotificationsController::markAllSeen() {
  if (!userId_) return;
  if (!items_.empty()) {
    const auto newest = items_.front().createdAt.microsecondsSinceEpoch;
    // The marker only moves forward, and preferences are written only when it does.
    if (!seenAt_ || newest > *seenAt_) {
      seenAt_ = newest;
      if (auto prefs = ref().read(deskPrefsProvider))
        prefs->write(seenKey(*userId_), newest / 1000);
    }
  }
  if (state() != 0) setState(0);
}

// While the flag is set, apply() marks each incoming page as seen, so the badge stays at zero.
void DeskNotificationsController::setOnNotificationsPage(bool value) {
  if (value == onNotificationsPage_) return;
  onNotificationsPage_ = value;
  if (value) markAllSeen();
}

void DeskNotificationsController::open(const AppNotification& notification) {
  bool handled = false;
  try {
    handled = ref().read(deskNotificationOpenerProvider)(notification);
  } catch (...) {
    // An opener that throws counts as not handled, so the user still lands on the inbox page.
    handled = false;
  }
  if (handled) return;
  // Set before the page opens, so the focus is already there when the inbox is built.
  ref().notifier(deskNotificationFocusProvider).set(notification.id);
  DeskNav::openSection("/notifications");
}

void DeskNotificationsController::openById(const std::optional<std::string>& id) {
  DeskWindowChrome::focus();
  if (id) {
    // The id may have left the current page but still be among the remembered ones. An unknown or
    // absent id opens the inbox without setting a focus.
    if (auto it = byId_.find(*id); it != byId_.end()) return open(*it->second);
  }
  DeskNav::openSection("/notifications");
}

// ---------------------------------------------------------------------------------------------

std::string deskBannerTime(std::chrono::system_clock::time_point createdAt,
                           std::chrono::system_clock::time_point now) {
  const auto d = now - createdAt;
  // A creation time ahead of the clock gives a negative difference and also reads "now". Minutes
  // are cut, not rounded: 119 s is "1m ago".
  if (d < seconds(60)) return "now";
  if (d < std::chrono::minutes(60)) {
    return std::to_string(duration_cast<std::chrono::minutes>(d).count()) + "m ago";
  }
  const std::tm ta = MarketTime::fields(std::chrono::system_clock::to_time_t(createdAt));
  const std::tm tb = MarketTime::fields(std::chrono::system_clock::to_time_t(now));
  // The day is compared in market time, and the year as well, because day numbers repeat each
  // year.
  if (ta.tm_year == tb.tm_year && ta.tm_yday == tb.tm_yday) return DeskFormat::time(createdAt);
  return DeskFormat::date(createdAt);
}

std::string deskBannerPlain(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : FeatureLinks::humanize(text)) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is only remembered here and written before the next visible character, so runs
      // collapse and trailing blanks vanish.
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace veltaro

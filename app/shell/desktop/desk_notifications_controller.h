#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/models/app_notification.h"
#include "app/core/network/broadcast_stream.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/features/notifications/notifiers/desk_notification_focus.h"
#include "app/features/notifications/notifiers/desk_notification_settings.h"

namespace veltaro {

// The clock and timers of the desktop notification poller (a fake in tests).
struct DeskPollClock {
  std::shared_ptr<TimerSource> timers;
  std::function<std::chrono::system_clock::time_point()> now;
};
extern const Provider<DeskPollClock, Notify::always> deskPollClockProvider;

// Fetches the newest page of the signed-in user's inbox (20 items).
using DeskNotificationsFetch =
    std::function<void(LifetimeToken, std::function<void(Outcome<NotificationPage>)>)>;
extern const Provider<DeskNotificationsFetch, Notify::always> deskNotificationsFetchProvider;

// The signed-in account's id, or none (signed out, or the account could not be read).
using DeskUserIdFn = std::function<std::optional<std::string>()>;
extern const Provider<DeskUserIdFn, Notify::always> deskNotificationsUserProvider;

// What the inbox feature lends the banners, registered once at start-up. Until then a banner
// opens the inbox page on its notification and no inbox list is refreshed.
struct DeskInboxHooks {
  // Opens a notification's own target; false when it has none.
  std::function<bool(ProviderContainer&, const AppNotification&)> openTarget;
  // Refreshes the inbox list when the container already holds one (it never creates one).
  std::function<void(ProviderContainer&)> refreshList;
};
void setDeskInboxHooks(DeskInboxHooks hooks);
const DeskInboxHooks& deskInboxHooks();

// Opens a notification's own target; false when it has none (the inbox then opens on it). By
// default the registered `DeskInboxHooks::openTarget`.
using DeskNotificationOpener = std::function<bool(const AppNotification&)>;
extern const Provider<DeskNotificationOpener, Notify::always> deskNotificationOpenerProvider;

// Polls the inbox while a banner host is attached: every 60 s, backing off after failures
// (2, 4, 8, then 15 minutes), with an early poll when the app returns to the foreground. Its
// state is the unread count; `arrivals` carries the notifications new since the last poll,
// newest first.
class DeskNotificationsController : public Notifier<int> {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr std::size_t kMaxById = 120;
  static constexpr std::chrono::seconds kPollEvery{60};
  static constexpr std::chrono::seconds kThrottle{15};

  int build() override;

  Stream<std::vector<AppNotification>> arrivals() const { return arrivals_.stream(); }
  void attach();
  void detach();
  void pollNow();
  void setOnNotificationsPage(bool value);
  void markAllSeen();
  void open(const AppNotification& notification);
  void openById(const std::optional<std::string>& id);

  // The wait before the next poll after `failures` failed polls in a row.
  static std::chrono::seconds nextDelayFor(int failures);

  bool attached() const { return attached_; }
  bool polling() const { return polling_; }
  int failures() const { return failures_; }
  const std::vector<AppNotification>& items() const { return items_; }
  std::optional<std::int64_t> seenAtMicros() const { return seenAt_; }
  std::size_t byIdSize() const { return byId_.size(); }
  bool knowsUser() const { return userId_.has_value(); }

 private:
  void poll();
  void finishPoll(bool success);
  void apply(std::vector<AppNotification> page);
  void loadUser(const std::string& uid, std::function<void()> done);
  void forgetUser();
  void schedule(std::chrono::milliseconds delay);
  void cancelTimer();
  std::int64_t nowMicros() const;
  std::string seenKey(const std::string& uid) const;

  DeskPollClock clock_;
  bool attached_ = false;
  bool polling_ = false;
  bool onNotificationsPage_ = false;
  int failures_ = 0;
  std::optional<std::int64_t> lastPollAt_;
  std::optional<std::string> userId_;
  std::optional<std::int64_t> seenAt_;
  std::optional<std::set<std::string>> knownIds_;
  std::optional<std::int64_t> newestAt_;
  std::vector<AppNotification> items_;
  // Insertion-ordered: the list holds the order, the map finds an id's place.
  std::list<AppNotification> byIdOrder_;
  std::map<std::string, std::list<AppNotification>::iterator> byId_;
  TimerSource::TimerId timer_ = 0;
  BroadcastStream<std::vector<AppNotification>> arrivals_;
};
extern const NotifierProvider<DeskNotificationsController> deskNotificationsProvider;
// The unread count the top bar's badge shows.
extern const Provider<int> deskUnreadNotificationsProvider;

// A banner's time label: "now", "5m ago", the clock time today, else the date.
std::string deskBannerTime(std::chrono::system_clock::time_point createdAt,
                           std::chrono::system_clock::time_point now);
// A banner's one-line text: tool ids as tool titles, runs of white space as one blank, the ends
// trimmed.
std::string deskBannerPlain(const std::string& text);

}  // namespace veltaro

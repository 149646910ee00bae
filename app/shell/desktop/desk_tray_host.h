#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/features/watchlist/models/watchlist_item.h"
#include "app/shell/desktop/desk_tray_menu.h"

namespace veltaro {

// The installed tray icon file (an absolute path the tray can load); none when it is missing.
std::optional<std::string> deskTrayIconFile();

// The tray's part of a watchlist: its items by position, the first 8.
std::vector<DeskTrayWatchItem> deskTrayItemsOf(const std::vector<WatchlistItem>& items);

// Keeps the system-tray icon's tooltip and menu in step with the market (channel
// "veltaro/tray"): tooltip and menu are sent only when their text changed, at most once per
// `kMinInterval` on the app's clock (a change inside the interval is sent at its end, with the
// figures of that moment), and a chosen entry brings the window forward and opens its page.
// A push reaches the tray's sources one after another (the summary, the indices, the stock
// list): what it shows is gathered `kSettle` after the first of them, so a push builds the menu
// once, with all of its figures; sources that change within one frame of the live data
// (`FrameBatch`) are gathered at that frame's end.
class DeskTrayHost {
 public:
  static constexpr const char* kChannel = "veltaro/tray";
  static constexpr const char* kIcon = "assets/tray/tray_icon.ico";
  static constexpr std::chrono::milliseconds kMinInterval{1000};
  static constexpr std::chrono::milliseconds kSettle{250};

  explicit DeskTrayHost(ProviderContainer& container);
  ~DeskTrayHost();
  DeskTrayHost(const DeskTrayHost&) = delete;
  DeskTrayHost& operator=(const DeskTrayHost&) = delete;

  // Gathers what the tray shows from the providers; tooltip and menu are rebuilt only when
  // that changed (a push that moves nothing the tray shows costs the gathering alone).
  void rebuild();
  // How many times tooltip and menu were rebuilt.
  int builds() const { return builds_; }
  // A chosen menu entry (the tray's callback).
  static void onTrayMenuItemClick(const std::string& key);

  // Kept once per process: a new host neither sets the icon again nor resends the same texts.
  struct ProcessState {
    bool trayReady = false;
    std::optional<std::string> lastTooltipKey;
    std::optional<std::string> lastMenuKey;
  };
  static ProcessState& processState();

 private:
  void ensureIcon();
  // A source changed: the user is followed at once (the watchlist let go at sign-out), what
  // the tray shows is gathered once the push has settled and the interval has passed.
  void changed();
  // Whether a user is signed in; watches or lets go of the signed-in user's watchlist.
  bool followUser();
  void apply(const DeskTrayInput& input);

  ProviderContainer& container_;
  std::vector<ProviderSubscription> subscriptions_;
  // The selected watchlist, its items and the live stocks, watched while a user is signed in.
  std::vector<ProviderSubscription> watchlistSubscriptions_;
  std::optional<DeskTrayInput> shown_;
  std::optional<TimerSource::TimePoint> lastApplied_;
  Timer trailing_;
  int builds_ = 0;
  Lifetime alive_;
};

}  // namespace veltaro

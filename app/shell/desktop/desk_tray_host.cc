#include "app/shell/desktop/desk_tray_host.h"

#include "app/core/state/connection_state.h"
#include "app/core/state/frame_batch.h"

#include "app/core/gen/assets.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/platform_channel.h"
#include "app/core/router/signed_in.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/shell/desktop/desk_market_view.h"
#include "app/shell/desktop/desk_nav.h"
#include "app/shell/desktop/desk_window_chrome.h"

namespace veltaro {

std::vector<DeskTrayWatchItem> deskTrayItemsOf(const std::vector<WatchlistItem>& items) {
  std::vector<DeskTrayWatchItem> out;
  for (const WatchlistItem& item : items) {
    out.push_back(
        {item.symbol, item.lastTradedPrice, item.changePercent, static_cast<int>(item.position)});
  }
  return deskTrayFirstItems(std::move(out));
}

std::optional<std::string> deskTrayIconFile() {
  return resolveAssetPath(DeskTrayHost::kIcon);
}

DeskTrayHost::ProcessState& DeskTrayHost::processState() {
  static ProcessState state;
  return state;
}

DeskTrayHost::DeskTrayHost(ProviderContainer& container) : container_(container) {
  MethodChannel(kChannel).setMethodCallHandler(
      [](const std::string& method, const nlohmann::json& args) -> nlohmann::json {
        if (method == "onMenuItemClick") {
          std::string key;
          if (args.is_object() && args.contains("key") && args["key"].is_string()) {
            key = args["key"].get<std::string>();
          }
          onTrayMenuItemClick(key);
        }
        return nullptr;
      });
  auto again = [this](const auto&) { changed(); };
  subscriptions_.push_back(container_.listen(marketIndicesProvider, again));
  subscriptions_.push_back(container_.listen(marketSummaryStreamProvider, again));
  subscriptions_.push_back(container_.listen(connectionStateProvider, again));
  // Sign-in and sign-out set and clear the user.
  subscriptions_.push_back(container_.listen(userProvider, again));
  ensureIcon();
  rebuild();
}

DeskTrayHost::~DeskTrayHost() {
  FrameBatch::app().cancel(this);
  alive_.end();
  MethodChannel(kChannel).setMethodCallHandler(nullptr);
}

void DeskTrayHost::ensureIcon() {
  if (processState().trayReady) return;
  // The tray loads the icon by its full path; without the file it stays empty.
  const auto icon = deskTrayIconFile();
  if (!icon) return;
  auto token = alive_.token();
  MethodChannel(kChannel).invoke("setIcon", {{"icon", *icon}, {"tooltip", "Veltaro"}},
                                 [this, token](Outcome<nlohmann::json> result) {
                                   if (!result.ok())
                                     return;  // no tray on this desktop: it stays empty
                                   auto& state = processState();
                                   state.trayReady = true;
                                   state.lastTooltipKey.reset();
                                   state.lastMenuKey.reset();
                                   if (!token.alive()) return;
                                   shown_.reset();
                                   lastApplied_.reset();
                                   rebuild();
                                 });
}

bool DeskTrayHost::followUser() {
  // Signed in: the account service has a user and the user's record is loaded. Sign-out clears
  // the record before it drops the per-user providers, so the watchlist is let go first and is
  // not read again for the account that is leaving.
  bool signedIn = container_.read(userProvider).user.has_value();
  try {
    signedIn = signedIn && cloudUserSignedIn();
  } catch (...) {
    signedIn = false;  // no account service: nobody is signed in
  }
  if (!signedIn) {
    // Dropped after this turn: this may run inside one of their own callbacks.
    if (!watchlistSubscriptions_.empty()) {
      auto old =
          std::make_shared<std::vector<ProviderSubscription>>(std::move(watchlistSubscriptions_));
      watchlistSubscriptions_.clear();
      postToMainLoop([old] {});
    }
  } else if (processState().trayReady && watchlistSubscriptions_.empty()) {
    auto again = [this](const auto&) { changed(); };
    watchlistSubscriptions_.push_back(container_.listen(selectedWatchlistProvider, again));
    watchlistSubscriptions_.push_back(container_.listen(watchlistProvider, again));
    watchlistSubscriptions_.push_back(container_.listen(stockProvider, again));
  }
  return signedIn;
}

void DeskTrayHost::changed() {
  followUser();
  // No tray to show it: worked out when the tray is there (its icon's arrival builds it).
  if (!processState().trayReady || trailing_.pending()) return;
  // The figures move with every push; the tray follows them at a calmer pace: once the push's
  // other sources have landed, and no sooner than the interval after the last rebuild. A push
  // applied in one frame has landed at the frame's end.
  const auto now = TimerSource::app()->now();
  const bool intervalOver = !lastApplied_ || now >= *lastApplied_ + kMinInterval;
  if (intervalOver && FrameBatch::app().afterApplies(this, [this] { rebuild(); })) return;
  auto due = now + kSettle;
  if (lastApplied_ && *lastApplied_ + kMinInterval > due) due = *lastApplied_ + kMinInterval;
  trailing_.start(std::chrono::ceil<std::chrono::milliseconds>(due - now), [this] { rebuild(); });
}

void DeskTrayHost::rebuild() {
  const bool signedIn = followUser();
  if (!processState().trayReady) return;
  trailing_.cancel();
  DeskTrayInput input;
  const DeskMarketView market = deskMarketView(container_.read(marketIndicesProvider),
                                               container_.read(marketSummaryStreamProvider));
  input.indices = deskTrayOtherIndices(market.indices());
  input.nepse = market.nepse;
  input.stateLine =
      deskTrayStateLine(market.summary ? std::optional(market.summary->marketStatus) : std::nullopt,
                        market.asOf, container_.read(connectionStateProvider), MarketTime::now());
  if (signedIn) {
    if (const auto* items = container_.read(watchlistProvider).value()) {
      input.items = deskTrayItemsOf(*items);
    }
    if (const StockListPtr* stocks = container_.read(stockProvider).data(); stocks && *stocks) {
      input.stocks = deskTrayLiveOf(input.items, **stocks);
    }
  }
  if (shown_ == input) return;
  lastApplied_ = TimerSource::app()->now();
  ++builds_;
  apply(input);
  shown_ = std::move(input);
}

void DeskTrayHost::apply(const DeskTrayInput& input) {
  auto& state = processState();
  const std::string tooltipKey = deskTrayTooltipKey(input.nepse);
  if (state.lastTooltipKey != tooltipKey) {
    state.lastTooltipKey = tooltipKey;
    MethodChannel(kChannel).invoke("setToolTip", {{"tooltip", deskTrayTooltip(input.nepse)}}, {});
  }
  const auto entries = deskTrayMenu(input);
  const std::string signature = deskTrayMenuSignature(entries);
  if (state.lastMenuKey == signature) return;
  state.lastMenuKey = signature;
  nlohmann::json items = nlohmann::json::array();
  for (const auto& e : entries) {
    if (e.separator) {
      items.push_back({{"separator", true}});
      continue;
    }
    nlohmann::json item = {{"label", e.label}, {"disabled", e.disabled}};
    if (e.key) item["key"] = *e.key;
    items.push_back(item);
  }
  MethodChannel(kChannel).invoke("setContextMenu", {{"items", items}}, {});
}

void DeskTrayHost::onTrayMenuItemClick(const std::string& key) {
  DeskWindowChrome::focus();
  const auto target = deskTrayTargetFor(key, deskHomeMounted().value());
  switch (target.kind) {
    case DeskTrayTarget::Kind::section:
      DeskNav::openSection(target.location);
      break;
    case DeskTrayTarget::Kind::push:
      DeskNav::push(target.location);
      break;
    case DeskTrayTarget::Kind::none:
      break;
  }
}

}  // namespace veltaro

#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace veltaro {

// A place in the app that a link from outside can open.
enum class AppLinkTarget {
  home,
  liveNepse,
  stockDetail,
  advancedChart,
  portfolio,
  watchlist,
  stockAlerts,
  ipoResult,
  services,
  scannerRsi,
  scannerMacd,
  scannerBollinger,
  scannerVolume,
  scannerCandlestick,
  scannerSupportResistance,
  scannerFibonacci,
  smartMoney,
  accumulationDistribution,
  bulkTransactions,
  floorSheet,
  brokerAnalysis,
  marketHeatmap,
  paperTrading,
  news,
  tools,
};

// "AppLinkTarget." and the member's name.
std::string toString(AppLinkTarget target);

struct AppDeepLink {
  AppLinkTarget target = AppLinkTarget::home;
  std::optional<std::string> symbol;  // for the stock and chart targets

  bool operator==(const AppDeepLink&) const = default;
};

std::string toString(const AppDeepLink& link);

// The page a direct push of the candlestick scanner opens (it has no route).
inline constexpr const char* kCandlestickPatternPage = "CandlestickPatternPage";

// The location a link opens, compared with the current location to skip a place already
// shown; none for the candlestick scanner, which has no route. `portfolioPath` is the
// portfolio location for the user's chosen style.
std::optional<std::string> appLinkLocation(const AppDeepLink& link,
                                           const std::string& portfolioPath = "/portfolio");

// Turns links into navigation, keeping a link that arrives before the app can show it for at
// most 30 minutes.
class AppLinkNavigator {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  struct Functions {
    std::function<std::string()> routerLocation;  // full current location
    std::function<bool()> signedIn;
    std::function<void(const AppDeepLink&)> open;
    Clock clock;
    std::function<std::string()> portfolioPath;  // location of the chosen portfolio style
  };

  explicit AppLinkNavigator(Functions functions) : f_(std::move(functions)) {}

  // The app's one navigator, over the app's router.
  static AppLinkNavigator& instance();

  // Keeps `link` as the pending one (replacing any held before) with the current time.
  void hold(AppDeepLink link);
  // Opens the pending link when it is still valid and the app can open links now.
  void processPending();

  const std::optional<AppDeepLink>& pending() const { return pending_; }

 private:
  bool canOpenNow() const;
  void openUnlessShowing(const AppDeepLink& link);

  Functions f_;
  std::optional<AppDeepLink> pending_;
  std::optional<std::chrono::system_clock::time_point> keptAt_;
};

// The shortcuts a platform can ask to open.
struct NativeRouteTarget {
  enum class Kind { stock, sectorHeatmap, portfolio, marketHeatmap, search, liveNepse };
  Kind kind = Kind::liveNepse;
  std::string symbol;  // for a stock

  bool operator==(const NativeRouteTarget&) const = default;
};

std::string toString(const NativeRouteTarget& target);

// Opens routes requested by native shortcuts. No shortcut source is active on this build.
class NativeRouteService {
 public:
  struct Functions {
    std::function<std::string()> routerLocation;
    std::function<bool()> signedIn;
    std::function<void(const NativeRouteTarget&)> open;
    std::function<std::chrono::system_clock::time_point()> clock;
  };

  explicit NativeRouteService(Functions functions) : f_(std::move(functions)) {}
  static NativeRouteService& instance();

  // Listens for shortcut requests; nothing to listen to on this build.
  void activate() {}
  // Opens `target` over the pages shown, or drops it when no page can be shown yet.
  void request(const NativeRouteTarget& target);

 private:
  Functions f_;
};

}  // namespace veltaro

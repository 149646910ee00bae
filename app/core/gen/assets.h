#pragma once

// The catalogue of the app's image assets: every bitmap and vector picture that screens show,
// by name. Paths are relative to the asset root (`resolveAssetPath`); the pictures are drawn by
// the UI library (`image`, `provider`, `svg`: app/core/gen/ui/asset_images.cc).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// How a bitmap fills the box it is given.
enum class ImageFit { contain, cover, fill, none };

// How much a picture of `pictureWidth` by `pictureHeight` is scaled across and down to fill a box
// of `boxWidth` by `boxHeight` the way `fit` says.
struct ImageFitScale {
  double x = 1;
  double y = 1;
};
ImageFitScale imageFitScale(ImageFit fit, double boxWidth, double boxHeight, double pictureWidth,
                            double pictureHeight);

struct ImageOptions {
  std::optional<double> width;
  std::optional<double> height;
  ImageFit fit = ImageFit::contain;
  // Paints every opaque part of the picture in this colour.
  std::optional<Color> color;
  // Decodes the picture at this width (device pixels) to save memory.
  std::optional<int> cacheWidth;
  // False: the picture is decoded for this view alone and goes with it, never kept for later
  // views (a picture shown once, like the start-up splash's logo).
  bool shared = true;
  // Runs once the picture is in the view, or once it is known that it cannot be read; never
  // inside image() and never after the view has gone.
  std::function<void()> onLoaded;
};

struct SvgOptions {
  std::optional<double> width;
  std::optional<double> height;
  // Paints every shape of the picture in this colour.
  std::optional<Color> color;
};

// A bitmap asset.
struct AssetGenImage {
  const char* path;

  // A view of the picture. A missing or unreadable file shows an empty box of the same size.
  Gtk::Widget* image(const ImageOptions& options = {}) const;
  // The file to load, for places that take an image source rather than a view (the splash
  // logo); none when it is not installed.
  std::optional<std::string> provider() const;
  bool operator==(const AssetGenImage&) const = default;
};

// A vector asset.
struct SvgGenImage {
  const char* path;

  // The picture fitted inside its box without cropping, centred and clipped to the box. A
  // missing or unreadable file shows an empty box of the same size.
  Gtk::Widget* svg(const SvgOptions& options = {}) const;
  bool operator==(const SvgGenImage&) const = default;
};

struct AssetsImagesIcons {
  SvgGenImage accumulationDistrubution{"assets/images/icons/accumulation_distrubution.svg"};
  SvgGenImage aggressiveHolding{"assets/images/icons/aggressive_holding.svg"};
  SvgGenImage bollingerBands{"assets/images/icons/bollinger_bands.svg"};
  SvgGenImage brokerDominance{"assets/images/icons/broker_dominance.svg"};
  SvgGenImage calculator{"assets/images/icons/calculator.svg"};
  SvgGenImage candlestick{"assets/images/icons/candlestick.svg"};
  SvgGenImage comparableStocks{"assets/images/icons/comparable_stocks.svg"};
  SvgGenImage compareStock{"assets/images/icons/compare_stock.svg"};
  SvgGenImage consolidation{"assets/images/icons/consolidation.svg"};
  SvgGenImage fibonacciLevels{"assets/images/icons/fibonacci_levels.svg"};
  SvgGenImage hotTrendingStock{"assets/images/icons/hot_trending_stock.svg"};
  SvgGenImage portofolio{"assets/images/icons/portofolio.svg"};
  SvgGenImage smartTradeJournel{"assets/images/icons/smart_trade_journel.svg"};
  SvgGenImage strongTrend{"assets/images/icons/strong_trend.svg"};
  SvgGenImage supportAndResistance{"assets/images/icons/support_and_resistance.svg"};
  SvgGenImage targetAlert{"assets/images/icons/target_alert.svg"};
  SvgGenImage tradeNotes{"assets/images/icons/trade_notes.svg"};
  SvgGenImage trendingStock{"assets/images/icons/trending_stock.svg"};
  SvgGenImage volumeScanner{"assets/images/icons/volume_scanner.svg"};
  SvgGenImage watchlist{"assets/images/icons/watchlist.svg"};

  std::vector<SvgGenImage> values() const {
    return {accumulationDistrubution,
            aggressiveHolding,
            bollingerBands,
            brokerDominance,
            calculator,
            candlestick,
            comparableStocks,
            compareStock,
            consolidation,
            fibonacciLevels,
            hotTrendingStock,
            portofolio,
            smartTradeJournel,
            strongTrend,
            supportAndResistance,
            targetAlert,
            tradeNotes,
            trendingStock,
            volumeScanner,
            watchlist};
  }
};

struct AssetsImages {
  AssetGenImage veltaroLogo{"assets/images/veltaro_logo.png"};
  AssetGenImage veltaroLogoRound{"assets/images/veltaro_logo_round.png"};
  AssetGenImage veltaroNativeSplashLogo{"assets/images/veltaro_native_splash_logo.png"};
  AssetGenImage veltaroNativeSplashLogoDark{"assets/images/veltaro_native_splash_logo_dark.png"};
  AssetGenImage google{"assets/images/google.png"};
  AssetGenImage search{"assets/images/search.png"};
  AssetGenImage timespan{"assets/images/timespan.png"};
  AssetGenImage profile{"assets/images/profile.png"};
  AssetsImagesIcons icons;

  std::vector<AssetGenImage> values() const {
    return {veltaroLogo,
            veltaroLogoRound,
            veltaroNativeSplashLogo,
            veltaroNativeSplashLogoDark,
            google,
            search,
            timespan,
            profile};
  }
};

struct AssetsSvg {
  SvgGenImage arrowDown{"assets/svg/arrow-down.svg"};
  SvgGenImage breakableResistance{"assets/svg/breakable_resistance.svg"};
  SvgGenImage breakoutTradable{"assets/svg/breakout_tradable.svg"};
  SvgGenImage consolidatingStocks{"assets/svg/consolidating_stocks.svg"};
  SvgGenImage magneticSupport{"assets/svg/magnetic_support.svg"};
  SvgGenImage newsPlaceholder{"assets/svg/news_placeholder.svg"};
  SvgGenImage smartMoney{"assets/svg/smart_money.svg"};
  SvgGenImage weeklyMarketSummary{"assets/svg/weekly_market_summary.svg"};

  std::vector<SvgGenImage> values() const {
    return {arrowDown,       breakableResistance, breakoutTradable, consolidatingStocks,
            magneticSupport, newsPlaceholder,     smartMoney,       weeklyMarketSummary};
  }
};

struct Assets {
  static inline const AssetsImages images{};
  static inline const AssetsSvg svg{};
};

// The installed file of an asset path ("assets/images/veltaro_logo.png"): under the asset root
// beside the program (bin/assets), else in the checkout; none when it is missing or the path
// leaves the asset folders.
std::optional<std::string> resolveAssetPath(std::string_view path);

}  // namespace veltaro

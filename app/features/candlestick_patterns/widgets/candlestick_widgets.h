#pragma once

// The candlestick screens' shared pieces: the drawn schematic of a pattern, the stock avatar, the
// bias badge, the panel with its loading, empty and error cards, the chart of the daily candles
// around a hit with the pattern's candles marked, and the detail sheet that explains one hit in
// plain words.

#include <cairomm/context.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"
#include "app/features/candlestick_patterns/models/candlestick_views.h"

namespace Gtk {
class Widget;
}

namespace veltaro::candlestick {

// Draws a pattern's schematic candles into a `w` by `h` canvas (the bias colour on the baseline
// and on doji crosses).
void paintSchematic(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                    const std::vector<SchematicCandle>& candles, Color biasTone, Color up,
                    Color down, Color wick);

// A rounded box holding the pattern's schematic in the theme's gain, loss and tertiary colours.
struct CandleSchematic {
  std::string patternKey;
  CandlestickBias bias = CandlestickBias::unknown;
  double width = 58;
  double height = 42;
  Gtk::Widget* build() const;
};

// The stock's logo (an https address only), else its two-letter monogram.
struct CandleStockAvatar {
  std::string symbol;
  std::optional<std::string> imageUrl;
  double size = 46;
  Gtk::Widget* build() const;
};

struct CandleBiasBadge {
  CandlestickBias bias = CandlestickBias::unknown;
  Gtk::Widget* build() const;
};

// The card every list of the tool sits on: full width, card colour, border, radius 16, padded
// 14 on every side unless `insets` says otherwise.
struct CandlePanel {
  Gtk::Widget* child = nullptr;
  std::optional<Insets> insets;
  Gtk::Widget* build() const;
};

// A panel with a small brand-green spinner and `message`.
struct CandleLoadingCard {
  std::string message;
  Gtk::Widget* build() const;
};

// A panel with a centred icon, `title` and `message`.
struct CandleEmptyCard {
  std::string title;
  std::string message;
  std::string icon;
  Gtk::Widget* build() const;
};

// A panel with `title`, `message` and a "Try again" text button that calls `onRetry`.
struct CandleErrorCard {
  std::string title;
  std::string message;
  std::function<void()> onRetry;
  Gtk::Widget* build() const;
};

struct CandleChartColors {
  Color rising, falling, grid, label;
};
// The daily candles of `window` with its marked bars banded and pinned with `label`.
Gtk::Widget* candleChart(const PatternChartWindow& window, const std::string& label,
                         CandleChartColors colors, int height);

// Explains one hit: the pattern, what it means, the backend's evidence, the candles around it,
// the stock's other patterns and a way to the stock's page.
void showCandlestickDetailSheet(ui::BuildContext& ctx, const CandlestickPatternHit& hit);

}  // namespace veltaro::candlestick

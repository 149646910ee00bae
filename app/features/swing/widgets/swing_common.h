#pragma once

// The swing screens' shared display kit: the colour of a tone, the panel, block label, tag,
// counting chip, price block, mini statistic, the loading, error, empty and note cards, the
// strength meter, and the small painters' helpers (dashed lines, colours on a cairo context).

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/animation.h"
#include "app/features/swing/models/swing_scan.h"

namespace veltaro {

Color swingColor(SwingTone tone);

Gtk::Widget* swingPanel(Gtk::Widget* child, std::optional<Color> border = std::nullopt,
                        Insets padding = Insets::all(14));
Gtk::Widget* swingBlockLabel(const std::string& text);
Gtk::Widget* swingTag(const std::string& text, Color color);
Gtk::Widget* swingCountChip(const std::string& label, std::int64_t count, Color color,
                            bool selected, std::function<void()> onTap, const std::string& icon);
Gtk::Widget* swingPriceBlock(double price, std::optional<double> changePct, bool large = false,
                             bool hideChange = false);
Gtk::Widget* swingMiniStat(const std::string& label, const std::string& value,
                           std::optional<Color> color = std::nullopt);
Gtk::Widget* swingStatDivider();
Gtk::Widget* swingLoadingCard(const std::string& message);
Gtk::Widget* swingErrorCard(const std::string& title, const std::string& message,
                            std::function<void()> onRetry, std::optional<std::string> secondLabel,
                            std::function<void()> onSecond);
Gtk::Widget* swingEmptyCard(const std::string& title, const std::string& message,
                            const std::string& icon);
Gtk::Widget* swingNoteCard(const std::string& text, const std::string& icon,
                           std::optional<std::string> title = std::nullopt);
Gtk::Widget* swingStrengthMeter(const std::string& label, const std::string& value, double fraction,
                                Color color);
// A small square tinted with `color` holding `icon` in it.
Gtk::Widget* swingIconTile(const std::string& icon, Color color, int size = 30);

// The price span a level painter shows: the lowest and highest positive price among the
// current price, the levels' prices and the bands' edges, widened on each side by `padShare` of
// the span (or, for a single price, by `flatShare` of the current price, at least 1 rupee).
// None when no price is positive.
template <typename Level, typename Band>
std::optional<std::pair<double, double>> swingPriceSpan(double price,
                                                        const std::vector<Level>& levels,
                                                        const std::vector<Band>& bands,
                                                        double padShare, double flatShare) {
  std::optional<double> lo, hi;
  auto take = [&](double p) {
    if (p <= 0) return;
    lo = lo ? std::min(*lo, p) : p;
    hi = hi ? std::max(*hi, p) : p;
  };
  take(price);
  for (const auto& l : levels) take(l.price);
  for (const auto& b : bands) {
    take(b.low);
    take(b.high);
  }
  if (!lo) return std::nullopt;
  const double pad = *hi > *lo ? padShare * (*hi - *lo) : std::max(flatShare * price, 1.0);
  return std::pair{*lo - pad, *hi + pad};
}

// Painting helpers.
void swingSetColor(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity = 1);
// A dashed segment: 5 drawn, 4 skipped, the last dash stopping at the end.
void swingDashedLine(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1,
                     double y1);
void swingRoundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                      double h, double r);
// Text drawn with its top-left at (x, y); returns its width and height.
std::pair<double, double> swingDrawText(const Cairo::RefPtr<Cairo::Context>& cr,
                                        const std::string& text, double size, int weight,
                                        Color color, double opacity, double x, double y,
                                        bool measureOnly = false);

// One price label of a painter's price column: where it wants to sit and where it is placed.
struct SwingColumnLabel {
  double wanted = 0;
  double height = 0;
  std::string text;
  Color color;
  int weight = 600;
  bool isPrice = false;
  double placed = 0;
};
// Sorts the labels top first and pushes them apart (3 between neighbours' edges), keeping each
// inside a box `boxHeight` high.
void swingPlaceLabels(std::vector<SwingColumnLabel>& labels, double boxHeight);

// The entry animation of a painter: t runs from 0 to 1 over `ms` on an ease-out cubic from the
// first time the painter is shown, redrawing it. A painter whose `key` was shown before (the same
// stock's map rebuilt, say) starts at t = 1; an empty key always animates.
struct SwingEntry {
  double t = 0;
  ui::Tween tween;
};
std::shared_ptr<SwingEntry> swingEntry(const std::string& key);
void swingRunEntry(Gtk::Widget* area, const std::shared_ptr<SwingEntry>& entry, int ms);

// Shows `child`, the look of the control named `key` when `on` or off. When the look last
// shown under that key was the other one, the two cross-fade over `ms`.
Gtk::Widget* swingLook(const std::string& key, bool on, Gtk::Widget* child, int ms);

// A chevron pointing down, or up (half a turn) when `up`; a rebuilt one turns from where the
// one sharing `turn` last stood over 200 ms. `swingChevronTurn` reads the turn it is drawn at.
inline constexpr int kSwingChevronTurnMs = 200;
Gtk::Widget* swingChevron(bool up, Color color, const std::shared_ptr<double>& turn,
                          const std::string& name);
double swingChevronTurn(Gtk::Widget* chevron);

// The segment fill of the strength meter for segment i of five (0..1).
double swingMeterSegmentFill(double fraction, int i);

}  // namespace veltaro

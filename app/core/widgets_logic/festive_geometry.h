#pragma once

// Geometry and state of the festive decorations (kite, pull-to-refresh sky, chart kite, band),
// as plain functions, so that the drawing code only draws.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

struct Vec2 {
  double x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// Kite colours: left half, right half, tail (0xAARRGGBB).
struct KiteColors {
  std::uint32_t left = 0, right = 0, tail = 0;
  bool operator==(const KiteColors&) const = default;
  static constexpr KiteColors red() { return {0xFFE63946, 0xFFB5172B, 0xFFF77F00}; }
  static constexpr KiteColors yellow() { return {0xFFFFB703, 0xFFF77F00, 0xFF1FA055}; }
  static constexpr KiteColors blue() { return {0xFF3B82F6, 0xFF1D4ED8, 0xFFE8336D}; }
};

// The kite's tail: 15 points from (0, 0) down to `length`, 2.2 waves whose amplitude grows from
// 2 to 8; the waves travel one wavelength down the tail as `phase` goes from 0 to 1.
std::vector<Vec2> kiteTailPath(double phase, double length);

// One kite to draw with `paintKite`.
struct KiteDraw {
  Vec2 position;
  KiteColors colors;
  double angle = 0;  // radians
  double scale = 1;
  double phase = 0;
  double opacity = 1;
};

// ---- Festive pull-to-refresh ----

enum class RefreshPhase { idle, pulling, armed, refreshing };

enum class ScrollEventKind { dragUpdate, settleUpdate, scrollEnd, other };

// The pull-to-refresh gesture: phases, the gap that opens above the list and its label.
class FestiveRefreshGesture {
 public:
  static constexpr double kArmDistance = 84;
  static constexpr double kHeldGap = 76;

  struct Reaction {
    bool haptic = false;        // entering `armed`
    bool startRefresh = false;  // the armed pull was released
    bool operator==(const Reaction&) const = default;
  };

  // A scroll notification of the list with its overscroll past the top (`pull`, 0 when none).
  Reaction onScroll(ScrollEventKind kind, double pull);
  // The refresh begins (phase `refreshing`); the held gap starts where the pull left it.
  void beginRefresh();
  // The hold animation's progress (0..1, eased by the caller's curve beforehand is not needed).
  void setHold(double hold) { hold_ = hold; }
  // `onRefresh` is done (or failed): the gap closes from the held height.
  void endRefresh();
  void finishClosing() { phase_ = RefreshPhase::idle; }

  RefreshPhase phase() const { return phase_; }
  double pull() const { return pull_; }
  double hold() const { return hold_; }
  double holdFrom() const { return holdFrom_; }
  double held() const;
  double gap() const { return pull_ + held(); }
  // Label: shown from a gap of 40, fully opaque at 64.
  bool labelShown() const { return gap() >= 40; }
  double labelOpacity() const;
  std::string labelText() const;
  // The sky's loop runs while the gap is open or a refresh runs.
  bool loopShouldRun() const { return gap() > 0.5 || phase_ == RefreshPhase::refreshing; }

 private:
  RefreshPhase phase_ = RefreshPhase::idle;
  double pull_ = 0;
  double hold_ = 0;
  double holdFrom_ = 0;
};

// The kites of the refresh sky for a canvas of width `w`, at loop value `t`.
std::vector<KiteDraw> refreshSkyKites(double w, double gap, double t, double pull, double hold,
                                      bool refreshing);
// Stars of the dark sky that show at this gap.
std::vector<Vec2> refreshSkyStars(double w, double gap);

// ---- Chart kite overlay ----

struct PlotBox {
  double left = 0, top = 0, width = 0, height = 0;
};

inline constexpr double kChartKiteRestDrop = 19.18;
inline constexpr double kChartKiteTailClearance = 11.96 + 6;

// The x where the kite rests: the first candidate left of the anchor above which the line stays
// below the kite's tail, else the one above the lowest line, clamped to the plot's bounds.
double chartKiteClearestX(const PlotBox& plot, Vec2 anchorPx,
                          const std::vector<Vec2>& normalisedPoints, double clearanceY);

struct ChartKiteFrame {
  Vec2 anchor;  // the dot on the line's last point, pixels
  Vec2 kite;    // the kite's position, pixels
  Vec2 control1, control2;
  double stringAlpha = 0;
  KiteDraw draw;
};

// The overlay's picture for a climb progress `climb` (0..1) and sway value `s` (0..1), or none
// when the plot has no area.
std::optional<ChartKiteFrame> chartKiteFrame(double width, double height, Vec2 anchor,
                                             const std::vector<Vec2>& points, double climb,
                                             double s);

// ---- Dashain band ----

struct BandLayout {
  double bandHeight = 0;
  double childBottomPadding = 0;
  double childBottomViewPadding = 0;
};
BandLayout dashainBandLayout(double bottomViewPadding);

// ---- Easing ----
double easeOutCubic(double t);
double easeOut(double t);
double easeIn(double t);
double easeInOut(double t);

}  // namespace veltaro

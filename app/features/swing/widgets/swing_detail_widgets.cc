/*
 * Builds the cards and sections of a swing stock's detail screen from a SwingAnalysis: verdict,
 * reason, room to move, turns, recent moves and chart. The builders return new widgets and share
 * no drawing state. What carries over between rebuilds is keyed by name: the painters' entry
 * animations, the knob's last stop on the trend track and the look of each chip. The painters
 * compute their layout again on each redraw from values copied at build time, with a shared entry
 * whose t drives the animation. The chart builders instead read and write a SwingChartChoice owned
 * by the caller, which must outlive the widgets.
 */
#include "app/features/swing/widgets/swing_detail_widgets.h"

#include <atkmm/object.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/swing/models/swing_language.h"
#include "app/features/swing/widgets/swing_chart_overlay.h"
#include "app/features/swing/widgets/swing_common.h"

namespace veltaro {

namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;

Color trendColor(SwingTrend t) {
  return swingColor(swingTrendTone(t));
}

// Fills one circle. The path has to be empty on entry, because cairo's arc draws a straight line
// from any current point to the start of the circle; the fill then clears the path again for the
// next caller.
void disc(const Cr& cr, double x, double y, double r, Color c, double opacity = 1) {
  swingSetColor(cr, c, opacity);
  cr->arc(x, y, r, 0, 2 * M_PI);
  cr->fill();
}

}  // namespace

// Three confirmations separate a trend that is turning from one that is established: up with 2
// reads "Turning upward", up with 3 reads "Climbing steadily". The count is ignored for the other
// trends. Unknown breaks out of the switch to the closing return, as does a value outside the
// enum.
std::string swingVerdictWords(SwingTrend trend, std::int64_t confirmations) {
  switch (trend) {
    case SwingTrend::up:
      return confirmations < 3 ? "Turning upward" : "Climbing steadily";
    case SwingTrend::down:
      return confirmations < 3 ? "Turning downward" : "Sliding steadily";
    case SwingTrend::transition:
      return "Direction unsettled";
    case SwingTrend::sideways:
      return "Holding a range";
    case SwingTrend::unknown:
      break;
  }
  return "Too early to say";
}

// Follows the same cases as swingVerdictWords, so a trend added to one needs a case in the other;
// without it the trend falls through to the question mark.
std::string swingTrendIcon(SwingTrend trend) {
  switch (trend) {
    case SwingTrend::up:
      return "trending-up";
    case SwingTrend::down:
      return "trending-down";
    case SwingTrend::transition:
      return "shuffle";
    case SwingTrend::sideways:
      return "move-horizontal";
    case SwingTrend::unknown:
      break;
  }
  return "circle-help";
}

// Takes volume as a multiple of the usual. The tests run from the highest bound down and each
// bound belongs to the upper word, so the order matters: 1.5 gives "Well above usual", 1.49 gives
// "A little above usual", and 0.9 up to just under 1.1 counts as usual.
std::string swingVolumeWord(double r) {
  if (r >= 2) return "Double the usual";
  if (r >= 1.5) return "Well above usual";
  if (r >= 1.1) return "A little above usual";
  if (r >= 0.9) return "About usual";
  if (r >= 0.6) return "Below usual";
  return "Very thin";
}

// Takes the size of the day's move as swingMovesSection passes it, in displacementAtr units. The
// first bound reached wins: 1.2 is "Bigger than usual", 0.7 is "An ordinary day", and anything
// under 0.5, negatives included, is "A small day".
std::string swingDayMoveWord(double a) {
  if (a >= 2) return "Far bigger than usual";
  if (a >= 1) return "Bigger than usual";
  if (a >= 0.5) return "An ordinary day";
  return "A small day";
}

// Returns where the knob should set out from and, in the same call, records `target` as its new
// resting stop. A second call for the same build would therefore return the target and lose the
// movement. A key not seen before starts at 0.5, the middle stop, and an empty key does so without
// being recorded.
double swingTrackStart(const std::string& key, double target) {
  static std::map<std::string, double> rested;
  if (key.empty()) return 0.5;
  // Keeps the map from growing without limit. The whole map is dropped at once, so after that each
  // track sets out from the middle again the next time it is built.
  if (rested.size() > 4000) rested.clear();
  const auto it = rested.find(key);
  const double from = it == rested.end() ? 0.5 : it->second;
  // Written after `from` has been read; the other way round the old stop would be overwritten
  // before it could be returned.
  rested[key] = target;
  return from;
}

// Draws a line with three named stops and a knob that slides to the current trend, plus four dots
// for the confirmations of an up or down trend. The painter runs long after this function has
// returned, so it captures everything by value and shares only the entry, whose t the animation
// advances.
Gtk::Widget* swingTrendTrack(SwingTrend trend, std::int64_t confirmations, int height,
                             const std::string& entryKey) {
  const Color color = trendColor(trend);
  const Color border = AppColors::border();
  const Color card = AppColors::card();
  const Color tertiary = AppColors::textTertiary();
  // Stops are fractions of the line: 0 is falling, 0.5 the middle, 1 rising. Transition, sideways
  // and unknown all rest in the middle and differ only in colour, if their tones do.
  const double target = trend == SwingTrend::up ? 1.0 : trend == SwingTrend::down ? 0.0 : 0.5;
  // Clamped while still 64 bits wide, so the narrowing to int cannot overflow and the count fits
  // the four dots: 7 fills all four, a negative count fills none.
  const int count = static_cast<int>(std::clamp<std::int64_t>(confirmations, 0, 4));
  auto entry = swingEntry(entryKey);
  // The knob moves out from "Unsettled" to the trend as the track enters, and from the stop it
  // rested on when the same track comes back with another trend.
  const double from = swingTrackStart(entryKey, target);
  // A key shown before comes back from swingEntry at t = 1, which would put the knob straight on
  // its new stop. Resetting t lets it travel, and has to happen before swingRunEntry below. When
  // start and target are equal, t is left as swingEntry set it, and a rebuilt track stands still.
  if (from != target) entry->t = 0;
  auto* area = ui::paint(
      [=](const Cr& cr, double W, double H) {
        // Current knob position as a fraction. A track going from falling to rising has from 0 and
        // target 1, so at t = 0.5 the knob is over the middle stop.
        const double v = from + (target - from) * entry->t;
        const double y = 0.36 * H;
        swingSetColor(cr, border);
        cr->set_line_width(3);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->move_to(30, y);
        cr->line_to(W - 30, y);
        cr->stroke();
        const char* names[] = {"Falling", "Unsettled", "Rising"};
        for (int i = 0; i < 3; ++i) {
          const double x = 30 + (W - 60) * i / 2;
          // A stop lights up only while the knob is within 0.02 of it. A knob crossing from one
          // end to the other therefore lights the middle name briefly on its way, and at rest
          // exactly one name is lit.
          const bool active = std::fabs(i / 2.0 - v) < 0.02;
          disc(cr, x, y, active ? 5 : 3.5, active ? color : border);
          const auto [tw, th] =
              swingDrawText(cr, names[i], 9.5, active ? 700 : 500, color, 1, 0, 0, true);
          (void)th;
          swingDrawText(cr, names[i], 9.5, active ? 700 : 500, active ? color : tertiary, 1,
                        x - tw / 2, y + 13);
        }
        // The knob's pixel position uses the same 30 pixel margins as the stops, so at v = 1 it
        // lands exactly on the right one. The coloured stretch runs from the centre to the knob
        // and is left out within a pixel of the centre, where the round caps would turn it into a
        // blob.
        const double k = 30 + (W - 60) * v;
        if (std::fabs(k - W / 2) > 1) {
          swingSetColor(cr, color, 0.85);
          cr->set_line_width(3);
          cr->move_to(W / 2, y);
          cr->line_to(k, y);
          cr->stroke();
        }
        // Painted from the outside in: a faint halo, the solid knob, then a ring in the card
        // colour over its rim. The ring detaches the knob from the line beneath, so it has to come
        // last.
        disc(cr, k, y, 13, color, 0.16);
        disc(cr, k, y, 7, color);
        swingSetColor(cr, card);
        cr->set_line_width(2.5);
        cr->arc(k, y, 7, 0, 2 * M_PI);
        cr->stroke();
        // The four dots stand 9 apart and span 27, so starting 13.5 left of the knob centres them
        // under it. The clamp keeps the row 12 from the edges; its upper bound is itself held at
        // 12 or more, since std::clamp needs low <= high and W - 39 drops below 12 on a track
        // narrower than 51. For the height, H = 74 puts the dots at 62 (H - 12), while H = 60 puts
        // them at 52.6 (y + 31), clear of the names.
        if (trend == SwingTrend::up || trend == SwingTrend::down) {
          const double x0 = std::clamp(k - 13.5, 12.0, std::max(12.0, W - 39));
          // Under the stage names, also on a shorter track.
          const double dots = std::max(H - 12, y + 31);
          for (int j = 0; j < 4; ++j) {
            if (j < count)
              disc(cr, x0 + 9 * j, dots, 3.2, color);
            else
              disc(cr, x0 + 9 * j, dots, 2.2, border, 0.85);
          }
        }
      },
      {.height = height});
  swingRunEntry(area, entry, 900);
  return area;
}

// Draws the latest turns as a zigzag, oldest at the left. Only the last eight points are kept, in
// their given order, so `all` has to run from oldest to newest. With fewer than two points nothing
// is painted, which also keeps the divisions by n - 1 valid, but the area still takes up its
// height.
Gtk::Widget* swingStructureLadder(const std::vector<SwingPoint>& all, int height,
                                  const std::string& entryKey) {
  std::vector<SwingPoint> points(all.size() > 8 ? all.end() - 8 : all.begin(), all.end());
  const Color gain = AppColors::gain(), loss = AppColors::loss();
  auto entry = swingEntry(entryKey);
  auto* area = ui::paint(
      [points, gain, loss, entry](const Cr& cr, double W, double H) {
        const int n = static_cast<int>(points.size());
        if (n < 2) return;
        // Steps draw one after another, each dot pops as the line reaches it, names come last.
        const double t = entry->t;
        double lo = points[0].price, hi = points[0].price;
        for (const auto& p : points) {
          lo = std::min(lo, p.price);
          hi = std::max(hi, p.price);
        }
        // The padding leaves space for the names above and below the outer dots, and keeps the
        // divisor in `at` above zero when all prices are equal. Prices from 100 to 150 give a pad
        // of 11 and a scale from 89 to 161.
        const double pad = hi > lo ? 0.22 * (hi - lo) : std::max(0.02 * lo, 1.0);
        // Maps point i to pixels: evenly spaced across the width, whatever the dates, and scaled
        // by price in height. On the 100 to 150 example with H = 120, the price 100 has c = 11/72,
        // about 0.15, and sits near y = 87; the price 150 sits near y = 31.
        auto at = [&](int i) {
          const double c =
              std::clamp((points[i].price - (lo - pad)) / (hi - lo + 2 * pad), 0.0, 1.0);
          return std::pair{8 + (W - 16) * i / (n - 1), (H - 20) - c * (H - 38)};
        };
        cr->set_line_width(2.4);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        for (int i = 1; i < n; ++i) {
          // Segment i is drawn during the 0.12 of t that ends at i / (n - 1). With five points,
          // segment 2 begins at t = 0.38 and is complete at 0.5. `part` is the share drawn so far,
          // so the line grows out of the earlier point.
          const double g = static_cast<double>(i) / (n - 1) - 0.12;
          if (t < g) continue;
          const double part = std::clamp((t - g) / 0.12, 0.0, 1.0);
          const auto [x0, y0] = at(i - 1);
          const auto [x1, y1] = at(i);
          // The line's colour tells the direction of the step, with an unchanged price counted as
          // down. The dots are coloured by another rule, tops in the loss colour and bottoms in
          // the gain colour, so a rise ends in a loss-coloured dot.
          swingSetColor(cr, points[i].price > points[i - 1].price ? gain : loss, 0.85);
          cr->move_to(x0, y0);
          cr->line_to(x0 + (x1 - x0) * part, y0 + (y1 - y0) * part);
          cr->stroke();
        }
        for (int i = 0; i < n; ++i) {
          const auto [x, y] = at(i);
          const Color c = points[i].isHigh ? loss : gain;
          const double start = static_cast<double>(i) / (n - 1);
          if (t < start) continue;
          const double r =
              4.5 * applyCurve(Curve::easeOutBack, std::clamp((t - start) / 0.14, 0.0, 1.0));
          disc(cr, x, y, r + 3, c, 0.16);
          disc(cr, x, y, std::max(r, 0.0), c);
          if (t <= 0.9) continue;
          // Turns with any other label, or none, keep their dot but get no name.
          const auto& label = points[i].label;
          std::string name;
          if (label == "HH")
            name = "higher top";
          else if (label == "HL")
            name = "higher dip";
          else if (label == "LH")
            name = "lower top";
          else if (label == "LL")
            name = "lower dip";
          if (name.empty()) continue;
          const auto [tw, th] = swingDrawText(cr, name, 9, 700, c, 1, 0, 0, true);
          // Centred on the dot, then pushed inward so that the names of the first and last points
          // are not cut off at the edges. The inner max keeps the clamp's bounds in order when the
          // text is wider than the area.
          const double left = std::clamp(x - tw / 2, 0.0, std::max(W - tw, 0.0));
          const double top = points[i].isHigh ? y - r - 15 : y + r + 4;
          (void)th;
          swingDrawText(cr, name, 9, 700, c, 1, left, top);
        }
      },
      {.height = height});
  swingRunEntry(area, entry, 900);
  return area;
}

// Draws the current price, the levels and the zones on one vertical price scale, with a column of
// price labels at the right. Painting goes from back to front: shading, bands, level lines, the
// price line with its marker, then the labels. Later layers cover earlier ones, so the order of
// the blocks matters.
Gtk::Widget* swingPriceLadder(double price, std::vector<LadderLevel> levels,
                              std::vector<LadderBand> bands, int height,
                              const std::string& entryKey) {
  const Color card = AppColors::card(), text = AppColors::textPrimary();
  const Color gain = AppColors::gain(), loss = AppColors::loss();
  auto entry = swingEntry(entryKey);
  auto* area = ui::paint(
      [=](const Cr& cr, double W, double H) {
        // The entry: shading and bands fill in, lines grow, the marker pops, labels fade in.
        const double t = entry->t;
        // Two timings derived from t. The labels' opacity f stays 0 until t = 0.55 and reaches 1
        // at the end, so t = 0.775 gives 0.5. The marker's scale e follows a curve that overshoots
        // 1 before settling, which makes the marker swell briefly past its final size.
        const double f = std::clamp((t - 0.55) / 0.45, 0.0, 1.0);
        const double e = applyCurve(Curve::easeOutBack, std::clamp(t, 0.0, 1.0));
        // With no positive price there is no scale to draw on, and the area stays blank. Otherwise
        // the padding makes the span wider than zero, which the division in `y` relies on. A price
        // of 100 with levels at 90 and 110 gives a pad of 2.8 and a span from 87.2 to 112.8.
        const auto span = swingPriceSpan(price, levels, bands, 0.14, 0.03);
        if (!span) return;
        const double sLo = span->first, sHi = span->second;
        // Reserves 84 pixels at the right for the price column. On a very narrow area the lines
        // still keep 60, at the cost of the column.
        const double w = std::max(W - 84, 60.0);
        const double top = 16, bottom = H - 16;
        // Higher prices get smaller y. With that span and H = 240, 100 falls on 120 and 110 on
        // 38.75. Prices outside the span, such as a non-positive one that swingPriceSpan left out,
        // are clamped to its edge instead of being drawn outside the area.
        auto y = [&](double p) {
          return bottom - std::clamp((p - sLo) / (sHi - sLo), 0.0, 1.0) * (bottom - top);
        };
        // Levels less than 2 pixels apart would print on top of each other, so only the first in
        // the list survives. The caller's order is thus a priority: swingRoomSection lists the
        // range's edges first, and a ceiling at the same price gives way to "Range top".
        std::vector<LadderLevel> kept;
        for (const auto& l : levels) {
          bool close = false;
          for (const auto& k : kept) close = close || std::fabs(y(k.price) - y(l.price)) < 2;
          if (!close) kept.push_back(l);
        }
        // The shading is faintest at the current price and strongest at the far ends: the loss
        // colour fades in above and the gain colour below. Its opacity is multiplied by t, so it
        // fades in with the entry.
        const double py = y(price);
        // Room shading.
        auto up = Cairo::LinearGradient::create(0, top, 0, py);
        up->add_color_stop_rgba(0, loss.red() / 255.0, loss.green() / 255.0, loss.blue() / 255.0,
                                0.1 * t);
        up->add_color_stop_rgba(1, loss.red() / 255.0, loss.green() / 255.0, loss.blue() / 255.0,
                                0.01 * t);
        cr->set_source(up);
        cr->rectangle(0, top, w, py - top);
        cr->fill();
        auto down = Cairo::LinearGradient::create(0, py, 0, bottom);
        down->add_color_stop_rgba(0, gain.red() / 255.0, gain.green() / 255.0, gain.blue() / 255.0,
                                  0.01 * t);
        down->add_color_stop_rgba(1, gain.red() / 255.0, gain.green() / 255.0, gain.blue() / 255.0,
                                  0.1 * t);
        cr->set_source(down);
        cr->rectangle(0, py, w, bottom - py);
        cr->fill();
        for (const auto& b : bands) {
          // Taking the max and min of the two edges lets a band be given either way round. It
          // grows downward from its top edge as t rises and is at least 2 high, so a very narrow
          // zone stays visible.
          const double bt = y(std::max(b.low, b.high));
          const double bh = std::max((y(std::min(b.low, b.high)) - bt) * t, 2.0);
          auto fill = Cairo::LinearGradient::create(0, 0, w, 0);
          const Color c = b.color;
          fill->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                    b.strength * 0.34 * t);
          fill->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                    b.strength * 0.07 * t);
          swingRoundedRect(cr, 0, bt, w, bh, 8);
          cr->set_source(fill);
          cr->fill();
          swingSetColor(cr, c, b.strength * 0.9);
          swingRoundedRect(cr, 0, bt, 3.5, bh, 2);
          cr->fill();
          const double ly = bt + bh / 2 - 6;
          bool clash = false;
          // Level names are placed 14 above their lines, so a band name within 13 of such a spot
          // would overlap it and is dropped. The check covers all kept levels, whether or not
          // their own name ends up being drawn. Bands of 22 or less have no room for a name at
          // all.
          for (const auto& k : kept) clash = clash || std::fabs(ly - (y(k.price) - 14)) < 13;
          if (bh > 22 && t > 0.8 && !clash)
            swingDrawText(cr, b.label, 9.5, 700, c, b.strength, 11, ly);
        }
        // Heights of the level names drawn so far. Only drawn names block later ones: with lines
        // at y 100, 110 and 120 in that order, the second is skipped for being 10 from the first,
        // while the third is 20 from it and is drawn. A skipped level still has its line and its
        // entry in the price column.
        std::vector<double> labelled;
        for (const auto& l : kept) {
          const double ly = y(l.price);
          swingSetColor(cr, l.color, 0.85 * t);
          cr->set_line_width(1.6);
          cr->set_line_cap(Cairo::LINE_CAP_ROUND);
          if (l.dashed) {
            swingDashedLine(cr, 0, ly, w * t, ly);
          } else {
            cr->move_to(0, ly);
            cr->line_to(w * t, ly);
            cr->stroke();
          }
          bool clash = false;
          for (double o : labelled) clash = clash || std::fabs(o - ly) < 13;
          if (!clash && t > 0.7) {
            swingDrawText(cr, l.label, 9, 700, l.color, 0.9 * std::clamp((t - 0.7) / 0.3, 0.0, 1.0),
                          2, ly - 14);
            labelled.push_back(ly);
          }
        }
        // The current price is drawn over the levels and at full length from the first frame, so
        // it anchors the view while the rest grows in. Only the marker at its right end is
        // animated.
        swingSetColor(cr, kBrandGreen, 0.9);
        cr->set_line_width(2);
        cr->move_to(0, py);
        cr->line_to(w, py);
        cr->stroke();
        disc(cr, w, py, std::max(11 * e, 0.0), kBrandGreen, 0.18);
        disc(cr, w, py, std::max(5 * e, 0.0), kBrandGreen);
        swingSetColor(cr, card);
        cr->arc(w, py, std::max(5 * e, 0.0), 0, 2 * M_PI);
        cr->stroke();
        // Up to this point f is 0, so measuring and placing the labels would be wasted work on
        // each early frame.
        if (t <= 0.55) return;
        // Price column.
        std::vector<SwingColumnLabel> labels;
        // `wanted` and `placed` are the vertical centres of the labels. The current price gets 22
        // of height against 15 for a level, since it is drawn inside a pill and its neighbours
        // have to keep clear of that.
        for (const auto& l : kept) {
          labels.push_back({y(l.price), 15, swingPrice(l.price), l.color, 700, false});
        }
        labels.push_back({py, 22, swingPrice(price), text, 800, true});
        // Sorts the list as well as spacing it out, so from here on the current price is
        // recognised by isPrice and not by having been added last.
        swingPlaceLabels(labels, H);
        for (const auto& l : labels) {
          // A label pushed more than 2 away from its line gets a short slanted connector, so it
          // can still be matched to its level.
          if (std::fabs(l.placed - l.wanted) > 2) {
            swingSetColor(cr, l.isPrice ? kBrandGreen : l.color, 0.45 * f);
            cr->set_line_width(1);
            cr->move_to(w + 6, l.wanted);
            cr->line_to(w + 11, l.placed);
            cr->stroke();
          }
          const double size = l.isPrice ? 11.5 : 11;
          const int weight = l.weight;
          const auto [tw, th] = swingDrawText(cr, l.text, size, weight, l.color, 1, 0, 0, true);
          if (l.isPrice) {
            // The pill is 12 wider than its text and starts 6 to the left of it, which centres the
            // text. It is filled with the opaque card colour first, because the tint alone would
            // let a connector or line show through. fill_preserve keeps the path for the second
            // fill and the rim; a plain fill would clear it.
            swingRoundedRect(cr, w + 9, l.placed - l.height / 2, tw + 12, l.height, l.height / 2);
            swingSetColor(cr, card);
            cr->fill_preserve();
            swingSetColor(cr, kBrandGreen, 0.22 * f);
            cr->fill_preserve();
            swingSetColor(cr, kBrandGreen, 0.7 * f);
            cr->set_line_width(1.2);
            cr->stroke();
            swingDrawText(cr, l.text, size, weight, l.color, f, w + 15, l.placed - th / 2);
          } else {
            swingDrawText(cr, l.text, size, weight, l.color, f, w + 14, l.placed - th / 2);
          }
        }
      },
      {.height = height});
  swingRunEntry(area, entry, 950);
  return area;
}

// Without a `change` the price block is told to hide that part. The track is keyed by symbol, so a
// stock whose trend has changed since it was last shown slides its knob from the old stop to the
// new one.
Gtk::Widget* swingVerdictCard(const SwingAnalysis& a, std::optional<double> change) {
  const Color color = trendColor(a.trend);
  Gtk::Widget* top = ui::row(
      {swingIconTile(swingTrendIcon(a.trend), color, 36), ui::gap(10),
       ui::expanded(ui::text(swingVerdictWords(a.trend, a.confirmations),
                             AppTextStyle().text16().semiBold().color(color), {.maxLines = 2})),
       swingPriceBlock(a.ltp, change, true, !change)});
  return swingPanel(ui::column({top, ui::gap(8),
                                ui::named(swingTrendTrack(a.trend, a.confirmations, scaledPx(74),
                                                          "swing-track-" + a.symbol),
                                          "swing-track")}),
                    color.withOpacityFactor(0.45));
}

// Title, icon and tinted background share one colour, which depends on side and break type as well
// as on the row, so the same row can look different under another filter.
Gtk::Widget* swingWhyCard(const SwingRow& row, SwingSide side, SwingBreakType type) {
  const Color color = swingColor(swingRowTone(row, side, type));
  return ui::box(
      ui::row(
          {ui::align(swingIconTile(swingSetupIcon(row.setup), color, 34), ui::Alignment::topCenter),
           ui::gap(10),
           ui::expanded(ui::column(
               {ui::text(swingSetupTitle(row.setup), AppTextStyle::text14SemiBold().color(color)),
                ui::text(SwingLanguage::whyLine(row, side, type),
                         AppTextStyle::text12Medium().textSecondary())},
               {.spacing = 4}))},
          {.cross = ui::CrossAxis::start}),
      BoxStyle{.color = color.withOpacityFactor(0.08),
               .radius = Corners(14),
               .padding = Insets::all(14),
               .border = Border{1, color.withOpacityFactor(0.3)}});
}

namespace {

// One side of the room panel: the distance to the next obstacle, or "Clear" when there is no
// percentage to show.
Gtk::Widget* gap(const std::string& label, std::optional<double> pct, Color color,
                 const std::string& icon) {
  return ui::row(
      {swingIconTile(icon, color, 28), ui::gap(8),
       ui::expanded(ui::column(
           {ui::text(label, AppTextStyle::text11Medium().textTertiary(), {.maxLines = 1}),
            ui::text(pct ? swingPct(pct) : "Clear", AppTextStyle::text14SemiBold().color(color),
                     {.maxLines = 1})},
           {.spacing = 2}))});
}

// Describes one zone. `place` is the caller's wording for where the zone lies relative to the
// price and becomes the caption of its price range. An unknown status leaves the tag's text empty.
Gtk::Widget* zoneCard(const SwingZone& z, const std::string& place) {
  const Color color = swingColor(swingZoneTone(z));
  std::string tag;
  Color tagColor = AppColors::textSecondary();
  switch (z.status) {
    case SwingZoneStatus::fresh:
      tag = "Untouched";
      tagColor = AppColors::gain();
      break;
    case SwingZoneStatus::mitigated:
      tag = "Used once";
      break;
    case SwingZoneStatus::broken:
      tag = "Broken";
      break;
    case SwingZoneStatus::unknown:
      break;
  }
  Gtk::Widget* head = ui::row(
      {ui::icon(z.isDemand ? "arrow-down-to-line" : "arrow-up-to-line", 16, color), ui::gap(6),
       ui::expanded(ui::text(z.isDemand ? "Buyers stepped in" : "Sellers stepped in",
                             AppTextStyle::text13SemiBold().color(color))),
       swingTag(tag, tagColor)});
  Gtk::Widget* stats = ui::row(
      {ui::expanded(swingMiniStat(place, swingPrice(z.bottom) + " to " + swingPrice(z.top), color)),
       swingStatDivider(), ui::gap(12),
       swingMiniStat("Visits back", std::to_string(z.touches),
                     z.touches == 0 ? std::optional<Color>(AppColors::gain()) : std::nullopt)});
  // The border fades with the zone's strength, the same measure that sets the opacity of its band
  // in the ladder, so the two views agree on how much a zone counts.
  return swingPanel(ui::column({head, ui::gap(10), stats}),
                    color.withOpacityFactor(0.2 * swingZoneStrength(z.status)));
}

Gtk::Widget* lineCard(const SwingTrendline& l) {
  const Color color = swingColor(swingTrendlineTone(l));
  // Validation is tested before touches, so a validated line reads "Proven" whatever its touch
  // count. Among the others, zero touches is "New line" and one or more is "Retested".
  const std::string tag = l.validated ? "Proven" : l.touches == 0 ? "New line" : "Retested";
  const Color tagColor = l.validated ? AppColors::gain() : color;
  std::string where = "--";
  // The sign tells which side of the line the price is on, and zero counts as above. Without a
  // distance the dashes stay.
  if (l.distancePct) {
    where = swingPct(l.distancePct) + (*l.distancePct >= 0 ? " above" : " below");
  }
  const std::string retested = l.touches == 0   ? "Not yet"
                               : l.touches == 1 ? "Once"
                                                : std::to_string(l.touches) + " times";
  Gtk::Widget* head =
      ui::row({ui::icon(l.ascending ? "trending-up" : "trending-down", 16, color), ui::gap(6),
               ui::expanded(ui::text(l.ascending ? "Rising support line" : "Falling ceiling line",
                                     AppTextStyle::text13SemiBold().color(color))),
               swingTag(tag, tagColor)});
  Gtk::Widget* stats =
      ui::row({ui::expanded(swingMiniStat("Sits at today", swingPrice(l.projected), color)),
               swingStatDivider(), ui::gap(10), ui::expanded(swingMiniStat("Price is", where)),
               swingStatDivider(), ui::gap(10), ui::expanded(swingMiniStat("Retested", retested))});
  return swingPanel(ui::column({head, ui::gap(10), stats}), color.withOpacityFactor(0.2));
}

}  // namespace

// Builds the ladder first and then the cards that explain what is on it: the range, the zones and
// the sloping lines. The ladder and the cards read the same analysis and use the same colours,
// with the gain colour for support below and the loss colour for obstacles above.
Gtk::Widget* swingRoomSection(const SwingAnalysis& a) {
  std::vector<LadderLevel> levels;
  const Color gain = AppColors::gain(), loss = AppColors::loss();
  // The order of these pushes is the ladder's priority when levels coincide: range edges, then
  // ceiling and floor, then the sloping line.
  if (a.range) {
    levels.push_back({a.range->top, "Range top", loss, false});
    levels.push_back({a.range->bottom, "Range floor", gain, false});
  }
  if (auto c = swingCeiling(a)) levels.push_back({*c, "Ceiling", loss, false});
  if (auto f = swingFloor(a)) levels.push_back({*f, "Floor", gain, false});
  const auto live = swingLiveTrendlines(a);
  // Only the first live trendline goes on the ladder, dashed, and only when it has a projected
  // price for today. All live lines still get a card further down.
  if (!live.empty() && live.front().projected) {
    const auto& l = live.front();
    levels.push_back({*l.projected, l.ascending ? "Rising line" : "Falling line",
                      l.ascending ? gain : loss, true});
  }
  std::vector<LadderBand> bands;
  for (const SwingZone& z : a.activeZones) {
    bands.push_back({z.bottom, z.top, z.isDemand ? gain : loss, z.isDemand ? "Buyers" : "Sellers",
                     swingZoneStrength(z.status)});
  }
  Gtk::Widget* room = swingPanel(ui::column(
      {ui::row({ui::expanded(gap("Room up", swingRoomAbovePct(a), loss, "arrow-up")),
                ui::sized(ui::divider({.color = AppColors::border(), .vertical = true}), 1, 34),
                ui::gap(12),
                ui::expanded(gap("Room down", swingRoomBelowPct(a), gain, "arrow-down"))}),
       ui::gap(10),
       ui::named(swingPriceLadder(a.ltp, levels, bands, scaledPx(240), "swing-ladder-" + a.symbol),
                 "swing-ladder")}));
  ui::Children items{room, ui::gap(14)};
  if (a.range) {
    const SwingRange& r = *a.range;
    // Both edges belong to the range, so a price exactly on the top still counts as inside. The
    // hold tag turns to the gain colour from five touches in total, for instance three at the top
    // and two at the bottom.
    const bool inside = r.bottom <= a.ltp && a.ltp <= r.top;
    const bool tested = r.touchesTop + r.touchesBottom >= 5;
    items.push_back(swingPanel(
        ui::column(
            {ui::row({ui::icon("unfold-vertical", 16, kBrandGreen), ui::gap(6),
                      ui::expanded(ui::text(inside ? "Stuck in a range" : "Just left its range",
                                            AppTextStyle::text13SemiBold().color(kBrandGreen))),
                      swingTag(SwingLanguage::rangeHoldWord(r),
                               tested ? AppColors::gain() : AppColors::textSecondary())}),
             ui::gap(10),
             ui::row({ui::expanded(swingMiniStat("Ceiling", swingPrice(r.top), loss)),
                      swingStatDivider(), ui::gap(10),
                      ui::expanded(swingMiniStat("Floor", swingPrice(r.bottom), gain)),
                      swingStatDivider(), ui::gap(10),
                      ui::expanded(swingMiniStat("Top to bottom", swingPct(r.widthPct)))})}),
        kBrandGreen.withOpacityFactor(0.22)));
    items.push_back(ui::gap(14));
  }
  if (a.activeZones.empty()) {
    items.push_back(swingEmptyCard("No zones nearby",
                                   "Nothing above or below worth marking right now.", "layers"));
  } else {
    items.push_back(swingBlockLabel("Areas that matter"));
    items.push_back(ui::gap(8));
    // Adds one card per zone under a shared wording. The calls below put zones holding the price
    // first, then those above, then those below.
    auto add = [&](const std::vector<SwingZone>& zones, const std::string& place) {
      for (const SwingZone& z : zones) {
        items.push_back(zoneCard(z, place));
        items.push_back(ui::gap(10));
      }
    };
    add(swingZonesHere(a), "Price is in here");
    add(swingZonesAbove(a), "Above");
    add(swingZonesBelow(a), "Below");
  }
  if (!live.empty()) {
    items.push_back(ui::gap(4));
    items.push_back(swingBlockLabel("Sloping lines"));
    items.push_back(ui::gap(8));
    for (const auto& l : live) {
      items.push_back(lineCard(l));
      items.push_back(ui::gap(10));
    }
  }
  return ui::column(items);
}

// Shows the turns twice: as a picture of up to eight and as a list of up to six, so the picture
// can reach further back than the list.
Gtk::Widget* swingTurnsSection(const SwingAnalysis& a) {
  auto key = [](Color c, const std::string& label) {
    return ui::row(
        {ui::align(
             ui::box(nullptr,
                     BoxStyle{.color = c, .radius = Corners(4), .minWidth = 7, .minHeight = 7}),
             ui::Alignment::center),
         ui::gap(5), ui::text(label, AppTextStyle::text11Medium().textTertiary())});
  };
  ui::Children items{
      swingPanel(ui::column(
          {ui::named(swingStructureLadder(a.swings, scaledPx(120), "swing-structure-" + a.symbol),
                     "swing-structure"),
           ui::row(
               {key(AppColors::gain(), "Higher"), ui::gap(14), key(AppColors::loss(), "Lower")})},
          {.spacing = 8})),
      ui::gap(14)};
  if (a.trend == SwingTrend::transition && a.transitionConfirmedBy) {
    items.push_back(swingNoteCard(
        "One sharp move hints at a change. The turns have not agreed yet.", "triangle-alert"));
    items.push_back(ui::gap(14));
  }
  if (!a.swings.empty()) {
    items.push_back(swingBlockLabel("Latest turns"));
    items.push_back(ui::gap(8));
    int shown = 0;
    // Walks backwards so that the newest turn is at the top, the reverse of the picture, which
    // runs from left to right in time.
    for (auto it = a.swings.rbegin(); it != a.swings.rend() && shown < 6; ++it, ++shown) {
      const SwingPoint& p = *it;
      // Two colours answer two questions. The tile tells a top from a bottom, the name tells
      // whether the turn was higher or lower, so a higher top has a loss-coloured tile and a
      // gain-coloured name. A turn that is neither higher nor lower keeps the plain text colour.
      const Color tile = p.isHigh ? AppColors::loss() : AppColors::gain();
      const Color nameColor = p.isHigher()  ? AppColors::gain()
                              : p.isLower() ? AppColors::loss()
                                            : AppColors::textPrimary();
      std::string sub = swingShortDate(p.date);
      // The confirmation date is added only when it differs from the turn's own date, which avoids
      // printing the same day twice.
      if (p.confirmedOn && p.confirmedOn != p.date) {
        sub += "  \u00b7  confirmed " + swingShortDate(p.confirmedOn);
      }
      items.push_back(swingPanel(
          ui::row({swingIconTile(p.isHigh ? "chevron-up" : "chevron-down", tile, 30), ui::gap(10),
                   ui::expanded(ui::column(
                       {ui::text(p.plainName(), AppTextStyle::text13SemiBold().color(nameColor)),
                        // One line, drawn smaller rather than cut when the row is narrow.
                        ui::named(Gtk::make_managed<DeskFitText>(
                                      sub, AppTextStyle::text11Medium().textTertiary(), false),
                                  "swing-turn-when")},
                       {.spacing = 2})),
                   ui::text(swingPrice(p.price), AppTextStyle::text13SemiBold().textPrimary())}),
          std::nullopt, Insets::all(12)));
      items.push_back(ui::gap(8));
    }
  }
  return ui::column(items);
}

// One card per event for the first eight, in the order swingAllEvents returns them. Strength,
// volume and the day's move are each optional, and a card leaves out whatever its event lacks.
Gtk::Widget* swingMovesSection(const SwingAnalysis& a) {
  const auto moves = swingAllEvents(a);
  if (moves.empty()) {
    return swingEmptyCard(
        "Nothing has moved lately",
        "No level has been broken recently. Quiet stretches are normal and usually not worth "
        "forcing.",
        "moon");
  }
  ui::Children items;
  for (std::size_t i = 0; i < moves.size() && i < 8; ++i) {
    const SwingEvent& m = moves[i];
    // A false breakout takes the brand colour in place of its event tone, which sets it apart from
    // moves that are coloured by direction.
    const Color color =
        m.setup == SwingSetup::falseBreakout ? kBrandGreen : swingColor(swingEventTone(m));
    ui::Children head{
        swingIconTile(swingSetupIcon(m.setup), color, 32), ui::gap(10),
        ui::expanded(ui::column(
            {ui::text(swingSetupTitle(m.setup), AppTextStyle::text13SemiBold().color(color)),
             ui::text(swingEventWhenLabel(m), AppTextStyle::text11Medium().textTertiary())},
            {.spacing = 2}))};
    if (m.strength) {
      head.push_back(swingEventIsStrong(m) ? swingTag("Strong", AppColors::gain())
                                           : swingTag("Light", AppColors::textSecondary()));
    }
    ui::Children body{
        ui::row(head), ui::gap(8),
        ui::text(SwingLanguage::eventLine(m), AppTextStyle::text12Medium().textSecondary())};
    // Both meters are full at twice the usual: a volume ratio of 1.5 fills 0.75 and 3 is capped at
    // 1. The gain colour starts where the wording turns to "Well above usual" (1.5) or "Bigger
    // than usual" (1). If one value is absent a spacer takes its half, so the other meter keeps
    // its width.
    if (m.volumeRatio || m.displacementAtr) {
      Gtk::Widget* left =
          m.volumeRatio ? swingStrengthMeter("Volume", swingVolumeWord(*m.volumeRatio),
                                             std::clamp(*m.volumeRatio / 2, 0.0, 1.0),
                                             *m.volumeRatio >= 1.5 ? AppColors::gain() : color)
                        : ui::spacer();
      Gtk::Widget* right =
          m.displacementAtr
              ? swingStrengthMeter("Day's move", swingDayMoveWord(*m.displacementAtr),
                                   std::clamp(*m.displacementAtr / 2, 0.0, 1.0),
                                   *m.displacementAtr >= 1 ? AppColors::gain() : color)
              : ui::spacer();
      body.push_back(ui::gap(10));
      body.push_back(ui::row({ui::expanded(left), ui::gap(14), ui::expanded(right)}));
    }
    items.push_back(swingPanel(ui::column(body), color.withOpacityFactor(0.2)));
    items.push_back(ui::gap(10));
  }
  return ui::column(items);
}

// Returns the chart, or a placeholder of the same height while there is none, so the card does not
// jump when the candles arrive. `choice` is filled in and read here; the caller has to keep it
// between rebuilds for the layers and the chart's memory to persist.
Gtk::Widget* swingChartArea(const SwingAnalysis& analysis, const AsyncValue<CandleSeries>& candles,
                            std::optional<double> focusPrice, SwingChartChoice& choice,
                            std::function<void()> onRetry, int height) {
  // Shared placeholder for the states without a chart. An empty `retry` leaves out the button,
  // which is how the empty series is shown without one.
  auto message = [height](const std::string& text, std::function<void()> retry) {
    ui::Children parts{ui::icon("chart-candlestick", 22, AppColors::textTertiary()), ui::gap(8),
                       ui::text(text, AppTextStyle::text12Medium().textSecondary())};
    if (retry) {
      parts.push_back(ui::gap(10));
      parts.push_back(
          ui::tap(ui::text("Try again", AppTextStyle::text12Medium().semiBold().color(kBrandGreen)),
                  std::move(retry)));
    }
    return ui::sized(ui::box(ui::center(ui::column(parts, {.cross = ui::CrossAxis::center})),
                             BoxStyle{.color = AppColors::surface().withOpacityFactor(0.5),
                                      .radius = Corners(10)}),
                     -1, height);
  };
  // The order of the checks matters: an error replaces the chart only when there is no series at
  // all, so a failed refresh keeps the candles already loaded on screen. No series and no error
  // means loading. The series may be dereferenced only after both checks.
  const CandleSeries* series = candles.value();
  if (candles.hasError() && series == nullptr) return message("The chart could not load.", onRetry);
  if (series == nullptr) {
    return ui::sized(ui::box(ui::center(ui::spinner(18, kBrandGreen, 2)),
                             BoxStyle{.color = AppColors::surface().withOpacityFactor(0.5),
                                      .radius = Corners(10)}),
                     -1, height);
  }
  if (series->isEmpty()) return message("No chart for this stock yet.", nullptr);
  if (!choice.layers) choice.layers = SwingChartLayers::full();
  // Created once and then passed to each later chart through `choice`, so successive charts share
  // one memory object instead of starting with a fresh one.
  if (!choice.memory) choice.memory = std::make_shared<CandleChartMemory>();
  auto overlay = std::make_shared<SwingChartOverlay>(
      SwingChartModel(analysis, series->candles, focusPrice, *choice.layers));
  CandleVolumeChartOptions o;
  o.series = *series;
  o.height = height;
  // Opens on the chosen period, limited to the candles that exist, but never on fewer than 12
  // bars. A series of 8 candles gives min = 8 and then 12.
  o.initialBars = std::max(
      12, std::min(swingChartPeriodBars(choice.period), static_cast<int>(series->candles.size())));
  o.overlay = overlay;
  o.key = series->symbol + "-swing-" + std::string(swingChartPeriodLabel(choice.period));
  o.memory = choice.memory;
  return CandleVolumeChart::create(std::move(o))->widget();
}

// Builds one switch per chart layer. Tapping one flips its flag in `choice` and calls `changed`,
// which has to rebuild the card, since neither the chips nor the chart are altered here.
Gtk::Widget* swingLayerChips(const SwingAnalysis& analysis, SwingChartChoice& choice,
                             std::function<void()> changed) {
  // Repeated from swingChartArea because that function returns early while loading or on an error,
  // before it sets the layers, and the chips below dereference them in those states too.
  if (!choice.layers) choice.layers = SwingChartLayers::full();
  // `flag` is a pointer to the member this chip controls, so one loop can read and flip any layer
  // without a branch per name. `hollow` draws the dots as outlines instead of filled.
  struct Chip {
    std::string label;
    std::vector<Color> dots;
    bool hollow;
    bool SwingChartLayers::*flag;
  };
  std::vector<Chip> chips = {
      {"Turns", {AppColors::textSecondary()}, false, &SwingChartLayers::turns},
      {"Zones", {AppColors::gain(), AppColors::loss()}, false, &SwingChartLayers::zones}};
  // The chip is offered only when the analysis has something to draw on that layer. Leaving it out
  // does not touch the flag, so an earlier setting still applies once such data is present.
  if (!analysis.trendlines.empty())
    chips.push_back({"Lines", {kBrandGreen}, false, &SwingChartLayers::lines});
  if (!swingAllEvents(analysis).empty())
    chips.push_back({"Breaks", {kBrandGreen}, true, &SwingChartLayers::moves});
  // The old zones are a layer of the desktop panel only.
  ui::Children row;
  for (const Chip& c : chips) {
    const bool on = (*choice.layers).*c.flag;
    ui::Children content;
    for (const Color& d : c.dots) {
      const double a = on ? 1.0 : 0.35;
      content.push_back(ui::align(
          ui::box(nullptr,
                  BoxStyle{.color = c.hollow ? Color::transparent() : d.withOpacityFactor(a),
                           .radius = Corners(4),
                           .border =
                               c.hollow ? std::optional<Border>(Border{1.5, d.withOpacityFactor(a)})
                                        : std::nullopt,
                           .minWidth = 8,
                           .minHeight = 8}),
          ui::Alignment::center));
      content.push_back(ui::gap(2));
    }
    content.push_back(ui::gap(4));
    Gtk::Label* label = ui::text(c.label, (on ? AppTextStyle::text11SemiBold().textPrimary()
                                              : AppTextStyle::text11SemiBold().textTertiary()));
    if (!on) ui::strikeThrough(label);  // a layer switched off
    content.push_back(label);
    auto flag = c.flag;
    // The key given to swingLook contains only the layer's name, not its state, so the rebuilt
    // chip is recognised as the same control and cross-fades between its on and off looks.
    Gtk::Button* chip = ui::tap(
        swingLook(
            "swing-layer-" + c.label, on,
            ui::box(ui::row(content),
                    BoxStyle{.color = on ? AppColors::surface() : Color::transparent(),
                             .radius = Corners(99),
                             .padding = Insets::symmetric(10, 6),
                             .border = Border{1, on ? AppColors::border()
                                                    : AppColors::border().withOpacityFactor(0.5)}}),
            170),
        [&choice, flag, changed] {
          // Runs at tap time and flips the current stored value, not the `on` from when the chip
          // was built. `choice` is held by reference and must outlive the button; the flag is
          // copied because the chip list is gone by then. `changed` comes last so that whatever it
          // rebuilds already sees the new layers.
          ui::Haptics::selectionClick();
          SwingChartLayers next = *choice.layers;
          next.*flag = !(next.*flag);
          choice.layers = next;
          changed();
        },
        {.tooltip = c.label + " layer", .name = "swing-layer-" + c.label, .toggled = on});
    chip->get_accessible()->set_name(c.label + " layer");
    row.push_back(chip);
  }
  // One row of layers that scrolls sideways where the card is too narrow for it.
  return ui::scroll(ui::row(row, {.spacing = 6}), {.vertical = false, .horizontal = true});
}

// Puts the period buttons, the chart and the layer chips in one panel around the same `choice`. A
// tap on a period or a layer updates `choice` and calls `changed`, and the next build of the card
// reads the result.
Gtk::Widget* swingChartCard(const SwingAnalysis& analysis, const AsyncValue<CandleSeries>& candles,
                            std::optional<double> focusPrice, SwingChartChoice& choice,
                            std::function<void()> onRetry, std::function<void()> changed) {
  ui::Children periods;
  for (SwingChartPeriod p :
       {SwingChartPeriod::threeMonths, SwingChartPeriod::sixMonths, SwingChartPeriod::oneYear}) {
    const bool on = p == choice.period;
    const std::string label(swingChartPeriodLabel(p));
    periods.push_back(ui::tap(
        swingLook(
            "swing-period-" + label, on,
            ui::box(ui::text(label, on ? AppTextStyle::text12Medium().semiBold().textPrimary()
                                       : AppTextStyle::text12Medium().textSecondary()),
                    BoxStyle{.color = on ? AppColors::surface() : Color::transparent(),
                             .radius = Corners(8),
                             .padding = Insets::symmetric(11, 5),
                             .border = on ? std::optional<Border>(Border{1, AppColors::border()})
                                          : std::nullopt}),
            170),
        [&choice, p, on, changed] {
          // `on` is fixed when the button is built, so tapping the selected period does nothing
          // and triggers no rebuild. As in the layer chips, the new period is stored before
          // `changed` runs.
          if (on) return;
          ui::Haptics::selectionClick();
          choice.period = p;
          changed();
        },
        {.name = "swing-period-" + label}));
  }
  return swingPanel(ui::column({ui::row(periods, {.spacing = 6}), ui::gap(10),
                                ui::named(swingChartArea(analysis, candles, focusPrice, choice,
                                                         onRetry, scaledPx(250)),
                                          "swing-chart-area"),
                                ui::gap(10), swingLayerChips(analysis, choice, changed)}),
                    std::nullopt, Insets::all(10));
}

}  // namespace veltaro

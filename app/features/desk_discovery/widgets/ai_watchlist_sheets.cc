/*
 * Builds the watchlist's row tile and empty card, and opens three sheets: one stock in detail, the
 * filters, and a guide to the score. The detail sheet shows one observable row, seeded by the
 * caller and replaced when a fetch for the same symbol succeeds; a replacement rebuilds its header
 * and blocks. Its three animation runs sit in a shared motion object outside those rebuilds, so
 * new blocks pick up the value a run has reached. The filter sheet instead makes its widgets once,
 * sends user changes to the notifier and lets a subscription bring the new state back, with guards
 * so that a value shown by code isn't reported as a user's change.
 */
#include "app/features/desk_discovery/widgets/ai_watchlist_sheets.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <cmath>
#include <memory>

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>
#include <gtkmm/switch.h>
#include <sigc++/adaptors/track_obj.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/state/lifetime.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/ai_watchlist/models/watchlist_candles.h"
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/alert_views/widgets/stock_inspector_actions.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/watchlist/utils/watchlist_actions.h"

namespace veltaro {

namespace {

// Zero falls through both comparisons to the neutral colour, and so does a NaN. Both the day's
// change and the big-player boost are coloured by it.
Color changeColor(double v) {
  return v > 0 ? AppColors::gain() : v < 0 ? AppColors::loss() : AppColors::textSecondary();
}

Gtk::Widget* wlPanel(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 16,
                                 .padding = Insets::all(12),
                                 .border = Border{1, AppColors::border()}});
}

// Holds its child to at most `cap` px wide (a chip whose text is cut with an ellipsis past it).
class WatchlistChipCap : public Gtk::Box {
 public:
  // The cap limits the width the box asks for, not the width it is given. The start alignment is
  // what keeps a wider parent from stretching the chip past the cap.
  WatchlistChipCap(Gtk::Widget* child, int cap) : cap_(cap) {
    pack_start(*child, true, true);
    set_halign(Gtk::ALIGN_START);
  }

 protected:
  // Lowers both widths by the same cap, which keeps the minimum from passing the natural width.
  // With a cap of 175, a child asking for 90 to 260 px is reported as 90 to 175, while one asking
  // for 60 to 120 passes unchanged.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    Gtk::Box::get_preferred_width_vfunc(minimum, natural);
    minimum = std::min(minimum, cap_);
    natural = std::min(natural, cap_);
  }

 private:
  int cap_;
};

// The one colour serves at three strengths: full for icon and text, 10 % for the fill, 22 % for
// the border. The text stays on one line with an ellipsis, so a chip held narrow by
// WatchlistChipCap cuts its words instead of growing taller.
Gtk::Widget* chip(const std::string& text, Color c, const std::string& icon) {
  return ui::box(
      ui::row({ui::icon(icon, 11, c), ui::text(text, AppTextStyle::text11Medium().color(c),
                                               {.maxLines = 1, .ellipsis = true})},
              {.spacing = 5}),
      BoxStyle{.color = c.withOpacityFactor(0.10),
               .radius = 7,
               .padding = Insets::symmetric(8, 4),
               .border = Border{1, c.withOpacityFactor(0.22)}});
}

struct TagStyle {
  Color color;
  std::string icon;
};

// Picks a colour and icon by the words found inside the tag. The tests run in order and the first
// match wins, so their order is the precedence: a tag with both "bullish" and "volume" gets the
// branch icon in the gain colour, not the blue chart. A tag that matches nothing gets the brand
// green sparkles.
TagStyle tagStyle(const std::string& tag) {
  std::string t = tag;
  // The cast matters because tolower takes an int that must fit an unsigned char or be EOF; a byte
  // of a non-ASCII UTF-8 character can be negative as a plain char.
  for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto has = [&](const char* w) { return t.find(w) != std::string::npos; };
  // The warning test gets the tag as it came and runs before the others, so a warning that also
  // mentions, say, volume still shows in the loss colour.
  if (WatchlistRow::tagIsWarning(tag)) return {AppColors::loss(), "triangle-alert"};
  if (has("accumulation") || has("institutional")) return {AppColors::gain(), "building-2"};
  if (has("bullish") || has("choch") || has("bos")) return {AppColors::gain(), "git-branch"};
  if (has("volume")) return {Color::hex(0x4C8DFF), "chart-column"};
  if (has("trend") || has("above")) return {AppColors::gain(), "trending-up"};
  if (has("squeeze")) return {Color::hex(0x9B7BFF), "unfold-vertical"};
  if (has("undervalued") || has("cheap")) return {Color::hex(0x3FB37F), "tag"};
  return {kBrandGreen, "sparkles"};
}

// Chooses the chips under a row tile. One warning tag is enough to replace the factor chips with
// the plain summary; the broker chip is decided separately and can follow either.
Gtk::Widget* strengthChips(const WatchlistRow& row) {
  ui::Children chips;
  const bool warned = std::any_of(row.tags.begin(), row.tags.end(), WatchlistRow::tagIsWarning);
  if (warned) {
    auto* capped = Gtk::make_managed<WatchlistChipCap>(
        chip(row.plainSummary(), AppColors::loss(), "triangle-alert"), 175);
    capped->show();
    chips.push_back(ui::named(capped, "wl-warning-chip"));
  } else {
    // At most the first two of topFactors are shown, in the order it returns them; with none, this
    // branch adds nothing and the fallback further down may apply.
    const auto top = row.topFactors();
    for (size_t i = 0; i < top.size() && i < 2; ++i) {
      chips.push_back(chip(watchlistFactorPhrase(top[i]), AppColors::textSecondary(),
                           watchlistFactorIcon(top[i])));
    }
  }
  // The tile mentions broker buying from a bonus of 2.4 upwards. A smaller one, such as 1.5, gets
  // no chip here but can still have its own line in the detail sheet.
  if (row.accumulationBonus >= 2.4)
    chips.push_back(chip("Brokers buying", AppColors::gain(), "building-2"));
  // Reached with an empty list when there is no warning, no top factor and no large enough broker
  // bonus. The neutral chip keeps the tile from ending in a blank strip.
  if (chips.empty()) chips.push_back(chip("Mixed signals", AppColors::textTertiary(), "minus"));
  return ui::wrap(chips, {.spacing = 6, .runSpacing = 6});
}

Gtk::Widget* sectionHead(const std::string& title, const std::string& icon,
                         const std::string& subtitle = "") {
  ui::Children parts{
      ui::row({ui::icon(icon, 14, kBrandGreen),
               ui::text(title, AppTextStyle::text14Medium().semiBold().textPrimary())},
              {.spacing = 6})};
  // An empty subtitle adds no label at all, so the title isn't followed by the column's spacing
  // and a blank line.
  if (!subtitle.empty())
    parts.push_back(ui::text(subtitle, AppTextStyle::text11Regular().textTertiary()));
  return ui::column(parts, {.spacing = 2});
}

// One limit of the filter sheet: its label and value over a slider from 0 to `max` whose thumb
// snaps to `divisions` steps. A value off the steps (a server default) shows as it is until the
// thumb moves; one above `max` shows as `max`.
class WlSliderRow : public sigc::trackable {
 public:
  // What sets one slider apart from another. `max` and `divisions` have to be above zero: the step
  // is max / divisions, and show() clamps to the range from 0 to `max`.
  struct Spec {
    std::string label;
    std::string name;
    double max = 1;
    int divisions = 1;
    // Called without a check each time the value text is written, so it must be set; `onChanged`
    // may be left empty.
    std::function<std::string(double)> format;
    std::function<void(double)> onChanged;
  };

  // Builds the row and wires the scale to it. The handler captures `this`, and track_obj drops it
  // when this row is destroyed, so a scale that outlasts its row doesn't call into freed memory.
  explicit WlSliderRow(Spec spec) : spec_(std::move(spec)) {
    // With the sheet's own numbers, 500 in 25 divisions gives steps of 20 rupees, and 10,000,000
    // in 20 divisions gives steps of 500,000.
    const double step = spec_.max / spec_.divisions;
    scale_ = Gtk::make_managed<Gtk::Scale>(Gtk::ORIENTATION_HORIZONTAL);
    scale_->set_draw_value(false);
    scale_->set_range(0, spec_.max);
    scale_->set_increments(step, step);
    scale_->set_name(spec_.name);
    scale_->get_style_context()->add_class("vx-brand-slider");
    // The handler writes to value_, which is created further down, so nothing between this
    // connection and that line may change the scale's value.
    scale_->signal_value_changed().connect(sigc::track_obj(
        [this] {
          // True while the row moves its own thumb, either to snap it or from show(). Without this
          // return the inner change would run the handler again and report a value the user didn't
          // choose.
          if (setting_) return;
          const double snapped = wlSliderStep(scale_->get_value(), spec_.max, spec_.divisions);
          // Puts the thumb on the step itself. The flag goes up around set_value because that call
          // emits value_changed at once, while this handler is still running.
          if (snapped != scale_->get_value()) {
            setting_ = true;
            scale_->set_value(snapped);
            setting_ = false;
          }
          // A drag emits many values within one step. If two in a row snap to 40, the first is
          // reported and the second stops here, so the query isn't set again for nothing.
          if (reported_ && *reported_ == snapped) return;
          // The record and the label are updated before the callback. The callback changes the
          // query, which can lead back into show(), and show()'s values must then be the last ones
          // written.
          reported_ = snapped;
          ui::setText(value_, spec_.format(snapped));
          if (spec_.onChanged) spec_.onChanged(snapped);
        },
        *this));
    scale_->show();
    value_ = ui::text("", AppTextStyle::text13Medium().semiBold().color(kBrandGreen));
    widget_ = ui::column(
        {ui::row({ui::expanded(ui::text(spec_.label, AppTextStyle::text13Medium().textPrimary())),
                  value_}),
         scale_},
        {.spacing = 4});
  }

  // The column is a managed widget: the container that takes it owns it, and this object must not
  // delete it. The row object itself has to be kept alive separately for the slider to keep
  // reporting.
  Gtk::Widget* widget() const { return widget_; }

  // Shows the query's value without reporting it.
  void show(double value) {
    // The clamp affects the display alone. A query minimum of 800 on a slider up to 500 reads as
    // 500 with the thumb at the end, and the query keeps its 800 until the user moves the thumb.
    const double shown = std::clamp(value, 0.0, spec_.max);
    ui::setText(value_, spec_.format(shown));
    // Recorded as if reported, so a drag that comes back to this same value sends nothing.
    reported_ = shown;
    // The flag keeps the handler from snapping or reporting the move, which is how a value between
    // two steps can stand as it is.
    setting_ = true;
    if (scale_->get_value() != shown) scale_->set_value(shown);
    setting_ = false;
  }

 private:
  Spec spec_;
  Gtk::Scale* scale_ = nullptr;
  Gtk::Label* value_ = nullptr;
  Gtk::Widget* widget_ = nullptr;
  // The last value the query is known to have from this row's side, whether sent by a drag or
  // received by show(). Empty until the first of either, so a first drag is reported in any case.
  std::optional<double> reported_;
  bool setting_ = false;
};

}  // namespace

// The five-step scale as a track `height` thick, its fill grown to `progress` of the score with
// a ringed knob at the fill's end, and the step names under it.
Gtk::Widget* wlScoreMeter(int score, double progress, int height) {
  const Color c = wlScoreColor(score);
  // The share of the track to fill, with both factors held to 0 to 1. A score of 80 at progress
  // 0.5 fills 0.4 of the width.
  const double f = std::clamp(score / 100.0, 0.0, 1.0) * std::clamp(progress, 0.0, 1.0);
  const double thick = height;
  Gtk::Widget* bar = ui::paint(
      [c, f, thick](const Cairo::RefPtr<Cairo::Context>& cr, double w, double) {
        auto rgba = [&](Color col, double a) {
          cr->set_source_rgba(col.red() / 255.0, col.green() / 255.0, col.blue() / 255.0, a);
        };
        rgba(AppColors::border(), 0.5);
        // The track starts 6 px down, which with the 12 px added to the drawing's height leaves 6
        // px above and below it. The knob's centre is fixed at y = 12, the middle of a track 12 px
        // thick, the height detailBody passes.
        paint::roundedRect(cr, 0, 6, w, thick, thick / 2);
        cr->fill();
        const double fill = w * f;
        // At zero there is no width to spread a gradient over, so the track stays bare and the
        // knob alone marks the start.
        if (fill > 0) {
          auto g = Cairo::LinearGradient::create(0, 0, fill, 0);
          g->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0.55);
          g->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 1.0);
          cr->set_source(g);
          // The corner radius shrinks with a short fill so the two rounded ends don't overlap: a
          // fill of 4 px on a 12 px track uses 2 px corners instead of 6.
          paint::roundedRect(cr, 0, 6, fill, thick, std::min(thick / 2, fill / 2));
          cr->fill();
        }
        // The left edge of a 24 px knob centred on the fill's end and kept inside the drawing. In
        // 300 px, a fill of 150 puts the centre at 150, a fill of 0 at 12 and a full one at 288.
        // The inner max keeps the upper bound from falling under 0 when the width is below 24,
        // which std::clamp doesn't allow.
        const double left = std::clamp(fill - 12, 0.0, std::max(0.0, w - 24));
        // The radius is reduced by half of the 2.4 px outline, so the ring's outer edge lands on
        // 12 px and isn't cut off. The fill keeps the path because the outline is drawn along the
        // same circle.
        cr->arc(left + 12, 12, 12 - 1.2, 0, 2 * M_PI);
        rgba(AppColors::background(), 1.0);
        cr->fill_preserve();
        rgba(c, 1.0);
        cr->set_line_width(2.4);
        cr->stroke();
        cr->arc(left + 12, 12, 4, 0, 2 * M_PI);
        cr->fill();
      },
      {.height = height + 12});
  bar->set_name("wl-score-meter");
  ui::Children names;
  const char* const steps[] = {"Weak", "Neutral", "Solid", "Strong", "Elite"};
  for (int i = 0; i < 5; ++i) {
    // The lit step is found by comparing words, so these five names must match what wlScoreLabel
    // returns letter for letter. Rename one there alone and no step lights up for that range.
    const bool on = wlScoreLabel(score) == steps[i];
    // The outer names sit flush with the ends of the track; the three between are centred in equal
    // fifths.
    const ui::TextAlign align = i == 0   ? ui::TextAlign::start
                                : i == 4 ? ui::TextAlign::end
                                         : ui::TextAlign::center;
    names.push_back(ui::expanded(ui::text(steps[i],
                                          on ? AppTextStyle().size(10).bold().color(c)
                                             : AppTextStyle().size(10).medium().textTertiary(),
                                          {.align = align})));
  }
  return ui::column({bar, ui::row(names)}, {.spacing = 6});
}

// Draws one line and one bar for each factor, in the order allWatchlistFactors gives. Just the bar
// grows with `progress`; the numbers stand at their final values from the first step.
Gtk::Widget* watchlistFactorBars(const WatchlistRow& row,
                                 const std::map<std::string, double>& weights, double progress) {
  ui::Children rows;
  for (WatchlistFactor f : allWatchlistFactors()) {
    const auto fs = row.factor(f);
    // A factor the row doesn't carry keeps its line, with a score of 0 and an empty raw value for
    // the formatter, so rows for different stocks have the same layout.
    const int s = fs ? fs->score : 0;
    const Color c = wlScoreColor(s);
    ui::Children line{
        ui::icon(watchlistFactorIcon(f), 13, AppColors::textSecondary()),
        ui::text(watchlistFactorLabel(f), AppTextStyle::text12Medium().textPrimary())};
    const auto w = weights.find(watchlistFactorKey(f));
    // The green dot marks a factor the preset weighs at 0.2 or more, and the legend under the bars
    // in the detail sheet explains it. A factor missing from `weights` counts as not marked.
    if (w != weights.end() && w->second >= 0.2) {
      line.push_back(ui::box(
          ui::gap(0), BoxStyle{.color = kBrandGreen, .radius = 3, .minWidth = 6, .minHeight = 6}));
    }
    line.push_back(ui::expanded(ui::gap(0)));
    line.push_back(ui::text(watchlistFactorFormatRaw(f, fs ? fs->raw : std::nullopt),
                            AppTextStyle::text11Regular().textTertiary()));
    // The fixed width of 30 with right alignment keeps the scores in one column whether they read
    // 5 or 100.
    line.push_back(ui::sized(ui::text(std::to_string(s), AppTextStyle::text12SemiBold().color(c),
                                      {.align = ui::TextAlign::end}),
                             30, -1));
    const double frac = s / 100.0 * std::clamp(progress, 0.0, 1.0);
    Gtk::Widget* bar = ui::paint(
        [c, frac](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          auto pill = [&](double width) { paint::roundedRect(cr, 0, 0, width, h, h / 2); };
          const Color t = AppColors::border();
          cr->set_source_rgba(t.red() / 255.0, t.green() / 255.0, t.blue() / 255.0, 0.6);
          pill(w);
          cr->fill();
          const double fill = w * std::clamp(frac, 0.0, 1.0);
          // A score of 0, or the first step of the run, leaves the empty track; the minimum width
          // below would otherwise draw a dot for nothing.
          if (fill <= 0) return;
          auto g = Cairo::LinearGradient::create(0, 0, fill, 0);
          g->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0.6);
          g->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 1.0);
          cr->set_source(g);
          // Never narrower than the bar is high, so the rounded ends stay whole. On a bar 300 px
          // wide and 7 px high, a score of 1 fills 3 px and is drawn as a 7 px dot. The gradient
          // still spans the true fill.
          pill(std::max(fill, h));
          cr->fill();
        },
        {.height = scaledPx(7)});
    rows.push_back(
        ui::column({ui::row(line, {.spacing = scaledPx(6)}), bar}, {.spacing = scaledPx(5)}));
  }
  return ui::column(rows, {.spacing = scaledPx(14)});
}

namespace {

// "0", the score scale as a gradient, "100" and which way is better.
Gtk::Widget* scoreScaleLegend() {
  Gtk::Widget* bar = ui::paint(
      [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        auto g = Cairo::LinearGradient::create(0, 0, w, 0);
        const Color loss = AppColors::loss(), mid = Color::hex(0xE0A93B), gain = AppColors::gain();
        g->add_color_stop_rgba(0, loss.red() / 255.0, loss.green() / 255.0, loss.blue() / 255.0,
                               0.7);
        g->add_color_stop_rgb(0.5, mid.red() / 255.0, mid.green() / 255.0, mid.blue() / 255.0);
        g->add_color_stop_rgb(1, gain.red() / 255.0, gain.green() / 255.0, gain.blue() / 255.0);
        cr->set_source(g);
        // A stripe 4 px thick in the middle of the 12 px drawing, from y = 4 to y = 8.
        cr->rectangle(0, h / 2 - 2, w, 4);
        cr->fill();
      },
      {.height = 12});
  const AppTextStyle small = AppTextStyle().size(10).medium().textTertiary();
  return ui::row({ui::text("0", small), ui::expanded(bar), ui::text("100", small),
                  ui::text("weak \u2192 strong", small)},
                 {.spacing = 8});
}

}  // namespace

// Draws the factors as a closed shape on axes around a centre. The lengths come from the factor
// scores and the colour from the total score. The painter captures copies, as it runs after this
// function has returned.
Gtk::Widget* watchlistRadar(const WatchlistRow& row, int size, double progress) {
  std::vector<double> scores;
  for (WatchlistFactor f : allWatchlistFactors()) {
    const auto fs = row.factor(f);
    // A missing factor pulls its corner to the centre. Progress scales all axes alike, so the
    // shape keeps its proportions while it grows.
    scores.push_back((fs ? std::clamp(fs->score / 100.0, 0.0, 1.0) : 0.0) *
                     std::clamp(progress, 0.0, 1.0));
  }
  const Color c = wlScoreColor(row.score);
  Gtk::Widget* area = ui::paint(
      [scores, c](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const std::size_t n = scores.size();
        // Fewer than three axes can't enclose an area, so nothing is drawn.
        if (n < 3) return;
        const double cx = w / 2, cy = h / 2;
        // The 18 px margin leaves room for the labels, which are placed 13 px beyond the axes. In
        // a square of 190 px the radius is 77 and the labels' centres lie 90 px from the middle.
        const double radius = std::min(w, h) / 2 - 18;
        // The point on axis `i` at a distance from the centre. Axis 0 points straight up because
        // of the quarter turn back, and the rest follow clockwise since y grows downwards: with
        // four axes, index 1 would point right.
        auto at = [&](std::size_t i, double dist) {
          const double a = -M_PI / 2 + 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
          return std::pair{cx + std::cos(a) * dist, cy + std::sin(a) * dist};
        };
        auto source = [&](Color col, double alpha) {
          cr->set_source_rgba(col.red() / 255.0, col.green() / 255.0, col.blue() / 255.0, alpha);
        };
        cr->set_line_width(1);
        source(AppColors::border(), 0.6);
        // The grid lines are polygons with their corners on the axes, not circles, so a stock with
        // the same score everywhere gives a shape parallel to them. They stand at scores of 25,
        // 50, 75 and 100.
        for (double ring : {0.25, 0.5, 0.75, 1.0}) {
          for (std::size_t i = 0; i < n; ++i) {
            const auto [x, y] = at(i, ring * radius);
            if (i == 0)
              cr->move_to(x, y);
            else
              cr->line_to(x, y);
          }
          cr->close_path();
          cr->stroke();
        }
        source(AppColors::textTertiary(), 0.25);
        for (std::size_t i = 0; i < n; ++i) {
          const auto [x, y] = at(i, radius);
          cr->move_to(cx, cy);
          cr->line_to(x, y);
          cr->stroke();
        }
        for (std::size_t i = 0; i < n; ++i) {
          const auto [x, y] = at(i, std::clamp(scores[i], 0.0, 1.0) * radius);
          if (i == 0)
            cr->move_to(x, y);
          else
            cr->line_to(x, y);
        }
        cr->close_path();
        source(c, 0.2);
        // Keeps the path so the outline below follows the same corners as the tinted area.
        cr->fill_preserve();
        source(c, 1.0);
        cr->set_line_width(2);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->stroke();
        for (std::size_t i = 0; i < n; ++i) {
          const auto [x, y] = at(i, std::clamp(scores[i], 0.0, 1.0) * radius);
          // The path is empty here, after the stroke or the previous dot's fill. Otherwise cairo
          // would join the arc to the last point with a line.
          cr->arc(x, y, 2.6, 0, 2 * M_PI);
          cr->fill();
        }
        source(AppColors::textSecondary(), 1.0);
        const auto factors = allWatchlistFactors();
        // The scores were collected over this same list, so index `i` names the right axis; the
        // second bound covers a list that comes back shorter.
        for (std::size_t i = 0; i < n && i < factors.size(); ++i) {
          auto label = paint::interText(cr, watchlistFactorShortLabel(factors[i]), 9.5, 600);
          const paint::TextExtent e = paint::textExtent(label);
          // The label's centre is then held sideways so its text stays in view: a label 60 px wide
          // in a 190 px square keeps its centre between 31 and 159. The max in the upper bound
          // keeps the clamp valid for a label wider than the square.
          const auto [ax, ay] = at(i, radius + 13);
          // Centred on its axis, kept inside the square at the sides.
          const double x =
              std::clamp(ax, e.width / 2 + 1, std::max(e.width / 2 + 1, w - e.width / 2 - 1));
          paint::showLayoutCentredAt(cr, label, x, ay);
        }
      },
      {.width = scaledPx(size), .height = scaledPx(size)});
  area->set_name("wl-radar");
  return area;
}

namespace {

// One of the detail sheet's runs from 0 to 1, stepped on the frames of the sheet's root: the
// blocks drawn from it follow its value, so blocks built again (a fresh row arriving) carry on
// from where it stands instead of starting over.
class WlSheetRun {
 public:
  explicit WlSheetRun(int durationMs) : durationMs_(durationMs) {}
  // Not copyable, because the tween's callback and the followers' slots hold `this`. A copy would
  // leave them tied to the first object.
  WlSheetRun(const WlSheetRun&) = delete;
  WlSheetRun& operator=(const WlSheetRun&) = delete;

  // The plain linear progress. Those who draw from it apply their own easing, so one run can drive
  // several curves.
  double t() const { return t_; }
  // Stays true after the run has ended, which is how the sheet tells a first showing from a later
  // one.
  bool started() const { return started_; }
  // From 0 to 1 over the run's duration (at once when animations are off).
  void start(Gtk::Widget& anchor) {
    // Both fields are set before the tween starts, since with animations off the final step can
    // arrive inside that call. Resetting t_ afterwards would put the finished run back to 0.
    started_ = true;
    t_ = 0;
    tween_.start(anchor, durationMs_, Curve::linear, [this](double v) {
      t_ = v;
      stepped_.emit();
    });
  }
  // A run whose anchor went mid-way (the sheet built anew for a theme) ends where it was going.
  void settle() {
    // Leaves three cases alone: a run not yet started, which its own trigger will start; one still
    // being stepped; and one already at the end. What remains has stopped short and would
    // otherwise stay half drawn.
    if (!started_ || tween_.running() || t_ >= 1) return;
    t_ = 1;
    stepped_.emit();
  }
  // Calls `step(t)` now and at every step of the run while `owner` lives.
  void follow(Gtk::Widget& owner, std::function<void(double)> step) {
    // The first call draws the block at the run's present value, even if the run is over and no
    // further step will come.
    step(t_);
    // track_obj ties the slot to the widget, so a block thrown away in a rebuild stops being
    // stepped. The slot itself sits in stepped_ and goes with the run whose `this` it holds.
    stepped_.connect(sigc::track_obj([this, step] { step(t_); }, owner));
  }

 private:
  int durationMs_;
  double t_ = 0;
  bool started_ = false;
  sigc::signal<void> stepped_;
  // Declared after stepped_ and therefore destroyed before it, while the signal its callback emits
  // still exists.
  ui::Tween tween_;
};

// The sheet's three runs: the blocks' staggered entry, the score, meter, radar and bars growing
// into place, and the price chart's candles and average (started once its series is there).
struct WlSheetMotion {
  WlSheetRun enter{500};
  WlSheetRun viz{900};
  WlSheetRun chart{1100};
};

// A block built again from `build(t)` at every step of `run`.
Gtk::Widget* wlStepped(WlSheetRun& run, std::function<Gtk::Widget*(double)> build) {
  auto* holder = Gtk::make_managed<Gtk::Box>();
  holder->show();
  // Starting `drawn` at -1, a value t doesn't take, makes the first call build. The number then
  // travels with the closure, and a repeated step with the same t skips the rebuild.
  run.follow(*holder, [holder, build, drawn = -1.0](double t) mutable {
    if (t == drawn) return;
    drawn = t;
    // The old child has to go first, or each step would pack one more copy beside the last.
    ui::discardChildren(*holder);
    Gtk::Widget* child = build(t);
    holder->pack_start(*child, true, true);
    child->show();
  });
  return holder;
}

// Block `index` of the sheet fading in while it rises 14 px into place: it starts 40 ms after
// the one before it and takes 250 ms of the entry run.
Gtk::Widget* wlStaggered(const std::shared_ptr<WlSheetMotion>& motion, int index,
                         Gtk::Widget* child) {
  // Fractions of the 500 ms entry run. Block 0 runs from 0 to 0.5, or 0 to 250 ms; block 3 from
  // 0.24 to 0.74, or 120 to 370 ms. The start stops at 0.6 and the end at 1, so late blocks get a
  // shorter stretch but at least 0.4 of the run, and the division below can't meet a zero.
  const double begin = std::min(0.08 * index, 0.6);
  const double end = std::min(begin + 0.5, 1.0);
  // The callback ignores the time it is handed and reads the shared entry run, so all blocks keep
  // to one clock and a block rebuilt halfway continues at its proper place.
  auto frame = [motion, begin, end](double, int) {
    const double v = applyCurve(Curve::easeOutCubic,
                                std::clamp((motion->enter.t() - begin) / (end - begin), 0.0, 1.0));
    return MotionFrame{v, (1 - v) * 14};
  };
  // False when the run has already passed this block's end: a block rebuilt after its entry
  // appears in place. Before the run starts it is true, since the first build comes ahead of the
  // sheet being mapped.
  const bool play = !motion->enter.started() || motion->enter.t() < end;
  return motionEntrance(child, 500, frame, play);
}

// The chart's states and the chart itself are sized in the phone design's scaled units.
Gtk::Widget* chartUnavailable() {
  return ui::sized(
      ui::center(ui::column(
          {ui::center(ui::icon("chart-area", scaledPx(26), AppColors::textTertiary())),
           ui::text("Not enough price history to chart.\nThe factor scores below still apply.",
                    AppTextStyle::text12Regular().textTertiary().height(1.4),
                    {.align = ui::TextAlign::center})},
          {.spacing = scaledPx(10)})),
      -1, scaledPx(130));
}

void setRgba(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double a) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, a);
}

}  // namespace

// Draws grid, candles, average and last close, in that order, so later ones lie on top. The four
// prices of a bar are read without a check, so callers must pass complete bars, and `sma` must
// match them index for index. WatchlistPriceChart::build prepares both.
void paintWatchlistPrices(const Cairo::RefPtr<Cairo::Context>& cr,
                          const std::vector<OhlcPoint>& bars,
                          const std::vector<std::optional<double>>& sma, double progress, double w,
                          double h) {
  progress = std::clamp(progress, 0.0, 1.0);
  // Three bars are the least that is drawn; this also keeps the n - 1 in the x positions above
  // zero.
  if (bars.size() < 3) return;
  const size_t n = bars.size();
  double lo = 1e300, hi = -1e300;
  for (const OhlcPoint& b : bars) lo = std::min(lo, *b.low), hi = std::max(hi, *b.high);
  // The average counts towards the range as well, so its line can't leave the chart where it lies
  // outside the candles.
  for (const auto& v : sma) {
    if (v) lo = std::min(lo, *v), hi = std::max(hi, *v);
  }
  // A flat series has hi equal to lo and would make the span zero, dividing by it below. Infinite
  // prices are turned away for the same reason.
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi <= lo) return;
  // Grid lines at quarters of the height. They divide the picture evenly and don't stand for round
  // prices.
  for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    setRgba(cr, AppColors::border(), 0.4);
    cr->set_line_width(1);
    cr->move_to(0, f * h);
    cr->line_to(w, f * h);
    cr->stroke();
  }
  const double plot = w - 4;
  // A body takes 60 % of its share of the width but at least 1.6 px. With 120 bars over 300 px the
  // share is 2.5 px and the body would be 1.5, so it is raised to 1.6.
  const double body = std::max(1.6, plot / static_cast<double>(n) * 0.6);
  // Leaves 6 % of the range free at each end. Prices from 100 to 200 are plotted on a scale from
  // 94 to 206, a span of 112.
  const double lo2 = lo - 0.06 * (hi - lo);
  const double span = hi + 0.06 * (hi - lo) - lo2;
  // The first bar's centre is at 2 px and the last at w - 2, with equal gaps between them.
  auto xOf = [&](size_t j) {
    return 2 + plot * static_cast<double>(j) / static_cast<double>(n - 1);
  };
  auto yOf = [&](double v) { return (1 - (v - lo2) / span) * h; };
  for (size_t j = 0; j < n; ++j) {
    const OhlcPoint& b = bars[j];
    const double c = *b.close;
    const double mid = (*b.open + c) / 2;
    // Scales a price's distance from the middle of the body. With open 100, close 110 and high 114
    // the middle is 105, so at progress 0.5 the high is drawn at 109.5; at 0 the whole candle is a
    // flat mark at 105.
    auto grown = [&](double v) { return yOf(mid + (v - mid) * progress); };
    // An unchanged bar, with open equal to close, counts as a gain.
    const Color col = *b.open <= c ? AppColors::gain() : AppColors::loss();
    // A live bar is set apart twice: its wick is fainter here, and its body is outlined instead of
    // filled below.
    setRgba(cr, col, b.live ? 0.6 : 0.9);
    cr->set_line_width(1.1);
    cr->move_to(xOf(j), grown(*b.high));
    cr->line_to(xOf(j), grown(*b.low));
    cr->stroke();
    const double top = grown(std::max(*b.open, c));
    // At least 0.8 px tall, so a bar with equal open and close stays visible, as do all candles at
    // the start of the run when their bodies have no height.
    const double bottom = std::max(top + 0.8, grown(std::min(*b.open, c)));
    paint::roundedRect(cr, xOf(j) - body / 2, top, body, bottom - top,
                       std::min({1.4, body / 2, (bottom - top) / 2}));
    setRgba(cr, col, 1.0);
    if (b.live) {
      cr->stroke();
    } else {
      cr->fill();
    }
  }
  setRgba(cr, kBrandGreen, 0.9);
  cr->set_line_width(2);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  // How many points of the average are shown so far. The count is rounded up: 120 bars at progress
  // 0.25 show 30 points, and any progress above 0 shows at least one.
  const size_t drawn = static_cast<size_t>(std::ceil(static_cast<double>(n) * progress));
  bool drawing = false;
  for (size_t j = 0; j < drawn && j < sma.size(); ++j) {
    if (!sma[j]) {
      // A missing average breaks the line. The next value then starts with a move, so the gap
      // isn't bridged by a straight stroke.
      drawing = false;
      continue;
    }
    if (drawing) {
      cr->line_to(xOf(j), yOf(*sma[j]));
    } else {
      cr->move_to(xOf(j), yOf(*sma[j]));
      drawing = true;
    }
  }
  cr->stroke();
  const double last = *bars.back().close;
  // The last close's dashed line fades in with the run instead of moving, as does the dot at its
  // right end.
  setRgba(cr, AppColors::textSecondary(), 0.5 * progress);
  cr->set_line_width(1);
  std::vector<double> dashes{5, 4};
  cr->set_dash(dashes, 0);
  cr->move_to(0, yOf(last));
  cr->line_to(w, yOf(last));
  cr->stroke();
  // Dashes belong to the context's state and would carry over to whatever is stroked next.
  cr->unset_dash();
  setRgba(cr, AppColors::textPrimary(), progress);
  cr->arc(xOf(n - 1), yOf(last), 2.6, 0, 2 * M_PI);
  cr->fill();
}

// Works out the complete bars and the matching average once and moves them into the painter.
// Nothing in it refers back to this object, which priceChart makes as a temporary.
Gtk::DrawingArea* WatchlistPriceChart::build() const {
  return ui::paint(
      [bars = completeBars(series), sma = alignSma(series, sma), progress = progress](
          const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // Read afresh at each draw, so a queued redraw is enough to move the animation on. Without
        // a progress function the chart is drawn complete.
        const double p = progress ? std::clamp(progress(), 0.0, 1.0) : 1.0;
        paintWatchlistPrices(cr, bars, sma, p, w, h);
      },
      {.height = height});
}

namespace {

// The chart run grows every candle from the middle of its body and draws the average from left
// to right; the run starts when the chart is first shown, not again when it is built anew.
Gtk::Widget* priceChart(const OhlcSeries& series, const std::shared_ptr<WlSheetMotion>& motion,
                        Gtk::Widget* root) {
  // The same minimum as in paintWatchlistPrices, tested first so that a short series gives the
  // message and not an empty panel.
  if (completeBars(series).size() < 3) return chartUnavailable();
  Gtk::DrawingArea* area = WatchlistPriceChart{
      .series = series,
      .sma = simpleMovingAverage(series),
      .height = scaledPx(200),
      .progress = [motion] {
        return applyCurve(Curve::easeOutCubic, motion->chart.t());
      }}.build();
  area->set_name("wl-price-chart");
  // A step just redraws the area, unlike the blocks of wlStepped, which are rebuilt. The area owns
  // the slot, so the captured pointer isn't used after the area is gone.
  motion->chart.follow(*area, [area](double) { area->queue_draw(); });
  // After the chart's first frame, once per sheet: the candles grow as the series arrives.
  area->signal_map().connect([motion, root] {
    // The run is anchored on the sheet's root and not on this area, because a rebuild replaces the
    // area while the root stays, and the run must carry on across it.
    if (!motion->chart.started()) motion->chart.start(*root);
  });
  return area;
}

std::string boostText(double b) {
  if (b == 0) return "None";
  // The plus is added by hand, while a negative number brings its own minus: 2.5 reads "+2.5" and
  // -1.5 reads "-1.5".
  return (b > 0 ? "+" : "") + plainFixed(b, 1);
}

// The sheet's header, above its scrolling blocks: the symbol over the company (or the sector),
// the price over the day's change.
Gtk::Widget* detailHeader(const WatchlistRow& row) {
  const std::string name = row.companyName.empty() ? row.sector : row.companyName;
  Gtk::Widget* header = ui::row(
      {ui::expanded(ui::column({ui::text(row.symbol, AppTextStyle().size(18).bold().textPrimary(),
                                         {.maxLines = 1, .ellipsis = true}),
                                ui::text(name, AppTextStyle::text12Regular().textTertiary(),
                                         {.maxLines = 1, .ellipsis = true})},
                               {.spacing = 2})),
       ui::column({ui::text(wlFmt(row.ltp), AppTextStyle::text16SemiBold().textPrimary(),
                            {.align = ui::TextAlign::end}),
                   ui::text(wlSignedPct(row.changePct),
                            AppTextStyle::text12SemiBold().color(changeColor(row.changePct)),
                            {.align = ui::TextAlign::end})},
                  {.spacing = 2})},
      {.spacing = 8});
  return ui::named(ui::column({ui::padding(header, Insets::only(4, 16, 12, 16)), ui::divider()}),
                   "wl-sheet-header");
}

// Builds the sheet's blocks anew whenever the row, the price series or the set of saved symbols
// changes. It therefore keeps no state of its own: what must last across builds comes in through
// `motion` and `root`.
Gtk::Widget* detailBody(ui::BuildContext& c, const WatchlistRow& row,
                        const std::map<std::string, double>& weights,
                        const std::shared_ptr<WlSheetMotion>& motion, Gtk::Widget* root,
                        ui::ModalRef modal) {
  const std::string name = row.companyName.empty() ? row.sector : row.companyName;
  const AsyncValue<OhlcSeries>& candles = c.watch(watchlistCandleProvider(row.symbol));
  // The set is searched with an upper-case copy of the symbol. The actions below still get the
  // symbol as the row spells it.
  const bool saved = c.watch(watchlistSavedSymbolsProvider).contains([&] {
    std::string s = row.symbol;
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  }());
  // The tap handlers run after this build has returned, so they hold the container and the host
  // widget, not the build context, which is a reference lent for the call.
  ProviderContainer* pc = &c.container();
  Gtk::Widget* anchor = c.host();
  // Makes one of the two buttons. `active` strengthens the tint and border and leaves the size
  // alone, so saving a stock doesn't shift the layout.
  auto action = [](const std::string& icon, const std::string& label, bool active,
                   std::function<void()> onTap, const std::string& name) {
    return ui::expanded(ui::tap(
        ui::box(ui::center(ui::row(
                    {ui::icon(icon, 15, kBrandGreen),
                     ui::text(label, AppTextStyle::text13Medium().semiBold().color(kBrandGreen),
                              {.maxLines = 1, .ellipsis = true})},
                    {.spacing = 6})),
                BoxStyle{.color = kBrandGreen.withOpacityFactor(active ? 0.16 : 0.10),
                         .radius = 12,
                         .padding = Insets::symmetric(10, 11),
                         .border = Border{1, kBrandGreen.withOpacityFactor(active ? 0.5 : 0.28)}}),
        [onTap] {
          ui::Haptics::lightImpact();
          onTap();
        },
        {.name = name}));
  };
  // Copied out of the row, because the handlers outlast this call and the reference it was given.
  const std::string symbol = row.symbol;
  const double ltp = row.ltp;
  Gtk::Widget* actions = ui::row(
      {action(
           saved ? "star:filled" : "star", saved ? "In watchlist" : "Add to watchlist", saved,
           [pc, anchor, name, symbol] { toggleWatchlistAt(*pc, anchor, name, symbol); },
           "wl-action-watchlist"),
       action(
           "bell-plus", "Set price alert", false,
           [pc, anchor, name, symbol, ltp] { openPriceAlertSheet(*pc, anchor, name, symbol, ltp); },
           "wl-action-alert")},
      {.spacing = 10});
  // The two actions share the row equally, whatever their labels say.
  if (auto* box = dynamic_cast<Gtk::Box*>(actions)) box->set_homogeneous(true);
  Gtk::Widget* open = ui::tap(
      ui::row({ui::icon("arrow-up-right", 14, kBrandGreen),
               ui::text("Open full stock page", AppTextStyle::text12SemiBold().color(kBrandGreen))},
              {.spacing = 6}),
      [modal, symbol]() mutable {
        ui::Haptics::lightImpact();
        // The sheet is closed before the route is pushed, so the stock page doesn't open with the
        // sheet still over it.
        modal.close();
        StockDetailRoute route;
        route.symbol = symbol;
        route.push();
      });
  const Color sc = wlScoreColor(row.score);
  const double boost = row.boost();
  const Color bc = changeColor(boost);
  // The score counts up with the visual run; a fresh score carries the count on towards it.
  Gtk::Label* counted = ui::text("0", AppTextStyle().size(32).weight(800).color(sc));
  counted->set_name("wl-score-count");
  // The "0" the label was made with is overwritten at once by follow's first call. Counting rounds
  // to the nearest whole number: a target of 83 at an eased 0.5 is 41.5 and shows 42.
  motion->viz.follow(*counted, [counted, target = row.score](double t) {
    counted->set_text(
        std::to_string(static_cast<int>(std::lround(target * applyCurve(Curve::easeOut, t)))));
  });
  Gtk::Widget* score = wlPanel(ui::column(
      {ui::row({counted, ui::text("/100", AppTextStyle::text14Medium().textTertiary()),
                ui::expanded(ui::column(
                    {ui::text(wlScoreLabel(row.score) + " rating",
                              AppTextStyle::text13Medium().semiBold().color(sc)),
                     ui::text(wlScoreSentence(row), AppTextStyle::text12Regular().textSecondary(),
                              {.wrap = true})},
                    {.spacing = 2}))},
               {.spacing = 8}),
       wlStepped(motion->viz,
                 [s = row.score](double t) {
                   return wlScoreMeter(s, applyCurve(Curve::easeOutCubic, t), 12);
                 }),
       ui::divider(),
       ui::row(
           {ui::expanded(
                ui::column({ui::center(ui::text(std::to_string(row.baseScore),
                                                AppTextStyle().size(18).bold().textPrimary())),
                            ui::center(ui::text("From the numbers",
                                                AppTextStyle::text11Regular().textTertiary()))})),
            ui::divider({.vertical = true}),
            ui::expanded(ui::column(
                {ui::center(ui::text(boostText(boost), AppTextStyle().size(18).bold().color(bc))),
                 ui::center(ui::text("Big-player boost",
                                     AppTextStyle::text11Regular().textTertiary()))}))})},
      {.spacing = 12}));
  // Rebuilds a block along the visual run and hands it an eased value, so the radar and the bars
  // grow in step with each other.
  auto grown = [motion](std::function<Gtk::Widget*(double)> build) {
    return wlStepped(motion->viz,
                     [build](double t) { return build(applyCurve(Curve::easeOutCubic, t)); });
  };
  // Data with a null series doesn't count as loaded. The panel tries the chart first, then the
  // message for a failed load, and otherwise waits with a spinner in a space as high as the chart,
  // so the sheet doesn't jump when the series arrives.
  const bool charted = candles.hasData() && candles.value() != nullptr;
  ui::Children blocks{
      wlStaggered(motion, 0, ui::column({actions, open}, {.spacing = 12})),
      wlStaggered(motion, 1, score),
      wlStaggered(
          motion, 2,
          ui::column(
              {sectionHead("Why this score", "list-checks"),
               wlPanel(ui::column(
                   {ui::center(grown([row](double p) { return watchlistRadar(row, 190, p); })),
                    scoreScaleLegend(), ui::divider(), grown([row, weights](double p) {
                      // Both blocks capture the row and the weights by value, since steps keep
                      // calling them after this build has ended.
                      return watchlistFactorBars(row, weights, p);
                    }),
                    ui::row({ui::center(ui::box(ui::gap(0), BoxStyle{.color = kBrandGreen,
                                                                     .radius = 3,
                                                                     .minWidth = 6,
                                                                     .minHeight = 6})),
                             ui::expanded(ui::text(
                                 "A dot marks the things this preset cares about most.",
                                 AppTextStyle::text11Regular().textTertiary(), {.wrap = true}))},
                            {.spacing = 6})},
                   {.spacing = 12}))},
              {.spacing = 12})),
      wlStaggered(motion, 3,
                  ui::column({sectionHead("Price over 6 months", "chart-candlestick",
                                          "Above the green line means the trend is up."),
                              wlPanel(charted ? priceChart(*candles.value(), motion, root)
                                      : candles.hasError()
                                          ? chartUnavailable()
                                          : ui::sized(ui::center(ui::spinner(scaledPx(24),
                                                                             kBrandGreen, 2.4)),
                                                      -1, scaledPx(200)))},
                             {.spacing = 12}))};
  if (boost != 0) {
    // A bonus line: its icon on a small tile tinted with its colour, the label, the value.
    auto bonusLine = [](const std::string& icon, Color color, const std::string& label,
                        const std::string& value) {
      return ui::row({ui::named(ui::box(ui::icon(icon, 14, color),
                                        BoxStyle{.color = color.withOpacityFactor(0.12),
                                                 .radius = 8,
                                                 .padding = Insets::all(6)}),
                                "wl-bonus-tile"),
                      ui::expanded(ui::text(label, AppTextStyle::text12Medium().textPrimary())),
                      ui::text(value, AppTextStyle::text12Bold().color(color))},
                     {.spacing = 8});
    };
    ui::Children lines;
    // The structure bonus can go either way, so its sign picks the colour, the wording and the
    // plus.
    if (row.structureBonus != 0) {
      const bool up = row.structureBonus > 0;
      lines.push_back(
          bonusLine("git-branch", up ? AppColors::gain() : AppColors::loss(),
                    up ? "Fresh bullish structure break" : "Fresh bearish structure break",
                    (up ? "+" : "") + plainFixed(row.structureBonus, 1)));
    }
    if (row.accumulationBonus != 0) {
      lines.push_back(bonusLine("building-2", AppColors::gain(), "One broker accumulating",
                                "+" + plainFixed(row.accumulationBonus, 1)));
    }
    // The number of blocks so far serves as the position in the stagger: 4 here. The tags after it
    // get 5, or 4 when there is no boost, so the entry has no gap for a missing block.
    blocks.push_back(wlStaggered(motion, static_cast<int>(blocks.size()),
                                 ui::column({sectionHead("Big-player activity", "zap"),
                                             wlPanel(ui::column(lines, {.spacing = 10}))},
                                            {.spacing = 12})));
  }
  if (!row.tags.empty()) {
    ui::Children tags;
    for (const std::string& t : row.tags) {
      const TagStyle st = tagStyle(t);
      tags.push_back(ui::box(ui::row({ui::icon(st.icon, 12, st.color),
                                      ui::text(t, AppTextStyle::text11Medium().color(st.color))},
                                     {.spacing = 5}),
                             BoxStyle{.color = st.color.withOpacityFactor(0.12),
                                      .radius = 99,
                                      .padding = Insets::symmetric(9, 4),
                                      .border = Border{1, st.color.withOpacityFactor(0.3)}}));
    }
    blocks.push_back(
        wlStaggered(motion, static_cast<int>(blocks.size()),
                    ui::column({sectionHead("Things we noticed", "tags"),
                                wlPanel(ui::wrap(tags, {.spacing = 6, .runSpacing = 6}))},
                               {.spacing = 12})));
  }
  return ui::padding(ui::column(blocks, {.spacing = 12}), Insets::only(12, 16, 24, 16));
}

}  // namespace

// Builds one row of the list. `rank` counts from 1: it is printed after "#", puts the first three
// in brand green and sets the delay of the dial. `onTap` is called without a check, so it must be
// set.
Gtk::Widget* watchlistRowTile(int rank, const WatchlistRow& row, std::function<void()> onTap,
                              bool animate) {
  const Color sc = wlScoreColor(row.score);
  // The dial and the number under it, drawn for the score `score` reached so far.
  auto dialAt = [sc](double score) -> Gtk::Widget* {
    Gtk::Widget* dial = ui::paint(
        [score](const Cairo::RefPtr<Cairo::Context>& cr, double w, double) {
          // The ring's thickness follows the width, and the radius gives up half of it so the
          // stroke stays inside. At 56 px the ring is about 4.8 thick on a radius of about 25.6.
          // The centre is at y = 28 in a drawing 30 high, which leaves 2 px beneath it for part of
          // the hub.
          const double t = 0.085 * w;
          const double cx = w / 2, cy = w / 2;
          const double r = w / 2 - t / 2;
          cr->set_line_width(t);
          // Flat ends keep neighbouring bands from running into each other; round ones would stick
          // out by half the ring's thickness.
          cr->set_line_cap(Cairo::LINE_CAP_BUTT);
          // Each band is laid down faintly over its whole arc, then in full colour as far as its
          // fill goes. A band with no fill end stays faint.
          for (const WlGaugeBand& b : wlGaugeBands(score)) {
            const Color bc = wlScoreColor(b.lower);
            cr->set_source_rgba(bc.red() / 255.0, bc.green() / 255.0, bc.blue() / 255.0, 0.2);
            cr->begin_new_sub_path();
            cr->arc(cx, cy, r, b.start, b.end);
            cr->stroke();
            if (b.fillEnd) {
              cr->set_source_rgb(bc.red() / 255.0, bc.green() / 255.0, bc.blue() / 255.0);
              cr->begin_new_sub_path();
              cr->arc(cx, cy, r, b.start, *b.fillEnd);
              cr->stroke();
            }
          }
          const Color needle = AppColors::textPrimary();
          cr->set_source_rgb(needle.red() / 255.0, needle.green() / 255.0, needle.blue() / 255.0);
          const double a = wlGaugeNeedleAngle(score);
          cr->set_line_width(std::max(0.03 * w, 1.6));
          cr->set_line_cap(Cairo::LINE_CAP_ROUND);
          cr->move_to(cx, cy);
          // The needle stops 1.2 thicknesses short of the ring's middle line, so it doesn't touch
          // the coloured bands: about 19.9 px long, where the ring begins at about 23.2.
          cr->line_to(cx + std::cos(a) * (r - 1.2 * t), cy + std::sin(a) * (r - 1.2 * t));
          cr->stroke();
          cr->arc(cx, cy, 0.55 * t, 0, 2 * M_PI);
          cr->fill();
        },
        {.width = 56, .height = static_cast<int>(0.54 * 56)});
    dial->set_name("wl-score-gauge");
    // Taken from the same running score as the dial, so number and needle arrive together.
    Gtk::Label* number = ui::text(std::to_string(static_cast<int>(std::lround(score))),
                                  AppTextStyle().size(0.26 * 56).weight(800).height(1.0).color(sc));
    number->set_name("wl-score-number");
    return ui::column({ui::center(dial), ui::gap(3), ui::center(number)});
  };
  // With animation the dial is drawn for a growing value, and lower rows start later: rank 1 after
  // 120 ms, rank 4 after 255 ms, and rank 9 and beyond after 480 ms, so a long list doesn't keep
  // its last rows waiting. The dial's score is held to 0 to 100; the label takes it as it is.
  Gtk::Widget* gauge = ui::sized(
      ui::column({animate ? ScannerGrow{.value = static_cast<double>(std::clamp(row.score, 0, 100)),
                                        .builder = dialAt,
                                        .durationMs = 1100,
                                        .delayMs = 120 + 45 * std::clamp(rank - 1, 0, 8)}
                                .build()
                          : dialAt(std::clamp(row.score, 0, 100)),
                  ui::gap(2),
                  ui::center(ui::text(wlScoreLabel(row.score),
                                      AppTextStyle().size(10).semiBold().height(1.1).color(
                                          sc.withOpacityFactor(0.9)),
                                      {.maxLines = 1}))}),
      56, -1);
  // The dial is a painted picture with nothing for a screen reader to read, so the score and its
  // label are given in words.
  if (auto atk = gauge->get_accessible()) {
    atk->set_name("Score " + std::to_string(row.score) + " out of 100, " + wlScoreLabel(row.score));
  }
  Gtk::Widget* middle = ui::column(
      {ui::row({ui::text("#" + std::to_string(rank),
                         AppTextStyle::text11SemiBold().color(
                             rank <= 3 ? kBrandGreen : AppColors::textTertiary())),
                ui::text(row.symbol, AppTextStyle::text16SemiBold().textPrimary(),
                         {.maxLines = 1, .ellipsis = true})},
               {.spacing = 6}),
       ui::text(row.companyName.empty() ? row.sector : row.companyName,
                AppTextStyle::text11Regular().textTertiary(), {.maxLines = 1, .ellipsis = true})},
      {.spacing = 2});
  const Color cc = changeColor(row.changePct);
  Gtk::Widget* right = ui::column(
      {ui::text(wlFmt(row.ltp), AppTextStyle::text16SemiBold().textPrimary(),
                {.align = ui::TextAlign::end}),
       ui::align(
           ui::box(ui::text(wlSignedPct(row.changePct), AppTextStyle::text11SemiBold().color(cc)),
                   BoxStyle{.color = cc.withOpacityFactor(0.12),
                            .radius = 6,
                            .padding = Insets::symmetric(6, 2)}),
           ui::Alignment::centerRight)},
      {.spacing = 4});
  // The card keeps its own rounded hover and press looks and shrinks a little while held.
  Gtk::Widget* tile =
      ui::named(
          ui::card(
              ui::column({ui::row({gauge, ui::expanded(middle), right}, {.spacing = 12}),
                          strengthChips(row)},
                         {.spacing = 10}),
              {.radius = 16,
               .color = AppColors::card(),
               .padding = Insets::all(12),
               .border = Border{1, AppColors::border()},
               .onTap =
                   [onTap] {
                     ui::Haptics::selectionClick();
                     onTap();
                   }}),
          "wl-row-" + row.symbol);
  return pressScaleMotion(tile, tile, 0.97);
}

Gtk::Widget* wlEmptyCard(const std::string& text) {
  return ui::named(
      wlPanel(ui::padding(
          ui::column({ui::center(ui::named(ui::icon("search-x", 30, AppColors::textTertiary()),
                                           "wl-empty-icon")),
                      ui::gap(10),
                      ui::text(text, AppTextStyle().size(13).medium().textSecondary(),
                               {.align = ui::TextAlign::center})}),
          Insets::symmetric(0, 16))),
      "wl-empty");
}

// Opens the sheet at once with the row the list already has and asks for a newer one beside it.
// The objects that outlast a build are made here and captured by the sheet's builders.
void showWatchlistDetailSheet(ui::BuildContext& ctx, WatchlistPreset preset,
                              const WatchlistRow& row, std::map<std::string, double> weights) {
  ui::Haptics::selectionClick();
  // The scan's row until the backend's fresh reading of this one stock arrives.
  auto shown = std::make_shared<ui::Observable<WatchlistRow>>(row);
  // The fetch gets this lifetime's token, and the sheet's close handler holds the object without
  // using it. That capture is what keeps it alive, so it must stay although its body is empty.
  auto alive = std::make_shared<Lifetime>();
  ctx.read(aiWatchlistRepositoryProvider)
      ->fetchSymbol(row.symbol, preset, alive->token(),
                    [shown](Outcome<std::optional<WatchlistRow>> r) {
                      // A failed reply, or one without a row, changes nothing and the sheet goes
                      // on showing the caller's row. The callback holds its own share of `shown`,
                      // so a late reply still writes to a live object.
                      if (r.ok() && r.value()) shown->set(*r.value());
                    });
  // The runs belong to the sheet, not to one build of it: a fresh row rebuilds the blocks
  // without starting them over.
  auto motion = std::make_shared<WlSheetMotion>();
  // A copy, because the sheet's builders run later and can't rely on the caller's reference.
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, shown, weights, motion](ui::ModalRef modal) mutable {
        // The runs step on this box's frames: it stays while the blocks in it are rebuilt.
        auto* root = Gtk::make_managed<Gtk::Box>();
        Gtk::Widget* body =
            ui::consumer(bc, [shown, weights, motion, root, modal](ui::BuildContext& c) {
              // Watching `shown` is what makes a fresh row rebuild the blocks. The header watches
              // the same object in its own consumer, so price and score change from one row.
              return detailBody(c, c.watch(*shown), weights, motion, root, modal);
            });
        root->pack_start(*body, true, true);
        body->show();
        root->show();
        root->signal_map().connect([motion, root] {
          // A root mapped when the entry run has already started is a later showing of the same
          // sheet. Its runs are brought to their end where needed and not played again.
          if (motion->enter.started()) {
            for (WlSheetRun* run : {&motion->enter, &motion->viz, &motion->chart}) run->settle();
            return;
          }
          // The chart's run isn't started with the other two. It waits for the chart's own first
          // mapping, which may come much later, when the series has loaded.
          motion->enter.start(*root);
          motion->viz.start(*root);
        });
        return ui::scroll(root);
      },
      {.color = AppColors::background(),
       .onClosed = [alive](std::any) {},
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .drag = SheetDrag{.initial = 0.92, .min = 0.55, .max = 0.96},
       // The header stays above the blocks, which scroll under it.
       .header = [bc, shown](ui::ModalRef) mutable -> Gtk::Widget* {
         return ui::consumer(
             bc, [shown](ui::BuildContext& c) { return detailHeader(c.watch(*shown)); });
       },
       .followTheme = true});
}

// Changes take effect as they are made: each control calls the notifier, and the state that comes
// back updates the widgets. The "Done" button just closes the sheet.
void showWatchlistFiltersSheet(ui::BuildContext& ctx) {
  ui::Haptics::lightImpact();
  ProviderContainer* pc = &ctx.container();
  ctx.overlay().showSheet(
      [pc](ui::ModalRef modal) mutable -> Gtk::Widget* {
        AiWatchlistNotifier* n = &pc->notifier(aiWatchlistProvider);
        // The guard card and the sliders are made once and follow the query in place, so the
        // switch slides to a new state and a drag in progress keeps its thumb.
        auto* toggle = Gtk::make_managed<Gtk::Switch>();
        toggle->set_valign(Gtk::ALIGN_CENTER);
        toggle->set_name("wl-guard-switch");
        // When on, the switch is in the brand green, not the desktop theme's accent.
        toggle->get_style_context()->add_class("vx-brand-switch");
        toggle->show();
        Gtk::Image* guardIcon = ui::icon("shield-check", 20, AppColors::gain());
        Gtk::Label* guardLine = ui::text("On: shows tradeable names only",
                                         AppTextStyle::text11Regular().textSecondary());
        Gtk::Widget* guard = ui::tap(
            ui::box(ui::row({guardIcon,
                             ui::expanded(ui::column(
                                 {ui::text("Liquidity guard",
                                           AppTextStyle::text13Medium().semiBold().textPrimary()),
                                  guardLine})),
                             toggle},
                            {.spacing = 12}),
                    BoxStyle{.color = AppColors::card(),
                             .radius = 14,
                             .padding = Insets::all(12),
                             .border = Border{1, AppColors::border()}}),
            [n, pc] {
              ui::Haptics::selectionClick();
              // The guard's state is read at the moment of the tap. This handler is made once, so
              // a value captured here would go stale after the first change.
              n->setGuard(!pc->read(aiWatchlistProvider).query.guard);
            },
            {.name = "wl-guard"});
        // Reports a flick of the switch itself. The connection is kept so that showGuard can
        // silence it while code moves the switch.
        auto switched = std::make_shared<sigc::connection>(
            toggle->property_active().signal_changed().connect([n, toggle] {
              ui::Haptics::selectionClick();
              n->setGuard(toggle->get_active());
            }));
        auto showGuard = [toggle, guardIcon, guardLine, switched](bool on) {
          ui::setIcon(guardIcon, on ? "shield-check" : "shield-off", 20,
                      on ? AppColors::gain() : AppColors::textSecondary());
          guardLine->set_text(on ? "On: shows tradeable names only" : "Off: shows everything");
          // Icon and text are set above in any case; the switch is touched when it differs. After
          // a user's own flick it already agrees and must not be moved again.
          if (toggle->get_active() == on) return;
          // Without the block, moving the switch here would run the handler above, with its haptic
          // and another call to setGuard, as if the user had done it.
          switched->block();
          toggle->set_active(on);
          switched->unblock();
        };
        // The row object is shared because its widgets belong to GTK while the object doesn't. It
        // passes its own limit and nullopt for the turnover, as the other slider does the other
        // way round.
        auto price = std::make_shared<WlSliderRow>(
            WlSliderRow::Spec{.label = "Minimum price",
                              .name = "wl-min-price",
                              .max = 500,
                              .divisions = 25,
                              .format = [](double v) { return "Rs " + plainFixed(v, 0); },
                              .onChanged = [n](double v) { n->setLiquidity(v, std::nullopt); }});
        auto turnover = std::make_shared<WlSliderRow>(
            WlSliderRow::Spec{.label = "Minimum daily trading",
                              .name = "wl-min-turnover",
                              .max = 1e7,
                              .divisions = 20,
                              .format = [](double v) { return wlFmtTurnover(v); },
                              .onChanged = [n](double v) { n->setLiquidity(std::nullopt, v); }});
        // Off, the sliders fade to 40 % over 200 ms and take no input.
        auto sliders = std::make_shared<ui::CarriedTween>(200, Curve::easeOut);
        Gtk::Widget* sliderBlock =
            ui::column({price->widget(), turnover->widget()}, {.spacing = 16});
        // The one place where state reaches the widgets, used for the first fill and for later
        // changes alike, so the two can't drift apart.
        auto show = [price, turnover, sliderBlock, sliders, showGuard](const AiWatchlistState& s) {
          showGuard(s.query.guard);
          price->show(s.query.minPrice);
          turnover->show(s.query.minTurnover);
          const bool on = s.query.guard;
          // The sliders keep showing their limits with the guard off, faded and closed to input,
          // so the values are there again when it is switched back on.
          sliderBlock->set_sensitive(on);
          ui::fadeOpacity(*sliderBlock, *sliders, on ? 1 : 0.4);
        };
        show(pc->read(aiWatchlistProvider));
        // The listener writes through plain pointers to widgets of this sheet, so it has to end
        // with them. The destroy handler further down closes it, and shares ownership so that it
        // is still there to close.
        auto sub = std::make_shared<ProviderSubscription>(
            pc->listen(aiWatchlistProvider, [show](const AiWatchlistState& s) { show(s); }));
        Gtk::Widget* body =
            ui::padding(
                ui::column(
                    {ui::row(
                         {ui::icon("sliders-horizontal", 18, kBrandGreen),
                          ui::expanded(ui::text("Which stocks to include",
                                                AppTextStyle::text16Bold().textPrimary())),
                          ui::tap(ui::text("Reset", AppTextStyle::text13Medium().semiBold().color(
                                                        kBrandGreen)),
                                  [n] {
                                    ui::Haptics::selectionClick();
                                    // Nothing is set on the controls here: whatever the reset
                                    // changes in the query comes back through the subscription,
                                    // which moves the switch and the thumbs.
                                    n->resetLiquidity();
                                  })},
                         {.spacing = 9}),
                     ui::gap(6),
                     ui::text("By default we hide cheap, barely-traded stocks so the list stays "
                              "useful. Turn this off to see every stock.",
                              AppTextStyle::text12Regular().textSecondary().height(1.45),
                              {.wrap = true}),
                     ui::gap(18), guard, ui::gap(18), sliderBlock, ui::gap(20),
                     ScannerSolidButton{.label = "Done",
                                        .onTap =
                                            [modal]() mutable {
                                              ui::Haptics::lightImpact();
                                              modal.close();
                                            }}
                         .build()}),
                Insets::only(8, 18, 20, 18));
        // The rows hear the query while the sheet lives, and last as long as their widgets.
        onWidgetDestroyed(body, [sub, sliders, price, turnover] { sub->close(); });
        return body;
      },
      // 16 between the handle and the title, with the content's own 8.
      {.scrollControlled = true,
       .handleGap = 8,
       .color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55)});
}

// Opens a guide of fixed text around two lists taken from code, the presets on offer and the
// factors, each with the icon and name used elsewhere in the watchlist.
void showWatchlistInfoSheet(ui::BuildContext& ctx) {
  ui::Haptics::lightImpact();
  ctx.overlay().showSheet(
      [](ui::ModalRef) {
        // Indexed by the factor's enum value further down, so the order must be that of
        // WatchlistFactor, and a new factor needs its sentence here or the lookup runs past the
        // end of the array.
        static const char* kExplain[] = {
            "How cheap the stock looks next to similar ones. Cheaper scores higher.",
            "How much profit the company makes. More profit scores higher.",
            "How the price has moved over the last three months.",
            "Whether the timing looks good to buy. Best after a small dip, worse when overbought.",
            "Whether the price is above or below its recent average.",
            "Whether more people are trading it than usual, which backs up a move.",
            "Whether the price has gone quiet and could be about to make a bigger move."};
        auto sectionLabel = [](const std::string& t) {
          return ui::text(t, AppTextStyle::text11Medium().textTertiary().letterSpacing(1.1));
        };
        // One paragraph: the title in semibold primary text, two blanks, then the body.
        auto para = [](const std::string& icon, Color c, const std::string& title,
                       const std::string& body) {
          Gtk::Label* text =
              ui::text("", AppTextStyle::text12Regular().textSecondary(), {.wrap = true});
          // Title and body are escaped because the label parses markup, where a bare "&" or "<"
          // would break the text. With no title the body stands alone, without the two leading
          // blanks.
          text->set_markup(title.empty() ? Glib::Markup::escape_text(body)
                                         : "<span weight=\"600\" foreground=\"" +
                                               AppColors::textPrimary().withOpacityFactor(1).css() +
                                               "\">" + Glib::Markup::escape_text(title) +
                                               "</span>  " + Glib::Markup::escape_text(body));
          return ui::row(
              {ui::align(ui::icon(icon, 16, c), ui::Alignment::topCenter), ui::expanded(text)},
              {.spacing = 10});
        };
        // A preset: its icon on a small green tile, its label over its tagline.
        auto presetRow = [](WatchlistPreset p) {
          Gtk::Widget* tile = ui::box(ui::center(ui::icon(watchlistPresetIcon(p), 16, kBrandGreen)),
                                      BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                                               .radius = 10,
                                               .minWidth = 34,
                                               .minHeight = 34});
          // Centred so the tile keeps its own height; otherwise the row would stretch it when a
          // tagline wraps onto more lines.
          tile->set_valign(Gtk::ALIGN_CENTER);
          return ui::named(
              ui::row({tile, ui::expanded(
                                 ui::column({ui::text(watchlistPresetLabel(p),
                                                      AppTextStyle::text14SemiBold().textPrimary()),
                                             ui::text(watchlistPresetTagline(p),
                                                      AppTextStyle::text12Regular().textSecondary(),
                                                      {.wrap = true})},
                                            {.spacing = 2}))},
                      {.spacing = 12}),
              "wl-guide-preset-" + watchlistPresetKey(p));
        };
        ui::Children parts{
            ui::row({ui::icon("circle-gauge", 18, kBrandGreen),
                     ui::text("How the score works", AppTextStyle::text16Bold().textPrimary())},
                    {.spacing = 8}),
            ui::text("Every stock gets one score from 0 to 100. We rate it on seven things, then "
                     "add a few points when big players look active. Pick a preset to change what "
                     "the score rewards.",
                     AppTextStyle::text12Regular().textSecondary().height(1.45), {.wrap = true}),
            sectionLabel("THE PRESETS")};
        for (WatchlistPreset p : offeredPresets()) {
          parts.push_back(presetRow(p));
        }
        parts.push_back(sectionLabel("WHAT WE RATE"));
        for (WatchlistFactor f : allWatchlistFactors()) {
          parts.push_back(para(watchlistFactorIcon(f), AppColors::textSecondary(),
                               watchlistFactorLabel(f), kExplain[static_cast<int>(f)]));
        }
        parts.push_back(sectionLabel("SMART MONEY SIGNALS"));
        parts.push_back(para("git-branch", AppColors::gain(), "Trend shift",
                             "A few extra points when the price just made a fresh move up, or a "
                             "few off when it broke down."));
        parts.push_back(para("building-2", AppColors::gain(), "Brokers buying",
                             "Extra points when one broker is doing most of the buying over the "
                             "past week, which can hint at quiet accumulation."));
        // The closing note reuses the paragraph with an empty title, inside a tinted box that sets
        // it off from the list above.
        parts.push_back(ui::box(para("info", kBrandGreen, "",
                                     "Scores compare stocks against each other for the day. Pick a "
                                     "sector and stocks are ranked against their own kind, so a "
                                     "top bank is judged against other banks, not hydro."),
                                BoxStyle{.color = kBrandGreen.withOpacityFactor(0.07),
                                         .radius = 12,
                                         .padding = Insets::all(12),
                                         .border = Border{1, kBrandGreen.withOpacityFactor(0.2)}}));
        return ui::padding(ui::column(parts, {.spacing = 12}), Insets::only(4, 18, 24, 18));
      },
      {.color = AppColors::background(),
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .drag = SheetDrag{.initial = 0.72, .min = 0.5, .max = 0.92},
       .followTheme = true});
}

}  // namespace veltaro

/*
 * Builds the widgets of a scrolling swing list: two segmented bars, a price map, result tiles with
 * a lazy wrapper, and a market pulse panel. Both bars paint their highlight through one helper,
 * which remembers slots by bar name in a map shared by the whole process, so a bar built anew
 * slides from where its predecessor stood. A result tile turns a row into a card spec, then feeds
 * the spec's levels and bands to the price map and its facts to the column beside it. The map and
 * the pulse bar redraw from captured copies, with a shared entry progress that scales what they
 * paint. Selections and taps go out through callbacks; the widgets don't change the page's state
 * themselves.
 */
#include "app/features/swing/widgets/swing_list_widgets.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/bin.h>
#include <gtkmm/gesturemultipress.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/swing/models/swing_chart_model.h"
#include "app/features/swing/widgets/swing_common.h"

namespace veltaro {

namespace {

// Where each named bar's highlight last stood, in slots from the left.
std::map<std::string, double>& lastPlaces() {
  // One map for the life of the process, which is what lets a place outlive the widgets. It holds
  // the slot a bar was bound for, not its position in mid-slide.
  static std::map<std::string, double> places;
  return places;
}

using HighlightPaint =
    std::function<void(const Cairo::RefPtr<Cairo::Context>&, double x, double w, double h)>;

// Where a bar's highlight stands now, in slots from the left, and its slide.
struct Slide {
  // Fractional while sliding: 1.5 is halfway between the second and third slots.
  double place = 0;
  ui::Tween tween;
};

// Slides `slide` on `row` from where it stands to slot `to` over `ms` with an ease-out cubic.
void slideTo(const std::shared_ptr<Slide>& slide, Gtk::Widget* row, double to, int ms) {
  // Read at the call, so a slide begun while another is under way starts from the place last
  // drawn, not from the old target.
  const double from = slide->place;
  if (from == to) return;
  // The place is blended by the eased progress: from slot 0 to slot 2, a progress of 0.5 gives
  // 1.0. The step keeps the slide alive by holding its shared pointer.
  slide->tween.start(*row, ms, Curve::easeOutCubic, [slide, row, from, to](double v) {
    slide->place = from + (to - from) * v;
    row->queue_draw();
  });
}

// Paints a highlight under slot `index` of the `count` equal slots of `row` (`spacing` apart).
// Built under another slot than the bar named `name` last stood at, it slides there over `ms`
// with an ease-out cubic once shown.
std::shared_ptr<Slide> slidingHighlight(Gtk::Widget* row, const std::string& name, int count,
                                        int index, int spacing, int ms, HighlightPaint paint) {
  // Shared because the draw handler, the map handler and, for a filter bar, the later selection
  // calls all work on the same place.
  auto slide = std::make_shared<Slide>();
  const double to = index;
  double from = to;
  // The old place is read before the new one overwrites it; the other way round no bar would ever
  // slide. A bar without a name, or one seen for the first time, starts on its target.
  if (!name.empty()) {
    if (auto it = lastPlaces().find(name); it != lastPlaces().end()) from = it->second;
    lastPlaces()[name] = to;
  }
  slide->place = from;
  // Before the row's own drawing: under its segments.
  row->signal_draw().connect(
      [slide, row, count, spacing, paint](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double W = row->get_allocated_width(), H = row->get_allocated_height();
        // Width of one slot once the gaps are taken out. A row 304 wide with 4 slots 2 apart gives
        // (304 - 6) / 4 = 74.5, so slot 2 starts at 2 * 76.5 = 153. The width is read at each
        // draw, so a resize needs no extra work.
        const double w = (W - spacing * (count - 1)) / std::max(count, 1);
        if (w > 0) paint(cr, slide->place * (w + spacing), w, H);
        // False lets the signal go on to the row's own drawing, which puts the segments over the
        // highlight.
        return false;
      },
      false);
  if (from == to) return slide;
  // The handler has to disconnect itself, but its connection exists only after connect() returns,
  // so it reaches it through this shared pointer. The slide thus runs at the first map only and
  // isn't replayed when the row is hidden and shown again.
  auto once = std::make_shared<sigc::connection>();
  *once = row->signal_map().connect([slide, row, once, to, ms] {
    once->disconnect();
    slideTo(slide, row, to, ms);
  });
  return slide;
}

// What a filter bar keeps for `swingFilterBarSelect`: the selection its taps compare with, the
// segments' texts and the highlight.
struct FilterBar {
  // An index within the options. A tap doesn't change it; swingFilterBarSelect does.
  int selected = 0;
  std::string name;
  // Parallel to `counts`: entry i of both belongs to segment i.
  std::vector<Gtk::Label*> labels;
  std::vector<Gtk::Label*> counts;  // null where a segment has no count
  Gtk::Widget* row = nullptr;
  std::shared_ptr<Slide> slide;
};
// Names the state stored on the bar's outer widget. A widget without it isn't a filter bar to
// swingFilterBarSelect and is left alone.
constexpr const char* kFilterBarKey = "veltaro-swing-filter-bar";

AppTextStyle filterLabelStyle(bool on) {
  return on ? AppTextStyle::text12Medium().semiBold().textPrimary()
            : AppTextStyle::text12Medium().textSecondary();
}

AppTextStyle filterCountStyle(bool on) {
  return AppTextStyle::text11SemiBold().color(on ? kBrandGreen : AppColors::textTertiary());
}

}  // namespace

// The current section is fixed when the bar is built, so showing another one takes a new bar.
// Built under the same name, it finds the old slot and slides from there.
Gtk::Widget* swingSectionBar(SwingSection section, std::function<void(SwingSection)> onSelected,
                             const std::string& name) {
  ui::Children segments;
  for (SwingSection s : kSwingSections) {
    const bool on = s == section;
    const Color color = on ? kBrandGreen : AppColors::textSecondary();
    Gtk::Widget* content = ui::column(
        {ui::align(ui::icon(swingSectionIcon(s), on ? 18 : 17, color), ui::Alignment::center),
         ui::text(swingSectionLabel(s),
                  (on ? AppTextStyle::text11SemiBold() : AppTextStyle::text11Medium()).color(color),
                  {.maxLines = 1, .align = ui::TextAlign::center})},
        {.spacing = 3, .cross = ui::CrossAxis::center});
    Gtk::Widget* cell =
        ui::box(ui::center(content), BoxStyle{.minHeight = 48});  // 54 with the bar's inset
    segments.push_back(ui::expanded(ui::tap(
        cell,
        [on, s, onSelected] {
          // A tap on the current section gives neither haptics nor a callback.
          if (on) return;
          ui::Haptics::selectionClick();
          onSelected(s);
        },
        // Read as a toggle named by its section,
        // checked for the current one.
        {.tooltip = swingSectionLabel(s), .name = name + swingSectionLabel(s), .toggled = on})));
  }
  // The spacing must equal the one given to slidingHighlight below, or the highlight drifts away
  // from its segment.
  Gtk::Widget* row = ui::row(segments, {.spacing = 2});
  // Stays 0 if the section isn't in the list, which puts the highlight under the first slot.
  int index = 0;
  for (std::size_t i = 0; i < std::size(kSwingSections); ++i) {
    if (kSwingSections[i] == section) index = static_cast<int>(i);
  }
  // The suffix makes the key non-empty even for an empty `name`, so a section bar always remembers
  // its slot, and bars with equal names share it.
  slidingHighlight(row, name + "bar", static_cast<int>(std::size(kSwingSections)), index, 2, 260,
                   [](const Cairo::RefPtr<Cairo::Context>& cr, double x, double w, double h) {
                     swingRoundedRect(cr, x, 0, w, h, 10);
                     swingSetColor(cr, kBrandGreen, 0.12);
                     cr->fill();
                   });
  return ui::box(row, BoxStyle{.color = AppColors::card(),
                               .radius = Corners(12),
                               .padding = Insets::all(3),
                               .border = Border{1, AppColors::border()}});
}

// Returns null when there are no options, so callers must check before adding the result. A tap
// only reports its index; the highlight moves when swingFilterBarSelect is called or a bar is
// built anew.
Gtk::Widget* swingFilterBar(const std::vector<SwingFilterOption>& options, int selected,
                            std::function<void(int)> onSelected, const std::string& name) {
  if (options.empty()) return nullptr;
  auto bar = std::make_shared<FilterBar>();
  // An index out of range goes to the nearest segment: 7 among 3 options becomes 2. The early
  // return above keeps the upper bound from falling below 0, which std::clamp doesn't allow.
  bar->selected = std::clamp(selected, 0, static_cast<int>(options.size()) - 1);
  bar->name = name;
  // The tap handlers hold the state weakly, since the outer widget owns it. Once that widget has
  // released it, a late tap does nothing.
  std::weak_ptr<FilterBar> weak = bar;
  ui::Children segments;
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    const bool on = i == bar->selected;
    Gtk::Label* label = ui::text(options[i].label, filterLabelStyle(on), {.maxLines = 1});
    ui::Children parts{label};
    Gtk::Label* count = nullptr;
    // A count of 0 is still shown; only an absent one leaves the number and its gap out.
    if (options[i].count) {
      count = ui::text(std::to_string(*options[i].count), filterCountStyle(on));
      parts.push_back(ui::gap(4));
      parts.push_back(count);
    }
    bar->labels.push_back(label);
    // Null is pushed too, which keeps the indexes in step with `labels`.
    bar->counts.push_back(count);
    Gtk::Widget* cell = ui::box(ui::center(ui::row(parts)), BoxStyle{.minHeight = 30});
    // The selection is read at the tap: the bar may have been moved in place since it was made.
    segments.push_back(ui::expanded(ui::tap(cell,
                                            [weak, i, onSelected] {
                                              auto b = weak.lock();
                                              if (!b || b->selected == i) return;
                                              ui::Haptics::selectionClick();
                                              onSelected(i);
                                            },
                                            {.name = "swing-filter-" + options[i].label})));
  }
  Gtk::Widget* row = ui::row(segments, {.spacing = 2});
  bar->row = row;
  // Colours are taken once here, so a bar already built keeps them until it is built again.
  const Color card = AppColors::card(), border = AppColors::border();
  bar->slide = slidingHighlight(
      row, name, static_cast<int>(options.size()), bar->selected, 2, 220,
      [card, border](const Cairo::RefPtr<Cairo::Context>& cr, double x, double w, double h) {
        // Inset by half a pixel so that the 1 px outline falls on whole pixels and stays inside
        // the slot.
        swingRoundedRect(cr, x + 0.5, 0.5, w - 1, h - 1, 8);
        swingSetColor(cr, card);
        cr->fill_preserve();
        swingSetColor(cr, border);
        cr->set_line_width(1);
        cr->stroke();
      });
  Gtk::Widget* out = ui::box(
      row,
      BoxStyle{.color = AppColors::surface(), .radius = Corners(10), .padding = Insets::all(2)});
  // The widget holds a heap copy of the shared pointer, and GObject runs the deleter when the
  // widget goes away. This is the owning reference behind the weak ones in the taps.
  g_object_set_data_full(
      G_OBJECT(out->gobj()), kFilterBarKey, new std::shared_ptr<FilterBar>(bar),
      [](gpointer data) { delete static_cast<std::shared_ptr<FilterBar>*>(data); });
  return out;
}

// Moves the selection of a living bar without building it again, restyling its texts in place. It
// doesn't call `onSelected`. Null is accepted, which covers the bar of an empty option list.
void swingFilterBarSelect(Gtk::Widget* bar, int selected) {
  if (bar == nullptr) return;
  auto* held = static_cast<std::shared_ptr<FilterBar>*>(
      g_object_get_data(G_OBJECT(bar->gobj()), kFilterBarKey));
  if (held == nullptr) return;
  FilterBar& b = **held;
  // There is at least one label, because swingFilterBar makes no bar without options, so the
  // bounds are valid.
  const int sel = std::clamp(selected, 0, static_cast<int>(b.labels.size()) - 1);
  // Compared after clamping: asking for 9 on a bar of 3 that stands at 2 changes nothing.
  if (sel == b.selected) return;
  b.selected = sel;
  for (std::size_t i = 0; i < b.labels.size(); ++i) {
    const bool on = static_cast<int>(i) == sel;
    ui::setTextStyle(b.labels[i], filterLabelStyle(on));
    if (b.counts[i] != nullptr) ui::setTextStyle(b.counts[i], filterCountStyle(on));
  }
  // Stored here as well, so that a later bar of this name starts from this slot rather than from
  // the one this bar was built with.
  if (!b.name.empty()) lastPlaces()[b.name] = sel;
  // Only a row on screen is worth sliding; otherwise the place is set in one step.
  if (b.row->get_mapped()) {
    slideTo(b.slide, b.row, sel, 220);
  } else {
    b.slide->place = sel;
    b.row->queue_draw();
  }
}

// Everything is worked out inside the draw function from copies of the arguments, so it follows
// the size at each draw. Painting order matters: track, bands, levels and marker first, then the
// price column on the right.
Gtk::Widget* swingPriceMap(double price, std::vector<SwingMapLevel> levels,
                           std::vector<SwingMapBand> bands, std::optional<int> height,
                           const std::string& entryKey) {
  const Color text = AppColors::textPrimary();
  const Color border = AppColors::border();
  const Color card = AppColors::card();
  auto entry = swingEntry(entryKey);
  auto* area = ui::paint(
      [=](const Cairo::RefPtr<Cairo::Context>& cr, double W, double H) {
        // The entry: bands and lines grow, labels fade in late, the marker pops.
        const double t = entry->t;
        // Late fade for the marker's line and the price column: 0 until the entry reaches 0.55,
        // 0.5 at 0.775 and 1 at the end.
        const double f = std::clamp((t - 0.55) / 0.45, 0.0, 1.0);
        // This curve overshoots 1 before it settles, so the marker swells briefly past its final
        // size.
        const double e = applyCurve(Curve::easeOutBack, std::clamp(t, 0.0, 1.0));
        const auto span = swingPriceSpan(price, levels, bands, 0.18, 0.02);
        if (!span) return;
        const double sLo = span->first, sHi = span->second;
        // Keeps 78 px on the right for the prices, but never leaves the map less than 40. A widget
        // 200 wide gives a map of 122.
        const double w = std::max(W - 78, 40.0);
        const double top = 10, bottom = H - 10;
        auto y = [&](double p) {
          // Higher prices sit higher, and one outside the span is pinned to the edge. With a span
          // of 90 to 110 and a height of 92, price 105 is 0.75 of the way up: 82 - 0.75 * 72 = 28.
          const double c = std::clamp((p - sLo) / (sHi - sLo), 0.0, 1.0);
          return bottom - c * (bottom - top);
        };
        // Track.
        auto grad = Cairo::LinearGradient::create(0, top, 0, bottom);
        grad->add_color_stop_rgba(0, border.red() / 255.0, border.green() / 255.0,
                                  border.blue() / 255.0, 0.15);
        grad->add_color_stop_rgba(0.5, border.red() / 255.0, border.green() / 255.0,
                                  border.blue() / 255.0, 0.55);
        grad->add_color_stop_rgba(1, border.red() / 255.0, border.green() / 255.0,
                                  border.blue() / 255.0, 0.15);
        cr->set_source(grad);
        cr->set_line_width(1.2);
        cr->move_to(w / 2, top);
        cr->line_to(w / 2, bottom);
        cr->stroke();
        // Bands.
        for (const auto& b : bands) {
          // Taking the larger bound as the top lets a band come with its bounds in either order.
          const double bt = y(std::max(b.low, b.high));
          // The top edge stays put while the height grows downward with the entry.
          const double bh = (y(std::min(b.low, b.high)) - bt) * t;
          // Skips a band with no height, such as one lying wholly beyond an edge of the span,
          // where both bounds are pinned to the same place.
          if (bh <= 0) continue;
          const Color c = swingColor(b.tone);
          auto fill = Cairo::LinearGradient::create(0, 0, w, 0);
          fill->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                    b.strength * 0.3 * t);
          fill->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                    b.strength * 0.08 * t);
          swingRoundedRect(cr, 0, bt, w, bh, 7);
          cr->set_source(fill);
          cr->fill();
          swingSetColor(cr, c, b.strength * 0.85);
          swingRoundedRect(cr, 0, bt, 3, bh, 2);
          cr->fill();
          // A band's name gives way to level names: it is dropped if its top would be within 13 px
          // of one. With a band centred at 50 and a level at 60, the tops are 44 and 45, so only
          // the level keeps its name.
          bool clash = false;
          for (const auto& l : levels)
            clash = clash || std::fabs((bt + bh / 2 - 6) - (y(l.price) - 15)) < 13;
          // A band also needs more than 20 px of height to hold its name.
          if (bh > 20 && t >= 0.7 && !clash)
            swingDrawText(cr, b.label, 9.5, 600, c, b.strength, 9, bt + bh / 2 - 6);
        }
        // Levels.
        std::vector<double> labelled;
        // The order of `levels` decides which name survives, as the first one drawn keeps its
        // place. With lines at 40 and 50 the second is drawn without a name, though its price
        // still appears in the right column.
        for (const auto& l : levels) {
          const Color c = swingColor(l.tone);
          const double ly = y(l.price);
          swingSetColor(cr, c, (l.emphasised ? 0.95 : 0.5) * t);
          cr->set_line_width(l.emphasised ? 2 : 1.2);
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
            swingDrawText(cr, l.label, 9, 600, c, 0.85 * std::clamp((t - 0.7) / 0.3, 0.0, 1.0), 2,
                          ly - 15);
            labelled.push_back(ly);
          }
        }
        // Price marker.
        const double py = y(price);
        if (t > 0.55) {
          swingSetColor(cr, kBrandGreen, 0.45 * f);
          cr->set_line_width(1);
          swingDashedLine(cr, w / 2 + 7, py, w + 2, py);
        }
        swingSetColor(cr, kBrandGreen, 0.16 * t);
        cr->arc(w / 2, py, std::max(11 * e, 0.0), 0, 2 * M_PI);
        cr->fill();
        swingSetColor(cr, kBrandGreen);
        cr->arc(w / 2, py, std::max(5.5 * e, 0.0), 0, 2 * M_PI);
        cr->fill();
        // A ring in the card's colour sets the dot apart from the lines that run beneath it.
        swingSetColor(cr, card);
        cr->set_line_width(2);
        cr->arc(w / 2, py, std::max(5.5 * e, 0.0), 0, 2 * M_PI);
        cr->stroke();
        // Up to this point the fade is 0, so there is nothing of the column to show yet.
        if (t <= 0.55) return;
        // Gutter.
        std::vector<SwingColumnLabel> labels;
        for (const auto& l : levels) {
          labels.push_back({y(l.price), 14, swingPrice(l.price), swingColor(l.tone),
                            l.emphasised ? 700 : 600, false});
        }
        // The current price joins the same list as the levels, taller than they are, so that all
        // the labels are placed together.
        labels.push_back({py, 20, swingPrice(price), text, 700, true});
        // Has to come before the loop, which reads the `placed` position of each label.
        swingPlaceLabels(labels, H);
        for (const auto& l : labels) {
          const Color c = l.isPrice ? kBrandGreen : l.color;
          // A label moved more than 2 px from its level gets a short slanted line back to it. One
          // wanted at 30 and placed at 36 is joined to its true height this way.
          if (std::fabs(l.placed - l.wanted) > 2) {
            swingSetColor(cr, c, 0.45 * f);
            cr->set_line_width(1);
            cr->move_to(w + 1, l.wanted);
            cr->line_to(w + 6, l.placed);
            cr->stroke();
          }
          // Called for the text's size alone. The pill has to be painted before the text that lies
          // on it, yet its width depends on that text.
          const auto [tw, th] = swingDrawText(cr, l.text, 10.5, l.weight, l.color, 1, 0, 0, true);
          if (l.isPrice) {
            swingRoundedRect(cr, w + 4, l.placed - l.height / 2, tw + 10, l.height, l.height / 2);
            swingSetColor(cr, card);
            // The opaque card colour goes down first, so lines behind the pill don't show through
            // the green tint.
            cr->fill_preserve();
            swingSetColor(cr, kBrandGreen, 0.2 * f);
            cr->fill_preserve();
            swingSetColor(cr, kBrandGreen, 0.6 * f);
            cr->set_line_width(1);
            cr->stroke();
            swingDrawText(cr, l.text, 10.5, l.weight, l.color, f, w + 9, l.placed - th / 2);
          } else {
            swingDrawText(cr, l.text, 10.5, l.weight, l.color, f, w + 8, l.placed - th / 2);
          }
        }
      },
      {.height = height.value_or(scaledPx(92))});
  swingRunEntry(area, entry, 900);
  area->set_tooltip_text("Price map showing where " + swingPrice(price) +
                         " sits against the levels that matter");
  return area;
}

// The card spec decides the tone, title, facts, levels and bands; this function only lays them
// out. The setup and symbol together form the map's entry key, so the same symbol under another
// setup has an entry of its own.
Gtk::Widget* swingResultTile(const SwingRow& row, std::function<void()> onTap, SwingBreakType type,
                             SwingSide side, double strongZoneDeparturePct) {
  const SwingCardSpec cardLook = SwingCardSpec::of(row, side, type, strongZoneDeparturePct);
  const Color color = swingColor(cardLook.tone);
  ui::Children titleLine{
      ui::text(row.symbol, AppTextStyle().text15().bold().textPrimary(), {.maxLines = 1}),
      ui::gap(8), swingTag(cardLook.title, color)};
  ui::Children titleBlock{ui::row(titleLine)};
  if (!cardLook.subtitle.empty()) {
    titleBlock.push_back(
        ui::row({ui::icon("clock", 11, AppColors::textTertiary()), ui::gap(4),
                 // Scaled down to fit the line, never cut.
                 ui::expanded(Gtk::make_managed<DeskFitText>(
                     cardLook.subtitle, AppTextStyle::text11Medium().textTertiary(), false))}));
  }
  Gtk::Widget* header = ui::row({swingIconTile(cardLook.icon, color, 34), ui::gap(10),
                                 ui::expanded(ui::column(titleBlock, {.spacing = 3})),
                                 swingPriceBlock(row.ltp, row.changePct)});
  ui::Children facts;
  // At most three facts are shown, taken in the spec's order.
  for (std::size_t i = 0; i < cardLook.facts.size() && i < 3; ++i) {
    const SwingCardFact& f = cardLook.facts[i];
    const Color fc = swingColor(f.tone);
    // A fact of secondary tone keeps that tone for its icon but is written in the primary text
    // colour, which keeps it readable.
    const Color textColor = f.tone == SwingTone::secondary ? AppColors::textPrimary() : fc;
    facts.push_back(
        ui::row({swingIconTile(f.icon, fc, 22), ui::gap(8),
                 ui::expanded(Gtk::make_managed<DeskFitText>(
                     f.text, AppTextStyle::text12Medium().semiBold().color(textColor), false))}));
  }
  // The price map and the facts share the width five to four: nine equal columns, five for the
  // map and four for the facts (the gap between them is the facts' own margin).
  Gtk::Widget* map =
      swingPriceMap(row.ltp, cardLook.levels, cardLook.bands, std::nullopt,
                    "swing-map-" + std::string(swingSetupKey(row.setup)) + "-" + row.symbol);
  Gtk::Widget* factColumn = ui::padding(
      ui::column(facts, {.spacing = 8, .main = ui::MainAxis::center}), Insets::only(0, 0, 0, 10));
  auto* body = Gtk::make_managed<Gtk::Grid>();
  // Equal columns make the five to four split hold whatever the contents ask for: 360 px are
  // shared as 200 and 160.
  body->set_column_homogeneous(true);
  map->set_hexpand(true);
  map->set_valign(Gtk::ALIGN_CENTER);
  factColumn->set_hexpand(true);
  factColumn->set_valign(Gtk::ALIGN_CENTER);
  body->attach(*map, 0, 0, 5, 1);
  body->attach(*factColumn, 5, 0, 4, 1);
  body->show();
  Gtk::Widget* card =
      swingPanel(ui::column({header, ui::gap(10), body}), color.withOpacityFactor(0.25));
  Gtk::Widget* target =
      ui::tap(card,
              [tap = std::move(onTap)] {
                ui::Haptics::selectionClick();
                // The callback may be empty; the tile then still gives its haptic.
                if (tap) tap();
              },
              {.name = "swing-tile-" + row.symbol + "-" + std::string(swingSetupKey(row.setup))});
  // Held down, the tile is drawn at 0.975 of its size; let go or cancelled, it comes back.
  return pressScaleMotion(target, target, kSwingTilePressScale, kSwingTilePressMs, Curve::easeOut,
                          kSwingTilePressMs, Curve::easeOut);
}

namespace {

// A placeholder that calls its builder once, when it comes within a page of the visible part of
// its scroller. Allocation and scrolling both ask for a check, and an idle handler does the check
// and the build.
class LazyTile : public Gtk::Bin {
 public:
  LazyTile(std::function<Gtk::Widget*()> build, int estimatedHeight) : build_(std::move(build)) {
    set_has_window(false);
    // Reserves the estimated height, so the list has a plausible length before its tiles exist.
    set_size_request(-1, estimatedHeight);
    // Covers tiles that are in view from the start, without any scrolling.
    signal_size_allocate().connect([this](Gtk::Allocation&) { scheduleCheck(); });
    // The scroller can only be found once the tile has been placed in a widget tree, and it may
    // differ after a move.
    signal_hierarchy_changed().connect([this](Gtk::Widget*) { watchScroller(); });
  }
  ~LazyTile() override {
    // Both handlers capture `this`, and the adjustment and the main loop can outlive the tile, so
    // they must be cut here.
    scrolled_.disconnect();
    check_.disconnect();
  }
  void buildNow() {
    if (!build_) return;
    Gtk::Widget* child = build_();
    // An empty builder marks the tile as built; the other methods test for it. Clearing it also
    // releases whatever the builder had captured.
    build_ = nullptr;
    scrolled_.disconnect();
    check_.disconnect();
    // Drops the estimate so that the child's own height takes over.
    set_size_request(-1, -1);
    // The builder must return a widget, as its result is dereferenced without a check.
    add(*child);
    child->show();
  }

 private:
  void watchScroller() {
    // Drops the link to an earlier scroller first, so a moved tile doesn't listen to two.
    scrolled_.disconnect();
    if (!build_) return;
    auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(
        Glib::wrap(gtk_widget_get_ancestor(GTK_WIDGET(gobj()), GTK_TYPE_SCROLLED_WINDOW)));
    // A tile that has never had a scrolled window above it stays a placeholder, because inView()
    // needs one.
    if (sw == nullptr) return;
    scroller_ = sw;
    scrolled_ = sw->get_vadjustment()->signal_value_changed().connect([this] { scheduleCheck(); });
  }
  void scheduleCheck() {
    // A check already waiting serves all the requests made before it runs, so a burst of scroll
    // steps costs one.
    if (!build_ || check_.connected()) return;
    // Built outside the layout pass that found it in view.
    check_ = Glib::signal_idle().connect(
        [this] {
          if (inView()) buildNow();
          // Removes the idle source after one run; the next scroll or allocation can then schedule
          // another.
          return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
  }
  bool inView() {
    // A tile that isn't mapped, as on a hidden page, doesn't count as in view wherever it lies.
    if (scroller_ == nullptr || !get_mapped()) return false;
    // Places are measured in the scrolled content, inside the scroller's viewport if it has one.
    Gtk::Widget* content = scroller_->get_child();
    // The viewport itself doesn't move with scrolling, whereas its child does. Measuring in the
    // child gives places on the same scale as the adjustment's value.
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(content)) content = viewport->get_child();
    int x = 0, y = 0;
    if (content == nullptr || !translate_coordinates(*content, 0, 0, x, y)) return false;
    auto adj = scroller_->get_vadjustment();
    const double page = adj->get_page_size();
    // One page of margin on either side gives tiles time to be built before they are seen. At
    // value 1000 with a page of 600 the range is 400 to 2200, so a tile starting at 2100 is built
    // already.
    const double top = adj->get_value() - page, bottom = adj->get_value() + 2 * page;
    return y + get_allocated_height() >= top && y <= bottom;
  }

  std::function<Gtk::Widget*()> build_;
  // Not owned; set by watchScroller() and read by inView().
  Gtk::ScrolledWindow* scroller_ = nullptr;
  sigc::connection scrolled_;
  sigc::connection check_;
};

}  // namespace

// With `now` set, the built widget is returned directly, without a wrapper. Otherwise the builder
// runs later, so whatever it captures must still be valid then.
Gtk::Widget* swingLazyTile(std::function<Gtk::Widget*()> build, int estimatedHeight, bool now) {
  if (now) return build();
  auto* tile = Gtk::make_managed<LazyTile>(std::move(build), estimatedHeight);
  tile->show();
  return tile;
}

// Counts, setups and colours are matched by index throughout: in the bar, its spoken text, the hit
// test and the key below.
Gtk::Widget* swingMarketPulse(const SwingScanResult& result,
                              std::function<void(SwingSetup)> onOpen) {
  const auto setups = swingPulseSetups();
  std::vector<std::int64_t> counts;
  for (SwingSetup s : setups) counts.push_back(swingCountFor(result, s));
  // One colour per pulse setup, in the same order. A setup added to that list needs a colour here
  // too, since the colours are indexed without a check.
  const std::vector<Color> colors = {AppColors::gain(), kBrandGreen, AppColors::textTertiary(),
                                     AppColors::loss()};
  const Color track = AppColors::surface();
  auto entry = swingEntry("swing-pulse");
  auto* bar = ui::paint(
      [counts, colors, track, entry](const Cairo::RefPtr<Cairo::Context>& cr, double W, double H) {
        swingRoundedRect(cr, 0, 0, W, H, H / 2);
        swingSetColor(cr, track);
        cr->fill_preserve();
        // Clips to the rounded track, so the plain rectangles that follow get round outer ends.
        cr->clip();
        const auto widths = swingPulseWidths(counts, W);
        // While it enters, the bar grows outward from its middle.
        const double p = entry->t;
        // Scales positions about the centre. On a bar 200 wide at progress 0.5, the ends 0 and 200
        // are drawn at 50 and 150.
        auto grow = [p, W](double x) { return (x - W / 2) * p + W / 2; };
        double s = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
          if (widths[i] > 0) {
            // Leaves a 2 px gap after each segment but the last. A segment of 50 is drawn 48 wide
            // while the next still starts 50 further on, so the gaps don't shift the layout.
            const double drawn = std::max(0.0, widths[i] - (i + 1 < widths.size() ? 2 : 0));
            swingSetColor(cr, colors[i], 0.88);
            const double x0 = grow(s), x1 = grow(s + drawn);
            cr->rectangle(x0, 0, x1 - x0, H);
            cr->fill();
          }
          s += widths[i];
        }
      },
      {.height = 14});
  swingRunEntry(bar, entry, 900);
  std::string a11y;
  for (std::size_t i = 0; i < setups.size(); ++i) {
    std::string label = swingSetupLabel(setups[i]);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold in non-ASCII text.
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    a11y += (i ? ", " : "") + std::to_string(counts[i]) + " " + label;
  }
  bar->set_tooltip_text(a11y);
  // The bar is only painted and has no text of its own, so screen readers get the counts through
  // this name.
  if (auto atk = bar->get_accessible()) atk->set_name(a11y);
  auto press = Gtk::GestureMultiPress::create(*bar);
  press->signal_released().connect([bar, counts, setups, onOpen, press](int, double x, double) {
    // Uses the width at the moment of release, so the hit follows any resize. A release that meets
    // no segment is ignored.
    const auto hit = swingPulseSegmentAt(counts, bar->get_allocated_width(), x);
    if (!hit) return;
    ui::Haptics::selectionClick();
    onOpen(setups[*hit]);
  });
  bar->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  // The gesture lives as long as the bar.
  bar->set_data("swing-pulse-press", new Glib::RefPtr<Gtk::GestureMultiPress>(press),
                [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureMultiPress>*>(p); });
  ui::Children key;
  // Every setup gets an entry, even with a count of 0, so one whose segment has no width to tap
  // can still be opened from here.
  for (std::size_t i = 0; i < setups.size(); ++i) {
    const SwingSetup s = setups[i];
    auto* dot = ui::box(
        nullptr, BoxStyle{.color = colors[i], .radius = Corners(4), .minWidth = 8, .minHeight = 8});
    key.push_back(ui::tap(ui::row({ui::align(dot, ui::Alignment::center), ui::gap(5),
                                   ui::text(std::to_string(counts[i]) + " " + swingSetupLabel(s),
                                            AppTextStyle::text11Medium().textSecondary())}),
                          [onOpen, s] {
                            ui::Haptics::selectionClick();
                            onOpen(s);
                          },
                          {.name = "swing-pulse-" + swingSetupLabel(s)}));
  }
  return swingPanel(ui::column(
      {ui::text(swingPulseVerdict(result), AppTextStyle().text15().semiBold().textPrimary()),
       ui::gap(10), bar, ui::gap(10), ui::wrap(key, {.spacing = 14, .runSpacing = 6})}));
}

}  // namespace veltaro

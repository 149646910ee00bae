/*
 * Gives the swing screens their shared look: tone colours, small GTK widgets, and Cairo helpers
 * for text, dashes and rounded shapes. Widgets are built afresh from their arguments, so what must
 * outlast a rebuild lives elsewhere: in static tables inside swingLook and swingEntry, and in the
 * caller's turn value for swingChevron. An entry animation takes two steps: swingEntry makes the
 * progress that a painter reads, then swingRunEntry moves it once the area is mapped. The tables
 * have no lock, so these calls belong on the GTK thread.
 */
#include "app/features/swing/widgets/swing_common.h"

#include <glibmm/main.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/widgets/desk_fit_text.h"

namespace veltaro {

// The switch has no default, so a compiler can warn about a new tone left out. Brand, and any
// value outside the enum, reaches the return at the end.
Color swingColor(SwingTone tone) {
  switch (tone) {
    case SwingTone::gain:
      return AppColors::gain();
    case SwingTone::loss:
      return AppColors::loss();
    case SwingTone::secondary:
      return AppColors::textSecondary();
    case SwingTone::brand:
      break;
  }
  return kBrandGreen;
}

Gtk::Widget* swingPanel(Gtk::Widget* child, std::optional<Color> border, Insets padding) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = Corners(14),
                                 .padding = padding,
                                 .border = Border{1, border.value_or(AppColors::border())}});
}

Gtk::Widget* swingBlockLabel(const std::string& text) {
  std::string upper = text;
  // The unsigned cast is needed because std::toupper is undefined for negative values other than
  // EOF, which bytes of non-ASCII letters can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ui::text(upper, AppTextStyle::text11Medium().bold().textTertiary().letterSpacing(0.8));
}

Gtk::Widget* swingTag(const std::string& text, Color color) {
  return ui::box(ui::text(text, AppTextStyle().text10().bold().color(color), {.maxLines = 1}),
                 BoxStyle{.color = color.withOpacityFactor(0.12),
                          .radius = Corners(99),
                          .padding = Insets::symmetric(8, 3),
                          .border = Border{1, color.withOpacityFactor(0.35)}});
}

Gtk::Widget* swingIconTile(const std::string& icon, Color color, int size) {
  // The icon size is a whole-number division: a tile of 33 gets 33 / 2 + 2 = 18. The corner radius
  // divides by 3.5 and keeps its fraction.
  return ui::box(ui::center(ui::icon(icon, size / 2 + 2, color)),
                 BoxStyle{.color = color.withOpacityFactor(0.12),
                          .radius = Corners(size / 3.5),
                          .minWidth = static_cast<double>(size),
                          .minHeight = static_cast<double>(size)});
}

Gtk::Widget* swingCountChip(const std::string& label, std::int64_t count, Color color,
                            bool selected, std::function<void()> onTap, const std::string& icon) {
  const Color iconColor = selected ? color : AppColors::textSecondary();
  const Color labelColor = selected ? color : AppColors::textPrimary();
  Gtk::Widget* badge =
      ui::box(ui::text(std::to_string(count), AppTextStyle().text10().bold().color(iconColor)),
              BoxStyle{.color = selected ? color.withOpacityFactor(0.18) : AppColors::surface(),
                       .radius = Corners(99),
                       .padding = Insets::symmetric(6, 1)});
  Gtk::Widget* content = ui::row(
      {ui::icon(icon, 14, iconColor), ui::gap(6),
       ui::text(label, AppTextStyle::text12Medium().semiBold().color(labelColor), {.maxLines = 1}),
       ui::gap(6), badge});
  Gtk::Widget* surface = ui::box(
      content,
      BoxStyle{.color = selected ? color.withOpacityFactor(0.14) : AppColors::card(),
               .radius = Corners(99),
               .padding = Insets::symmetric(12, 7),
               .border = Border{selected ? 1.4 : 1.0,
                                selected ? color.withOpacityFactor(0.85) : AppColors::border()}});
  // The name is also the key of swingLook's memory, so two chips with the same label share one
  // remembered state.
  const std::string name = "swing-chip-" + label;
  return ui::tap(swingLook(name, selected, surface, 180), std::move(onTap), {.name = name});
}

Gtk::Widget* swingPriceBlock(double price, std::optional<double> changePct, bool large,
                             bool hideChange) {
  ui::Children lines{ui::text(swingPrice(price),
                              large ? AppTextStyle().text20().bold().textPrimary()
                                    : AppTextStyle::text14SemiBold().textPrimary(),
                              {.align = ui::TextAlign::end})};
  // A missing change leaves the line out altogether, while a change of zero is shown in the
  // secondary colour and without an arrow.
  if (!hideChange && changePct) {
    const double c = *changePct;
    const Color color = c > 0   ? AppColors::gain()
                        : c < 0 ? AppColors::loss()
                                : AppColors::textSecondary();
    ui::Children change;
    if (c != 0)
      change.push_back(ui::icon(c > 0 ? "arrow-up-right" : "arrow-down-right", 12, color));
    change.push_back(
        ui::text(swingSignedPct(c), AppTextStyle::text12Medium().semiBold().color(color)));
    lines.push_back(ui::align(ui::row(change, {.spacing = 2}), ui::Alignment::centerRight));
  }
  return ui::column(lines, {.spacing = 2, .cross = ui::CrossAxis::end});
}

Gtk::Widget* swingMiniStat(const std::string& label, const std::string& value,
                           std::optional<Color> color) {
  // Both lines shrink to fit a narrow stat, never cut.
  return ui::column(
      {Gtk::make_managed<DeskFitText>(label, AppTextStyle::text10Medium().textTertiary(), false),
       Gtk::make_managed<DeskFitText>(
           value, AppTextStyle::text13SemiBold().color(color.value_or(AppColors::textPrimary())),
           false)},
      {.spacing = 3});
}

Gtk::Widget* swingStatDivider() {
  return ui::sized(ui::divider({.color = AppColors::border(), .vertical = true}), 1, 26);
}

Gtk::Widget* swingLoadingCard(const std::string& message) {
  return swingPanel(ui::column({ui::spinner(26, kBrandGreen), ui::gap(12),
                                ui::text(message, AppTextStyle::text13Medium().textSecondary(),
                                         {.align = ui::TextAlign::center})},
                               {.cross = ui::CrossAxis::center}),
                    std::nullopt, Insets::all(28));
}

Gtk::Widget* swingErrorCard(const std::string& title, const std::string& message,
                            std::function<void()> onRetry, std::optional<std::string> secondLabel,
                            std::function<void()> onSecond) {
  ui::Children actions{
      ui::tap(ui::row({ui::icon("rotate-cw", 15, kBrandGreen), ui::gap(6),
                       ui::text("Try again", AppTextStyle::text13SemiBold().color(kBrandGreen))}),
              std::move(onRetry))};
  // The second action needs both its label and its handler; with one of them missing, the card
  // keeps just the retry.
  if (secondLabel && onSecond) {
    actions.push_back(ui::gap(18));
    actions.push_back(
        ui::tap(ui::text(*secondLabel, AppTextStyle::text13SemiBold().textSecondary()),
                std::move(onSecond)));
  }
  return swingPanel(ui::column({ui::icon("circle-alert", 30, AppColors::loss()), ui::gap(10),
                                ui::text(title, AppTextStyle().text15().semiBold().textPrimary(),
                                         {.align = ui::TextAlign::center}),
                                ui::gap(6),
                                ui::text(message, AppTextStyle::text13Regular().textSecondary(),
                                         {.align = ui::TextAlign::center}),
                                ui::gap(12), ui::row(actions, {.main = ui::MainAxis::center})},
                               {.cross = ui::CrossAxis::center}),
                    AppColors::loss().withOpacityFactor(0.3), Insets::all(22));
}

Gtk::Widget* swingEmptyCard(const std::string& title, const std::string& message,
                            const std::string& icon) {
  // A radius of 28 on a 56 by 56 box makes the badge a circle.
  Gtk::Widget* badge = ui::box(ui::center(ui::icon(icon, 24, kBrandGreen)),
                               BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                                        .radius = Corners(28),
                                        .minWidth = 56,
                                        .minHeight = 56});
  return swingPanel(ui::column({ui::align(badge, ui::Alignment::center), ui::gap(12),
                                ui::text(title, AppTextStyle().text15().semiBold().textPrimary(),
                                         {.align = ui::TextAlign::center}),
                                ui::gap(6),
                                ui::text(message, AppTextStyle::text13Regular().textSecondary(),
                                         {.align = ui::TextAlign::center})},
                               {.cross = ui::CrossAxis::center}),
                    std::nullopt, Insets::all(24));
}

Gtk::Widget* swingNoteCard(const std::string& text, const std::string& icon,
                           std::optional<std::string> title) {
  ui::Children words;
  if (title) words.push_back(ui::text(*title, AppTextStyle::text13SemiBold().color(kBrandGreen)));
  words.push_back(ui::text(text, AppTextStyle::text12Medium().textSecondary()));
  // The words take the width left beside the icon, which stays level with their top when they
  // wrap.
  return ui::box(ui::row({ui::align(ui::icon(icon, 18, kBrandGreen), ui::Alignment::topCenter),
                          ui::gap(10), ui::expanded(ui::column(words, {.spacing = 3}))},
                         {.cross = ui::CrossAxis::start}),
                 BoxStyle{.color = kBrandGreen.withOpacityFactor(0.07),
                          .radius = Corners(12),
                          .padding = Insets::all(12),
                          .border = Border{1, kBrandGreen.withOpacityFactor(0.22)}});
}

// Spreads labels along a column so that they stay near their wanted centres with a gap of 3. The
// first pass pushes labels down off the one above; the second goes from the bottom up and pulls
// them back into the box. Two labels 10 high, wanted at 50 and 52 in a box of 60, go to 50 and 63,
// then to 42 and 55.
void swingPlaceLabels(std::vector<SwingColumnLabel>& labels, double boxHeight) {
  // Sorts the caller's vector itself; both passes need neighbours in order of their wanted place.
  std::sort(labels.begin(), labels.end(), [](const SwingColumnLabel& a, const SwingColumnLabel& b) {
    return a.wanted < b.wanted;
  });
  for (std::size_t i = 0; i < labels.size(); ++i) {
    labels[i].placed = labels[i].wanted;
    if (i > 0) {
      const auto& p = labels[i - 1];
      labels[i].placed =
          std::max(labels[i].wanted, p.placed + p.height / 2 + 3 + labels[i].height / 2);
    }
  }
  for (int i = static_cast<int>(labels.size()) - 1; i >= 0; --i) {
    auto& l = labels[i];
    l.placed = std::min(l.placed, boxHeight - l.height / 2);
    if (i + 1 < static_cast<int>(labels.size())) {
      const auto& n = labels[i + 1];
      l.placed = std::min(l.placed, n.placed - n.height / 2 - 3 - l.height / 2);
    }
    // Applied last, so the top edge wins over the gap when the box is too short for all the
    // labels.
    l.placed = std::max(l.placed, l.height / 2);
  }
}

// How full segment i of five is. A fraction of 0.5 makes 2.5 segments: 0 and 1 are full, 2 is half
// full, 3 and 4 are empty. Fractions outside 0 to 1 are held to the ends.
double swingMeterSegmentFill(double fraction, int i) {
  return std::clamp(std::clamp(fraction, 0.0, 1.0) * 5 - i, 0.0, 1.0);
}

Gtk::Widget* swingStrengthMeter(const std::string& label, const std::string& value, double fraction,
                                Color color) {
  const Color track = AppColors::border();
  auto entry = swingEntry("");
  auto* bar = ui::paint(
      [fraction, color, track, entry](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // Five segments with four gaps of 4 take up the width: at w 116 each is 20 wide, and they
        // start 24 apart.
        const double seg = (w - 16) / 5;
        for (int i = 0; i < 5; ++i) {
          const double x = i * (seg + 4);
          swingSetColor(cr, track, 0.5);
          swingRoundedRect(cr, x, 0, seg, h, h / 2);
          cr->fill();
          // The progress scales the whole fraction, not each segment, so the meter fills from left
          // to right as it animates.
          const double g = swingMeterSegmentFill(std::clamp(fraction, 0.0, 1.0) * entry->t, i);
          if (g > 0) {
            swingSetColor(cr, color, 0.45 + 0.55 * g);
            // A slightly filled segment is at least as wide as it is high, so it shows as a dot
            // and not a sliver.
            swingRoundedRect(cr, x, 0, std::max(seg * g, h), h, h / 2);
            cr->fill();
          }
        }
      },
      {.height = 7});
  // The painter above must already hold the entry, because swingRunEntry keeps just a raw pointer
  // to it.
  swingRunEntry(bar, entry, 750);
  return ui::column(
      {ui::row({ui::expanded(
                    ui::text(label, AppTextStyle::text11Medium().textSecondary(), {.maxLines = 1})),
                // The value shrinks to fit beside a long label, never cut.
                Gtk::make_managed<DeskFitText>(value, AppTextStyle::text11SemiBold().color(color),
                                               true)}),
       bar},
      {.spacing = 6});
}

// Fades between the on and off looks. The key finds the memory that earlier builds used, so a
// rebuilt widget can carry on from the state shown before.
Gtk::Widget* swingLook(const std::string& key, bool on, Gtk::Widget* child, int ms) {
  static std::map<std::string, std::shared_ptr<ui::SwitchMemory>> looks;
  // Bounds the table. Clearing drops just the table's share of each memory; a cleared key starts
  // with a new one.
  if (looks.size() > 400) looks.clear();
  auto& memory = looks[key];
  if (!memory) memory = std::make_shared<ui::SwitchMemory>();
  return ui::animatedSwitch(on ? "on" : "off", child,
                            {.durationMs = ms, .slideFraction = 0, .memory = memory});
}

// Makes a chevron that turns half round when up changes between builds. The caller keeps turn
// across rebuilds: it holds the last position, is read as the start, and is then set to the new
// target. Without it, the glyph appears in its final position and does not animate.
Gtk::Widget* swingChevron(bool up, Color color, const std::shared_ptr<double>& turn,
                          const std::string& name) {
  // Shared by the draw handler, the map handler and the tween, because it must outlive this call.
  struct Turn {
    double now = 0;
    ui::Tween tween;
  };
  const double to = up ? 0.5 : 0;
  // Read before the next line overwrites it; the other way round, start and target would be equal
  // and nothing would turn.
  const double from = turn ? *turn : to;
  if (turn) *turn = to;
  auto state = std::make_shared<Turn>();
  state->now = from;
  Gtk::Widget* glyph = ui::icon("chevron-down", 16, color);
  // A plain pointer into state, which the glyph's draw handler keeps alive. swingChevronTurn reads
  // it back under the same key.
  glyph->set_data("swing-chevron-turn", &state->now);
  // The glyph draws itself turned about its centre. GTK restores the context after each draw
  // handler, so the turned drawing is made here, through the glyph's class, and ends the emission.
  glyph->signal_draw().connect(
      [glyph, state](const Cairo::RefPtr<Cairo::Context>& cr) {
        // Returning false lets GTK draw the unturned glyph in the usual way.
        if (state->now == 0) return false;
        const double cx = glyph->get_allocated_width() / 2.0;
        const double cy = glyph->get_allocated_height() / 2.0;
        cr->save();
        cr->translate(cx, cy);
        cr->rotate(state->now * 2 * M_PI);
        cr->translate(-cx, -cy);
        // Emitting the draw signal here instead would call this handler again without end.
        if (auto draw = GTK_WIDGET_GET_CLASS(glyph->gobj())->draw) draw(glyph->gobj(), cr->cobj());
        cr->restore();
        // True ends the emission, so the default handler does not paint an unturned glyph over
        // this one. That works because the handler is connected to run before the default.
        return true;
      },
      false);
  if (from != to) {
    glyph->signal_map().connect([glyph, state, from, to] {
      // A glyph can be mapped more than once; a turn that is running or finished is not started
      // again.
      if (state->tween.running() || state->now == to) return;
      state->tween.start(*glyph, kSwingChevronTurnMs, Curve::linear,
                         [glyph, state, from, to](double t) {
                           // Straight interpolation in full turns: from 0 to 0.5, the halfway
                           // point is 0.25, or 90 degrees.
                           state->now = from + (to - from) * t;
                           glyph->queue_draw();
                         });
    });
  } else {
    state->now = to;
  }
  glyph->set_name(name);
  return glyph;
}

double swingChevronTurn(Gtk::Widget* chevron) {
  if (chevron == nullptr) return 0;
  // The data is missing on widgets that swingChevron did not make, and those give 0.
  const auto* turn = static_cast<const double*>(chevron->get_data("swing-chevron-turn"));
  return turn != nullptr ? *turn : 0;
}

// Makes the progress of an entry animation that plays once for each key. A key seen before starts
// at 1, which swingRunEntry takes as finished; an empty key is not recorded and so does not count
// as seen.
std::shared_ptr<SwingEntry> swingEntry(const std::string& key) {
  static std::set<std::string> shown;
  auto entry = std::make_shared<SwingEntry>();
  if (key.empty()) return entry;
  // Bounds the set. After clearing, keys shown earlier count as new and animate again.
  if (shown.size() > 4000) shown.clear();
  if (!shown.insert(key).second) entry->t = 1;
  return entry;
}

void swingRunEntry(Gtk::Widget* area, const std::shared_ptr<SwingEntry>& entry, int ms) {
  if (entry->t >= 1) return;
  // The handler has to disconnect itself, but its connection exists only after connect returns, so
  // both share this holder.
  auto once = std::make_shared<sigc::connection>();
  SwingEntry* e = entry.get();  // the area's painter holds the entry: it ends with the area
  *once = area->signal_map().connect([area, e, once, ms] {
    // Ends the handler at the first map, so hiding and showing the area does not replay the
    // animation.
    once->disconnect();
    e->tween.start(*area, ms, Curve::easeOutCubic, [area, e](double v) {
      e->t = v;
      area->queue_draw();
    });
  });
}

void swingSetColor(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity) {
  paint::setColor(cr, c, opacity);
}

void swingDashedLine(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1,
                     double y1) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  // Two equal points have no direction, and the next line would divide by zero.
  if (len <= 0) return;
  const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
  for (double at = 0; at < len; at += 9) {
    const double end = std::min(at + 5, len);
    cr->move_to(x0 + ux * at, y0 + uy * at);
    cr->line_to(x0 + ux * end, y0 + uy * end);
  }
  cr->stroke();
}

void swingRoundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                      double h, double r) {
  // The radius is held to half the shorter side and to no less than 0, so the corner arcs cannot
  // overlap. The caller fills or strokes the path.
  paint::roundedRect(cr, x, y, w, h, std::max(0.0, std::min({r, w / 2, h / 2})));
}

// Returns the text's size in whole pixels and draws it unless measureOnly is set; colour, opacity
// and place do not matter then. Callers measure first to size a shape around the text.
std::pair<double, double> swingDrawText(const Cairo::RefPtr<Cairo::Context>& cr,
                                        const std::string& text, double size, int weight,
                                        Color color, double opacity, double x, double y,
                                        bool measureOnly) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  // Pango counts sizes in units of 1 / PANGO_SCALE, so 9.5 becomes 9728 at its scale of 1024. An
  // absolute size does not change with the screen's font resolution.
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  if (!measureOnly) {
    swingSetColor(cr, color, opacity);
    cr->move_to(x, y);
    paint::showLayout(cr, layout);
  }
  return {static_cast<double>(w), static_cast<double>(h)};
}

}  // namespace veltaro

/*
 * Draws the Dow scanner page in a phone and a desktop layout over the same notifier state, one
 * state per kind. Builders watch the chosen kind and then that kind's state, so a change to either
 * rebuilds what is shown, while taps go back through the notifier and cause the next rebuild.
 * Since a rebuild replaces the widgets, scroll offsets, running blends and the updating bar's
 * height live in shared memory objects held by the page. Both build methods store the provider
 * container first, because the pickers and refresh work through it later.
 */
#include "app/features/breakout_signals/pages/dow_theory_page.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glibmm/main.h>
#include <gtkmm/container.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"
#include "app/features/breakout_signals/utils/dow_desk_texts.h"
#include "app/features/breakout_signals/utils/dow_texts.h"
#include "app/features/breakout_signals/widgets/dow_desk_parts.h"
#include "app/features/breakout_signals/widgets/dow_detail_sheet.h"
#include "app/features/breakout_signals/widgets/dow_signal_chart.h"
#include "app/features/brokers/widgets/bi_kit.h"
#include "app/features/class_scans/models/class_scan.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

namespace {

// A select's caption: its icon beside the small upper-cased words.
Gtk::Widget* dowSelectCaption(const std::string& icon, const std::string& caption) {
  return ui::row({ui::icon(icon, 12, AppColors::textTertiary()), ui::gap(4),
                  ui::text(caption, AppTextStyle::text10Medium().textTertiary(), {.maxLines = 1})});
}

// Adjacent literals join into one string, so a piece that continues a sentence must end with its
// own space, and the blank lines between paragraphs come from the \n\n pairs.
const char* const kDowAbout =
    "Dow signals follow the idea that prices move in trends until they clearly break. Four ways "
    "to spot a break:\n\n"
    "Levels \u2014 closing above a flat ceiling it kept hitting (a breakout), or below a flat "
    "floor it kept holding (a breakdown).\n\n"
    "Swings \u2014 pushing past its last peak or trough, which often means the trend is "
    "turning. These also show price targets and a level you could use as a stop.\n\n"
    "Trendlines \u2014 closing past a sloped line drawn through its recent peaks or troughs.\n\n"
    "Ranges \u2014 leaving a tight sideways box it had been stuck in.\n\n"
    "Fresh breaks are usually a short list \u2014 if a tab looks empty, widen \u201cHow "
    "recent\u201d.";

// The switch has no default, which lets a compiler warn when a kind is added without a case; range
// leaves the switch and takes the icon after it.
std::string dowKindIcon(DowKind k) {
  switch (k) {
    case DowKind::level:
      return "align-vertical-justify-center";
    case DowKind::swing:
      return "activity";
    case DowKind::trendline:
      return "trending-up";
    case DowKind::range:
      break;
  }
  return "square-dashed";
}

// Two-way choice: a name dowIsBullish doesn't list, even an unknown one, gets the loss colour.
Color dowSignalColor(const std::string& type) {
  return dowIsBullish(type) ? AppColors::gain() : AppColors::loss();
}

// `type` matters for the signal tone alone; the other tones give the same colour whichever signal
// the row carries.
Color dowToneColor(DowTone tone, const std::string& type) {
  switch (tone) {
    case DowTone::signal:
      return dowSignalColor(type);
    case DowTone::gain:
      return AppColors::gain();
    case DowTone::brand:
      return kBrandGreen;
    case DowTone::plain:
      break;
  }
  return AppColors::textPrimary();
}

// The sort key in effect: the query's when the discovery offers it (or there is none).
std::string dowSortInEffect(const DowState& s) {
  if (!s.discovery) return s.query.sort;
  const auto keys = s.discovery->sortKeys();
  if (keys.empty() || std::find(keys.begin(), keys.end(), s.query.sort) != keys.end()) {
    return s.query.sort;
  }
  // For example, with the keys "change" and "touches" and a query still sorted by "strength", the
  // label shows "change". The query itself isn't altered here.
  return keys.front();
}

// A placeholder shape of the loading skeleton, shimmering on the card colour toward the border
// colour (a theme whose surface is its card colour) or toward the tertiary text.
Gtk::Widget* dowSkelBox(int width, int height, double radius) {
  // The highlight must differ from the base for the shimmer to be seen, so where surface and card
  // are the same colour the border colour is used in place of a light mix of text colour.
  const Color base = AppColors::card();
  const Color highlight = AppColors::surface() == AppColors::card()
                              ? AppColors::border()
                              : base.mix(AppColors::textTertiary(), 0.18);
  return appShimmer(width, height, {.base = base, .highlight = highlight, .radius = radius});
}

// The first load's body: the sector pills, the tabs, the blurb, the two selects and five cards.
Gtk::Widget* dowLoadingSkeleton() {
  ui::Children pills, tabs;
  for (int i = 0; i < 3; ++i) pills.push_back(dowSkelBox(i == 0 ? 96 : 84, 32, 16));
  for (int i = 0; i < 3; ++i) tabs.push_back(dowSkelBox(112, 40, 12));
  ui::Children col{
      ui::row(pills, {.spacing = 8}), ui::row(tabs, {.spacing = 8}), dowSkelBox(-1, 14, 4),
      ui::row({ui::expanded(dowSkelBox(-1, 52, 12)), ui::expanded(dowSkelBox(-1, 52, 12))},
              {.spacing = 10})};
  for (int i = 0; i < 5; ++i) {
    ui::Children metrics;
    for (int m = 0; m < 3; ++m) metrics.push_back(ui::expanded(dowSkelBox(-1, 30, 6)));
    // Outlined only: the shapes are drawn in the card colour.
    col.push_back(ui::box(
        ui::column({ui::row({dowSkelBox(8, 8, 4), ui::gap(8),
                             ui::expanded(ui::column(
                                 {dowSkelBox(90, 14, 4), dowSkelBox(150, 10, 4)}, {.spacing = 6})),
                             dowSkelBox(60, 22, 8)}),
                    ui::gap(12), ui::row(metrics, {.spacing = 8})}),
        BoxStyle{.radius = Corners(14),
                 .padding = Insets::all(14),
                 .border = Border{1, AppColors::border()}}));
  }
  return ui::named(ui::column(col, {.spacing = 12}), "dow-skeleton");
}

// One phone card: a head line with a signal dot, symbol, optional freshness pill and day change,
// then the company line and the metrics dowMetrics picks for this kind. `onTap` is moved into the
// card.
Gtk::Widget* dowCard(DowKind kind, const DowRow& row, std::function<void()> onTap) {
  const std::string type = row.kind();
  ui::Children head{ui::box(ui::sized(ui::gap(0), 8, 8),
                            BoxStyle{.color = dowSignalColor(type), .radius = Corners(4)}),
                    ui::gap(8), ui::text(row.symbol(), AppTextStyle::text15Bold().textPrimary())};
  // No freshness text means no pill at all, so rows without a break age keep a shorter head line.
  if (const auto fresh = dowFreshness(row)) {
    // The age is optional, and an empty one doesn't equal 0, so a row of unknown age is never
    // marked as today's.
    const bool today = row.brokeDaysAgo() == 0;
    const Color c = today ? kBrandGreen : AppColors::textTertiary();
    head.push_back(ui::gap(6));
    Gtk::Widget* text = ui::text(*fresh, AppTextStyle::text11Medium().color(c));
    head.push_back(
        ui::pill(today ? ui::row({ui::icon("zap", 10, c), ui::gap(3), text}) : text,
                 {.color = c.withOpacityFactor(0.12), .padding = Insets::symmetric(6, 2)}));
  }
  // The expanding empty gap takes the spare width and pushes the change pill to the right edge.
  head.push_back(ui::expanded(ui::gap(0)));
  const double change = row.changePct();
  // Zero counts as a gain here: a change of 0 gets the gain colour and the up arrow.
  const Color changeColor = change >= 0 ? AppColors::gain() : AppColors::loss();
  head.push_back(ui::pill(
      ui::row({ui::icon(change >= 0 ? "arrow-up" : "arrow-down", 12, changeColor), ui::gap(2),
               ui::text(dowChangeText(change), AppTextStyle::text12SemiBold().color(changeColor))}),
      {.color = changeColor.withOpacityFactor(0.12), .padding = Insets::symmetric(8, 3)}));
  ui::Children cells;
  // The cells share the row equally, since each is expanded, so the number of metrics decides how
  // wide one is; values are held to one line to keep the cells level.
  for (const DowMetric& m : dowMetrics(kind, row)) {
    cells.push_back(ui::expanded(ui::column(
        {ui::text(dowCaption(m.label), AppTextStyle::text10Medium().textTertiary()),
         ui::text(m.value, AppTextStyle::text13SemiBold().color(dowToneColor(m.tone, type)),
                  {.maxLines = 1})})));
  }
  // Rows without a company name show their sector instead, so the second line still says something
  // about the stock.
  const std::string sub = row.companyName().empty() ? row.sector() : row.companyName();
  return ui::card(
      ui::column({ui::row(head),
                  ui::text(sub, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1}),
                  ui::gap(10), ui::row(cells, {.spacing = 8})}),
      {.radius = 14,
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()},
       .onTap = std::move(onTap)});
}

// --- Desktop ---------------------------------------------------------------------------------

Color dowDeskSignalColor(const std::string& type) {
  // The palette is fetched on each call and not stored, so a rebuild picks up whichever palette is
  // then in force.
  const DeskPalette& p = DeskPalette::of();
  return dowIsBullish(type) ? p.gain : p.loss;
}

// Plain gives no colour rather than a default one, which leaves the choice to the widget that
// draws the fact.
std::optional<Color> dowDeskToneColor(DowDeskTone tone, const std::string& type) {
  const DeskPalette& p = DeskPalette::of();
  switch (tone) {
    case DowDeskTone::signal:
      return dowDeskSignalColor(type);
    case DowDeskTone::gain:
      return p.gain;
    case DowDeskTone::loss:
      return p.loss;
    case DowDeskTone::plain:
      break;
  }
  return std::nullopt;
}

// Row accessors such as level() return 0 when the price is absent, so 0 becomes "no value" instead
// of a price of zero; 101.5 passes through unchanged.
std::optional<double> dowDeskPriceValue(double v) {
  if (v == 0) return std::nullopt;
  return v;
}

// Turns the column specs dowDeskColumns chooses for this kind, signal and width into table
// columns, in the specs' order. Each column pairs a reader that pulls a value from the row with a
// way to show it. The readers outlive this call, so they capture what they need by value.
std::vector<DeskColumn<DowRow>> dowDeskTableColumns(DowKind kind, const std::string& type,
                                                    double width) {
  using Cols = DeskScanCols<DowRow>;
  using K = DowDeskColumn;
  const Color signal = dowDeskSignalColor(type);
  std::vector<DeskColumn<DowRow>> out;
  for (const DowDeskColumnSpec& spec : dowDeskColumns(kind, type, width)) {
    // A spec without a width passes 0 to the column builder.
    const double w = spec.width.value_or(0);
    switch (spec.column) {
      case K::stock:
        out.push_back(dowDeskStockColumn());
        break;
      case K::ltp:
        out.push_back(
            Cols::ltp([](const DowRow& r) { return dowDeskPriceValue(r.ltp()); }, spec.label, w));
        break;
      case K::change:
        out.push_back(Cols::change(
            [](const DowRow& r) -> std::optional<double> { return r.changePct(); }, w));
        break;
      case K::level:
        out.push_back(Cols::ltp(
            [kind](const DowRow& r) {
              // A trendline slopes, so its price is the projected one; the other kinds use the
              // fixed level.
              return dowDeskPriceValue(kind == DowKind::trendline ? r.projected() : r.level());
            },
            spec.label, w));
        break;
      case K::broke:
        out.push_back(deskWordColumn<DowRow>(
            spec.label, [](const DowRow& r) { return dowWhen(r); }, w, {}, {}, false,
            [](const DowRow& r) -> std::optional<DeskSortKey> {
              // The cell shows words but sorts by age in days. A row without an age sorts as 999,
              // behind recent breaks in ascending order: 0, 4, 999.
              return static_cast<double>(r.brokeDaysAgo().value_or(999));
            }));
        break;
      case K::away:
        out.push_back(Cols::number([](double v) { return class_scan::fixed(v, 2) + "%"; },
                                   spec.label,
                                   [](const DowRow& r) -> std::optional<double> {
                                     // distancePct holds a fraction, and its sign is dropped
                                     // because the column tells how far, not which side: -0.0123
                                     // becomes 1.23 and shows as "1.23%".
                                     return std::fabs(r.distancePct()) * 100;
                                   },
                                   w));
        break;
      case K::pastLevel:
        // breakoutMovePct goes to the formatter as it is, without the factor of 100 the distance
        // column applies. The colour is the signal's, the same for the whole table, not chosen by
        // the number's sign.
        out.push_back(Cols::number(
            [](double v) { return deskPct1(v); }, spec.label,
            [](const DowRow& r) -> std::optional<double> { return r.breakoutMovePct(); }, w,
            [signal](const DowRow&) -> std::optional<Color> { return signal; }, false,
            "Move past the level since the break"));
        break;
      case K::touches:
        out.push_back(Cols::number(
            [](double v) { return std::to_string(static_cast<long long>(v)); }, spec.label,
            [](const DowRow& r) -> std::optional<double> {
              // Number columns carry doubles, so the count is widened here and cut back to a whole
              // number for display: 4 becomes 4.0 and shows as "4".
              return static_cast<double>(r.touches());
            },
            w));
        break;
      case K::target1:
        out.push_back(Cols::number(
            [](double v) { return dowDeskUpside(v); }, spec.label,
            [](const DowRow& r) -> std::optional<double> {
              const auto targets = r.targets();
              // A row without targets has no value here, which keeps it apart from a target whose
              // upside is really 0.
              if (targets.empty()) return std::nullopt;
              return targets.front().upsidePct();
            },
            w, [](const DowRow&) -> std::optional<Color> { return DeskPalette::of().gain; }));
        break;
      case K::age: {
        // Swing rows and trendline rows keep their age under different keys, so the kind decides
        // which accessor is read; the explaining hint goes with the swing column.
        const bool swing = kind == DowKind::swing;
        out.push_back(Cols::number(
            [](double v) { return dowDeskDays(static_cast<std::int64_t>(v)); }, spec.label,
            [swing](const DowRow& r) -> std::optional<double> {
              return static_cast<double>(swing ? r.swingAgeDays() : r.trendlineAgeDays());
            },
            w, {}, true, swing ? "Days since the high or low formed" : ""));
        break;
      }
      case K::range:
        out.push_back(deskWordColumn<DowRow>(
            spec.label, [](const DowRow& r) { return dowDeskRangeText(r); }, w, {}, {}, true,
            [](const DowRow& r) -> std::optional<DeskSortKey> {
              // The text shows the whole range, but sorting needs one number, so the low edge is
              // used: a 95 to 99 box sorts before a 96 to 97 one. Rows without a zone have no sort
              // key.
              const auto zone = r.zone();
              if (!zone) return std::nullopt;
              return zone->low();
            }));
        break;
      case K::width:
        out.push_back(Cols::number([](double v) { return class_scan::fixed(v, 1) + "%"; },
                                   spec.label,
                                   [](const DowRow& r) -> std::optional<double> {
                                     const auto zone = r.zone();
                                     if (!zone) return std::nullopt;
                                     // The width is already in percent, so it is only rounded to
                                     // one decimal: 3.42 shows as "3.4%".
                                     return zone->widthPct();
                                   },
                                   w));
        break;
    }
  }
  return out;
}

// `type` is the row's signal, needed because a fact with the signal tone gets its colour from the
// signal's direction.
std::vector<DeskScanFact> dowDeskScanFacts(const std::vector<DowDeskFact>& facts,
                                           const std::string& type) {
  std::vector<DeskScanFact> out;
  for (const DowDeskFact& f : facts)
    out.push_back({.label = f.label, .value = f.value, .color = dowDeskToneColor(f.tone, type)});
  return out;
}

// Explains one selected row: a callout naming the signal, its chart, then the facts behind it. The
// signal comes from the row itself, not from the chosen tab.
Gtk::Widget* dowDeskWhy(ui::BuildContext& ctx, DowKind kind, const DowRow& row) {
  const std::string type = row.kind();
  std::string icon = "crosshair";
  // The crosshair stays for signals that are merely near a level; an arrow is used once the price
  // has broken through, pointing the way the signal leans.
  if (dowIsBreakEvent(type)) icon = dowIsBullish(type) ? "arrow-up-right" : "arrow-down-right";
  std::vector<Gtk::Widget*> blocks{
      DeskScanCallout{.title = dowSignalLabel(type), .icon = icon, .color = dowSignalColor(type)}
          .build(),
      dowDeskSignalChart(ctx, kind, row),
      DeskScanFacts{.facts = dowDeskScanFacts(dowDeskFacts(kind, row), type)}.build()};
  if (kind == DowKind::swing) {
    const auto targets = dowDeskTargetFacts(row);
    // The subhead is added together with its facts, so a swing without targets doesn't end in an
    // empty "Targets" heading.
    if (!targets.empty()) {
      blocks.push_back(DeskSubhead{.text = "Targets"}.build());
      blocks.push_back(DeskScanFacts{.facts = dowDeskScanFacts(targets, type)}.build());
    }
  }
  return DeskScanWhy{.children = blocks}.build();
}

}  // namespace

DowTheoryPage::DowTheoryPage() = default;
DowTheoryPage::~DowTheoryPage() = default;

// A pill of a strip in its plain and chosen looks, built by `look(on)`, inside one tap target:
// a change of choice blends it to its new look (fill, border, glow and text colours) over the
// run of `share`, which the strip keeps across the body's rebuilds.
Gtk::Widget* glidingPill(const std::function<Gtk::Widget*(bool on)>& look, bool on,
                         std::shared_ptr<ui::CarriedTween> share, std::function<void()> onTap,
                         const std::string& name) {
  // Both looks are built up front so the fade has a start and an end to blend between; `look` must
  // therefore not depend on anything that differs between the two calls except its argument.
  Gtk::Widget* pill = ui::tap(
      ui::lookFade(look(false), look(true), on, {.share = std::move(share)}), std::move(onTap),
      {.style = InteractiveStyle{.box = BoxStyle{.radius = 999}}, .name = name});
  pill->set_valign(Gtk::ALIGN_CENTER);
  return pill;
}

// A sideways strip of the phone page that keeps its offset across the body's rebuilds and,
// after its chosen item changes, brings that item to the middle over 260 ms.
struct DowStrip {
  // Shared rather than owned by one widget: the strip being built and a running tween both hold
  // it, so the offset survives the old scroller's removal.
  std::shared_ptr<ui::ScrollPlace> place =
      std::make_shared<ui::ScrollPlace>(ui::ScrollPlace{.sideways = true});
  // The choice last brought to the middle (the first one shown needs no move).
  std::string centredKey;
  ui::Tween tween;
  // Each pill's share of its chosen look, by the pill's key, so a rebuild carries its run on.
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> looks;

  // Returns the same tween for the same key on later calls, creating it at the first one. The
  // duration counts at creation alone; asking again with another value doesn't change it.
  std::shared_ptr<ui::CarriedTween> look(const std::string& key, int durationMs) {
    auto& share = looks[key];
    if (!share) share = std::make_shared<ui::CarriedTween>(durationMs, Curve::easeInOut);
    return share;
  }

  // Scrolls the chosen item towards the middle of the visible part. It needs a laid-out strip,
  // because it reads the item's position and width and the page size.
  void centre(Gtk::ScrolledWindow& scroller, Gtk::Widget& row, Gtk::Widget& chosen,
              const std::string& key) {
    // Recorded before the move starts, so rebuilds during the run see this choice as handled and
    // don't start it again.
    centredKey = key;
    int x = 0, y = 0;
    // The position is taken relative to the row inside the scroller, which makes `x` a content
    // coordinate that doesn't depend on the current offset.
    if (!chosen.translate_coordinates(row, 0, 0, x, y)) return;
    auto adj = scroller.get_hadjustment();
    const double page = adj->get_page_size();
    const double from = adj->get_value();
    // Item middle minus half a page, held within the scroll range. With x 300, width 100 and page
    // 360 the target is 300 + 50 - 180 = 170; with x 20 it would be -110 and is held at a lower
    // bound of 0. The inner max keeps the upper bound from falling below the lower one when the
    // content is narrower than the page, as std::clamp requires.
    const double to =
        std::clamp(x + chosen.get_allocated_width() / 2.0 - page / 2, adj->get_lower(),
                   std::max(adj->get_lower(), adj->get_upper() - page));
    if (to == from) return;
    // A rebuild during the run, even before its first frame, puts the new strip where this one
    // is going.
    place->offset = to;
    // `t` is the share of the way covered: from 0 to 170, half way sets 85. The stored offset is
    // written again after each step so that it holds the destination and not the step just
    // reached.
    tween.start(scroller, 260, Curve::easeOut, [adj, from, to, place = place](double t) {
      adj->set_value(from + (to - from) * t);
      place->offset = to;
    });
  }

  // Puts the row in a sideways scroller that takes up the remembered offset, and plans a centring
  // move if the choice differs from the last one handled. `chosen` may be null, in which case
  // nothing moves; `key` names the choice across rebuilds, since the widgets themselves are
  // replaced.
  Gtk::Widget* wrap(Gtk::Widget* row, Gtk::Widget* chosen, const std::string& key,
                    const std::string& name) {
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(
        ui::scroll(row, {.vertical = false, .horizontal = true}));
    scroller->set_name(name);
    ui::keepScroll(*scroller, place);
    // The first build adopts its key, which makes the test below fail and leaves the strip where
    // it is.
    if (centredKey.empty()) centredKey = key;
    if (centredKey != key && chosen != nullptr) {
      // After the frame that lays the strip out. A strip rebuilt before that drops the move and
      // the next strip makes it, so a rescan right after a choice does not lose it.
      auto laidOut = std::make_shared<sigc::connection>();
      *laidOut = row->signal_size_allocate().connect(
          [this, scroller, row, chosen, key, laidOut](Gtk::Allocation&) {
            // One allocation is enough; left connected, later layouts would start the move again.
            laidOut->disconnect();
            // Runs from the idle loop, after the allocation has finished. Tracking the scroller
            // and the chosen pill cancels the call if a rebuild destroys them first, and since the
            // key is then still unhandled, the next strip plans the move again.
            Glib::signal_idle().connect_once(sigc::track_obj(
                [this, scroller, row, chosen, key] { centre(*scroller, *row, *chosen, key); },
                *scroller, *chosen));
          });
    }
    return scroller;
  }
};

// Keeps the two strips apart, so moving the tabs doesn't touch the offset or the handled choice of
// the kinds.
struct DowStripMemory {
  DowStrip kinds;
  DowStrip tabs;
};

// Returns false until one of the build methods has stored a container. True means the refresh was
// started, not that it has answered.
bool DowTheoryPage::refresh() {
  if (!container_) return false;
  container_->notifier(dowProvider(*kind_)).refresh();
  return true;
}

namespace {

// The one-choice sheet of the filter row: the title, then one row per option in order, the
// selected one (if any) tinted brand green with a check; a tap closes the sheet, then picks.
void dowPickerSheet(ui::OverlayLayer& overlay, const std::string& title,
                    const std::vector<std::string>& labels, std::optional<std::size_t> selected,
                    std::function<void(std::size_t)> onPick) {
  // The arguments are captured by value because the sheet is built and tapped after this function
  // may have returned.
  overlay.showSheet([title, labels, selected, onPick](ui::ModalRef ref) {
    ui::Children rows{ui::text(title, AppTextStyle::text16SemiBold().textPrimary())};
    for (std::size_t i = 0; i < labels.size(); ++i) {
      // An empty `selected` equals no index, so no row is tinted.
      const bool on = selected == i;
      Gtk::Widget* label =
          ui::text(labels[i],
                   AppTextStyle::text14Medium().color(on ? kBrandGreen : AppColors::textPrimary()));
      rows.push_back(ui::named(
          ScannerChoiceTile{
              .selected = on,
              .onTap =
                  [ref, onPick, i] {
                    ui::Haptics::selectionClick();
                    // Closed before the choice is reported, since picking starts a new scan and
                    // rebuilds the page under the sheet.
                    ref.close();
                    onPick(i);
                  },
              .child = ui::row({ui::expanded(label),
                                on ? ui::named(ui::icon("check", 16, kBrandGreen), "dow-pick-check")
                                   : ui::gap(0)})}
              .build(),
          "dow-pick-" + labels[i]));
    }
    return ui::padding(ui::column(rows, {.spacing = 8}), Insets::all(16));
  });
}

}  // namespace

// Offers fixed periods, maps the tapped index back to days and hands them to the notifier, which
// scans again. Does nothing while the page has no host or container.
void DowTheoryPage::pickRecency(DowKind kind) {
  if (!host() || !container_) return;
  ProviderContainer* pc = container_;
  const std::vector<std::pair<std::int64_t, std::string>> options = {{1, "Today"},
                                                                     {2, "Last 2 days"},
                                                                     {3, "Last 3 days"},
                                                                     {5, "Last 5 days"},
                                                                     {10, "Last 10 days"}};
  // Read once, without watching: the sheet shows the choice as it was on opening.
  const std::int64_t current = pc->read(dowProvider(kind)).query.breakoutWithinDays;
  std::vector<std::string> labels;
  std::optional<std::size_t> selected;
  for (std::size_t i = 0; i < options.size(); ++i) {
    labels.push_back(options[i].second);
    // A query value that isn't offered, such as 7 days, leaves nothing selected; a value of 1
    // marks "Today".
    if (options[i].first == current) selected = i;
  }
  // Labels and options share their order, so the index the sheet reports picks the matching number
  // of days: index 3 gives 5.
  dowPickerSheet(host()->overlay(), "How recent was the break?", labels, selected,
                 [pc, kind, options](std::size_t i) {
                   pc->notifier(dowProvider(kind)).setRecency(options[i].first);
                 });
}

void DowTheoryPage::pickSort(DowKind kind) {
  if (!host() || !container_) return;
  ProviderContainer* pc = container_;
  const DowState& s = pc->read(dowProvider(kind));
  // Before a discovery has arrived, "change" is the single key offered.
  const std::vector<std::string> keys =
      s.discovery ? s.discovery->sortKeys() : std::vector<std::string>{"change"};
  // The key in effect is marked (the first one when the query's is not offered).
  const std::string picked = dowDeskSortShown(keys, s.query.sort);
  std::vector<std::string> labels;
  std::optional<std::size_t> selected;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    labels.push_back(dowSortLabel(keys[i]));
    if (keys[i] == picked) selected = i;
  }
  // The keys are copied into the callback, so the index still means the same key if a reload
  // replaces the discovery while the sheet is open.
  dowPickerSheet(host()->overlay(), "Sort by", labels, selected, [pc, kind, keys](std::size_t i) {
    pc->notifier(dowProvider(kind)).setSort(keys[i]);
  });
}

// Builds a fixed frame, the app bar and the pull-to-refresh scroller, around a consumer body that
// is rebuilt when the kind or its state changes. The body adds its parts from top to bottom and
// returns early with an error card or skeleton when there are no rows to show yet.
Gtk::Widget* DowTheoryPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // The tap callback needs the very widget that ui::tap is about to return, so it goes through a
  // shared holder that is filled in right afterwards; until then the callback does nothing.
  auto infoSelf = std::make_shared<Gtk::Widget*>(nullptr);
  Gtk::Widget* info = ui::tap(ui::icon("info", 20),
                              [infoSelf] {
                                if (*infoSelf)
                                  showPremiumDisclaimerBottomSheet(*infoSelf, kDowAbout, false);
                              },
                              {.tooltip = "About Dow signals", .name = "dow-about"});
  *infoSelf = info;
  // Copied because the body and the card taps run after buildPhone has returned, when the `ctx`
  // reference may no longer hold.
  const ui::BuildContext pageCtx = ctx;
  Gtk::Widget* body = ui::consumer(ctx, [this, pc, pageCtx](ui::BuildContext& c) -> Gtk::Widget* {
    const DowKind kind = c.watch(kind_);
    const DowState& s = c.watch(dowProvider(kind));
    DowNotifier* n = &c.notifier(dowProvider(kind));
    // Made at the first build and kept on the page; a new one per rebuild would reset the offsets
    // and cut blends short.
    if (!strips_) strips_ = std::make_shared<DowStripMemory>();
    ui::Children kinds;
    Gtk::Widget* activeKind = nullptr;
    for (DowKind k : kDowKinds) {
      const bool on = k == kind;
      // Chosen: brand green with a soft green glow; the others on the surface colour.
      auto look = [k](bool chosen) -> Gtk::Widget* {
        const Color ink = chosen ? Color::hex(0xFFFFFF) : AppColors::textSecondary();
        return ui::box(
            ui::row({ui::icon(dowKindIcon(k), 14, ink), ui::gap(6),
                     ui::text(dowKindLabel(k), AppTextStyle::text13SemiBold().color(ink))}),
            BoxStyle{.color = chosen ? kBrandGreen : AppColors::surface(),
                     .radius = 999,
                     .padding = Insets::symmetric(12, 7),
                     .border = Border{1, chosen ? kBrandGreen : AppColors::border()},
                     .shadows = {Shadow{.color = kBrandGreen.withOpacityFactor(chosen ? 0.3 : 0),
                                        .dy = 3,
                                        .blur = 10}}});
      };
      // The blend is looked up by the kind's key, so the pill built next continues the run that
      // the replaced one began.
      kinds.push_back(glidingPill(
          look, on, strips_->kinds.look(dowKindKey(k), 220), [this, k] { setKind(k); },
          "dow-kind-" + dowKindKey(k)));
      if (on) activeKind = kinds.back();
    }
    ui::Children col{
        strips_->kinds.wrap(ui::padding(ui::row(kinds, {.spacing = 8}), Insets::only(2, 0, 10, 0)),
                            activeKind, dowKindKey(kind), "dow-kinds")};
    // A failed reload with an earlier discovery in hand doesn't land here. The retry loads the
    // discovery again, because a scan alone wouldn't fetch it.
    if (!s.discovery && s.discoveryError) {
      col.push_back(ScannerErrorCard{
          .title = "Dow signals could not load", .message = *s.discoveryError, .onRetry = [n] {
            n->loadAndScan();
          }}.build());
      return ui::column(col, {.spacing = 12});
    }
    // Tests for an answer rather than the loading flags, so the skeleton also covers the moment
    // between the discovery's arrival and the scan's first reply.
    if (!s.response && !s.scanError) {
      col.push_back(dowLoadingSkeleton());
      return ui::column(col, {.spacing = 12});
    }
    if (s.discovery && !s.discovery->sectors.empty()) {
      std::vector<BISectorOption> options{{std::nullopt, "All sectors"}};
      for (const DowSector& sec : s.discovery->sectors)
        options.push_back({sec.slug, sec.displayName});
      // "All sectors" has no slug and so equals a query without a sector. It is also the fallback
      // when the query names a sector the discovery doesn't list.
      BISectorOption selected = options.front();
      for (const auto& o : options) {
        if (o.slug == s.query.sector) selected = o;
      }
      if (!sectorPills_) sectorPills_ = std::make_shared<BIPillRowMemory>();
      col.push_back(BIAnimatedPillRow<BISectorOption>{
          .options = options,
          .selected = selected,
          .label = [](const BISectorOption& o) { return o.label; },
          .onSelected = [n](const BISectorOption& o) { n->setSector(o.slug); },
          .memory = sectorPills_}
                        .build());
    }
    ui::Children tabs;
    Gtk::Widget* activeTab = nullptr;
    for (const std::string& type : dowKindSignalTypes(kind)) {
      const bool on = type == s.activeSignalType;
      // Stays empty until a response exists, so a tab shows no number while the answer is unknown
      // and "0" when the scan found none.
      std::optional<std::int64_t> count;
      if (s.response) count = s.response->countFor(type);
      // Type and count are captured by value, which lets the look be built for either state
      // without reading the notifier again.
      auto look = [type, count](bool chosen) -> Gtk::Widget* {
        const Color tone = dowSignalColor(type);
        ui::Children inner;
        if (dowIsBreakEvent(type))
          inner.push_back(ui::icon("zap", 12, chosen ? tone : AppColors::textSecondary()));
        inner.push_back(ui::text(
            dowSignalLabel(type),
            AppTextStyle::text13SemiBold().color(chosen ? tone : AppColors::textPrimary())));
        if (count) {
          inner.push_back(ui::pill(
              std::to_string(*count),
              AppTextStyle::text11SemiBold().color(chosen ? tone : AppColors::textSecondary()),
              {.color = tone.withOpacityFactor(chosen ? 0.18 : 0.08),
               .padding = Insets::symmetric(6, 1)}));
        }
        return ui::pill(ui::row(inner, {.spacing = 5}),
                        {.color = chosen ? tone.withOpacityFactor(0.12) : AppColors::surface(),
                         .padding = Insets::symmetric(12, 7),
                         .border = Border{1, chosen ? tone : AppColors::border()}});
      };
      // The key joins kind and signal, as in "level/breakout", so pills of different kinds don't
      // share a blend.
      tabs.push_back(glidingPill(
          look, on, strips_->tabs.look(dowKindKey(kind) + "/" + type, 180),
          [n, type] {
            ui::Haptics::selectionClick();
            n->setActiveSignalType(type);
          },
          "dow-tab-" + type));
      if (on) activeTab = tabs.back();
    }
    // Because the kind is part of this key too, switching kinds counts as a new choice and brings
    // the active tab of the new kind to the middle.
    col.push_back(strips_->tabs.wrap(ui::row(tabs, {.spacing = 8}), activeTab,
                                     dowKindKey(kind) + "/" + s.activeSignalType, "dow-tabs"));
    col.push_back(ui::text(dowSignalBlurb(s.activeSignalType),
                           AppTextStyle::text13Regular().textSecondary()));
    ui::Children filters;
    // The period filters by when a break happened, so it is offered for break signals alone; the
    // range kind goes without it even there. The sort card then has the row to itself.
    if (kind != DowKind::range && dowIsBreakEvent(s.activeSignalType)) {
      filters.push_back(ui::expanded(
          ui::card(ui::column({dowSelectCaption("clock", "HOW RECENT"),
                               ui::text(dowRecencyLabel(s.query.breakoutWithinDays),
                                        AppTextStyle::text13SemiBold().textPrimary())}),
                   {.radius = 10,
                    .padding = Insets::symmetric(12, 8),
                    .border = Border{1, AppColors::border()},
                    .onTap = [this, kind] { pickRecency(kind); }})));
    }
    const bool desc = s.query.direction == "desc";
    // The card opens the key picker and the icon inside it flips the direction. The label comes
    // from dowSortInEffect, so it can differ from the query's key when the server doesn't offer
    // that key.
    filters.push_back(ui::expanded(ui::card(
        ui::row({ui::expanded(ui::column({dowSelectCaption("arrow-up-down", "SORT"),
                                          ui::text(dowSortLabel(dowSortInEffect(s)),
                                                   AppTextStyle::text13SemiBold().textPrimary())})),
                 ui::tap(ui::icon(desc ? "arrow-down-wide-narrow" : "arrow-up-narrow-wide", 18),
                         [n, desc] { n->setDirection(desc ? "asc" : "desc"); },
                         {.tooltip = desc ? "Highest first" : "Lowest first",
                          .name = "dow-direction"})}),
        {.radius = 10,
         .padding = Insets::symmetric(12, 8),
         .border = Border{1, AppColors::border()},
         .onTap = [this, kind] { pickSort(kind); }})));
    // The updating bar grows in under the filters and shrinks away again over 200 ms; its slot
    // stays (empty at rest) so the body built at the rescan's end shrinks it from its height.
    Gtk::Widget* updating = ui::gap(0);
    // Needs an earlier response: a first scan is covered by the skeleton or the error card
    // instead.
    if (s.isScanning && s.response) {
      updating =
          ui::padding(ui::pill(ui::row({ui::spinner(12, kBrandGreen), ui::gap(8),
                                        ui::text("Updating signals\u2026",
                                                 AppTextStyle::text12Medium().color(kBrandGreen))}),
                               {.color = kBrandGreen.withOpacityFactor(0.1)}),
                      Insets{.top = 12});
    }
    // Kept on the page so that the next body knows the bar's last height and can animate from it.
    if (!updatingHeight_) updatingHeight_ = std::make_shared<ui::SizeMemory>();
    col.push_back(
        ui::column({ui::row(filters, {.spacing = 10}),
                    ui::animatedSize(updating, {.durationMs = 200,
                                                .curve = Curve::easeInOut,
                                                .align = ui::AnimatedSizeOptions::Align::top,
                                                .memory = updatingHeight_})}));
    // Nothing was kept to fall back on, so the body ends here. The filters above stay in place,
    // which lets the user change the query as well as retry.
    if (s.scanError && !s.response) {
      col.push_back(ScannerErrorCard{
          .title = "Could not load signals", .message = *s.scanError, .onRetry = [n] {
            n->scan();
          }}.build());
      return ui::column(col, {.spacing = 12});
    }
    if (s.scanError) {
      // A failed rescan: the rows stay, marked with when they arrived.
      col.push_back(staleNoticeWidget(s.lastUpdated, [n] { n->scan(); }));
    }
    // A response surely exists at this point: without one, either the skeleton branch or the error
    // branch above has already returned.
    const auto& rows = s.response->listFor(s.activeSignalType);
    // An empty list is a valid answer, not a failure, so the hint depends on the kind and signal
    // being looked at.
    if (rows.empty()) {
      const DowEmptyText e = dowEmptyText(kind, s.activeSignalType);
      col.push_back(
          ScannerEmptyCard{.title = e.title, .message = e.hint, .icon = "search-x"}.build());
    }
    for (const DowRow& row : rows) {
      // The row is copied into the tap callback, because a later scan replaces the response that
      // `row` refers to.
      col.push_back(
          dowCard(kind, row, [pageCtx, kind, row] { showDowDetailSheet(pageCtx, kind, row); }));
    }
    return ui::column(col, {.spacing = 12});
  });
  auto* scroller = ui::scroll(ui::padding(body, Insets::all(16)));
  // The kind is read when the user pulls, so the kind then on screen is refreshed. `done` travels
  // with the request and is called when that request answers, even if a newer scan has overtaken
  // it.
  auto* refreshable = ui::refreshable(scroller, [this, pc](std::function<void()> done) {
    pc->notifier(dowProvider(*kind_)).refresh(std::move(done));
  });
  return ui::column(
      {customAppBar(
           {.title = "Dow Signals", .subtitle = "Breakouts & key levels", .actions = {info}}),
       ui::expanded(refreshable)});
}

// Hands the scanner frame a set of callbacks instead of finished widgets. Each of the live ones
// gets its own context and watches what it reads, so filters, freshness, reset and results can
// each be rebuilt from the state.
Gtk::Widget* DowTheoryPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  DeskScannerFrame<DowRow>::LiveFields live;
  live.fixed.title = "Dow Signals";
  live.fixed.icon = "trending-up";
  live.fixed.onRefresh = [this, pc] { pc->notifier(dowProvider(*kind_)).refresh(); };
  live.freshness = [this](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const DowState& s = c.watch(dowProvider(c.watch(kind_)));
    if (!s.response) return std::nullopt;
    // The day the rows belong to comes first; the time the reply was generated stands in when the
    // reply names no day.
    return DeskScanFreshness{.live = false,
                             .asOf = s.response->date ? s.response->date : s.response->generatedAt};
  };
  live.onReset = [this](ui::BuildContext& c) -> std::function<void()> {
    const DowKind kind = c.watch(kind_);
    // Returns an empty function until the discovery is there, since its defaults are what a reset
    // goes back to.
    if (!c.watch(dowProvider(kind)).discovery) return {};
    DowNotifier* n = &c.notifier(dowProvider(kind));
    return [n] { n->resetFilters(); };
  };
  live.filters = [this](ui::BuildContext& c) { return dowDeskFilters(c); };
  live.results = [this](ui::BuildContext& c) {
    const DowKind kind = c.watch(kind_);
    const DowState& s = c.watch(dowProvider(kind));
    DowNotifier* n = &c.notifier(dowProvider(kind));
    // True when there is an error and no discovery at all; an error beside an older discovery
    // leaves the rows in view.
    const bool discoveryFailed = !s.discovery && s.discoveryError;
    DeskScanResults<DowRow> r;
    // Rows with a scan error are the last scan's of this query: its rescan failed.
    if (!discoveryFailed && s.response) r.rows = s.response->listFor(s.activeSignalType);
    // `rows` stays unset when there is no response, which is distinct from an empty list: unset
    // with no error means loading, empty means the scan found nothing.
    r.loading = !discoveryFailed && !s.response && !s.scanError;
    r.refreshing = s.isScanning && s.response.has_value();
    // Two failures with different retries: a failed discovery is loaded again, a failed scan goes
    // through refresh, which scans directly when a discovery is held.
    r.showFailure(
        discoveryFailed ? s.discoveryError : std::nullopt, [n] { n->loadAndScan(); }, s.scanError,
        [n] { n->refresh(); });
    r.asOf = s.lastUpdated;
    const std::string type = s.activeSignalType;
    const std::int64_t total = s.response ? s.response->countFor(type) : 0;
    // A reply can hold fewer rows than the server counted, so the larger number is used in the
    // title: 50 rows with a total of 132 give 132. Without a response the total is 0 and the row
    // count decides.
    r.countLabel = [kind, type, total](std::size_t count) {
      return dowDeskTitle(kind, type, std::max(static_cast<std::int64_t>(count), total));
    };
    if (r.rows) r.footnote = dowDeskFootnote(r.rows->size(), total);
    const std::vector<std::string> keys = dowDeskSortKeys(s.discovery);
    // The key shown can differ from the query's, so the dropdown has a selected entry even when
    // the query's key isn't offered.
    const std::string sortShown = dowDeskSortShown(keys, s.query.sort);
    std::vector<DeskOption<std::string>> sorts;
    for (const std::string& k : keys) sorts.push_back({.value = k, .label = dowSortLabel(k)});
    r.actions.push_back(
        DeskDropdown<std::string>{.options = sorts,
                                  .selected = sortShown,
                                  .onChanged = [n](const std::string& k) { n->setSort(k); },
                                  .icon = "arrow-up-down"}
            .build());
    r.actions.push_back(
        DeskSortDirectionButton::toggling(s.query.direction, [n](const std::string& d) {
          n->setDirection(d);
        }).build());
    // Joins what the header's controls depend on into one text, so that a change to any part gives
    // a new key: "change|desc|change|touches" for two offered keys. The offered keys are included
    // because they can change while the selection stays the same.
    r.headerKey = sortShown + "|" + s.query.direction;
    for (const std::string& k : keys) r.headerKey += "|" + k;
    r.columnsFor = [kind, type](double width) { return dowDeskTableColumns(kind, type, width); };
    r.symbolOf = [](const DowRow& x) { return x.symbol(); };
    // Differs by kind, signal, sort and direction, so a table for another question isn't taken for
    // the same one. It uses the query's own sort key, not the one shown.
    r.tableKey =
        "dow-" + dowKindKey(kind) + "-" + type + "-" + s.query.sort + "-" + s.query.direction;
    r.detailTitle = "Signal";
    r.detail = [kind](ui::BuildContext& dc, const DowRow& x) { return dowDeskWhy(dc, kind, x); };
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

// Builds the filter pane from top to bottom. The kind list comes first and doesn't depend on the
// discovery, so the user can switch kinds while this one is loading or has failed.
ui::Children DowTheoryPage::dowDeskFilters(ui::BuildContext& c) {
  const DowKind kind = c.watch(kind_);
  const DowState& s = c.watch(dowProvider(kind));
  DowNotifier* n = &c.notifier(dowProvider(kind));
  std::vector<DeskOption<DowKind>> kinds;
  for (DowKind k : kDowKinds)
    kinds.push_back({.value = k, .label = dowKindLabel(k), .icon = dowKindIcon(k)});
  ui::Children out{DeskPaneSection{
      .title = "Signal type",
      .child = DeskOptionList<DowKind>{.options = kinds,
                                       .selected = kind,
                                       .onSelect = [this](const DowKind& k) { setKind(k); },
                                       .dense = true}
                   .build()}
                       .build()};
  // With an error the pane isn't held back: signals and recency need no discovery, and the sector
  // section is left out below.
  if (!s.discovery && !s.discoveryError) {
    out.push_back(deskScanFilterSkeleton(2));
    return out;
  }
  const DeskPalette& p = DeskPalette::of();
  std::vector<DeskOption<std::string>> signals;
  for (const std::string& t : dowKindSignalTypes(kind)) {
    DeskOption<std::string> o{
        .value = t, .label = dowSignalLabel(t), .color = dowIsBullish(t) ? p.gain : p.loss};
    // Set only once a response exists, so an unanswered scan shows no count rather than 0.
    if (s.response) o.count = static_cast<long long>(s.response->countFor(t));
    signals.push_back(o);
  }
  out.push_back(
      DeskPaneSection{.title = dowKindLabel(kind), .child = dowDeskSignalList(signals, s, n)}
          .build());

  // An empty sector list would leave a section with nothing to choose from, so it is skipped as
  // well.
  if (s.discovery && !s.discovery->sectors.empty()) {
    out.push_back(dowDeskSectorSection(*s.discovery, s.query, n));
  }
  // Asked per signal, not just per kind, so choosing another signal can add or remove this section
  // at the next rebuild.
  if (dowDeskOffersRecency(kind, s.activeSignalType)) {
    out.push_back(DeskPaneSection{
        .title = "Broke within",
        .child = DeskSegmented<std::int64_t>{
            .values = dowDeskRecencyDays(),
            .selected = dowDeskRecencyShown(s.query.breakoutWithinDays),
            .labelOf = [](const std::int64_t& d) { return std::to_string(d) + "D"; },
            .onChanged = [n](const std::int64_t& d) { n->setRecency(d); },
            .dense = true,
            .fullWidth = true}
                     .build()}
                      .build());
  }
  return out;
}

}  // namespace veltaro

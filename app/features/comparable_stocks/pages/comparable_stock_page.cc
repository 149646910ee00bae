/*
 * Builds the comparable-stock tool for phone and desktop from the state of comparableProvider and
 * moversProvider. On the phone, buildPhone places a tab switch over comparableTab or moversTab,
 * and a tap on a card opens a sheet with the details. On the desktop, buildDesktop chooses between
 * deskPeers and deskMovers, which hand a scanner frame callbacks for its filters and results.
 * Consumers rebuild widgets when a watched value changes, so what must outlive a rebuild (chosen
 * tab, side, pattern, entrances played) sits in page members or shared pointers.
 */
#include "app/features/comparable_stocks/pages/comparable_stock_page.h"

#include <cairomm/context.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "app/core/layout/screen_layout.h"
#include "app/core/models/json_values.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/unscrolled.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_placed_row.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/comparable_stocks/models/comparable_views.h"
#include "app/features/comparable_stocks/models/mover_chart.h"
#include "app/features/comparable_stocks/notifiers/comparable_notifiers.h"
#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/desk_stock/kit/desk_tech_reads.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

using namespace comparable;

namespace {

Border compBorder(Color color, double width = 1) {
  return Border{.width = width, .color = color};
}

constexpr Color kCompBrand = Color::hex(0x009E72);
constexpr Color kCompAmber = Color::hex(0xC98F0A);
constexpr Color kHeroTop = Color::hex(0x1A1A2E);
constexpr Color kHeroBottom = Color::hex(0x0F3460);

// Gain, loss and the neutral colour are asked from AppColors at each call, so a widget built after
// a theme switch gets the new theme's shade; amber is one fixed colour. CompTone::none leaves the
// switch and ends at the secondary text colour, as would a value outside the enum.
Color toneColor(CompTone tone) {
  switch (tone) {
    case CompTone::gain:
      return AppColors::gain();
    case CompTone::loss:
      return AppColors::loss();
    case CompTone::amber:
      return kCompAmber;
    case CompTone::none:
      break;
  }
  return AppColors::textSecondary();
}

// A peer's similarity (0-100) in its colour, and a metric's closeness (0-1) in its colour.
Color simColor(double similarity) {
  return toneColor(simTone(similarity));
}
// The colour follows closenessTone's bands: 0.7 is drawn as a gain, 0.5 in amber and 0.3 as a
// loss. The argument is a 0 to 1 share, unlike simColor's 0 to 100, so the two must not be
// swapped.
Color closenessColor(double closeness) {
  return toneColor(closenessTone(closeness));
}

// The desktop counterpart of toneColor. It takes its colours from the palette passed in, amber
// included (the palette's warning colour), so a table drawn with one palette stays consistent
// within itself.
Color deskTone(const DeskPalette& p, CompTone tone) {
  switch (tone) {
    case CompTone::gain:
      return p.gain;
    case CompTone::loss:
      return p.loss;
    case CompTone::amber:
      return p.warning;
    case CompTone::none:
      break;
  }
  return p.textMuted;
}

// The six measures named here are the six keys the peer sheet and the desktop detail loop over
// (eps, pe, pb, bv, mcap, publicShares). A metric added to or dropped from those loops has to be
// added or dropped here too, and in their "of 6 metrics" captions.
const char* const kAboutText =
    "Comparable Stock finds companies fundamentally similar to the one you pick — always from "
    "the SAME sub-index, so it is a finance-to-finance (or hydro-to-hydro) comparison, never "
    "apples to oranges.\n\n"
    "Each peer gets a 0–100 similarity score from how close it sits on EPS, PE, book value, "
    "P/B, market cap and floated shares. The coloured tags show where a peer is cheaper or "
    "richer than your stock.\n\n"
    "Top Movers shows today's biggest gainers and losers, then reads the patterns running "
    "through the list — are they mostly low-priced, small-cap, or one sector moving?\n\n"
    "Similarity reflects fundamental proximity, not a recommendation. A peer trading cheaper "
    "may be undervalued — or discounted for a reason. Read the numbers, then decide.";

// A full-width placeholder block in the surface colour with a highlight toward the tertiary
// text colour.
Gtk::Widget* shimmerBlock(int height, double radius = 12) {
  const Color base = AppColors::surface();
  const Color t = AppColors::textTertiary();
  const Color highlight = base.mix(t, 0.18);
  return appShimmer(-1, height, {.base = base, .highlight = highlight, .radius = radius});
}

// "Mar 5".
std::string monthDay(Day day) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::year_month_day ymd{day};
  // month() counts from 1 and the table from 0, hence the minus one: March is 3 and reads index 2.
  // The day has no leading zero. The date must be a valid one, because the index is not checked.
  return std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

Gtk::Widget* fieldLabel(const std::string& text) {
  std::string upper = text;
  // toupper takes an int that must be in unsigned char range; the cast keeps a byte above 127 from
  // arriving as a negative number, which would be undefined behaviour. The same cast stands at the
  // other places of this page that raise text to capitals.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ui::text(upper, AppTextStyle::text11Bold().textTertiary().letterSpacing(0.8));
}

// Both phone tabs show this when there is nothing better to show: the peers tab for a failed pick,
// the movers tab for a failed load without an earlier result. The message is printed as given, so
// callers pass text already cleaned by comparableErrorText. It wraps, because its length is not
// known.
Gtk::Widget* errorCard(const std::string& message, std::function<void()> onRetry) {
  const Color loss = AppColors::loss();
  return ui::card(
      ui::column({ui::icon("circle-alert", 28, loss), ui::gap(8),
                  ui::text("Something went wrong", AppTextStyle::text15SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(4),
                  ui::text(message, AppTextStyle::text13Regular().textSecondary(),
                           {.align = ui::TextAlign::center, .wrap = true}),
                  ui::gap(8),
                  ui::tap(ui::row({ui::icon("refresh-cw", 14, loss), ui::gap(6),
                                   ui::text("Retry", AppTextStyle::text13SemiBold().color(loss))},
                                  {.main = ui::MainAxis::center}),
                          std::move(onRetry), {.name = "comparable-retry"})},
                 {.cross = ui::CrossAxis::center}),
      {.color = loss.withOpacityFactor(0.08),
       .border = compBorder(loss.withOpacityFactor(0.25), 1)});
}

// Shared by the peer and mover sheets. The symbol is captured by value, since the tap comes long
// after this function has returned and the caller's string may be gone by then. It is also part of
// the button's name, which keeps the names of two stocks' buttons apart.
Gtk::Widget* openStockButton(const std::string& symbol) {
  return ui::tap(ui::box(ui::row({ui::icon("external-link", 16, kCompBrand), ui::gap(8),
                                  ui::text("Open " + symbol + " details",
                                           AppTextStyle::text14SemiBold().color(kCompBrand))},
                                 {.main = ui::MainAxis::center}),
                         BoxStyle{.color = kCompBrand.withOpacityFactor(0.14),
                                  .radius = Corners(12),
                                  .padding = Insets::symmetric(12, 12),
                                  .border = compBorder(kCompBrand.withOpacityFactor(0.3), 1)}),
                 [symbol] {
                   ui::Haptics::lightImpact();
                   StockDetailRoute{.symbol = symbol}.push();
                 },
                 {.name = "comparable-open-" + symbol});
}

// A bar on the surface colour filled to `fraction` (held to 0..1).
Gtk::Widget* fillBar(double fraction, Color color, int height = 5) {
  // Held to 0..1 before it is captured, so the painter below never draws a bar past the track: a
  // similarity share of 1.2 fills the track and -0.1 leaves it empty.
  const double f = std::clamp(fraction, 0.0, 1.0);
  const Color track = AppColors::surface();
  return ui::paint(
      [f, color, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double r = h / 2;
        // Adds a pill outline to the path: the left half circle runs from bottom to top, arc()
        // joins it to the right half circle with a straight top edge, and close_path draws the
        // bottom. The right centre is held at r or more, so a width under the height ends as a
        // full circle instead of crossing itself.
        auto rounded = [&](double width) {
          cr->begin_new_path();
          cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
          cr->arc(std::max(r, width - r), r, r, -M_PI / 2, M_PI / 2);
          cr->close_path();
        };
        rounded(w);
        paint::setColor(cr, track);
        cr->fill();
        if (f > 0) {
          // The filled part is at least as wide as the bar is high, or its round ends would not
          // fit. With w 200, h 5 and f 0.01 the share would be 2 wide; it is drawn as a dot 5
          // wide. A share of exactly 0 is left out by the test above, so it shows the bare track.
          rounded(std::max(h, w * f));
          paint::setColor(cr, color);
          cr->fill();
        }
      },
      {.height = height});
}

// The same bar growing from empty to its value over `durationMs` (ease-out-cubic) when first
// shown.
Gtk::Widget* growBar(double fraction, Color color, int height, int durationMs) {
  // The target is clamped here although fillBar clamps too: growing to 1.4 would fill the bar well
  // before the time is up and then stand still. The builder makes a fresh fillBar for the value it
  // is given, and takes colour and height by copy because it runs after this call has returned.
  return ScannerGrow{.value = std::clamp(fraction, 0.0, 1.0),
                     .builder = [color, height](double v) { return fillBar(v, color, height); },
                     .durationMs = durationMs}
      .build();
}

// A pattern bar: it grows from empty the first time its card shows, and when a reload brings a
// new length for a card already on screen it moves from the length shown (`lengths`, by key).
Gtk::Widget* patternBar(double fraction, Color color, std::map<std::string, double>& lengths,
                        const std::string& key) {
  const double to = std::clamp(fraction, 0.0, 1.0);
  auto last = lengths.find(key);
  // The old length has to be copied out before the next statement: lengths[key] = to writes to the
  // very entry that `last` points at, so reading it afterwards would give from == to and no bar
  // would ever move.
  const double from = last == lengths.end() ? 0.0 : last->second;
  lengths[key] = to;
  // An unchanged length is drawn still, so a rebuild for some other reason does not replay the
  // movement. A new key with a share of 0 also lands here, as 0 equals the default start.
  if (from == to) return fillBar(to, color, 4);
  // ScannerGrow runs from 0, not from a chosen start, so it drives a progress from 0 to 1 and the
  // builder blends the lengths. From 0.3 to 0.5, a progress of 0.5 draws 0.3 + 0.2 * 0.5 = 0.4.
  return ScannerGrow{
      .value = 1,
      .builder = [from, to, color](double p) { return fillBar(from + (to - from) * p, color, 4); },
      .durationMs = 600}
      .build();
}

// A segment whose look eases from the one it had at the last build to the one it has now over
// `durationMs`; unchanged, it shows at once.
Gtk::Widget* easedSegment(bool wasSelected, bool selected,
                          const std::function<Gtk::Widget*(bool)>& look, int durationMs,
                          Curve curve) {
  // The caller must pass the selection of the previous build, not of this one; with equal flags
  // there is nothing to ease and a single plain look is returned. Otherwise two looks are made,
  // the old one to start from and the new one to end on, and the switch is requested for when the
  // fade is shown.
  if (wasSelected == selected) return look(selected);
  ui::CrossFade* fade =
      ui::crossFade(look(wasSelected), {.durationMs = durationMs, .curve = curve});
  fade->switchToWhenShown(look(selected));
  return fade;
}

// A card's entrance: 45 ms × its place (at most 8 places) after the first, it fades in over
// 420 ms (ease-out-cubic) while rising from 6 % of its own height below into place, once per key.
Gtk::Widget* stagger(int index, Gtk::Widget* child, const std::shared_ptr<MotionMemory>& memory,
                     const std::string& key) {
  // The delay comes from the card's place: place 0 starts at once, place 3 after 135 ms, and from
  // place 8 on it stays at 360 ms, so a long list does not keep its last cards waiting.
  const int delay = scannerRevealDelayMs(index);
  // The order of the tests matters: with reduced motion the memory is not asked at all, and a null
  // memory means the entrance plays on each build. firstTime is what holds a card back from
  // playing again when its tab is rebuilt by new state.
  const bool play = !scannerReduceMotion() && (!memory || memory->firstTime(key));
  // The total time includes the delay, because `elapsed` counts from the start of the wait and
  // fadeSlideInFrame subtracts nothing on its own behalf here: it is given both. For place 3 that
  // is 135 + 420 = 555 ms. The shift follows the real height, so a card 100 high starts 6 lower.
  return motionEntrance(
      child, delay + kScannerRevealMs,
      [delay](double elapsed, int height) {
        return fadeSlideInFrame(elapsed, delay, kScannerRevealMs, 0.06 * height);
      },
      play);
}

// The peer and mover sheets: on the page background inside a hairline, over a 55 % black
// barrier, opening at `initial` of the height and dragged between half and 95 % of it, `header`
// (with the sheets' own grab handle) above the list that scrolls.
ui::SheetOptions detailSheetOptions(double initial, ui::ModalBuilder header) {
  // The built-in drag handle is off because grabHandle() draws one as the first child of the
  // header; turning it on as well would show two. The header builder is moved in and run by the
  // sheet, so whatever it captures must stand on its own after the caller returns.
  return ui::SheetOptions{.showDragHandle = false,
                          .color = AppColors::background(),
                          .radius = Corners::top(22),
                          .outline = true,
                          .barrierColor = Color{0x000000, 0.55},
                          .drag = SheetDrag{.initial = initial, .min = 0.5, .max = 0.95},
                          .header = std::move(header)};
}

// The grab handle of the peer and mover sheets: a 40 by 4 bar, 10 below the top edge and 8
// above what follows.
Gtk::Widget* grabHandle() {
  // Insets::only takes the top first and the bottom third, which gives the 10 above and 8 below.
  // The bar itself is an empty gap held at 40 by 4 inside a coloured box, as the box would
  // otherwise have no content to give it a size.
  return ui::padding(
      ui::center(ui::box(ui::sized(ui::gap(0), 40, 4),
                         BoxStyle{.color = AppColors::textTertiary().withOpacityFactor(0.4),
                                  .radius = Corners(3)})),
      Insets::only(10, 0, 8, 0));
}

// The card on top of the peers tab. Its texts are white at several strengths and not theme
// colours, because the gradient behind them is the same dark pair in both themes. Fundamentals
// that may be absent go through numOrDash or compact, so a stock with gaps in its data still fills
// the five places.
Gtk::Widget* heroCard(const StockFundamentals& t) {
  // Each figure is an expanded column, so the five share the row's width; the value is held to one
  // line to keep the row's height the same for long numbers.
  auto stat = [](const std::string& label, const std::string& value) {
    std::string upper = label;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ui::expanded(
        ui::column({ui::text(upper, AppTextStyle::text10Medium().color(Color{0xFFFFFF, 0.55})),
                    ui::text(value, AppTextStyle::text13Bold().white(), {.maxLines = 1})}));
  };
  // Works on a copy of the sector, since the capitals are for display alone. An empty sector puts
  // a null child in the column in place of a text, so no blank line is left under the symbol.
  std::string sector = t.sector();
  for (char& c : sector) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ui::card(
      ui::column(
          {ui::row({ui::expanded(ui::column(
                        {ui::text(t.symbol(), AppTextStyle::text22Bold().white()),
                         sector.empty() ? nullptr
                                        : ui::text(sector, AppTextStyle::text11Medium().color(
                                                               Color{0xFFFFFF, 0.6}))})),
                    ui::text("Rs " + num(t.ltp()), AppTextStyle::text16Bold().white())}),
           ui::gap(12), ui::divider({.color = Color{0xFFFFFF, 0.12}}), ui::gap(12),
           ui::row({stat("PE", numOrDash(t.pe())), stat("EPS", numOrDash(t.eps())),
                    stat("P/B", numOrDash(t.pb())), stat("BV", numOrDash(t.bv())),
                    stat("Cap", compact(t.mcap()))})}),
      {.gradient = Gradient{.colors = {kHeroTop, kHeroBottom}, .angle = 135}});
}

// Returns null when capTier names no tier, and callers put the result straight into a row's
// children. The badge is therefore an optional child: code that wants to style or name it has to
// test for null first.
Gtk::Widget* capBadge(std::optional<double> mcap) {
  const auto tier = capTier(mcap);
  if (!tier) return nullptr;
  return ui::pill(*tier, AppTextStyle::text10Medium().letterSpacing(0.6).textSecondary(),
                  {.color = AppColors::surface(),
                   .padding = Insets::symmetric(6, 2),
                   .border = compBorder(AppColors::border(), 1)});
}

// --- Peer sheet --------------------------------------------------------------------------

void showPeerSheet(ui::BuildContext& ctx, const ComparablePeer& peer,
                   const StockFundamentals& target) {
  // The header and its divider stay at the top; the comparison scrolls under them.
  auto header = [peer](ui::ModalRef) -> Gtk::Widget* {
    // The price stands in a column of its own aligned to the end, while the name side is expanded
    // and takes what is left. The company name may wrap to two lines there without pushing the
    // price out. The lambda holds its own copy of the peer.
    return ui::column(
        {grabHandle(),
         ui::padding(
             ui::row(
                 {ui::expanded(ui::column(
                      {ui::row({ui::text(peer.symbol(), AppTextStyle::text18Bold().textPrimary(),
                                         {.maxLines = 1}),
                                ui::gap(8), capBadge(peer.mcap())}),
                       peer.companyName().empty()
                           ? nullptr
                           : ui::text(peer.companyName(),
                                      AppTextStyle::text12Regular().textSecondary(),
                                      {.maxLines = 2, .wrap = true})})),
                  ui::column(
                      {ui::text("Rs " + num(peer.ltp()), AppTextStyle::text16Bold().textPrimary()),
                       ui::text(peer.sector(), AppTextStyle::text11Regular().textTertiary())},
                      {.cross = ui::CrossAxis::end})}),
             Insets::only(0, 20, 12, 20)),
         ui::named(ui::divider(), "peer-sheet-divider")});
  };
  // The builders get copies of peer and target. A new pick replaces the notifier's state while the
  // sheet is open, and references into the old result would then point at freed data; with copies
  // the sheet goes on showing the pair it was opened for.
  ctx.overlay().showSheet(
      [peer, target](ui::ModalRef) -> Gtk::Widget* {
        // One tone colours the number, the bar, the box's tint and its border, so they cannot
        // disagree about how good the match is.
        const Color sim = simColor(peer.similarity());
        ui::Children parts;
        // Similarity runs from 0 to 100 while growBar wants a share, hence the division: 82.4 is
        // written as "82%" and fills 0.824 of the bar. "of 6" is a fixed text that matches the six
        // keys of the loop below; metricsCompared says how many of them had numbers to compare.
        parts.push_back(ui::box(
            ui::column({ui::row({ui::text(plainFixed(peer.similarity(), 0) + "%",
                                          AppTextStyle::text22Bold().color(sim)),
                                 ui::gap(6),
                                 ui::text("fundamental match",
                                          AppTextStyle::text13Medium().textSecondary()),
                                 ui::spacer(),
                                 ui::text(std::to_string(peer.metricsCompared()) + " of 6 metrics",
                                          AppTextStyle::text12Regular().textTertiary())}),
                        ui::gap(8), growBar(peer.similarity() / 100, sim, 6, 650)}),
            BoxStyle{.color = sim.withOpacityFactor(0.10),
                     .radius = Corners(14),
                     .padding = Insets::all(14),
                     .border = compBorder(sim.withOpacityFactor(0.28), 1)}));
        parts.push_back(ui::gap(12));
        // Makes one card of the comparison, target at the left, peer at the right. `under` is an
        // extra widget below the values, or null for a row without one, as for the price. The
        // label's fixed 60 keeps the value columns lined up from card to card whatever the label's
        // length.
        auto compareRow = [](const std::string& label, const std::string& left,
                             const std::string& right, Gtk::Widget* under) {
          return ui::card(
              ui::column(
                  {ui::row(
                       {ui::sized(ui::text(label, AppTextStyle::text12Regular().textTertiary()), 60,
                                  -1),
                        ui::expanded(ui::text(left, AppTextStyle::text13SemiBold().textSecondary(),
                                              {.align = ui::TextAlign::center})),
                        ui::icon("arrow-right", 14, AppColors::textTertiary()),
                        ui::expanded(ui::text(right, AppTextStyle::text13Bold().textPrimary(),
                                              {.align = ui::TextAlign::center}))}),
                   under}),
              {.padding = Insets::symmetric(12, 10), .border = compBorder(AppColors::border(), 1)});
        };
        // The heading sits outside the cards, so it rebuilds their layout by hand: 72 is the
        // label's 60 plus the card's inset of 12, and 14 is the arrow's room. A change to the
        // sizes in compareRow has to be carried over to these numbers, or the symbols drift away
        // from their columns.
        parts.push_back(ui::row(
            {ui::sized(ui::gap(0), 72, -1),
             ui::expanded(ui::text(target.symbol(), AppTextStyle::text11Bold().textTertiary(),
                                   {.maxLines = 1, .align = ui::TextAlign::center})),
             ui::sized(ui::gap(0), 14, -1),
             ui::expanded(ui::text(peer.symbol(), AppTextStyle::text11Bold().color(kCompBrand),
                                   {.maxLines = 1, .align = ui::TextAlign::center}))}));
        parts.push_back(ui::gap(6));
        parts.push_back(
            compareRow("Price", "Rs " + num(target.ltp()), "Rs " + num(peer.ltp()), nullptr));
        // The keys are the names that metric(), metricFor() and comparableMetricLabel()
        // understand, so they must be spelled as those expect. Their order here is the order of
        // the cards.
        for (const char* key : {"eps", "pe", "bv", "pb", "mcap", "publicShares"}) {
          const std::string k = key;
          // Market cap and floated shares run to large numbers and are shortened by compact; the
          // other four are ratios or per-share amounts whose digits matter, so they are printed by
          // numOrDash.
          const bool big = k == "mcap" || k == "publicShares";
          const auto fmt = [big](std::optional<double> v) {
            return big ? compact(v) : numOrDash(v);
          };
          ui::Children under;
          // A peer may have no comparison for a key, for which the card keeps its two values and
          // gets nothing underneath. With one, caption and closeness are tested apart from each
          // other, so a card may show both, one or neither.
          if (const auto m = peer.metricFor(k)) {
            if (const auto caption = m->caption()) {
              // Under the peer's value: the label's and the arrow's room, the target's column,
              // then the caption centred like the value above it.
              under.push_back(ui::row(
                  {ui::sized(ui::gap(0), 60, -1), ui::expanded(ui::gap(0)),
                   ui::sized(ui::gap(0), 14, -1),
                   ui::expanded(ui::text(
                       *caption, AppTextStyle::text11Bold().color(toneColor(m->captionTone())),
                       {.align = ui::TextAlign::center}))}));
            }
            // A direction of "na" gets no closeness bar, as a bar at some length would read as a
            // measured result. Otherwise the 0..1 closeness feeds bar, percentage and colour
            // alike: 0.72 fills 72 % of the bar, reads "72%" and takes the gain colour.
            if (m->direction() != "na") {
              const Color cc = closenessColor(m->closeness());
              under.push_back(ui::gap(6));
              under.push_back(ui::row(
                  {ui::text("closeness", AppTextStyle::text10Regular().textTertiary()), ui::gap(8),
                   ui::expanded(growBar(m->closeness(), cc, 4, 600)), ui::gap(8),
                   ui::text(plainFixed(m->closeness() * 100, 0) + "%",
                            AppTextStyle::text11Bold().color(cc))}));
            }
          }
          parts.push_back(ui::gap(6));
          // An empty list becomes null, not an empty column, which is the form compareRow takes
          // for a row without an extra part.
          parts.push_back(compareRow(comparableMetricLabel(k), fmt(target.metric(k)),
                                     fmt(peer.metric(k)),
                                     under.empty() ? nullptr : ui::column(under)));
        }
        parts.push_back(ui::gap(14));
        parts.push_back(openStockButton(peer.symbol()));
        return ui::padding(ui::column(parts), Insets::all(20));
      },
      detailSheetOptions(0.82, header));
}

// --- Mover chart and sheet ---------------------------------------------------------------

Gtk::Widget* chartNote(const std::string& icon, const std::string& text) {
  return ui::center(ui::column({ui::icon(icon, 20, AppColors::textTertiary()), ui::gap(6),
                                ui::text(text, AppTextStyle::text12Regular().textTertiary())},
                               {.cross = ui::CrossAxis::center}));
}

// The chart card is 180 design units high in all: its 10 px inset and 1 px border take their
// share.
int moverChartInner() {
  // With scaledPx(180) at 180 this gives 158. The 10 and the 1 repeat the padding and border width
  // that moverChart sets on its card and have to change with them, or the card is no longer 180
  // high.
  return scaledPx(180) - 2 * 10 - 2 * 1;
}

// Watches the price series inside its own consumer, so the arrival of the bars rebuilds the
// chart's body and not the sheet around it. The request, made of the symbol, daily bars and three
// months, is the key of the watched provider: two stocks have separate series.
Gtk::Widget* moverChart(ui::BuildContext& ctx, const std::string& symbol, Color color) {
  Gtk::Widget* body = ui::consumer(ctx, [symbol, color](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& series = c.watch(priceChartProvider(PriceChartRequest{symbol, "1D", "3M"}));
    // The order of the two tests tells waiting from failing. Loading without a value shows the
    // placeholder; no value once loading is over shows the note. A series that is loading again
    // but still has its old value passes both and stays drawn.
    if (series.isLoading() && !series.value()) return shimmerBlock(moverChartInner(), 12);
    if (!series.value()) return chartNote("chart-no-axes-combined", "Chart unavailable right now.");
    std::vector<double> prices;
    std::vector<Day> days;
    // Price and date are added together or not at all, so both lists have the same length and
    // days.front() and days.back() belong to the first and last points drawn. A bar without a
    // usable price is left out, and the line runs straight from its neighbour on one side to that
    // on the other.
    for (const OhlcPoint& pt : series.value()->points) {
      if (auto price = pt.effectiveClose()) {
        prices.push_back(*price);
        days.push_back(pt.date);
      }
    }
    // A line needs two points. The test also protects the painter: it reads prices[n - 1] and
    // days.back(), and for two or more prices moverChartDrawnCount gives at least 2, so n - 1
    // cannot wrap below zero.
    if (prices.size() < 2)
      return chartNote("chart-no-axes-combined", "Not enough price history yet.");
    const Color grid = AppColors::border();
    const Color label = AppColors::textTertiary();
    // The line draws itself from the left over 700 ms when the bars arrive.
    const auto draw = [prices, days, color, grid, label](double progress) -> Gtk::Widget* {
      return ui::paint([prices, days, color, grid, label, progress](
                           const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // Worked out at each paint from the size the widget really has, so the plot follows a
        // change of width without a rebuild. A width no larger than the label strip leaves a plot
        // width of 0 or less, and nothing is painted.
        const MoverChartGeometry g = moverChartGeometry(w, h);
        if (!g.drawable()) return;
        const MoverChartScale scale = moverChartScale(prices);
        const std::size_t count = prices.size();
        // Points are placed by their index among all prices while only the first n are drawn. With
        // 60 bars at progress 0.5 the first 30 appear at their final places, so the line grows at
        // its end and does not stretch. The scale too is taken from the whole list, which keeps
        // the heights steady during the draw-in.
        const std::size_t n = moverChartDrawnCount(count, progress);
        cr->set_line_width(1);
        paint::setColor(cr, grid, 0.35);
        // Four lines cut the plot into thirds. With a plot height of 120 they stand at 10, 50, 90
        // and 130; the last is g.bottom(), the baseline of the filled area. Division by 3.0
        // matters, as j / 3 in integers would put three lines on top of each other.
        for (int j = 0; j <= 3; ++j) {
          const double y = 10 + j / 3.0 * g.plotHeight;
          cr->move_to(0, y);
          cr->line_to(g.plotWidth, y);
          cr->stroke();
        }
        // The area under the line: from the baseline below the first point up to it, along the
        // points, and down to the baseline below the last point drawn. During the draw-in its
        // right edge therefore moves along with the line's end.
        cr->begin_new_path();
        cr->move_to(g.x(0, count), g.bottom());
        for (std::size_t i = 0; i < n; ++i) cr->line_to(g.x(i, count), g.y(prices[i], scale));
        cr->line_to(g.x(n - 1, count), g.bottom());
        cr->close_path();
        // The tint fades from 20 % at the plot's top edge to nothing at the baseline. Cairo wants
        // colour parts from 0 to 1, hence the division by 255. Both stops carry the same colour,
        // so only the strength changes on the way down.
        auto fill = Cairo::LinearGradient::create(0, 10, 0, g.bottom());
        fill->add_color_stop_rgba(0, color.red() / 255.0, color.green() / 255.0,
                                  color.blue() / 255.0, 0.2);
        fill->add_color_stop_rgba(1, color.red() / 255.0, color.green() / 255.0,
                                  color.blue() / 255.0, 0);
        cr->set_source(fill);
        cr->fill();
        // fill() has used up the path, so the points are walked a second time. The line could not
        // share the area's path in any case: stroking that would also draw its two sides and the
        // baseline.
        cr->begin_new_path();
        for (std::size_t i = 0; i < n; ++i) {
          const double x = g.x(i, count), y = g.y(prices[i], scale);
          if (i == 0)
            cr->move_to(x, y);
          else
            cr->line_to(x, y);
        }
        paint::setColor(cr, color, 1);
        cr->set_line_width(2);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->stroke();
        // The dot marks the last point drawn, not the last price, so it rides on the line's head
        // while it grows. A solid dot of radius 3.5 comes first, and a ring of radius 6 at 22 %
        // strength is laid over it as a glow.
        const double lx = g.x(n - 1, count), ly = g.y(prices[n - 1], scale);
        cr->arc(lx, ly, 3.5, 0, 2 * M_PI);
        cr->fill();
        paint::setColor(cr, color, 0.22);
        cr->arc(lx, ly, 6, 0, 2 * M_PI);
        cr->fill();
        // The two labels name the padded scale's ends, not the highest and lowest price: prices
        // from 100 to 200 give "210" at the top and "90.0" at the bottom. They start 4 to the
        // right of the plot, in the strip that moverChartGeometry keeps free.
        paint::setColor(cr, label);
        paint::showLayoutAt(cr, paint::interText(cr, moverShortPrice(scale.top), 9, 500),
                            g.plotWidth + 4, 5);
        paint::showLayoutAt(cr, paint::interText(cr, moverShortPrice(scale.bottom), 9, 500),
                            g.plotWidth + 4, g.bottom() - 5);
        // The last date is made ahead of drawing because its width is needed to end it at the
        // plot's right edge; the first date simply starts at 0. Both belong to bars that had a
        // price, so they may lie inside the three months asked for.
        auto last = paint::interText(cr, monthDay(days.back()), 8, 500);
        paint::showLayoutAt(cr, paint::interText(cr, monthDay(days.front()), 8, 500), 0,
                            g.bottom() + 4);
        paint::showLayoutAt(cr, last, g.plotWidth - paint::textExtent(last).width, g.bottom() + 4);
      });
    };
    // The builder receives the progress from 0 to 1 and returns a new painting for it. Everything
    // it needs was copied into `draw`, since it runs on after this consumer's builder has
    // returned.
    return ScannerGrow{.value = 1.0, .builder = draw, .durationMs = 700}.build();
  });
  // The body has one fixed height, so placeholder, note and chart take the same room and the
  // sheet's content does not jump when the bars arrive.
  return ui::card(ui::named(ui::sized(body, -1, moverChartInner()), "mover-chart-body"),
                  {.padding = Insets::all(10), .border = compBorder(AppColors::border(), 1)});
}

void showMoverSheet(ui::BuildContext& ctx, bool gainer, const Mover& mover,
                    const MoversSide& side) {
  // The patterns this stock belongs to are picked out before the sheet opens and copied into the
  // builder. `side` itself is a reference that is not kept, so the sheet does not depend on it
  // after this function returns.
  const std::vector<MoverPattern> kept = patternsOf(side, mover.symbol());
  // The builder runs later and moverChart needs a context it may change, so a copy is captured and
  // the lambda is marked mutable. Capturing ctx by reference would leave the sheet with a
  // reference that outlives its owner.
  ui::BuildContext bc = ctx;
  // The handle, the header and its divider stay at the top; the rest scrolls under them.
  auto header = [gainer, mover](ui::ModalRef) -> Gtk::Widget* {
    // The colour follows the side the stock was listed on, not the sign of its change, so the
    // header agrees with the list it was opened from. It is asked for inside the builder, which
    // gives the theme's colour at the time the header is built.
    const Color color = gainer ? AppColors::gain() : AppColors::loss();
    // The symbol is there in all cases; company name and sector join when they are not empty, so a
    // stock without them has a shorter header and no blank lines.
    ui::Children names{
        ui::text(mover.symbol(), AppTextStyle::text20Bold().textPrimary(), {.maxLines = 1})};
    if (!mover.companyName().empty()) {
      names.push_back(ui::text(mover.companyName(), AppTextStyle::text12Regular().textSecondary(),
                               {.maxLines = 1}));
    }
    if (!mover.sector().empty()) {
      std::string s = mover.sector();
      for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      names.push_back(ui::text(s, AppTextStyle::text10Bold().color(kCompAmber)));
    }
    // Aligned to the start, so the rank badge and the price stay level with the symbol when the
    // name column grows to three lines. The change has two decimals here, against one in the
    // list's cards where room is tighter.
    Gtk::Widget* row = ui::row(
        {ui::box(
             ui::text("#" + std::to_string(mover.rank()), AppTextStyle::text14Bold().color(color)),
             BoxStyle{.color = color.withOpacityFactor(0.14),
                      .radius = Corners(10),
                      .padding = Insets::all(10)}),
         ui::gap(12), ui::expanded(ui::column(names)),
         ui::column({ui::text("Rs " + num(mover.ltp()), AppTextStyle::text16Bold().textPrimary()),
                     ui::pill(changeText(mover.changePct(), 2),
                              AppTextStyle::text12SemiBold().color(color),
                              {.color = color.withOpacityFactor(0.14)})},
                    {.cross = ui::CrossAxis::end})},
        {.cross = ui::CrossAxis::start});
    return ui::column({grabHandle(), ui::padding(row, Insets::only(0, 20, 12, 20)),
                       ui::named(ui::divider(), "mover-sheet-divider")});
  };
  ctx.overlay().showSheet(
      [bc, gainer, mover, kept](ui::ModalRef) mutable -> Gtk::Widget* {
        // Repeats the header's choice of colour because the two builders are run apart from each
        // other and share no locals.
        const Color color = gainer ? AppColors::gain() : AppColors::loss();
        ui::Children parts;
        parts.push_back(fieldLabel("Last 3 months"));
        parts.push_back(ui::gap(8));
        parts.push_back(moverChart(bc, mover.symbol(), color));
        parts.push_back(ui::gap(14));
        parts.push_back(fieldLabel("Key numbers"));
        parts.push_back(ui::gap(8));
        // Makes one expanded tile, so two in a row get equal halves. The value is held to one
        // line, which keeps the tiles of a row at the same height.
        auto tile = [](const std::string& label, const std::string& value) {
          std::string upper = label;
          for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          return ui::expanded(ui::card(
              ui::column(
                  {ui::text(upper, AppTextStyle::text10Medium().letterSpacing(0.8).textTertiary()),
                   ui::text(value, AppTextStyle::text14Bold().textPrimary(), {.maxLines = 1})}),
              {.padding = Insets::all(10), .border = compBorder(AppColors::border(), 1)}));
        };
        parts.push_back(ui::row(
            {tile("Volume", compact(mover.volume())), tile("Market cap", compact(mover.mcap()))},
            {.spacing = 8}));
        parts.push_back(ui::gap(8));
        parts.push_back(
            ui::row({tile("EPS", numOrDash(mover.eps())), tile("PE", numOrDash(mover.pe()))},
                    {.spacing = 8}));
        parts.push_back(ui::gap(8));
        // Age and cap tier are passed on as they come, possibly absent: the helpers ageLabel and
        // moverCapTier supply the words, so no test for a missing value is needed here.
        parts.push_back(ui::row({tile("Listed", ageLabel(mover.listingAgeDays())),
                                 tile("Cap tier", moverCapTier(mover.mcap()))},
                                {.spacing = 8}));
        // A stock that shares none of the side's patterns gets no heading either. Otherwise there
        // is one box per pattern, with its count over the whole list: "7/10" says that 7 of the 10
        // stocks looked at fit the pattern, this one among them.
        if (!kept.empty()) {
          parts.push_back(ui::gap(14));
          parts.push_back(fieldLabel("Why it stands out"));
          parts.push_back(
              ui::text(traitsLine(gainer), AppTextStyle::text11Regular().textTertiary()));
          for (const MoverPattern& p : kept) {
            parts.push_back(ui::gap(8));
            parts.push_back(ui::box(
                ui::row(
                    {ui::icon("check", 16, color), ui::gap(10),
                     ui::expanded(ui::column(
                         {ui::row({ui::expanded(ui::text(
                                       p.label(), AppTextStyle::text13SemiBold().textPrimary())),
                                   ui::text(std::to_string(p.matched()) + "/" +
                                                std::to_string(p.total()),
                                            AppTextStyle::text12SemiBold().color(color))}),
                          ui::text(p.description(), AppTextStyle::text12Regular().textSecondary(),
                                   {.wrap = true})}))},
                    {.cross = ui::CrossAxis::start}),
                BoxStyle{.color = color.withOpacityFactor(0.08),
                         .radius = Corners(12),
                         .padding = Insets::all(12),
                         .border = compBorder(color.withOpacityFactor(0.22), 1)}));
          }
        }
        parts.push_back(ui::gap(16));
        parts.push_back(openStockButton(mover.symbol()));
        return ui::padding(ui::column(parts), Insets::all(20));
      },
      detailSheetOptions(0.84, header));
}

}  // namespace

ComparableStockPage::ComparableStockPage() = default;
ComparableStockPage::~ComparableStockPage() = default;

// Both frames are disposed whatever layout was shown, and neither pointer is tested. The page must
// therefore hold two frames for its whole life; buildDesktop keeps to that by putting a new frame
// in place of the one it disposes.
void ComparableStockPage::dispose() {
  peerFrame_->dispose();
  moverFrame_->dispose();
}

// --- Phone -------------------------------------------------------------------------------

Gtk::Widget* ComparableStockPage::comparableTab(ui::BuildContext& ctx) {
  // A tab built anew plays its entrances again.
  auto motion = std::make_shared<MotionMemory>();
  // The body is built again on each change of the state, while `motion` is shared with the closure
  // and lives on. That is what lets a card remember that its entrance has been played.
  Gtk::Widget* body = ui::consumer(ctx, [motion](ui::BuildContext& c) -> Gtk::Widget* {
    const ComparableState& s = c.watch(comparableProvider);
    // The notifier lives as long as the app, so its plain pointer may be kept by the taps below.
    // The context is different: it is passed by reference for this build, so the taps take a copy.
    ComparableNotifier* n = &c.notifier(comparableProvider);
    ui::BuildContext bc = c;
    ui::Children parts{fieldLabel("Select a stock"), ui::gap(8)};
    parts.push_back(ui::tap(
        ui::card(
            ui::row({ui::icon("search", 18, kCompBrand), ui::gap(10),
                     ui::expanded(
                         s.symbol ? ui::text(*s.symbol, AppTextStyle::text15Bold().textPrimary())
                                  : ui::text("Search a company or symbol",
                                             AppTextStyle::text14Regular().textTertiary())),
                     ui::icon("chevrons-up-down", 16, AppColors::textTertiary())}),
            {.padding = Insets::symmetric(14, 12), .border = compBorder(AppColors::border(), 1)}),
        [bc, n]() mutable {
          // The sheet answers with an optional stock. Without one, nothing is selected and the
          // peers on screen stay as they are.
          showStockSearchSheet(bc, [n](std::optional<StockModel> stock) {
            if (stock) n->select(stock->symbol);
          });
        },
        {.name = "comparable-stock-selector"}));
    parts.push_back(ui::gap(16));
    // The branches exclude each other and their order counts. select() sets the symbol and the
    // loading flag together and drops the old result, so a new pick goes straight to the
    // placeholders; error and result are looked at once loading is over.
    if (!s.symbol) {
      parts.push_back(ui::column(
          {ui::icon("scale", 44, AppColors::textTertiary()), ui::gap(10),
           ui::text("Compare any stock to its peers", AppTextStyle::text16SemiBold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(6),
           ui::text("Pick a stock above to see the most fundamentally similar companies from its "
                    "own sub-index — ranked by EPS, PE, book value, P/B and size.",
                    AppTextStyle::text13Regular().textSecondary(),
                    {.align = ui::TextAlign::center, .wrap = true})},
          {.cross = ui::CrossAxis::center}));
    } else if (s.loading) {
      // One lower block and three taller ones, scaled with the screen, take the room of the hero
      // card and the first peers, so the page keeps roughly its shape when the result arrives.
      parts.push_back(
          ui::named(ui::column({shimmerBlock(scaledPx(130)), shimmerBlock(scaledPx(150)),
                                shimmerBlock(scaledPx(150)), shimmerBlock(scaledPx(150))},
                               {.spacing = 12}),
                    "comparable-skeleton"));
    } else if (s.error) {
      // retry() runs the symbol kept in the state again, so the card does not need to know which
      // stock failed.
      parts.push_back(errorCard(*s.error, [n] { n->retry(); }));
    } else if (s.result) {
      const ComparableResult& r = *s.result;
      parts.push_back(heroCard(r.target));
      parts.push_back(ui::gap(16));
      parts.push_back(ui::row({ui::expanded(fieldLabel("Closest peers")),
                               ui::text(r.sector, AppTextStyle::text12Medium().textSecondary())}));
      parts.push_back(ui::gap(8));
      // Two reasons for an empty list get two texts: without a sector there was no group to
      // compare within, with one its other stocks lacked data. The loop below then adds nothing,
      // and the note at the end still follows.
      if (r.peers.empty()) {
        parts.push_back(ui::card(
            ui::column({ui::icon("users", 28, AppColors::textTertiary()), ui::gap(8),
                        ui::text("No comparable peers found",
                                 AppTextStyle::text15SemiBold().textPrimary()),
                        ui::gap(4),
                        ui::text(r.sector.empty()
                                     ? std::string("This stock has no sub-index to compare within.")
                                     : "No other " + r.sector +
                                           " stocks have enough fundamental data yet.",
                                 AppTextStyle::text13Regular().textSecondary(),
                                 {.align = ui::TextAlign::center, .wrap = true})},
                       {.cross = ui::CrossAxis::center}),
            {.border = compBorder(AppColors::border(), 1)}));
      }
      // Copied out of the state for the taps in the loop, as the reference r is good for this
      // build only.
      const StockFundamentals target = r.target;
      int index = 0;
      for (const ComparablePeer& peer : r.peers) {
        const Color sim = simColor(peer.similarity());
        ui::Children tiles;
        // Four of the six metrics, to fit one row on a phone; the sheet opened by a tap has all
        // six. These keys go through the same metric functions as there.
        for (const char* key : {"pe", "pb", "eps", "mcap"}) {
          const std::string k = key;
          const auto m = peer.metricFor(k);
          // The caption needs a comparison to come from, so a caption that is set also proves that
          // m is. The tile below relies on this when it reads m->captionTone() after testing the
          // caption alone.
          const auto caption = m ? m->caption() : std::nullopt;
          tiles.push_back(ui::expanded(ui::box(
              ui::column(
                  {ui::text(comparableMetricLabel(k), AppTextStyle::text10Medium().textTertiary()),
                   ui::text(k == "mcap" ? compact(peer.metric(k)) : numOrDash(peer.metric(k)),
                            AppTextStyle::text13Bold().textPrimary(), {.maxLines = 1}),
                   caption ? ui::text(*caption, AppTextStyle::text10Medium().semiBold().color(
                                                    toneColor(m->captionTone())))
                           : nullptr}),
              BoxStyle{.color = AppColors::surface(),
                       .radius = Corners(10),
                       .padding = Insets::all(8)})));
        }
        // The bar's length and the percentage come from the same similarity: 75 is written "75%"
        // and fills three quarters. The bar is named so that it can be found in the widget tree.
        Gtk::Widget* card = ui::card(
            ui::column(
                {ui::row({ui::expanded(ui::column(
                              {ui::row({ui::text(peer.symbol(),
                                                 AppTextStyle::text15Bold().textPrimary(),
                                                 {.maxLines = 1}),
                                        ui::gap(6), capBadge(peer.mcap())}),
                               peer.companyName().empty()
                                   ? nullptr
                                   : ui::text(peer.companyName(),
                                              AppTextStyle::text12Regular().textSecondary(),
                                              {.maxLines = 1})})),
                          ui::text(plainFixed(peer.similarity(), 0) + "%",
                                   AppTextStyle::text18Bold().color(sim))}),
                 ui::gap(8),
                 ui::named(growBar(peer.similarity() / 100, sim, scaledPx(5), 600), "peer-sim-bar"),
                 ui::gap(10), ui::row(tiles, {.spacing = 6})}),
            {.border = compBorder(AppColors::border(), 1)});
        // Held, the card eases to 0.985 over 120 ms and back the same way when let go.
        Gtk::Widget* pressable = ui::tap(card,
                                         [bc, peer, target]() mutable {
                                           ui::Haptics::mediumImpact();
                                           showPeerSheet(bc, peer, target);
                                         },
                                         {.name = "comparable-peer-" + peer.symbol()});
        // Skipped under reduced motion, where the card stays a plain tap. It has to come before
        // stagger, so that the entrance wraps the card together with its press effect.
        if (!scannerReduceMotion()) pressable = pressScaleMotion(pressable, pressable, 0.985);
        // The key joins the picked stock and the peer. A peer that appears for two picks plays its
        // entrance for both, while a retry of the same pick shows its cards at once. index goes up
        // by one per card, which spaces the entrances out.
        parts.push_back(stagger(index++, pressable, motion, *s.symbol + "-" + peer.symbol()));
        parts.push_back(ui::gap(10));
      }
      parts.push_back(ui::box(
          ui::row({ui::icon("info", 16, kCompAmber), ui::gap(10),
                   ui::expanded(ui::text(
                       "Similarity reflects fundamental proximity within the same sub-index — not "
                       "a recommendation. A peer trading cheaper on PE or P/B may be undervalued, "
                       "or discounted for a reason. Read the numbers, then decide.",
                       AppTextStyle::text12Regular().textSecondary(), {.wrap = true}))},
                  {.cross = ui::CrossAxis::start}),
          BoxStyle{.color = kCompAmber.withOpacityFactor(0.08),
                   .radius = Corners(12),
                   .padding = Insets::all(12),
                   .border = compBorder(kCompAmber.withOpacityFactor(0.2), 1)}));
    }
    return ui::column(parts);
  });
  return ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
}

Gtk::Widget* ComparableStockPage::moversTab(ui::BuildContext& ctx) {
  // The pull-to-refresh callback runs long after this build, so it keeps the container's address
  // and looks the notifier up when it is needed, not the context it was given here.
  ProviderContainer* pc = &ctx.container();
  auto motion = std::make_shared<MotionMemory>();
  // The side and bar lengths last shown: a side switch eases the switch and starts the bars
  // over; a reload moves them on.
  struct Shown {
    // Empty until the list has been built once. This separates "no side shown yet", which must not
    // ease, from a real change of side.
    std::optional<bool> gainers;
    std::map<std::string, double> bars;
  };
  // Shared with the closure so that it survives the consumer's rebuilds; a tab built anew gets a
  // new one, and its bars start from empty.
  auto shown = std::make_shared<Shown>();
  Gtk::Widget* body = ui::consumer(ctx, [this, motion, shown](ui::BuildContext& c) -> Gtk::Widget* {
    const MoversState& s = c.watch(moversProvider);
    const bool gainers = c.watch(showGainers_);
    MoversNotifier* n = &c.notifier(moversProvider);
    if (s.loading && !s.result) return ui::gap(0);  // the skeleton stands over the list
    // The error takes the screen only when there is no list to keep. After a failed reload
    // s.result is still set, so this branch is passed over and the former movers stay.
    if (s.error && !s.result) return errorCard(*s.error, [n] { n->load(); });
    if (!s.result) return ui::gap(0);
    const MoversResult& r = *s.result;
    // A reference into the state, picked by the watched side. It serves this build only; what the
    // taps need is copied further down.
    const MoversSide& side = gainers ? r.gainers : r.losers;
    const Color color = gainers ? AppColors::gain() : AppColors::loss();
    ui::BuildContext bc = c;
    ui::Children parts{ui::row(
        {ui::expanded(ui::text("TODAY'S MARKET · TOP " + std::to_string(r.count),
                               AppTextStyle::text11Bold().textTertiary())),
         r.asOfDate.empty()
             ? nullptr
             : ui::text(dateLabel(r.asOfDate), AppTextStyle::text11Medium().textTertiary())})};
    parts.push_back(ui::gap(10));
    // Lengths are kept by pattern key alone, and both sides can have a pattern with the same key.
    // Clearing on a change of side keeps the losers' bars from starting at the gainers' lengths.
    // On the first build the empty optional also differs, and clearing an empty map does nothing.
    if (shown->gainers != gainers) shown->bars.clear();
    // Read before the next line overwrites it: the old side is what the switch eases from. On the
    // first build it falls back to the present side, so both segments see no change and appear at
    // once.
    const bool wasGainers = shown->gainers.value_or(gainers);
    shown->gainers = gainers;
    auto segment = [this, gainers, wasGainers](const std::string& label, const std::string& icon,
                                               Color col, bool value) {
      // Drawn for both states by the same code, since easedSegment may need the old and the new
      // look in one build. The unselected look keeps a transparent border of the same width, so
      // the segment does not change its size when it is chosen.
      auto look = [label, icon, col](bool selected) {
        const Color fg = selected ? col : AppColors::textSecondary();
        return ui::box(
            ui::row({ui::icon(icon, 16, fg), ui::gap(6),
                     ui::text(label, (selected ? AppTextStyle::text13SemiBold()
                                               : AppTextStyle::text13Medium())
                                         .color(fg))},
                    {.main = ui::MainAxis::center}),
            BoxStyle{.color = selected ? col.withOpacityFactor(0.16) : Color::transparent(),
                     .radius = Corners(10),
                     .padding = Insets::symmetric(0, 10),
                     .border = compBorder(
                         selected ? col.withOpacityFactor(0.45) : Color::transparent(), 1)});
      };
      // `value` is the side this segment stands for, so comparing it with the old and the new side
      // gives the segment's own state before and now. Going from gainers to losers, the first
      // segment fades out of its colour and the second into it.
      return ui::expanded(
          ui::tap(easedSegment(wasGainers == value, gainers == value, look, 180, Curve::linear),
                  [this, value] {
                    ui::Haptics::selectionClick();
                    showGainers_.set(value);
                    showGainers_.notify();
                  },
                  {.name = std::string("movers-") + (value ? "gainers" : "losers")}));
    };
    parts.push_back(ui::card(ui::row({segment("Gainers", "trending-up", AppColors::gain(), true),
                                      segment("Losers", "trending-down", AppColors::loss(), false)},
                                     {.spacing = 4}),
                             {.color = AppColors::surface(),
                              .padding = Insets::all(4),
                              .border = compBorder(AppColors::border(), 1)}));
    parts.push_back(ui::gap(14));
    if (!side.patterns.empty()) {
      parts.push_back(fieldLabel("Patterns in this list"));
      parts.push_back(ui::gap(8));
      int index = 0;
      for (const MoverPattern& p : side.patterns) {
        // Patterns that hold for 60 % or more of the list get a tinted card and a coloured border;
        // the bound itself counts, so 0.6 is strong and 0.59 is not.
        const bool strong = p.fraction() >= 0.6;
        // The key carries the side, so a pattern found on both sides plays its entrance once for
        // each. Coming back to a side already seen shows its cards at once, though their bars grow
        // again, as these were cleared by the switch.
        parts.push_back(stagger(
            index++,
            ui::card(
                ui::column({ui::row({ui::pill(std::to_string(p.matched()) + "/" +
                                                  std::to_string(p.total()),
                                              AppTextStyle::text11Bold().color(color),
                                              {.color = color.withOpacityFactor(0.16),
                                               .padding = Insets::symmetric(6, 2)}),
                                     ui::gap(8),
                                     ui::expanded(ui::text(
                                         p.label(), AppTextStyle::text13SemiBold().textPrimary(),
                                         {.maxLines = 1})),
                                     ui::text(plainFixed(p.fraction() * 100, 0) + "%",
                                              AppTextStyle::text13Bold().color(color))}),
                            ui::gap(6),
                            ui::text(p.description(), AppTextStyle::text12Regular().textSecondary(),
                                     {.wrap = true}),
                            ui::gap(8), patternBar(p.fraction(), color, shown->bars, p.key())}),
                {.color = strong ? color.withOpacityFactor(0.10) : AppColors::card(),
                 .border =
                     compBorder(strong ? color.withOpacityFactor(0.30) : AppColors::border(), 1)}),
            motion, std::string(gainers ? "true" : "false") + "_" + p.key()));
        parts.push_back(ui::gap(8));
      }
    }
    // The summary is optional; its gap is added inside the branch, so leaving it out leaves no
    // double space before the list's heading. It uses the hero card's fixed dark gradient, hence
    // white text in both themes.
    if (!side.read.empty()) {
      parts.push_back(ui::card(
          ui::column({ui::row({ui::icon("sparkles", 14, color), ui::gap(6),
                               ui::text("PATTERN READ",
                                        AppTextStyle::text11Bold().letterSpacing(1.2).color(
                                            Color{0xFFFFFF, 0.7}))}),
                      ui::gap(6),
                      ui::text(side.read, AppTextStyle::text13Regular().white(), {.wrap = true})}),
          {.gradient = Gradient{.colors = {kHeroTop, kHeroBottom}, .angle = 135}}));
      parts.push_back(ui::gap(14));
    }
    parts.push_back(
        ui::row({ui::expanded(ui::text(gainers ? "Top gainers" : "Top losers",
                                       AppTextStyle::text15SemiBold().textPrimary())),
                 ui::text("sorted by % change", AppTextStyle::text11Regular().textTertiary())}));
    parts.push_back(ui::gap(8));
    // The sheet needs the whole side to find a stock's patterns, not just the mover tapped. Each
    // tap below keeps its own copy, so a reload that replaces the result cannot pull the data away
    // from under it.
    const MoversSide sideCopy = side;
    // The cards follow the order in which the side holds its movers; nothing is sorted here. They
    // have no entrance and no press effect, unlike the peers' cards.
    for (const Mover& m : side.movers) {
      std::string sector = m.sector();
      for (char& ch : sector) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      parts.push_back(ui::card(
          ui::row(
              {ui::sized(ui::text(rankText(m.rank()), AppTextStyle::text13Bold().textTertiary()),
                         30, -1),
               ui::expanded(ui::column(
                   {ui::text(m.symbol(), AppTextStyle::text14Bold().textPrimary(), {.maxLines = 1}),
                    sector.empty() ? nullptr
                                   : ui::text(sector, AppTextStyle::text10Medium().textTertiary(),
                                              {.maxLines = 1})})),
               ui::text("Rs " + num(m.ltp()), AppTextStyle::text13SemiBold().textPrimary()),
               ui::gap(10),
               ui::pill(changeText(m.changePct(), 1), AppTextStyle::text12SemiBold().color(color),
                        {.color = color.withOpacityFactor(0.14)})}),
          {.padding = Insets::symmetric(12, 10),
           .border = compBorder(AppColors::border(), 1),
           .onTap = [bc, gainers, m, sideCopy]() mutable {
             ui::Haptics::mediumImpact();
             showMoverSheet(bc, gainers, m, sideCopy);
           }}));
      parts.push_back(ui::gap(8));
    }
    return ui::column(parts);
  });
  Gtk::Widget* scroller = ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
  Gtk::Widget* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    // `done` is handed through as the load's end callback. load() calls it for a success, a
    // failure and a reply overtaken by a newer load, so the pull is released in those cases and
    // not just when new data came in.
    pc->notifier(moversProvider).load([done] {
      ui::Haptics::lightImpact();
      done();
    });
  });
  // While the first load runs: a list of placeholders in the content's margins that does not
  // scroll, over the (empty) list.
  Gtk::Widget* skeleton = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    // The opposite of the list's own first test: this shows in just the state in which the list
    // returns an empty gap. The two conditions must change together, or both layers show at once
    // or neither does.
    const MoversState& s = c.watch(moversProvider);
    if (!s.loading || s.result) return ui::gap(0);
    // One block of 44, three of 92 and five of 62 with eight gaps of 10 make 710 before scaling,
    // which may be more than the screen's height. That is why they go into an unscrolled holder.
    ui::Children bones{shimmerBlock(scaledPx(44))};
    for (int i = 0; i < 3; ++i) bones.push_back(shimmerBlock(scaledPx(92)));
    for (int i = 0; i < 5; ++i) bones.push_back(shimmerBlock(scaledPx(62)));
    return ui::unscrolled(
        ui::padding(ui::column(bones, {.spacing = 10}), Insets::symmetric(16, 12)));
  });
  skeleton->set_name("movers-skeleton");
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  // The list is the overlay's main child and the skeleton lies on top of it. The skeleton's widget
  // stays there after loading, reduced to an empty gap, so input has to pass through it or the
  // list below could be neither scrolled nor tapped.
  layers->add(*list);
  layers->add_overlay(*skeleton);
  layers->set_overlay_pass_through(*skeleton, true);
  // A newly made overlay starts hidden and does not come from the ui helpers, so it is shown by
  // hand.
  layers->show();
  return layers;
}

// Stacks the app bar, the tab switch and the content. Switch and content are two consumers that
// both watch tab_, so choosing a tab rebuilds these two and leaves the bar alone.
Gtk::Widget* ComparableStockPage::buildPhone(ui::BuildContext& ctx) {
  Gtk::Widget* about = ui::tap(ui::icon("info", 20, AppColors::textPrimary()),
                               [this] {
                                 ui::Haptics::selectionClick();
                                 // The sheet needs a host widget, and a tap may come when the page
                                 // has none; then the tap does nothing but its haptic tick.
                                 if (host() != nullptr) {
                                   showPremiumDisclaimerBottomSheet(host(), kAboutText, false);
                                 }
                               },
                               {.tooltip = "About"});
  Gtk::Widget* bar = customAppBar({.title = "Comparable Stock", .actions = {about}});
  Gtk::Widget* tabs = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const int tab = c.watch(tab_);
    // A negative value means no tab has been shown, and the present tab stands in for the old one,
    // so the first build does not ease. The old tab must be read before the next line stores the
    // new one.
    const int wasTab = shownTab_ < 0 ? tab : shownTab_;
    shownTab_ = tab;
    auto segment = [this, tab, wasTab](const std::string& label, const std::string& icon,
                                       int value) {
      auto look = [label, icon](bool selected) {
        const Color fg = selected ? Color::hex(0xFFFFFF) : AppColors::textSecondary();
        return ui::box(
            ui::row(
                {ui::icon(icon, 16, fg), ui::gap(6),
                 ui::text(label,
                          (selected ? AppTextStyle::text13SemiBold() : AppTextStyle::text13Medium())
                              .color(fg),
                          {.maxLines = 1})},
                {.main = ui::MainAxis::center}),
            BoxStyle{.color = selected ? kCompBrand : Color::transparent(),
                     .radius = Corners(10),
                     .padding = Insets::symmetric(0, 10)});
      };
      // Same scheme as the movers' side switch: the segment's former and present selection are
      // compared, and only a segment whose state changed is faded, here over 200 ms.
      return ui::expanded(
          ui::tap(easedSegment(wasTab == value, tab == value, look, 200, Curve::easeOut),
                  [this, value] {
                    ui::Haptics::selectionClick();
                    // The movers tab opens on its gainers each time it is chosen; a rebuild of
                    // the page (a theme switch) keeps the side shown.
                    if (value == 1 && tab_.value() != 1) showGainers_.set(true);
                    tab_.set(value);
                  },
                  {.name = value == 0 ? "comparable-tab" : "movers-tab"}));
    };
    // The two segments share the width equally, whatever their labels' lengths.
    Gtk::Widget* segments =
        ui::row({segment("Comparable Stock", "scale", 0), segment("Top Movers", "trending-up", 1)},
                {.spacing = 4});
    // Expanding shares out only the space left over after each label has its own width, so the
    // longer label would get the wider segment. A homogeneous box gives both the same width. The
    // cast is needed because ui::row returns a plain widget.
    if (auto* box = dynamic_cast<Gtk::Box*>(segments)) box->set_homogeneous(true);
    return ui::padding(ui::card(segments, {.color = AppColors::surface(),
                                           .padding = Insets::all(4),
                                           .border = compBorder(AppColors::border(), 1)}),
                       Insets::symmetric(16, 8));
  });
  Gtk::Widget* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const int tab = c.watch(tab_);
    // The content keeps its own record of the last tab, apart from the switch's shownTab_. Both
    // consumers rebuild for the same change, and with one shared record the first to run would
    // hide the change from the second.
    const int was = std::exchange(contentTab_, tab);
    // Takes c by reference, which is fine because it is called before this builder returns and is
    // not kept.
    auto build = [this, &c](int which) { return which == 0 ? comparableTab(c) : moversTab(c); };
    // The first build and a rebuild without a change of tab return the tab itself. Past this line
    // the tab did change, and both are built: the old one as the fade's start, the new one as its
    // end.
    if (was < 0 || was == tab) return build(tab);
    // The old tab fades out over the new one fading in, 220 ms; the new one starts afresh.
    ui::CrossFade* fade = ui::crossFade(build(was), {.durationMs = 220});
    fade->switchToWhenShown(build(tab));
    fade->set_name("comparable-tab-switch");
    return fade;
  });
  return ui::column({bar, tabs, ui::expanded(content)});
}

// --- Desktop -----------------------------------------------------------------------------

ui::Children ComparableStockPage::toolSection() {
  // Heads the filter pane of both tools. The choice is read with value() and not watched, because
  // buildDesktop's consumer watches it and puts in the other tool's frame, this section included.
  // Choosing the segment already selected is filtered out, so no change is announced for it.
  return {DeskPaneSection{.title = "Tool",
                          .child = DeskSegmented<bool>{.values = {false, true},
                                                       .selected = deskMoversTool_.value(),
                                                       .labelOf =
                                                           [](const bool& v) {
                                                             return v ? std::string("Top movers")
                                                                      : std::string("Peers");
                                                           },
                                                       .onChanged =
                                                           [this](const bool& v) {
                                                             if (v != deskMoversTool_.value())
                                                               deskMoversTool_.set(v);
                                                           },
                                                       .dense = true,
                                                       .fullWidth = true}
                                       .build()}
              .build()};
}

// Works in two steps: the first callback boils the live stock list down to at most eight symbols,
// the second builds chips from those symbols alone. Prices and volumes do not reach the second
// step, so the chips depend only on which stocks lead and in what order.
Gtk::Widget* ComparableStockPage::mostTraded(ui::BuildContext& c, ComparableNotifier* n) {
  return heldRow(
      c, mostTradedHold_,
      [](ui::BuildContext& c) {
        std::vector<StockModel> list;
        // Takes a copy, since the sort below reorders the list and the provider's own data must
        // stay as it is for others who read it. Without data the list is empty.
        if (const auto* d = c.watch(stockProvider).data(); d && *d) list = **d;
        // Largest traded value first. The sort is stable, so stocks with equal value, such as
        // several at 0, keep their given order and the chips do not change places without a
        // reason.
        std::stable_sort(list.begin(), list.end(), [](const StockModel& a, const StockModel& b) {
          return a.totalTradeValue > b.totalTradeValue;
        });
        if (list.size() > 8) list.resize(8);
        std::vector<std::string> symbols;
        for (const StockModel& m : list) symbols.push_back(m.symbol);
        return symbols;
      },
      [n](const std::vector<std::string>& symbols) -> Gtk::Widget* {
        // Without symbols an empty column is returned, so the pane does not show a "Most traded"
        // heading over nothing.
        if (symbols.empty()) return ui::column({});
        std::vector<DeskOption<std::string>> chips;
        for (const std::string& s : symbols) chips.push_back({.value = s, .label = s});
        return DeskPaneSection{
            .title = "Most traded",
            .child =
                DeskChipWrap<std::string>{.options = chips,
                                          .onToggle = [n](const std::string& v) { n->select(v); }}
                    .build()}
            .build();
      });
}

// Fills in the fields of the peers' scanner frame. Title, icon and Refresh are set here at once;
// filters and results are callbacks that watch the state through the context they receive, so a
// new pick runs them again without this function having to run.
Gtk::Widget* ComparableStockPage::deskPeers(ui::BuildContext& ctx) {
  ProviderContainer* pc = &ctx.container();
  DeskScannerFrame<ComparablePeer>::LiveFields live;
  live.fixed.title = "Comparable Stock";
  live.fixed.icon = "scale";
  live.fixed.accent = kCompBrand;
  // Refresh loads the picked stock again: there is none to offer before a pick.
  if (ctx.watch(comparableSymbolChosenProvider)) {
    // Reached through the container when pressed, as ctx does not outlive this build. Only the
    // yes-or-no provider is watched for it, so this function runs again when the first stock is
    // picked, not for each state of a load.
    live.fixed.onRefresh = [pc] { pc->notifier(comparableProvider).retry(); };
  }
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const ComparableState& s = c.watch(comparableProvider);
    ComparableNotifier* n = &c.notifier(comparableProvider);
    const DeskPalette& p = DeskPalette::of();
    ui::Children out = toolSection();
    // The field clears itself on a choice, since the stock then appears below it. Choosing goes
    // through select(), the same path as on the phone, so trimming and capitals are handled there.
    ui::Children stock{
        DeskStockAutocomplete{.onSelected = [n](const StockModel& m) { n->select(m.symbol); },
                              .hint = "Symbol or company",
                              .width = 360,
                              .height = 36,
                              .clearOnSelect = true,
                              .name = "comparable-desk-search"}
            .build(c)};
    // Points into the watched state and serves this build only. It is null before a pick, while
    // loading and after a failure, because select() drops the old result; the second branch below
    // then shows the bare symbol.
    const StockFundamentals* target = s.result ? &s.result->target : nullptr;
    if (target) {
      // One row 30 high with the label taking the spare width, so the numbers line up at the right
      // edge.
      auto line = [&p](const std::string& label, const std::string& value) {
        return ui::sized(
            ui::row({ui::expanded(ui::text(label, DeskText::label(p).color(p.textSecondary))),
                     ui::text(value, DeskText::number(p))}),
            -1, 30);
      };
      // The second line under the symbol: the sector's name, or the company's when the stock has
      // no sector.
      const std::string sector =
          target->sector().empty() ? target->companyName() : deskSectorName(target->sector());
      stock.push_back(ui::gap(12));
      stock.push_back(ui::box(
          ui::column(
              {ui::row({DeskSymbolBadge{.symbol = target->symbol(), .size = 28}.build(), ui::gap(8),
                        ui::expanded(
                            ui::column({ui::text(target->symbol(), DeskText::title(p)),
                                        ui::text(sector, DeskText::caption(p), {.maxLines = 1})})),
                        ui::text(DeskFormat::price(target->ltp()), DeskText::number(p))}),
               ui::gap(6), line("P/E", deskNum(target->pe())), ui::divider(),
               line("EPS", deskNum(target->eps())), ui::divider(),
               line("P/B", deskNum(target->pb())), ui::divider(),
               line("Book value", deskNum(target->bv())), ui::divider(),
               line("Market cap", deskCap(target->mcap()))}),
          [&p] {
            // Starts from the shared group style and changes the padding alone, so the card
            // follows the kit's colours and corners.
            BoxStyle g = deskGroup(p);
            g.padding = Insets::all(10);
            return g;
          }()));
    } else if (s.symbol) {
      // A stock is picked but its figures are not there: badge and symbol show what is being
      // loaded or what failed.
      stock.push_back(ui::gap(12));
      stock.push_back(ui::row({DeskSymbolBadge{.symbol = *s.symbol, .size = 26}.build(), ui::gap(8),
                               ui::text(*s.symbol, DeskText::title(p))}));
    }
    out.push_back(DeskPaneSection{.title = "Stock", .child = ui::column(stock)}.build());
    // The live list is read by the chips' own region: a push changes them alone, never the
    // search field above, which keeps what is typed in it.
    if (!target && !s.symbol) out.push_back(mostTraded(c, n));
    return out;
  };
  // Turns the state into what the table shows. Its callbacks outlive this run, so they capture
  // symbol, palette and target by value.
  live.results = [](ui::BuildContext& c) {
    const ComparableState& s = c.watch(comparableProvider);
    ComparableNotifier* n = &c.notifier(comparableProvider);
    const DeskPalette& p = DeskPalette::of();
    DeskScanResults<ComparablePeer> r;
    // Rows stay unset until a result is in, which is not the same as an empty list: unset goes
    // with "Pick a stock", a list without entries with "0 peers". While loading they are unset
    // too, so no old peers show.
    if (!s.loading && s.result) r.rows = s.result->peers;
    r.loading = s.loading;
    if (s.error) {
      r.error = *s.error;
      r.onRetry = [n] { n->retry(); };
    }
    r.emptyBefore = DeskEmpty{.icon = "scale", .title = "Pick a stock"};
    r.emptyAfter = DeskEmpty{.icon = "users", .title = "0 peers"};
    // The count label's symbol comes from the result when it names one, else from the pick, else
    // it is empty. It is worked out once here, so the label does not need the state later on.
    const std::string sym = s.result && !s.result->target.symbol().empty()
                                ? s.result->target.symbol()
                                : s.symbol.value_or("");
    r.countLabel = [sym](std::size_t count) { return peerCountLabel(count, sym); };
    if (s.result && !s.result->sector.empty()) r.subtitle = deskSectorName(s.result->sector);
    r.columnsFor = [p](double width) {
      using Cols = DeskScanCols<ComparablePeer>;
      std::vector<DeskColumn<ComparablePeer>> out;
      // Builds the column of one metric, so that six columns share their rules for sorting, dashes
      // and tones. The key is captured by value, as cells are made while scrolling or sorting,
      // long after the string passed in is gone.
      auto metricCol = [p](const std::string& key, double w) {
        const bool big = key == "mcap" || key == "publicShares";
        DeskColumn<ComparablePeer> col{
            .label = deskMetricLabel(key),
            .width = w,
            .numeric = true,
            .sortKey = [key](const ComparablePeer& r) -> std::optional<DeskSortKey> {
              // A missing value gives no sort key rather than 0, so that a stock without a P/E is
              // not ranked as if it had the lowest one.
              if (auto v = r.metric(key)) return *v;
              return std::nullopt;
            },
            .cell = [key, big, p](const ComparablePeer& r) -> Gtk::Widget* {
              const auto v = r.metric(key);
              const auto m = r.metricFor(key);
              const auto caption = m ? m->caption() : std::nullopt;
              // The number takes a tone only when the comparison has a caption, and then the
              // tooltip says in words what the colour means. Without one it has the normal text
              // colour and no tooltip.
              const Color color = caption ? deskTone(p, m->captionTone()) : p.text;
              Gtk::Widget* t =
                  ui::text(v ? (big ? DeskFormat::compact(v, 0) : deskNum(v)) : "-",
                           DeskText::number(p).color(color), {.align = ui::TextAlign::end});
              return caption ? ui::tooltip(t, *caption + " than the picked stock") : t;
            }};
        return col;
      };
      // peerColumnsFor decides which columns fit the width and in what order; the switch only says
      // how each is made. A new PeerColumn value needs a case here, or its column is silently
      // missing.
      for (PeerColumn kind : peerColumnsFor(width)) {
        switch (kind) {
          case PeerColumn::stock:
            // The first function gives the line under the symbol: the company's name, or the
            // sector when there is no name.
            out.push_back(Cols::stock(
                [](const ComparablePeer& r) {
                  return r.companyName().empty() ? r.sector() : r.companyName();
                },
                [](const ComparablePeer& r) { return r.symbol(); }));
            break;
          case PeerColumn::match:
            out.push_back({.label = "Match",
                           .width = 104,
                           .numeric = true,
                           .sortKey = [](const ComparablePeer& r) -> std::optional<DeskSortKey> {
                             return r.similarity();
                           },
                           .cell = [p](const ComparablePeer& r) -> Gtk::Widget* {
                             // The meter is told its range of 0 to 100 and takes the similarity as
                             // it is, unlike growBar, which wants it divided by 100. Sorting uses
                             // the unrounded number, so 81.6 ranks above 81.5 though both read
                             // "82%".
                             const double sim = r.similarity();
                             return DeskScanMeter{.value = sim,
                                                  .min = 0,
                                                  .max = 100,
                                                  .label = plainFixed(sim, 0) + "%",
                                                  .color = deskTone(p, simTone(sim)),
                                                  .width = 40}
                                 .build();
                           },
                           .tooltip = "How alike the numbers are, 0 to 100"});
            break;
          case PeerColumn::ltp:
            out.push_back(Cols::ltp([](const ComparablePeer& r) { return r.ltp(); }));
            break;
          case PeerColumn::pe:
            out.push_back(metricCol("pe", 76));
            break;
          case PeerColumn::pb:
            out.push_back(metricCol("pb", 76));
            break;
          case PeerColumn::eps:
            out.push_back(metricCol("eps", 80));
            break;
          case PeerColumn::bv:
            out.push_back(metricCol("bv", 80));
            break;
          case PeerColumn::mcap:
            out.push_back(metricCol("mcap", 96));
            break;
          case PeerColumn::publicShares:
            out.push_back(metricCol("publicShares", 92));
            break;
          case PeerColumn::spacer:
            out.push_back(deskGapC<ComparablePeer>());
            break;
          case PeerColumn::size:
            out.push_back(deskTextColC<ComparablePeer>(
                "Size", [](const ComparablePeer& r) { return deskCapTier(r.mcap()).value_or("-"); },
                84));
            break;
        }
      }
      return out;
    };
    r.symbolOf = [](const ComparablePeer& row) { return row.symbol(); };
    // The theme is part of the key: cells drawn in the other palette are built again.
    r.tableKey = "peers-" + s.symbol.value_or("") + (p.isDark ? "-dark" : "");
    // Copied for the detail callback, which runs when a row is opened. Without a result it is a
    // default object, which keeps the title below valid while there are no rows to open.
    const StockFundamentals target = s.result ? s.result->target : StockFundamentals();
    r.detailTitle = "Vs " + target.symbol();
    r.detail = [target](ui::BuildContext&, const ComparablePeer& peer) -> Gtk::Widget* {
      // Asked for again instead of captured, because the detail may be built after a theme switch,
      // when the palette in use at the table's build is no longer the right one.
      const DeskPalette& p = DeskPalette::of();
      const double sim = peer.similarity();
      // Label, target and peer take 5, 4 and 4 shares of what the 58 px caption and the gaps
      // leave.
      auto row = [&p](const std::string& label, const std::string& a, const std::string& b,
                      const std::string& caption, Color captionColor, bool head) {
        // Heading and value rows go through the same placement, which keeps their columns aligned;
        // `head` changes only the text styles. Values may take two lines, for which the fixed
        // height of 32 leaves room.
        Gtk::Widget* cells = deskPlacedRow(
            {ui::align(ui::text(label, head ? DeskText::overline(p) : DeskText::label(p)),
                       ui::Alignment::centerLeft),
             ui::text(
                 a, head ? DeskText::overline(p) : DeskText::numberSmall(p).color(p.textSecondary),
                 {.maxLines = 2, .align = ui::TextAlign::end}),
             ui::text(b,
                      head ? DeskText::overline(p).color(kCompBrand)
                           : DeskText::numberSmall(p).weight(600),
                      {.maxLines = 2, .align = ui::TextAlign::end}),
             ui::text(caption, DeskText::caption(p).weight(600).color(captionColor),
                      {.align = ui::TextAlign::end})},
            [](int width) {
              // A worked width: 332 less 58 and three gaps of 6 leaves 256. The label gets 256 * 5
              // / 13 = 98, the target 78, and the peer the remaining 80, so the pixels lost in the
              // integer divisions end up in the last share and the row adds up to 332. On a very
              // narrow pane the rest is held at 0 instead of turning negative.
              constexpr int kGap = 6, kCaption = 58;
              const int rest = std::max(0, width - kCaption - 3 * kGap);
              const int label = rest * 5 / 13, target = rest * 4 / 13;
              return std::vector<int>{label + kGap, target + kGap, rest - label - target + kGap,
                                      kCaption};
            });
        return ui::sized(cells, -1, 32);
      };
      ui::Children rows{row("", target.symbol(), peer.symbol(), "", p.textMuted, true),
                        ui::divider(),
                        row("Price", DeskFormat::price(target.ltp()), DeskFormat::price(peer.ltp()),
                            "", p.textMuted, false)};
      // The order matches the phone's peer sheet. The divider is added ahead of each row, so none
      // is left hanging below the last one.
      for (const char* key : {"eps", "pe", "bv", "pb", "mcap", "publicShares"}) {
        const std::string k = key;
        const bool big = k == "mcap" || k == "publicShares";
        const auto fmt = [big](std::optional<double> v) {
          return v ? (big ? DeskFormat::compact(v, 0) : deskNum(v)) : std::string("-");
        };
        const auto m = peer.metricFor(k);
        const auto caption = m ? m->caption() : std::nullopt;
        rows.push_back(ui::divider());
        // Without a caption the last cell is an empty text, not a missing one: deskPlacedRow is
        // given four widths and needs four cells. The muted colour passed along then has nothing
        // to colour.
        rows.push_back(row(deskMetricLabel(k), fmt(target.metric(k)), fmt(peer.metric(k)),
                           caption.value_or(""),
                           caption ? deskTone(p, m->captionTone()) : p.textMuted, false));
      }
      return DeskScanWhy{
          .children = {DeskScanCallout{
                           .title = plainFixed(sim, 0) + "% match",
                           .body = std::to_string(peer.metricsCompared()) + " of 6 metrics",
                           .icon = "scale",
                           .color = deskTone(p, simTone(sim))}
                           .build(),
                       ui::box(ui::column(rows), BoxStyle{.radius = Corners(8),
                                                          .padding = Insets::symmetric(10, 4),
                                                          .border = compBorder(p.border, 1)})}}
          .build();
    };
    r.rowHeight = 44;
    return r;
  };
  // The frame is a member and is built again with new fields at each run, so it can carry its own
  // state from one run to the next. `live` is moved, as nothing here needs it afterwards.
  return peerFrame_->build(ctx, std::move(live));
}

// Fills in the fields of the movers' frame on the same plan as deskPeers. Refresh is offered from
// the start, since the movers need no pick. Side and pattern are page values that filters and
// results both watch, which is how a click in the pane reaches the table.
Gtk::Widget* ComparableStockPage::deskMovers(ui::BuildContext& ctx) {
  ProviderContainer* pc = &ctx.container();
  DeskScannerFrame<Mover>::LiveFields live;
  live.fixed.title = "Comparable Stock";
  live.fixed.icon = "scale";
  live.fixed.accent = kCompBrand;
  live.fixed.onRefresh = [pc] { pc->notifier(moversProvider).load(); };
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const MoversState& s = c.watch(moversProvider);
    // No pill at all without a result or when its date cannot be read, rather than one with a
    // made-up time. The data is marked as not live, since it is the dated list of one session.
    if (!s.result) return std::nullopt;
    const auto asOf = moversAsOf(*s.result);
    if (!asOf) return std::nullopt;
    return DeskScanFreshness{.live = false, .asOf = asOf};
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const MoversState& s = c.watch(moversProvider);
    const bool gainers = c.watch(deskGainers_);
    const std::string pattern = c.watch(deskPattern_);
    const DeskPalette& p = DeskPalette::of();
    ui::Children out = toolSection();
    DeskOption<bool> up{.value = true, .label = "Gainers", .icon = "trending-up", .color = p.gain};
    DeskOption<bool> down{
        .value = false, .label = "Losers", .icon = "trending-down", .color = p.loss};
    // Counts are added once there is a result; before that the options have none, where a 0 would
    // claim that no stock had gained or lost.
    if (s.result) {
      up.count = static_cast<long long>(s.result->gainers.movers.size());
      down.count = static_cast<long long>(s.result->losers.movers.size());
    }
    out.push_back(DeskPaneSection{.title = "Show",
                                  .child = DeskOptionList<bool>{.options = {up, down},
                                                                .selected = gainers,
                                                                .onSelect =
                                                                    [this](const bool& v) {
                                                                      // A pattern key belongs to the list of one side, so
                                                                      // a change of side drops it and starts on all movers
                                                                      // of the new side.
                                                                      deskGainers_.set(v);
                                                                      deskPattern_.set("");
                                                                    }}
                                               .build()}
                      .build());
    // A pointer into the state for this build. It is null without a result, and then, as for a
    // side without patterns, the pane ends after the two sides.
    const MoversSide* side = s.result ? moversSideOf(&*s.result, gainers) : nullptr;
    if (side && !side->patterns.empty()) {
      const Color color = gainers ? p.gain : p.loss;
      auto tile = [&p, color](const std::string& label, const std::string& tip,
                              std::int64_t matched, std::int64_t total, bool selected,
                              std::function<void()> onTap) {
        // A total of 0 gives an empty bar and no division by zero; else 7 of 10 gives 0.7. The
        // casts come before the division, which in integers would give 0 for 7 of 10.
        const double fraction =
            total > 0 ? std::clamp(double(matched) / double(total), 0.0, 1.0) : 0;
        return deskHover(
            ui::column(
                {ui::row({ui::expanded(ui::text(label,
                                                DeskText::body(p)
                                                    .weight(selected ? 600 : 500)
                                                    .color(selected ? p.text : p.textSecondary),
                                                {.maxLines = 1})),
                          ui::text(std::to_string(matched) + "/" + std::to_string(total),
                                   DeskText::numberSmall(p).color(selected ? p.textSecondary
                                                                           : p.textMuted))}),
                 ui::gap(4), fillBar(fraction, color, 3)}),
            DeskHoverOptions{
                .onTap = std::move(onTap),
                .borderRadius = Corners(7),
                .padding = Insets::symmetric(8, 6),
                .selected = selected,
                .selectedColor = p.isDark ? Color{0xFFFFFF, 0.12} : Color::argb(0x170F172A),
                .tooltip = tip});
      };
      // "All" is built as a tile like the patterns, with the list's size for both numbers: ten
      // movers read "10/10" with a full bar. It counts as selected while no pattern key is set.
      const auto count = static_cast<std::int64_t>(side->movers.size());
      ui::Children tiles{
          tile("All", "", count, count, pattern.empty(), [this] { deskPattern_.set(""); })};
      for (const MoverPattern& mp : side->patterns) {
        const std::string key = mp.key();
        tiles.push_back(tile(deskSentence(mp.label()), plainCopy(mp.description()), mp.matched(),
                             mp.total(), key == pattern, [this, key] {
                               // A second click on the chosen pattern clears it. The present key
                               // is read at the click and not captured, so the toggle acts on what
                               // is chosen at that moment.
                               deskPattern_.set(deskPattern_.value() == key ? std::string() : key);
                             }));
      }
      out.push_back(
          DeskPaneSection{.title = "Patterns", .child = ui::column(tiles, {.spacing = 4})}.build());
    }
    return out;
  };
  live.results = [this](ui::BuildContext& c) {
    const MoversState& s = c.watch(moversProvider);
    const bool gainers = c.watch(deskGainers_);
    const std::string pattern = c.watch(deskPattern_);
    MoversNotifier* n = &c.notifier(moversProvider);
    const DeskPalette& p = DeskPalette::of();
    const MoversSide* side = s.result ? moversSideOf(&*s.result, gainers) : nullptr;
    // Looks the chosen key up in the side's patterns as they are now. From here on `active`
    // decides about rows, label, subtitle and empty state, so these agree with each other.
    const auto active = activePattern(side, pattern);
    DeskScanResults<Mover> r;
    r.rows = moverRows(side, active);
    // A first load and a reload are told apart: without a result the table is loading, with one it
    // is refreshing and keeps its rows. Just one of the two flags can be set.
    r.loading = s.loading && !s.result;
    r.refreshing = s.loading && s.result;
    // As on the phone, a failed reload does not take the place of a list that is still there;
    // error and retry are set only without a result.
    if (s.error && !s.result) {
      r.error = *s.error;
      r.onRetry = [n] { n->load(); };
    }
    DeskEmpty empty{.icon = gainers ? "trending-up" : "trending-down",
                    .title = gainers ? "0 gainers" : "0 losers"};
    // With a pattern chosen, an empty table may be due to that choice, so a way back to the whole
    // list is offered. Without one, "All" would change nothing and is left out.
    if (active) {
      empty.actionLabel = "All";
      empty.onAction = [this] { deskPattern_.set(""); };
    }
    r.emptyAfter = empty;
    // The label callback runs after this builder, so it gets a copy of the result, or an empty one
    // while there is none. The count of rows is passed in when it is called, while the choice
    // between the two wordings is fixed here.
    const MoversResult result = s.result.value_or(MoversResult{});
    const bool hasPattern = active.has_value();
    r.countLabel = [result, gainers, hasPattern](std::size_t rows) {
      return moverCountLabel(result, gainers, hasPattern, rows);
    };
    if (active) r.subtitle = deskSentence(active->label());
    r.columnsFor = [p](double width) {
      using Cols = DeskScanCols<Mover>;
      std::vector<DeskColumn<Mover>> out;
      // Works like the peers' switch: moverColumnsFor gives the columns that fit and their order,
      // and a new MoverColumn value needs a case here to appear.
      for (MoverColumn kind : moverColumnsFor(width)) {
        switch (kind) {
          case MoverColumn::rank:
            out.push_back({.label = "#",
                           .width = 40,
                           .sortKey = [](const Mover& m) -> std::optional<DeskSortKey> {
                             // The rank is a whole number and the sort key takes a double here,
                             // hence the cast. Sorting by it brings back the list's original order
                             // after another column was used.
                             return static_cast<double>(m.rank());
                           },
                           .cell = [p](const Mover& m) -> Gtk::Widget* {
                             return ui::text(std::to_string(m.rank()),
                                             DeskText::numberSmall(p).color(p.textMuted));
                           }});
            break;
          case MoverColumn::stock:
            out.push_back(Cols::stock(
                [](const Mover& m) {
                  return m.companyName().empty() ? m.sector() : m.companyName();
                },
                [](const Mover& m) { return m.symbol(); }));
            break;
          case MoverColumn::ltp:
            out.push_back(Cols::ltp([](const Mover& m) { return m.ltp(); }));
            break;
          case MoverColumn::change:
            out.push_back(Cols::change([](const Mover& m) { return m.changePct(); }));
            break;
          case MoverColumn::volume:
            out.push_back(Cols::volume([](const Mover& m) { return m.volume(); }));
            break;
          case MoverColumn::mcap:
            out.push_back(Cols::number(
                [](double v) { return v == 0 ? std::string("-") : DeskFormat::compact(v, 0); },
                "Market cap", [](const Mover& m) { return m.mcap(); }, 96, {}, true));
            break;
          case MoverColumn::pe:
            out.push_back(Cols::number([](double v) { return deskNum(v); }, "P/E",
                                       [](const Mover& m) { return m.pe(); }, 72, {}, true));
            break;
          case MoverColumn::eps:
            out.push_back(Cols::number([](double v) { return deskNum(v); }, "EPS",
                                       [](const Mover& m) { return m.eps(); }, 72, {}, true));
            break;
          case MoverColumn::listed:
            // The column carries days as a double, so that it sorts by age and not by the label's
            // text, and turns them back to whole days for ageLabel. Day counts are far below the
            // point where a double loses whole numbers. A stock without a listing age has no
            // value.
            out.push_back(Cols::number(
                [](double v) { return ageLabel(static_cast<std::int64_t>(v)); }, "Listed",
                [](const Mover& m) -> std::optional<double> {
                  if (auto d = m.listingAgeDays()) return static_cast<double>(*d);
                  return std::nullopt;
                },
                80, {}, true));
            break;
          case MoverColumn::spacer:
            out.push_back(deskGapC<Mover>());
            break;
          case MoverColumn::sector:
            out.push_back(deskTextColC<Mover>(
                "Sector",
                [](const Mover& m) { return m.sector().empty() ? std::string("-") : m.sector(); },
                150));
            break;
        }
      }
      return out;
    };
    r.symbolOf = [](const Mover& m) { return m.symbol(); };
    // Side, pattern and theme together make the key: gainers without a pattern in the dark theme
    // give "movers-true--dark". A change of any of the three therefore counts as another table.
    r.tableKey = std::string("movers-") + (gainers ? "true" : "false") + "-" + pattern +
                 (p.isDark ? "-dark" : "");
    if (side) {
      // Copied because `side` points into the state, while the detail is built when a row is
      // opened, perhaps after a reload has replaced that state.
      const MoversSide sideCopy = *side;
      r.detailTitle = "Patterns";
      r.detail = [sideCopy, gainers](ui::BuildContext&, const Mover& m) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        std::string labels;
        // Joins the labels of the patterns this stock fits with commas; the separator is skipped
        // while the text is still empty. A stock that fits none leaves it empty, and the callout
        // below then gets no body at all.
        for (const MoverPattern& mp : patternsOf(sideCopy, m.symbol())) {
          labels += (labels.empty() ? "" : ", ") + deskSentence(mp.label());
        }
        return DeskScanWhy{
            .children =
                {DeskScanCallout{
                     .title = "#" + std::to_string(m.rank()) + (gainers ? " gainer" : " loser"),
                     .body = labels.empty() ? std::nullopt : std::optional<std::string>(labels),
                     .icon = gainers ? "trending-up" : "trending-down",
                     .color = gainers ? p.gain : p.loss}
                     .build(),
                 DeskScanFacts{
                     .facts = {{"Volume", m.volume() ? DeskFormat::compact(m.volume()) : "-"},
                               {"Market cap", deskCap(m.mcap())},
                               {"EPS", deskNum(m.eps())},
                               {"P/E", deskNum(m.pe())},
                               {"Listed", ageLabel(m.listingAgeDays())},
                               {"Size", deskCapTier(m.mcap()).value_or("-")}}}
                     .build()}}
            .build();
      };
    }
    r.rowHeight = 44;
    return r;
  };
  return moverFrame_->build(ctx, std::move(live));
}

Gtk::Widget* ComparableStockPage::buildDesktop(ui::BuildContext& ctx) {
  // Once per page, the desktop takes over the tab chosen on the phone layout. After that the flag
  // keeps later builds from overwriting a tool chosen on the desktop itself.
  if (!deskToolSet_) {
    deskToolSet_ = true;
    deskMoversTool_.set(tab_.value() == 1);
  }
  Gtk::Widget* tool = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const bool movers = c.watch(deskMoversTool_);
    // On a real change of tool, the frame about to be shown is disposed and replaced, so the tool
    // opens afresh. dispose() has to come before the assignment, which destroys the old frame. The
    // first build and a rebuild with the same tool pass this by and keep the frame with what it
    // holds.
    if (deskBuiltTool_ && *deskBuiltTool_ != movers) {
      if (movers) {
        moverFrame_->dispose();
        moverFrame_ = std::make_unique<DeskScannerFrame<Mover>>();
      } else {
        peerFrame_->dispose();
        peerFrame_ = std::make_unique<DeskScannerFrame<ComparablePeer>>();
      }
    }
    // Stored after the comparison above, which needs the former tool. The frame is built last, so
    // that deskMovers and deskPeers work on the new frame and not on the disposed one.
    deskBuiltTool_ = movers;
    Gtk::Widget* frame = movers ? deskMovers(c) : deskPeers(c);
    frame->set_hexpand(true);
    frame->set_vexpand(true);
    return frame;
  });
  // The frame fills the page whichever tool it holds.
  tool->set_hexpand(true);
  tool->set_vexpand(true);
  return tool;
}

}  // namespace veltaro

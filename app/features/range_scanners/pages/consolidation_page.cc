/*
 * Builds the phone layout: a body that is a skeleton, an error card or a stack with one page per
 * band. The active band lives in the notifier and not in the stack: tabs and swipes both write it
 * there, and a small region watching it turns the stack. Each band page is split into regions that
 * redraw when their own slice of the state changes. buildPhone must run before refresh or
 * swipeBands can act, because it stores the container they use.
 */
#include "app/features/range_scanners/pages/consolidation_page.h"

#include <gtkmm/gesturedrag.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <cmath>
#include <tuple>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"
#include "app/features/class_scans/widgets/scan_list_region.h"
#include "app/features/range_scanners/notifiers/range_scanner_notifiers.h"
#include "app/features/range_scanners/widgets/consolidation_widgets.h"
#include "app/features/range_scanners/widgets/range_card_list.h"
#include "app/features/scanner_views/widgets/motion_set.h"

namespace veltaro::consolidation {

namespace {

// Blank lines divide the paragraphs of the text the app bar is given. The three band descriptions
// and the score range are written out here, so a change to the bands or the scoring has to be
// repeated in it.
const char* const kAbout =
    "A consolidating stock is coiled inside a tight, quiet price box: calm and indecisive, but "
    "often primed to move. The calm before the breakout.\n\n"
    "To qualify, a stock must trade in a narrow range, print lots of small, indecisive candles, "
    "and still sit INSIDE that box (if it already broke out, it is no longer coiling).\n\n"
    "They are grouped by where price sits in the box:\n\n"
    "• Near floor: hugging the bottom, closer to a breakdown.\n"
    "• Centred: undecided in the middle.\n"
    "• Near ceiling: pressing the top, closer to a breakout.\n\n"
    "The score (0 to 100) ranks the tightest, quietest coils first. Tap any stock to see its box "
    "on the chart. These are hints, not signals: always confirm before acting.";

std::string bandIcon(const std::string& band) {
  if (band == "lowerBand") return "arrow-down-to-line";
  if (band == "upperBand") return "arrow-up-to-line";
  return "minus";
}

// An unknown band falls back to 0, so the result can be used to index kBands directly, as the
// stack and the swipe do.
std::size_t bandIndex(const std::string& band) {
  return range_scan::indexOf(kBands, band).value_or(0);
}

// Returns a reference, so the case without a result needs a list that outlives the call; the
// static empty one serves. The reference otherwise leads into the state, so use it at once and do
// not keep it past the next change.
const std::vector<ConsolidationRow>& rowsOf(const ConsolidationState& s, const std::string& band) {
  static const std::vector<ConsolidationRow> kNone;
  return s.result ? s.result->listFor(band) : kNone;
}

// The headline is told whether a result exists as well as the total, because 0 alone cannot tell a
// scan that found nothing from one that has not landed yet.
Gtk::Widget* overviewPanel(const ConsolidationState& s) {
  const std::int64_t total = s.result ? s.result->total() : 0;
  return ui::card(
      ui::row({ui::box(ui::center(ui::icon("box", 20, kBrandGreen)),
                       BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                                .radius = Corners(12),
                                .minWidth = 42,
                                .minHeight = 42}),
               ui::gap(12),
               ui::expanded(ui::column(
                   {ui::text(overviewHeadline(s.isScanning, s.result.has_value(), total),
                             AppTextStyle::text15SemiBold().textPrimary()),
                    ui::gap(3),
                    ui::text("Calm stocks winding up inside a tight range, often the quiet before "
                             "a bigger move.",
                             AppTextStyle::text12Regular().textSecondary())}))}),
      {.radius = 14,
       .color = AppColors::card(),
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()}});
}

// Draws one tab per band with its count. Before the first result the badges read 0, unlike the
// desktop list, which leaves its counts out.
Gtk::Widget* tabBar(const ConsolidationState& s, ConsolidationNotifier* n) {
  ui::Children tabs;
  for (const std::string& band : kBands) {
    const bool active = band == s.active;
    const Color c = bandColor(band);
    const std::int64_t count = s.result ? s.result->countFor(band) : 0;
    Gtk::Widget* badge =
        ui::box(ui::text(std::to_string(count),
                         AppTextStyle::text10Bold().color(active ? c : AppColors::textTertiary())),
                BoxStyle{.color = active ? c.withOpacityFactor(0.16) : AppColors::surface(),
                         .radius = Corners(8),
                         .padding = Insets::symmetric(6, 1)});
    Gtk::Widget* label =
        ui::center(ui::row({ui::text(bandLabel(band),
                                     active ? AppTextStyle::text12SemiBold().textPrimary()
                                            : AppTextStyle::text12Medium().textSecondary(),
                                     {.maxLines = 1}),
                            ui::gap(5), badge}));
    // The underline takes its 2.4 px on inactive tabs too, painted transparent, so the labels do
    // not shift when the active tab changes.
    Gtk::Widget* tab =
        ui::column({ui::expanded(label),
                    ui::box(nullptr, BoxStyle{.color = active ? c : Color::argb(0x00000000),
                                              .minHeight = 2.4})});
    tab->set_size_request(-1, 46);
    tabs.push_back(ui::expanded(ui::tap(tab,
                                        [n, band] {
                                          // Compares with the notifier's state at the moment of
                                          // the tap, not with the snapshot this bar was drawn
                                          // from. Tapping the band already shown gives no haptic
                                          // tick and no state change.
                                          if (band == n->state().active) return;
                                          ui::Haptics::selectionClick();
                                          n->setActiveBand(band);
                                        },
                                        {.name = "coil-tab-" + band})));
  }
  return ui::column({ui::box(ui::row(tabs), BoxStyle{.color = AppColors::background(),
                                                     .padding = Insets::symmetric(8, 1)}),
                     ui::divider({.color = AppColors::border()})});
}

// What one filter chip shows and the menu it opens. The caption also forms the button's widget
// name, so captions must differ between chips: "How tight" gives "coil-chip-How tight".
struct ChipOptions {
  std::string icon;
  std::string caption;
  std::string shortLabel;
  range_scan::PickList pick;
};

Gtk::Widget* filterChip(ui::BuildContext& ctx, ChipOptions chip) {
  Gtk::Widget* body = ui::box(
      ui::column({ui::row({ui::icon(chip.icon, 12, AppColors::textTertiary()), ui::gap(4),
                           ui::text(chip.caption, AppTextStyle::text10Medium().textTertiary(),
                                    {.maxLines = 1})}),
                  ui::gap(3),
                  ui::row({ui::expanded(ui::text(chip.shortLabel,
                                                 AppTextStyle::text13SemiBold().textPrimary(),
                                                 {.maxLines = 1})),
                           ui::icon("chevron-down", 14, AppColors::textSecondary())})}),
      BoxStyle{.color = AppColors::card(),
               .radius = Corners(12),
               .padding = Insets::symmetric(10, 8),
               .border = Border{1, AppColors::border()}});
  return range_scan::menuButton(ctx, body, "coil-chip-" + chip.caption, std::move(chip.pick));
}

// Labels and values in each pick list are paired by position: the first, "Very tight (within 5%)",
// stands for 5.0. Keep both lists the same length and order, and in step with the desktop filters,
// which change the same query. The sort keys are query values and the words beside them are for
// display.
Gtk::Widget* filterBar(ui::BuildContext& ctx, const ConsolidationQuery& q,
                       ConsolidationNotifier* n) {
  using range_scan::pickListOf;
  return ui::row(
      {ui::expanded(
           filterChip(ctx, {"ruler", "How tight", tightShort(q.maxWidthPct),
                            pickListOf<double>({"Very tight (within 5%)", "Tight (within 15%)",
                                                "Loose (within 20%)", "Very loose (within 30%)"},
                                               {5.0, 15.0, 20.0, 30.0}, q.maxWidthPct,
                                               [n](const double& v) { n->setMaxWidthPct(v); })})),
       ui::expanded(filterChip(
           ctx,
           {"calendar", "How long", lengthShort(q.window),
            pickListOf<std::int64_t>(
                {"Last 2 weeks", "Last 1 month", "Last 2 months", "Last 3 months"},
                {10, 20, 45, 75}, q.window, [n](const std::int64_t& v) { n->setWindow(v); })})),
       ui::expanded(filterChip(
           ctx,
           {"arrow-up-down", "Sort by", sortShort(q.sort),
            pickListOf<std::string>({"Best coils", "Tightest range", "Quietest", "Position in box"},
                                    {"score", "width", "indecision", "position"}, q.sort,
                                    [n](const std::string& v) { n->setSort(v); })}))},
      {.spacing = 8});
}

// While a scan runs the count gives way to a spinner, so the number from the previous query is not
// read as the new one's.
Gtk::Widget* countHeader(bool scanning, std::size_t count, const std::string& active) {
  Gtk::Widget* left =
      scanning ? ui::row({ui::text("Scanning…", AppTextStyle::text13SemiBold().textPrimary()),
                          ui::gap(6), ui::spinner(12, kBrandGreen)})
               : ui::text(std::to_string(count) + " stocks",
                          AppTextStyle::text13SemiBold().textPrimary());
  return ui::row({left, ui::spacer(),
                  ui::text(class_scan::lowerCase(bandLabel(active)),
                           AppTextStyle::text12Medium().textTertiary())});
}

// Passed by name to cardListParts, which supplies the band. The band's words land in the middle of
// a sentence, hence the lower case.
Gtk::Widget* emptyPrompt(const std::string& band) {
  return range_scan::emptyCard(
      "box", "No coils here right now",
      "No stocks are coiling " + class_scan::lowerCase(bandWord(band)) +
          " of their box. Try a looser tightness or a different box length.");
}

Gtk::Widget* leanDot(Color c, std::int64_t count) {
  return ui::row(
      {ui::box(nullptr, BoxStyle{.color = c, .radius = Corners(3), .minWidth = 6, .minHeight = 6}),
       ui::gap(3), ui::text(std::to_string(count), AppTextStyle::text11SemiBold().color(c))});
}

// Draws a card per sector in the order given. A lean of zero gets no dot: with 4 near the ceiling
// and 0 near the floor the card shows the green 4 alone. The cards sit in a sideways scroller, so
// their number does not widen the page.
Gtk::Widget* sectorStrip(const std::vector<SectorPressure>& top) {
  ui::Children chips;
  for (const SectorPressure& p : top) {
    ui::Children line{ui::text(std::to_string(p.total) + " coiling",
                               AppTextStyle::text11SemiBold().color(kBrandGreen))};
    if (p.upperBand > 0) {
      line.push_back(ui::gap(8));
      line.push_back(leanDot(AppColors::gain(), p.upperBand));
    }
    if (p.lowerBand > 0) {
      line.push_back(ui::gap(6));
      line.push_back(leanDot(AppColors::loss(), p.lowerBand));
    }
    Gtk::Widget* chip = ui::box(
        ui::column(
            {ui::text(p.sector, AppTextStyle::text12SemiBold().textPrimary(), {.maxLines = 1}),
             ui::gap(4), ui::row(line)}),
        BoxStyle{.color = AppColors::card(),
                 .radius = Corners(12),
                 .padding = Insets::symmetric(12, 9),
                 .border = Border{1, AppColors::border()},
                 .minWidth = 120,
                 .minHeight = 62});
    // Requests the same height for each card, so that those with and without lean dots line up.
    chip->set_size_request(-1, 62);
    chips.push_back(chip);
  }
  return ui::column(
      {ui::row({ui::icon("flame", 15, AppColors::textSecondary()), ui::gap(6),
                ui::text("Sectors heating up", AppTextStyle::text13SemiBold().textPrimary())}),
       ui::gap(8),
       ui::scroll(ui::row(chips, {.spacing = 9}), {.vertical = false, .horizontal = true})});
}

// Stands in for the page while the scanner's list loads for the first time. It watches no state;
// the mode region in buildPhone swaps it out.
Gtk::Widget* pageSkeleton() {
  return ui::padding(
      ui::column({range_scan::shimmerBlock(150), ui::gap(12), range_scan::shimmerBlock(34),
                  ui::gap(12), range_scan::shimmerBlock(60), ui::gap(12),
                  range_scan::listSkeleton()}),
      Insets::symmetric(16, 12));
}

}  // namespace

// Builds one band's page: blurb, filter chips, count, cards and the sector strip. The parts after
// the blurb are separate regions on the same provider. phoneBands calls this once for each band,
// so three pages follow the state side by side.
Gtk::Widget* ConsolidationPage::bandPage(ui::BuildContext& ctx, const std::string& band) {
  using range_scan::ListMode;
  using List = range_scan::ListView<ConsolidationRow>;
  // The regions hold their own handle to the set of visited bands, the same set that phoneBands
  // clears.
  auto visited = visited_;
  // The builders below run again long after this call, so they keep a copy of the context and not
  // the reference.
  ui::BuildContext outer = ctx;
  ConsolidationNotifier* n = &ctx.notifier(consolidationProvider);
  // Each part changes only with what it shows: a rescan that brings the same rows keeps the
  // cards, and the filter chips stay put while the list below them changes.
  Gtk::Widget* filters = ui::viewRegion(
      ctx, [](ui::BuildContext& c) { return c.watch(consolidationProvider).query; },
      [outer, n](const ConsolidationQuery& q) mutable -> Gtk::Widget* {
        return filterBar(outer, q, n);
      });
  // The region's value is the scanning flag, the row count and the active band. A rescan that ends
  // with the same number of stocks therefore ends on the same header, even if the prices in the
  // rows moved.
  Gtk::Widget* count = ui::viewRegion(
      ctx,
      [band](ui::BuildContext& c) {
        const ConsolidationState& s = c.watch(consolidationProvider);
        return std::tuple<bool, std::size_t, std::string>(s.isScanning, rowsOf(s, band).size(),
                                                          s.active);
      },
      [](const std::tuple<bool, std::size_t, std::string>& v) -> Gtk::Widget* {
        return countHeader(std::get<0>(v), std::get<1>(v), std::get<2>(v));
      });
  Gtk::Widget* list = range_scan::listRegion<ConsolidationRow>(
      ctx,
      [band, visited](ui::BuildContext& c) {
        const ConsolidationState& s = c.watch(consolidationProvider);
        // A band's cards are built once it has been on screen: the pages beside it cost
        // nothing until a swipe or a tab brings them in.
        if (band == s.active) visited->insert(band);
        List v = range_scan::listViewOf(s, rowsOf(s, band), band);
        // The band on screen was entered in the set just above, so its rows come through in the
        // same pass. Any other band shows a skeleton until its first visit, and clearing the rows
        // keeps its value unchanged when a scan brings new ones. With the lower band active at the
        // start, the other two wait as skeletons; once visited, a band keeps its cards after it is
        // left.
        if (v.mode == ListMode::rows && !visited->count(band)) {
          v.mode = ListMode::skeleton;
          v.rows.clear();
        }
        return v;
      },
      range_scan::cardListParts<ConsolidationRow>(
          n, emptyPrompt,
          [outer](const ConsolidationRow& row) mutable { return consolidationCard(outer, row); }));

  // The strip is drawn from the whole result and not from this band's rows, so it reads the same
  // on all the band pages. With no sectors it shrinks to a zero gap, its heading and spacing
  // included.
  Gtk::Widget* sectors = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const ConsolidationState& s = c.watch(consolidationProvider);
        return s.result ? s.result->topSectors(8) : std::vector<SectorPressure>{};
      },
      [](const std::vector<SectorPressure>& top) -> Gtk::Widget* {
        if (top.empty()) return ui::gap(0);
        return ui::column({ui::gap(18), sectorStrip(top)});
      });
  return ui::padding(
      ui::column({range_scan::blurb(bandIcon(band), bandSentence(band), bandColor(band)),
                  ui::gap(12), filters, ui::gap(14), count, ui::gap(10), list, sectors}),
      Insets::only(12, 16, 24, 16));
}

// Assembles the overview, the tabs and the stack of band pages, and wires the swipe. It runs when
// the body enters its normal mode, not on each scan, so the stack and its cards survive rescans.
Gtk::Widget* ConsolidationPage::phoneBands(ui::BuildContext& ctx) {
  ProviderContainer* pc = &ctx.container();
  Gtk::Widget* overview = ui::consumer(
      ctx, [](ui::BuildContext& c) { return overviewPanel(c.watch(consolidationProvider)); });
  Gtk::Widget* tabs = ui::consumer(ctx, [](ui::BuildContext& c) {
    return tabBar(c.watch(consolidationProvider), &c.notifier(consolidationProvider));
  });
  // The stack below is new and holds no cards yet, so bands visited in an earlier one must not
  // count as already built.
  visited_->clear();
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_transition_duration(220);
  stack->set_vexpand(true);
  stack->set_name("coil-bands");
  for (const std::string& band : kBands) {
    // The scroll place belongs to the page and is created once per band. When the stack is
    // rebuilt, the new scroller gets the old place and the list returns to where it was.
    auto& place = places_[band];
    if (!place) place = std::make_shared<ui::ScrollPlace>();
    // keepScroll needs the ScrolledWindow itself, while ui::scroll hands back a plain widget,
    // hence the cast. It relies on ui::scroll making a ScrolledWindow for a vertical list.
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(ui::scroll(bandPage(ctx, band)));
    ui::keepScroll(*scroller, place);
    // The pull's completion callback travels with the refresh, so the gesture can learn when the
    // scan it started has ended.
    Gtk::Widget* pull = range_scan::pullToRefresh(scroller, [pc](std::function<void()> done) {
      pc->notifier(consolidationProvider).refresh(std::move(done));
    });
    pull->set_name("coil-band-" + band);
    // A band page out of sight is built when it comes into sight, not on every change.
    ui::markHideableSlot(*pull);
    // The band key becomes the child's name in the stack. The follow region below picks the
    // visible page by that name.
    stack->add(*pull, band);
  }
  stack->show();
  // The band on screen is the stored band, whichever way it was chosen.
  auto shownIndex = std::make_shared<std::size_t>(0);
  // Shows nothing itself: it is an empty widget whose builder turns the stack when the active band
  // changes. It has to be placed in the column with the rest to be part of the page.
  Gtk::Widget* follow = ui::viewRegion(
      ctx, [](ui::BuildContext& c) { return c.watch(consolidationProvider).active; },
      [stack, shownIndex](const std::string& band) -> Gtk::Widget* {
        const std::size_t i = bandIndex(band);
        // The transition is chosen before the child is switched, since the switch uses the type in
        // force at that moment. Going from index 0 to 2 slides left and from 2 back to 1 slides
        // right, matching the order of the tabs. shownIndex is shared because it has to survive
        // from one run of the builder to the next.
        stack->set_transition_type(i >= *shownIndex ? Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT
                                                    : Gtk::STACK_TRANSITION_TYPE_SLIDE_RIGHT);
        stack->set_visible_child(kBands[i]);
        *shownIndex = i;
        return ui::gap(0);
      });
  // Seen before the cards (capture): a drag that goes sideways takes the pointer from the card
  // under it (its press lets go), so a swipe never opens a sheet.
  auto drag = Gtk::GestureDrag::create(*stack);
  drag->set_propagation_phase(Gtk::PHASE_CAPTURE);
  // The handler captures a raw pointer to its own gesture. A counted reference there would make
  // the gesture keep itself alive.
  Gtk::GestureDrag* dragRaw = drag.get();
  drag->signal_drag_update().connect([dragRaw, stack](double dx, double dy) {
    // Sideways means more than 24 px across and more than one and a half times the vertical
    // travel. A drag of 30 by 10 is claimed, since 30 is over 15; one of 30 by 25 is not, since 30
    // is under 37.5, and it stays with the vertical list.
    if (std::abs(dx) > 24 && std::abs(dx) > 1.5 * std::abs(dy)) {
      dragRaw->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
      releasePressScales(stack);
    }
  });
  // The stack can emit this after the page object is gone, so the lifetime token is checked before
  // anything is called on this. The width is read at the end of the drag, so it is the stack's
  // current one.
  drag->signal_drag_end().connect([this, stack, alive = lifetime()](double dx, double dy) {
    if (alive.alive()) swipeBands(dx, dy, stack->get_allocated_width());
  });
  // In GTK 3 a widget does not own its gestures, so the gesture would end with the local reference
  // when this method returns. A heap-held reference is tied to the stack, and its destroy function
  // releases it together with the stack.
  stack->set_data("coil-swipe", new Glib::RefPtr<Gtk::GestureDrag>(drag),
                  [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(p); });
  return ui::column(
      {ui::padding(overview, Insets::only(12, 16, 10, 16)), tabs, follow, ui::expanded(stack)});
}

// Asks swipedBand which band, if any, the finished drag leads to from the active one. The choice
// goes to the notifier and not to the stack, so the tabs and the visible page change together, as
// they do after a tap. An empty answer leaves everything as it was.
void ConsolidationPage::swipeBands(double dx, double dy, double width) {
  // The container is unset until a layout has been built.
  if (container_ == nullptr) return;
  auto& n = container_->notifier(consolidationProvider);
  if (auto target = swipedBand(bandIndex(n.state().active), dx, dy, width)) {
    ui::Haptics::selectionClick();
    n.setActiveBand(kBands[*target]);
  }
}

void ConsolidationPage::dispose() {
  frame_.dispose();
}

// Returns whether a refresh was started: false before the first build, true once the notifier has
// been asked. It does not wait for the scan or report its outcome.
bool ConsolidationPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(consolidationProvider).refresh();
  return true;
}

Gtk::Widget* ConsolidationPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* bar =
      range_scan::scannerAppBar(this, "Consolidating", "Quiet stocks coiled before a move", kAbout);
  // Which body shows changes rarely: the band pages inside it keep their scroll places.
  ui::BuildContext outer = ctx;
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const ConsolidationState& s = c.watch(consolidationProvider);
        // A held result outranks both loading and failure, so once stocks are on screen a later
        // reload or error of the list keeps the band pages. The value is a plain number, so the
        // many state changes that leave it at 2 do not rebuild the stack.
        if (s.isLoadingDiscovery && !s.result) return 0;
        if (s.discoveryError && !s.result) return 1;
        return 2;
      },
      [this, outer](const int& mode) mutable -> Gtk::Widget* {
        ConsolidationNotifier* n = &outer.notifier(consolidationProvider);
        if (mode == 0) return pageSkeleton();
        if (mode == 1) {
          // The card watches the provider itself because the mode stays at 1 when one error
          // replaces another, and the outer region would not redraw the message. Retrying calls
          // loadAndScan, as the list has to load before a scan can take its defaults.
          return ui::consumer(outer, [n](ui::BuildContext& e) {
            const ConsolidationState& s = e.watch(consolidationProvider);
            return ui::padding(
                range_scan::errorCard(s.discoveryError.value_or(""), [n] { n->loadAndScan(); }),
                Insets::all(16));
          });
        }
        // Uses the copied context, because this builder can run long after buildPhone has
        // returned, for instance when the first list arrives.
        return phoneBands(outer);
      });
  return ui::column({bar, ui::expanded(body)});
}

}  // namespace veltaro::consolidation

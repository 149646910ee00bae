/*
 * Builds the scanner screen from one shared state, held by the channel provider, in two parts that
 * redraw on their own. The consumer on top watches the whole state and draws the header, band
 * rail, sector row and filters, while the card list under it watches just a view derived from that
 * state. Choices in the rail, the sector row and the filters go to the notifier, and both parts
 * then follow the state it holds. The memories of the two pill rows live in the page, outside the
 * consumer, so every rebuild hands the same ones to the new widgets. A refresh from outside needs
 * an earlier build, because that is when the page learns its container.
 */
#include "app/features/range_scanners/pages/parallel_channel_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"
#include "app/features/class_scans/widgets/scan_list_region.h"
#include "app/features/range_scanners/notifiers/range_scanner_notifiers.h"
#include "app/features/range_scanners/widgets/channel_widgets.h"
#include "app/features/range_scanners/widgets/range_card_list.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/selection_controls.h"

namespace veltaro::parallel_channel {

namespace {

// The adjacent literals join into one string, so each piece has to carry its own trailing space or
// line break; without it two words would run together.
const char* const kAbout =
    "Some stocks move up and down inside a steady range. The range has a floor it keeps bouncing "
    "off and a ceiling it keeps stopping at, and both drift along with the trend.\n\n"
    "This screen finds those stocks and sorts them by where the price sits right now:\n\n"
    "Near support: at the bottom of the range, where price often bounces back up.\n"
    "Mid-channel: somewhere in the middle.\n"
    "Near resistance: at the top of the range, where price often stops rising.\n\n"
    "Tap any stock to see its range drawn on the chart. These are hints, not sure things. Always "
    "check for yourself before you buy or sell.";

// Any key other than the two edge bands falls through to the neutral dash, so a band this function
// doesn't know still gets an icon.
std::string bandIcon(const std::string& band) {
  if (band == "lowerChannel") return "arrow-down-to-line";
  if (band == "upperChannel") return "arrow-up-to-line";
  return "minus";
}

// The day crosses over as a plain count from the epoch: day 20000 becomes serial 20000. filterRow
// turns a picked day back with the inverse step, so both directions must keep counting from the
// same epoch. No day stays no day.
std::optional<CalendarDay> calendarOf(std::optional<Day> day) {
  if (!day) return std::nullopt;
  return CalendarDay::fromSerial(day->time_since_epoch().count());
}

// A total of zero hides the count, and that covers two cases: a result without stocks, and no
// result yet, for which the caller also passes 0. The expanded sentence takes up the free width
// and so pushes the count to the far edge.
Gtk::Widget* headerLine(std::int64_t total) {
  ui::Children parts{ui::box(ui::center(ui::icon("chart-spline", 16, kBrandGreen)),
                             BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                                      .radius = Corners(10),
                                      .minWidth = 32,
                                      .minHeight = 32}),
                     ui::gap(10),
                     ui::expanded(ui::text("Stocks trending inside a clean parallel channel.",
                                           AppTextStyle::text13Medium().textPrimary()))};
  if (total > 0) {
    parts.push_back(ui::gap(8));
    parts.push_back(
        ui::text(std::to_string(total) + " found", AppTextStyle::text12Medium().textTertiary()));
  }
  return ui::row(parts);
}

// `label` is the text for the current value, while `name` ends the identifier given to the menu
// button: "fit" gives "channel-select-fit". Two selects with one name would share that identifier.
struct SelectOptions {
  std::string icon;
  std::string name;
  std::string label;
  range_scan::PickList pick;
};

// Takes its options by value so that the pick list can be moved into the menu button at the end.
// The body reads the icon and label before that move.
Gtk::Widget* miniSelect(ui::BuildContext& ctx, SelectOptions select) {
  Gtk::Widget* body = ui::box(
      ui::row(
          {ui::icon(select.icon, 14, kBrandGreen), ui::gap(5),
           ui::text(select.label, AppTextStyle::text12SemiBold().textPrimary(), {.maxLines = 1}),
           ui::gap(3), ui::icon("chevron-down", 13, AppColors::textSecondary())}),
      BoxStyle{.color = AppColors::card(),
               .radius = Corners(18),
               .padding = Insets::symmetric(11, 7),
               .border = Border{1, AppColors::border()}});
  return range_scan::menuButton(ctx, body, "channel-select-" + select.name, std::move(select.pick));
}

// The callbacks run long after this function has returned, so they capture the notifier pointer
// and copied values, not the state reference `s`.
Gtk::Widget* filterRow(ui::BuildContext& ctx, const ChannelState& s, ChannelNotifier* n) {
  const ChannelQuery& q = s.query;
  const std::optional<Day> resultDay =
      s.result && s.result->date ? std::optional<Day>(localDay(*s.result->date)) : std::nullopt;
  // The two days prefer opposite sources. The selector shows the day the result belongs to, while
  // the picker opens on the day that was asked for. If the query holds the 14th and the result is
  // dated the 12th, the selector reads the 12th and the picker starts at the 14th. Without a query
  // day both use the result's day, and without either both are empty.
  const std::optional<Day> shown = resultDay ? resultDay : q.date;
  const std::optional<Day> initial = q.date ? q.date : resultDay;
  Gtk::Widget* region = ctx.region();
  // "Latest" means that the query pins no day, even though the selector may still show the
  // result's date. The clear action exists just while a day is pinned; otherwise it is an empty
  // function. The selector is disabled while a scan runs.
  Gtk::Widget* day =
      ScannerDateSelector{.date = calendarOf(shown),
                          .isLatest = !q.date,
                          .onPick =
                              [region, n, initial] {
                                ScannerDateSelector::pickDate(
                                    region, calendarOf(initial), [n](std::optional<CalendarDay> d) {
                                      // A picker that closes without a day leaves the query alone.
                                      // Passing the empty value on would drop the pinned day,
                                      // which is what the clear action does on purpose.
                                      if (d) n->setDate(Day(std::chrono::days(d->serial())));
                                    });
                              },
                          .onClear = q.date
                                         ? std::function<void()>([n] { n->setDate(std::nullopt); })
                                         : std::function<void()>(),
                          .enabled = !s.isScanning}
          .build();
  using range_scan::pickListOf;
  // Labels and values pair up by position: "Very clean" sends 0.7 and "9 months" sends 270. Both
  // lists of a select must keep the same length and order, or a label would send its neighbour's
  // value.
  Gtk::Widget* row = ui::row(
      {day,
       miniSelect(
           ctx, {"sparkles", "fit", cleanlinessLabel(q.minFit),
                 pickListOf<double>({"Any", "Clean", "Very clean", "Strict"}, {0.0, 0.5, 0.7, 0.85},
                                    q.minFit, [n](const double& v) { n->setMinFit(v); })}),
       miniSelect(ctx, {"calendar-range", "window", windowLabel(q.lookbackDays),
                        pickListOf<std::int64_t>(
                            {"6 months", "9 months", "1 year"}, {180, 270, 365}, q.lookbackDays,
                            [n](const std::int64_t& v) { n->setLookbackDays(v); })}),
       miniSelect(ctx, {"arrow-up-down", "sort", channelSortLabel(q.sort),
                        pickListOf<std::string>({"Position", "Cleanliness", "Price", "Change"},
                                                {"position", "fit", "ltp", "change"}, q.sort,
                                                [n](const std::string& v) { n->setSort(v); })})},
      {.spacing = 8});
  // Four controls side by side can be wider than a phone, so the row scrolls sideways, and just in
  // that direction, leaving vertical drags to the page.
  return ui::scroll(row, {.vertical = false, .horizontal = true});
}

// The band's short name lands in the middle of a sentence, hence the lower case.
Gtk::Widget* emptyPrompt(const std::string& band) {
  return range_scan::emptyCard("search-x", "No stocks here right now",
                               "No clean channels currently sit " +
                                   class_scan::lowerCase(channelBandShort(band)) +
                                   " in their range. Try a looser cleanliness or a different "
                                   "window.");
}

Gtk::Widget* pageSkeleton() {
  return ui::column({range_scan::shimmerBlock(40), ui::gap(12), range_scan::shimmerBlock(44),
                     ui::gap(12), range_scan::shimmerBlock(60), ui::gap(12),
                     range_scan::listSkeleton()});
}

}  // namespace

// The header merely declares the two memory types, and make_shared needs them complete, so the
// constructor is defined here, below the includes.
ParallelChannelPage::ParallelChannelPage()
    : railMemory_(std::make_shared<SlideMemory>()),
      sectorMemory_(std::make_shared<BIPillRowMemory>()) {}

// Returns false when the page hasn't been built yet, as there is no container to reach the
// notifier through. True means that a refresh was started, not that it has finished.
bool ParallelChannelPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(channelProvider).refresh();
  return true;
}

Gtk::Widget* ParallelChannelPage::buildPhone(ui::BuildContext& ctx) {
  // Kept for refresh(), and set again with each build. The pull handler further down captures the
  // local copy, so it doesn't need the page itself.
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  Gtk::Widget* bar = range_scan::scannerAppBar(this, "Parallel Channel",
                                               "Find stocks at the edge of their channel", kAbout);
  auto rail = railMemory_;
  auto sectors = sectorMemory_;
  Gtk::Widget* body = ui::consumer(ctx, [rail, sectors](ui::BuildContext& c) -> Gtk::Widget* {
    const ChannelState& s = c.watch(channelProvider);
    ChannelNotifier* n = &c.notifier(channelProvider);
    // The skeleton and the error card replace the column just when there is no result to show;
    // with one in hand, a reload or a failed discovery leaves it standing. Loading is tested
    // first, so a retry shows the skeleton even if the earlier error is still set.
    if (s.isLoadingDiscovery && !s.result) return pageSkeleton();
    if (s.discoveryError && !s.result) {
      return range_scan::errorCard(*s.discoveryError, [n] { n->loadAndScan(); });
    }
    const std::int64_t total = s.result ? s.result->totalCount() : 0;
    ui::Children parts{headerLine(total), ui::gap(12)};
    // The label callback holds its own copy of the result, since it may run after the state behind
    // `s` has changed. Without a result each band counts 0, so the rail is complete from the
    // start.
    parts.push_back(
        AppPillRail{.items = kChannelBands,
                    .selected = s.active,
                    .labelOf =
                        [r = s.result](const std::string& band) {
                          return railLabel(band, r ? r->countFor(band) : 0);
                        },
                    .onSelected = [n](const std::string& band) { n->setActiveBand(band); },
                    .accentOf = [](const std::string& band) { return channelBandColor(band); },
                    .fullWidth = true,
                    .memory = rail}
            .build());
    parts.push_back(ui::gap(10));
    parts.push_back(range_scan::blurb(bandIcon(s.active), channelBandBlurb(s.active),
                                      channelBandColor(s.active)));
    if (s.discovery && !s.discovery->sectors.empty()) {
      std::vector<std::string> values{""};
      for (const ChannelSector& sector : s.discovery->sectors) values.push_back(sector.slug);
      // Copied for the label callback, which can outlive this build and looks sectors up by slug.
      const ChannelDiscovery discovery = *s.discovery;
      parts.push_back(ui::gap(12));
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = values,
          .selected = s.query.sector.value_or(""),
          .label =
              [discovery](const std::string& slug) {
                // The empty slug is the entry for no sector filter. It goes into the query as
                // nullopt, and a query without a sector selects this entry again.
                if (slug.empty()) return std::string("All sectors");
                const ChannelSector* sector = discovery.sectorBySlug(slug);
                // A slug that discovery doesn't list is shown as it is.
                return sector ? sector->displayName : slug;
              },
          .onSelected =
              [n](const std::string& slug) {
                ui::Haptics::selectionClick();
                n->setSector(slug.empty() ? std::nullopt : std::optional<std::string>(slug));
              },
          .memory = sectors}
                          .build());
    }
    parts.push_back(ui::gap(12));
    parts.push_back(filterRow(c, s, n));
    parts.push_back(ui::gap(16));
    // `rows` is a reference, so the case without a result needs an empty list that outlives the
    // expression; one static list serves every build.
    static const std::vector<ChannelRow> kNone;
    const std::vector<ChannelRow>& rows = s.result ? s.result->listFor(s.active) : kNone;
    // During a scan the spinner takes the place of the count, which would still be that of the
    // result already held.
    Gtk::Widget* trailing = s.isScanning ? ui::spinner(14, kBrandGreen)
                                         : ui::text(std::to_string(rows.size()) + " stocks",
                                                    AppTextStyle::text12Medium().textTertiary());
    parts.push_back(
        ui::row({ui::text(channelBandTitle(s.active), AppTextStyle::text15SemiBold().textPrimary()),
                 ui::spacer(), trailing}));
    parts.push_back(ui::gap(10));
    return ui::column(parts);
  });

  // The card builder may run after this build has returned, so it owns a copy of the context. It
  // is mutable because channelCard takes the context by non-const reference.
  ui::BuildContext outer = ctx;
  ChannelNotifier* n = &ctx.notifier(channelProvider);
  // The list changes only with what it shows: a rescan that brings the same rows keeps the cards.
  Gtk::Widget* list = range_scan::listRegion<ChannelRow>(
      ctx,
      [](ui::BuildContext& c) { return range_scan::activeListViewOf(c.watch(channelProvider)); },
      range_scan::cardListParts<ChannelRow>(n, emptyPrompt, [outer](const ChannelRow& row) mutable {
        return channelCard(outer, row);
      }));

  Gtk::Widget* scroller =
      ui::scroll(ui::padding(ui::column({body, list}), Insets::only(12, 16, 24, 16)));
  // `done` travels on to the notifier, which ties the end of the pull to the refresh and not to
  // the gesture.
  Gtk::Widget* pull = range_scan::pullToRefresh(scroller, [pc](std::function<void()> done) {
    pc->notifier(channelProvider).refresh(std::move(done));
  });
  // The bar stands outside the scroller and so stays in place while filters and cards scroll
  // together.
  return ui::column({bar, ui::expanded(pull)});
}

}  // namespace veltaro::parallel_channel

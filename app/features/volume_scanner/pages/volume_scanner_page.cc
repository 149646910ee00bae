/*
 * Builds the scanner's phone and desktop screens and turns taps, pulls and tab changes into calls
 * on the scanner notifier. The page holds the chosen tab and the market status, while lists and
 * filters live in the notifier, which outlasts it. Changes of status, state or tab lead to
 * syncPolling, which starts or stops the 60-second poll, and a tick of that poll goes back to the
 * notifier as a live reload. start() must run before the poll can work, as it sets the container
 * and opens the two feeds that dispose() closes.
 */
#include "app/features/volume_scanner/pages/volume_scanner_page.h"

#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"
#include "app/features/scanner_views/widgets/scanner_sector_pills.h"
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"
#include "app/features/volume_scanner/widgets/volume_desk.h"
#include "app/features/volume_scanner/widgets/volume_phone.h"
#include "app/features/volume_scanner/widgets/volume_spike_alert_sheet.h"

namespace veltaro {

namespace {

// Built on the first call and kept for the rest of the run, so the returned reference stays valid
// for sheets that are opened later.
const ScannerEducation& education() {
  static const ScannerEducation e{
      .title = "Volume Scanner",
      .subtitle = "Find stocks trading much more than usual.",
      .icon = "audio-lines",
      .whatItIs =
          "Volume means how many shares are bought and sold. Every stock has a normal "
          "amount it trades on a usual day. This tool shows the stocks trading far above "
          "that normal amount today. When that happens, a lot more people than usual are "
          "trading the stock.",
      .howToRead =
          "Each stock shows how many times its normal volume it is trading at. For "
          "example, \"3x normal\" means three times its usual amount. The bar shows "
          "today next to the average. Green means the price went up, red means it went "
          "down. A bigger number means more unusual interest.",
      .beginnerNote =
          "High volume tells you something is going on. It does not tell you to buy "
          "or sell. Heavy buying and heavy selling both show up as high volume. So "
          "always look at the price and the chart first.",
      .traderNote =
          "Use \"Fine-tune\" to set how big a spike counts, how many days make the "
          "average, and whether the price went up or down. The \"Trend\" tab shows "
          "stocks that traded high on many days in a row, not just once.",
      .glossary = {
          {"Volume", "How many shares were traded. High volume means a lot of activity."},
          {"Average volume", "The usual amount a stock trades over the last few days."},
          {"x normal",
           "How many times above its usual amount a stock is trading. 3x is "
           "three times."},
          {"Green / red day", "Green means the price closed higher. Red means it closed lower."}}};
  return e;
}

// The tab header's height, the same pinned at the top as in its place in the list.
constexpr int kTabHeaderHeight = 62;

// Index 0 is the spike tab and 1 the trend tab. selectTab and VolumeLivePoll::wanted use the same
// numbers, so the order of the labels cannot change alone.
Gtk::Widget* tabHeader(int tab, std::function<void(int)> select) {
  ui::Children tabs;
  const char* labels[] = {"Spiking now", "Trend"};
  for (int i = 0; i < 2; ++i) {
    const bool on = i == tab;
    Gtk::Widget* face = ui::box(
        ui::center(ui::text(
            labels[i], (on ? AppTextStyle::text13SemiBold() : AppTextStyle::text13Medium())
                           .color(on ? AppColors::textPrimary() : AppColors::textSecondary()))),
        BoxStyle{.color = on ? AppColors::surface() : Color::transparent(),
                 .radius = 10,
                 .padding = Insets::symmetric(10, 9),
                 .shadows = on ? std::vector<Shadow>{Shadow{
                                     .color = Color::argb(0x14000000), .dy = 1, .blur = 6}}
                               : std::vector<Shadow>{}});
    // `i` is captured by value; by reference, the tap would read a loop variable that no longer
    // exists.
    tabs.push_back(
        ui::expanded(ui::tap(face, [select, i] { select(i); },
                             {.name = i == 0 ? "volume-tab-spiking" : "volume-tab-trend"})));
  }
  // On the page's background, so the list scrolling under the pinned header does not show.
  // Its height is in the phone's scaled units.
  const int height = scaledPx(kTabHeaderHeight);
  // The bar is centred in the header: at a scale of 1, 62 less 50 leaves 12, so 6 above and 6
  // below. Dividing by 2.0 keeps the half when scaling gives an odd difference.
  const int bar = scaledPx(50);
  return ui::sized(ui::box(ui::sized(ui::box(ui::row(tabs, {.spacing = 4}),
                                             BoxStyle{.color = AppColors::card(),
                                                      .radius = 12,
                                                      .padding = Insets::all(4),
                                                      .border = Border{1, AppColors::border()}}),
                                     -1, bar),
                           BoxStyle{.color = AppColors::background(),
                                    .padding = Insets::symmetric(0, (height - bar) / 2.0)}),
                   -1, height);
}

}  // namespace

VolumeScannerPage::VolumeScannerPage(std::shared_ptr<TimerSource> timers)
    : poll_(
          [this] {
            // container_ is null until start() or a build sets it, so it is read at each tick and
            // not when the page is constructed.
            if (!mounted() || container_ == nullptr) return;
            const VolumeScannerState& s = container_->read(volumeScannerProvider);
            // Tab, mode and a running load are checked again at the tick. A reload sent during a
            // running one would overtake it and drop its reply.
            if (VolumeLivePoll::tickLoads(tab_.value(), s))
              container_->notifier(volumeScannerProvider).refreshToday();
          },
          timers),
      sectorPills_(std::make_shared<BIPillRowMemory>()),
      thresholdField_(std::make_shared<DeskScanNumberRowState>()),
      periodField_(std::make_shared<DeskScanNumberRowState>()) {}

VolumeScannerPage::~VolumeScannerPage() = default;

void VolumeScannerPage::start(ui::BuildContext& ctx) {
  // Set before the feeds open, because syncPolling does nothing while it is null.
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  // Every change of the market status or of the scanner's state checks the poll again.
  marketFeed_ = c->listen(
      marketSummaryStreamProvider,
      [this](const std::optional<MarketSummary>& summary) {
        // No summary becomes no status, which the poll takes as not open. The value is set before
        // syncPolling, which reads it.
        marketStatus_.set(summary ? std::optional<std::string>(summary->marketStatus)
                                  : std::nullopt);
        syncPolling();
      },
      true);
  stateFeed_ =
      c->listen(volumeScannerProvider, [this](const VolumeScannerState&) { syncPolling(); });
  // Judges the poll once on the state as it stands, without waiting for a first change. An extra
  // sync does no harm, since it keeps a timer that already runs.
  syncPolling();
  // After the first frame: yesterday's lists go, then today's live spikes load when none are held.
  Glib::signal_idle().connect_once([c, alive = lifetime()] {
    // The page can be gone before the idle call comes, hence the lifetime check and the captured
    // container in place of `this`.
    if (!alive.alive()) return;
    auto& n = c->notifier(volumeScannerProvider);
    // Must come before ensureTodayLoaded. The other way round, yesterday's list would count as
    // held, no load would start, and the list would then be wiped.
    n.maybeRefreshForNewDay();
    n.ensureTodayLoaded();
  });
}

// Stopping the poll is not enough by itself: a feed left open would call syncPolling again and
// could restart the timer.
void VolumeScannerPage::dispose() {
  poll_.stop();
  marketFeed_.close();
  stateFeed_.close();
  spikeFrame_.dispose();
  trendFrame_.dispose();
}

void VolumeScannerPage::syncPolling() {
  if (container_ == nullptr) return;
  const VolumeScannerState& s = container_->read(volumeScannerProvider);
  // With status "open", tab 0 and the live view the timer runs. Moving to tab 1, choosing a scan
  // mode or a status of "closed" stops it.
  poll_.sync(VolumeLivePoll::wanted(marketStatus_.value(), tab_.value(), s.mode));
}

void VolumeScannerPage::selectTab(int index) {
  // A tap on the tab already shown does nothing: no haptic, no load.
  if (index == tab_.value() || container_ == nullptr) return;
  ui::Haptics::selectionClick();
  tab_.set(index);
  auto& n = container_->notifier(volumeScannerProvider);
  // The ensure calls send a request only when nothing fitting is held or loading, so going back
  // and forth between tabs does not reload. Tab 0 asks for the live list even while a scan mode is
  // chosen.
  if (index == 1) {
    n.ensureTrendLoaded();
  } else {
    n.ensureTodayLoaded();
  }
  syncPolling();
}

bool VolumeScannerPage::refresh() {
  if (container_ == nullptr) return false;
  ProviderContainer* c = container_;
  const int tab = tab_.value();
  auto& n = c->notifier(volumeScannerProvider);
  // The options come first because their reply can correct the timeframe or direction, and the
  // list is then asked for with the corrected query. `done` also runs when the options fail, so
  // the list reloads in that case too. The callback holds the container and not the page, so it
  // can finish after the page has gone.
  n.loadDiscovery([c, tab] {
    auto& again = c->notifier(volumeScannerProvider);
    if (tab == 1) {
      again.refreshTrend();
    } else if (c->read(volumeScannerProvider).mode == VolumeViewMode::live) {
      again.refreshToday();
    } else {
      again.scan();
    }
  });
  return true;
}

void VolumeScannerPage::openPreview(ui::BuildContext& ctx, const VolumeStockResult& result) {
  ui::Haptics::selectionClick();
  auto& n = ctx.notifier(volumeScannerProvider);
  // Both loads start before the sheet opens and are not waited for; their results reach it through
  // the scanner's state. Either one sends nothing when it already holds data for the current
  // query.
  n.loadSnapshot(result.symbol);
  n.loadSeries(result.symbol);
  // Copied because `result` is only a reference, and the sheet's callback runs after this method
  // has returned.
  const std::string symbol = result.symbol;
  showVolumePreviewSheet(ctx, result, [symbol, alive = lifetime()](bool openDetails) {
    if (!openDetails || !alive.alive()) return;
    StockDetailRoute route;
    route.symbol = symbol;
    route.push();
  });
}

void VolumeScannerPage::openAdvanced(ui::BuildContext& ctx) {
  ui::Haptics::selectionClick();
  const VolumeScannerState& s = ctx.read(volumeScannerProvider);
  // The sheet is built from the loaded options, so there is nothing to open before they arrive.
  if (!s.discovery) return;
  showVolumeAdvancedSheet(ctx, *s.discovery);
}

Gtk::Widget* VolumeScannerPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The tap handlers run long after this call, so they keep their own copy of the context. They
  // are mutable because the sheets take it by non-const reference.
  ui::BuildContext bc = ctx;
  Gtk::Widget* alerts =
      ui::tap(ui::padding(ui::icon("bell", 20, AppColors::textPrimary()), Insets::all(8)),
              [bc]() mutable {
                ui::Haptics::selectionClick();
                showVolumeSpikeAlertSheet(bc);
              },
              {.tooltip = "Volume spike alerts", .name = "volume-alerts"});
  Gtk::Widget* learn =
      ui::tap(ui::padding(ui::icon("circle-help", 20, AppColors::textPrimary()), Insets::all(8)),
              [bc]() mutable { showScannerLearnSheet(bc, education()); },
              {.tooltip = "Learn", .name = "volume-learn"});
  // Only this body is rebuilt when the state, the status or the tab changes. The app bar and the
  // scroller around it are built once per buildPhone call.
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    const auto& status = c.watch(marketStatus_);
    const int tab = c.watch(tab_);
    // The callbacks below keep this pointer. That holds because the provider is kept for the life
    // of its scope and is not dropped with the page.
    VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
    if (!s.discovery) {
      if (s.isLoadingDiscovery) return ScannerLoadingCard{.message = "Loading scanner..."}.build();
      if (s.discoveryError) {
        return ScannerErrorCard{.title = "Scanner could not load",
                                .message = *s.discoveryError,
                                .onRetry = [n] { n->loadDiscovery(); }}
            .build();
      }
      return ui::gap(0);
    }
    ui::BuildContext bc = c;
    ui::Children parts = {
        ScannerHero{.icon = "audio-lines",
                    .title = "Spot unusual trading volume",
                    .subtitle = "Stocks trading well above their usual volume.",
                    .onLearn = [bc]() mutable { showScannerLearnSheet(bc, education()); }}
            .build(),
        ui::gap(12)};
    // Without sectors both the pills and their gap are left out. The pills are made anew on each
    // rebuild, so their memory belongs to the page.
    if (!s.discovery->sectors.empty()) {
      parts.push_back(ScannerSectorPills{.sectors = s.discovery->sectors,
                                         .selected = s.query.sector,
                                         .pick = [n](const auto& o) { n->setSector(o); },
                                         .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(6));
    }
    // Reserves the header's place in the list. The height must equal the one tabHeader gives
    // itself, or the header would cover the content below or leave a strip empty.
    parts.push_back(ui::pinnedHeaderSlot(tabPlace_, scaledPx(kTabHeaderHeight)));
    parts.push_back(ui::gap(8));
    VolumePhoneActions a{
        .setViewMode = [n](VolumeViewMode m) { n->setViewMode(m); },
        .applyQuickScan = [n](VolumeQuickScan q) { n->applyQuickScan(q); },
        .openAdvanced = [this, bc]() mutable { openAdvanced(bc); },
        .openPreview = [this, bc](const VolumeStockResult& r) mutable { openPreview(bc, r); },
        .refreshToday = [n] { n->refreshToday(); },
        .refreshScan = [n] { n->refreshScan(); },
        .refreshTrend = [n] { n->refreshTrend(); }};
    // The same exact "open" test as the poll's, so the tab and the poll agree on whether the
    // market is open.
    parts.push_back(tab == 1 ? volumeTrendTab(s, a)
                             : volumeSpikingNowTab(s, status && *status == "open", a));
    return ui::column(parts);
  });
  // The cast is not checked at run time: it relies on ui::scroll returning a ScrolledWindow.
  auto* scroller =
      static_cast<Gtk::ScrolledWindow*>(ui::scroll(ui::padding(body, Insets::symmetric(16, 12))));
  ProviderContainer* pc = container_;
  auto* list = ui::refreshable(scroller, [this, pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    // Tab and mode are both fixed at the pull, so the list that was pulled is the one reloaded,
    // even if the user switches while the options load.
    const int tab = tab_.value();
    const bool live = pc->read(volumeScannerProvider).mode == VolumeViewMode::live;
    auto& n = pc->notifier(volumeScannerProvider);
    n.loadDiscovery([pc, tab, live, done] {
      auto& again = pc->notifier(volumeScannerProvider);
      // Passed on as the list load's `done`, so the pull ends after the second request and not
      // after the options. The notifier also calls it for an overtaken reply, which keeps the
      // indicator from hanging.
      auto finish = [done] {
        ui::Haptics::lightImpact();
        if (done) done();
      };
      if (tab == 1) {
        again.refreshTrend(finish);
      } else if (live) {
        again.refreshToday(finish);
      } else {
        again.scan(finish);
      }
    });
  });
  list->setIndicatorColour(kVolumeGreen);
  // Has its own consumer that watches the tab alone, so new rows or prices do not rebuild the
  // header.
  Gtk::Widget* header = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return tabHeader(c.watch(tab_), [this](int i) { selectTab(i); });
  });
  // tabPlace_ is the same object given to pinnedHeaderSlot above; it ties the floating header to
  // its place in the list.
  return ui::box(
      ui::column({customAppBar({.title = "Volume Scanner",
                                .subtitle = "Where the crowd is trading today",
                                .actions = {alerts, learn}}),
                  ui::expanded(ui::pinnedHeaderOver(list, scroller, header, tabPlace_))}),
      BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* VolumeScannerPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext bc = ctx;
  // The host receives addresses of page members, so the desk widgets must not outlive the page.
  // Tab changes come back through selectTab, so loads and polling follow the same path as on the
  // phone.
  return volumeDeskPage(ctx,
                        VolumeDeskHost{.tab = &tab_,
                                       .marketStatus = &marketStatus_,
                                       .spikeFrame = &spikeFrame_,
                                       .trendFrame = &trendFrame_,
                                       .thresholdField = thresholdField_,
                                       .periodField = periodField_,
                                       .selectTab = [this](int i) { selectTab(i); },
                                       .openAlerts = [bc]() mutable { showVolumeDeskAlerts(bc); }});
}

}  // namespace veltaro

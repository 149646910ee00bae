/*
 * Draws one level scanner as a phone page or a desktop frame from the state of a single notifier,
 * and turns taps into calls on that notifier. Building reads the state through watched regions, so
 * a filter, a reply or an error shows up by a rebuild and not by code that edits widgets. Options
 * come first: until they are loaded, both layouts show a loading or failure view, and afterwards
 * an idle state starts a scan by itself. Callbacks that can outlive a build hold the container,
 * the notifier or a lifetime token, and those that touch the page later check the token first.
 * start() sets up the live refresh and dispose() takes it down again.
 */
#include "app/features/market_scanners/pages/market_scanner_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_scanners/models/level_views.h"
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"
#include "app/features/market_scanners/utils/level_labels.h"
#include "app/features/market_scanners/widgets/level_scanner_widgets.h"
#include "app/features/scanner_views/utils/live_refresh_mixin.h"
#include "app/features/scanner_views/widgets/live_refresh_route.h"
#include "app/features/scanner_views/widgets/results_scroll.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

namespace {

// Holds pointers to string literals, which live as long as the program, so a copy is cheap and
// never dangles.
struct KindCopy {
  const char* subtitle;
  const char* icon;
  const char* about1;
  const char* about2;
};

// The support and resistance text stands after the switch, so the function returns on every path.
// Without a default label, a compiler can still warn when a new kind has no case.
KindCopy copyOf(MarketScannerKind kind) {
  switch (kind) {
    case MarketScannerKind::pivot:
      return {"Key price levels", "crosshair",
              "Pivot Points mark the support and resistance prices for the week or month, worked "
              "out from the last period's high, low and close.",
              "Use it to spot stocks resting on a level, or breaking past one. A breakout pushes "
              "above resistance (R1); a breakdown slips below support (S1). Tap any stock to see "
              "its full ladder of levels."};
    case MarketScannerKind::capitalization:
      return {"Stocks by company size", "building-2", "This groups the market by company size.",
              "Large is worth 25 Arba or more, Medium is 5\u201325 Arba, and Small is under 5 "
              "Arba (1 Arba = Rs 1 billion). Pick the sizes you want and sort by total value, "
              "free float or share count. Only ordinary shares are counted."};
    case MarketScannerKind::fibonacci:
      return {"Stocks near key levels", "ruler",
              "These are the price levels where a move often pauses or turns around, measured "
              "across a recent up or down move.",
              "It finds stocks resting right on one of those levels. Pullback looks for prices "
              "easing back inside the move; Breakout looks beyond it. A closer setting means the "
              "price has to sit nearer the level."};
    case MarketScannerKind::supportResistance:
      break;
  }
  return {"Price floors & ceilings", "layers",
          "Support & Resistance are the price levels a stock has bounced off before \u2014 the "
          "more times it touched, the stronger the level.",
          "Support sits below the current price, resistance above. Some levels come from the "
          "52-week high/low or a recent swing instead of repeat touches. Tap a stock to see its "
          "nearest supports and resistances."};
}

// The desktop results set a chart label and a chart action only when this holds.
bool hasChart(MarketScannerKind kind) {
  return kind != MarketScannerKind::capitalization;
}

}  // namespace

// The filter memory belongs to the page and goes to the phone widgets as a raw pointer, so it must
// outlive them across the rebuilds of the phone body.
MarketScannerPage::MarketScannerPage(MarketScannerKind kind)
    : kind_(kind), filterMemory_(std::make_shared<LevelFilterMemory>()) {}

// Defined here and not in the header, where LiveRefreshMixin is only declared: the unique_ptr
// needs the complete type to delete it.
MarketScannerPage::~MarketScannerPage() = default;

std::string MarketScannerPage::screenName() const {
  return "MarketScannerPage." + std::string(marketScannerKindName(kind_));
}

// Answers false until start() or a build has stored the container. It reads the state without
// watching it, so a change of the flag has to be passed on by the listener set up in start().
bool MarketScannerPage::liveRefreshEnabled() const {
  return kind_ == MarketScannerKind::pivot && container_ != nullptr &&
         container_->read(marketScannerProvider(kind_)).query.isLive;
}

// Must run before live refresh can work: it stores the container that liveRefreshEnabled() reads,
// then creates the mixin, and only then listens for the live flag, whose listener uses the mixin.
void MarketScannerPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  const MarketScannerKind kind = kind_;
  live_ = std::make_unique<LiveRefreshMixin>(
      *c, LiveRefreshMixin::Host{.enabled = [this] { return liveRefreshEnabled(); },
                                 .refresh =
                                     [c, kind](std::function<void()> done) {
                                       // Turning live mode on has just scanned: the first refresh
                                       // does not start a second scan beside it.
                                       if (!c->read(marketScannerProvider(kind)).isScanning) {
                                         c->notifier(marketScannerProvider(kind)).scan();
                                       }
                                       // Reports the refresh as done once the scan has been
                                       // started or skipped, without waiting for the reply.
                                       done();
                                     }});
  attachLiveRefreshRoute(*live_, *this);
  // The other kinds never enable live refresh, so they need no listener.
  if (kind_ == MarketScannerKind::pivot) {
    // Remembers the last flag seen, because the listener hears every state change. Going from
    // false to true syncs once; the scanning flag and the reply that follow leave the flag at true
    // and return early.
    auto last = std::make_shared<bool>(c->read(marketScannerProvider(kind_)).query.isLive);
    liveFlag_ = c->listen(marketScannerProvider(kind_), [this, last](const MarketScannerState& s) {
      if (s.query.isLive == *last) return;
      *last = s.query.isLive;
      if (live_) live_->syncLiveRefresh();
    });
  }
}

// Can be called from several regions and on every rebuild: the first call opens the one feed, and
// later calls only watch the value it writes.
bool MarketScannerPage::watchMarketOpen(ui::BuildContext& c) {
  if (!marketOpenFed_) {
    marketOpenFed_ = true;
    marketOpenFeed_ = c.container().listen(
        marketSummaryStreamProvider,
        [this](const auto& summary) {
          // A summary that has not arrived counts as a closed market.
          marketOpen_.set(summary && marketStatusReadsOpen(summary->marketStatus));
        },
        true);
  }
  return c.watch(marketOpen_);
}

// The subscriptions close before the mixin goes, since their listeners use this page and live_.
// marketOpenFed_ stays true, so the feed is not opened again afterwards.
void MarketScannerPage::dispose() {
  marketOpenFeed_.close();
  liveFlag_.close();
  live_.reset();
  frame_.dispose();
}

// Returns false when the page has no container yet and nothing was started. With options loaded it
// rescans and keeps the filters; without them it loads the options, which leads to the first scan.
bool MarketScannerPage::refresh() {
  if (container_ == nullptr) return false;
  auto& n = container_->notifier(marketScannerProvider(kind_));
  if (container_->read(marketScannerProvider(kind_)).discovery)
    n.scan();
  else
    n.loadDiscovery();
  return true;
}

namespace {

// Points `slot` at `widget` until the widget is finalized.
void track(const std::shared_ptr<GtkWidget*>& slot, Gtk::Widget* widget) {
  *slot = widget->gobj();
  // The slot is handed over as a weak pointer on the heap: the page can be gone before the widget
  // is finalized, and the callback must neither touch a freed slot nor keep it alive.
  g_object_weak_ref(
      G_OBJECT(widget->gobj()),
      [](gpointer data, GObject* gone) {
        auto* weak = static_cast<std::weak_ptr<GtkWidget*>*>(data);
        // The comparison matters on a rebuild. When section B is tracked while section A still
        // exists, the slot already points at B, and the late end of A must not clear it.
        if (auto s = weak->lock(); s && *s == reinterpret_cast<GtkWidget*>(gone)) *s = nullptr;
        // A weak reference fires once, so its data is freed here.
        delete weak;
      },
      new std::weak_ptr<GtkWidget*>(slot));
}

}  // namespace

// Starts a scan for the user and follows it to its end with a listener that closes itself. The
// haptics, the scroll and the snack bar hang on this run, so scans started by filters or live
// refresh go without them.
void MarketScannerPage::runScan(ui::BuildContext& ctx) {
  ProviderContainer* c = &ctx.container();
  const MarketScannerKind kind = kind_;
  ui::Haptics::mediumImpact();
  // Read before scan(), so that it tells whether this run began with nothing applied. Only such a
  // run scrolls; a rescan leaves the user's position alone.
  const bool applied = c->read(marketScannerProvider(kind)).hasApplied;
  c->notifier(marketScannerProvider(kind)).scan();
  if (!applied) scrollToResultsAfterFrame();
  // A failed run also says why in a snack bar once it ends.
  auto sub = std::make_shared<ProviderSubscription>();
  // A raw pointer, used in the listener only after the lifetime token has shown that the page
  // still exists.
  Gtk::Widget* anchor = host();
  *sub = c->listen(marketScannerProvider(kind),
                   [this, sub, anchor, applied, alive = lifetime()](const MarketScannerState& s) {
                     // Changes during the scan are passed over. The first state that is no longer
                     // scanning ends the run, whether it brought rows or an error.
                     if (s.isScanning) return;
                     // Scrolls a second time because the first one ran while the section still
                     // showed the scan in progress, and the reply can change its height.
                     if (alive.alive() && !applied) scrollToResultsAfterFrame();
                     if (alive.alive() && s.scanError && anchor != nullptr) {
                       SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), *s.scanError);
                     }
                     if (alive.alive()) ui::Haptics::lightImpact();
                     // Closing is posted, since closing here could destroy the very lambda that is
                     // running. The token is the one that is always alive, so the subscription
                     // ends even when the page has gone.
                     postToMainLoop(LifetimeToken::always(), [sub] { sub->close(); });
                   });
}

void MarketScannerPage::scrollToResultsAfterFrame() {
  // Waits for the idle loop so that a rebuild can first replace the results section; the slots are
  // then read afresh.
  Glib::signal_idle().connect_once([this, alive = lifetime()] {
    if (alive.alive()) scrollToResultsIfHidden();
  });
}

void MarketScannerPage::scrollToResultsIfHidden() {
  // Only the phone layout fills these slots, and they return to null when its widgets go. A run
  // from the desktop layout therefore ends here.
  if (*resultsSection_ == nullptr || *phoneScroller_ == nullptr) return;
  scrollResultsIntoViewIfHidden(Glib::wrap(*resultsSection_),
                                dynamic_cast<Gtk::ScrolledWindow*>(Glib::wrap(*phoneScroller_)),
                                resultsScroll_);
}

// The app bar and the scroller are built once, and only the body inside follows the state, so a
// rebuild does not replace the scroller.
Gtk::Widget* MarketScannerPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  const KindCopy copy = copyOf(kind_);
  auto* info = ui::tap(ui::padding(ui::icon("info", 20, AppColors::textPrimary()), Insets::all(8)),
                       {}, {.tooltip = "About this scanner", .name = "About this scanner"});
  const MarketScannerKind kind = kind_;
  // The button is captured as the anchor of the sheet. Its own signal owns the handler, so the
  // pointer is valid whenever the handler runs.
  info->signal_clicked().connect([info, about = std::string(copy.about1) + "\n\n" + copy.about2] {
    ui::Haptics::selectionClick();
    showPremiumDisclaimerBottomSheet(info, about, false);
  });
  Gtk::Widget* bar = customAppBar(
      {.title = marketScannerKindTitle(kind_), .subtitle = copy.subtitle, .actions = {info}});
  Gtk::Widget* scroller = ui::scroll(ui::padding(phoneBody(ctx), Insets::symmetric(16, 12)));
  track(phoneScroller_, scroller);
  ProviderContainer* pc = container_;
  auto* list = ui::refreshable(scroller, [pc, kind](std::function<void()> done) {
    // The options again (filters back to their defaults), then one scan.
    ui::Haptics::mediumImpact();
    // Captures the container and not the page, so a refresh that ends after the page has gone
    // touches no member of it.
    pc->notifier(marketScannerProvider(kind)).refresh([done = std::move(done)] {
      ui::Haptics::lightImpact();
      if (done) done();
    });
  });
  return ui::column({bar, ui::expanded(list)});
}

// No scan applied, none running and nothing shown (after a reset of the filters): one scan after
// this frame, unless the page is gone or one has started by then.
void MarketScannerPage::scanAfterFrameIfIdle(const MarketScannerState& s) {
  if (!s.discovery || s.hasApplied || s.isScanning || s.response) return;
  // Called while a region builds, and scan() changes the state that region watches, so the scan
  // has to wait until the build is over.
  Glib::signal_idle().connect_once([pc = container_, kind = kind_, alive = lifetime()] {
    if (!alive.alive() || pc == nullptr) return;
    auto& notifier = pc->notifier(marketScannerProvider(kind));
    const MarketScannerState& now = notifier.state();
    // Checked again on the current state, because several builds can queue several callbacks. The
    // first one starts the scan and the next one finds it running.
    if (!now.hasApplied && !now.isScanning && !now.response) notifier.scan();
  });
}

Gtk::Widget* MarketScannerPage::phoneBody(ui::BuildContext& ctx) {
  const MarketScannerKind kind = kind_;
  return ui::consumer(ctx, [this, kind](ui::BuildContext& c) -> Gtk::Widget* {
    const MarketScannerState& s = c.watch(marketScannerProvider(kind));
    MarketScannerNotifier& n = c.notifier(marketScannerProvider(kind));
    MarketScannerNotifier* np = &n;
    // These views appear only while there are no options at all. A reload that fails later keeps
    // the filters and results on screen.
    if (!s.discovery) {
      if (s.isLoadingDiscovery) return levelLoadingCard("Loading scanner...");
      if (s.discoveryError) {
        return levelErrorCard("Scanner could not load", *s.discoveryError,
                              [np] { np->loadDiscovery(); });
      }
      return ui::gap(0);
    }
    // The callbacks below run after this build has returned, so they take a copy of the context
    // and not a reference to it.
    ui::BuildContext bc = c;
    const bool marketOpen = watchMarketOpen(c);
    scanAfterFrameIfIdle(s);
    Gtk::Widget* results = levelResultsSection(
        s, n,
        [bc, kind](const MarketScannerRow& row) mutable { showLevelStockSheet(bc, kind, row); },
        [this, bc]() mutable { runScan(bc); }, filterMemory_.get());
    // Each rebuild makes a new section, so the slot is pointed at it every time.
    track(resultsSection_, results);
    return ui::column(
        {levelPhoneFilters(bc, s, n, marketOpen, filterMemory_), ui::gap(16), results});
  });
}

Gtk::Widget* MarketScannerPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  const MarketScannerKind kind = kind_;
  ProviderContainer* pc = container_;
  // Each part of the frame follows the scanner's state in a region of its own: a scan or a live
  // push rebuilds the results alone and the table shown takes the new rows.
  DeskScannerFrame<MarketScannerRow>::LiveFields live;
  live.fixed.title = marketScannerKindTitle(kind);
  live.fixed.icon = copyOf(kind).icon;
  live.fixed.accent = Color::hex(0x009E72);
  // Makes the same choice as refresh(), but through the container, so it needs no page.
  live.fixed.onRefresh = [pc, kind] {
    auto& n = pc->notifier(marketScannerProvider(kind));
    if (n.state().discovery) {
      n.scan();
    } else {
      n.loadDiscovery();
    }
  };
  live.freshness = [this, kind](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const MarketScannerState& s = c.watch(marketScannerProvider(kind));
    const bool marketOpen = watchMarketOpen(c);
    if (!s.response) return std::nullopt;
    // Goes by the reply and not by the query: after live mode is switched on, the old reply keeps
    // its date until a live one lands.
    if (kind == MarketScannerKind::pivot && s.response->live) {
      return DeskScanFreshness{
          .live = true, .marketOpen = marketOpen, .asOf = s.response->fetchedAt};
    }
    return DeskScanFreshness{.live = false, .asOf = s.response->date};
  };
  live.filters = [this, kind](ui::BuildContext& c) -> ui::Children {
    const MarketScannerState& s = c.watch(marketScannerProvider(kind));
    const bool marketOpen = watchMarketOpen(c);
    // The skeleton is for the first load only; a reload keeps the filters in place. When the
    // options failed, this region stays empty and the results region shows the error.
    if (s.isLoadingDiscovery && !s.discovery) return {deskScanFilterSkeleton()};
    if (!s.discovery) return {};
    return levelDeskFilters(s, c.notifier(marketScannerProvider(kind)), marketOpen);
  };
  live.onReset = [kind](ui::BuildContext& c) -> std::function<void()> {
    // An empty function means there is nothing to reset to yet. Watching the state makes the
    // action appear once the options land.
    if (!c.watch(marketScannerProvider(kind)).discovery) return {};
    MarketScannerNotifier* n = &c.notifier(marketScannerProvider(kind));
    return [n] {
      n->resetFilters();
      // A reset leaves no scan applied, so nothing would be debounced; the scan is asked for here.
      n->scan();
    };
  };
  live.results = [this, kind](ui::BuildContext& c) {
    const MarketScannerState& s = c.watch(marketScannerProvider(kind));
    MarketScannerNotifier* n = &c.notifier(marketScannerProvider(kind));
    const MarketScannerQuery& q = s.query;
    ui::BuildContext bc = c;
    scanAfterFrameIfIdle(s);

    DeskScanResults<MarketScannerRow> r;
    if (s.discovery && s.response) r.rows = s.response->results;
    // Options without a reply or an error count as loading even before the scan has started, so
    // the moment between the two does not flash an empty table.
    r.loading =
        (s.isLoadingDiscovery && !s.discovery) || (s.discovery && !s.response && !s.scanError);
    // With a reply at hand the rows stay visible during the next scan.
    r.refreshing = s.isScanning && s.response;
    // An options error is passed on only while there are no options. Each of the two errors gets
    // its own retry: loading the options, or a scan that reports its failure.
    r.showFailure(
        s.discovery ? std::nullopt : s.discoveryError, [n] { n->loadDiscovery(); }, s.scanError,
        [this, bc]() mutable { runScan(bc); });
    r.asOf = s.lastUpdated;
    const LevelEmptyAction action = levelEmptyAction(kind, q);
    DeskEmpty empty{.icon = "search-x",
                    .title = levelCountTitle(kind, q, 0),
                    .actionLabel = levelEmptyActionLabel(action)};
    // The action and the mode are copied, since q refers to provider state that can have changed
    // by the time of the click.
    empty.onAction = [n, action, mode = q.mode] {
      switch (action) {
        case LevelEmptyAction::nearBandWide:
          n->setNearBand(0, 8);
          break;
        case LevelEmptyAction::anyLevel:
          n->setMode(mode);
          break;
        case LevelEmptyAction::anyMove:
          n->setSwingSize("all");
          break;
        case LevelEmptyAction::allLevels:
          n->setPivotLevel(std::nullopt);
          break;
        case LevelEmptyAction::allStocks:
          n->setSignal(std::nullopt);
          break;
        case LevelEmptyAction::allSectors:
          n->setSector(std::nullopt);
          break;
        case LevelEmptyAction::reset:
          // The setters above scan by themselves after the debounce, while a reset has to be
          // followed by a scan.
          n->resetFilters();
          n->scan();
          break;
      }
    };
    r.emptyAfter = empty;
    // The full count of matches, which can exceed the rows sent. Without a reply the label falls
    // back to the count it is given.
    const std::optional<std::int64_t> total =
        s.response ? std::optional<std::int64_t>(s.response->total()) : std::nullopt;
    r.countLabel = [kind, q, total](std::size_t count) {
      return levelCountTitle(kind, q, total.value_or(static_cast<std::int64_t>(count)));
    };
    if (s.discovery) r.subtitle = levelQueryDetail(kind, q);
    if (kind == MarketScannerKind::capitalization && s.discovery) {
      r.actions = {
          DeskDropdown<std::string>{.options = {{.value = "desc", .label = "Biggest first"},
                                                {.value = "asc", .label = "Smallest first"}},
                                    .selected = q.direction == "asc" ? "asc" : "desc",
                                    .onChanged =
                                        [n](const std::string& v) {
                                          // Two changes in a row still give one scan, as the
                                          // second restarts the 320 ms wait.
                                          n->setSort("marketCap");
                                          n->setDirection(v);
                                        },
                                    .icon = "arrow-up-down"}
              .build()};
      // The menu shows the order: a result in the same order leaves it (and its open list) alone.
      r.headerKey = "order:" + std::string(q.direction == "asc" ? "asc" : "desc");
    }
    // If 500 rows arrive for a total of 1200, the footnote reads "First 500 of 1200" and the title
    // counts 1200. When all rows arrived there is no footnote.
    if (s.response && static_cast<std::int64_t>(s.response->results.size()) < s.response->total()) {
      r.footnote = "First " + std::to_string(s.response->results.size()) + " of " +
                   std::to_string(s.response->total());
    }
    // Copied for the columns callback, which is called with a width later on and must not depend
    // on state that has moved on.
    const std::optional<MarketScannerResponse> response = s.response;
    const DeskPalette& p = DeskPalette::of();
    r.columnsFor = [kind, response, p](double width) {
      return levelDeskColumns(kind, response, width, p);
    };
    r.symbolOf = [](const MarketScannerRow& row) { return row.symbol(); };
    // Changes with the sort and the direction but not with the other filters, so a rescan in the
    // same order keeps its key.
    r.tableKey = std::string(marketScannerKindName(kind)) + "-" + q.sort + "-" + q.direction;
    r.detailTitle = kind == MarketScannerKind::capitalization ? "Company" : "Signal";
    r.detail = [kind](ui::BuildContext& dc, const MarketScannerRow& row) {
      return levelDeskWhy(dc, kind, row);
    };
    if (hasChart(kind)) {
      r.chartLabel = "Levels on chart";
      // The host is looked up at the click, not at the build.
      r.onChart = [this, bc, kind](const MarketScannerRow& row) mutable {
        showLevelsChartDialog(host(), bc, kind, row);
      };
    }
    // Selecting the same stock again sends no new request, as the notifier fetches each stock's
    // levels once.
    r.onSelected = [n](const MarketScannerRow& row) { n->loadDetail(row.symbol()); };
    r.rowHeight = 44;
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro

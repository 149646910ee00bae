/*
 * Lists accumulating brokers from a list of this page's own, chosen by period, quantity band and
 * sub-index. Period and band are stored in choices_ and then sent with fetch(); the sub-index only
 * narrows the rows already loaded, and the phone's sort only reorders them. Desktop and phone read
 * the same choices and list, and further pages are added through loadMore().
 */
#include "app/features/broker_tools/pages/slow_accumulation_page.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"

#include <algorithm>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"
#include "app/features/desk_smart_money/widgets/sm_flow_views.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {
constexpr Color kAccent = Color::hex(0x009E72);

// This page's own list: the market-wide screen's queries never land in it.
const NotifierProvider<AccDistNotifier>& slowList() {
  return accDistProvider(AccDistScope::slowAccumulation());
}
}  // namespace

// Built once and kept for the whole run. The controls and deskView() identify a band by its
// position here, with the unbounded "All" at position 0.
const std::vector<AccBandOption>& accBandOptions() {
  static const std::vector<AccBandOption> kOptions = [] {
    std::vector<AccBandOption> out = {{std::nullopt, "All"}};
    for (const AccQtyBand& b : standardAccQtyBands()) out.push_back({b, b.label});
    return out;
  }();
  return kOptions;
}

// These memories belong to the page and are passed to each new build of the controls, so they
// outlast the widgets that use them.
SlowAccumulationPage::SlowAccumulationPage()
    : pills_(std::make_shared<BIPillRowMemory>()),
      periodThumb_(std::make_shared<BISegmentMemory>()),
      bandThumb_(std::make_shared<BISegmentMemory>()) {}

// Sends the period and band held in choices_, so a handler must set its change before it calls
// this. An empty band asks for all quantities.
void SlowAccumulationPage::fetch() {
  if (container_ == nullptr) return;
  const Choices& c = choices_.value();
  container_->notifier(slowList()).fetchAccumulators(c.timeframe, std::nullopt, c.band);
}

void SlowAccumulationPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The sector sub-indices come with the indices hub, started by a reader of the main list.
  (void)ctx.container().read(marketIndicesProvider);
  // Posted so that the first load runs after start() has returned, and only if the page is still
  // mounted then.
  postToMainLoop(lifetime(), [this] {
    if (mounted()) fetch();
  });
}

SmSlowAccumulationView SlowAccumulationPage::deskView() {
  const Choices ch = choices_.value();
  SmSlowAccumulationView out;
  out.timeframe = ch.timeframe;
  out.onTimeframe = deskPeriodPick(choices_, container_, [this] { fetch(); });
  for (std::size_t i = 0; i < accBandOptions().size(); ++i) {
    const AccBandOption& o = accBandOptions()[i];
    out.bandOptions.push_back(smBandLabel(o.label, o.band.has_value()));
    // Labels and selection come from the same loop, so the selected index always refers to the
    // matching entry of bandOptions.
    if (o.band == ch.band) out.selectedBand = static_cast<int>(i);
  }
  out.onBand = [this](int i) {
    // Checked before the cast, since a negative index would turn into a huge unsigned one.
    if (i < 0 || static_cast<std::size_t>(i) >= accBandOptions().size()) return;
    Choices next = choices_.value();
    next.band = accBandOptions()[static_cast<std::size_t>(i)].band;
    // Picking the current band again leaves the choices equal, so no load is started.
    if (next == choices_.value()) return;
    choices_.set(next);
    fetch();
  };
  out.selectedSubIndexId = ch.subIndexId;
  out.onSubIndex = [this](std::int64_t id) {
    Choices next = choices_.value();
    // No fetch here: the sub-index narrows rows that are already loaded.
    next.subIndexId = id;
    choices_.set(next);
  };
  out.onRefresh = [this] { fetch(); };
  // Everything below reads providers. Without a container the view carries only the choices and
  // their callbacks.
  if (container_ == nullptr) return out;
  out.dateRange = deskPeriodDates(container_, ch.timeframe);
  for (const auto& m : container_->read(accDistAvailableSubIndicesProvider)) {
    out.subIndices.push_back({m.id, m.index});
  }
  const AccDistState& s = container_->read(slowList());
  out.isLoading = s.isLoading;
  if (s.error) out.error = s.error->message;
  out.rows = narrowToSubIndex(accDistSideRows(s, true),
                              container_->read(symbolToSubIndexMapProvider), ch.subIndexId);
  // More rows are announced only when no sub-index is chosen: with id 0 the last response decides,
  // with any other id this is false.
  out.hasMore = ch.subIndexId == 0 && s.lastResponse && s.lastResponse->hasMore;
  out.isLoadingMore = s.isLoadingMore;
  out.onLoadMore = [container = container_] {
    // Reads the state again at the moment of the call, because the one used to build the view may
    // be old. A second call while a page is loading does nothing.
    const AccDistState& now = container->read(slowList());
    if (!now.isLoadingMore && now.lastResponse && now.lastResponse->hasMore) {
      container->notifier(slowList()).loadMore();
    }
  };
  return out;
}

Gtk::Widget* SlowAccumulationPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!desk_) desk_ = std::make_shared<SmSlowAccumulationDesk>();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Choices ch = c.watch(choices_);
    // deskView() only reads these providers, so they are watched here to rebuild the view when one
    // of them changes.
    c.watch(slowList());
    c.watch(accDistAvailableSubIndicesProvider);
    c.watch(symbolToSubIndexMapProvider);
    c.watch(accDistDateRangeProvider(ch.timeframe));
    return desk_->build(c, deskView());
  });
}

Gtk::Widget* SlowAccumulationPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The controls have a consumer of their own that does not watch the list, so a new page of rows
  // rebuilds only the body.
  Gtk::Widget* controls = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Choices ch = c.watch(choices_);
    const auto& subIndices = c.watch(accDistAvailableSubIndicesProvider);
    // Id 0 stands for no narrowing. If the chosen id is not among the sub-indices, as before they
    // have loaded, the pill row falls back to this first entry.
    std::vector<std::pair<std::int64_t, std::string>> sectors = {{0, "All"}};
    for (const auto& m : subIndices) sectors.push_back({m.id, m.index});
    auto chosen = std::find_if(sectors.begin(), sectors.end(),
                               [&](const auto& p) { return p.first == ch.subIndexId; });
    Gtk::Widget* pills = BIAnimatedPillRow<std::pair<std::int64_t, std::string>>{
        .options = sectors,
        .selected = chosen == sectors.end() ? sectors.front() : *chosen,
        .label = [](const auto& p) { return p.second; },
        .onSelected =
            [this](const auto& p) {
              Choices next = choices_.value();
              next.subIndexId = p.first;
              choices_.set(next);
            },
        .memory = pills_}
                             .build();
    const std::vector<AccDistTimeframe> periods = {
        AccDistTimeframe::oneDay, AccDistTimeframe::oneWeek, AccDistTimeframe::oneMonth};
    Gtk::Widget* period = BISegmentedControl<AccDistTimeframe>{
        .options = periods,
        .selected = ch.timeframe,
        .label = [](const AccDistTimeframe& t) { return shortTimeframeLabel(t); },
        .onChanged =
            [this](const AccDistTimeframe& t) {
              Choices next = choices_.value();
              next.timeframe = t;
              // Set before fetch(), which takes the period from choices_; the band handler below
              // keeps the same order.
              choices_.set(next);
              fetch();
            },
        .dense = true,
        .name = "slow-period",
        .memory = periodThumb_}
                              .build();
    // The control works on positions in accBandOptions() and not on the bands themselves; label
    // and band are looked up from the position.
    std::vector<int> bandIndexes;
    int bandIndex = 0;
    for (std::size_t i = 0; i < accBandOptions().size(); ++i) {
      bandIndexes.push_back(static_cast<int>(i));
      if (accBandOptions()[i].band == ch.band) bandIndex = static_cast<int>(i);
    }
    Gtk::Widget* bands = BISegmentedControl<int>{
        .options = bandIndexes,
        .selected = bandIndex,
        .label = [](const int& i) { return accBandOptions()[static_cast<std::size_t>(i)].label; },
        .onChanged =
            [this](const int& i) {
              Choices next = choices_.value();
              next.band = accBandOptions()[static_cast<std::size_t>(i)].band;
              choices_.set(next);
              fetch();
            },
        .dense = true,
        .name = "slow-band",
        .memory = bandThumb_}
                             .build();
    return ui::padding(ui::column({pills, period, bands}, {.spacing = 8}),
                       Insets::symmetric(12, 8));
  });

  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AccDistState& s = c.watch(slowList());
    const Choices ch = c.watch(choices_);
    const auto& map = c.watch(symbolToSubIndexMapProvider);
    const AccDistSortChoice& sort = c.watch(sort_);
    // Neither data nor an error means that no load has finished yet, so it shows as loading and
    // not as an empty list.
    if (s.isLoading || (!s.data && !s.error)) return ui::center(ui::spinner(28, kAccent));
    // A full-page error appears only when there are no rows to keep. With data present, the error
    // goes to the table through moreError below.
    if (s.error && !s.data) {
      return brokerMessage(
          "circle-alert", "Failed to load data", s.error->message, [this] { fetch(); },
          AppColors::loss());
    }
    std::vector<AccDistEntry> rows = narrowToSubIndex(accDistSideRows(s, true), map, ch.subIndexId);
    if (rows.empty()) {
      return ui::center(ui::column({ui::icon("inbox", 40, AppColors::textSecondary()), ui::gap(10),
                                    ui::text("No slow accumulation data found",
                                             AppTextStyle::text14Medium().textSecondary())},
                                   {.cross = ui::CrossAxis::center}));
    }
    const bool hasMore = ch.subIndexId == 0 && s.lastResponse && s.lastResponse->hasMore;
    AccDistTableSetup setup;
    setup.side = AccDistSide::accumulation;
    setup.slowAccumulation = true;
    // Without a chosen sort the rows keep the order they were loaded in. They are moved out here,
    // so rows must not be used after this line.
    setup.rows =
        sort ? sortedSlowAccRows(std::move(rows), sort->first, sort->second) : std::move(rows);
    setup.sort = sort;
    setup.onHeader = [this](AccDistColumn column) {
      // sort_ is watched above, so this rebuilds the table from the loaded rows without a new
      // request.
      sort_.set(nextAccDistSort(sort_.value(), column, slowAccFirstSortOrder(column)));
    };
    // The trailing row also shows while a page is loading, even with a sub-index chosen, where
    // hasMore is false.
    setup.trailingRow = hasMore || s.isLoadingMore;
    ProviderContainer* container = &c.container();
    if (s.error) setup.moreError = s.error->message;
    setup.onRetryMore = [container] { container->notifier(slowList()).loadMore(); };
    // After an error, nearing the end no longer loads by itself; otherwise scrolling would repeat
    // the failing request. Loading goes on through onRetryMore.
    if (!s.error) {
      // Paging does not look at the sector: the next page may hold rows of it.
      setup.onNearEnd = [container] {
        const AccDistState& now = container->read(slowList());
        if (!now.isLoadingMore && now.lastResponse && now.lastResponse->hasMore) {
          container->notifier(slowList()).loadMore();
        }
      };
    }
    setup.name = "slow-accumulation-table";
    setup.memory = memory_;
    setup.onRefresh = [this](std::function<void()> done) {
      // done runs on this path too, so the pull gesture is not left waiting when there is nothing
      // to fetch with.
      if (container_ == nullptr) return done();
      ui::Haptics::mediumImpact();
      fetch();
      // Comes after fetch() so that the wait is for the load just started; done and the closing
      // haptic follow once it settles.
      ui::whenSettled(*container_, slowList(), [done = std::move(done)] {
        ui::Haptics::lightImpact();
        done();
      });
    };
    setup.pull = &pull_;
    return accDistTableView(std::move(setup));
  });

  return ui::column(
      {customAppBar({.title = "Slow Accumulation",
                     .subtitle = "Uncover smart money quietly building positions over time"}),
       controls, ui::expanded(body)});
}

}  // namespace veltaro

/*
 * Keeps the home index chart's points in step with the selected index and timeframe, the market
 * status and the live index updates. Summary changes and selection changes go to fetchFresh while
 * the market is open, and otherwise to serveCacheOrFetch, which may answer from the cache. Index
 * updates go through maybeLiveRefresh, which limits how often they fetch. Every fetch takes a
 * ticket from generation_ and notes the selection it was made for; its reply reaches apply only if
 * both still hold, so a late reply cannot replace newer points.
 */
#include "app/features/market/notifiers/chart_data_notifier.h"

#include <algorithm>
#include <cctype>

#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/core/state/frame_batch.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

std::string orNull(const std::optional<std::string>& text) {
  return text ? *text : "null";
}

}  // namespace

const NotifierProvider<ChartDataNotifier> chartDataNotifierProvider("chartDataNotifierProvider");

std::string normalizeIndexKey(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

ChartDataState ChartDataNotifier::build() {
  service_ = ref().read(chartDataServiceProvider);
  repository_ = ref().read(marketRepositoryV2Provider);
  now_ = ref().read(marketDeviceClockProvider);
  // Read without a freshness check: cached points show at once, even if old, and the first summary
  // decides whether they must be replaced.
  const auto cached = service_->readCache(indexKey_, code(timeframe_));
  ref().listen(marketSummaryStreamProvider,
               [this](const std::optional<MarketSummary>& next) { onSummary(next); });
  ref().listen(marketIndicesProvider, [this](const AppState<IndexListPtr>&) { onIndices(); });
  liveIndexEvents_ = repository_->liveEventsOf("live-indices").listen([this](const SseEvent&) {
    maybeLiveRefresh(true);
  });
  ref().onDispose([this] {
    liveIndexEvents_.cancel();
    FrameBatch::app().cancel(this);
  });
  // A summary that is already known when the chart is first built starts the first load, as a
  // new summary would.
  postToMainLoop(lifetime(), [this] {
    // Skipped when the listener has already delivered a summary, so the first load is not started
    // twice.
    if (!lastSummary_) onSummary(ref().read(marketSummaryStreamProvider));
  });
  ChartDataState state;
  if (cached) {
    state.points = cached->points;
    state.times = cached->times;
    shownFor_ = selection();
  } else {
    state.isLoading = true;
  }
  return state;
}

std::optional<MarketSummary> ChartDataNotifier::currentSummary() {
  return ref().read(marketSummaryStreamProvider);
}

// A missing summary is remembered but changes nothing else. The first open one starts a fetch and
// sets live_; further open ones do nothing here, since index updates then drive the refresh. Any
// other status ends live mode and accepts the cache if its stamp matches.
void ChartDataNotifier::onSummary(const std::optional<MarketSummary>& next) {
  const std::optional<MarketSummary> previous = lastSummary_;
  lastSummary_ = next;
  if (!next) return;
  const std::optional<std::string> key = next->freshnessKey();
  AppLogger::i("ChartNotifier: market " + (previous ? previous->marketStatus : "null") + " -> " +
               next->marketStatus + ", asOf=" + orNull(key));
  if (next->marketStatus == "open") {
    if (!live_) {
      live_ = true;
      // Counts as a live fetch, so the index updates that follow wait out kLiveSpacing from here.
      lastLiveFetch_ = now_();
      fetchFresh(key, {});
    }
    return;
  }
  live_ = false;
  lastLiveFetch_.reset();
  serveCacheOrFetch(key, {});
}

void ChartDataNotifier::onIndices() {
  const AppState<IndexListPtr>& indices = ref().read(marketIndicesProvider);
  const IndexListPtr* list = indices.data();
  if (!list || !*list || (*list)->empty()) return;
  maybeReconcileStatus();
  maybeLiveRefresh(false);
}

// Leaves the status alone only while it is "open" and its figures are under 120 seconds old or
// carry no time. Figures 90 seconds old are left; at 150 seconds, with no summary, or with any
// other status, each index update asks the repository to reconcile.
void ChartDataNotifier::maybeReconcileStatus() {
  const auto s = currentSummary();
  if (s && s->marketStatus == "open" &&
      (!s->updatedAt || now_() - *s->updatedAt < kStaleOpenFigures)) {
    return;
  }
  repository_->reconcileStatusFromSnapshot();
}

// With no chart counted this is false, so refreshes are not held back for lack of viewers. With
// viewers {1: false, 2: true} it is false too; one in sight is enough.
bool ChartDataNotifier::unseen() const {
  return !viewers_.empty() &&
         std::none_of(viewers_.begin(), viewers_.end(), [](const auto& v) { return v.second; });
}

int ChartDataNotifier::addViewer() {
  const int viewer = nextViewer_++;
  viewers_[viewer] = false;
  return viewer;
}

void ChartDataNotifier::viewerSeen(int viewer, bool seen) {
  auto it = viewers_.find(viewer);
  if (it == viewers_.end() || it->second == seen) return;
  // Stored before the refresh below, because maybeLiveRefresh asks unseen() and would otherwise
  // put the refresh off again.
  it->second = seen;
  if (seen && missedLive_) {
    missedLive_ = false;
    maybeLiveRefresh(false);
  }
}

void ChartDataNotifier::removeViewer(int viewer) {
  viewers_.erase(viewer);
  // Removing the last hidden chart also ends the wait, since unseen() is false when no chart is
  // counted.
  if (missedLive_ && !unseen()) {
    missedLive_ = false;
    maybeLiveRefresh(false);
  }
}

// Both the live event and the change of the index list can call this for the same update;
// fetching_ and the spacing let only one of them through. fetching_ covers live refreshes only,
// not the loads started by a selection or a summary.
void ChartDataNotifier::maybeLiveRefresh(bool withPush) {
  const auto s = currentSummary();
  if (!s || s->marketStatus != "open" || !live_ || fetching_) return;
  // Checked before lastLiveFetch_ is stamped, so a refresh put off here does not use up the
  // spacing.
  if (unseen()) {
    missedLive_ = true;
    return;
  }
  const auto now = now_();
  // After a fetch at second 10.0, an update at 12.5 is dropped and one at 13.0 goes through.
  if (lastLiveFetch_ && now - *lastLiveFetch_ < kLiveSpacing) return;
  lastLiveFetch_ = now;
  fetching_ = true;
  auto token = lifetime();
  fetchFresh(
      s->freshnessKey(),
      [this, token] {
        // Runs for dropped replies too; otherwise an overtaken refresh would leave fetching_ set
        // and block the later ones. The token guards against a notifier that has already ended.
        if (token.alive()) fetching_ = false;
      },
      withPush);
}

void ChartDataNotifier::fetchFresh(const std::optional<std::string>& key,
                                   std::function<void()> done, bool withPush) {
  // Selection and ticket are taken before the request goes out, since indexKey_ and timeframe_ may
  // have changed by the time the reply arrives.
  const Selection requested = selection();
  auto ticket = generation_.next();
  // The frame of the push waits for the points (the service always answers while the notifier
  // lives; its end cancels what the batch holds for it).
  if (withPush) FrameBatch::app().expect(this);
  service_->fetchChartData(
      key.value_or(""), requested.indexKey, code(requested.timeframe), lifetime(),
      [this, requested, ticket, withPush, done = std::move(done)](ChartFetchResult result) {
        // Overtaken by a newer request or a new selection: the newer one decides.
        if (withPush) {
          // The checks sit inside the posted function so that they run when the frame is applied;
          // the selection may change between the reply and that frame.
          FrameBatch::app().post(
              this, [this, token = lifetime(), requested, ticket, result = std::move(result)] {
                if (token.alive() && ticket.current() && requested == selection()) {
                  apply(requested, result);
                }
              });
          // Settled for every reply, wanted or not, to match the expect() above; the batch would
          // otherwise keep waiting for this notifier.
          FrameBatch::app().settle(this);
        } else if (ticket.current() && requested == selection()) {
          apply(requested, result);
        }
        if (done) done();
      });
}

void ChartDataNotifier::apply(const Selection& requested, const ChartFetchResult& result) {
  // Points alone are not enough: after a selection change the state may still hold those of the
  // previous selection, so shownFor_ must match too.
  const bool showsThisSelection = shownFor_ == requested && !state().points.empty();
  if (!result.response.points.empty()) {
    show(result.response);
    return;
  }
  if (showsThisSelection) {
    // An empty or failed reply never wipes points of this selection that are on screen.
    ChartDataState next = state();
    next.isLoading = false;
    next.error.reset();
    setState(std::move(next));
    return;
  }
  ChartDataState next;
  next.selectedIndexKey = indexKey_;
  next.selectedTimeframe = timeframe_;
  // Only a result with no source at all is an error; an empty reply from a real source gives an
  // empty chart without a message.
  if (result.source == ChartDataSource::none) {
    AppLogger::e("ChartNotifier: fetch error",
                 "no chart data for " + indexKey_ + " " + code(timeframe_));
    next.error = "Failed to load chart data";
  }
  shownFor_.reset();
  setState(std::move(next));
}

// Labels the points with the current selection, so callers must pass points that belong to it;
// fetched ones have passed the selection check first.
void ChartDataNotifier::show(const ChartDataResponse& response) {
  ChartDataState next;
  next.points = response.points;
  next.times = response.times;
  next.selectedIndexKey = indexKey_;
  next.selectedTimeframe = timeframe_;
  shownFor_ = selection();
  setState(std::move(next));
}

void ChartDataNotifier::serveCacheOrFetch(const std::optional<std::string>& key,
                                          std::function<void()> done) {
  const std::string c = code(timeframe_);
  // Freshness alone is not enough: if the cache cannot be read after all, control falls through to
  // a fetch.
  if (service_->isCacheFreshFor(indexKey_, c, key)) {
    if (auto cached = service_->readCache(indexKey_, c)) {
      // Whatever is still in flight is older than this.
      generation_.cancelAll();
      show(*cached);
      if (done) done();
      return;
    }
  }
  fetchFresh(key, std::move(done));
}

// Expects indexKey_ or timeframe_ to be updated already. Cancelling first drops replies still on
// their way for the old selection. In an open market the cache is not consulted, and live_ is set
// here because no new summary may come to set it.
void ChartDataNotifier::afterSelectionChange(std::function<void()> done) {
  live_ = false;
  generation_.cancelAll();
  const auto s = currentSummary();
  const std::optional<std::string> key = s ? s->freshnessKey() : std::nullopt;
  if (s && s->marketStatus == "open") {
    live_ = true;
    fetchFresh(key, std::move(done));
    return;
  }
  serveCacheOrFetch(key, std::move(done));
}

void ChartDataNotifier::selectTimeframe(ChartTimeframe timeframe, std::function<void()> done) {
  if (timeframe == timeframe_) {
    if (done) done();
    return;
  }
  timeframe_ = timeframe;
  setState(state().loadingCopy(std::nullopt, timeframe));
  afterSelectionChange(std::move(done));
}

void ChartDataNotifier::selectIndex(const std::string& key, std::function<void()> done) {
  // Only the comparison is normalized: "nepse" while "NEPSE" is shown loads nothing and just runs
  // done, but requests and cache reads use the key as given.
  if (normalizeIndexKey(key) == normalizeIndexKey(indexKey_)) {
    if (done) done();
    return;
  }
  indexKey_ = key;
  setState(state().loadingCopy(key, std::nullopt));
  afterSelectionChange(std::move(done));
}

// Goes to the backend service without the freshness check. With isLoading false the current state
// stays as it is until the reply is applied.
void ChartDataNotifier::refreshData(bool isLoading, std::function<void()> done) {
  if (isLoading) setState(state().loadingCopy());
  const auto s = currentSummary();
  fetchFresh(s ? s->freshnessKey() : std::nullopt, std::move(done));
}

}  // namespace veltaro

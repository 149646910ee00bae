/*
 * Loads candlestick data through the repository and folds the replies into one immutable-style
 * state that the screens watch. Each change goes through update, which copies the state, edits the
 * copy and sets it. Requests come in three independent lines: the day's hits, the scan of a chosen
 * pattern, and a stock's history; the catalogue is loaded beside them. The state's const methods
 * then decide which hits, date and error the market view shows. Replies arrive later, so the
 * handlers first check that the notifier is still mounted and then whether the reply still fits
 * the current choice.
 */
#include "app/features/candlestick_patterns/notifiers/candlestick_pattern_notifier.h"

#include <cctype>
#include <memory>

#include "app/core/state/async.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace candlestick {

namespace {

// Gives a symbol one spelling, so that the query, the keys of `symbolErrors` and the check on a
// late reply agree: " nabil " becomes "NABIL".
std::string symbolOf(const std::string& symbol) {
  std::string s = trimmed(symbol);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string candlestickErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // rfind with position 0 can match only at the very start, so the same words later in the message
  // stay.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

// --- CandlestickPatternState

std::optional<std::string> CandlestickPatternState::symbolError() const {
  auto it = symbolErrors.find(symbolQuery);
  if (it == symbolErrors.end()) return std::nullopt;
  return it->second;
}

std::optional<PatternDate> CandlestickPatternState::displayDate() const {
  // While scan hits are shown, an undated first hit falls to the market date and not to today's
  // hits, which belong to another list.
  if (!scanHits.empty()) return scanHits.front().date ? scanHits.front().date : marketDate;
  if (!todayHits.empty() && todayHits.front().date) return todayHits.front().date;
  return marketDate;
}

std::vector<CandlestickPatternHit> CandlestickPatternState::visibleMarketHits() const {
  const auto& source = scanHits.empty() ? todayHits : scanHits;
  if (!selectedBias) return source;
  std::vector<CandlestickPatternHit> out;
  for (const auto& h : source) {
    if (h.bias == *selectedBias) out.push_back(h);
  }
  return out;
}

const CandlestickPatternDefinition* CandlestickPatternState::selectedPattern() const {
  if (!selectedPatternKey) return nullptr;
  for (const auto& d : patterns) {
    // The pointer leads into this state's own vector, so it must not be kept after the state
    // object has gone.
    if (d.key == *selectedPatternKey) return &d;
  }
  return nullptr;
}

std::optional<std::string> CandlestickPatternState::marketError() const {
  if (scanError) return scanError;
  // With a pattern chosen, a failure of today's load is left out, because the view is then about
  // the scan.
  if (!selectedPatternKey) return todayError;
  return std::nullopt;
}

bool CandlestickPatternState::marketStale() const {
  if (scanError) return !scanHits.empty();
  // Today's hits count as stale only without a chosen pattern, matching the case in which
  // marketError returns `todayError`.
  return !selectedPatternKey && todayError && !todayHits.empty();
}

std::optional<Moment> CandlestickPatternState::marketErrorAsOf() const {
  if (scanError) return scanUpdatedAt;
  return todayUpdatedAt;
}

std::optional<std::size_t> CandlestickPatternState::countForBias(CandlestickBias bias) const {
  // Without hits the answer is none and not 0; once there are hits, a bias that does not occur
  // among them gives 0.
  if (todayHits.empty()) return std::nullopt;
  std::size_t n = 0;
  for (const auto& h : todayHits) n += h.bias == bias ? 1 : 0;
  return n;
}

// --- CandlestickPatternNotifier

CandlestickPatternState CandlestickPatternNotifier::build() {
  // The first load is posted because update reads state(), which has no value until build has
  // returned.
  postToMainLoop(lifetime(), [this] { loadInitial(); });
  return CandlestickPatternState{};
}

void CandlestickPatternNotifier::update(
    const std::function<void(CandlestickPatternState&)>& change) {
  CandlestickPatternState next = state();
  change(next);
  setState(std::move(next));
}

void CandlestickPatternNotifier::loadInitial(std::function<void()> finished) {
  // Both loads share this counter through the copied callback. It starts at 2 and `finished` runs
  // when the second one brings it to 0, in whichever order they end and whether they succeed or
  // fail.
  auto left = std::make_shared<int>(2);
  auto one = [left, finished = std::move(finished)] {
    if (--*left == 0 && finished) finished();
  };
  loadPatterns(one);
  loadToday(false, one);
}

void CandlestickPatternNotifier::loadPatterns(std::function<void()> finished) {
  update([](CandlestickPatternState& s) {
    s.isLoadingPatterns = true;
    s.patternsError.reset();
  });
  ref()
      .read(candlestickPatternRepositoryProvider)
      ->fetchPatternList(lifetime(), [this, finished = std::move(finished)](
                                         Outcome<std::vector<CandlestickPatternDefinition>> r) {
        if (!mounted()) return;
        // A failed load writes the error and leaves `patterns` as it was, so an earlier catalogue
        // survives.
        update([&](CandlestickPatternState& s) {
          s.isLoadingPatterns = false;
          if (r.ok()) {
            s.patterns = std::move(r).value();
          } else {
            s.patternsError = candlestickErrorText(r.error());
          }
        });
        if (finished) finished();
      });
}

void CandlestickPatternNotifier::loadToday(bool silent, std::function<void()> finished) {
  // The mode is captured at request time, to be compared with the mode in force when the reply
  // comes.
  const bool mode = state().isLive;
  update([silent](CandlestickPatternState& s) {
    s.isLoadingToday = !silent;
    s.todayError.reset();
  });
  // Only the newest load of the day's hits lands, a failure as much as a success.
  ref()
      .read(candlestickPatternRepositoryProvider)
      ->fetchToday(mode, lifetime(),
                   LatestReply::answer<Outcome<CandlestickTodayResponse>>(
                       todays_.next(),
                       [this, mode, silent](Outcome<CandlestickTodayResponse> r) {
                         if (!mounted()) return;
                         // A reply for the mode the user switched away from is dropped.
                         if (state().isLive != mode) return;
                         update([&](CandlestickPatternState& s) {
                           // What is shown is this mode's: a failed reload keeps it.
                           const bool refresh = silent || s.todayResponse.has_value();
                           landReply(std::move(r),
                                     {s.todayResponse, s.todayError, s.todayUpdatedAt},
                                     std::chrono::system_clock::now(), refresh,
                                     candlestickErrorText);
                           if (s.todayResponse && !s.todayError) {
                             // The hits are copied out only from a reply that landed without an
                             // error. After a failure with an earlier response present, both
                             // branches are skipped and the hits on screen stay.
                             s.todayHits = s.todayResponse->hits;
                             if (s.todayResponse->date) s.marketDate = s.todayResponse->date;
                           } else if (!s.todayResponse) {
                             s.todayHits.clear();
                           }
                           s.isLoadingToday = false;
                         });
                       },
                       [this, finished = std::move(finished)] {
                         // Completion is handed over separately from the reply handler, so the
                         // early return for a changed mode does not swallow it; a pull to refresh
                         // waits for this call.
                         if (mounted() && finished) finished();
                       }));
}

void CandlestickPatternNotifier::selectPattern(const std::string& patternKey) {
  update([&](CandlestickPatternState& s) {
    s.selectedPatternKey = patternKey;
    // The hits of the previous pattern must go before the scan starts, or a failed scan would keep
    // them as if they were its own.
    s.scanHits.clear();
  });
  scanSelectedPattern();
}

void CandlestickPatternNotifier::scanSelectedPattern() {
  const auto key = state().selectedPatternKey;
  if (!key || key->empty()) return;
  const auto bias = state().selectedBias;
  update([](CandlestickPatternState& s) {
    s.isScanning = true;
    s.scanError.reset();
  });
  // Only the newest scan lands: a reply for a pattern or bias left behind is dropped. The same
  // pattern and bias scanned again keep their hits when it fails.
  ref()
      .read(candlestickPatternRepositoryProvider)
      ->scanPattern(*key, bias, lifetime(),
                    LatestReply::answer<Outcome<std::vector<CandlestickPatternHit>>>(
                        scans_.next(), [this](Outcome<std::vector<CandlestickPatternHit>> r) {
                          if (!mounted()) return;
                          update([&](CandlestickPatternState& s) {
                            s.isScanning = false;
                            std::optional<std::vector<CandlestickPatternHit>> shown;
                            // An empty list is passed as no value, so a first failure is not taken
                            // for a reload of hits already shown. Whatever landReply leaves in
                            // `shown` is written back below.
                            if (!s.scanHits.empty()) shown = s.scanHits;
                            landReply(std::move(r), {shown, s.scanError, s.scanUpdatedAt},
                                      std::chrono::system_clock::now(), true,
                                      candlestickErrorText);
                            s.scanHits = shown.value_or(std::vector<CandlestickPatternHit>{});
                          });
                        }));
}

void CandlestickPatternNotifier::clearPattern() {
  // A scan still under way no longer has a pattern to land on.
  scans_.cancelAll();
  // The cancelled scan can no longer reset `isScanning`, so it is reset here.
  update([](CandlestickPatternState& s) {
    s.selectedPatternKey.reset();
    s.scanHits.clear();
    s.isScanning = false;
  });
}

void CandlestickPatternNotifier::setBias(std::optional<CandlestickBias> bias) {
  update([&](CandlestickPatternState& s) {
    s.selectedBias = bias;
    s.scanHits.clear();
  });
  // The bias is sent with the scan request, so a chosen pattern must be scanned again; without
  // one, visibleMarketHits filters today's hits locally.
  if (state().selectedPatternKey) scanSelectedPattern();
}

void CandlestickPatternNotifier::setLive(bool live) {
  if (live == state().isLive) return;
  update([live](CandlestickPatternState& s) {
    s.isLive = live;
    // Dropping the response makes the next load a first load for its mode. If it fails,
    // `todayHits` is cleared and the other mode's hits are not passed off as this one's.
    s.todayResponse.reset();
    s.todayUpdatedAt.reset();
  });
  loadToday();
}

void CandlestickPatternNotifier::loadSymbolHistory(const std::string& symbol) {
  const std::string sym = symbolOf(symbol);
  if (sym.empty()) return;
  update([&](CandlestickPatternState& s) {
    s.symbolQuery = sym;
    s.isLoadingSymbol = true;
    // Only this symbol's old failure is erased; those of other symbols remain in the map.
    s.symbolErrors.erase(sym);
  });
  ref()
      .read(candlestickPatternRepositoryProvider)
      ->fetchSymbolHistory(sym, lifetime(),
                           [this, sym](Outcome<std::vector<CandlestickPatternHit>> r) {
                             if (!mounted()) return;
                             update([&](CandlestickPatternState& s) {
                               // The failure is recorded before the check on the current query, so
                               // it is kept under its own symbol even when another stock is now
                               // shown.
                               if (!r.ok()) s.symbolErrors[sym] = candlestickErrorText(r.error());
                               // Another stock asked for since: its own reply fills the view.
                               if (s.symbolQuery != sym) return;
                               s.isLoadingSymbol = false;
                               if (r.ok()) {
                                 auto hits = std::move(r).value();
                                 // The views take rows in the order given, and markedHistoryRow in
                                 // particular needs the newest first.
                                 sortNewestFirst(hits);
                                 s.symbolHits = std::move(hits);
                               } else {
                                 s.symbolHits.clear();
                               }
                             });
                           });
}

}  // namespace candlestick

const NotifierProvider<candlestick::CandlestickPatternNotifier> candlestickPatternProvider(
    "candlestickPatternProvider");

}  // namespace veltaro

/*
 * Holds the scanner's state and changes it as choices, scans and single companies load. Every
 * change goes through update, which edits a copy of the state and publishes it whole. build posts
 * the first loadDiscovery; its reply fits the query to the choices on offer and starts a scan if
 * none has been applied yet. The setters only edit the query or the view, so a changed query
 * reaches the repository when scan is next called. Tickets let late replies to discovery loads and
 * scans be dropped once a newer one has started.
 */
#include "app/features/fundamental_scanner/notifiers/fundamental_scanner_notifier.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/core/state/async.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace fundamental {

namespace {

std::string symbolOf(const std::string& symbol) {
  std::string s = trimmed(symbol);
  // The cast matters: toupper is undefined for most negative values, which a plain char can hold.
  // " nabil " ends as "NABIL".
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string fundamentalErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

// Each empty list is filled by itself, so a partial reply keeps what it did bring. Defaults and
// bounds are taken as they came, so queryForDiscovery still has to check the limits.
FundamentalDiscovery mergeWithFallback(FundamentalDiscovery d) {
  const FundamentalDiscovery& f = FundamentalDiscovery::fallback();
  if (d.metrics.empty()) d.metrics = f.metrics;
  if (d.sortKeys.empty()) d.sortKeys = f.sortKeys;
  if (d.sortDirections.empty()) d.sortDirections = f.sortDirections;
  if (d.sectors.empty()) d.sectors = f.sectors;
  if (d.rangeParams.empty()) d.rangeParams = f.rangeParams;
  return d;
}

FundamentalScanQuery queryForDiscovery(FundamentalScanQuery q, const FundamentalDiscovery& d) {
  // std::clamp below is undefined when min is above max. loadDiscovery and applyPreset catch this
  // and use the fallback choices instead.
  if (d.bounds.limit.min > d.bounds.limit.max)
    throw std::invalid_argument("limit bounds are inverted");
  if (!contains(d.sortKeys, q.sort)) q.sort = d.defaults.sort;
  if (!contains(d.sortDirections, q.direction)) q.direction = d.defaults.direction;
  FundamentalRanges kept;
  for (auto& entry : q.ranges) {
    // A range that is not on offer is dropped. The sector passes through unchecked.
    if (d.rangeParamFor(entry.first) != nullptr) kept.push_back(std::move(entry));
  }
  q.ranges = std::move(kept);
  q.limit = std::clamp(q.limit, d.bounds.limit.min, d.bounds.limit.max);
  return q;
}

std::vector<std::string> visibleForDiscovery(const std::vector<std::string>& visible,
                                             const FundamentalDiscovery& d) {
  std::vector<std::string> out;
  for (const std::string& m : visible) {
    if (contains(d.metrics, m)) out.push_back(m);
  }
  if (out.empty()) {
    // Reached when no picked metric is on offer: the first two offered take their place, so the
    // result is empty only if `d` has no metrics.
    for (std::size_t i = 0; i < d.metrics.size() && i < 2; ++i) out.push_back(d.metrics[i]);
  }
  return out;
}

// --- State ---------------------------------------------------------------------------------

bool FundamentalScannerState::hasSearch() const {
  return !trimmed(searchQuery).empty();
}

std::vector<FundamentalStock> FundamentalScannerState::visibleResults() const {
  if (!response) return {};
  const std::string needle = asciiLower(trimmed(searchQuery));
  if (needle.empty()) return response->results;
  std::vector<FundamentalStock> out;
  for (const FundamentalStock& s : response->results) {
    if (asciiLower(s.symbol).find(needle) != std::string::npos ||
        asciiLower(s.companyName).find(needle) != std::string::npos) {
      out.push_back(s);
    }
  }
  return out;
}

const FundamentalDiscovery& FundamentalScannerState::choices() const {
  return discovery ? *discovery : FundamentalDiscovery::fallback();
}

// --- Notifier ------------------------------------------------------------------------------

FundamentalScannerState FundamentalScannerNotifier::build() {
  // Posted instead of called, because loadDiscovery reads and sets the state that this function
  // has yet to return.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return FundamentalScannerState{};
}

void FundamentalScannerNotifier::update(
    const std::function<void(FundamentalScannerState&)>& change) {
  // `change` must not call update itself: the inner change would be lost when this older copy is
  // published after it.
  FundamentalScannerState next = state();
  change(next);
  setState(std::move(next));
}

void FundamentalScannerNotifier::loadDiscovery(std::function<void()> finished) {
  update([](FundamentalScannerState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  const auto ticket = discoveries_.next();
  auto repo = ref().read(fundamentalScannerRepositoryProvider);
  repo->fetchDiscovery(
      lifetime(), [this, ticket, finished = std::move(finished)](Outcome<FundamentalDiscovery> r) {
        // Comes before any use of the state; once unmounted, nothing is touched and `finished` is
        // not called.
        if (!mounted()) return;
        if (!ticket.current()) {
          if (finished) finished();
          return;
        }
        std::optional<std::string> error;
        if (r.ok()) {
          try {
            FundamentalDiscovery d = mergeWithFallback(std::move(r).value());
            // Worked out before the update, so a throw here leaves the query and choices as they
            // were. Inside the update, visibleForDiscovery has to read `d` before it is moved
            // away.
            FundamentalScanQuery q = queryForDiscovery(state().query, d);
            update([&](FundamentalScannerState& s) {
              s.visibleMetrics = visibleForDiscovery(s.visibleMetrics, d);
              s.query = std::move(q);
              s.discovery = std::move(d);
              s.isLoadingDiscovery = false;
            });
          } catch (const std::exception& e) {
            error = e.what();
          }
        } else {
          error = fundamentalErrorText(r.error());
        }
        if (error) {
          const FundamentalDiscovery& f = FundamentalDiscovery::fallback();
          update([&](FundamentalScannerState& s) {
            s.query = queryForDiscovery(s.query, f);
            s.visibleMetrics = visibleForDiscovery(s.visibleMetrics, f);
            s.discovery = f;
            s.isLoadingDiscovery = false;
            s.discoveryError = error;
          });
        }
        // The scan takes over `finished`, which then runs after the scan's reply. Once a scan has
        // been applied, later loads start none until resetFilters clears hasApplied.
        if (!state().hasApplied && state().discovery) {
          scan(std::move(finished));
        } else if (finished) {
          finished();
        }
      });
}

void FundamentalScannerNotifier::scan(std::function<void()> finished) {
  // Copied, since choices can refer into the state that the update below replaces.
  const FundamentalDiscovery discovery = state().choices();
  const FundamentalScanQuery sent = state().query;
  update([](FundamentalScannerState& s) {
    s.isScanning = true;
    // Set before the reply, so a discovery load that ends meanwhile does not start a second scan.
    s.hasApplied = true;
    s.scanError.reset();
  });
  const auto ticket = scans_.next();
  auto repo = ref().read(fundamentalScannerRepositoryProvider);
  repo->scan(sent, discovery, lifetime(),
             [this, ticket, sent, finished = std::move(finished)](
                 Outcome<FundamentalScanResponse> r) {
               if (!mounted()) return;
               // A newer scan is on its way: this reply or failure describes an older query.
               if (ticket.current()) {
                 update([&](FundamentalScannerState& s) {
                   s.isScanning = false;
                   // The comparison tells landReply whether the last landed query equals this one,
                   // so it has to be made before responseQuery is overwritten below.
                   landReply(std::move(r), {s.response, s.scanError, s.lastUpdated},
                             std::chrono::system_clock::now(), s.responseQuery == sent,
                             fundamentalErrorText);
                   s.responseQuery =
                       s.response ? std::optional<FundamentalScanQuery>(sent) : std::nullopt;
                 });
               }
               // Also runs for an outdated reply, so a caller waiting on it is not left hanging.
               if (finished) finished();
             });
}

void FundamentalScannerNotifier::loadSymbol(const std::string& raw) {
  const std::string symbol = symbolOf(raw);
  // A symbol fetched once is not asked for again. A failed one has no snapshot, so a later call
  // tries again.
  if (symbol.empty() || state().symbolSnapshots.count(symbol)) return;
  update([&](FundamentalScannerState& s) {
    s.loadingSymbol = symbol;
    s.symbolError.reset();
  });
  auto repo = ref().read(fundamentalScannerRepositoryProvider);
  repo->fetchSymbol(symbol, lifetime(), [this, symbol](Outcome<FundamentalStock> r) {
    if (!mounted()) return;
    update([&](FundamentalScannerState& s) {
      if (r.ok()) {
        // Stored even if another company's load has started since, as snapshots are kept by
        // symbol; an error is kept only for the latest load.
        s.symbolSnapshots[symbol] = std::move(r).value();
      } else if (s.loadingSymbol == symbol) {
        s.symbolError = fundamentalErrorText(r.error());
      }
      // Another company's load started since: its mark stays until it ends.
      if (s.loadingSymbol == symbol) s.loadingSymbol.reset();
    });
  });
}

void FundamentalScannerNotifier::setSort(const std::string& sortKey) {
  update([&](FundamentalScannerState& s) { s.query = s.query.copyWith({.sort = sortKey}); });
  // The check is needed because toggling a metric that is already visible would remove it.
  if (!contains(state().visibleMetrics, sortKey)) toggleVisibleMetric(sortKey);
}

void FundamentalScannerNotifier::setDirection(const std::string& direction) {
  update([&](FundamentalScannerState& s) { s.query = s.query.copyWith({.direction = direction}); });
}

void FundamentalScannerNotifier::setSector(std::optional<std::string> slug) {
  update([&](FundamentalScannerState& s) {
    const bool none = !slug || slug->empty();
    s.query = none ? s.query.copyWith({.clearSector = true}) : s.query.copyWith({.sector = slug});
  });
}

void FundamentalScannerNotifier::setRange(const std::string& metric,
                                          const FundamentalRange& range) {
  // A range without bounds would still count as a filter in fineTuneSummary, so it is removed
  // instead.
  if (range.empty()) return removeRange(metric);
  update([&](FundamentalScannerState& s) {
    for (auto& [key, value] : s.query.ranges) {
      if (key == metric) {
        // Replaced in place to keep one entry per metric, which sameRanges relies on. The return
        // leaves only the lambda.
        value = range;
        return;
      }
    }
    s.query.ranges.emplace_back(metric, range);
  });
}

void FundamentalScannerNotifier::removeRange(const std::string& metric) {
  update([&](FundamentalScannerState& s) {
    auto& r = s.query.ranges;
    r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& e) { return e.first == metric; }),
            r.end());
  });
}

void FundamentalScannerNotifier::setSearchQuery(const std::string& text) {
  if (state().searchQuery == text) return;
  update([&](FundamentalScannerState& s) { s.searchQuery = text; });
}

void FundamentalScannerNotifier::toggleVisibleMetric(const std::string& metric) {
  update([&](FundamentalScannerState& s) {
    auto& v = s.visibleMetrics;
    auto it = std::find(v.begin(), v.end(), metric);
    if (it == v.end()) {
      v.push_back(metric);
    } else if (v.size() > 1) {
      // The last visible metric stays, so toggling cannot empty the list.
      v.erase(it);
    }
  });
}

void FundamentalScannerNotifier::applyPreset(const FundamentalScanQuery& query,
                                             const std::vector<std::string>& visible) {
  update([&](FundamentalScannerState& s) {
    const FundamentalDiscovery& d = s.choices();
    try {
      s.query = queryForDiscovery(query, d);
    } catch (const std::invalid_argument&) {
      s.query = queryForDiscovery(query, FundamentalDiscovery::fallback());
    }
    s.visibleMetrics = visibleForDiscovery(visible, d);
    s.scanError.reset();
  });
}

void FundamentalScannerNotifier::resetFilters() {
  update([](FundamentalScannerState& s) {
    const FundamentalDiscovery& d = s.choices();
    FundamentalScanQuery q;
    q.sort = d.defaults.sort;
    q.direction = d.defaults.direction;
    q.limit = d.defaults.limit;
    s.query = std::move(q);
    s.visibleMetrics = visibleForDiscovery({"eps", "pe"}, d);
    s.searchQuery.clear();
    s.response.reset();
    // With this cleared, the next discovery load scans again. The discovery and the symbol
    // snapshots survive the reset.
    s.hasApplied = false;
    s.scanError.reset();
  });
}

}  // namespace fundamental

const NotifierProvider<fundamental::FundamentalScannerNotifier> fundamentalScannerProvider(
    "fundamentalScannerProvider");

}  // namespace veltaro

#pragma once

// The swing list's one state holder and the detail screen's per-stock analysis and candles.
// Sector and settings changes scan again 280 ms after the last change (only when the server
// query changed); section, chip, side, break type and order re-filter the loaded rows at once.
// A refresh tells its caller when its scan has landed.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/charts/models/candle.h"
#include "app/features/swing/models/swing_query.h"

namespace veltaro {

class SwingState {
 public:
  std::optional<SwingDiscovery> discovery;
  SwingQuery query;
  std::optional<SwingScanResult> result;
  // The query `result` answers; with `scanError` too, its refresh failed and it stays.
  std::optional<SwingQuery> resultQuery;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<std::chrono::system_clock::time_point> fetchedAt;

  // The rows the list shows, worked out on first read and kept with this state value.
  const std::vector<SwingRow>& visibleRows() const;

 private:
  // A copy starts without cached rows: a changed copy works them out again.
  struct RowsCache {
    RowsCache() = default;
    RowsCache(const RowsCache&) {}
    RowsCache& operator=(const RowsCache&) {
      rows.reset();
      return *this;
    }
    mutable std::shared_ptr<const std::vector<SwingRow>> rows;
  };
  RowsCache visible_;
};

class SwingNotifier : public Notifier<SwingState> {
 public:
  static constexpr std::chrono::milliseconds kDebounce{280};

  SwingState build() override;

  void loadDiscovery();
  // `done` runs once this scan's reply or failure has landed (after the state took it).
  void scan(bool silent = false, std::function<void()> done = nullptr);
  // A new scan with the same query, silent while a result is shown; `done` as for `scan`.
  void refresh(std::function<void()> done = nullptr);

  void setSection(SwingSection section);
  void setChip(SwingSetup setup);
  void setSide(SwingSide side);
  void setBreakType(SwingBreakType type);
  void setSort(SwingSort sort);
  void setSector(std::optional<std::string> sector);
  void setThresholdPct(double x);
  void setMaxBarsSince(double n);
  void setNearZonePct(double x);
  void setNearLinePct(double x);
  void resetSettings();

 private:
  double clamp(const std::string& bound, double x) const;
  void apply(SwingQuery next);
  void scheduleScan();
  // A scan's reply: only the last started scan touches the state.
  void land(const RequestGeneration::Ticket& ticket, bool silent, const SwingQuery& sent,
            Outcome<SwingScanResult> reply);
  void update(const std::function<void(SwingState&)>& change);

  Timer debounce_;
  RequestGeneration scans_;
};

extern const NotifierProvider<SwingNotifier> swingProvider;

// The key of one stock's analysis: the list's settings and the symbol in upper case.
struct SwingSymbolKey {
  std::int64_t maxBarsSince = 10;
  std::string symbol;
  double thresholdPct = 8.0;
  auto operator<=>(const SwingSymbolKey&) const = default;
};
SwingSymbolKey swingSymbolKey(const std::string& symbol, const SwingQuery& query);

// Keeps a family member alive for a while after its creation, so a screen reopened soon after
// finds its data.
class SwingKeepAlive {
 public:
  static constexpr std::chrono::seconds kHold{180};
  SwingKeepAlive() = default;
  ~SwingKeepAlive();
  SwingKeepAlive(const SwingKeepAlive&) = delete;
  SwingKeepAlive& operator=(const SwingKeepAlive&) = delete;
  void hold(std::shared_ptr<ProviderSubscription> subscription);

 private:
  void release();
  std::shared_ptr<ProviderSubscription> subscription_;
  Timer timer_;
};

class SwingAnalysisNotifier : public Notifier<AsyncValue<SwingAnalysis>> {
 public:
  explicit SwingAnalysisNotifier(SwingSymbolKey key) : key_(std::move(key)) {}
  AsyncValue<SwingAnalysis> build() override;

 private:
  SwingSymbolKey key_;
  SwingKeepAlive keepAlive_;
};

class SwingCandlesNotifier : public Notifier<AsyncValue<CandleSeries>> {
 public:
  explicit SwingCandlesNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AsyncValue<CandleSeries> build() override;

 private:
  std::string symbol_;
  SwingKeepAlive keepAlive_;
};

extern const NotifierProviderFamily<SwingAnalysisNotifier, SwingSymbolKey> swingAnalysisProvider;
extern const NotifierProviderFamily<SwingCandlesNotifier, std::string> swingCandlesProvider;

}  // namespace veltaro

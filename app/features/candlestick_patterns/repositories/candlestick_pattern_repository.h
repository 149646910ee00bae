#pragma once

// The candlestick tool's one way to the backend: the pattern catalogue, the latest session's
// hits (live or settled), a market scan for one pattern and one stock's pattern history. Every
// failure reaches the caller as a CandlestickPatternException whose message is ready to show.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace candlestick {

// A failed candlestick request; what() is the sentence shown to the user.
class CandlestickPatternException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CandlestickPatternRepository {
 public:
  explicit CandlestickPatternRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~CandlestickPatternRepository() = default;

  using Hits = std::vector<CandlestickPatternHit>;

  // GET /api/patterns/live/list.
  virtual void fetchPatternList(
      LifetimeToken owner,
      std::function<void(Outcome<std::vector<CandlestickPatternDefinition>>)> done);
  // GET /api/patterns/live/today when live, else /api/patterns/today.
  virtual void fetchToday(bool live, LifetimeToken owner,
                          std::function<void(Outcome<CandlestickTodayResponse>)> done);
  // GET /api/patterns/scan?pattern=<key>[&bias=<wire>].
  virtual void scanPattern(const std::string& patternKey, std::optional<CandlestickBias> bias,
                           LifetimeToken owner, std::function<void(Outcome<Hits>)> done);
  // GET /api/patterns/symbol/<SYMBOL>, the symbol one encoded path segment; in reply order.
  virtual void fetchSymbolHistory(const std::string& symbol, LifetimeToken owner,
                                  std::function<void(Outcome<Hits>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

// One stock's pattern history, newest first; loaded when first watched, dropped when no view
// watches it.
class CandlestickSymbolHistoryNotifier
    : public Notifier<AsyncValue<std::vector<CandlestickPatternHit>>> {
 public:
  explicit CandlestickSymbolHistoryNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AsyncValue<std::vector<CandlestickPatternHit>> build() override;

 private:
  std::string symbol_;
};

}  // namespace candlestick

extern const Provider<std::shared_ptr<candlestick::CandlestickPatternRepository>>
    candlestickPatternRepositoryProvider;
extern const NotifierProviderFamily<candlestick::CandlestickSymbolHistoryNotifier, std::string>
    candlestickSymbolHistoryProvider;

}  // namespace veltaro

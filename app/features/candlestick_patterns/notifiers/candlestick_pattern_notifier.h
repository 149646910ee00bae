#pragma once

// The candlestick tool's one state holder, alive as long as the app: the pattern catalogue, the
// latest session's hits (live or settled), the hits of a scan for one chosen pattern with an
// optional bias, and one stock's pattern history. It loads the catalogue and the day's hits by
// itself when first read. A "today" reply lands only while it answers the newest load and its
// mode is still the one shown, a scan reply only while it is the newest scan, and a history
// reply only for the stock still asked for; a failed history is kept for its own stock. A failed
// reload of hits already shown keeps them, stamped with when they arrived, and says it failed. A
// silent refresh never shows a loading state and never clears what is shown.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/latest_reply.h"
#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"
#include "app/features/candlestick_patterns/repositories/candlestick_pattern_repository.h"

namespace veltaro {

namespace candlestick {

// The failure's text form without a leading "Exception: ".
std::string candlestickErrorText(const std::exception_ptr& error);

struct CandlestickPatternState {
  std::vector<CandlestickPatternDefinition> patterns;
  bool isLive = true;
  std::optional<CandlestickTodayResponse> todayResponse;
  std::vector<CandlestickPatternHit> todayHits;
  std::vector<CandlestickPatternHit> scanHits;
  std::vector<CandlestickPatternHit> symbolHits;
  std::optional<std::string> selectedPatternKey;
  std::optional<CandlestickBias> selectedBias;
  std::optional<PatternDate> marketDate;
  std::string symbolQuery;
  bool isLoadingPatterns = true;
  bool isLoadingToday = true;
  bool isScanning = false;
  bool isLoadingSymbol = false;
  std::optional<std::string> patternsError;
  std::optional<std::string> todayError;
  std::optional<std::string> scanError;
  // When the shown day's hits and scan hits arrived; with their error too, a reload failed.
  std::optional<Moment> todayUpdatedAt;
  std::optional<Moment> scanUpdatedAt;
  // Why a stock's history failed, by symbol: one stock's failure is not another's.
  std::map<std::string, std::string> symbolErrors;

  // The failure of the history of `symbolQuery`.
  std::optional<std::string> symbolError() const;
  // The first scan hit's date while there are scan hits, else the first today hit's, else the
  // market date.
  std::optional<PatternDate> displayDate() const;
  // The scan hits when there are any, else today's, narrowed to the selected bias.
  std::vector<CandlestickPatternHit> visibleMarketHits() const;
  // The catalogue entry of the selected pattern.
  const CandlestickPatternDefinition* selectedPattern() const;
  // Why the market view has nothing to show: the scan's failure, else, without a chosen
  // pattern, today's (a failed day is not a day without patterns).
  std::optional<std::string> marketError() const;
  // The hits shown are those whose reload failed with `marketError`: they stay, marked stale.
  bool marketStale() const;
  // When the hits under `marketError` arrived.
  std::optional<Moment> marketErrorAsOf() const;
  // How many of today's hits have `bias`; none while there are no hits.
  std::optional<std::size_t> countForBias(CandlestickBias bias) const;
  bool operator==(const CandlestickPatternState&) const = default;
};

class CandlestickPatternNotifier : public Notifier<CandlestickPatternState> {
 public:
  CandlestickPatternState build() override;

  // The catalogue and today's hits together; `finished` runs when both are over.
  void loadInitial(std::function<void()> finished = {});
  void loadPatterns(std::function<void()> finished = {});
  void loadToday(bool silent = false, std::function<void()> finished = {});
  void selectPattern(const std::string& patternKey);
  void scanSelectedPattern();
  void clearPattern();
  void setBias(std::optional<CandlestickBias> bias);
  void setLive(bool live);
  void loadSymbolHistory(const std::string& symbol);

 private:
  void update(const std::function<void(CandlestickPatternState&)>& change);
  LatestReply todays_;
  LatestReply scans_;
};

}  // namespace candlestick

extern const NotifierProvider<candlestick::CandlestickPatternNotifier> candlestickPatternProvider;

}  // namespace veltaro

#pragma once

// The market scan of GET /api/swing/scan: its query, the key its reply is kept under, and the
// reply itself.

#include <httplib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "market.h"
#include "step_cache.h"
#include "swing_setups.h"

namespace veltaro::backend {

struct SwingScanQuery {
  std::string sector;  // a sector's slug; empty for the whole market
  SwingParams params;
  int64_t limit = 500;  // rows per list
};

// The query of a request; a setting that is no number or lies outside its limits is refused
// (HttpError 400 with the backend's code).
SwingScanQuery swingScanQueryOf(const httplib::Request& req);
// Equal queries give equal keys, however their numbers were written.
std::string swingScanKey(const SwingScanQuery& query);
// The reply's bytes for the market as `view` shows it.
std::string swingScanReply(const MarketView& view, const SwingScanQuery& query);

// What the scans share between queries and market steps: the market's session bars of one step,
// and each stock's row by settings, kept while the stock's bars stay as they were (between two
// steps most stocks do not trade, and a row depends only on the bars and the settings). Safe to
// use from the server's threads at once.
class SwingScanShare {
 public:
  // The bars of every equity of the market at `step`, made once for the step.
  std::shared_ptr<const std::vector<SwingStock>> stocksAt(const MarketView& view,
                                                          const MarketStep& step);
  // The rows of `stocks` at `params` (none for a stock with fewer than 30 bars), kept rows taken
  // where a stock's bars are unchanged.
  std::vector<std::shared_ptr<const SwingScanRow>> rowsOf(
      const std::vector<const SwingStock*>& stocks, const SwingParams& params);

 private:
  struct Kept {
    std::vector<DayBar> bars;  // the bars the row was made from
    std::shared_ptr<const SwingScanRow> row;
  };
  struct BySettings {
    std::map<std::string, Kept> rows;  // by symbol
    uint64_t lastUse = 0;
  };
  std::mutex stocksMutex_;
  std::optional<MarketStep> stocksStep_;
  std::shared_ptr<const std::vector<SwingStock>> stocks_;
  std::mutex rowsMutex_;
  std::map<std::string, BySettings> bySettings_;  // at most a few settings kept
  uint64_t uses_ = 0;
};

// The reply as `swingScanReply` gives it, from what `share` keeps.
std::string swingScanReply(const MarketView& view, const MarketStep& step,
                           const SwingScanQuery& query, SwingScanShare& share);

}  // namespace veltaro::backend

#pragma once

// Sample research picks for the six pick lists, their levels laid around each stock's last close
// in the sample market, so that the trade-lab views show plausible picks under `scripts/run`.

#include <ostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/cloud_result.h"

namespace veltaro {

struct SampleCloseStock {
  std::string symbol;
  std::string name;
  double close = 0;
};

// The companies of the sample market folder (companies.csv) with their last close
// (stock_daily.csv), in file order; empty when the folder cannot be read.
std::vector<SampleCloseStock> sampleCloseStocks(const std::string& marketDir);

// What the weekly summaries are made of: the sample market's sessions, the last one the latest,
// each series aligned at its end.
struct SampleMarketHistory {
  struct Stock {
    std::string symbol;
    std::string name;
    std::vector<double> closes;     // one a session; 0 before the stock traded
    std::vector<double> turnovers;  // volume x the session's average of open, high, low, close
  };
  struct Sector {
    std::string name;             // the companies' sector name of the index
    std::vector<double> closes;  // the sector index
  };
  std::vector<Stock> stocks;  // equities only
  std::vector<double> nepse;  // the NEPSE Index
  std::vector<Sector> sectors;
};

// The history of the sample market folder (companies.csv, stock_daily.csv, index_daily.csv,
// indices.csv); empty parts when the folder cannot be read.
SampleMarketHistory sampleMarketHistory(const std::string& marketDir);

// The documents of the seven pick kinds (premium_content/<kind>/items/<id>) for `stocks`, dated
// back from `nowMicros`; each kind's writes apart, in the order of the kinds' segments.
std::vector<std::pair<std::string, std::vector<DocumentWrite>>> samplePremiumPicks(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros);

// The market mode the sample backend runs in (its --market): its clock dates the sessions.
enum class SampleMarketMode { automatic, open, closed };

// Every research kind: the six pick kinds of `samplePremiumPicks`, weekly trade setups, weekly
// summaries, curated news, breakout alerts and weekly watchlists; a draft in most kinds, and some
// dates kept as text the way an older editor wrote them. The weekly summaries are the last twelve
// whole trading weeks (Sunday to Thursday) of `history`, dated as the sample backend in `mode`
// dates its sessions at `nowMicros` (one more published than the insights page lists): the NEPSE Index's
// close and change, the turnover, the sector indices and the week's biggest movers among the
// stocks; none when `history` is too short.
std::vector<std::pair<std::string, std::vector<DocumentWrite>>> sampleResearch(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros,
    const SampleMarketHistory& history, SampleMarketMode mode = SampleMarketMode::automatic);

// `seed-premium-picks [--data-dir <folder>] [--market auto|open|closed]`: the sample market is
// read from $VELTARO_SAMPLE_MARKET, else data/sample-backend, and dated as the sample backend
// started with the same --market dates it (auto when not given); each kind is loaded only when it
// is empty.
int runSeedPremiumPicksCommand(const std::vector<std::string>& args, std::ostream& out,
                               std::ostream& err);

}  // namespace veltaro

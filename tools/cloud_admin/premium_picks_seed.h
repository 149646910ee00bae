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

// The documents of the seven pick kinds (premium_content/<kind>/items/<id>) for `stocks`, dated
// back from `nowMicros`; each kind's writes apart, in the order of the kinds' segments.
std::vector<std::pair<std::string, std::vector<DocumentWrite>>> samplePremiumPicks(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros);

// Every research kind: the six pick kinds of `samplePremiumPicks`, weekly trade setups, weekly
// summaries (one more published than the insights page lists, one week across a month end),
// curated news, breakout alerts and weekly watchlists; a draft in most kinds, and some dates kept
// as text the way an older editor wrote them.
std::vector<std::pair<std::string, std::vector<DocumentWrite>>> sampleResearch(
    const std::vector<SampleCloseStock>& stocks, std::int64_t nowMicros);

// `seed-premium-picks [--data-dir <folder>]`: the sample market is read from
// $VELTARO_SAMPLE_MARKET, else data/sample-backend; each kind is loaded only when it is empty.
int runSeedPremiumPicksCommand(const std::vector<std::string>& args, std::ostream& out,
                               std::ostream& err);

}  // namespace veltaro

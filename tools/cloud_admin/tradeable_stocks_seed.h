#pragma once

// Sample tradable stocks, and their loading into the embedded cloud of a run
// (`veltaro-cloud-admin seed-tradeable-stocks`).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"

namespace veltaro {

// The documents ("tradeable_stocks/<id>") as the operators' page writes them, dated back from
// `nowMicros`; one of them was removed (inactive).
std::vector<DocumentWrite> sampleTradeableStocks(std::int64_t nowMicros);

// `seed-tradeable-stocks [--data-dir <folder>]`: loads the samples when "tradeable_stocks" is
// empty; the exit status.
int runSeedTradeableStocksCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

}  // namespace veltaro

#pragma once

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The import of a depository or broker export file into a new-style portfolio: pick the file,
// read it off the main loop, review the stocks, type a buy price for each stock the file gives
// none (a transaction history gives none at all), import. A row that cannot be read is left out
// and named; the others import.
struct Pv3FileImportSheet {
  static void show(ui::BuildContext& ctx, const std::string& portfolioId,
                   const std::string& portfolioName);
};

}  // namespace veltaro

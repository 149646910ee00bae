#pragma once

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The import of a depository or broker export file into a new-style portfolio: pick the file,
// read it off the main loop, review each change it makes to what the portfolio holds (a buy, or
// a sale down to the file's balance, with the units held now and after), untick any stock to
// leave it out, type a price for each stock the file gives none (a transaction history gives
// none at all), import. What is written is the plan shown. A file that changes nothing says so,
// with no Import button. A row that cannot be read is left out and named; the others import.
struct Pv3FileImportSheet {
  static void show(ui::BuildContext& ctx, const std::string& portfolioId,
                   const std::string& portfolioName);
};

}  // namespace veltaro

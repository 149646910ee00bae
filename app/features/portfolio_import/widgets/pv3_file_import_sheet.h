#pragma once

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The import of a depository or broker export file into a new-style portfolio: pick the file,
// read it off the main loop, review the stocks, import. A file with a bad row imports nothing.
struct Pv3FileImportSheet {
  static void show(ui::BuildContext& ctx, const std::string& portfolioId,
                   const std::string& portfolioName);
};

}  // namespace veltaro

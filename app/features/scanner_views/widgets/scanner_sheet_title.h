#pragma once

// The title of a phone scanner's stock sheet: the symbol large over one line of its sector, or
// of its company without a sector.

#include <string>

#include "app/core/ui/builders.h"

namespace veltaro {

ui::Children scannerSheetTitle(const std::string& symbol, const std::string& sector,
                               const std::string& companyName);

}  // namespace veltaro

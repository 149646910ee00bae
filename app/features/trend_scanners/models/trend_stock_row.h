#pragma once

// What a row of either trend scanner's reply says of its stock, read on access: the symbol, the
// company, the sector, the trend class, the last price and the day's change (0 when absent).

#include <string>

#include "app/features/class_scans/models/class_scan.h"

namespace veltaro {

struct TrendStockRow : class_scan::JsonRow {
  std::string symbol() const { return text("symbol"); }
  std::string companyName() const { return text("companyName"); }
  std::string sector() const { return text("sector"); }
  std::string trend() const { return text("trend"); }
  double ltp() const { return real("ltp"); }
  double changePct() const { return real("changePct"); }
};

}  // namespace veltaro

#pragma once

// The stock a note is about, as the phone editor takes it from a picked stock.

#include "app/core/models/stock_model.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The picked stock's symbol and name: its security name, else its company name, else its
// symbol (each passed over only when empty as sent), the one chosen stripped of surrounding
// blanks.
models::StockModel noteStockOf(const StockModel& picked);

}  // namespace veltaro

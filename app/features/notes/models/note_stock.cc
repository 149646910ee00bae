/*
 * Chooses a note's stock name and trims only the winner: with securityName empty and companyName "
 * Acme ", the name becomes "Acme".
 */
#include "app/features/notes/models/note_stock.h"

#include "app/core/utils/text.h"

namespace veltaro {

models::StockModel noteStockOf(const StockModel& picked) {
  const std::string& name = !picked.securityName.empty()  ? picked.securityName
                            : !picked.companyName.empty() ? picked.companyName
                                                          : picked.symbol;
  return models::StockModel(picked.symbol, trimmed(name));
}

}  // namespace veltaro

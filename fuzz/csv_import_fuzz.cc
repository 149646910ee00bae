// The import's CSV path: whatever bytes a .csv file holds, reading them into a preview never
// crashes and either refuses the file or gives entries a portfolio can hold (a listed stock's
// symbol, units and a price, or no price, within the bounds of every reader of holdings), with
// messages that never carry a huge cell.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/features/portfolio/models/holding_bounds.h"
#include "app/features/portfolio/services/portfolio_import_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using veltaro::PortfolioImportService;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto preview = PortfolioImportService::parseFileBytes(bytes, {}, "csv", "p1");
    for (const auto& e : preview.entries) {
      if (!veltaro::isListedSymbolForm(e.symbol)) std::abort();
      if (veltaro::holdingUnitsFault(e.quantity)) std::abort();
      if (e.price != 0 && veltaro::sharePriceFault(e.price)) std::abort();
    }
    for (const std::string& w : preview.warnings) {
      if (w.size() > 200) std::abort();
    }
  } catch (const veltaro::PlainException&) {
  }
  return 0;
}

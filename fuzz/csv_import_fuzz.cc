// The import's CSV path: whatever bytes a .csv file holds, reading them into a preview never
// crashes and either refuses the file or gives entries a portfolio can hold (a short readable
// symbol, finite units above 0, a finite price not below 0), with messages that never carry a
// huge cell.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/features/portfolio/services/portfolio_import_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using veltaro::PortfolioImportService;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto preview = PortfolioImportService::parseFileBytes(bytes, {}, "csv", "p1");
    for (const auto& e : preview.entries) {
      if (e.symbol.empty() || e.symbol.size() > 24) std::abort();
      for (const char c : e.symbol) {
        if (static_cast<unsigned char>(c) < 0x20) std::abort();
      }
      if (!std::isfinite(e.quantity) || !(e.quantity > 0)) std::abort();
      if (!std::isfinite(e.price) || e.price < 0) std::abort();
    }
    for (const std::string& w : preview.warnings) {
      if (w.size() > 200) std::abort();
    }
  } catch (const veltaro::PlainException&) {
  }
  return 0;
}

#include "app/features/portfolio_import/models/import_prices.h"

#include "app/features/portfolio/services/portfolio_import_service.h"

namespace veltaro {

std::string ImportPriceDraft::text(const std::string& symbol) const {
  auto it = texts_.find(symbol);
  return it == texts_.end() ? std::string() : it->second;
}

std::optional<double> ImportPriceDraft::typedPrice(const std::string& symbol) const {
  auto it = texts_.find(symbol);
  if (it == texts_.end()) return std::nullopt;
  const std::optional<double> price = PortfolioImportService::parseDouble(it->second);
  if (!price || !(*price > 0)) return std::nullopt;
  return price;
}

PortfolioImportPreview ImportPriceDraft::applied(const PortfolioImportPreview& preview) const {
  PortfolioImportPreview out = preview;
  for (PortfolioImportEntry& e : out.entries) {
    if (e.price > 0) continue;
    if (auto typed = typedPrice(e.symbol)) e.price = *typed;
  }
  return out;
}

std::size_t ImportPriceDraft::pricedCount(const PortfolioImportPreview& preview) const {
  std::size_t n = 0;
  for (const PortfolioImportEntry& e : preview.entries) {
    n += e.price > 0 || typedPrice(e.symbol) ? 1 : 0;
  }
  return n;
}

}  // namespace veltaro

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

std::map<std::string, double> ImportPriceDraft::prices() const {
  std::map<std::string, double> out;
  for (const auto& [symbol, text] : texts_) {
    if (auto typed = typedPrice(symbol)) out[symbol] = *typed;
  }
  return out;
}

}  // namespace veltaro

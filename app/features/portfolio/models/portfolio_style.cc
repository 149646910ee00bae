/*
 * Turns the two portfolio styles into a screen label or a stored word and back; `storageWord` and
 * `fromStorage` must agree on "classic", or the choice is lost.
 */
#include "app/features/portfolio/models/portfolio_style.h"

namespace veltaro {

std::string PortfolioStyleInfo::label(PortfolioStyle style) {
  return style == PortfolioStyle::classic ? "Classic" : "New";
}

std::string PortfolioStyleInfo::storageWord(PortfolioStyle style) {
  return style == PortfolioStyle::classic ? "classic" : "fresh";
}

PortfolioStyle PortfolioStyleInfo::fromStorage(const std::optional<std::string>& raw) {
  return raw && *raw == "classic" ? PortfolioStyle::classic : PortfolioStyle::fresh;
}

}  // namespace veltaro

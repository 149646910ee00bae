#pragma once

#include <string>

namespace veltaro {

// Whether the root page host is on screen and can show pages (set by the root view).
bool rootNavigatorMounted();
void setRootNavigatorMounted(bool mounted);

// The portfolio location for the user's chosen style. Until the portfolio style switch is
// built this is the classic portfolio.
std::string currentPortfolioPath();
// Opens the portfolio in the user's chosen style.
void openPortfolio();

}  // namespace veltaro

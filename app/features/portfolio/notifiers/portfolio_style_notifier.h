#pragma once

#include <functional>
#include <string>

#include "app/core/router/navigator_state.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_style.h"

namespace veltaro {

// The current portfolio style, read from the store when first read.
class PortfolioStyleNotifier : public Notifier<PortfolioStyle> {
 public:
  PortfolioStyle build() override;

  // Switches to `style`: the state changes at once, then the style is stored and the check-in
  // marked done, and `done` gets success. A store without its box, or a failed write, keeps the
  // switch for the running app alone (the store logs the failure). Choosing the current style
  // does nothing and succeeds.
  void set(PortfolioStyle style, std::function<void(Outcome<void>)> done = {});
};

extern const NotifierProvider<PortfolioStyleNotifier> portfolioStyleProvider;

// Pushes the portfolio page of the current style ("/portfolio-v3" or "/portfolio"), read from
// `container` (the overload without one reads the store).
void openPortfolio(ProviderContainer& container);
// currentPortfolioPath(): "/portfolio-v3" or "/portfolio" by the stored style (the store, not
// the provider); declared with the router's navigation helpers.
std::string portfolioPathFor(PortfolioStyle style);

}  // namespace veltaro

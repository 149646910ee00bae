#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"

#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/features/portfolio/services/portfolio_style_store.h"

namespace veltaro {

const NotifierProvider<PortfolioStyleNotifier> portfolioStyleProvider("portfolioStyleProvider");

PortfolioStyle PortfolioStyleNotifier::build() {
  return PortfolioStyleStore::read();
}

void PortfolioStyleNotifier::set(PortfolioStyle style, std::function<void(Outcome<void>)> done) {
  if (style == state()) {
    if (done) done(Outcome<void>::success());
    return;
  }
  // The running app takes the new style whatever the store does: without the box, or with a
  // failed write (logged by the store), only the next start reads the old one.
  setState(style);
  PortfolioStyleStore::write(style, [done] {
    PortfolioStyleStore::markCheckInDone([done] {
      if (done) done(Outcome<void>::success());
    });
  });
}

std::string portfolioPathFor(PortfolioStyle style) {
  return style == PortfolioStyle::fresh ? PortfolioV3Route().location()
                                        : PortfolioRoute().location();
}

std::string currentPortfolioPath() {
  return portfolioPathFor(PortfolioStyleStore::read());
}

void openPortfolio() {
  router().push(currentPortfolioPath());
}

void openPortfolio(ProviderContainer& container) {
  PortfolioStyle style;
  try {
    style = container.read(portfolioStyleProvider);
  } catch (...) {
    style = PortfolioStyleStore::read();
  }
  router().push(portfolioPathFor(style));
}

}  // namespace veltaro

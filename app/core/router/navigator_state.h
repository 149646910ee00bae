#pragma once

#include <string>

#include "app/core/state/provider.h"

namespace veltaro {

class Router;
namespace ui {
class PageHost;
}

// The key of the root navigator: the page host that shows the router's pages while the root view
// is on screen. Code that must show something without a page of its own (app links, the desktop
// shell, notification links) reads the host through it.
class NavigatorKey {
 public:
  // The root page host, or null while no root view is on screen.
  ui::PageHost* currentState() const { return host_; }
  bool mounted() const { return host_ != nullptr; }
  // Set by the root view while it lives.
  void attach(ui::PageHost* host) { host_ = host; }

 private:
  ui::PageHost* host_ = nullptr;
};

// The one root navigator key of the process.
NavigatorKey& rootNavigatorKey();

// The root navigator key, for code that reads providers.
extern const Provider<NavigatorKey*> navigatorKeyProvider;
// The one router (`router()`); disposing the provider leaves the router as it is.
extern const Provider<Router*> appRouterProvider;

// Whether the root page host is on screen and can show pages.
bool rootNavigatorMounted();

// The portfolio location for the user's chosen style ("/portfolio-v3" or "/portfolio"), and
// opening it; defined with the portfolio style (app/features/portfolio).
std::string currentPortfolioPath();
// Opens the portfolio in the user's chosen style.
void openPortfolio();

}  // namespace veltaro

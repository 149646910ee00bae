#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/root/desk_shell_hooks.h"
#include "app/core/state/provider.h"
#include "app/features/services/notifiers/desk_services_section.h"
#include "app/shell/desktop/desk_destination.h"

namespace veltaro {

class Router;

// The user's own choice of a collapsed (true) or expanded (false) rail; none follows the window
// width. In memory only.
class DeskSidebarCollapsedNotifier : public Notifier<std::optional<bool>> {
 public:
  std::optional<bool> build() override { return std::nullopt; }
  void set(std::optional<bool> collapsed) { setState(collapsed); }
};
extern const NotifierProvider<DeskSidebarCollapsedNotifier> deskSidebarCollapsedProvider;

// Flat desktop navigation over the app's router: "/home" stays at the bottom, a section is the
// one page above it, detail pages lie above the section.
class DeskNav {
 public:
  // Navigation goes to `router` (tests); null restores the app's router.
  static void useRouter(Router* router);

  // The path of every page of the stack, bottom first, without query.
  static std::vector<std::string> stackPaths();
  static void openSection(const std::string& location);
  static void popToHome();
  static void push(const std::string& location);
  static void back();
  static bool canGoBack();
  // Writes the tools section for a tools destination, then opens its path as a section.
  static void open(ProviderContainer& container, const DeskDestination& destination);

  // The highlighted rail entry for a stack and tools section.
  static std::optional<std::string> activeId(const std::vector<std::string>& stack,
                                             std::optional<ServiceSection> section);
  // Whether the shell may frame this stack with its chrome.
  static bool showsChrome(const std::vector<std::string>& stack);
  static bool showsChrome(const std::vector<std::string>& stack, bool homeMounted);

  // The router the desktop navigates.
  static Router& target();
};

// The location of a stock's page; the symbol is encoded, so it can only name a stock.
std::string stockLocation(const std::string& symbol);

// The top bar's label: none above a section, else the active destination's label.
std::optional<std::string> deskSectionLabel(const std::vector<std::string>& stack,
                                            const std::optional<std::string>& activeId);
// The rail's collapsed state: the user's choice, else collapsed below 1280 px.
bool deskSidebarCollapsed(std::optional<bool> choice, double windowWidth);

}  // namespace veltaro

namespace veltaro {

// The pages that lay themselves out for the desktop and are shown unframed: a route's path, or
// the name of a page pushed directly.
bool deskOwnsDesktopLayout(const std::string& path);
// How the shell frames a page in the desktop layout: none shows it as it is (a page with its
// own desktop layout); otherwise the width of the centred column it stands in (520 for
// "/splash" and "/auth/action", else 960). A page whose desktop layout is not written yet keeps
// its phone layout in the column.
std::optional<int> deskRouteFrameWidth(const std::string& path, bool hasDesktopLayout);

}  // namespace veltaro

#pragma once

// A page pane of the workspace: any page of the app inside one pane, on a router of its own over
// the app's routes, so its pages keep their own Back and Forward history, never change the main
// window's location and are laid out for the pane's page size (at least 460 by 340 pixels, 560
// wide on the market heatmap; the pane scrolls a larger page). Until a page is picked the pane
// shows a start page of quick tiles. Every location change goes back to the store as the pane's
// `location` and `title`, so a saved workspace reopens each pane on its page.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "app/features/desk_workspace/widgets/ws_pane_frame.h"
#include "app/features/tool_catalogue/models/service_item.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

// The pane's router, location and history, kept by the page per pane id while the pane is in the
// book, so a pane built again (a new build of the page) keeps its page and its history.
struct WsPaneNav;

struct WsPagePane {
  WsPane pane;  // the record when the pane is built
  WsPaneContext paneContext;
  // The symbol a chart opened in this pane starts with, worked out when it opens.
  std::function<std::string()> chartSymbol;
  // Bumped by the pane's router and when the page's layout changes; the header follows it.
  ui::Observable<int>* revision = nullptr;
  std::shared_ptr<WsPaneNav> kept;  // none: made for this build
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

// A new router and history for `pagePane`, opening its saved location after the first frame.
std::shared_ptr<WsPaneNav> wsPaneNav(ui::BuildContext& ctx, const WsPagePane& pagePane);

// The page picker: the workspace catalogue in a searchable list, with "Chart" first when
// `onChart` is set. A pick first calls `close` (the popover holding it).
struct WsPagePicker {
  std::function<void(const ServiceItem&)> onService;
  std::function<void()> onChart;
  std::function<void()> close;
  Gtk::Widget* build() const;
};

// The icon of a page: a catalogue entry's own small icon, else the glyph of its kind.
Gtk::Widget* wsPageIcon(const std::optional<ServiceItem>& service, WsPageIcon icon, int size,
                        std::optional<Color> color = {});

// What the panes' routers ask for the sign-in rule (tests replace it).
std::function<bool()>& wsPaneSignedInCheck();

}  // namespace veltaro

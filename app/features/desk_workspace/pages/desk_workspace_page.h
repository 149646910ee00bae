#pragma once

// The desktop workspace at "/workspace": one tab per saved workspace over the active one's panes
// in its split layout. Chart panes chart a stock or index; page panes run a router of their own
// over the app's pages. Ctrl+Alt+1..6 focus a pane.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_workspace/models/workspace_models.h"
#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"

namespace veltaro {

struct WsPaneNav;
struct WsChartPaneKept;
struct WsKeptPane;
struct WsPaneContext;
class WsPopoverController;
namespace ui {
class OverlayLayer;
}

class DeskWorkspacePage : public ui::Page {
 public:
  DeskWorkspacePage();
  ~DeskWorkspacePage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return build(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return build(ctx); }
  void start(ui::BuildContext& ctx) override;
  void dispose() override;

  // The focused and maximized panes (tests).
  const std::optional<std::string>& focused() const { return focused_; }
  const std::optional<std::string>& maximized() const { return maximized_; }
  // Tests: what the panes' routers ask for the sign-in rule (none: the cloud's user).
  static void setSignedInCheckForTesting(std::function<bool()> check);
  // Ctrl+Alt+digit: true when handled.
  bool onPaneKey(int digit);

 private:
  struct Layout {
    std::string workspace;
    WsLayout layout = WsLayout::grid4;
    WsRatios ratios;
    std::vector<std::pair<std::string, WsPaneKind>> panes;
    bool linked = true;
    bool narrow = false;
    bool twoColumn = false;
    std::optional<std::string> maximized;
    std::optional<std::string> focused;
    bool loaded = false;
    bool operator==(const Layout&) const = default;
  };
  Gtk::Widget* build(ui::BuildContext& ctx);
  Gtk::Widget* buildToolbar(ui::BuildContext& ctx);
  Gtk::Widget* buildContent(ui::BuildContext& ctx, const Layout& layout);
  Gtk::Widget* buildPane(ui::BuildContext& ctx, const std::string& paneId);
  // What the page tells the pane: its focus, maximizing and the workspace's linking, as they
  // stand when the pane asks.
  WsPaneContext paneContext(const std::string& paneId);
  ui::OverlayLayer* topOverlay();
  std::shared_ptr<ui::Observable<int>> paneWidth(const std::string& paneId);
  void refreshLayout();
  void setFocus(const std::string& paneId);
  void toggleMaximize(const std::string& paneId);
  std::string chartSymbolFor(const Workspace& workspace, const WsPane& pane) const;
  DeskWorkspaceNotifier& store();
  Gtk::Widget* renameField(const std::string& current, bool active);
  void tapTab(const std::string& id);
  void startRename(const std::string& id);
  void endRename(bool keep);

  ProviderContainer* container_ = nullptr;
  ui::Observable<Layout> layout_;
  ui::Observable<int> width_{0};
  ui::Observable<int> navTick_{0};
  std::optional<std::string> focused_;
  std::optional<std::string> maximized_;
  // Each page pane's router and history.
  std::map<std::string, std::shared_ptr<WsPaneNav>> navs_;
  std::vector<ProviderSubscription> subscriptions_;
  // Per chart pane: its live ticks, its body's size and its chart's window and selection, kept
  // while the pane is in the book so that a chart built again keeps the user's place.
  std::map<std::string, std::shared_ptr<WsChartPaneKept>> chartPanes_;
  // Each pane's widgets, kept by its id while it is in the book: a new layout, the single-pane
  // view or another tab moves them, so a page keeps its scroll, its search and its history.
  std::map<std::string, std::shared_ptr<WsKeptPane>> kept_;
  Gtk::Container* parking_ = nullptr;
  // Each pane's own width, for its header.
  std::map<std::string, std::shared_ptr<ui::Observable<int>>> paneWidths_;
  // The focused pane, for the panes' focus rings.
  ui::Observable<std::optional<std::string>> focus_;
  std::shared_ptr<std::function<bool(const std::string&)>> ambient_;
  sigc::connection keys_;
  // The tab being renamed: its field is made once and carried into each build of the toolbar,
  // so a rebuild keeps the text, the caret and the focus.
  std::optional<std::string> renaming_;
  Gtk::Widget* renameEntry_ = nullptr;  // a weak pointer: cleared when the field goes
  bool carryingRename_ = false;
  std::optional<std::pair<std::string, std::chrono::steady_clock::time_point>> lastTabTap_;
  ui::Observable<int> toolbarRev_{0};
  Lifetime alive_;
};

}  // namespace veltaro

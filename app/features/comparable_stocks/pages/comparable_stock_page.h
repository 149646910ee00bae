#pragma once

// The comparable-stock tool, pushed from the tools catalogue. On phones: a "Comparable Stock"
// tab (pick a stock through the search, see its key figures and its closest peers from its own
// sub-index; a peer opens a head-to-head sheet) and a "Top Movers" tab (the session's gainers or
// losers with the traits many of them share; a mover opens its sheet with a three-month price
// line). On the desktop both tools stand on the scanner frame behind a "Tool" switch: a peer
// table with a head-to-head inspector, and a movers table filtered by side and pattern.

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/pointer_hold.h"
#include "app/features/comparable_stocks/models/comparable_models.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

namespace veltaro {

namespace comparable {
class ComparableNotifier;
}

class ComparableStockPage : public ui::Page {
 public:
  ComparableStockPage();
  ~ComparableStockPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;

 private:
  Gtk::Widget* comparableTab(ui::BuildContext& ctx);
  Gtk::Widget* moversTab(ui::BuildContext& ctx);
  Gtk::Widget* deskPeers(ui::BuildContext& ctx);
  Gtk::Widget* deskMovers(ui::BuildContext& ctx);
  ui::Children toolSection();
  Gtk::Widget* mostTraded(ui::BuildContext& ctx, comparable::ComparableNotifier* notifier);

  // 0 the comparable tab, 1 the movers tab; the desktop's tool starts from it.
  ui::Observable<int> tab_{0};
  // The tab the switch last showed, so a change eases its segments (-1 before the first build).
  int shownTab_ = -1;
  // The tab the content last showed, so a change cross-fades from it (-1 before the first).
  int contentTab_ = -1;
  ui::Observable<bool> showGainers_{true};
  // The desktop's choices: which tool, which side and pattern.
  ui::Observable<bool> deskMoversTool_{false};
  bool deskToolSet_ = false;
  ui::Observable<bool> deskGainers_{true};
  ui::Observable<std::string> deskPattern_{""};
  // The "Most traded" chips keep their order while the pointer rests on them.
  std::shared_ptr<PointerHold> mostTradedHold_ = std::make_shared<PointerHold>();
  // Each switch of tool shows the other tool on a fresh frame (its sort, selection and place
  // start over); the tool last built, to tell a switch from a rebuild of the same tool.
  std::unique_ptr<DeskScannerFrame<comparable::ComparablePeer>> peerFrame_ =
      std::make_unique<DeskScannerFrame<comparable::ComparablePeer>>();
  std::unique_ptr<DeskScannerFrame<comparable::Mover>> moverFrame_ =
      std::make_unique<DeskScannerFrame<comparable::Mover>>();
  std::optional<bool> deskBuiltTool_;
};

}  // namespace veltaro

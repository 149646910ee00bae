#pragma once

// The desktop AI watchlist: the screener's ranked picks for a strategy with their factor grid,
// a filter pane (strategy, sector, liquidity) and an inspector that explains a pick's score, on
// the discovery frame. Everything shown and changed is `aiWatchlistProvider`'s, shared with the
// phone layout. The filter pane is built once and moved into every build of the frame, so a
// scan that lands while the user types keeps the field's focus and caret.

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/core/ui/view_region.h"
#include "app/features/ai_watchlist/models/ai_watchlist_models.h"

namespace veltaro {

template <typename T>
class DiscoFrame;
class DiscoCarriedPane;

class DeskAiWatchlistPage {
 public:
  DeskAiWatchlistPage();
  ~DeskAiWatchlistPage();
  Gtk::Widget* build(ui::BuildContext& ctx);
  DiscoFrame<WatchlistRow>& frame() { return *frame_; }

 private:
  Gtk::Widget* filterPane(ui::BuildContext& ctx);
  std::unique_ptr<DiscoFrame<WatchlistRow>> frame_;
  std::unique_ptr<DiscoCarriedPane> pane_;
};

}  // namespace veltaro

#pragma once

// The operator's editor of the weekly watchlists, on the research editor frame: for one week,
// the stocks to watch, each with its price, the reason, the kind of trigger and a support and a
// resistance level. A watchlist's stocks are edited in a second sheet over the watchlist's and
// kept in the sheet's working list; nothing is written until the watchlist is saved, which
// needs at least one stock. A stored summary is written back as stored. One layout on every
// window.

#include "app/features/admin/pages/admin_editor_frame_page.h"

namespace veltaro {

class AdminWeeklyWatchlistPage
    : public admin_editor::EditorPage<AdminWeeklyWatchlistNotifier, WeeklyWatchlistModel> {
 public:
  AdminWeeklyWatchlistPage();
  ~AdminWeeklyWatchlistPage() override;
};

}  // namespace veltaro

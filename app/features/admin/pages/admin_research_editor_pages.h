#pragma once

// The operator's editors of the weekly summaries, the curated NEPSE news and the breakout
// alerts, on the research editor frame. One layout on every window.
//
// - weekly summaries: the week's two days, the index's close and move, the turnover and the
//   news; the sectors, gainers and losers of a stored summary are written back as stored
// - news: no stock; every save dates the item now (it moves to the top), the Publish/Unpublish
//   of the card leaves the date; a source link must be an http or https address
// - breakout alerts: the stock, the pattern, buy level, stop loss and the targets typed as one
//   text cut at commas, the risk and the status
//
// A failed read shows the error with Retry, never the empty view.

#include "app/features/admin/pages/admin_editor_frame_page.h"

namespace veltaro {

class AdminWeeklySummaryPage
    : public admin_editor::EditorPage<AdminWeeklySummaryNotifier, WeeklySummaryModel> {
 public:
  AdminWeeklySummaryPage();
  ~AdminWeeklySummaryPage() override;
};
class AdminNepseNewsPage : public admin_editor::EditorPage<AdminNepseNewsNotifier, NepseNewsModel> {
 public:
  AdminNepseNewsPage();
  ~AdminNepseNewsPage() override;
};
class AdminBreakoutAlertsPage
    : public admin_editor::EditorPage<AdminBreakoutAlertsNotifier, BreakoutAlertModel> {
 public:
  AdminBreakoutAlertsPage();
  ~AdminBreakoutAlertsPage() override;
};

}  // namespace veltaro

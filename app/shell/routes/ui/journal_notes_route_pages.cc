// Pages of the trading journal, notes and target alerts: TargetAlertsRoute, NotesRoute,
// CreateEditNoteRoute, TradingJournalRoute, CreateEditTradingJournalRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_alerts/pages/create_edit_journal_page.h"
#include "app/features/desk_alerts/pages/target_alert_page.h"
#include "app/features/desk_alerts/pages/trading_journal_page.h"
#include "app/features/desk_notes/pages/notes_page.h"
#include "app/features/notes/pages/create_edit_note_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addJournalNotesRoutePages(RoutePageTable& table) {
  table.add<TargetAlertsRoute>([](const TargetAlertsRoute&, const RouterState&) {
    return std::make_unique<TargetAlertPage>();
  });
  table.add<TradingJournalRoute>([](const TradingJournalRoute&, const RouterState&) {
    return std::make_unique<TradingJournalPage>();
  });
  table.add<CreateEditTradingJournalRoute>(
      [](const CreateEditTradingJournalRoute& r, const RouterState&) {
        return std::make_unique<CreateEditJournalPage>(r.entry);
      });
  table.add<NotesRoute>(
      [](const NotesRoute&, const RouterState&) { return std::make_unique<NotesPage>(); });
  table.add<CreateEditNoteRoute>([](const CreateEditNoteRoute& r, const RouterState&) {
    return std::make_unique<CreateEditNotePage>(r.note);
  });
}

}  // namespace veltaro

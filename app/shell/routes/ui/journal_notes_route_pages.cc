// Pages of the trading journal, notes and target alerts: TargetAlertsRoute, NotesRoute,
// CreateEditNoteRoute, TradingJournalRoute, CreateEditTradingJournalRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/target_alerts/pages/target_alert_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addJournalNotesRoutePages(RoutePageTable& table) {
  table.add<TargetAlertsRoute>([](const TargetAlertsRoute&, const RouterState&) {
    return std::make_unique<TargetAlertPage>();
  });
}

}  // namespace veltaro

// Pages of the trading journal, notes and target alerts: TargetAlertsRoute, NotesRoute,
// CreateEditNoteRoute, TradingJournalRoute, CreateEditTradingJournalRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addJournalNotesRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro

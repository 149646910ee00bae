// Pages of the depository accounts and IPO: IpoResultRoute, MeroShareRoute, IpoPipelineRoute,
// IpoAlertRoute, CredentialsRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addDepositoryIpoRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro

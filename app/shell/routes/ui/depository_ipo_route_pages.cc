// Pages of the depository accounts and IPO: IpoResultRoute, MeroShareRoute, IpoPipelineRoute,
// IpoAlertRoute, CredentialsRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/depository/pages/credentials_page.h"
#include "app/features/depository/pages/ipo_alert_page.h"
#include "app/features/depository/pages/ipo_pipeline_page.h"
#include "app/features/depository/pages/ipo_result_page.h"
#include "app/features/depository/pages/mero_share_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addDepositoryIpoRoutePages(RoutePageTable& table) {
  table.add<CredentialsRoute>([](const CredentialsRoute&, const RouterState&) {
    return std::make_unique<CredentialsPage>();
  });
  table.add<IpoPipelineRoute>([](const IpoPipelineRoute&, const RouterState&) {
    return std::make_unique<IpoPipelinePage>();
  });
  table.add<IpoAlertRoute>(
      [](const IpoAlertRoute&, const RouterState&) { return std::make_unique<IpoAlertPage>(); });
  table.add<IpoResultRoute>(
      [](const IpoResultRoute&, const RouterState&) { return std::make_unique<IpoResultPage>(); });
  table.add<MeroShareRoute>(
      [](const MeroShareRoute&, const RouterState&) { return std::make_unique<MeroSharePage>(); });
}

}  // namespace veltaro

// Pages of the market news: NewsRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_news/pages/news_list_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addNewsRoutePages(RoutePageTable& table) {
  table.add<NewsRoute>(
      [](const NewsRoute&, const RouterState&) { return std::make_unique<NewsListPage>(); });
}

}  // namespace veltaro

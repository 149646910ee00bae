// Pages of the market news: NewsRoute, NewsWebViewRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_news/pages/news_list_page.h"
#include "app/features/news/pages/news_web_view.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addNewsRoutePages(RoutePageTable& table) {
  table.add<NewsRoute>(
      [](const NewsRoute&, const RouterState&) { return std::make_unique<NewsListPage>(); });
  table.add<NewsWebViewRoute>([](const NewsWebViewRoute& route, const RouterState&) {
    return std::make_unique<NewsWebView>(route.url, route.title, route.source);
  });
}

}  // namespace veltaro

// Pages of the calculators and education: CalculatorRoute, CompareStocksRoute, RiskRewardRoute,
// EducationRoute. Until the desktop trade tools exist, their phone layouts fill the desktop
// frame's column.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/trade_tools/pages/calculator_page.h"
#include "app/features/trade_tools/pages/compare_stocks_page.h"
#include "app/features/trade_tools/pages/education_page.h"
#include "app/features/trade_tools/pages/risk_reward_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addTradeCalculatorsRoutePages(RoutePageTable& table) {
  table.add<CalculatorRoute>([](const CalculatorRoute&, const RouterState&) {
    return std::make_unique<CalculatorPage>();
  });
  table.add<CompareStocksRoute>([](const CompareStocksRoute&, const RouterState&) {
    return std::make_unique<CompareStocksPage>();
  });
  table.add<RiskRewardRoute>([](const RiskRewardRoute&, const RouterState&) {
    return std::make_unique<RiskRewardPage>();
  });
  table.add<EducationRoute>(
      [](const EducationRoute&, const RouterState&) { return std::make_unique<EducationPage>(); });
}

}  // namespace veltaro

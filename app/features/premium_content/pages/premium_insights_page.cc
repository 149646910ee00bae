/*
 * Feeds the shared list frame with the weekly summary provider and this page's texts, and turns
 * each summary into a card whose callback pushes the detail route.
 */
#include "app/features/premium_content/pages/premium_insights_page.h"

#include "app/core/router/app_routes.h"
#include "app/features/premium_content/pages/premium_list_page_impl.h"
#include "app/features/premium_content/widgets/weekly_summary_card.h"

namespace veltaro {

PremiumInsightsPage::PremiumInsightsPage()
    : PremiumListPage(weeklySummaryProvider,
                      {.title = "Weekly Market Summary",
                       .emptyIcon = "calendar-range",
                       .emptyText = "No Weekly Summaries",
                       .emptyDetail = "Weekly market summaries will appear here",
                       .emptyPicture = &Assets::svg.weeklyMarketSummary,
                       .errorDetail = false}) {}

Gtk::Widget* PremiumInsightsPage::card(ui::BuildContext&, const WeeklySummaryModel& s) {
  // The id is copied into the callback, because `s` refers to an item of the provider's list and
  // the callback runs later.
  return weeklySummaryCard(s, [id = s.id] { WeeklySummaryDetailRoute{.id = id}.push(); });
}

}  // namespace veltaro

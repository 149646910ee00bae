#pragma once

// The premium insights page: the published weekly summaries, latest week first, as cards that
// open the summary in full. One layout on every window (the desktop shows it framed).

#include "app/features/premium_content/notifiers/premium_content_notifier.h"
#include "app/features/premium_content/pages/premium_list_page.h"

namespace veltaro {

class PremiumInsightsPage : public PremiumListPage<WeeklySummaryNotifier, WeeklySummaryModel> {
 public:
  PremiumInsightsPage();

 protected:
  Gtk::Widget* card(ui::BuildContext& ctx, const WeeklySummaryModel& item) override;
};

}  // namespace veltaro

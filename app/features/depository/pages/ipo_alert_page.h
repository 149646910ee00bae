#pragma once

#include "app/core/ui/page.h"
#include "app/features/depository/models/ipo_alert_lists.h"

namespace veltaro {

// Public issues of four kinds as cards, split into open now, coming and recently closed, with
// Apply Now on every open issue; the closed list loads further pages as it scrolls.
class IpoAlertPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* statusTabs();
  Gtk::Widget* cardList(const std::vector<IpoPipelineModel>& records, const std::string& status,
                        const std::string& emptyMessage, bool hasMore, bool loadingMore);
  Gtk::Widget* card(const IpoPipelineModel& record, const std::string& status, DateTime now,
                    bool hasMeroShare);
  void applyNow(const IpoPipelineModel& record);

  ProviderContainer* container_ = nullptr;
  int typeTab_ = 0;
  int statusTab_ = 0;
};

}  // namespace veltaro

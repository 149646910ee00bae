#pragma once

// The small pieces the desktop alert and journal pages share: the distance cell, the status tag,
// the data-freshness pill, and the side pane's "Alerts" and "Show" sections. The summary strip,
// the toolbar search and the table card with its states are the desk kit's
// (`app/desk_kit/widgets/desk_page_kit.h`).

#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"

namespace veltaro {

struct DeskDistanceCell {
  DeskDistance distance;
  Gtk::Widget* build() const;
};

struct DeskAlertStatusTag {
  DeskAlertStatus status = DeskAlertStatus::active;
  std::optional<std::string> suffix;
  Gtk::Widget* build() const;
};

namespace alerts {
// The data-freshness pill in the header of the alert and journal pages: nothing before the first
// market summary; "Live · 2:45 PM" while the market is open, else the day of the NEPSE index's
// stamp (or the summary's as-of text).
struct DeskMarketFreshness {
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};
}  // namespace alerts

// The "Alerts" (stock or target alerts, swapping the page in place) and "Show" sections of an
// alert page's side pane.
ui::Children deskAlertsSidePane(const std::map<DeskAlertStatus, int>& counts, DeskAlertKind kind,
                                std::function<void(DeskAlertStatus)> onStatus,
                                DeskAlertStatus status);

}  // namespace veltaro

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/app_notification.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/notifications/utils/notification_types.h"

namespace veltaro {

// The notification inbox: the user's notifications grouped by day under a row of filters, with
// pull-to-refresh and endless scrolling; a tap opens what a notification speaks of. On a wide
// window, three panes: filters with counts, the list, and the selected notification, driven by
// the keyboard (Up, Down, Enter) too. The filter is kept across the two layouts. Its own
// namespace keeps it apart from the core's `NotificationPage`, one page of an inbox read.
namespace notification_inbox {
class NotificationPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

 private:
  Gtk::Widget* filterStrip(ui::BuildContext& ctx);
  Gtk::Widget* phoneList(ui::BuildContext& ctx);
  Gtk::Widget* deskSide(ui::BuildContext& ctx);
  Gtk::Widget* deskList(ui::BuildContext& ctx);
  Gtk::Widget* deskDetail(ui::BuildContext& ctx);
  void onRefresh(std::function<void()> done);
  void onScroll();
  // Keeps the heading of the day at the top of the desktop list pinned there.
  void updatePinnedDay();
  // Scrolls the desktop row of `id` into view, at the end when moving down, else at the start.
  void revealRow(const std::string& id, bool down, int tries = 5);
  void selectFilter(NotificationFilter filter);
  void focusOn(const std::string& id);
  void openOnDesk(const AppNotification& n);
  bool onKey(GdkEventKey* event);
  // The loaded notifications the filter lets through, in the order shown.
  std::vector<AppNotification> visible() const;
  ui::BuildContext context();

  ui::Observable<NotificationFilter> filter_{NotificationFilter::all};
  ui::Observable<std::optional<std::string>> selectedId_;
  bool wide_ = true;
  WeakWidgetRef scroller_;
  struct DayHeading {
    std::unique_ptr<WeakWidgetRef> widget;
    std::string text;
  };
  std::vector<DayHeading> deskHeadings_;
  WeakWidgetRef pinnedDay_;
  WeakWidgetRef pinnedDayLabel_;
  int pinnedShift_ = 0;
  ProviderSubscription inboxSub_;
  ProviderSubscription focusSub_;
};
}  // namespace notification_inbox

// The inbox's loading placeholder: a day-heading block and 8 shimmering rows shaped like entries.
Gtk::Widget* notificationLoadingSkeleton();

}  // namespace veltaro

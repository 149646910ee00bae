#pragma once

#include <gtkmm/overlay.h>
#include <sigc++/connection.h>

#include <memory>
#include <vector>

#include "app/core/models/app_notification.h"
#include "app/core/network/broadcast_stream.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"

namespace Gtk {
class Box;
}  // namespace Gtk

namespace veltaro {

class DeskNotificationsController;

// Wraps the content area: attaches the notification poller while it exists and lays short-lived
// banners for newly arrived notifications over the content's top-right corner (at most three,
// newest on top; 6 s each, held while the pointer is on them, 3 s after it leaves).
class DeskNotificationHost : public Gtk::Overlay {
 public:
  DeskNotificationHost(ProviderContainer& container, Gtk::Widget& child);
  ~DeskNotificationHost() override;

  // Whether the notifications page is on top (no banners then; every poll marks all seen).
  void setOnNotificationsPage(bool value);
  // The app came back to the foreground.
  void onForeground();

  std::size_t liveBannerCount() const;

 private:
  struct Banner;
  void onArrivals(const std::vector<AppNotification>& list);
  void addBanner(const AppNotification& notification);
  void dismiss(const std::shared_ptr<Banner>& banner);
  void arm(const std::shared_ptr<Banner>& banner, int ms);
  void hover(const std::shared_ptr<Banner>& banner, bool hovering);
  void open(const std::shared_ptr<Banner>& banner);
  void syncPage();
  // Takes the poller the container holds now: at start, and again after a sign-out or sign-in
  // built a new one (the banners of the previous account leave with the old one).
  void follow();
  // The poller followed, or null once the container dropped it.
  DeskNotificationsController* controller() const;

  ProviderContainer& container_;
  DeskNotificationsController* controller_ = nullptr;
  LifetimeToken controllerAlive_;
  ProviderSubscription rebuilt_;
  Gtk::Box* column_ = nullptr;
  std::vector<std::shared_ptr<Banner>> banners_;
  Subscription arrivals_;
  bool onNotificationsPage_ = false;
  Lifetime alive_;
};

}  // namespace veltaro

/*
 * Toggles a tool on the desk asynchronously and turns the outcome into a haptic and a snack bar.
 * The callback may run after the screen has gone, so it owns what it needs: a subscription to the
 * desk, a weak reference to the anchor widget, the lifetime token and a copy of the title.
 * Feedback depends on the token, while the `done` callback does not.
 */
#include "app/features/services/widgets/trading_desk_pin.h"

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"

namespace veltaro {

namespace {

// A pointer to a widget that turns null when the widget is destroyed.
class WeakAnchor {
 public:
  explicit WeakAnchor(Gtk::Widget* widget) : object_(widget ? widget->gobj() : nullptr) {
    // GObject writes null to this exact address when the widget is disposed, which is why the
    // class cannot be copied: a copy would hold an address that was never registered.
    if (object_) g_object_add_weak_pointer(G_OBJECT(object_), &object_);
  }
  ~WeakAnchor() {
    if (object_) g_object_remove_weak_pointer(G_OBJECT(object_), &object_);
  }
  WeakAnchor(const WeakAnchor&) = delete;
  WeakAnchor& operator=(const WeakAnchor&) = delete;
  Gtk::Widget* get() const { return object_ ? Glib::wrap(GTK_WIDGET(object_)) : nullptr; }

 private:
  gpointer object_;
};

}  // namespace

void toggleTradingDeskPin(ProviderContainer& container, Gtk::Widget* context, LifetimeToken mounted,
                          const ServiceItem& service, std::function<void()> done) {
  // Keeps the desk alive until the toggle is over, also when its screen closes meanwhile.
  auto keep = std::make_shared<ProviderSubscription>(
      container.listen(tradingDeskProvider, [](const std::vector<std::string>&) {}));
  // Shared, so the callback can be moved or copied while the registered address stays put.
  auto context_ = std::make_shared<WeakAnchor>(context);
  // Copied because `service` is a reference that may no longer be valid when the callback runs.
  const std::string title = service.title;
  container.notifier(tradingDeskProvider)
      .toggleService(title, [keep, context_, mounted, title,
                             done = std::move(done)](Outcome<TradingDeskToggle> result) mutable {
        // The toggle is over, so the hold on the desk ends before any feedback or `done`.
        keep.reset();
        if (mounted.alive()) {
          Gtk::Widget* anchor = context_->get();
          if (!result.ok()) {
            SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor),
                                                 tradingDeskFailureMessage().text);
          } else {
            switch (result.value()) {
              case TradingDeskToggle::added:
                ui::Haptics::mediumImpact();
                break;
              case TradingDeskToggle::removed:
                ui::Haptics::lightImpact();
                break;
              case TradingDeskToggle::full:
                ui::Haptics::heavyImpact();
                break;
              // A fixed tool leaves the desk as it was, so there is no haptic.
              case TradingDeskToggle::notAllowed:
                break;
            }
            if (auto message = tradingDeskToggleMessage(result.value(), title)) {
              if (message->error) {
                SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), message->text);
              } else {
                SnackBarExtension::showSuccessSnackBar(MessageAnchor(anchor), message->text);
              }
            }
          }
        }
        // Runs after success, failure and a closed screen alike, so whatever it captures must
        // still be valid once the screen is gone.
        if (done) done();
      });
}

void toggleTradingDeskPin(ui::BuildContext& ctx, const ServiceItem& service) {
  toggleTradingDeskPin(ctx.container(), ctx.host(), ctx.lifetime(), service);
}

}  // namespace veltaro

#include "app/features/alert_views/widgets/stock_inspector_actions.h"

#include <glib-object.h>

#include <memory>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/alert_views/widgets/add_target_alert_sheet.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/notification_views/permission_nudge/widgets/notification_permission_sheet.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"
#include "app/features/watchlist/utils/watchlist_actions.h"

namespace veltaro {

namespace {

// The page host that shows `widget`: answers that arrive after the button was rebuilt away are
// still told there, and dropped once the host itself is gone.
struct Screen {
  Gtk::Widget* context = nullptr;
  LifetimeToken alive;
};

Screen screenOf(Gtk::Widget* widget) {
  for (Gtk::Widget* w = widget; w != nullptr; w = w->get_parent()) {
    if (dynamic_cast<ui::PageHost*>(w) == nullptr) continue;
    static const char* kKey = "veltaro-screen-lifetime";
    auto* life = static_cast<Lifetime*>(g_object_get_data(G_OBJECT(w->gobj()), kKey));
    if (life == nullptr) {
      life = new Lifetime();
      g_object_set_data_full(G_OBJECT(w->gobj()), kKey, life,
                             [](gpointer data) { delete static_cast<Lifetime*>(data); });
    }
    return {w, life->token()};
  }
  return {};
}

void showMessage(const Screen& screen, const WatchlistActionMessage& message) {
  if (!screen.alive.alive()) return;
  switch (message.kind) {
    case WatchlistActionMessage::Kind::success:
      return SnackBarExtension::showSuccessSnackBar(MessageAnchor(screen.context), message.text);
    case WatchlistActionMessage::Kind::error:
      return SnackBarExtension::showErrorSnackBar(MessageAnchor(screen.context), message.text);
    case WatchlistActionMessage::Kind::neutral:
      return SnackBarExtension::showSnackBar(MessageAnchor(screen.context), message.text);
  }
}

}  // namespace

namespace {

// The alert sheet for a stock; with `guarded` the save first asks for notification permission
// and, refused, says the alert was not saved: closing in silence would leave the user believing
// an alert was set that will never fire.
void openAlertSheet(ProviderContainer& container, Gtk::Widget* context, const std::string& name,
                    const std::string& symbol, double price, bool guarded) {
  const Screen screen = screenOf(context);
  ProviderContainer* c = &container;
  auto save = [c, screen](const std::string& sym, const std::string& stockName,
                          TargetAlertType type, const std::vector<double>& prices,
                          AddTargetAlertSheet::SaveDone done) {
    // The alert list is kept while the request runs.
    auto keep = std::make_shared<ProviderSubscription>(
        c->listen(targetAlertProvider, [](const TargetAlertState&) {}));
    c->notifier(targetAlertProvider)
        .addAlert(type, prices, stockName, sym, [keep, screen, sym, done](Outcome<void> result) {
          // A failed save leaves the sheet open with its own error, and what was typed in it.
          if (result.ok()) {
            showMessage(screen, {WatchlistActionMessage::Kind::success, "Alert set for " + sym});
          } else {
            showMessage(screen, {WatchlistActionMessage::Kind::error,
                                 "Could not save the alert. Try again."});
          }
          done(std::move(result));
          postToMainLoop([keep] {});
        });
  };
  AddTargetAlertSheet::OnSave onSave = save;
  if (guarded) {
    onSave = [c, screen, save](const std::string& sym, const std::string& stockName,
                               TargetAlertType type, const std::vector<double>& prices,
                               AddTargetAlertSheet::SaveDone done) {
      NotificationPermissionGuard::requireFor(
          *c, screen.context, NotificationNudgeContext::targetAlerts, "/ai-watchlist",
          [=](bool allowed) {
            if (allowed) return save(sym, stockName, type, prices, done);
            showMessage(screen, {WatchlistActionMessage::Kind::neutral,
                                 "Alert not saved: notifications are off"});
            done(Outcome<void>::success());
          });
    };
  }
  AddTargetAlertSheet::show(container, context, onSave, std::nullopt,
                            deskPriceAlertStock(name, symbol, price),
                            deskPriceAlertSuggestions(price));
}

}  // namespace

void deskOpenPriceAlert(ProviderContainer& container, Gtk::Widget* context, const std::string& name,
                        const std::string& symbol, double price) {
  openAlertSheet(container, context, name, symbol, price, false);
}

void openPriceAlertSheet(ProviderContainer& container, Gtk::Widget* context,
                         const std::string& name, const std::string& symbol, double ltp) {
  ui::Haptics::selectionClick();
  openAlertSheet(container, context, name, symbol, ltp, true);
}

void toggleWatchlistAt(ProviderContainer& container, Gtk::Widget* context, const std::string& name,
                       const std::string& symbol) {
  const Screen screen = screenOf(context);
  toggleWatchlist(container, name, symbol, screen.alive, [screen](const WatchlistActionMessage& m) {
    // Only a save that went through is told as a success; it gets the success pattern.
    if (m.kind == WatchlistActionMessage::Kind::success) PremiumHaptics::success();
    showMessage(screen, m);
  });
}

void installStockInspectorActions() {
  auto& hooks = DeskStockInspectorHooks::instance();
  hooks.onWatchlist = [](ui::BuildContext& ctx, const std::string& upperSymbol) {
    return ctx.watch(watchlistSavedSymbolsProvider).contains(upperSymbol);
  };
  hooks.toggleWatchlist = toggleWatchlistAt;
  hooks.openPriceAlert = deskOpenPriceAlert;
}

}  // namespace veltaro

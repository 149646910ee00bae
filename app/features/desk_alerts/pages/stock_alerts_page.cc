/*
 * Two phone pages draw the same alertProvider state, one as rich rows and one as a three-column
 * table. In each, a consumer watches the provider and rebuilds the list when it changes, and a
 * shared helper gives the rows their edit and remove gestures. Adding runs through a chain of
 * callbacks: choose a stock, fill in the settings sheet, pass the notification permission guard,
 * then write. Since the user may leave during any of these waits, the callbacks carry a copied
 * scope and test its page lifetime before using the anchor. The branches of both save callbacks
 * lead to finished, whether the alert was saved, refused or failed.
 */
#include "app/features/desk_alerts/pages/stock_alerts_page.h"

#include "app/features/desk_alerts/pages/desktop_stock_alerts_page.h"

#include <gtkmm/grid.h>

#include "app/core/errors/message_exception.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/alert_views/widgets/alert_settings_bottom_sheet.h"
#include "app/features/alert_views/widgets/watchlist_parts.h"
#include "app/features/desk_alerts/widgets/alert_actions.h"
#include "app/features/desk_alerts/widgets/swipe_row.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/notification_views/permission_nudge/widgets/notification_permission_sheet.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/features/watchlist/utils/watchlist_view.h"

namespace veltaro {

// Both are defaulted here and not in the header because desk_ is a unique_ptr to a type the header
// only forward-declares; destroying it needs the full definition, which this file includes.
StockAlertsPage::StockAlertsPage() = default;
StockAlertsPage::~StockAlertsPage() = default;

Gtk::Widget* StockAlertsPage::buildDesktop(ui::BuildContext& ctx) {
  // Created on the first desktop build, so a run that stays in the phone layout never constructs
  // it. Later desktop builds call build on the same object.
  if (!desk_) desk_ = std::make_unique<DesktopStockAlertsPage>();
  return desk_->build(ctx);
}

namespace {

// The button aligns itself to the bottom right corner, so callers stack it over the list instead
// of placing it below. It then covers the end of the list, which is why both pages finish their
// rows with an 80 px gap. The label doubles as the widget's name.
Gtk::Widget* fab(const std::string& label, std::function<void()> onTap) {
  return ui::align(
      ui::padding(
          ui::tap(ui::box(ui::row({ui::icon("plus", 18, Color::hex(0xFFFFFF)), ui::gap(6),
                                   ui::text(label, AppTextStyle::text14SemiBold().white())}),
                          BoxStyle{.color = kBrandGreen,
                                   .radius = Corners(24),
                                   .padding = Insets::symmetric(18, 12),
                                   .shadows = {Shadow{Color::argb(0x33000000), 0, 2, 8, 0}}}),
                  std::move(onTap), {.name = label}),
          Insets::all(16)),
      ui::Alignment::bottomRight);
}

// A row of an alert list: a tap edits the alert; a swipe towards the end, a right click or the
// menu key asks to remove it; a divider follows.
void addAlertRow(ui::Children& rows, Gtk::Widget* line, const AlertActionScope& scope,
                 const WatchlistItem& item, Insets padding, Color divider,
                 const RemovedRow& removed = {}) {
  // The handlers copy scope and item because they run long after the loop that made the row.
  // AlertPage passes elements of a vector local to its builder, so a captured reference would
  // dangle as soon as the builder returns.
  auto* row = ui::tap(
      ui::padding(line, padding), [scope, item] { editAlert(scope, item); },
      {.style = InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04)},
       .name = "alert-row:" + item.key()});
  // The removed hooks let a page hide the row early and bring it back. StockAlertsPage leaves them
  // at the empty default, so its rows change only with the provider's state.
  onSecondaryAction(row, [scope, item, removed] { confirmRemoveAlert(scope, item, removed); });
  // The swipe wrapper goes into the list, not row itself; row becomes its child and keeps the tap
  // and secondary action attached above.
  rows.push_back(
      swipeToEndRow(row, [scope, item, removed] { confirmRemoveAlert(scope, item, removed); }));
  rows.push_back(ui::divider({.color = divider}));
}

// Loading, failure and empty states of the alerts; null while there are alerts to show.
Gtk::Widget* alertsState(const AsyncValue<std::vector<WatchlistItem>>& state,
                         const std::string& failure, std::function<void()> retry) {
  // Both tests also require that no value is held. During a reload, or after one that failed, the
  // earlier list therefore stays on screen instead of giving way to a spinner or an error.
  if (state.isLoading() && state.value() == nullptr)
    return ui::center(ui::spinner(28, kBrandGreen));
  if (state.hasError() && state.value() == nullptr) {
    return ui::center(ui::column(
        {ui::center(ui::icon("circle-alert", 44, AppColors::loss())), ui::gap(12),
         ui::text(failure, AppTextStyle::text14Medium().textPrimary(),
                  {.align = ui::TextAlign::center}),
         ui::gap(8),
         ui::center(ui::tap(
             ui::padding(ui::text("Retry", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                         Insets::symmetric(12, 8)),
             std::move(retry), {.name = "Retry"}))}));
  }
  // Null tells the caller it may dereference state.value(). An empty list also ends here, so the
  // caller has to test for that itself.
  return nullptr;
}

Gtk::Widget* emptyAlerts(const std::string& icon, int iconSize, const std::string& title,
                         const std::string& line) {
  return ui::center(ui::padding(
      ui::column({ui::center(ui::icon(icon, iconSize, AppColors::textSecondary())), ui::gap(16),
                  ui::text(title, AppTextStyle::text18SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(6),
                  ui::text(line, AppTextStyle::text14Regular().textSecondary(),
                           {.align = ui::TextAlign::center})}),
      Insets::all(24)));
}

}  // namespace

// ---- /stock-alerts ----

Gtk::Widget* StockAlertsPage::buildPhone(ui::BuildContext& ctx) {
  // Gathers what the row actions need after this call has returned: the container to write
  // through, the host to anchor sheets and messages on, the lifetime to test, and the surface name
  // for the permission guard.
  AlertActionScope scope{&ctx.container(), host(), lifetime(), "/stock-alerts"};
  auto* body = ui::consumer(ctx, [scope](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(alertProvider);
    // The retry handler runs on a later tap, when the builder's context c is no longer in scope,
    // so it captures the container's address instead.
    ProviderContainer* container = &c.container();
    if (Gtk::Widget* s = alertsState(state, "Failed to load alerts", [container] {
          container->notifier(alertProvider).refresh();
        })) {
      return s;
    }
    // Valid only because alertsState returned null just above.
    const std::vector<WatchlistItem>& items = *state.value();
    if (items.empty()) {
      return emptyAlerts("bell-off", 72, "No stock alerts set",
                         "Add alerts to get notified when stocks reach your target price");
    }
    ui::Children rows;
    for (const WatchlistItem& item : items) {
      // One flag picks the icon, the tints and the tooltip together. The tooltip names what a tap
      // will do, so an alert that is on reads "Switch alert off".
      const bool on = item.alertEnabled;
      auto* bell =
          ui::tap(ui::box(ui::icon(on ? "bell:filled" : "bell-off", 18,
                                   on ? kBrandGreen : AppColors::textSecondary()),
                          BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.12)
                                               : AppColors::textSecondary().withOpacityFactor(0.10),
                                   .radius = Corners(18),
                                   .padding = Insets::all(9)}),
                  [scope, item] { toggleAlert(scope, item); },
                  {.tooltip = on ? "Switch alert off" : "Switch alert on",
                   .name = "alert-bell:" + item.key()});
      auto* symbol = ui::text(item.symbol, AppTextStyle::text16Medium().textPrimary(),
                              {.maxLines = 1, .ellipsis = true});
      auto* kind =
          ui::text(alertTypeLabel(item.alertType), AppTextStyle::text12Regular().textSecondary(),
                   {.maxLines = 1, .ellipsis = true});
      // A width request of one character lets the label shrink and ellipsize. Without it a long
      // name would raise the minimum width of its cell, and with equal columns that widens the
      // whole grid.
      symbol->set_width_chars(1);
      kind->set_width_chars(1);
      auto* value = ui::text(alertThresholdText(item.alertType, item.alertValue, "-"),
                             AppTextStyle::text14SemiBold().textPrimary(),
                             {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::end});
      value->set_width_chars(1);
      // The symbol takes three fifths of what the bell leaves, the threshold the other two.
      auto* shares = Gtk::make_managed<Gtk::Grid>();
      // Five equal columns, of which the symbol spans three and the threshold two. With 300 px
      // left beside the bell, each column is 60 px, giving 180 px and 120 px.
      shares->set_column_homogeneous(true);
      shares->attach(*ui::column({symbol, ui::gap(2), kind}), 0, 0, 3, 1);
      shares->attach(*value, 3, 0, 2, 1);
      shares->set_hexpand(true);
      // This grid is made directly with GTK, where a new widget starts hidden, so it has to be
      // shown explicitly.
      shares->show_all();
      auto* line = ui::row({shares, ui::gap(12), bell});
      addAlertRow(rows, line, scope, item, Insets::symmetric(16, 12),
                  AppColors::divider().withOpacityFactor(0.6));
    }
    rows.push_back(ui::gap(80));
    return ui::scroll(ui::column(rows));
  });
  return ui::box(
      ui::column(
          {customAppBar({.title = "Stock Alerts", .background = AppColors::appBarBackground()}),
           ui::expanded(ui::stack({body, fab("ADD STOCK ALERT",
                                             [this] {
                                               // host() is dereferenced next, so a tap on a page
                                               // that is no longer mounted must stop here. A new
                                               // context is built because the ctx of buildPhone
                                               // belonged to a call that has already returned.
                                               if (!mounted()) return;
                                               ui::BuildContext c(host()->container(), host(), this,
                                                                  nullptr);
                                               addAlert(c);
                                             })}))}),
      BoxStyle{.color = AppColors::background()});
}

void StockAlertsPage::addAlert(ui::BuildContext& ctx) {
  AlertActionScope scope{&ctx.container(), host(), lifetime(), "/stock-alerts"};
  showStockSearchSheet(ctx, [scope](std::optional<StockModel> stock) {
    // Ends the flow when no stock came back or the page went away while the search was open; the
    // anchor used below belongs to the page.
    if (!stock || !scope.page.alive()) return;
    const std::string name = alertStockName(*stock);
    // Only a seed for the settings sheet, with the alert already on. The empty watchlistId goes no
    // further: the write below sends just the symbol and the name.
    WatchlistItem placeholder{
        .watchlistId = "", .symbol = stock->symbol, .stockName = name, .alertEnabled = true};
    AlertSettingsBottomSheet::show(
        scope.anchor, placeholder,
        [scope, placeholder](bool, AlertType type, std::optional<double> value,
                             std::function<void()> finished) {
          // Kind none means there is nothing to set, so the flow ends without asking for
          // permission or writing. The sheet's on/off flag is ignored here, unlike in AlertPage.
          if (type == AlertType::none) return finished();
          NotificationPermissionGuard::requireFor(
              *scope.container, scope.anchor, NotificationNudgeContext::stockAlerts, scope.surface,
              [scope, placeholder, type, value, finished](bool allowed) {
                // The answer may arrive after the user has left the page; in that case, as on a
                // refusal, nothing is written.
                if (!allowed || !scope.page.alive()) return finished();
                scope.container->notifier(alertProvider)
                    .addAlert(placeholder.symbol, placeholder.stockName, type, value,
                              [scope, finished](Outcome<void> result) {
                                // The message needs a live page, but finished does not: it runs
                                // after success, after failure and after the page has gone.
                                if (!result.ok() && scope.page.alive()) {
                                  SnackBarExtension::showErrorSnackBar(
                                      MessageAnchor(scope.anchor),
                                      watchlistFailureSentence(result.error()));
                                }
                                finished();
                              });
              });
        });
  });
}

// ---- /alerts ----

Gtk::Widget* AlertPage::buildPhone(ui::BuildContext& ctx) {
  AlertActionScope scope{&ctx.container(), host(), lifetime(), "/alerts"};
  auto* body = ui::consumer(ctx, [this, scope](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(alertProvider);
    // Watching leaving_ as well as the provider makes the list rebuild as soon as a key is added
    // or erased, without waiting for the provider.
    const std::set<std::string>& leaving = c.watch(leaving_);
    if (state.isLoading() && state.value() == nullptr)
      return ui::center(ui::spinner(28, kBrandGreen));
    if (state.hasError() && state.value() == nullptr) {
      return ui::center(ui::text("Error: " + errorTextForm(state.error()),
                                 AppTextStyle::text14Regular().textSecondary(),
                                 {.align = ui::TextAlign::center}));
    }
    std::vector<WatchlistItem> items;
    // Rows being removed are filtered out before the empty test. If the list holds one alert and
    // its removal is confirmed, the empty state appears at once.
    for (const WatchlistItem& item : *state.value()) {
      if (!leaving.contains(item.key())) items.push_back(item);
    }
    if (items.empty()) {
      return emptyAlerts("bell-off", 80, "No Alerts Set",
                         "Add alerts to get notified about price changes");
    }
    ui::Children rows;
    for (const WatchlistItem& item : items) {
      // "Remove" takes the row away at once; a failed removal brings it back with its message
      // (the alert is still set).
      const std::string key = item.key();
      // leave adds the key and back erases it, each through update so that the watching consumer
      // rebuilds. The key is copied because the loop's item is gone by the time either one runs.
      RemovedRow removed{
          .leave = [this,
                    key] { leaving_.update([&](std::set<std::string>& s) { s.insert(key); }); },
          .back = [this,
                   key] { leaving_.update([&](std::set<std::string>& s) { s.erase(key); }); }};
      auto cell = [](const std::string& text, ui::TextAlign align) {
        auto* l = ui::text(text, AppTextStyle::text14Medium().textPrimary(),
                           {.maxLines = 1, .align = align});
        l->set_width_chars(1);
        return ui::expanded(l);
      };
      auto* line = ui::row(
          {cell(item.symbol, ui::TextAlign::start),
           cell(alertTypeLabel(item.alertType), ui::TextAlign::start),
           cell(alertThresholdText(item.alertType, item.alertValue, "N/A"), ui::TextAlign::end)});
      // Equal cells need a homogeneous box, but ui::row hands back a plain widget, hence the cast.
      // The header below gets the same treatment and the same 16 px side padding, so its titles
      // line up with the cells.
      if (auto* box = dynamic_cast<Gtk::Box*>(line)) box->set_homogeneous(true);
      addAlertRow(rows, line, scope, item, Insets::symmetric(16, 14), AppColors::divider(),
                  removed);
    }
    rows.push_back(ui::gap(80));
    return ui::scroll(ui::column(rows));
  });
  auto head = [](const char* text, ui::TextAlign align) {
    auto* l = ui::text(text, AppTextStyle::text14Bold().textSecondary(), {.align = align});
    l->set_width_chars(1);
    return ui::expanded(l);
  };
  auto* header = ui::row({head("Symbol", ui::TextAlign::start), head("Type", ui::TextAlign::start),
                          head("Threshold", ui::TextAlign::end)});
  if (auto* box = dynamic_cast<Gtk::Box*>(header)) box->set_homogeneous(true);
  return ui::box(
      ui::column({customAppBar({.title = "Stock Alert"}),
                  ui::padding(header, Insets::symmetric(16, 10)), ui::divider(),
                  ui::expanded(ui::stack({body, fab("Add Alert", [this] { addAlert(); })}))}),
      BoxStyle{.color = AppColors::background()});
}

// Takes no context; container and anchor come from host(), which is why the mounted test has to
// come first.
void AlertPage::addAlert() {
  if (!mounted()) return;
  AlertActionScope scope{host()->container(), host(), lifetime(), "/alerts"};
  selectStock([scope](std::optional<StockModel> stock) {
    if (!stock || !scope.page.alive()) return;
    WatchlistItem placeholder{.watchlistId = "",
                              .symbol = stock->symbol,
                              .stockName = alertStockName(*stock),
                              .alertEnabled = true};
    AlertSettingsBottomSheet::show(
        scope.anchor, placeholder,
        [scope, placeholder](bool enabled, AlertType type, std::optional<double> value,
                             std::function<void()> finished) {
          ProviderContainer* c = scope.container;
          // The shared exit for both writes: it shows the message if the page is still there, then
          // finishes in either case.
          auto fail = [scope, finished](std::exception_ptr error) {
            if (scope.page.alive()) {
              SnackBarExtension::showErrorSnackBar(MessageAnchor(scope.anchor),
                                                   watchlistFailureSentence(error));
            }
            finished();
          };
          // Two writes in sequence: the stock goes onto the watchlist first, then its alert
          // settings are updated by list and symbol. The second starts only once the first has
          // succeeded.
          auto add = [scope, c, placeholder, enabled, type, value, finished, fail] {
            WatchlistItem item = placeholder.copyWith(std::nullopt, enabled, type, value);
            c->notifier(watchlistProvider).addWatchlistItem(item, [=](Outcome<void> added) {
              if (!added.ok()) return fail(added.error());
              // Read after the add has completed, so it is the selection at that moment. With no
              // list selected the settings step is skipped and only the reload runs.
              const std::optional<std::string> list = c->read(selectedWatchlistIdProvider);
              // Handing finished to refresh ties the end of the save to the reload rather than to
              // the write.
              auto reload = [c, finished] { c->notifier(alertProvider).refresh(finished); };
              if (!list) return reload();
              c->notifier(alertProvider)
                  .updateAlertSettings(*list, placeholder.symbol, enabled, type, value,
                                       [fail, reload](Outcome<void> set) {
                                         if (!set.ok()) return fail(set.error());
                                         reload();
                                       });
            });
          };
          // Like every alert save, an alert that is on waits for the permission guard.
          if (!enabled || type == AlertType::none) return add();
          // Reached only for an alert that is on and has a kind; anything else was added directly.
          // A refusal finishes without writing.
          NotificationPermissionGuard::requireFor(*c, scope.anchor,
                                                  NotificationNudgeContext::stockAlerts,
                                                  scope.surface, [add, finished](bool allowed) {
                                                    if (allowed) return add();
                                                    finished();
                                                  });
        });
  });
}

}  // namespace veltaro

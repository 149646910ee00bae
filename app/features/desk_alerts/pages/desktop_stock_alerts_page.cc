/*
 * Fills the table of price alerts and carries out what the user does to a row. read() joins the
 * alert provider's items with the copies in switchedOffAlertsProvider and with pending_, the
 * switch positions still waiting for an answer; columns() turns the rows into cells. toggle(),
 * edit(), remove() and newAlert() write through the alert notifier and then bring the switched-off
 * store into line. Their answers may arrive after the page is gone, so the callbacks hold the
 * container and a lifetime token, and touch state_ or pending_ only while the token is alive.
 */
#include "app/features/desk_alerts/pages/desktop_stock_alerts_page.h"

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/alert_views/widgets/desk_price_alert_dialog.h"
#include "app/features/desk_alerts/notifiers/switched_off_alerts.h"
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/home_cells.h"
#include "app/features/stock/utils/stock_search.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

namespace veltaro {

namespace {

// Above and below reuse the gain and loss colours, so the tint tells which way the price has to
// move, not how near the alert is. The return after the switch serves a value outside the
// enumerators.
Color conditionColor(const DeskPalette& p, AlertType t) {
  switch (t) {
    case AlertType::priceAbove:
      return p.gain;
    case AlertType::priceBelow:
      return p.loss;
    case AlertType::percentageChange:
      return p.info;
    case AlertType::volumeChange:
      return p.accent;
    case AlertType::none:
      return p.textMuted;
  }
  return p.textMuted;
}

// Pairs with conditionColor(): a new alert type needs a case in both. Without one it would still
// draw, as a muted bell, because both functions return something after the switch.
const char* conditionIcon(AlertType t) {
  switch (t) {
    case AlertType::priceAbove:
      return "trending-up";
    case AlertType::priceBelow:
      return "trending-down";
    case AlertType::percentageChange:
      return "percent";
    case AlertType::volumeChange:
      return "chart-column";
    case AlertType::none:
      return "bell-off";
  }
  return "bell";
}

// The text gets the room left by icon and gap and is cut with an ellipsis on one line, so a long
// value can't push the column wider. An off row is dimmed as a whole, icon included.
Gtk::Widget* conditionCell(const StockAlertRow& r) {
  const DeskPalette& p = DeskPalette::of();
  const AlertType t = r.item.alertType;
  auto* cell = ui::row({ui::icon(conditionIcon(t), 14, conditionColor(p, t)), ui::gap(6),
                        ui::expanded(ui::text(std::string(stockAlertConditionLabel(t)) + " " +
                                                  stockAlertConditionValue(t, r.item.alertValue),
                                              DeskText::label(p).color(p.text),
                                              {.maxLines = 1, .ellipsis = true}))});
  return deskAlertDimmed(cell, !r.enabled);
}

// Picks the cell by what can be measured. A price alert with a value shows the distance from LTP
// to that value, above or below. The rest falls through to toGo(): change and volume alerts, but
// also a price alert without a value. There exactly 0 counts as reached, another number becomes a
// closeness text, and no number a dash.
Gtk::Widget* toGoCell(const StockAlertRow& r) {
  const DeskPalette& p = DeskPalette::of();
  const auto& item = r.item;
  if (item.alertValue && item.alertType == AlertType::priceAbove) {
    return DeskDistanceCell{DeskDistance::above(r.ltp(), *item.alertValue)}.build();
  }
  if (item.alertValue && item.alertType == AlertType::priceBelow) {
    return DeskDistanceCell{DeskDistance::below(r.ltp(), *item.alertValue)}.build();
  }
  if (const auto toGo = r.toGo()) {
    if (*toGo == 0) return DeskDistanceCell{{.percent = 0.0, .reached = true}}.build();
    return ui::text(stockAlertCloseness(toGo), DeskText::numberSmall(p, p.textSecondary));
  }
  return ui::text("-", DeskText::numberSmall(p, p.textMuted));
}

// What the distance cell shows, as a key.
std::string distanceKey(const StockAlertRow& r) {
  // This text depends on the clock, so the key can change while the alert itself does not. The
  // distance goes in as formatted text, so a price move too small to alter that text leaves the
  // key the same.
  const auto when = stockAlertWhen(r.item.lastTriggeredAt, std::chrono::system_clock::now());
  const auto toGo = r.toGo();
  return std::to_string(static_cast<int>(r.status())) + "|" + when.value_or("") + "|" +
         (toGo ? DeskFormat::percent(*toGo, 1, false) : "-");
}

}  // namespace

DesktopStockAlertsPage::DesktopStockAlertsPage()
    : DeskAlertListPage({.title = "Stock Alerts",
                         .icon = "bell",
                         .emptyTitle = "No alerts",
                         .failedLog = "Error loading stock alerts",
                         .searchName = "alerts-search",
                         .name = "desk-stock-alerts",
                         .tableName = "price-alerts-",
                         .switchName = "alert-switch-",
                         .editLabel = "Edit alert",
                         .removeLabel = "Remove alert",
                         .kind = DeskAlertKind::price}) {}
DesktopStockAlertsPage::~DesktopStockAlertsPage() = default;

void DesktopStockAlertsPage::refresh() {
  // Without a container there is no notifier to ask, so the call does nothing.
  if (state_.container != nullptr) state_.container->notifier(alertProvider).refresh();
}

// Both providers are watched before the early return, so the page depends on the switched-off
// store even while the alerts have no value yet. Live stocks are fetched only if priced is true;
// otherwise the rows are built with a null list. A missing value gives no rows and counts as
// failed only when the provider has an error. A value that is being loaded again still gives its
// rows, with loading set.
DeskAlertRead<StockAlertRow> DesktopStockAlertsPage::read(ui::BuildContext& c, bool priced) {
  const auto& state = c.watch(alertProvider);
  const auto& off = c.watch(switchedOffAlertsProvider);
  const std::vector<StockModel>* stocks = priced ? deskAlertLiveStocks(c) : nullptr;
  const auto* items = state.value();
  if (items == nullptr) return {.failed = state.hasError()};
  return {.rows = stockAlertRows(*items, off, pending_, stocks), .loading = state.isLoading()};
}

std::exception_ptr DesktopStockAlertsPage::loadError() const {
  return state_.container->read(alertProvider).error();
}

bool DesktopStockAlertsPage::passes(const StockAlertRow& row) const {
  return stockAlertShown(row, status_, state_.query);
}

// The table's number of columns.
int DesktopStockAlertsPage::layout(int width) const {
  // The count stands for a set of columns and has to agree with columns(), which tests it for 6
  // and 7. Five columns are there at any width, the change joins from 640 and the buttons from
  // 820: 600 gives 5, 700 gives 6 and 900 gives 7. A width of 0 is taken as 1000 and gives 7.
  const double w = width > 0 ? width : 1000;
  return 5 + (w >= 640 ? 1 : 0) + (w >= 820 ? 1 : 0);
}

// Only the thresholds matter to the layout.
int DesktopStockAlertsPage::band(int w) const {
  // Counts the thresholds reached: 600 gives 0, 700 gives 1, 900 gives 2 and 1100 gives 3. The
  // last one adds no column, but columns() widens some of them there. A threshold changed in
  // layout() or columns() has to change here too.
  return (w >= 640) + (w >= 820) + (w >= 1100);
}

std::string DesktopStockAlertsPage::key(const StockAlertRow& row) const {
  return row.key();
}

std::string DesktopStockAlertsPage::symbol(const StockAlertRow& row) const {
  return row.item.symbol;
}

// Which columns exist follows v.layout; how wide they are follows the page width. The shows
// functions here return what their cell draws as a string, with on or off included because an off
// row is dimmed. A detail added to a cell belongs in its string as well.
std::vector<DeskColumn<StockAlertRow>> DesktopStockAlertsPage::columns(const View& v,
                                                                       LifetimeToken token) {
  const int width = state_.width.value() > 0 ? state_.width.value() : 1000;
  // From 1100 up, the condition, LTP, change and distance columns gain 24 each, 96 in all.
  const double extra = width >= 1100 ? 24 : 0;
  std::vector<DeskColumn<StockAlertRow>> cols;
  cols.push_back({.label = "Stock",
                  .flex = 3,
                  .sortKey = [](const StockAlertRow& r) -> std::optional<DeskSortKey> {
                    return DeskSortKey{r.item.symbol};
                  },
                  .cell = [](const StockAlertRow& r) -> Gtk::Widget* {
                    auto* cell = HomeSymbolCell{.symbol = r.item.symbol, .name = r.name()}.build();
                    return deskAlertDimmed(cell, !r.enabled);
                  },
                  .shows =
                      [](const StockAlertRow& r) {
                        return r.item.symbol + "|" + r.name() + (r.enabled ? "|on" : "|off");
                      },
                  .symbol = true});
  cols.push_back({.label = "Alert when",
                  .width = 160 + extra,
                  .sortKey = [](const StockAlertRow& r) -> std::optional<DeskSortKey> {
                    // Sorts by the enumerator's number, which groups alerts of one type; the alert
                    // value is not compared.
                    return DeskSortKey{static_cast<double>(r.item.alertType)};
                  },
                  .cell = [](const StockAlertRow& r) { return conditionCell(r); },
                  .shows =
                      [](const StockAlertRow& r) {
                        return std::string(stockAlertConditionLabel(r.item.alertType)) +
                               stockAlertConditionValue(r.item.alertType, r.item.alertValue) +
                               (r.enabled ? "on" : "off");
                      }});
  cols.push_back(deskAlertLtpColumn<StockAlertRow>(88 + extra));
  if (v.layout >= 6) {
    cols.push_back(deskAlertChangeColumn<StockAlertRow>(
        88 + extra, [](const StockAlertRow& r) { return r.changePercent(); }));
  }
  cols.push_back(
      {.label = "Distance",
       .width = 104 + extra,
       .numeric = true,
       .sortKey = [](const StockAlertRow& r) -> std::optional<DeskSortKey> {
         // A row without a distance gets no sort key, rather than a number that would place it
         // among real distances.
         if (const auto k = r.distanceSortKey()) return DeskSortKey{*k};
         return std::nullopt;
       },
       .cell = [](const StockAlertRow& r) -> Gtk::Widget* {
         // Status goes before distance: a triggered or off row shows its tag whatever the price is
         // now, and only the other statuses measure the way to the alert.
         switch (r.status()) {
           case DeskAlertStatus::triggered:
             return DeskAlertStatusTag{
                 .status = DeskAlertStatus::triggered,
                 .suffix = stockAlertWhen(r.item.lastTriggeredAt, std::chrono::system_clock::now())}
                 .build();
           case DeskAlertStatus::off:
             return DeskAlertStatusTag{.status = DeskAlertStatus::off}.build();
           default:
             return toGoCell(r);
         }
       },
       .tooltip = "From LTP to the alert price",
       .shows = [](const StockAlertRow& r) { return distanceKey(r); }});
  cols.push_back(switchColumn(false, token));
  if (v.layout >= 7) cols.push_back(buttonsColumn(false, token));
  return cols;
}

// Switches an alert on or off with its type and value unchanged. Switching on first waits for
// deskAlertCanNotify(), and a false answer leaves everything as it was. run() then notes the wish
// in pending_, which read() passes into the rows, so the new position can show before the backend
// answers. The row is captured by value because these steps can run after the reference is gone.
void DesktopStockAlertsPage::toggle(const StockAlertRow& row, bool on) {
  auto token = lifetime_.token();
  // Used below even when the page is gone, so the container has to outlive open requests.
  ProviderContainer* c = state_.container;
  auto run = [this, token, c, row, on] {
    if (!token.alive()) return;
    const std::string key = row.key();
    pending_[key] = on;
    state_.changed();
    auto send = [this, token, c, row, key, on] {
      // Sending may start only after keep() has finished, so the page has to be checked again
      // here.
      if (!token.alive()) return;
      c->notifier(alertProvider)
          .updateAlertSettings(
              row.item.watchlistId, row.item.symbol, on, row.item.alertType, row.item.alertValue,
              [this, token, c, key, on](Outcome<void> r) {
                // Stands before the lifetime test: once the alert is on again its kept copy is out
                // of date and has to go, even if the page was closed meanwhile. With the test
                // first, a live alert could stay in the store as switched off.
                if (r.ok() && on) c->notifier(switchedOffAlertsProvider).drop(key);
                if (!token.alive()) return;
                if (!r.ok() && !on) {
                  // A refused switch-off may still have reached the backend (a time-out): the
                  // copy goes only once the alerts, read again, still hold the alert.
                  c->notifier(alertProvider).refresh([token, c, key] {
                    if (!token.alive()) return;
                    // With no list loaded there is nothing to compare with, so the copy stays.
                    if (const auto* alerts = c->read(alertProvider).value()) {
                      c->notifier(switchedOffAlertsProvider).dropIfListed(key, *alerts);
                    }
                  });
                }
                if (!r.ok()) state_.showError(r.error());
                // Done on success and failure alike; from here the row follows the providers again
                // instead of the user's wish.
                pending_.erase(key);
                state_.changed();
              });
    };
    // Switching on has nothing to store first, since type and value travel in the request itself.
    if (on) return send();
    // The copy is in the store before the backend drops the alert.
    c->notifier(switchedOffAlertsProvider).keep(row.item, send);
  };
  if (!on) return run();
  deskAlertCanNotify([run](bool allowed) {
    if (allowed) run();
  });
}

// Opens the dialog filled from the row and saves what comes back. Every path has to call done:
// after the backend's answer, or at once with success if deskAlertCanNotify() answers false, in
// which case nothing is sent.
void DesktopStockAlertsPage::edit(const StockAlertRow& row) {
  if (!state_.ctx) return;
  ProviderContainer* c = state_.container;
  auto token = lifetime_.token();
  WatchlistItem item = row.enabled ? row.item : row.item.copyWith(std::nullopt, false);
  const std::string key = row.key();
  showDeskPriceAlertDialog(
      *state_.ctx,
      [this, token, c, item, key](const DeskPriceAlertResult& result,
                                  std::function<void(Outcome<void>)> done) {
        auto save = [this, token, c, item, key, result, done] {
          c->notifier(alertProvider)
              .updateAlertSettings(item.watchlistId, item.symbol, result.enabled, result.type,
                                   result.value,
                                   [this, token, c, item, key, result, done](Outcome<void> r) {
                                     // An accepted save makes the kept copy obsolete either way: a
                                     // saved alert is with the backend again, and a removed one
                                     // must not linger as an off row. The drop goes through the
                                     // container and works with the page closed, while the notice
                                     // needs the page.
                                     if (r.ok()) {
                                       c->notifier(switchedOffAlertsProvider).drop(key);
                                       if (token.alive()) {
                                         state_.showNotice((result.enabled ? "Alert saved for "
                                                                           : "Alert removed for ") +
                                                           item.symbol);
                                       }
                                     }
                                     done(std::move(r));
                                   });
        };
        // Only an alert that will be active needs the notification check. Removing one goes
        // straight to save(), so it works where notifications are not allowed.
        if (result.enabled && result.type != AlertType::none) {
          deskAlertCanNotify([save, done](bool allowed) {
            if (!allowed) return done(Outcome<void>::success());
            save();
          });
          return;
        }
        save();
      },
      item);
}

void DesktopStockAlertsPage::remove(const StockAlertRow& row) {
  Gtk::Widget* anchor = state_.page.get();
  if (anchor == nullptr) return;
  auto token = lifetime_.token();
  ProviderContainer* c = state_.container;
  showDeskConfirm(
      anchor, "Remove", "Remove the alert for " + row.item.symbol + "? It stays on your watchlist.",
      "Remove alert",
      [this, token, c, row](bool yes) {
        // The page may close while the question is open; a yes then has no effect.
        if (!yes || !token.alive()) return;
        const std::string key = row.key();
        // An off row is listed from its kept copy, so dropping that copy is the whole removal and
        // the backend isn't asked.
        if (!row.enabled) {
          c->notifier(switchedOffAlertsProvider).drop(key);
          return;
        }
        c->notifier(alertProvider)
            .removeAlert(row.item.watchlistId, row.item.symbol,
                         [this, token, c, key](Outcome<void> r) {
                           // A copy under the same key goes too, or the removed alert could come
                           // back as an off row.
                           if (r.ok()) c->notifier(switchedOffAlertsProvider).drop(key);
                           if (!r.ok() && token.alive()) state_.showError(r.error());
                         });
      },
      true);
}

void DesktopStockAlertsPage::newAlert() {
  if (!state_.ctx) return;
  ProviderContainer* c = state_.container;
  auto token = lifetime_.token();
  showDeskPriceAlertDialog(*state_.ctx, [this, token, c](const DeskPriceAlertResult& result,
                                                         std::function<void(Outcome<void>)> done) {
    // Without a stock or a type there is nothing to add, so the dialog gets its answer and no
    // request goes out.
    if (!result.stock || result.type == AlertType::none) return done(Outcome<void>::success());
    // Copied because result is only lent for this call, while the check below may answer later.
    const StockModel stock = *result.stock;
    deskAlertCanNotify([this, token, c, result, stock, done](bool allowed) {
      if (!allowed) return done(Outcome<void>::success());
      c->notifier(alertProvider)
          .addAlert(stock.symbol, deskStockName(stock), result.type, result.value,
                    [this, token, c, stock, done](Outcome<void> r) {
                      if (r.ok()) {
                        // Drops by symbol, as a new alert has no row to take a key from. An old
                        // switched-off copy for the same stock would otherwise stay beside the new
                        // alert.
                        c->notifier(switchedOffAlertsProvider).dropSymbol(stock.symbol);
                        if (token.alive()) state_.showNotice("Alert set for " + stock.symbol);
                      }
                      done(std::move(r));
                    });
    });
  });
}

}  // namespace veltaro

/*
 * Fills the table of target alerts, where one alert carries a list of price levels, and handles
 * the actions on its rows. read() joins the provider's alerts with pending_, the switch positions
 * still waiting for an answer, and with live quotes when asked. Width drives the table: layout()
 * passes it on unchanged, columns() picks columns by it, and levelsWidth() works out the room
 * levelChips() may fill. Changes go through the target alert notifier, whose answers may arrive
 * after the page is gone, so the callbacks touch state_ and pending_ only while a lifetime token
 * is alive.
 */
#include "app/features/desk_alerts/pages/desktop_target_alerts_page.h"

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_alerts/pages/desk_alert_page_parts.h"
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"
#include "app/features/desk_alerts/pages/desk_alert_table.h"
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"
#include "app/features/desk_alerts/widgets/desk_target_alert_dialog.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/home_cells.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"

namespace veltaro {

namespace {

// Off wins over the type: a disabled alert is muted whether it is a target or not. Any type other
// than target takes the loss colour.
Color typeColor(const DeskPalette& p, const TargetAlertRow& r) {
  if (!r.enabled) return p.textMuted;
  return r.alert.alertType == TargetAlertType::target ? p.gain : p.loss;
}

// The compact form drops the label to fit a column 30 wide and moves the same words into the
// tooltip, so the type can still be read there.
Gtk::Widget* typeTag(const TargetAlertRow& r, bool compact) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = typeColor(p, r);
  const bool target = r.alert.alertType == TargetAlertType::target;
  const char* icon = target ? "target" : "shield-alert";
  if (compact) {
    auto* i = ui::icon(icon, 15, c);
    i->set_tooltip_text(deskTargetTypeLabel(r.alert.alertType));
    return i;
  }
  return ui::row({ui::icon(icon, 14, c), ui::gap(6),
                  ui::text(deskTargetTypeLabel(r.alert.alertType),
                           DeskText::label(p).color(c).weight(600), {.maxLines = 1})});
}

// A triggered level differs in three ways: a check mark before the price, the type's colour on the
// text and a faint fill of that colour. An open level has plain text on a neutral fill. The check
// and its gap make a triggered chip 15 wider (11 + 4) than an open one with the same price.
Gtk::Widget* chip(const std::string& text, bool triggered, Color color) {
  const DeskPalette& p = DeskPalette::of();
  const AppTextStyle style =
      DeskText::numberSmall(p, triggered ? color : p.text).size(11.5).weight(600);
  ui::Children parts;
  if (triggered) {
    parts.push_back(ui::icon("check", 11, color));
    parts.push_back(ui::gap(4));
  }
  parts.push_back(ui::text(text, style, {.maxLines = 1}));
  const Color fill = triggered ? color.withOpacityFactor(p.isDark ? 0.16 : 0.10)
                               : (p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A));
  return ui::box(ui::row(parts),
                 {.color = fill, .radius = Corners(99), .padding = Insets::symmetric(8, 3)});
}

// Measures a chip's bare text, without padding or check mark. The style has to stay the same as in
// chip(), size 11.5 and weight 600; if the two drift apart, levelChips() counts with wrong widths
// and draws too many or too few chips.
double textWidth(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  auto* probe =
      ui::text(text, DeskText::numberSmall(p, p.text).size(11.5).weight(600), {.maxLines = 1});
  int min = 0;
  int nat = 0;
  probe->get_preferred_width(min, nat);
  // The probe is never put into a container, so no parent will destroy it and it has to be deleted
  // here.
  delete probe;
  return nat;
}

// Shows as many levels as fit on one line and sums up the rest as a number. With six levels and
// room for four it draws four chips and then "+2".
Gtk::Widget* levelChips(const TargetAlertRow& r, double cellWidth) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = typeColor(p, r);
  const auto levels = r.alert.sortedLevels();
  std::vector<double> widths;
  std::vector<bool> triggered;
  // widths and triggered are filled in step with levels, so one index means the same level in all
  // three. The flags go along because a triggered chip needs more room than its text alone tells.
  for (const PriceLevel& l : levels) {
    widths.push_back(textWidth(targetLevelChipText(l.price)));
    triggered.push_back(l.triggered);
  }
  const std::size_t fit = targetLevelChipsFit(widths, triggered, cellWidth);
  ui::Children parts;
  for (std::size_t i = 0; i < fit; ++i) {
    if (i > 0) parts.push_back(ui::gap(5));
    parts.push_back(chip(targetLevelChipText(levels[i].price), levels[i].triggered, c));
  }
  // Levels that don't fit must not vanish unnoticed, so their number follows the last chip. When
  // all of them fit, nothing is added.
  if (fit < levels.size()) {
    parts.push_back(ui::gap(5));
    parts.push_back(
        ui::text("+" + std::to_string(levels.size() - fit), DeskText::caption(p).weight(600)));
  }
  return ui::row(parts);
}

}  // namespace

DesktopTargetAlertsPage::DesktopTargetAlertsPage()
    : DeskAlertListPage({.title = "Target Alerts",
                         .icon = "target",
                         .emptyTitle = "No target alerts",
                         .failedLog = "Error loading target alerts",
                         .searchName = "target-alerts-search",
                         .name = "desk-target-alerts",
                         .tableName = "target-alerts-",
                         .switchName = "target-switch-",
                         .editLabel = "Edit levels",
                         .removeLabel = "Delete alert",
                         .kind = DeskAlertKind::target}) {}
DesktopTargetAlertsPage::~DesktopTargetAlertsPage() = default;

void DesktopTargetAlertsPage::refresh() {
  if (state_.container != nullptr) state_.container->notifier(targetAlertProvider).refresh();
}

// Off alerts need no store of their own here: they are part of the provider's list and carry their
// own state. Live stocks are fetched only if priced is true; otherwise the rows get a null list. A
// missing value counts as failed only when the provider has an error, and a list that is being
// loaded again still shows its rows.
DeskAlertRead<TargetAlertRow> DesktopTargetAlertsPage::read(ui::BuildContext& c, bool priced) {
  const auto& state = c.watch(targetAlertProvider);
  const std::vector<StockModel>* stocks = priced ? deskAlertLiveStocks(c) : nullptr;
  const auto* alerts = state.value();
  if (alerts == nullptr) return {.failed = state.hasError()};
  return {.rows = targetAlertRows(*alerts, pending_, stocks), .loading = state.isLoading()};
}

std::exception_ptr DesktopTargetAlertsPage::loadError() const {
  return state_.container->read(targetAlertProvider).error();
}

bool DesktopTargetAlertsPage::passes(const TargetAlertRow& row) const {
  return targetAlertShown(row, status_, state_.query);
}

// The columns follow the width itself.
int DesktopTargetAlertsPage::layout(int width) const {
  // Thresholds alone would not do, because the number of chips that fit can change between two of
  // them. A width of 0 passes through as it is and becomes 1000 in columns().
  return width;
}

std::string DesktopTargetAlertsPage::key(const TargetAlertRow& row) const {
  return row.alert.id;
}

std::string DesktopTargetAlertsPage::symbol(const TargetAlertRow& row) const {
  return row.alert.symbol;
}

// A row whose status changed is built again.
bool DesktopTargetAlertsPage::sameRow(const TargetAlertRow& shown,
                                      const TargetAlertRow& next) const {
  // The status decides whether the distance cell holds a tag or a distance. A price move that
  // leaves the status alone still counts as the same row.
  return shown.alert.id == next.alert.id && shown.status() == next.status();
}

// Works out the width of the Levels column before the table is laid out, since levelChips() has to
// know its room while building. It repeats the widths and thresholds of columns(), so a change to
// a column there has to be made here too, or the chips will be cut off or leave a gap.
double DesktopTargetAlertsPage::levelsWidth() const {
  const double w = state_.width.value() > 0 ? state_.width.value() : 1000;
  const bool wide = w >= 860;
  const double e = w >= 1200 ? 16 : 0;
  // Starts with the columns that are there at any width: type, LTP, distance and, with 62, the
  // switch. The lines below add change, next level, hit and buttons, each under the same condition
  // as in columns().
  double fixed = (wide ? 92 : 30) + (88 + e) + (104 + e) + 62;
  if (w >= 740) fixed += 88 + e;
  if (w >= 1080) fixed += 92 + e;
  if (w >= 1000) fixed += 52;
  if (w >= 820) fixed += 72;
  // Stock and Levels share the rest 4 to 5, hence 5/9. At 1000 the fixed columns take 558, and
  // (1000 - 24 - 558) * 5 / 9 is about 232. At 400 they take 284, which would leave about 51, so
  // the floor of 60 applies.
  return std::max(60.0, (w - 24 - fixed) * 5.0 / 9.0);
}

// Builds the column list for one width. The thresholds here are the ones levelsWidth() counts
// with. The shows functions in this method put into a string what their cell draws, so whatever a
// cell starts to depend on has to be added there.
std::vector<DeskColumn<TargetAlertRow>> DesktopTargetAlertsPage::columns(const View& v,
                                                                         LifetimeToken token) {
  const double w = v.layout > 0 ? v.layout : 1000;
  const bool wide = w >= 860;
  const double e = w >= 1200 ? 16 : 0;
  // Captured by value in the Levels cell below, so the number is fixed for this list of columns; a
  // new width needs a new list.
  const double chipsWidth = levelsWidth();
  std::vector<DeskColumn<TargetAlertRow>> cols;
  cols.push_back({.label = "Stock",
                  .flex = 4,
                  .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                    return DeskSortKey{r.alert.symbol};
                  },
                  .cell = [](const TargetAlertRow& r) -> Gtk::Widget* {
                    return deskAlertDimmed(
                        HomeSymbolCell{.symbol = r.alert.symbol, .name = r.name()}.build(),
                        !r.enabled);
                  },
                  .shows =
                      [](const TargetAlertRow& r) {
                        return r.alert.symbol + "|" + r.name() + (r.enabled ? "1" : "0");
                      }});
  // In the narrow form the column holds just an icon, and its heading is left empty to match.
  cols.push_back({.label = wide ? "Type" : "",
                  .width = wide ? 92.0 : 30.0,
                  .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                    return DeskSortKey{static_cast<double>(r.alert.alertType)};
                  },
                  .cell = [wide](const TargetAlertRow& r) { return typeTag(r, !wide); },
                  .shows =
                      [](const TargetAlertRow& r) {
                        return std::to_string(static_cast<int>(r.alert.alertType)) +
                               (r.enabled ? "1" : "0");
                      }});
  cols.push_back(
      {.label = "Levels",
       .flex = 5,
       .cell = [chipsWidth](const TargetAlertRow& r) { return levelChips(r, chipsWidth); },
       .shows =
           [](const TargetAlertRow& r) {
             // Prices and triggered marks both count, since a level that is hit changes its chip
             // though its price stays. Two levels at 10 and 12, the first hit, give
             // "1|10.000000t|12.000000" for an enabled alert.
             std::string k = r.enabled ? "1" : "0";
             for (const PriceLevel& l : r.alert.priceLevels) {
               k += "|" + std::to_string(l.price) + (l.triggered ? "t" : "");
             }
             return k;
           }});
  cols.push_back(deskAlertLtpColumn<TargetAlertRow>(88 + e));
  if (w >= 740) {
    cols.push_back(deskAlertChangeColumn<TargetAlertRow>(
        88 + e, [](const TargetAlertRow& r) -> std::optional<double> {
          // A row may have no live quote; it then has no change value instead of a 0 that would
          // look like an unchanged price.
          if (r.stock) return r.stock->changePercent;
          return std::nullopt;
        }));
  }
  if (w >= 1080) {
    cols.push_back({.label = "Next level",
                    .width = 92 + e,
                    .numeric = true,
                    .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                      // With no next level there is no sort key, and the cell shows a small muted
                      // dash.
                      if (const auto n = r.next()) return DeskSortKey{n->price};
                      return std::nullopt;
                    },
                    .cell =
                        [](const TargetAlertRow& r) {
                          const DeskPalette& p = DeskPalette::of();
                          if (const auto n = r.next()) {
                            return HomeNum{.text = DeskFormat::price(n->price), .color = p.text};
                          }
                          return HomeNum{.text = "-", .color = p.textMuted, .small = true};
                        }});
  }
  cols.push_back({.label = "Distance",
                  .width = 104 + e,
                  .numeric = true,
                  .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                    if (const auto k = r.distanceSortKey()) return DeskSortKey{*k};
                    return std::nullopt;
                  },
                  .cell = [](const TargetAlertRow& r) -> Gtk::Widget* {
                    const auto s = r.status();
                    // A triggered or off alert shows its tag in place of a distance, whatever the
                    // price is now.
                    if (s == DeskAlertStatus::triggered || s == DeskAlertStatus::off) {
                      return DeskAlertStatusTag{.status = s}.build();
                    }
                    return DeskDistanceCell{r.distance()}.build();
                  },
                  .tooltip = "From LTP to the next level",
                  .shows =
                      [](const TargetAlertRow& r) {
                        // The text alone is not enough: the same distance can point up or down and
                        // can count as near or not, so both go into the key.
                        const DeskDistanceText t = deskDistanceText(r.distance());
                        return std::to_string(static_cast<int>(r.status())) + t.text +
                               (r.distance().up ? "u" : "d") + (t.near ? "n" : "");
                      }});
  if (w >= 1000) {
    cols.push_back({.label = "Hit",
                    .width = 52,
                    .numeric = true,
                    .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                      return DeskSortKey{static_cast<double>(r.alert.triggeredCount())};
                    },
                    .cell =
                        [](const TargetAlertRow& r) {
                          const DeskPalette& p = DeskPalette::of();
                          // Reads as hit levels out of all, such as "2/5". With none hit the
                          // number is small and muted, so rows with progress stand out.
                          const int hit = r.alert.triggeredCount();
                          return HomeNum{.text = std::to_string(hit) + "/" +
                                                 std::to_string(r.alert.totalLevels()),
                                         .color = hit > 0 ? p.text : p.textMuted,
                                         .small = hit == 0};
                        }});
  }
  cols.push_back(switchColumn(true, token));
  if (w >= 820) cols.push_back(buttonsColumn(true, token));
  return cols;
}

// Sends the wanted state and shows it at once through pending_, which read() passes into the rows.
// Switching off starts right away; switching on waits for deskAlertCanNotify(), and a false answer
// changes nothing. The row is captured by value because that answer may come after the reference
// is gone.
void DesktopTargetAlertsPage::toggle(const TargetAlertRow& row, bool on) {
  auto token = lifetime_.token();
  ProviderContainer* c = state_.container;
  auto run = [this, token, c, row, on] {
    if (!token.alive()) return;
    const std::string id = row.alert.id;
    pending_[id] = on;
    state_.changed();
    c->notifier(targetAlertProvider).toggleAlert(row.alert, on, [this, token, id](Outcome<void> r) {
      // Leaves before state_ and pending_ are touched, as both belong to the page.
      if (!token.alive()) return;
      if (!r.ok()) state_.showError(r.error());
      // Cleared after a failure too, or the row would go on showing a position the backend
      // refused.
      pending_.erase(id);
      state_.changed();
    });
  };
  if (!on) return run();
  deskAlertCanNotify([run](bool allowed) {
    if (allowed) run();
  });
}

// Changes the price levels only. The dialog also reports symbol, name and type, but those
// parameters stay unnamed and unused, because the alert being edited keeps its own.
void DesktopTargetAlertsPage::edit(const TargetAlertRow& row) {
  if (!state_.ctx) return;
  ProviderContainer* c = state_.container;
  auto token = lifetime_.token();
  const TargetAlert alert = row.alert;
  showDeskTargetAlertDialog(
      *state_.ctx,
      [this, token, c, alert](const std::string&, const std::string&, TargetAlertType,
                              const std::vector<double>& prices,
                              std::function<void(Outcome<void>)> done) {
        deskAlertCanNotify([this, token, c, alert, prices, done](bool allowed) {
          // done has to be called on this path too; it gets success although no request was sent,
          // so the dialog is not told of an error.
          if (!allowed) return done(Outcome<void>::success());
          c->notifier(targetAlertProvider)
              .updatePriceLevels(alert, prices, [this, token, alert, done](Outcome<void> r) {
                // The notice needs the page, but done is called whether the page is still there or
                // not.
                if (r.ok() && token.alive()) state_.showNotice("Alert saved for " + alert.symbol);
                done(std::move(r));
              });
        });
      },
      alert);
}

// Asks first, with the page as anchor; without a page there is nothing to attach the question to
// and the call ends. Only the id is kept for the answer, which is all deleteAlert() takes.
void DesktopTargetAlertsPage::remove(const TargetAlertRow& row) {
  Gtk::Widget* anchor = state_.page.get();
  if (anchor == nullptr) return;
  auto token = lifetime_.token();
  ProviderContainer* c = state_.container;
  showDeskConfirm(
      anchor, "Delete", targetAlertDeleteMessage(row.alert.alertType, row.alert.symbol),
      "Delete alert",
      [this, token, c, id = row.alert.id](bool yes) {
        // A yes given after the page has closed deletes nothing.
        if (!yes || !token.alive()) return;
        c->notifier(targetAlertProvider).deleteAlert(id, [this, token](Outcome<void> r) {
          if (!r.ok() && token.alive()) state_.showError(r.error());
        });
      },
      true);
}

// Hands the dialog no alert, unlike edit(), so it starts without one to change, and this time uses
// all the values it reports.
void DesktopTargetAlertsPage::newAlert() {
  if (!state_.ctx) return;
  ProviderContainer* c = state_.container;
  auto token = lifetime_.token();
  showDeskTargetAlertDialog(
      *state_.ctx,
      [this, token, c](const std::string& symbol, const std::string& name, TargetAlertType type,
                       const std::vector<double>& prices, std::function<void(Outcome<void>)> done) {
        // Symbol, name and prices are lent as references for this call only, so they are copied
        // for an answer that may come later.
        deskAlertCanNotify([this, token, c, symbol, name, type, prices, done](bool allowed) {
          if (!allowed) return done(Outcome<void>::success());
          // addAlert() takes the name before the symbol, the reverse of the order the dialog
          // reports them in. Both are strings, so a swap would still compile and store them the
          // wrong way round.
          c->notifier(targetAlertProvider)
              .addAlert(type, prices, name, symbol, [this, token, symbol, done](Outcome<void> r) {
                if (r.ok() && token.alive()) state_.showNotice("Alert set for " + symbol);
                done(std::move(r));
              });
        });
      });
}

}  // namespace veltaro

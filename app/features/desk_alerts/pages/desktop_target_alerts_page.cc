#include "app/features/desk_alerts/pages/desktop_target_alerts_page.h"

#include <gdk/gdkkeysyms.h>

#include "app/core/errors/app_exception.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_context_menu.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_alerts/pages/desk_alert_page_parts.h"
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"
#include "app/features/desk_alerts/widgets/desk_target_alert_dialog.h"
#include "app/features/desk_market/widgets/desk_market_cells.h"
#include "app/features/desk_market/widgets/home_panels.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"

namespace veltaro {

namespace {

constexpr double kDim = 0.55;

Gtk::Widget* dimmed(Gtk::Widget* w, bool dim) {
  if (dim) w->set_opacity(kDim);
  return w;
}

Color typeColor(const DeskPalette& p, const TargetAlertRow& r) {
  if (!r.enabled) return p.textMuted;
  return r.alert.alertType == TargetAlertType::target ? p.gain : p.loss;
}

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

double textWidth(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  auto* probe =
      ui::text(text, DeskText::numberSmall(p, p.text).size(11.5).weight(600), {.maxLines = 1});
  int min = 0;
  int nat = 0;
  probe->get_preferred_width(min, nat);
  delete probe;
  return nat;
}

Gtk::Widget* levelChips(const TargetAlertRow& r, double cellWidth) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = typeColor(p, r);
  const auto levels = r.alert.sortedLevels();
  std::vector<double> widths;
  std::vector<bool> triggered;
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
  if (fit < levels.size()) {
    parts.push_back(ui::gap(5));
    parts.push_back(
        ui::text("+" + std::to_string(levels.size() - fit), DeskText::caption(p).weight(600)));
  }
  return ui::row(parts);
}

}  // namespace

struct DesktopTargetAlertsPage::View {
  enum class Kind { loading, failed, empty, results } kind = Kind::loading;
  std::vector<TargetAlertRow> shown;
  std::size_t total = 0;
  int width = 0;
  bool reloading = false;
  bool operator==(const View&) const = default;
};

namespace {
// Whether only the rows' figures changed: same state, width, totals and rows in the same order.
bool sameShape(const auto& a, const auto& b) {
  if (a.kind != b.kind || a.width != b.width || a.total != b.total || a.reloading != b.reloading ||
      a.shown.size() != b.shown.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.shown.size(); ++i) {
    if (a.shown[i].alert.id != b.shown[i].alert.id || a.shown[i].status() != b.shown[i].status()) {
      return false;
    }
  }
  return true;
}
}  // namespace

DesktopTargetAlertsPage::DesktopTargetAlertsPage() : search_(std::make_shared<TextController>()) {}
DesktopTargetAlertsPage::~DesktopTargetAlertsPage() = default;

void DesktopTargetAlertsPage::refresh() {
  if (container_ != nullptr) container_->notifier(targetAlertProvider).refresh();
}

void DesktopTargetAlertsPage::changed() {
  revision_.set(revision_.value() + 1);
}

void DesktopTargetAlertsPage::error(const std::exception_ptr& e) {
  if (ctx_) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(*ctx_),
                                         std::string(AppException::fromError(e).message()));
  }
}

void DesktopTargetAlertsPage::notice(const std::string& text) {
  if (ctx_) SnackBarExtension::showSuccessSnackBar(MessageAnchor(*ctx_), text);
}

DesktopTargetAlertsPage::View DesktopTargetAlertsPage::view(ui::BuildContext& c) {
  View v;
  c.watch(revision_);
  const auto& state = c.watch(targetAlertProvider);
  const auto& stocks = c.watch(stockProvider);
  v.width = c.watch(width_);
  const auto* alerts = state.value();
  if (alerts == nullptr) {
    if (state.hasError()) v.kind = View::Kind::failed;
    return v;
  }
  const auto* data = stocks.data();
  const auto rows =
      targetAlertRows(*alerts, pending_, data != nullptr && *data ? data->get() : nullptr);
  v.total = rows.size();
  v.reloading = state.isLoading();
  if (rows.empty()) {
    v.kind = View::Kind::empty;
    return v;
  }
  v.kind = View::Kind::results;
  for (const TargetAlertRow& r : rows) {
    if (targetAlertShown(r, status_, query_)) v.shown.push_back(r);
  }
  return v;
}

double DesktopTargetAlertsPage::levelsWidth() const {
  const double w = width_.value() > 0 ? width_.value() : 1000;
  const bool wide = w >= 860;
  const double e = w >= 1200 ? 16 : 0;
  double fixed = (wide ? 92 : 30) + (88 + e) + (104 + e) + 62;
  if (w >= 740) fixed += 88 + e;
  if (w >= 1080) fixed += 92 + e;
  if (w >= 1000) fixed += 52;
  if (w >= 820) fixed += 72;
  return std::max(60.0, (w - 24 - fixed) * 5.0 / 9.0);
}

Gtk::Widget* DesktopTargetAlertsPage::table(const View& v) {
  const DeskPalette& p = DeskPalette::of();
  const double w = v.width > 0 ? v.width : 1000;
  const bool wide = w >= 860;
  const double e = w >= 1200 ? 16 : 0;
  auto token = lifetime_.token();
  const double chipsWidth = levelsWidth();
  std::vector<DeskColumn<TargetAlertRow>> cols;
  cols.push_back({.label = "Stock",
                  .flex = 4,
                  .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                    return DeskSortKey{r.alert.symbol};
                  },
                  .cell = [](const TargetAlertRow& r) -> Gtk::Widget* {
                    return dimmed(
                        HomeSymbolCell{.symbol = r.alert.symbol, .name = r.name()}.build(),
                        !r.enabled);
                  },
                  .shows =
                      [](const TargetAlertRow& r) {
                        return r.alert.symbol + "|" + r.name() + (r.enabled ? "1" : "0");
                      }});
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
             std::string k = r.enabled ? "1" : "0";
             for (const PriceLevel& l : r.alert.priceLevels) {
               k += "|" + std::to_string(l.price) + (l.triggered ? "t" : "");
             }
             return k;
           }});
  cols.push_back({.label = "LTP",
                  .width = 88 + e,
                  .numeric = true,
                  .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                    if (const auto l = r.ltp()) return DeskSortKey{*l};
                    return std::nullopt;
                  },
                  .cell =
                      [&p](const TargetAlertRow& r) {
                        return HomeNum{.text = DeskFormat::price(r.ltp()), .color = p.text};
                      }});
  if (w >= 740) {
    cols.push_back({.label = "Change",
                    .width = 88 + e,
                    .numeric = true,
                    .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
                      if (r.stock) return DeskSortKey{r.stock->changePercent};
                      return std::nullopt;
                    },
                    .cell = [](const TargetAlertRow& r) -> DeskCellOneOf<DeskChangePill, HomeNum> {
                      if (r.stock) return DeskChangePill{.value = r.stock->changePercent};
                      return HomeNum{
                          .text = "-", .color = DeskPalette::of().textMuted, .small = true};
                    }});
  }
  if (w >= 1080) {
    cols.push_back({.label = "Next level",
                    .width = 92 + e,
                    .numeric = true,
                    .sortKey = [](const TargetAlertRow& r) -> std::optional<DeskSortKey> {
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
                    if (s == DeskAlertStatus::triggered || s == DeskAlertStatus::off) {
                      return DeskAlertStatusTag{.status = s}.build();
                    }
                    return DeskDistanceCell{r.distance()}.build();
                  },
                  .tooltip = "From LTP to the next level",
                  .shows =
                      [](const TargetAlertRow& r) {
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
                          const int hit = r.alert.triggeredCount();
                          return HomeNum{.text = std::to_string(hit) + "/" +
                                                 std::to_string(r.alert.totalLevels()),
                                         .color = hit > 0 ? p.text : p.textMuted,
                                         .small = hit == 0};
                        }});
  }
  cols.push_back({.label = "On",
                  .width = 62,
                  .numeric = true,
                  .cell = [this, token](const TargetAlertRow& r) -> Gtk::Widget* {
                    std::function<void(bool)> onChanged;
                    if (!pending_.contains(r.alert.id)) {
                      onChanged = [this, token, r](bool on) {
                        if (token.alive()) toggle(r, on);
                      };
                    }
                    return ui::named(DeskSwitch{.value = r.enabled,
                                                .onChanged = onChanged,
                                                .tooltip = r.enabled ? "Turn off" : "Turn on"}
                                         .build(),
                                     "target-switch-" + r.alert.symbol);
                  },
                  .shows =
                      [this](const TargetAlertRow& r) {
                        return r.alert.id + (r.enabled ? "1" : "0") +
                               (pending_.contains(r.alert.id) ? "p" : "");
                      }});
  if (w >= 820) {
    cols.push_back(
        {.label = "",
         .width = 72,
         .numeric = true,
         .cell = [this, token](const TargetAlertRow& r) -> Gtk::Widget* {
           return ui::row({DeskIconButton{.icon = "pencil",
                                          .onPressed =
                                              [this, token, r] {
                                                if (token.alive()) edit(r);
                                              },
                                          .tooltip = "Edit levels",
                                          .size = 28,
                                          .iconSize = 15}
                               .build(),
                           DeskIconButton{.icon = "trash-2",
                                          .onPressed =
                                              [this, token, r] {
                                                if (token.alive()) remove(r);
                                              },
                                          .tooltip = "Delete alert",
                                          .size = 28,
                                          .iconSize = 15}
                               .build()});
         },
         .shows = [](const TargetAlertRow& r) { return r.alert.id + (r.enabled ? "1" : "0"); }});
  }
  const int count = static_cast<int>(cols.size());
  if (count != placeColumns_) {
    placeColumns_ = count;
    place_ = DeskTablePlace{};
  }
  int distanceColumn = 0;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (cols[i].label == "Distance") distanceColumn = static_cast<int>(i);
  }
  auto* t = DeskTable<TargetAlertRow>{.columns = cols,
                                      .rows = v.shown,
                                      .onTap =
                                          [this, token](const TargetAlertRow& r) {
                                            if (token.alive()) edit(r);
                                          },
                                      .onSecondaryTap =
                                          [this, token](const TargetAlertRow& r) {
                                            if (token.alive()) menu(r);
                                          },
                                      .rowHeight = 44,
                                      .initialSort = distanceColumn,
                                      .initialAscending = true,
                                      .empty =
                                          [this, token] {
                                            return DeskEmpty{.icon = "search-x",
                                                             .title = "No alerts match",
                                                             .actionLabel = "Show all",
                                                             .onAction =
                                                                 [this, token] {
                                                                   if (token.alive())
                                                                     clearFilters();
                                                                 },
                                                             .compact = true}
                                                .build();
                                          },
                                      .sortState = place_.sort,
                                      .scrollPlace = place_.scroll,
                                      .hold = place_.hold}
                .build();
  ui::named(t, "target-alerts-" + std::to_string(count));
  table_.reset(t);
  return t;
}

Gtk::Widget* DesktopTargetAlertsPage::results(const View& v) {
  auto token = lifetime_.token();
  ui::Children actions;
  if (v.shown.size() < v.total) {
    actions.push_back(DeskLinkButton{
        .label = "Show all", .onPressed = [this, token] {
          if (token.alive()) clearFilters();
        }}.build());
  }
  Gtk::Widget* box =
      DeskTableBox{.child = ui::column(
                       {DeskReloadBar{.loading = v.reloading}.build(), ui::expanded(table(v))})}
          .build();
  return ui::column({DeskResultsHeader{.title = deskShownTitle(v.shown.size(), v.total, "alert"),
                                       .actions = actions}
                         .build(),
                     ui::gap(10), ui::expanded(box)});
}

Gtk::Widget* DesktopTargetAlertsPage::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  auto* region = ui::viewRegion(
      ctx, [this](ui::BuildContext& c) { return view(c); },
      [this, token](const View& v) -> Gtk::Widget* {
        shown_ = std::make_shared<View>(v);
        switch (v.kind) {
          case View::Kind::loading:
            return ui::column(
                {DeskResultsHeader{.title = "Alerts"}.build(), ui::gap(10),
                 DeskTableBox{.child = ui::padding(DeskSkeleton::rows(8, 44), Insets::all(12))}
                     .build()});
          case View::Kind::failed:
            if (container_ != nullptr) {
              AppLogger::e("Error loading target alerts",
                           container_->read(targetAlertProvider).error());
            }
            return DeskTableBox{.child = ui::center(DeskError{
                                    .onRetry =
                                        [this, token] {
                                          if (token.alive()) refresh();
                                        }}.build())}
                .build();
          case View::Kind::empty:
            return DeskTableBox{.child = ui::center(DeskEmpty{
                                    .icon = "target",
                                    .title = "No target alerts",
                                    .actionLabel = "New alert",
                                    .onAction =
                                        [this, token] {
                                          if (token.alive()) newAlert();
                                        }}.build())}
                .build();
          case View::Kind::results:
            return results(v);
        }
        return ui::column({});
      },
      [this](Gtk::Widget&, const View& v) {
        // A live price: the same rows, in the same table, show their new figures in place.
        auto* shown = dynamic_cast<DeskTableView*>(table_.get());
        if (shown == nullptr || !shown_ || !sameShape(*shown_, v)) return false;
        DeskTable<TargetAlertRow>::setRows(shown, v.shown);
        *shown_ = v;
        return true;
      });
  return deskMeasured(region, [this, token](int px) {
    if (!token.alive()) return;
    if (width_.value() != px) width_.set(px);
  });
}

void DesktopTargetAlertsPage::clearFilters() {
  status_ = DeskAlertStatus::all;
  query_.clear();
  search_->setText("");
  changed();
}

void DesktopTargetAlertsPage::menu(const TargetAlertRow& row) {
  Gtk::Widget* anchor = page_.get();
  if (anchor == nullptr) return;
  auto token = lifetime_.token();
  const auto at = deskPointerIn(anchor);
  showDeskContextMenu(
      anchor,
      {DeskMenuEntry{.label = "Edit levels",
                     .icon = "pencil",
                     .onTap =
                         [this, token, row] {
                           if (token.alive()) edit(row);
                         }},
       DeskMenuEntry{
           .label = "Open " + row.alert.symbol,
           .icon = "external-link",
           .onTap = [symbol = row.alert.symbol] { StockDetailRoute{.symbol = symbol}.push(); }},
       DeskMenuEntry{.label = row.enabled ? "Turn off" : "Turn on",
                     .icon = row.enabled ? "bell-off" : "bell",
                     .onTap =
                         [this, token, row] {
                           if (token.alive()) toggle(row, !row.enabled);
                         }},
       std::nullopt,
       DeskMenuEntry{.label = "Delete alert",
                     .icon = "trash-2",
                     .onTap =
                         [this, token, row] {
                           if (token.alive()) remove(row);
                         },
                     .destructive = true}},
      at);
}

void DesktopTargetAlertsPage::toggle(const TargetAlertRow& row, bool on) {
  auto token = lifetime_.token();
  ProviderContainer* c = container_;
  auto run = [this, token, c, row, on] {
    if (!token.alive()) return;
    const std::string id = row.alert.id;
    pending_[id] = on;
    changed();
    c->notifier(targetAlertProvider).toggleAlert(row.alert, on, [this, token, id](Outcome<void> r) {
      if (!token.alive()) return;
      if (!r.ok()) error(r.error());
      pending_.erase(id);
      changed();
    });
  };
  if (!on) return run();
  deskAlertCanNotify([run](bool allowed) {
    if (allowed) run();
  });
}

void DesktopTargetAlertsPage::edit(const TargetAlertRow& row) {
  if (!ctx_) return;
  ProviderContainer* c = container_;
  auto token = lifetime_.token();
  const TargetAlert alert = row.alert;
  showDeskTargetAlertDialog(
      *ctx_,
      [this, token, c, alert](const std::string&, const std::string&, TargetAlertType,
                              const std::vector<double>& prices,
                              std::function<void(Outcome<void>)> done) {
        deskAlertCanNotify([this, token, c, alert, prices, done](bool allowed) {
          if (!allowed) return done(Outcome<void>::success());
          c->notifier(targetAlertProvider)
              .updatePriceLevels(alert, prices, [this, token, alert, done](Outcome<void> r) {
                if (r.ok() && token.alive()) notice("Alert saved for " + alert.symbol);
                done(std::move(r));
              });
        });
      },
      alert);
}

void DesktopTargetAlertsPage::remove(const TargetAlertRow& row) {
  Gtk::Widget* anchor = page_.get();
  if (anchor == nullptr) return;
  auto token = lifetime_.token();
  ProviderContainer* c = container_;
  showDeskConfirm(
      anchor, "Delete", targetAlertDeleteMessage(row.alert.alertType, row.alert.symbol),
      "Delete alert",
      [this, token, c, id = row.alert.id](bool yes) {
        if (!yes || !token.alive()) return;
        c->notifier(targetAlertProvider).deleteAlert(id, [this, token](Outcome<void> r) {
          if (!r.ok() && token.alive()) error(r.error());
        });
      },
      true);
}

void DesktopTargetAlertsPage::newAlert() {
  if (!ctx_) return;
  ProviderContainer* c = container_;
  auto token = lifetime_.token();
  showDeskTargetAlertDialog(
      *ctx_,
      [this, token, c](const std::string& symbol, const std::string& name, TargetAlertType type,
                       const std::vector<double>& prices, std::function<void(Outcome<void>)> done) {
        deskAlertCanNotify([this, token, c, symbol, name, type, prices, done](bool allowed) {
          if (!allowed) return done(Outcome<void>::success());
          c->notifier(targetAlertProvider)
              .addAlert(type, prices, name, symbol, [this, token, symbol, done](Outcome<void> r) {
                if (r.ok() && token.alive()) notice("Alert set for " + symbol);
                done(std::move(r));
              });
        });
      });
}

bool DesktopTargetAlertsPage::onKey(GdkEventKey* e) {
  if (deskCommandKey(e, GDK_KEY_n)) {
    newAlert();
    return true;
  }
  if (deskCommandKey(e, GDK_KEY_f)) {
    deskFocusEntryIn(searchBox_.get());
    return true;
  }
  return false;
}

Gtk::Widget* DesktopTargetAlertsPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ctx_ = ctx;
  auto token = lifetime_.token();
  auto* search = DeskToolbarSearch{.controller = search_,
                                   .onChanged =
                                       [this, token](const std::string& text) {
                                         if (!token.alive() || text == query_) return;
                                         query_ = text;
                                         changed();
                                       },
                                   .name = "target-alerts-search"}
                     .build();
  searchBox_.reset(search);
  auto* side = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    const auto& state = c.watch(targetAlertProvider);
    std::map<DeskAlertStatus, int> counts;
    if (const auto* alerts = state.value()) {
      counts = deskAlertCounts(targetAlertRows(*alerts, pending_, nullptr));
    }
    return ui::column(deskAlertsSidePane(
        counts, DeskAlertKind::target,
        [this, token](DeskAlertStatus s) {
          if (!token.alive() || s == status_) return;
          status_ = s;
          changed();
        },
        status_));
  });
  auto* layout = DeskToolLayout{.title = "Target Alerts",
                                .icon = DeskToolIcon{.icon = "target"}.build(),
                                .actions = {search, deskRefreshButton([this, token] {
                                              if (token.alive()) refresh();
                                            }),
                                            DeskButton{.label = "New alert",
                                                       .onPressed =
                                                           [this, token] {
                                                             if (token.alive()) newAlert();
                                                           },
                                                       .icon = "plus",
                                                       .primary = true}
                                                .build()},
                                .headerTrailing = alerts::DeskMarketFreshness{}.build(ctx),
                                .filters = {side},
                                .body = body(ctx),
                                .sideWidth = 264}
                     .build();
  auto* page = deskAlertPageFrame(
      layout, [this](GdkEventKey* e) { return onKey(e); }, token);
  page_.reset(page);
  return ui::named(page, "desk-target-alerts");
}

}  // namespace veltaro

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
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_alerts/pages/desk_alert_page_parts.h"
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"
#include "app/features/desk_alerts/pages/desk_alert_table.h"
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"
#include "app/features/desk_alerts/widgets/desk_target_alert_dialog.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/home_cells.h"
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

DesktopTargetAlertsPage::DesktopTargetAlertsPage() = default;
DesktopTargetAlertsPage::~DesktopTargetAlertsPage() = default;

void DesktopTargetAlertsPage::refresh() {
  if (state_.container != nullptr) state_.container->notifier(targetAlertProvider).refresh();
}

DesktopTargetAlertsPage::View DesktopTargetAlertsPage::view(ui::BuildContext& c) {
  View v;
  c.watch(state_.revision);
  const auto& state = c.watch(targetAlertProvider);
  const auto& stocks = c.watch(stockProvider);
  v.width = c.watch(state_.width);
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
    if (targetAlertShown(r, status_, state_.query)) v.shown.push_back(r);
  }
  return v;
}

double DesktopTargetAlertsPage::levelsWidth() const {
  const double w = state_.width.value() > 0 ? state_.width.value() : 1000;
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
  cols.push_back(deskAlertLtpColumn<TargetAlertRow>(88 + e));
  if (w >= 740) {
    cols.push_back(deskAlertChangeColumn<TargetAlertRow>(
        88 + e, [](const TargetAlertRow& r) -> std::optional<double> {
          if (r.stock) return r.stock->changePercent;
          return std::nullopt;
        }));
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
                    return deskAlertSwitch(r.enabled, onChanged, "target-switch-" + r.alert.symbol);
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
           return deskAlertRowButtons(
               "Edit levels",
               [this, token, r] {
                 if (token.alive()) edit(r);
               },
               "Delete alert",
               [this, token, r] {
                 if (token.alive()) remove(r);
               });
         },
         .shows = [](const TargetAlertRow& r) { return r.alert.id + (r.enabled ? "1" : "0"); }});
  }
  const int count = static_cast<int>(cols.size());
  state_.keepPlace(count);
  auto* t = DeskAlertTable<TargetAlertRow>{.columns = cols,
                                           .rows = v.shown,
                                           .token = token,
                                           .onTap = [this](const TargetAlertRow& r) { edit(r); },
                                           .onMenu = [this](const TargetAlertRow& r) { menu(r); },
                                           .onShowAll = [this] { clearFilters(); },
                                           .place = state_.place,
                                           .name = "target-alerts-"}
                .build();
  table_.reset(t);
  return t;
}

Gtk::Widget* DesktopTargetAlertsPage::results(const View& v) {
  auto token = lifetime_.token();
  return DeskTableResults{.title = deskShownTitle(v.shown.size(), v.total, "alert"),
                          .hidden = v.shown.size() < v.total,
                          .onShowAll =
                              [this, token] {
                                if (token.alive()) clearFilters();
                              },
                          .reloading = v.reloading,
                          .table = table(v)}
      .build();
}

Gtk::Widget* DesktopTargetAlertsPage::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  auto* region = ui::viewRegion(
      ctx, [this](ui::BuildContext& c) { return view(c); },
      [this, token](const View& v) -> Gtk::Widget* {
        shown_ = std::make_shared<View>(v);
        switch (v.kind) {
          case View::Kind::loading:
            return deskTableLoading("Alerts");
          case View::Kind::failed:
            if (state_.container != nullptr) {
              AppLogger::e("Error loading target alerts",
                           state_.container->read(targetAlertProvider).error());
            }
            return deskTableFailed([this, token] {
              if (token.alive()) refresh();
            });
          case View::Kind::empty:
            return deskTableEmpty(DeskEmpty{.icon = "target",
                                            .title = "No target alerts",
                                            .actionLabel = "New alert",
                                            .onAction = [this, token] {
                                              if (token.alive()) newAlert();
                                            }});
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
    if (state_.width.value() != px) state_.width.set(px);
  });
}

void DesktopTargetAlertsPage::clearFilters() {
  status_ = DeskAlertStatus::all;
  state_.clearQuery();
  state_.changed();
}

void DesktopTargetAlertsPage::menu(const TargetAlertRow& row) {
  DeskAlertRowMenu{.editLabel = "Edit levels",
                   .symbol = row.alert.symbol,
                   .enabled = row.enabled,
                   .removeLabel = "Delete alert",
                   .token = lifetime_.token(),
                   .onEdit = [this, row] { edit(row); },
                   .onToggle = [this, row](bool on) { toggle(row, on); },
                   .onRemove = [this, row] { remove(row); }}
      .show(state_.page.get());
}

void DesktopTargetAlertsPage::toggle(const TargetAlertRow& row, bool on) {
  auto token = lifetime_.token();
  ProviderContainer* c = state_.container;
  auto run = [this, token, c, row, on] {
    if (!token.alive()) return;
    const std::string id = row.alert.id;
    pending_[id] = on;
    state_.changed();
    c->notifier(targetAlertProvider).toggleAlert(row.alert, on, [this, token, id](Outcome<void> r) {
      if (!token.alive()) return;
      if (!r.ok()) state_.showError(r.error());
      pending_.erase(id);
      state_.changed();
    });
  };
  if (!on) return run();
  deskAlertCanNotify([run](bool allowed) {
    if (allowed) run();
  });
}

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
          if (!allowed) return done(Outcome<void>::success());
          c->notifier(targetAlertProvider)
              .updatePriceLevels(alert, prices, [this, token, alert, done](Outcome<void> r) {
                if (r.ok() && token.alive()) state_.showNotice("Alert saved for " + alert.symbol);
                done(std::move(r));
              });
        });
      },
      alert);
}

void DesktopTargetAlertsPage::remove(const TargetAlertRow& row) {
  Gtk::Widget* anchor = state_.page.get();
  if (anchor == nullptr) return;
  auto token = lifetime_.token();
  ProviderContainer* c = state_.container;
  showDeskConfirm(
      anchor, "Delete", targetAlertDeleteMessage(row.alert.alertType, row.alert.symbol),
      "Delete alert",
      [this, token, c, id = row.alert.id](bool yes) {
        if (!yes || !token.alive()) return;
        c->notifier(targetAlertProvider).deleteAlert(id, [this, token](Outcome<void> r) {
          if (!r.ok() && token.alive()) state_.showError(r.error());
        });
      },
      true);
}

void DesktopTargetAlertsPage::newAlert() {
  if (!state_.ctx) return;
  ProviderContainer* c = state_.container;
  auto token = lifetime_.token();
  showDeskTargetAlertDialog(
      *state_.ctx,
      [this, token, c](const std::string& symbol, const std::string& name, TargetAlertType type,
                       const std::vector<double>& prices, std::function<void(Outcome<void>)> done) {
        deskAlertCanNotify([this, token, c, symbol, name, type, prices, done](bool allowed) {
          if (!allowed) return done(Outcome<void>::success());
          c->notifier(targetAlertProvider)
              .addAlert(type, prices, name, symbol, [this, token, symbol, done](Outcome<void> r) {
                if (r.ok() && token.alive()) state_.showNotice("Alert set for " + symbol);
                done(std::move(r));
              });
        });
      });
}

Gtk::Widget* DesktopTargetAlertsPage::build(ui::BuildContext& ctx) {
  state_.begin(ctx);
  return DeskAlertPageLayout{
      .title = "Target Alerts",
      .icon = "target",
      .searchName = "target-alerts-search",
      .name = "desk-target-alerts",
      .kind = DeskAlertKind::target,
      .state = &state_,
      .status = &status_,
      .token = lifetime_.token(),
      .onRefresh = [this] { refresh(); },
      .onNew = [this] { newAlert(); },
      .counts =
          [this](ui::BuildContext& c) {
            const auto& state = c.watch(targetAlertProvider);
            std::map<DeskAlertStatus, int> counts;
            if (const auto* alerts = state.value()) {
              counts = deskAlertCounts(targetAlertRows(*alerts, pending_, nullptr));
            }
            return counts;
          },
      .body = [this, &ctx] { return body(ctx); }}
      .build(ctx);
}

}  // namespace veltaro

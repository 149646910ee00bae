#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"

#include <gtkmm/drawingarea.h>

#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

Color hairlineOf(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08};
}

const char* statusIcon(DeskAlertStatus s) {
  switch (s) {
    case DeskAlertStatus::all:
      return "list";
    case DeskAlertStatus::active:
      return "eye";
    case DeskAlertStatus::triggered:
      return "bell-ring";
    case DeskAlertStatus::off:
      return "bell-off";
  }
  return "list";
}

}  // namespace

Gtk::Widget* DeskSummaryStrip::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children cells;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      cells.push_back(
          ui::padding(ui::box(ui::sized(ui::column({}), 1, -1), {.color = hairlineOf(p)}),
                      Insets::symmetric(0, 16)));
    }
    cells.push_back(ui::expanded(
        ui::padding(ui::align(items[i], ui::Alignment::centerLeft), Insets::symmetric(16, 0))));
  }
  auto* strip = ui::box(ui::row(cells, {.cross = ui::CrossAxis::stretch}),
                        Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), {},
                                      p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 1)));
  strip->set_size_request(-1, 72);
  return strip;
}

Gtk::Widget* DeskToolbarSearch::build() const {
  auto ctl = controller ? controller : std::make_shared<TextController>();
  auto* trailingSlot = Gtk::make_managed<Gtk::Box>();
  trailingSlot->show();
  auto fill = [trailingSlot, ctl, fn = onChanged, keys = keyHint]() {
    for (Gtk::Widget* w : trailingSlot->get_children()) {
      trailingSlot->remove(*w);
      delete w;
    }
    Gtk::Widget* part = nullptr;
    if (ctl->text().empty()) {
      part = DeskKeyHint{.keys = keys}.build();
    } else {
      part = DeskIconButton{.icon = "x",
                            .onPressed =
                                [ctl, fn] {
                                  ctl->setText("");
                                  if (fn) fn("");
                                },
                            .tooltip = "Clear",
                            .size = 22,
                            .iconSize = 13}
                 .build();
    }
    trailingSlot->pack_start(*part, Gtk::PACK_SHRINK);
  };
  fill();
  deskFollowController(trailingSlot, ctl, fill);
  auto* field = DeskSearchField{.controller = ctl,
                                .hint = hint,
                                .onChanged = onChanged,
                                .trailing = trailingSlot,
                                .height = 30,
                                .name = name}
                    .build();
  field->set_size_request(windowWidth >= 1000 ? 220 : 170, 30);
  return field;
}

Gtk::Widget* DeskDistanceCell::build() const {
  const DeskPalette& p = DeskPalette::of();
  const DeskDistanceText t = deskDistanceText(distance);
  if (t.missing) return ui::text(t.text, DeskText::numberSmall(p, p.textMuted));
  if (t.reached) return ui::text(t.text, DeskText::label(p).color(p.warning).weight(600));
  const Color textColor = t.near ? p.warning : p.textSecondary;
  const Color arrowColor = t.near ? p.warning : p.textMuted;
  return ui::row(
      {ui::icon(distance.up ? "arrow-up" : "arrow-down", 12, arrowColor), ui::gap(3),
       ui::text(t.text, DeskText::numberSmall(p, textColor).weight(t.near ? 600 : 500))});
}

Gtk::Widget* DeskAlertStatusTag::build() const {
  const DeskPalette& p = DeskPalette::of();
  Color dot = p.textMuted;
  if (status == DeskAlertStatus::active) dot = p.gain;
  if (status == DeskAlertStatus::triggered) dot = p.warning;
  const Color label = status == DeskAlertStatus::off ? p.textMuted : p.text;
  return ui::row({ui::box(ui::sized(ui::column({}), 6, 6), {.color = dot, .radius = Corners(3)}),
                  ui::gap(6),
                  ui::text(deskAlertStatusTagText(status, suffix), DeskText::label(p).color(label),
                           {.maxLines = 1})});
}

Gtk::Widget* DeskReloadBar::build() const {
  if (!loading) return ui::sized(ui::column({}), -1, 2);
  auto phase = std::make_shared<double>(0);
  auto* area = ui::paint(
      [phase](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const Color c = DeskPalette::brandGreen;
        const double span = w * 0.3;
        const double x = std::fmod(*phase / 1200.0, 1.0) * (w + span) - span;
        cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 1);
        cr->rectangle(x, 0, span, h);
        cr->fill();
      },
      {.height = 2});
  ui::attachPulse(*area, [phase](double ms) { *phase = ms; });
  return area;
}

Gtk::Widget* DeskTableBox::build() const {
  const DeskPalette& p = DeskPalette::of();
  return ui::box(child, Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), {},
                                      p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 1)));
}

Gtk::Widget* deskTableLoading(const std::string& title) {
  return ui::column(
      {DeskResultsHeader{.title = title}.build(), ui::gap(10),
       DeskTableBox{.child = ui::padding(DeskSkeleton::rows(8, 44), Insets::all(12))}.build()});
}

Gtk::Widget* deskTableFailed(std::function<void()> onRetry) {
  return DeskTableBox{.child = ui::center(DeskError{.onRetry = std::move(onRetry)}.build())}
      .build();
}

Gtk::Widget* deskTableEmpty(const DeskEmpty& empty) {
  return DeskTableBox{.child = ui::center(empty.build())}.build();
}

Gtk::Widget* deskTableNoMatch(const std::string& title, std::function<void()> onShowAll) {
  return DeskEmpty{.icon = "search-x",
                   .title = title,
                   .actionLabel = "Show all",
                   .onAction = std::move(onShowAll),
                   .compact = true}
      .build();
}

Gtk::Widget* DeskTableResults::build() const {
  ui::Children actions;
  if (hidden)
    actions.push_back(DeskLinkButton{.label = "Show all", .onPressed = onShowAll}.build());
  Gtk::Widget* box = DeskTableBox{.child = ui::column({DeskReloadBar{.loading = reloading}.build(),
                                                       ui::expanded(table)})}
                         .build();
  ui::Children parts = above;
  parts.push_back(DeskResultsHeader{.title = title, .actions = actions}.build());
  parts.push_back(ui::gap(10));
  parts.push_back(ui::expanded(box));
  return ui::column(parts);
}

namespace alerts {

Gtk::Widget* DeskMarketFreshness::build(ui::BuildContext& ctx) const {
  return ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) {
        const auto& summary = c.watch(marketSummaryStreamProvider);
        const AppState<IndexListPtr>& indices = c.watch(marketIndicesProvider);
        const IndexListPtr* list = indices.data();
        return deskAlertsFreshness(summary,
                                   list != nullptr && *list ? nepseIndexIn(**list) : std::nullopt);
      },
      [](const std::optional<DeskAlertsFreshness>& f) -> Gtk::Widget* {
        if (!f || (!f->live && !f->text)) return ui::sized(ui::column({}), 0, 0);
        return ui::named(DeskFreshness{.live = f->live, .label = f->text.value_or("")}.build(),
                         "alerts-freshness");
      });
}

}  // namespace alerts

ui::Children deskAlertsSidePane(const std::map<DeskAlertStatus, int>& counts, DeskAlertKind kind,
                                std::function<void(DeskAlertStatus)> onStatus,
                                DeskAlertStatus status) {
  std::vector<DeskOption<DeskAlertKind>> kinds{
      {.value = DeskAlertKind::price, .label = "Stock alerts", .icon = "bell"},
      {.value = DeskAlertKind::target, .label = "Target alerts", .icon = "target"}};
  std::vector<DeskOption<DeskAlertStatus>> statuses;
  for (DeskAlertStatus s : {DeskAlertStatus::all, DeskAlertStatus::active,
                            DeskAlertStatus::triggered, DeskAlertStatus::off}) {
    DeskOption<DeskAlertStatus> o{
        .value = s, .label = deskAlertStatusLabel(s), .icon = statusIcon(s)};
    if (auto it = counts.find(s); it != counts.end()) o.count = static_cast<long long>(it->second);
    statuses.push_back(std::move(o));
  }
  return {DeskPaneSection{
              .title = "Alerts",
              .child = DeskOptionList<DeskAlertKind>{.options = kinds,
                                                     .selected = kind,
                                                     .onSelect =
                                                         [kind](const DeskAlertKind& chosen) {
                                                           if (chosen == kind) return;
                                                           if (chosen == DeskAlertKind::target) {
                                                             TargetAlertsRoute{}.pushReplacement();
                                                           } else {
                                                             StockAlertsRoute{}.pushReplacement();
                                                           }
                                                         }}
                           .build()}
              .build(),
          DeskPaneSection{
              .title = "Show",
              .child = DeskOptionList<DeskAlertStatus>{.options = statuses,
                                                       .selected = status,
                                                       .onSelect =
                                                           [onStatus](const DeskAlertStatus& s) {
                                                             if (onStatus) onStatus(s);
                                                           }}
                           .build()}
              .build()};
}

}  // namespace veltaro

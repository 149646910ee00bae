/*
 * Supplies the small widgets and side pane sections that turn alert state into icons, colours and
 * text. The cells take their wording from the shared rule functions and add only the look, reading
 * the current palette on each build. The freshness pill watches two market providers and reduces
 * them to one value before it draws. The side pane keeps no selection of its own: a new kind
 * replaces the route, and a status is handed to the caller.
 */
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"

#include "app/core/router/app_routes.h"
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

// The switch has no default, so compilers that check enum switches can point out an unhandled
// status. The return after it covers a value outside the enumerators.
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

// The cases are tried in order: a missing distance gives muted text, a reached level gives a
// warning label without an arrow, and anything else gets an arrow and a number. Within that last
// case, `near` turns both to the warning colour and raises the weight from 500 to 600.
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

// The dot starts muted and only `active` and `triggered` recolour it, so `off` and `all` share the
// muted dot. `off` alone mutes the label too.
Gtk::Widget* DeskAlertStatusTag::build() const {
  const DeskPalette& p = DeskPalette::of();
  Color dot = p.textMuted;
  if (status == DeskAlertStatus::active) dot = p.gain;
  if (status == DeskAlertStatus::triggered) dot = p.warning;
  const Color label = status == DeskAlertStatus::off ? p.textMuted : p.text;
  // An empty column sized 6 by 6 gives the box its extent, and a corner radius of 3 makes it
  // round.
  return ui::row({ui::box(ui::sized(ui::column({}), 6, 6), {.color = dot, .radius = Corners(3)}),
                  ui::gap(6),
                  ui::text(deskAlertStatusTagText(status, suffix), DeskText::label(p).color(label),
                           {.maxLines = 1})});
}

namespace alerts {

// The first callback watches the providers and returns a plain optional; the second draws from
// that value alone and never reads the providers.
Gtk::Widget* DeskMarketFreshness::build(ui::BuildContext& ctx) const {
  return ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) {
        const auto& summary = c.watch(marketSummaryStreamProvider);
        const AppState<IndexListPtr>& indices = c.watch(marketIndicesProvider);
        const IndexListPtr* list = indices.data();
        // Two null checks are needed: data() may have no value yet, and the list pointer it leads
        // to may itself be empty. In either case the index is passed as nullopt and the summary
        // still counts.
        return deskAlertsFreshness(summary,
                                   list != nullptr && *list ? nepseIndexIn(**list) : std::nullopt);
      },
      [](const std::optional<DeskAlertsFreshness>& f) -> Gtk::Widget* {
        // With no freshness, or when the market is not live and there is no text, a zero-sized
        // widget stands in for the pill. A live market without text still shows it, with an empty
        // label.
        if (!f || (!f->live && !f->text)) return ui::sized(ui::column({}), 0, 0);
        return ui::named(DeskFreshness{.live = f->live, .label = f->text.value_or("")}.build(),
                         "alerts-freshness");
      });
}

}  // namespace alerts

// Both sections are built from the arguments, so the selection changes only when the caller builds
// the pane again with a new kind or status.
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
    // A status absent from the map gets no count, which differs from a count of 0. With {active:
    // 3, off: 0}, "active" gets 3 and "off" gets 0, while "all" and "triggered" are given none.
    if (auto it = counts.find(s); it != counts.end()) o.count = static_cast<long long>(it->second);
    statuses.push_back(std::move(o));
  }
  return {DeskPaneSection{
              .title = "Alerts",
              .child = DeskOptionList<DeskAlertKind>{.options = kinds,
                                                     .selected = kind,
                                                     .onSelect =
                                                         [kind](const DeskAlertKind& chosen) {
                                                           // Choosing the kind already on screen does nothing;
                                                           // without this check the page would be replaced by
                                                           // itself.
                                                           if (chosen == kind) return;
                                                           if (chosen == DeskAlertKind::target) {
                                                             // Replaces the current route instead of stacking on
                                                             // it, so switching back and forth does not pile up
                                                             // pages.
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
                                                             // An empty onStatus is allowed and makes the choice
                                                             // do nothing.
                                                             if (onStatus) onStatus(s);
                                                           }}
                           .build()}
              .build()};
}

}  // namespace veltaro

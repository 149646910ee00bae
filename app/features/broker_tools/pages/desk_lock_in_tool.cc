/*
 * Shows share lock-ins as a filter pane, a sortable table and a detail pane, from a handover that
 * carries the rows, the filter sections and the callbacks. Each build reads the clock once and
 * derives days left, labels and tones from that single instant. Selection and refresh progress are
 * watched by the whole tool, the table width by the results alone. Clicks either open a row or
 * select it, and a selection in a narrow window also raises a sheet with the same content as the
 * detail pane.
 */
#include "app/features/broker_tools/pages/desk_lock_in_tool.h"

#include <gtkmm/box.h>

#include <chrono>

#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"

namespace veltaro {

// Outlives single builds and, through the callbacks that share it, possibly the tool itself.
struct DeskLockInTool::State {
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // Source of the current time, passed in from outside so that days left can be worked out for a
  // chosen moment. It has to be callable, since build calls it without a test.
  std::function<std::int64_t()> now;
  ui::Observable<std::optional<std::string>> selected;
  // True from the start of a refresh until its completion callback; it blocks a second refresh and
  // takes the button's handler away.
  ui::Observable<bool> refreshing{false};
  // The width that last changed the column set, with 900 as the value for the first draw.
  ui::Observable<double> tableWidth{900};
  // Consulted when a row is clicked, so it is not observable and a change redraws nothing.
  bool wide = true;
  DeskRowClickRule rule;
  // Lets a new table take over sort, scroll and hold from the one it replaces.
  DeskTablePlace place;
};

DeskLockInTool::DeskLockInTool(std::function<std::int64_t()> now) : s_(std::make_shared<State>()) {
  s_->now = std::move(now);
}

// A refresh or a width change may finish after this; both look at the flag and then leave the
// observables alone.
DeskLockInTool::~DeskLockInTool() {
  *s_->alive = false;
}

namespace {

// Both sides count from the epoch in microseconds, so no precision is lost and no time zone is
// applied here.
DeskTime toDeskTime(const DateTime& d) {
  return DeskTime(std::chrono::microseconds(d.microsecondsSinceEpoch));
}

// Days become an urgency, the urgency a fixed colour, and deskToneOn fits that colour to the
// current palette. Pill, tiles and table cells all take their tone from here, so one row never
// shows two urgencies.
Color toneOf(int days) {
  const DeskPalette& p = DeskPalette::of();
  return deskToneOn(p, Color::argb(lockInUrgencyColor(lockInUrgencyOf(days))));
}

// The icon switches at zero: with 1 day left it is the hourglass, with 0 or fewer the open lock.
// The fill is the text's own tone made faint, a little stronger on dark palettes where a thin tint
// would hardly show.
Gtk::Widget* pill(int days) {
  const DeskPalette& p = DeskPalette::of();
  const Color tone = toneOf(days);
  return ui::align(
      ui::box(ui::row({ui::icon(days > 0 ? "hourglass" : "lock-open", 12, tone), ui::gap(5),
                       ui::text(lockInPillLabel(days), DeskText::caption(p).weight(600).color(tone),
                                {.maxLines = 1})}),
              BoxStyle{.color = tone.withOpacityFactor(p.isDark ? 0.16 : 0.11),
                       .radius = 11,
                       .padding = Insets::symmetric(8, 0),
                       .minHeight = 22}),
      ui::Alignment::centerLeft);
}

// The lock-in part of the preview, used by both the detail pane and the sheet. The caller passes
// the days in, so the wording here follows the same instant as the table.
Gtk::Widget* breakdown(const PromoterUnlockModel& r, int days) {
  const DeskPalette& p = DeskPalette::of();
  const Color tone = toneOf(days);
  // The same boundary as the pill's icon: the day count 0 already reads as unlocked, in the
  // caption and in the key-value list below.
  const bool unlocked = days < 1;
  // Captures the palette by reference, which holds because the tiles are made before this function
  // returns. A tile without a colour falls back to the normal text colour.
  auto tile = [&p](const std::string& label, const std::string& value, std::optional<Color> color) {
    return ui::expanded(ui::box(
        ui::column({ui::text(label, DeskText::caption(p), {.maxLines = 1}),
                    ui::text(value, DeskText::number(p, color.value_or(p.text)).size(14),
                             {.maxLines = 1})}),
        BoxStyle{.color = p.neutralFill(), .radius = 10, .padding = Insets::symmetric(10, 8)}));
  };
  return ui::named(
      ui::column(
          {ui::row({pill(days), ui::gap(8),
                    ui::expanded(ui::text(std::string(unlocked ? "Unlocked" : "Unlocks") + " " +
                                              DeskFormat::day(toDeskTime(r.lockInEndDate)),
                                          DeskText::label(p), {.maxLines = 1}))}),
           ui::gap(12),
           ui::row({tile("Locked", DeskFormat::compact(static_cast<double>(r.lockedShare)), tone),
                    ui::gap(8),
                    tile("All shares", DeskFormat::compact(static_cast<double>(r.totalShare)), {}),
                    ui::gap(8), tile("Of company", lockInPercentLabel(r), tone)}),
           ui::gap(12),
           DeskKeyValueList{
               .items = {{"Locked on", DeskFormat::date(toDeskTime(r.allotmentDate)), {}},
                         {unlocked ? "Unlocked on" : "Unlocks on",
                          DeskFormat::date(toDeskTime(r.lockInEndDate)), tone},
                         {"Locked for", lockInLockLength(r), {}},
                         {"Held by",
                          r.type == PromoterUnlockType::mutualFund ? "Mutual Fund" : "Promoter",
                          {}}}}
               .build()}),
      "desk-lock-in-breakdown");
}

Gtk::Widget* endText(const std::string& text, const AppTextStyle& style) {
  return ui::align(ui::text(text, style, {.maxLines = 1}), ui::Alignment::centerRight);
}

}  // namespace

// Builds the whole tool from the handover. Watching selection and refreshing up front means that a
// pick, or the start and end of a refresh, runs all of this again, with a new clock reading.
Gtk::Widget* DeskLockInTool::build(ui::BuildContext& ctx, const DeskLockInHandover& h) {
  std::shared_ptr<State> s = s_;
  ctx.watch(s->selected);
  ctx.watch(s->refreshing);
  // Read once and passed along by value. Separate readings per cell could fall on both sides of a
  // day boundary and make the pill and the detail pane disagree about the same row.
  const std::int64_t at = s->now();
  // Value and error are separate questions: a state may have neither while it first loads.
  const bool hasValue = h.state.value() != nullptr;
  const bool failed = h.state.hasError();
  const bool upcoming = h.upcomingSelected;
  const std::string words = upcoming ? "upcoming unlocks" : "unlocked";
  // Points into the handover's rows, so it is good for this call only; whatever runs later gets a
  // copy of the row or its id.
  const PromoterUnlockModel* selected = nullptr;
  if (hasValue && !h.rows.empty()) {
    // The first row is the default, kept when nothing is picked or when the picked id is not in
    // this list, for instance after a filter change.
    selected = &h.rows.front();
    for (const auto& r : h.rows) {
      if (s->selected.value() && r.id == *s->selected.value()) selected = &r;
    }
  }
  // Does nothing while a refresh is running or when the handover brings no refresh function. The
  // flag is set before the call, so a completion that arrives at once still ends with it false.
  // The handover's function has to invoke its callback, or the button stays without a handler.
  auto refresh = [s, fn = h.refresh] {
    if (s->refreshing.value() || !fn) return;
    s->refreshing.set(true);
    fn([s] {
      // The answer can come after the tool is gone, hence the check.
      if (*s->alive) s->refreshing.set(false);
    });
  };
  // One builder for both places: the detail pane passes no onClose, the sheet passes one that
  // closes it.
  auto preview = [at](ui::BuildContext& c, const PromoterUnlockModel& r,
                      std::function<void()> onClose) -> Gtk::Widget* {
    auto* view = DeskStockQuickView{.symbol = r.symbol,
                                    .extra = breakdown(r, r.remainingDays(at)),
                                    .extraTitle = std::string("Lock-in"),
                                    .onClose = std::move(onClose)}
                     .build(c);
    view->set_name("lockin-" + r.id);
    return view;
  };

  // Copied into shared storage because the consumer can run again, on a width change, after the
  // handover is gone.
  const auto rows = std::make_shared<std::vector<PromoterUnlockModel>>(h.rows);
  const std::string shownId = selected ? selected->id : "";
  auto open = h.open;
  // The default capture copies the locals the body uses. Keep the handover and the raw row pointer
  // out of this body: it runs again later, when both may dangle.
  auto* results = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
    const double width = c.watch(s->tableWidth);
    Gtk::Widget* content = nullptr;
    if (failed) {
      content = ui::center(DeskError{.onRetry = refresh}.build());
    } else if (!hasValue) {
      // Skeleton rows are 44 high like the real ones, so the list keeps its rhythm when the data
      // arrives.
      content = DeskSkeleton::rows(8, 44);
    } else if (rows->empty()) {
      content = ui::center(
          DeskEmpty{.icon = upcoming ? "lock" : "lock-open", .title = "0 " + words}.build());
    } else {
      const DeskLockInColumns more = deskLockInColumns(width);
      using Col = DeskColumn<PromoterUnlockModel>;
      std::vector<Col> cols{
          Col{.label = "Stock",
              .sortKey = [](const PromoterUnlockModel& r) { return DeskSortKey{r.symbol}; },
              .cell = [](const PromoterUnlockModel& r) -> Gtk::Widget* {
                const DeskPalette& p = DeskPalette::of();
                return ui::row(
                    {DeskSymbolBadge{.symbol = r.symbol, .size = 26}.build(), ui::gap(10),
                     ui::expanded(
                         ui::column({ui::text(r.symbol, DeskText::title(p), {.maxLines = 1}),
                                     ui::text(r.name, DeskText::caption(p), {.maxLines = 1})}))});
              }},
          Col{.label = upcoming ? "Unlocks" : "Unlocked",
              .width = 178,
              .sortKey =
                  [at](const PromoterUnlockModel& r) {
                    // Sorted by whole days left and not by exact end time, so rows that end on the
                    // same day count as equal. Unlocked rows with negative counts come before
                    // those still locked in ascending order.
                    return DeskSortKey{static_cast<double>(r.remainingDays(at))};
                  },
              .cell = [at](const PromoterUnlockModel& r) -> Gtk::Widget* {
                const DeskPalette& p = DeskPalette::of();
                return ui::row(
                    {pill(r.remainingDays(at)), ui::gap(8),
                     ui::text(DeskFormat::date(toDeskTime(r.lockInEndDate)),
                              DeskText::label(p).color(p.textSecondary), {.maxLines = 1})});
              }},
          Col{.label = "Locked",
              .width = 92,
              .numeric = true,
              .sortKey =
                  [](const PromoterUnlockModel& r) {
                    return DeskSortKey{static_cast<double>(r.lockedShare)};
                  },
              .cell = [](const PromoterUnlockModel& r) -> Gtk::Widget* {
                auto* w = endText(DeskFormat::compact(static_cast<double>(r.lockedShare)),
                                  DeskText::number(DeskPalette::of()));
                // The cell shortens the number to save width, and the tooltip gives it in full.
                w->set_tooltip_text(DeskFormat::whole(static_cast<double>(r.lockedShare)) +
                                    " shares");
                return w;
              }},
          Col{.label = "Of company",
              .width = 92,
              .numeric = true,
              .sortKey =
                  [](const PromoterUnlockModel& r) { return DeskSortKey{lockInShareOfCompany(r)}; },
              .cell = [at](const PromoterUnlockModel& r) -> Gtk::Widget* {
                return endText(lockInPercentLabel(r),
                               DeskText::number(DeskPalette::of(), toneOf(r.remainingDays(at))));
              }}};
      if (more.lockedFor) {
        cols.push_back(Col{
            .label = "Locked for",
            .width = 92,
            .numeric = true,
            .sortKey =
                [](const PromoterUnlockModel& r) {
                  // Whole days between allotment and end: the difference in microseconds over
                  // 86,400,000,000, the microseconds of one day. The division drops the remainder,
                  // so 36 hours sort as 1 day. Sorting on this number avoids comparing the worded
                  // lengths in the cells, where text order is not length order.
                  return DeskSortKey{static_cast<double>((r.lockInEndDate.microsecondsSinceEpoch -
                                                          r.allotmentDate.microsecondsSinceEpoch) /
                                                         86'400'000'000LL)};
                },
            .cell = [](const PromoterUnlockModel& r) -> Gtk::Widget* {
              return endText(lockInLockLength(r), DeskText::numberSmall(DeskPalette::of()));
            }});
      }
      // Shown when the width has room for it; the detail pane gives the total as a tile in either
      // case.
      if (more.allShares) {
        cols.push_back(Col{.label = "All shares",
                           .width = 96,
                           .numeric = true,
                           .sortKey =
                               [](const PromoterUnlockModel& r) {
                                 return DeskSortKey{static_cast<double>(r.totalShare)};
                               },
                           .cell = [](const PromoterUnlockModel& r) -> Gtk::Widget* {
                             return endText(DeskFormat::compact(static_cast<double>(r.totalShare)),
                                            DeskText::numberSmall(DeskPalette::of()));
                           }});
      }
      // Parent for the sheet, made before the table so that the click handler can capture it.
      auto* anchor = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      anchor->show();
      ProviderContainer* container = &c.container();
      auto* table = DeskTable<PromoterUnlockModel>{
          .columns = cols,
          .rows = *rows,
          .onTap =
              [s, open, anchor, container, preview](const PromoterUnlockModel& r) {
                std::optional<std::string> sel = s->selected.value();
                // Passes the selection from before the click, which the rule weighs together with
                // the time and the wide flag. Setting the new selection first would make every
                // click look like one on the selected row.
                const auto out = s->rule.tap(r.id, TimerSource::app()->now(), s->wide, sel);
                if (out.open) {
                  // Opening is left to the handover's callback and skipped when there is none; the
                  // selection is not changed in that case.
                  if (open) open(r);
                  return;
                }
                s->selected.set(r.id);
                if (!s->wide) {
                  showDeskSheetDialog(
                      anchor,
                      [container, r, preview](ui::ModalRef modal) -> Gtk::Widget* {
                        // A sheet is built outside the page's build pass, so it gets a root
                        // context of its own on the same container.
                        ui::BuildContext root(container, nullptr, nullptr, nullptr);
                        return preview(root, r, [modal]() mutable { modal.close(); });
                      },
                      DeskSheetDialogOptions{.fixedHeight = true,
                                             .heightFactor = 0.9,
                                             .maxWidth = 420,
                                             .followTheme = true});
                }
              },
          .rowHeight = 44,
          .isSelected = [shownId](const PromoterUnlockModel& r) { return r.id == shownId; },
          .hPadding = 12,
          .sortState = s->place.sort,
          .scrollPlace = s->place.scroll,
          .hold = s->place.hold}
                        .build();
      table->set_vexpand(true);
      anchor->pack_start(*table, true, true);
      content = anchor;
    }
    auto* surface = DeskTableSurface{.child = content}.build();
    deskFollowWidth(
        surface,
        [s](double w) { return deskLockInColumns(w) != deskLockInColumns(s->tableWidth.value()); },
        [s](double w) {
          if (*s->alive) s->tableWidth.set(w);
        });
    return ui::column({DeskResultsHeader{.title = deskLockInHeading(hasValue, failed && !hasValue,
                                                                    rows->size(), upcoming)}
                           .build(),
                       ui::gap(10), ui::expanded(surface)});
  });

  Gtk::Widget* detail = nullptr;
  // The pane stays empty after a failure without data and during the first load. With data it
  // shows the selected row, or the note when the list is empty.
  if (!(failed && !hasValue)) {
    if (selected != nullptr) {
      detail = preview(ctx, *selected, {});
    } else if (hasValue) {
      detail = ui::center(
          DeskEmpty{.icon = "mouse-pointer-click", .title = "Nothing selected", .compact = true}
              .build());
    }
  }
  if (detail == nullptr) detail = ui::column({});

  const DeskPalette& p = DeskPalette::of();
  ui::Children filters;
  for (const DeskLockInSection& sec : h.sections) {
    std::vector<DeskOption<int>> options;
    // Falls back to the first option when none is marked as selected.
    int chosen = 0;
    for (std::size_t i = 0; i < sec.options.size(); ++i) {
      const DeskLockInOption& o = sec.options[i];
      // An option's value is its index in the section, which the select handler uses to find the
      // callback again. The options must therefore be added in order and without gaps.
      DeskOption<int> opt{.value = static_cast<int>(i), .label = o.label, .icon = o.icon};
      if (o.count) opt.count = DeskOptionCount{static_cast<long long>(*o.count)};
      // Only these two tones set a colour; any other leaves the option's default.
      if (o.tone == DeskLockInTone::warning) opt.color = p.warning;
      if (o.tone == DeskLockInTone::gain) opt.color = p.gain;
      if (o.selected) chosen = static_cast<int>(i);
      options.push_back(opt);
    }
    // A copy for the handler, which runs on a later click when the handover's sections may no
    // longer exist.
    auto picks = sec.options;
    filters.push_back(DeskPaneSection{.title = sec.title,
                                      .child = DeskOptionList<int>{.options = options,
                                                                   .selected = chosen,
                                                                   .onSelect =
                                                                       [picks](const int& i) {
                                                                         if (picks[i].onSelect)
                                                                           picks[i].onSelect();
                                                                       }}
                                                   .build()}
                          .build());
  }
  auto* root =
      DeskToolLayout{.title = "Lock-in Tracker",
                     .icon = DeskToolIcon{.icon = "lock"}.build(),
                     .actions = {DeskIconButton{.icon = "refresh-cw",
                                                .onPressed = s->refreshing.value()
                                                                 ? std::function<void()>()
                                                                 : std::function<void()>(refresh),
                                                .tooltip = "Refresh",
                                                .size = 32,
                                                .iconSize = 17}
                                     .build()},
                     .filters = filters,
                     .body = results,
                     .detail = detail,
                     .detailWidth = 360,
                     .sideWidth = 264,
                     .showFilters = true}
          .build();
  // Measured on the whole tool, because the choice between detail pane and sheet depends on the
  // room for all panes and not on the table's share of it.
  deskFollowWidth(
      root, [s](double w) { return deskScanWide(w) != s->wide; },
      [s](double w) {
        if (*s->alive) s->wide = deskScanWide(w);
      });
  return ui::named(root, "desk-lock-in-tool");
}

}  // namespace veltaro

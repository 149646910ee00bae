/*
 * Shows the user's trade plans as a filtered, sortable table with totals above it, a status pane
 * beside it and, on a wide window, an inspector for the selected plan. Plans come from
 * tradingJournalProvider and are paired with rows of stockProvider in view(), whose result drives
 * both body() and detail(). The filter and the selection are plain fields, so code that sets them
 * calls state_.changed() afterwards to have the views worked out again. Edits, deletions and
 * status changes go out through the notifier or a route and come back as a new list. Callbacks
 * that touch the page check a lifetime token first, because they can run after the page is gone.
 */
#include "app/features/desk_alerts/pages/desktop_trading_journal_page.h"

#include <gdk/gdkkeysyms.h>

#include <cmath>

#include "app/core/errors/app_exception.h"
#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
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
#include "app/features/desk_alerts/pages/desk_alert_list_page.h"
#include "app/features/desk_alerts/pages/desk_alert_page_parts.h"
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"
#include "app/features/desk_alerts/widgets/desk_journal_status_chip.h"
#include "app/features/desk_alerts/widgets/journal_inspector.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"

namespace veltaro {

namespace {

// One threshold serves both the page's wide_ flag and the layout's detailMinWidth in build(), so
// the inspector pane and the row-tap behaviour switch at the same width.
constexpr double kWideFrom = kDeskSideInspectorFrom;
// Zero takes the neutral colour, and so does NaN, since it fails both comparisons.
Color signColor(const DeskPalette& p, double v) {
  return v > 0 ? p.gain : (v < 0 ? p.loss : p.textSecondary);
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF, which a plain char can hold for bytes above 127.
std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The placeholder for a figure that is not known or does not apply, so a cell reads "-" rather
// than a misleading 0.
Gtk::Widget* muted(const std::string& t = "-") {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(t, DeskText::numberSmall(p, p.textMuted));
}

// Builds two lines beside the symbol badge: the symbol with its alert mark, then the plan's title.
// statusShown says whether the table has its own status column; without one, the second line has
// to carry the status.
Gtk::Widget* stockCell(const JournalFigures& f, bool statusShown) {
  const DeskPalette& p = DeskPalette::of();
  const TradingJournalModel& j = f.journal();
  ui::Children first{ui::text(j.stockSymbol, DeskText::title(p), {.maxLines = 1})};
  // The alert mark is for active plans only; a plan in another status shows none even if
  // hasAlerts() is true. Pending alerts get a clock, the rest a bell.
  if (j.status == JournalStatus::active && j.hasAlerts()) {
    first.push_back(ui::gap(5));
    Gtk::Widget* mark =
        j.alertsPending
            ? ui::icon("clock-alert", 12, p.warning)
            : ui::icon("bell", 12, p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58));
    mark->set_tooltip_text(j.alertsPending ? "Alerts pending" : "Alerts on");
    first.push_back(mark);
  }
  ui::Children second;
  if (!statusShown) {
    // A 6 by 6 box with a corner radius of 3 is a round dot. It stands in for the status column
    // when the table is too narrow for one.
    second.push_back(ui::box(ui::sized(ui::column({}), 6, 6),
                             {.color = deskJournalStatusColor(p, j.status), .radius = Corners(3)}));
    second.push_back(ui::gap(5));
  }
  // A plan without a title falls back to the stock's name. The text is in an expanded slot so that
  // a long title is cut with an ellipsis instead of pushing the row wider.
  second.push_back(ui::expanded(ui::text(j.title.empty() ? j.stockName : j.title,
                                         DeskText::caption(p), {.maxLines = 1, .ellipsis = true})));
  auto* cell = ui::row({DeskSymbolBadge{.symbol = j.stockSymbol, .size = 26}.build(), ui::gap(8),
                        ui::expanded(ui::column({ui::row(first), ui::row(second)}))});
  deskFillsColumn(*cell);
  return cell;
}

}  // namespace

// A snapshot of what the page shows, worked out by view() and drawn by results() and table(). The
// defaulted equality takes in every field, so a new field that affects the drawing belongs in
// here; then a change to it counts as a change of the view.
struct DesktopTradingJournalPage::View {
  // loading is the starting value and stays when there is neither a list nor an error. empty means
  // the user has no plans at all; a filter or search that matches nothing is still results, with
  // an empty shown.
  enum class Kind { loading, failed, signedOut, empty, results } kind = Kind::loading;
  // all feeds the totals and the overall count, while shown is what is left after the status
  // filter and the search.
  std::vector<JournalFigures> all;
  std::vector<JournalFigures> shown;
  int width = 0;
  bool wide = false;
  bool reloading = false;
  // The plan actually highlighted, which can differ from selectedId_: it is set only on a wide
  // page and only to a plan that is in shown.
  std::optional<std::string> selected;
  bool operator==(const View&) const = default;
};

DesktopTradingJournalPage::DesktopTradingJournalPage() = default;
DesktopTradingJournalPage::~DesktopTradingJournalPage() = default;

void DesktopTradingJournalPage::refresh() {
  if (state_.container != nullptr) state_.container->notifier(tradingJournalProvider).refresh();
}

// Puts the providers and the page's own fields together into one View. It runs for body() and
// again for detail(), so both follow the same filter and the same selection rule.
DesktopTradingJournalPage::View DesktopTradingJournalPage::view(ui::BuildContext& c) {
  View v;
  // filter_, selectedId_ and the search text are not watched themselves. This watch is what makes
  // a change to them reach the view, so setting one without state_.changed() would leave the old
  // table on screen.
  c.watch(state_.revision);
  const auto& state = c.watch(tradingJournalProvider);
  const auto& stocks = c.watch(stockProvider);
  v.width = c.watch(state_.width);
  v.wide = c.watch(wide_);
  // The last list that arrived is kept, so a reload or a failed refresh without a value goes on
  // showing the plans instead of falling back to the loading or failed state.
  if (const auto* list = state.value()) lastList_ = *list;
  if (!lastList_) {
    if (state.hasError()) {
      // The signed-out case is known only by its text, so both the translated message and the
      // exception's own what() are searched. For example, a what() of "Exception: User not
      // authenticated" gives signedOut even if message() is worded differently. An exception not
      // derived from std::exception leaves raw empty, and message() alone decides.
      const std::string text = AppException::fromError(state.error()).message();
      std::string raw;
      try {
        std::rethrow_exception(state.error());
      } catch (const std::exception& e) {
        raw = e.what();
      } catch (...) {
      }
      v.kind = (text + raw).find("User not authenticated") != std::string::npos
                   ? View::Kind::signedOut
                   : View::Kind::failed;
    }
    // Without an error the kind is still loading here, so this return covers the first load as
    // well as the two error cases.
    return v;
  }
  v.reloading = state.isLoading();
  const auto* data = stocks.data();
  // Stands in while no stock list is there, so plans show at once and only their live figures are
  // missing. It must outlive index, which is given a pointer to the list.
  const std::vector<StockModel> empty;
  const std::vector<StockModel>& list = data != nullptr && *data ? **data : empty;
  const DeskStockIndex index(&list);
  for (const TradingJournalModel& j : *lastList_) v.all.emplace_back(j, index.find(j.stockSymbol));
  if (v.all.empty()) {
    v.kind = View::Kind::empty;
    return v;
  }
  v.kind = View::Kind::results;
  // Filtering comes after the empty check above, so a filter that hides every plan leads to the
  // table's "No plans match" and its way to clear the filters, not to the "No trade plans" page.
  v.shown = journalVisible(v.all, filter_, state_.query);
  if (v.wide) {
    for (const JournalFigures& f : v.shown) {
      // selectedId_ counts only while its plan is among the shown ones. It is not cleared when a
      // filter hides the plan, so the selection returns once the filter is lifted.
      if (selectedId_ && f.journal().id == *selectedId_) v.selected = selectedId_;
    }
    // Fallback so that the pane has something to show. With plans A, B and C shown and a
    // selectedId_ that is not among them, A is selected. "First" means the order of
    // journalVisible(), which does not look at the sort chosen in the table.
    if (!v.selected && !v.shown.empty()) v.selected = v.shown.front().journal().id;
  }
  return v;
}

// Turns the view into a table: a flexible stock column that is always there, then the fixed-width
// columns that journalColumns() grants for the measured width, in the order it gives them.
Gtk::Widget* DesktopTradingJournalPage::table(const View& v) {
  const DeskPalette& p = DeskPalette::of();
  // The width is 0 until body() has been measured, so the first build picks its columns as if
  // there were 900 pixels.
  const auto shown = journalColumns(v.width > 0 ? v.width : 900);
  auto has = [&shown](JournalColumn c) {
    return std::find(shown.begin(), shown.end(), c) != shown.end();
  };
  const bool statusShown = has(JournalColumn::status);
  using F = JournalFigures;
  std::vector<DeskColumn<F>> cols;
  cols.push_back({.label = "Stock",
                  .flex = 1,
                  .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                    return DeskSortKey{f.journal().stockSymbol};
                  },
                  .cell = [statusShown](const F& f) { return stockCell(f, statusShown); }});
  for (JournalColumn c : shown) {
    switch (c) {
      case JournalColumn::status:
        cols.push_back({.label = "Status",
                        .width = 108,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          // Sorts by the numeric value of the enum, so the order follows its
                          // declaration and not the alphabet. Reordering JournalStatus would
                          // change this sort.
                          return DeskSortKey{static_cast<double>(f.journal().status)};
                        },
                        .cell =
                            [](const F& f) {
                              return DeskJournalStatusChip{.status = f.journal().status,
                                                           .compact = true}
                                  .build();
                            }});
        break;
      case JournalColumn::shares:
        cols.push_back({.label = "Shares",
                        .width = 72,
                        .numeric = true,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          return DeskSortKey{f.units()};
                        },
                        .cell =
                            [&p](const F& f) {
                              return ui::text(DeskFormat::whole(f.units()), DeskText::number(p));
                            }});
        break;
      case JournalColumn::capital:
        cols.push_back({.label = "Capital",
                        .width = 100,
                        .numeric = true,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          return DeskSortKey{f.capital()};
                        },
                        .cell =
                            [&p](const F& f) {
                              return ui::text(DeskFormat::whole(f.capital()), DeskText::number(p));
                            },
                        .tooltip = "Fees included"});
        break;
      case JournalColumn::wacc:
        cols.push_back({.label = "WACC",
                        .width = 88,
                        .numeric = true,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          return DeskSortKey{f.wacc()};
                        },
                        .cell =
                            [&p](const F& f) {
                              return f.wacc() > 0 ? ui::text(DeskFormat::price(f.wacc()),
                                                             DeskText::number(p))
                                                  : muted();
                            }});
        break;
      case JournalColumn::ltp:
        cols.push_back({.label = "LTP",
                        .width = 92,
                        .numeric = true,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          if (f.stock() && f.stock()->ltp > 0) return DeskSortKey{f.stock()->ltp};
                          // A plan with no stock row, or with a price of 0 or less, has no sort
                          // key, matching the dash in its cell. A key of 0 would rank the missing
                          // price as if it were a real, very low one.
                          return std::nullopt;
                        },
                        .cell = [&p](const F& f) -> Gtk::Widget* {
                          if (!f.stock() || f.stock()->ltp <= 0) return muted();
                          return ui::column(
                              {ui::text(DeskFormat::price(f.stock()->ltp), DeskText::number(p),
                                        {.align = ui::TextAlign::end}),
                               DeskChangeText{.value = f.stock()->changePercent,
                                              .percent = true,
                                              .style = DeskText::caption(p)}
                                   .build()});
                        }});
        break;
      case JournalColumn::profit:
        cols.push_back(
            {.label = "Profit",
             .width = 104,
             .numeric = true,
             .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
               // showsProfit() decides both the key and the cell, so a plan that shows a dash is
               // not sorted by a profit the user cannot see. Keep the two tests the same.
               if (f.showsProfit()) return DeskSortKey{f.pnl()};
               return std::nullopt;
             },
             .cell = [&p](const F& f) -> Gtk::Widget* {
               if (!f.showsProfit()) return muted();
               const double pnl = f.pnl();
               const Color c = signColor(p, pnl);
               // The sign is written by hand and the amount made absolute so it is not printed
               // twice: -1250 gives "-" followed by the format of 1250. A profit of exactly 0 gets
               // a "+" but the neutral colour of signColor().
               return ui::column(
                   {ui::text(std::string(pnl >= 0 ? "+" : "-") + DeskFormat::whole(std::abs(pnl)),
                             DeskText::number(p).color(c), {.align = ui::TextAlign::end}),
                    ui::text(DeskFormat::percent(f.pnlPercent()), DeskText::caption(p).color(c),
                             {.align = ui::TextAlign::end})});
             },
             .tooltip = "At LTP, active plans"});
        break;
      case JournalColumn::target:
        cols.push_back({.label = "Target",
                        .width = 88,
                        .numeric = true,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          if (const auto t = f.firstTarget()) return DeskSortKey{*t};
                          return std::nullopt;
                        },
                        .cell = [&p](const F& f) -> Gtk::Widget* {
                          // Only the first target is shown and sorted by here, whereas the R:R
                          // column, as its tooltip says, is measured to the top target.
                          if (const auto t = f.firstTarget()) {
                            return ui::text(DeskFormat::price(*t),
                                            DeskText::number(p).color(p.gain));
                          }
                          return muted();
                        }});
        break;
      case JournalColumn::stopLoss:
        cols.push_back({.label = "Stop loss",
                        .width = 88,
                        .numeric = true,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          // A stop loss of 0 or less counts as not set: no sort key and a dash in
                          // the cell.
                          if (f.journal().stopLoss > 0) return DeskSortKey{f.journal().stopLoss};
                          return std::nullopt;
                        },
                        .cell = [&p](const F& f) -> Gtk::Widget* {
                          if (f.journal().stopLoss <= 0) return muted();
                          return ui::text(DeskFormat::price(f.journal().stopLoss),
                                          DeskText::number(p).color(p.loss));
                        }});
        break;
      case JournalColumn::ratio:
        cols.push_back({.label = "R:R",
                        .width = 76,
                        .numeric = true,
                        .sortKey = [](const F& f) -> std::optional<DeskSortKey> {
                          if (const auto r = f.ratio()) return DeskSortKey{*r};
                          return std::nullopt;
                        },
                        .cell =
                            [&p](const F& f) {
                              return ui::text(
                                  deskRatioLabel(f.ratio()),
                                  DeskText::number(p).color(deskRatioColor(p, f.ratio())));
                            },
                        .tooltip = "Risk : reward to the top target"});
        break;
    }
  }
  const int count = static_cast<int>(cols.size());
  // The number of columns changes with the width, and a kept sort refers to a column. The count is
  // therefore handed over before place.sort, place.scroll and place.hold are read for the new
  // table below.
  state_.keepPlace(count);
  auto token = lifetime_.token();
  // Copied out of the view because the isSelected callback is stored in the table and can be
  // called after this method has returned.
  const auto selected = v.selected;
  return ui::named(
      DeskTable<F>{
          .columns = cols,
          .rows = v.shown,
          .onTap =
              [this, token](const F& f) {
                if (token.alive()) onRowTap(f);
              },
          .onSecondaryTap =
              [this, token](const F& f) {
                if (!token.alive()) return;
                // On a wide page the right-clicked row is also selected, so the inspector shows
                // the plan the menu acts on. A narrow page has no pane to keep in step, so only
                // the menu opens.
                if (wide_.value()) {
                  selectedId_ = f.journal().id;
                  state_.changed();
                }
                showMenu(f);
              },
          .rowHeight = 44,
          .isSelected = [selected](const F& f) { return selected && f.journal().id == *selected; },
          .empty =
              [this, token] {
                return deskTableNoMatch("No plans match", [this, token] {
                  if (token.alive()) clearFilters();
                });
              },
          .sortState = state_.place.sort,
          .scrollPlace = state_.place.scroll,
          .hold = state_.place.hold}
          .build(),
      "journal-table");
}

// Puts the summary strip above the table and hands both counts to the shared results frame, along
// with the way to clear the filters.
Gtk::Widget* DesktopTradingJournalPage::results(const View& v) {
  const DeskPalette& p = DeskPalette::of();
  auto token = lifetime_.token();
  // Totals are taken over all plans, not just the shown ones, so searching or picking a status
  // leaves the strip unchanged.
  const JournalTotals t = journalTotals(v.all);
  DeskStat capital{.label = "Capital",
                   .value = "Rs " + DeskFormat::compact(t.capital),
                   .sub = std::to_string(t.active) + " active"};
  DeskStat profit{.label = "Profit", .value = "-", .color = p.textMuted};
  // The profit stays a muted dash when the totals have no figure, which is kept apart from a real
  // profit of 0, shown with "+" in the neutral colour.
  if (t.pnl) {
    profit.value =
        std::string(*t.pnl >= 0 ? "+" : "-") + "Rs " + DeskFormat::compact(std::abs(*t.pnl));
    profit.color = signColor(p, *t.pnl);
    profit.sub = DeskFormat::percent(t.pnlPercent);
    profit.subColor = signColor(p, *t.pnl);
  }
  DeskStat ratio{.label = "Avg R:R",
                 .value = deskRatioLabel(t.meanRatio),
                 .color = deskRatioColor(p, t.meanRatio)};
  DeskStat alertsOn{.label = "Alerts on", .value = std::to_string(t.alertsOn)};
  if (t.pending > 0) {
    alertsOn.sub = std::to_string(t.pending) + " pending";
    alertsOn.subColor = p.warning;
  }
  auto* totals =
      DeskSummaryStrip{.items = {capital.build(), profit.build(), ratio.build(), alertsOn.build()}}
          .build();
  return deskAlertResults(v.shown.size(), v.all.size(), "plan", v.reloading, table(v), token,
                          [this] { clearFilters(); },
                          {ui::named(totals, "journal-totals"), ui::gap(14)});
}

// Chooses what fills the main area from the view's kind, then wraps it so that its measured width
// flows back into view() and from there into the choice of columns.
Gtk::Widget* DesktopTradingJournalPage::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  auto* region = ui::viewRegion(
      ctx, [this](ui::BuildContext& c) { return view(c); },
      [this, token](const View& v) -> Gtk::Widget* {
        switch (v.kind) {
          case View::Kind::loading:
            return deskTableLoading("Plans");
          case View::Kind::signedOut:
            return deskTableEmpty(
                DeskEmpty{.icon = "log-in", .title = "Sign in to see your plans"});
          case View::Kind::failed:
            return deskTableFailed([this, token] {
              if (token.alive()) refresh();
            });
          case View::Kind::empty:
            return deskTableEmpty(DeskEmpty{.icon = "notebook-pen",
                                            .title = "No trade plans",
                                            .actionLabel = "New plan",
                                            .onAction = [this, token] {
                                              if (token.alive()) newPlan();
                                            }});
          case View::Kind::results:
            return results(v);
        }
        return ui::column({});
      });
  return deskMeasured(region, [this, token](int px) {
    // The width is written only when it differs. view() watches it, so writing the same value
    // after each measurement could start another rebuild for nothing.
    if (token.alive() && state_.width.value() != px) state_.width.set(px);
  });
}

Gtk::Widget* DesktopTradingJournalPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // The counts of all plans and of each status (none before the first list), and the status
  // chosen: a key in the search that leaves them so leaves the pane as it is.
  using SideView = std::pair<std::vector<std::optional<long long>>, std::optional<JournalStatus>>;
  auto sideView = [this](ui::BuildContext& c) {
    c.watch(state_.revision);
    const auto& state = c.watch(tradingJournalProvider);
    // Uses the current list, or the last one kept by view() when the provider has no value at the
    // moment, so the counts do not vanish during a reload.
    const auto* list =
        state.value() != nullptr ? state.value() : (lastList_ ? &*lastList_ : nullptr);
    std::vector<std::optional<long long>> counts;
    if (list != nullptr)
      counts.push_back(static_cast<long long>(list->size()));
    else
      counts.push_back(std::nullopt);
    // Position matters: entry 0 is the count of all plans and the entries after it follow
    // kDeskJournalStatuses. The builder below walks the same array from index 1, so both loops
    // must keep the same order and length.
    for (JournalStatus s : kDeskJournalStatuses) {
      if (list == nullptr) {
        counts.push_back(std::nullopt);
        continue;
      }
      counts.push_back(static_cast<long long>(
          std::count_if(list->begin(), list->end(),
                        [s](const TradingJournalModel& j) { return j.status == s; })));
    }
    return SideView{std::move(counts), filter_};
  };
  return ui::viewRegion(ctx, sideView, [this, token](const SideView& v) -> Gtk::Widget* {
    std::vector<DeskOption<std::optional<JournalStatus>>> options;
    DeskOption<std::optional<JournalStatus>> all{
        .value = std::nullopt, .label = "All plans", .icon = "list"};
    if (v.first[0]) all.count = *v.first[0];
    options.push_back(all);
    std::size_t at = 1;
    for (JournalStatus s : kDeskJournalStatuses) {
      DeskOption<std::optional<JournalStatus>> o{
          .value = s, .label = deskJournalStatusLabel(s), .icon = deskJournalStatusIcon(s)};
      o.color = deskJournalStatusColor(DeskPalette::of(), s);
      // A missing count leaves the option without a number, so an unloaded list is not taken for
      // one with 0 plans.
      if (v.first[at]) o.count = *v.first[at];
      ++at;
      options.push_back(o);
    }
    return DeskPaneSection{.title = "Status",
                           .child =
                               DeskOptionList<std::optional<JournalStatus>>{
                                   .options = options,
                                   .selected = v.second,
                                   .onSelect =
                                       [this, token](const std::optional<JournalStatus>& s) {
                                         // Choosing the status that is already active ends here,
                                         // which avoids working out the views again for an
                                         // unchanged filter.
                                         if (!token.alive() || s == filter_) return;
                                         filter_ = s;
                                         state_.changed();
                                       }}
                                   .build()}
        .build();
  });
}

Gtk::Widget* DesktopTradingJournalPage::inspector(const JournalFigures& f, bool inDialog) {
  auto token = lifetime_.token();
  // The callbacks below may run long after f has been replaced by a newer list, so each holds its
  // own copy of the plan.
  const TradingJournalModel plan = f.journal();
  static_cast<void>(inDialog);
  return JournalInspector{
      .journal = plan,
      .stock = f.stock(),
      .onEdit =
          [this, token, plan] {
            if (token.alive()) edit(plan);
          },
      .onDelete =
          [this, token, plan] {
            if (token.alive()) remove(plan);
          },
      .onOpenStock = [symbol = plan.stockSymbol] { StockDetailRoute{.symbol = symbol}.push(); },
      .onStatusChange =
          [this, token, plan](JournalStatus s) {
            if (token.alive()) setStatus(plan, s);
          }}
      .build();
}

// Fills the side pane by running view() again and picking the selected plan from it, so the pane
// and the highlighted row cannot disagree.
Gtk::Widget* DesktopTradingJournalPage::detail(ui::BuildContext& ctx) {
  return ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const View v = view(c);
        std::optional<JournalFigures> pick;
        for (const JournalFigures& f : v.shown) {
          if (v.selected && f.journal().id == *v.selected) pick = f;
        }
        return pick;
      },
      [](const std::optional<JournalFigures>& pick) -> std::string {
        // The plan's id tells the region whether it still shows the same plan. No selection gives
        // an empty id.
        return pick ? pick->journal().id : "";
      },
      [this](const std::optional<JournalFigures>& pick) -> Gtk::Widget* {
        if (!pick) {
          return ui::center(
              DeskEmpty{.icon = "mouse-pointer-click", .title = "No plan selected", .compact = true}
                  .build());
        }
        return inspector(*pick, false);
      });
}

// Clears both the status and the search text, then announces the change once, after both are done.
void DesktopTradingJournalPage::clearFilters() {
  filter_ = std::nullopt;
  state_.clearQuery();
  state_.changed();
}

// A double tap edits the plan. A single tap selects it on a wide page or opens the dialog on a
// narrow one. The first tap of a pair takes its single-tap action at once, without waiting to see
// whether a second one follows.
void DesktopTradingJournalPage::onRowTap(const JournalFigures& f) {
  const auto now = TimerSource::app()->now();
  const std::string id = f.journal().id;
  // Has to be asked before the two fields below are overwritten, since it compares this tap with
  // the previous one.
  const bool twice = deskIsDoubleTap(lastTapId_, lastTapAt_, id, now);
  lastTapId_ = id;
  lastTapAt_ = now;
  if (twice) {
    // Forgets the tap once it has completed a pair; otherwise a third quick tap would pair with
    // the second and open the editor again.
    lastTapId_.reset();
    edit(f.journal());
    return;
  }
  if (wide_.value()) {
    selectedId_ = id;
    state_.changed();
    return;
  }
  openDialog(id);
}

// The narrow page's replacement for the inspector pane. It takes an id and not a plan, and looks
// the plan up again on each rebuild, so a status change made inside the dialog shows there at
// once.
void DesktopTradingJournalPage::openDialog(const std::string& id) {
  Gtk::Widget* anchor = state_.page.get();
  if (anchor == nullptr || state_.container == nullptr) return;
  ProviderContainer* c = state_.container;
  auto token = lifetime_.token();
  showDeskSheetDialog(
      anchor,
      [this, c, token, id](ui::ModalRef modal) -> Gtk::Widget* {
        // The dialog gets a context of its own on the page's container, so it watches the
        // providers itself and does not depend on the page's regions being rebuilt.
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        return ui::consumer(root, [this, token, id, modal](ui::BuildContext& b) -> Gtk::Widget* {
          const auto& state = b.watch(tradingJournalProvider);
          const auto& stocks = b.watch(stockProvider);
          const auto* list = state.value();
          const TradingJournalModel* plan = nullptr;
          if (list != nullptr) {
            for (const auto& j : *list) {
              if (j.id == id) plan = &j;
            }
          }
          // The plan can drop out of the list while the dialog is open, for instance after its
          // deletion, and the page itself can go away. Both cases draw nothing.
          if (plan == nullptr || !token.alive()) return ui::column({});
          const auto* data = stocks.data();
          const std::vector<StockModel> none;
          // plan points into the provider's list, which a later update may replace, so the
          // callbacks capture this copy.
          const TradingJournalModel copy = *plan;
          auto close = [modal]() mutable { modal.close(); };
          return JournalInspector{
              .journal = copy,
              .stock = journalStockRow(data != nullptr && *data ? **data : none, copy.stockSymbol),
              .onEdit =
                  [this, token, copy, close]() mutable {
                    // Closes before the edit route is pushed, so that the dialog is not left open
                    // over or under the editor.
                    close();
                    if (token.alive()) edit(copy);
                  },
              .onDelete =
                  [this, token, copy, close] {
                    if (!token.alive()) return;
                    // Unlike editing, deleting keeps the dialog open until the outcome is known:
                    // if the user cancels or the deletion fails, the plan is still in view.
                    remove(copy, [close](bool deleted) mutable {
                      if (deleted) close();
                    });
                  },
              .onOpenStock =
                  [copy, close]() mutable {
                    close();
                    StockDetailRoute{.symbol = copy.stockSymbol}.push();
                  },
              .onStatusChange =
                  [this, token, copy](JournalStatus s) {
                    if (token.alive()) setStatus(copy, s);
                  },
              .onClose = close}
              .build();
        });
      },
      DeskSheetDialogOptions{
          .fixedHeight = true, .heightFactor = 0.88, .maxWidth = 460, .followTheme = true});
}

// Builds the right-click menu for one plan: edit and open, then the status changes, then delete.
// The empty entries stand between these groups.
void DesktopTradingJournalPage::showMenu(const JournalFigures& f) {
  Gtk::Widget* anchor = state_.page.get();
  if (anchor == nullptr) return;
  auto token = lifetime_.token();
  const TradingJournalModel plan = f.journal();
  std::vector<std::optional<DeskMenuEntry>> entries{
      DeskMenuEntry{.label = "Edit plan",
                    .icon = "pencil",
                    .onTap =
                        [this, token, plan] {
                          if (token.alive()) edit(plan);
                        }},
      DeskMenuEntry{
          .label = "Open " + plan.stockSymbol,
          .icon = "external-link",
          .onTap = [symbol = plan.stockSymbol] { StockDetailRoute{.symbol = symbol}.push(); }},
      std::nullopt};
  for (JournalStatus s : kDeskJournalStatuses) {
    // The plan's current status is left out, so the menu offers only real changes.
    if (s == plan.status) continue;
    entries.push_back(DeskMenuEntry{.label = "Mark as " + lowered(deskJournalStatusLabel(s)),
                                    .icon = deskJournalStatusIcon(s),
                                    .onTap = [this, token, plan, s] {
                                      if (token.alive()) setStatus(plan, s);
                                    }});
  }
  entries.push_back(std::nullopt);
  entries.push_back(DeskMenuEntry{.label = "Delete plan",
                                  .icon = "trash-2",
                                  .onTap =
                                      [this, token, plan] {
                                        if (token.alive()) remove(plan);
                                      },
                                  .destructive = true});
  showDeskContextMenu(anchor, entries, deskPointerIn(anchor));
}

// Asks first, then deletes through the notifier. done is optional: it gets false when the user
// declines or the deletion fails, and true after a successful one. The dialog uses it to decide
// whether to close.
void DesktopTradingJournalPage::remove(const TradingJournalModel& plan,
                                       std::function<void(bool)> done) {
  Gtk::Widget* anchor = state_.page.get();
  if (anchor == nullptr) return;
  auto token = lifetime_.token();
  ProviderContainer* c = state_.container;
  showDeskConfirm(
      anchor, "Delete", "Delete the " + plan.stockSymbol + " plan and its price alerts?",
      "Delete plan",
      [this, token, c, id = plan.id, done](bool yes) {
        // The page may have gone while the question was open, so a yes counts only while the token
        // is alive; otherwise nothing is deleted.
        if (!yes || !token.alive()) {
          if (done) done(false);
          return;
        }
        // The deletion is awaited: "Journal deleted" only once it is stored.
        c->notifier(tradingJournalProvider)
            .deleteJournal(id, [this, token, id, done](Outcome<void> r) {
              if (!token.alive()) return;
              if (!r.ok()) {
                state_.showError(r.error());
                if (done) done(false);
                return;
              }
              if (state_.ctx) {
                SnackBarExtension::showSnackBar(MessageAnchor(*state_.ctx), "Journal deleted");
              }
              // Drops the selection only if it was the deleted plan. On a wide page view() then
              // falls back to the first shown plan.
              if (selectedId_ == id) selectedId_.reset();
              state_.changed();
              if (done) done(true);
            });
      },
      true);
}

void DesktopTradingJournalPage::setStatus(const TradingJournalModel& plan, JournalStatus status) {
  if (state_.container == nullptr) return;
  auto token = lifetime_.token();
  // Not waited on; a refused change is said, since the list then stays as it was and the
  // person would otherwise take the old status for the new one.
  state_.container->notifier(tradingJournalProvider)
      .updateJournalStatus(plan.id, status, [this, token](Outcome<void> r) {
        if (token.alive() && !r.ok()) state_.showError(r.error());
      });
}

// The route gets a shared copy of its own, so the editor does not depend on the list element or
// row the plan came from.
void DesktopTradingJournalPage::edit(const TradingJournalModel& plan) {
  CreateEditTradingJournalRoute{.entry = std::make_shared<const TradingJournalModel>(plan)}.push();
}

void DesktopTradingJournalPage::newPlan() {
  CreateEditTradingJournalRoute{}.push();
}

// Sets up the shared page state, attaches the list listener once and hands the frame to the
// width-aware page. state_.begin() must come first, because the lines after it use
// state_.container.
Gtk::Widget* DesktopTradingJournalPage::build(ui::BuildContext& ctx) {
  state_.begin(ctx);
  auto token = lifetime_.token();
  // build() can run many times; the check keeps it to one listener. A second one would call
  // retryPendingAlerts() twice for every list that arrives.
  if (!retry_) {
    ProviderContainer* c = state_.container;
    retry_ = c->listen(tradingJournalProvider, [this, c, token](const auto& state) {
      if (const auto* list = state.value()) {
        if (token.alive()) hasPlans_.set(!list->empty());
        c->notifier(tradingJournalProvider).retryPendingAlerts(*list);
      }
    });
  }
  // Covers a list that was already loaded when the page opened: hasPlans_ is then right before the
  // frame is first built, without waiting for the next change.
  if (const auto* list = state_.container->read(tradingJournalProvider).value()) {
    hasPlans_.set(!list->empty());
  }
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    auto* search = state_.searchField(token, "journal-search");
    auto* refreshButton = ui::consumer(c, [this, token](ui::BuildContext& b) -> Gtk::Widget* {
      const auto& state = b.watch(tradingJournalProvider);
      // While a list is on screen and reloading, the button is drawn without an action, so it
      // cannot start a second refresh. During the very first load there is no list yet and the
      // working button stays.
      const bool refreshing = state.isLoading() && (state.value() != nullptr || lastList_);
      if (refreshing) {
        return DeskIconButton{.icon = "refresh-cw", .tooltip = "Refresh"}.build();
      }
      return deskRefreshButton([this, token] {
        if (token.alive()) refresh();
      });
    });
    // The inspector pane comes with the first plan: a page opened before the list arrived (or
    // with none yet) grows it once one is there.
    Gtk::Widget* detailPane = nullptr;
    // hasPlans_ is watched only when wide, as a narrow frame has no pane to add. It also turns
    // false when the last plan is deleted, which takes the pane away again.
    if (wide && c.watch(hasPlans_)) detailPane = detail(c);
    auto* layout = DeskToolLayout{.title = "Smart Trade Journal",
                                  .icon = DeskToolIcon{.icon = "notebook-pen"}.build(),
                                  .actions = {search, refreshButton,
                                              deskNewButton("New plan",
                                                            [this, token] {
                                                              if (token.alive()) newPlan();
                                                            })},
                                  .headerTrailing = alerts::DeskMarketFreshness{}.build(c),
                                  .filters = {side(c)},
                                  .body = body(c),
                                  .detail = detailPane,
                                  .detailWidth = 360,
                                  .detailMinWidth = kWideFrom,
                                  .sideWidth = 264}
                       .build();
    auto* page = state_.frame(layout, token, [this] { newPlan(); });
    return page;
  };
  // wide_ is handed over with its threshold, and the frame is built from the resulting flag.
  // view(), onRowTap() and the table's right-click read the same wide_, so layout and behaviour
  // agree.
  return deskWidthPage(ctx, wide_, kWideFrom, token, frame, "desk-trading-journal");
}

}  // namespace veltaro

/*
 * Turns one ranked list of broker trades into a filter pane, a sortable table and an inspector,
 * with either brokers or stocks as the rows. Each build receives the whole list anew and works out
 * which row to inspect; the table sits in a consumer that can redraw by itself when the width
 * calls for other columns. A row click goes through a click rule that answers open or select:
 * opening leaves for a page or runs the row's action, while selecting rebuilds the inspector and,
 * in a narrow window, also raises a sheet. What has to outlast a rebuild lives in a State shared
 * with the callbacks.
 */
#include "app/features/broker_tools/pages/desk_broker_flow_view.h"

#include <gtkmm/box.h>

#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/broker_views/widgets/desk_broker_picker.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"

namespace veltaro {

// Held by shared_ptr from the view and from the callbacks it hands out, so a callback that fires
// late still finds valid memory.
struct DeskBrokerFlowView::State {
  // Turned false by the destructor; the width callbacks read it before they write.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // Key of the picked row, empty until the first pick. It is kept even when the row is not listed,
  // so the pick shows again once a later list contains that key.
  ui::Observable<std::optional<std::string>> selected;
  // Width the columns were last chosen for, not the live width: it is written when a new width
  // would give another column set. The 900 serves the first draw, before anything is measured.
  ui::Observable<double> tableWidth{900};
  // Plain bool on purpose of use: it is read at click time to choose between inspector and sheet,
  // so a change needs no redraw.
  bool wide = true;
  // Has to persist between clicks, because the rule judges a click by its time and the current
  // selection, and the table with its handlers is replaced on rebuild.
  DeskRowClickRule rule;
  // Sort, scroll position and hold, handed to each new table so that a rebuild does not throw the
  // reader back to the top or to the default order.
  DeskTablePlace place;
  // Shared with the filter pane's sections, which are rebuilt along with the view.
  std::shared_ptr<DeskBrokerPickerMemory> picker = std::make_shared<DeskBrokerPickerMemory>();
};

DeskBrokerFlowView::DeskBrokerFlowView() : s_(std::make_shared<State>()) {}

// Flips the flag and nothing more: State itself is freed when the last callback holding it goes.
DeskBrokerFlowView::~DeskBrokerFlowView() {
  *s_->alive = false;
}

namespace {

// The tallest a broker sheet's body grows before it scrolls.
constexpr int kSheetBodyMaxHeight = 480;

using Ranked = std::pair<int, BrokerStockEntry>;

// Holding takes the neutral info colour, as it is neither a gain nor a loss. Table cells and
// headings both come here, so one side has the same colour throughout.
Color flowColor(const DeskPalette& p, BrokerFlow f) {
  return f == BrokerFlow::buy ? p.gain : f == BrokerFlow::sell ? p.loss : p.info;
}

// For a broker row the symbol field carries the broker's name, which is shortened for display; for
// a stock row it is the ticker and is shown as it stands.
std::string titleOf(const BrokerStockEntry& e, BrokerRowSubject subject) {
  return subject == BrokerRowSubject::broker ? shortBrokerName(e.symbol) : e.symbol;
}

// Right-aligned cell for figures, so that digits line up down a column. An empty tooltip sets
// none.
Gtk::Widget* endText(const std::string& text, const AppTextStyle& style,
                     const std::string& tooltip = {}) {
  auto* label = ui::text(text, style, {.maxLines = 1});
  if (!tooltip.empty()) label->set_tooltip_text(tooltip);
  return ui::align(label, ui::Alignment::centerRight);
}

// Builds the column list for one side and one width. The rank, name and amount columns are always
// there; the rest depend on what deskBrokerFlowColumns allows at this width. The cell and sort
// lambdas run after this function has returned, so they capture small values or shared copies and
// look the palette up again when they draw.
std::vector<DeskColumn<Ranked>> columnsFor(ui::BuildContext& ctx, const DeskBrokerFlowTool& tool,
                                           double width) {
  const DeskPalette& p = DeskPalette::of();
  const BrokerFlow flow = tool.flow;
  const BrokerRowSubject subject = tool.subject;
  const bool holding = flow == BrokerFlow::holding;
  const Color color = flowColor(p, flow);
  const DeskFlowColumns more = deskBrokerFlowColumns(flow, width);
  // One shared copy of the whole list, needed because a row's percentage is worked out against all
  // rows and the lambdas cannot rely on the tool reference staying valid.
  auto rows = std::make_shared<std::vector<BrokerStockEntry>>(tool.rows);
  ui::BuildContext* here = &ctx;
  using Col = DeskColumn<Ranked>;
  std::vector<Col> cols;
  // The rank comes with the row and is not recounted after sorting: a row ranked 3 keeps its 3
  // when the table is sorted by amount, and sorting on this column brings the incoming order back.
  cols.push_back(
      Col{.label = "#",
          .width = 36,
          .sortKey = [](const Ranked& r) { return DeskSortKey{static_cast<double>(r.first)}; },
          .cell = [color](const Ranked& r) -> Gtk::Widget* {
            return ui::align(DeskRankDot{.rank = r.first, .color = color}.build(),
                             ui::Alignment::centerLeft);
          }});
  cols.push_back(
      Col{.label = subject == BrokerRowSubject::broker ? "Broker" : "Stock",
          .flex = 4,
          .sortKey = [subject](const Ranked& r) { return DeskSortKey{titleOf(r.second, subject)}; },
          .cell = [subject, here](const Ranked& r) -> Gtk::Widget* {
            const DeskPalette& pp = DeskPalette::of();
            if (subject == BrokerRowSubject::stock) {
              return DeskStockNameCell{.symbol = r.second.symbol}.build(*here);
            }
            ui::Children row;
            // On broker rows the sector field holds the broker's number, shown as a chip. Rows
            // without one start straight with the name.
            if (!r.second.sector.empty()) {
              row.push_back(deskBrokerNumberChip(r.second.sector));
              row.push_back(ui::gap(8));
            }
            auto* name =
                ui::text(titleOf(r.second, subject), DeskText::title(pp).size(13), {.maxLines = 1});
            // The visible name is shortened and cut to one line, so the tooltip carries the full
            // one.
            name->set_tooltip_text(r.second.symbol);
            row.push_back(ui::expanded(name));
            return ui::row(row);
          }});
  if (more.shares) {
    // On the holding side qty is what was kept, hence the other label and the side's colour.
    cols.push_back(Col{
        .label = holding ? "Kept" : "Shares",
        .width = 88,
        .numeric = true,
        .sortKey = [](const Ranked& r) { return DeskSortKey{static_cast<double>(r.second.qty)}; },
        .cell = [holding, color](const Ranked& r) -> Gtk::Widget* {
          const DeskPalette& pp = DeskPalette::of();
          return endText(DeskFormat::whole(static_cast<double>(r.second.qty)),
                         holding ? DeskText::number(pp, color) : DeskText::number(pp));
        }});
  }
  cols.push_back(Col{.label = holding ? "Kept worth" : "Amount",
                     .width = 104,
                     .numeric = true,
                     .sortKey = [](const Ranked& r) { return DeskSortKey{r.second.amount}; },
                     .cell = [color](const Ranked& r) -> Gtk::Widget* {
                       return endText(DeskFormat::rupees(r.second.amount),
                                      DeskText::number(DeskPalette::of(), color));
                     }});
  // Net position, bought minus sold. With 500 bought and 800 sold the value is -300, drawn in the
  // loss colour with the minus from the number itself; 800 against 500 gives 300 with an added
  // plus; an even result is neutral and unsigned.
  if (more.kept) {
    Col kept{.label = "Kept",
             .width = 88,
             .numeric = true,
             .sortKey =
                 [](const Ranked& r) {
                   return DeskSortKey{static_cast<double>(r.second.buyQty - r.second.sellQty)};
                 },
             .cell = [](const Ranked& r) -> Gtk::Widget* {
               const DeskPalette& pp = DeskPalette::of();
               const auto k = r.second.buyQty - r.second.sellQty;
               const Color c = k == 0 ? pp.neutral : k < 0 ? pp.loss : pp.gain;
               return endText((k >= 1 ? "+" : "") + DeskFormat::whole(static_cast<double>(k)),
                              DeskText::numberSmall(pp, c));
             }};
    kept.tooltip = "Shares bought minus sold";
    cols.push_back(kept);
  }
  if (more.share) {
    Col share{.label = flow == BrokerFlow::buy       ? "Of buying"
                       : flow == BrokerFlow::holding ? "Of holding"
                                                     : "Of selling",
              .width = 84,
              .numeric = true,
              .sortKey =
                  [rows, flow](const Ranked& r) {
                    // A row without a share sorts as -1, so it falls below a row whose share is 0%
                    // and does not mix with it. The cell shows such a row as a dash.
                    return DeskSortKey{
                        static_cast<double>(deskShareOfList(r.second, flow, *rows).value_or(-1))};
                  },
              .cell = [rows, flow](const Ranked& r) -> Gtk::Widget* {
                const DeskPalette& pp = DeskPalette::of();
                const auto share = deskShareOfList(r.second, flow, *rows);
                return endText(share ? std::to_string(*share) + "%" : "-",
                               DeskText::numberSmall(pp, pp.text));
              }};
    share.tooltip = "Its slice of the money on this list";
    cols.push_back(share);
  }
  if (more.average) {
    cols.push_back(Col{.label = "Avg price",
                       .width = 88,
                       .numeric = true,
                       .sortKey = [](const Ranked& r) { return DeskSortKey{r.second.avgRate}; },
                       .cell = [](const Ranked& r) -> Gtk::Widget* {
                         // An average of zero or less means there is no price to show, so a dash
                         // takes its place; sorting still uses the raw number.
                         return endText(
                             r.second.avgRate > 0 ? DeskFormat::price(r.second.avgRate) : "-",
                             DeskText::numberSmall(DeskPalette::of()));
                       }});
  }
  // Makes the bought and sold columns from one recipe; the flag picks which quantity and amount of
  // the row are read, both for sorting and for drawing.
  auto trades = [](std::string label, bool buy) {
    return Col{.label = std::move(label),
               .width = 104,
               .numeric = true,
               .sortKey =
                   [buy](const Ranked& r) {
                     return DeskSortKey{buy ? r.second.buyAmt : r.second.sellAmt};
                   },
               .cell = [buy](const Ranked& r) -> Gtk::Widget* {
                 const auto qty = buy ? r.second.buyQty : r.second.sellQty;
                 const double amt = buy ? r.second.buyAmt : r.second.sellAmt;
                 const DeskPalette& pp = DeskPalette::of();
                 // This test must stay ahead of the division below, which would otherwise divide
                 // by zero. Above it, 200 shares for 50,000 show the amount in the cell and an
                 // average of 250 in the tooltip.
                 if (qty < 1) return endText("-", DeskText::numberSmall(pp));
                 return endText(DeskFormat::rupees(amt), DeskText::numberSmall(pp),
                                DeskFormat::whole(static_cast<double>(qty)) + " shares, avg " +
                                    DeskFormat::price(amt / static_cast<double>(qty)));
               }};
  };
  if (more.bought) cols.push_back(trades("Bought", true));
  if (more.sold) cols.push_back(trades("Sold", false));
  return cols;
}

// The heading of a broker row, or of the picked broker over a stock row.
Gtk::Widget* heading(const DeskBrokerFlowTool& tool, int rank, const BrokerStockEntry& e) {
  // A stock row is shown inside that stock's own quick view, so its heading names the broker and
  // the side instead. A broker row is titled by the broker itself.
  const DeskPalette& p = DeskPalette::of();
  const Color color = flowColor(p, tool.flow);
  if (tool.subject == BrokerRowSubject::stock) {
    const char* side = tool.flow == BrokerFlow::buy       ? "Top buy"
                       : tool.flow == BrokerFlow::holding ? "Top holding"
                                                          : "Top sell";
    return DeskEntryHeading{
        .rank = rank, .color = color, .title = shortBrokerName(tool.ownerName), .subtitle = side}
        .build();
  }
  // Joins the parts that exist: number 58 and owner ABC give "Broker 58 · ABC", no number gives
  // "ABC", and no owner gives "Broker 58". The dot appears only between two parts.
  std::string subtitle = e.sector.empty() ? "" : "Broker " + e.sector;
  if (!tool.ownerName.empty()) subtitle += (subtitle.empty() ? "" : " · ") + tool.ownerName;
  return DeskEntryHeading{.rank = rank,
                          .color = color,
                          .title = titleOf(e, BrokerRowSubject::broker),
                          .subtitle = subtitle}
      .build();
}

// Placeholder in the rough shape of a loaded inspector, a rank dot with a title and then three
// labelled blocks, so the pane does not jump much when the data arrives.
Gtk::Widget* inspectorLoading() {
  ui::Children col{ui::row({DeskSkeleton{.width = 22, .height = 22, .radius = 11}.build(),
                            ui::gap(10), DeskSkeleton{.width = 150, .height = 14}.build()}),
                   ui::gap(18)};
  for (int i = 0; i < 3; ++i) {
    col.push_back(DeskSkeleton{.width = 60, .height = 9}.build());
    col.push_back(ui::gap(6));
    col.push_back(DeskSkeleton{.height = 46, .radius = 10}.build());
    col.push_back(ui::gap(14));
  }
  return ui::padding(ui::column(col), Insets::all(16));
}

}  // namespace

// Must be called again for each new handover, since nothing of the tool is kept in State. Only the
// selection is watched here, so a pick rebuilds everything including the inspector, while a new
// table width is watched further in and redraws just the results.
Gtk::Widget* DeskBrokerFlowView::build(ui::BuildContext& ctx, const DeskBrokerFlowTool& tool) {
  std::shared_ptr<State> s = s_;
  const DeskPalette& p = DeskPalette::of();
  ctx.watch(s->selected);
  const bool placeholder = tool.blankTitle.has_value();
  // True only when the table will show rows. It guards the default selection and the share button,
  // so rows still present during a load or an error are neither inspected nor shared.
  const bool hasRows = !placeholder && !tool.isLoading && !tool.error && !tool.rows.empty();
  const BrokerRowSubject subject = tool.subject;

  // The selected row: the picked one while it is listed, else the first.
  std::optional<Ranked> selected;
  if (hasRows) {
    selected = Ranked{1, tool.rows.front()};
    // The rank is the position plus one, the same number the table shows: a pick found at index 2
    // is inspected as rank 3. The first match ends the search.
    for (std::size_t i = 0; i < tool.rows.size(); ++i) {
      if (s->selected.value() && deskFlowRowKey(tool.rows[i], subject) == *s->selected.value()) {
        selected = Ranked{static_cast<int>(i) + 1, tool.rows[i]};
        break;
      }
    }
  }
  // Key of the row actually inspected, which may be the default first row and not a pick. The
  // table highlights by this key, so the highlight and the inspector agree before anything is
  // clicked.
  const std::string shownKey = selected ? deskFlowRowKey(selected->second, subject) : "";
  // Handlers and the sheet run after build returns, when the caller's tool may be gone, so they
  // share this copy.
  auto toolCopy = std::make_shared<DeskBrokerFlowTool>(tool);

  // A broker row's trades and its action; a stock row's quick view with the broker's trades.
  auto preview = [toolCopy](ui::BuildContext& c, const Ranked& r,
                            std::function<void()> onClose) -> Gtk::Widget* {
    const DeskBrokerFlowTool& t = *toolCopy;
    const BrokerStockEntry& e = r.second;
    if (t.subject == BrokerRowSubject::stock) {
      auto* view =
          DeskStockQuickView{.symbol = e.symbol,
                             .extra = ui::column({heading(t, r.first, e), ui::gap(12),
                                                  deskTradeSummaryView(DeskTradeSummary::of(e))}),
                             .extraTitle = std::string("Broker"),
                             .onClose = std::move(onClose)}
              .build(c);
      view->set_name("broker-focus-" + e.symbol);
      return view;
    }
    ui::Children col{deskTradeSummaryView(DeskTradeSummary::of(e))};
    // No label function, or one that returns nothing for this row, means no action button.
    const auto label = t.rowActionLabel ? t.rowActionLabel(e) : std::nullopt;
    if (label) {
      col.push_back(ui::gap(16));
      col.push_back(DeskButton{.label = *label,
                               .onPressed =
                                   [action = t.onRowAction, e, onClose] {
                                     // The sheet closes before the action runs, so the action does
                                     // not leave a dialog lying over whatever it opens. In the
                                     // inspector onClose is empty and this step drops out.
                                     if (onClose) onClose();
                                     if (action) action(e);
                                   },
                               .icon = "arrow-up-right",
                               .primary = true,
                               .compact = false}
                        .build());
    }
    const std::string name = "broker-activity-" + deskFlowRowKey(e, t.subject);
    // A set onClose marks the sheet and an empty one the inspector; the two need different layouts
    // because just the sheet has a close button that must stay reachable.
    if (onClose) {
      // In the sheet: the heading with its close button stays above a hairline; the trades and
      // the action scroll under it.
      const DeskPalette& p = DeskPalette::of();
      Gtk::Widget* head = ui::padding(
          ui::row({ui::expanded(heading(t, r.first, e)), ui::gap(8),
                   DeskIconButton{.icon = "x", .onPressed = onClose, .tooltip = "Close"}.build()}),
          Insets::all(16));
      // The sheet is as tall as what it holds: the body grows with its trades and scrolls only
      // past a height that leaves the heading in view in the smallest desktop window.
      return ui::named(
          ui::column({head, ui::divider({.color = p.border}),
                      ui::expanded(ui::scroll(ui::padding(ui::column(col), Insets::all(16)),
                                              {.maxHeight = kSheetBodyMaxHeight}))}),
          name);
    }
    // In the inspector the heading scrolls together with the trades, so it goes to the front of
    // the same column.
    col.insert(col.begin(), {heading(t, r.first, e), ui::gap(14)});
    return ui::named(ui::scroll(ui::padding(ui::column(col), Insets::all(16))), name);
  };

  // The results get their own consumer so that a change of table width leaves the filters and the
  // inspector untouched.
  auto* results = ui::consumer(
      ctx,
      [s, toolCopy, hasRows, shownKey, preview, placeholder](ui::BuildContext& c) -> Gtk::Widget* {
        const DeskBrokerFlowTool& t = *toolCopy;
        const double width = c.watch(s->tableWidth);
        std::string title;
        // The header stays blank for the placeholder and for an error, as the middle of the table
        // area already tells the reader what is going on.
        if (!placeholder && !t.error) title = t.isLoading ? "Loading" : t.resultsSummary;
        Gtk::Widget* content = nullptr;
        // The order matters: a blank, loading or failed tool may have an empty list too, so the
        // empty message is tested last and means a finished query without results.
        if (placeholder) {
          content = ui::center(DeskEmpty{.icon = "user-search", .title = *t.blankTitle}.build());
        } else if (t.isLoading) {
          content = DeskSkeleton::rows(8);
        } else if (t.error) {
          content = ui::center(DeskError{.onRetry = t.onRefresh}.build());
        } else if (t.rows.empty()) {
          content = ui::center(DeskEmpty{.icon = "inbox", .title = t.emptyTitle}.build());
        } else {
          // Ranks are attached here, before the table can sort, which ties them to the order the
          // page supplied.
          std::vector<Ranked> ranked;
          for (std::size_t i = 0; i < t.rows.size(); ++i) {
            ranked.emplace_back(static_cast<int>(i) + 1, t.rows[i]);
          }
          // The sheet needs a widget to be raised from, and the table cannot be captured by its
          // own click handler because it is still being built; this box around it stands in.
          auto* anchor = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
          anchor->show();
          // The sheet is built long after this build call, so the handler keeps the container and
          // makes a fresh context from it instead of holding on to this one.
          ProviderContainer* container = &c.container();
          auto* table = DeskTable<Ranked>{
              .columns = columnsFor(c, t, width),
              .rows = ranked,
              .onTap =
                  [s, toolCopy, anchor, preview, container](const Ranked& r) {
                    const DeskBrokerFlowTool& tt = *toolCopy;
                    const std::string key = deskFlowRowKey(r.second, tt.subject);
                    std::optional<std::string> sel = s->selected.value();
                    // The rule sees the selection as it was before this click, so the call must
                    // come ahead of the set below.
                    const auto out = s->rule.tap(key, TimerSource::app()->now(), s->wide, sel);
                    if (out.open) {
                      if (tt.subject == BrokerRowSubject::stock) {
                        // A stock row opens the stock's page. A broker row runs its action, under
                        // the same label test as the inspector's button, so a row that shows no
                        // button does nothing on opening.
                        router().push(StockDetailRoute{.symbol = r.second.symbol}.location());
                      } else if (tt.rowActionLabel && tt.rowActionLabel(r.second) &&
                                 tt.onRowAction) {
                        tt.onRowAction(r.second);
                      }
                      return;
                    }
                    s->selected.set(key);
                    // In a narrow window the pick is also shown in a sheet. The row is captured by
                    // value, as the table may be rebuilt while the sheet is up.
                    if (!s->wide) {
                      const bool stock = tt.subject == BrokerRowSubject::stock;
                      showDeskSheetDialog(
                          anchor,
                          [container, r, preview](ui::ModalRef modal) -> Gtk::Widget* {
                            ui::BuildContext root(container, nullptr, nullptr, nullptr);
                            return preview(root, r, [modal]() mutable { modal.close(); });
                          },
                          DeskSheetDialogOptions{.fixedHeight = stock,
                                                 .heightFactor = stock ? 0.9 : 0.86,
                                                 .maxWidth = stock ? 420 : 500,
                                                 .followTheme = true});
                    }
                  },
              .rowHeight = t.subject == BrokerRowSubject::stock ? 44.0 : 40.0,
              .isSelected =
                  [shownKey, subject = t.subject](const Ranked& r) {
                    return deskFlowRowKey(r.second, subject) == shownKey;
                  },
              .hPadding = 12,
              .sortState = s->place.sort,
              .scrollPlace = s->place.scroll,
              .hold = s->place.hold}
                            .build();
          table->set_vexpand(true);
          anchor->pack_start(*table, true, true);
          content = anchor;
        }
        (void)hasRows;
        auto* surface = DeskTableSurface{.child = content}.build();
        const BrokerFlow flow = t.flow;
        // Compares column sets and not widths: going from one width to another with the same
        // columns counts as no change, which spares a redraw at every pixel of a window drag.
        deskFollowWidth(
            surface,
            [s, flow](double w) {
              return deskBrokerFlowColumns(flow, w) !=
                     deskBrokerFlowColumns(flow, s->tableWidth.value());
            },
            [s](double w) {
              if (*s->alive) s->tableWidth.set(w);
            });
        return ui::column(
            {DeskResultsHeader{.title = title}.build(), ui::gap(10), ui::expanded(surface)});
      });

  Gtk::Widget* inspector = nullptr;
  // On an error the table area already offers the retry, so the inspector stays empty. Without a
  // selection it shows the skeleton while loading, and otherwise a short note, which covers the
  // blank tool and the empty list.
  if (tool.error) {
    inspector = ui::column({});
  } else if (!selected) {
    inspector =
        tool.isLoading
            ? inspectorLoading()
            : ui::center(DeskEmpty{
                  .icon = "mouse-pointer-click", .title = "Nothing selected", .compact = true}
                             .build());
  } else {
    inspector = preview(ctx, *selected, {});
  }

  ui::Children actions;
  if (hasRows) {
    actions.push_back(DeskBrokerShareButton{.flow = tool.flow,
                                            .subject = tool.subject,
                                            .label = tool.ownerName,
                                            .rows = tool.rows,
                                            .asOf = tool.asOf,
                                            .period = tool.periodLabel}
                          .build());
  }
  actions.push_back(
      DeskIconButton{.icon = "refresh-cw",
                     .onPressed = placeholder ? std::function<void()>() : tool.onRefresh,
                     .tooltip = "Refresh",
                     .size = 32,
                     .iconSize = 17}
          .build());
  auto* root = DeskToolLayout{.title = tool.title,
                              .icon = DeskToolIcon{.icon = tool.icon}.build(),
                              .actions = actions,
                              .headerTrailing = deskBrokerFreshness(tool.dateRange, tool.asOf),
                              .filters = deskPaneSections(ctx, tool.sections, s->picker),
                              .body = results,
                              .detail = inspector,
                              .detailWidth = 360,
                              .sideWidth = 264,
                              .showFilters = true}
                   .build();
  // Follows the whole tool's width, unlike the table's above, and updates the flag that click
  // handling reads.
  deskFollowWidth(
      root, [s](double w) { return deskScanWide(w) != s->wide; },
      [s](double w) {
        if (*s->alive) s->wide = deskScanWide(w);
      });
  (void)p;
  return ui::named(root, "desk-broker-flow-tool");
}

}  // namespace veltaro

/*
 * Splits the live stock list into five groups and shows the chosen one as a table beside a pane of
 * counts. The rows are worked out from stockProvider on each rebuild and not stored; group_,
 * selected_, wide_ and tableWidth_ are the shared state, and the regions that watch them follow
 * each change. build() has to run first, as it stores the container that refresh() needs, and its
 * frame places side(), body() and, when wide, an inspector. body() and the inspector each work out
 * the highlighted stock by the same rule, so the two have to change together.
 */
#include "app/features/desk_market/pages/desk_change_summary_page.h"

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/desk_market/widgets/desk_shown_table.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr double kInspectorWidth = 1180;
constexpr const char* kIcon = "chart-column";
// Gives the order of the groups in the pane. Each value is also cast to an index into the five
// counters in side(), so the enumerators have to stay within 0 to 4.
const DeskChangeGroup kGroups[] = {DeskChangeGroup::advanced, DeskChangeGroup::declined,
                                   DeskChangeGroup::unchanged, DeskChangeGroup::upper,
                                   DeskChangeGroup::lower};

// The two circuit groups reuse the gain and loss colours at an opacity factor of 0.55. The return
// after the switch covers a value that matches no case.
Color colorOf(DeskChangeGroup g) {
  const DeskPalette& p = DeskPalette::of();
  switch (g) {
    case DeskChangeGroup::advanced:
      return p.gain;
    case DeskChangeGroup::declined:
      return p.loss;
    case DeskChangeGroup::unchanged:
      return p.neutral;
    case DeskChangeGroup::upper:
      return p.gain.withOpacityFactor(0.55);
    case DeskChangeGroup::lower:
      return p.loss.withOpacityFactor(0.55);
  }
  return p.neutral;
}

// Returns null both when the state has no data and when the list pointer in it is null, while an
// empty list gives a non-null pointer. Callers rely on the difference: null means loading or
// failed, empty means a table with no rows. The pointer is borrowed from the state, so it is for
// use inside the builder that read it.
const std::vector<StockModel>* stocksOf(const AppState<StockListPtr>& state) {
  const auto* data = state.data();
  return data != nullptr && *data ? &**data : nullptr;
}

// Copies the matching stocks in the list's own order. A null list gives no rows, so callers need
// not check first.
std::vector<StockModel> rowsOf(const std::vector<StockModel>* stocks, DeskChangeGroup g) {
  std::vector<StockModel> rows;
  if (stocks == nullptr) return rows;
  for (const StockModel& s : *stocks) {
    if (deskChangeGroupHas(g, s)) rows.push_back(s);
  }
  return rows;
}

}  // namespace

// memoryGroup_ starts equal to group_, so the first table uses the memory made here instead of
// having it replaced in body().
DeskChangeSummaryPage::DeskChangeSummaryPage(int tab)
    : group_(deskChangeGroupOf(tab)),
      memory_(std::make_shared<DeskMarketTableMemory>()),
      memoryGroup_(deskChangeGroupOf(tab)) {}

DeskChangeSummaryPage::~DeskChangeSummaryPage() = default;

// Does nothing until build() has stored the container.
void DeskChangeSummaryPage::refresh() {
  if (container_ != nullptr) container_->notifier(stockProvider).refresh();
}

Gtk::Widget* DeskChangeSummaryPage::side(ui::BuildContext& ctx) {
  // The groups keep their rows (and their clicks) while the choice stays; a push changes the
  // counts and the bar in place.
  struct GroupsView {
    bool loaded = false;
    std::vector<DeskOption<DeskChangeGroup>> options;
    DeskChangeGroup current{};
    int up = 0, flat = 0, down = 0;
    long long total = 0;
    bool operator==(const GroupsView&) const = default;
  };
  auto token = lifetime_.token();
  return ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const std::vector<StockModel>* stocks = stocksOf(c.watch(stockProvider));
        GroupsView v;
        v.loaded = stocks != nullptr;
        v.current = c.watch(group_);
        int counts[5] = {0, 0, 0, 0, 0};
        if (stocks != nullptr) {
          // Each stock is tested against all five groups and may count in more than one, so the
          // counts need not add up to the total, which is simply the list size.
          for (const StockModel& s : *stocks) {
            for (DeskChangeGroup g : kGroups)
              counts[static_cast<int>(g)] += deskChangeGroupHas(g, s);
          }
          v.total = static_cast<long long>(stocks->size());
        }
        for (DeskChangeGroup g : kGroups) {
          DeskOption<DeskChangeGroup> o{
              .value = g, .label = deskChangeGroupLabel(g), .color = colorOf(g)};
          // Left unset while there is no list, so that missing data does not read as a count of 0.
          if (stocks != nullptr) o.count = static_cast<long long>(counts[static_cast<int>(g)]);
          v.options.push_back(std::move(o));
        }
        // Slots 0, 1 and 2 are taken as advanced, declined and unchanged. Reordering the
        // DeskChangeGroup enumerators would silently swap the parts of the bar.
        v.up = counts[0];
        v.down = counts[1];
        v.flat = counts[2];
        return v;
      },
      [](const GroupsView& v) { return std::pair(v.loaded, v.current); },
      [this, token](const GroupsView& v) {
        Gtk::Widget* bar = v.loaded
                               ? DeskBreadthBar{.up = v.up, .flat = v.flat, .down = v.down}.build()
                               : DeskSkeleton{.height = 6, .radius = 3}.build();
        return DeskPaneSection{
            .title = "Today",
            .child = ui::column(
                {bar, ui::gap(12),
                 DeskOptionList<DeskChangeGroup>{.options = v.options,
                                                 .selected = v.current,
                                                 .onSelect =
                                                     [this, token](const DeskChangeGroup& g) {
                                                       // A click may arrive after the page is gone, so the
                                                       // token is checked before group_ is touched.
                                                       if (token.alive()) group_.set(g);
                                                     }}
                     .build()}),
            .trailing = v.loaded ? DeskCount{.count = v.total}.build() : nullptr}
            .build();
      });
}

Gtk::Widget* DeskChangeSummaryPage::body(ui::BuildContext& ctx) {
  // Made once per body() call and shared with the builder below, so one run can keep what an
  // earlier run showed.
  auto shown = std::make_shared<DeskShownTable>();
  return ui::consumer(ctx, [this, shown](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(stockProvider);
    const std::vector<StockModel>* stocks = stocksOf(state);
    const DeskChangeGroup group = c.watch(group_);
    const bool wide = c.watch(wide_);
    const auto& picked = c.watch(selected_);
    const int width = c.watch(tableWidth_);
    // An error with a list still held is neither loading nor failed here: the table stays up with
    // the rows it has.
    const bool loading = stocks == nullptr && !state.isError();
    const std::vector<StockModel> rows = rowsOf(stocks, group);
    const std::string heading =
        loading ? deskChangeGroupLabel(group) : deskChangeGroupHeadline(group, rows.size());
    Gtk::Widget* area = nullptr;
    DeskMarketTableView* table = nullptr;
    if (loading) {
      area = DeskTableLoading{.rows = 12}.build();
    } else if (stocks == nullptr) {
      area =
          DeskTableFrame{.child = ui::center(DeskError{.onRetry = [this] { refresh(); }}.build())}
              .build();
    } else {
      // Another group starts a fresh table: its own first sort and no cursor.
      if (group != memoryGroup_) {
        memoryGroup_ = group;
        memory_ = std::make_shared<DeskMarketTableMemory>();
      }
      // tableWidth_ is 0 until the table has been measured, so the first layout assumes 900. The
      // 28 is the 14 of hPadding on both sides, which leaves 872 for the fields.
      const double w = width > 0 ? width : 900;
      const auto fields = deskFitStockFields(deskChangeSummaryFields(), w - 28);
      const DeskStockColumns cols = deskStockColumns(p, fields, w);
      std::optional<std::string> highlighted;
      // A pick counts only while its stock is in the shown group. After a change of group, or a
      // push that moves the stock out, wide windows fall back to the group's first stock and
      // narrow ones highlight nothing.
      for (const StockModel& s : rows) {
        if (picked && s.symbol == *picked) highlighted = picked;
      }
      if (!highlighted && wide) highlighted = deskChangeGroupFirst(group, rows);
      auto token = lifetime_.token();
      DeskMarketTable<StockModel> marketTable{
          .columns = cols.columns,
          .rows = rows,
          .selected = highlighted,
          .sort = deskChangeGroupSort(group, fields),
          .rowHeight = cols.showNames ? 44.0 : 40.0,
          .empty = [] { return DeskEmpty{.icon = kIcon, .title = "No stocks"}.build(); },
          .hPadding = 14,
          .memory = memory_};
      deskWireStockRows<StockModel>(marketTable, c, token, selected_, wide,
                                    [](const StockModel& s) { return s.symbol; });
      // Asked before build(), so when a table can be kept no second one is made. The wiring above
      // comes first, so that the table handed over already carries its row handlers.
      if (Gtk::Widget* kept = shown->keep(c, deskChangeGroupLabel(group), heading, marketTable))
        return kept;
      table = marketTable.build();
      area = DeskTableFrame{
          .child = deskMeasured(table, [this, token](int px) {
            // Feeds the measured width into the value watched above, so the columns are fitted
            // again to the real space.
            if (token.alive()) tableWidth_.set(px);
          })}.build();
    }
    auto* dot = ui::box(nullptr, BoxStyle{.color = colorOf(group), .radius = Corners(4)});
    dot->set_size_request(8, 8);
    dot->set_valign(Gtk::ALIGN_CENTER);
    area->set_vexpand(true);
    return shown->show(ui::column({DeskResultsHeader{.title = heading, .leading = dot}.build(),
                                   ui::expanded(area)}),
                       table, deskChangeGroupLabel(group), heading);
  });
}

Gtk::Widget* DeskChangeSummaryPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(c, [this](ui::BuildContext& cc) -> std::optional<std::string> {
        const std::vector<StockModel>* stocks = stocksOf(cc.watch(stockProvider));
        const DeskChangeGroup group = cc.watch(group_);
        const auto& picked = cc.watch(selected_);
        const auto rows = rowsOf(stocks, group);
        std::optional<std::string> symbol;
        for (const StockModel& s : rows) {
          if (picked && s.symbol == *picked) symbol = picked;
        }
        if (!symbol) symbol = deskChangeGroupFirst(group, rows);
        return symbol;
      });
    }
    return DeskToolLayout{.title = "Change Summary",
                          .icon = DeskToolIcon{.icon = kIcon}.build(),
                          .actions = {deskRefreshButton([this, token] {
                            if (token.alive()) refresh();
                          })},
                          .headerTrailing = DeskMarketFreshness{}.build(c),
                          .filters = {side(c)},
                          .body = deskStaleBody(c, token, [this] { refresh(); }, body(c)),
                          .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-change-summary");
}

}  // namespace veltaro

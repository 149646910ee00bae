/*
 * Turns two provider lists into a page of tinted tiles, with a pane that reorders them. build()
 * keeps the provider container for later reloads and then assembles side() and body(), which both
 * watch the two lists and the shared sort_ value, so a pick in the pane redraws the tiles. A
 * measuring wrapper around the tiles writes width_, which body() watches to choose its column
 * count. The refresh button, the error view and the stale wrapper all reload through retry(),
 * which works only once build() has run.
 */
#include "app/features/desk_market/pages/desk_sector_heatmap_page.h"

#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <string>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_text_lines.h"
#include "app/features/market/utils/desk_index_rules.h"
#include "app/features/market/utils/desk_sector_rules.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

constexpr const char* kIcon = "layers";
constexpr const char* kHeatmapIcon = "layout-grid";

// Gives null both when the state has no data and when the pointer it holds is empty, so callers
// test one thing for "not loaded". A loaded list without entries is not null. The result points at
// the list the state holds; no copy is made.
const std::vector<MarketIndexModel>* listOf(const AppState<IndexListPtr>& state) {
  const auto* data = state.data();
  return data != nullptr && *data ? &**data : nullptr;
}

// `top` laid over `base` at its own opacity.
Color over(Color base, Color top) {
  // The rgb part goes in as the colour and the alpha as the mix weight, which gives one blended
  // colour instead of two layers.
  return base.mix(Color::hex(top.rgb), top.alpha);
}

Gtk::Widget* kv(const DeskPalette& p, const std::string& label, const std::string& value) {
  return ui::padding(
      ui::row({ui::text(label, deskLineOnSize(DeskText::caption(p).size(11.5)), {.maxLines = 1}),
               ui::spacer(),
               ui::text(value, deskLineOnSize(DeskText::numberSmall(p, p.text)), {.maxLines = 1})}),
      Insets::only(5, 0, 0, 0));
}

// Builds one tile for either section. Only a sector tile gets the shortened name, the chevron and
// the click; the rest of the layout is shared, so tiles line up in the grid.
Gtk::Widget* tile(const MarketIndexModel& index) {
  const DeskPalette& p = DeskPalette::of();
  const double change = deskIndexPerChange(index);
  // Strength of the tint, growing evenly with the size of the move and full from 3 percent on:
  // -1.5 gives 0.5, and +6 gives 1. The sign is dropped here and only picks the colour.
  const double a = std::min(std::abs(change) / 3, 1.0);
  // Whether the index moved is read from the point change, not the percentage. An unmoved tile
  // takes the plain surface and border colours.
  const bool moved = index.change != 0;
  const Color tint = p.change(moved ? change : 0);
  const bool sector = deskIsSectorTile(index);
  // The added constant keeps a tiny move visible. At half strength the tint's opacity is 0.5 *
  // 0.32 + 0.05 = 0.21 on the dark palette and 0.5 * 0.24 + 0.04 = 0.16 on the light one.
  const Color fill =
      moved ? over(p.surface, tint.withOpacityFactor(p.isDark ? a * 0.32 + 0.05 : a * 0.24 + 0.04))
            : p.surface;
  // The border runs from just above 0.1 for a tiny move to 0.42 at full strength, so it stays
  // stronger than the fill.
  const Color border = moved ? tint.withOpacityFactor(a * 0.32 + 0.1) : p.border;
  const std::string name = sector ? deskSectorName(index.index) : index.index;
  // A zero, infinite or NaN value counts as missing and is drawn as a dash.
  const bool valid = index.currentValue != 0 && std::isfinite(index.currentValue);
  ui::Children second{
      ui::text(valid ? DeskFormat::price(index.currentValue) : "-",
               deskLineOnSize(DeskText::numberLarge(p).size(20)), {.maxLines = 1}),
      ui::gap(8),
      DeskChangeText{.value = index.change, .style = deskLineOnSize(DeskText::numberSmall(p))}
          .build(),
      ui::spacer()};
  if (sector) second.push_back(ui::icon("chevron-right", 14, p.textMuted));
  Gtk::Widget* valueRow = ui::row(second);
  ui::Children lines{
      ui::row({ui::expanded(ui::text(name, deskLineOnSize(DeskText::title(p)), {.maxLines = 1})),
               ui::gap(8),
               DeskChangePill{.value = change, .showArrow = false, .compact = true}.build()}),
      ui::gap(6),
      valueRow,
      ui::spacer(),
      kv(p, "Turnover", index.turnover > 0 ? DeskFormat::rupees(index.turnover) : "-"),
      kv(p, "Vol", index.volume > 0 ? DeskFormat::compact(index.volume) : "-")};
  // Turnover and volume keep their lines with a dash when there is no figure, but the trades line
  // is left out entirely.
  if (index.transactions > 0)
    lines.push_back(kv(p, "Trades", DeskFormat::whole(index.transactions)));
  Gtk::Widget* content = ui::column(lines);
  // The radius of 11 is the frame's 12 less its 1 px border, so the two corners nest. The hover
  // colour is laid over the tile's own fill, so the tint still shows under the pointer.
  DeskHoverOptions o{.borderRadius = 11,
                     .padding = Insets::all(14),
                     .color = fill,
                     .hoverColor = over(fill, p.hover),
                     .name = "sector-tile-" + std::to_string(index.id) + "-" + index.index};
  if (sector) {
    // Name and id are copied into the handler because `index` refers to a list local to the
    // builder, which is gone by the time of a click. The route gets the raw index name, not the
    // shown one.
    o.onTap = [name = index.index, id = static_cast<int>(index.id)] {
      SectorStocksRoute{.indexName = name, .subIndexId = id}.push();
    };
  }
  auto* hover = Gtk::make_managed<DeskHover>(content, o);
  // The surface's fill meets the border directly: its 14 px padding and the 1 px border put the
  // content 15 px inside the tile.
  Gtk::Widget* framed = ui::box(hover, BoxStyle{.radius = 12, .border = Border{1, border}});
  // The loading placeholders in body() use the same 140 height and 12 radius; change them together
  // or the page jumps when the data arrives.
  framed->set_size_request(-1, 140);
  return framed;
}

// Tiles flowing left to right in `columns` equal columns, 12 apart both ways.
Gtk::Widget* grid(const ui::Children& tiles, int columns) {
  auto* g = Gtk::make_managed<Gtk::Grid>();
  g->set_column_homogeneous(true);
  g->set_column_spacing(12);
  g->set_row_spacing(12);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    tiles[i]->set_hexpand(true);
    // Fills row by row: with 3 columns, tile 7 lands in column 1 of row 2, both counted from 0.
    g->attach(*tiles[i], static_cast<int>(i) % columns, static_cast<int>(i) / columns);
  }
  // Empty cells keep the columns of a short last row.
  for (std::size_t i = tiles.size(); i < static_cast<std::size_t>(columns); ++i) {
    // Runs only when there are fewer tiles than columns. Two tiles in a grid of 4 get empty cells
    // in columns 2 and 3; without them the grid would have two columns and each tile would stretch
    // to half the width.
    g->attach(*ui::gap(0), static_cast<int>(i), 0);
  }
  g->show_all();
  return g;
}

Gtk::Widget* sectionTitle(const std::string& title, std::size_t count) {
  const DeskPalette& p = DeskPalette::of();
  // The count keeps its own lead and sits on the title's bottom.
  Gtk::Widget* row =
      ui::row({ui::named(ui::text(title, DeskText::title(p).size(14), {.maxLines = 1}),
                         "sector-section-title"),
               ui::named(DeskCount{.count = static_cast<long long>(count)}.build(),
                         "sector-section-count")},
              {.cross = ui::CrossAxis::end});
  row->set_valign(Gtk::ALIGN_END);
  auto* box = ui::padding(row, Insets::only(0, 0, 8, 0));
  box->set_size_request(-1, 32);
  return box;
}

}  // namespace

void DeskSectorHeatmapPage::retry() {
  // Before build() there is no container to reload through, so the call does nothing.
  if (container_ == nullptr) return;
  refreshIndexLists(*container_);
}

Gtk::Widget* DeskSectorHeatmapPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  return ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    std::vector<DeskOption<SectorSortOption>> options;
    for (SectorSortOption o : kSectorSortOptions) {
      options.push_back({.value = o, .label = deskSectorSortLabel(o)});
    }
    const SectorSortOption sort = c.watch(sort_);
    ui::Children parts{DeskPaneSection{
        .title = "Sort by",
        .child = DeskOptionList<SectorSortOption>{.options = options,
                                                  .selected = sort,
                                                  .onSelect =
                                                      [this, token](const SectorSortOption& o) {
                                                        // The token is checked first because sort_ belongs
                                                        // to the page, and the list's callback may run after
                                                        // the page is gone.
                                                        if (token.alive()) sort_.set(o);
                                                      },
                                                  .dense = true}
                     .build()}
                           .build()};
    const auto* indices = listOf(c.watch(marketIndicesProvider));
    const auto* sectors = listOf(c.watch(sectorsProvider));
    // The breadth needs only the sector list, but waits for both, as the tiles in body() do. The
    // sort options are shown from the start.
    if (indices != nullptr && sectors != nullptr) {
      const auto subs = deskSectorHeatmapSorted(*sectors, sort);
      if (!subs.empty()) {
        const DeskSectorBreadth b = deskSectorBreadth(subs);
        parts.push_back(DeskPaneSection{
            .title = "Breadth",
            .child = ui::column(
                {DeskBreadthBar{.up = b.up, .flat = b.flat, .down = b.down}.build(), ui::gap(6),
                 DeskBreadthCounts{.up = b.up, .flat = b.flat, .down = b.down}.build()}),
            .trailing = DeskCount{.count = static_cast<long long>(subs.size())}.build()}
                            .build());
      }
    }
    return ui::column(parts);
  });
}

Gtk::Widget* DeskSectorHeatmapPage::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  Gtk::Widget* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& indexState = c.watch(marketIndicesProvider);
    const auto& sectorState = c.watch(sectorsProvider);
    const SectorSortOption sort = c.watch(sort_);
    const int width = c.watch(width_);
    // width_ is 0 until the first measurement, so the first layout is made for 900 px.
    const DeskTileGrid g = deskTileGrid(width > 0 ? width : 900);
    // An error in either list replaces the whole body. This comes before the null check, since a
    // failed list without data would otherwise show as loading for good.
    if (indexState.isError() || sectorState.isError()) {
      return ui::center(DeskError{.onRetry = [this] { retry(); }}.build());
    }
    const auto* indices = listOf(indexState);
    const auto* sectors = listOf(sectorState);
    if (indices == nullptr || sectors == nullptr) {
      ui::Children bones;
      for (int i = 0; i < 9; ++i)
        bones.push_back(DeskSkeleton{.height = 140, .radius = 12}.build());
      return grid(bones, g.columns);
    }
    const auto main = deskSectorHeatmapSorted(*indices, sort);
    const auto subs = deskSectorHeatmapSorted(*sectors, sort);
    // Reached only with both lists loaded. If just one is empty, its section is left out and the
    // other is shown alone.
    if (main.empty() && subs.empty()) {
      return ui::center(DeskEmpty{.icon = kIcon, .title = "No sectors"}.build());
    }
    ui::Children parts;
    if (!main.empty()) {
      ui::Children tiles;
      for (const auto& i : main) tiles.push_back(tile(i));
      parts.push_back(sectionTitle("Main indices", main.size()));
      parts.push_back(grid(tiles, g.columns));
      parts.push_back(ui::gap(22));
    }
    if (!subs.empty()) {
      ui::Children tiles;
      for (const auto& i : subs) tiles.push_back(tile(i));
      parts.push_back(sectionTitle("Sub indices", subs.size()));
      parts.push_back(grid(tiles, g.columns));
    }
    parts.push_back(ui::gap(8));
    return ui::column(parts);
  });
  // The wrapper sits outside the consumer, so a rebuild replaces the tiles but not the widget that
  // measures them. Setting width_ runs the consumer again with the new column count.
  auto* measured = deskMeasured(content, [this, token](int px) {
    if (token.alive()) width_.set(px);
  });
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  // There is no sideways scrolling, so the tiles have to fit the width through the column count.
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->add(*measured);
  scroll->set_vexpand(true);
  scroll->show_all();
  return ui::named(scroll, "desk-sector-heatmap-body");
}

Gtk::Widget* DeskSectorHeatmapPage::build(ui::BuildContext& ctx) {
  // Stored before the widgets are made, because their reload callbacks end in retry(), which needs
  // it.
  container_ = &ctx.container();
  auto token = lifetime_.token();
  return ui::named(
      DeskToolLayout{.title = "Sector Heatmap",
                     .icon = DeskToolIcon{.icon = kIcon}.build(),
                     .actions = {DeskButton{.label = "Market Heatmap",
                                            .onPressed = [] { MarketHeatmapRoute{}.push(); },
                                            .icon = kHeatmapIcon,
                                            .compact = true}
                                     .build(),
                                 deskRefreshButton([this, token] {
                                   if (token.alive()) retry();
                                 })},
                     .headerTrailing = DeskMarketFreshness{}.build(ctx),
                     .filters = {side(ctx)},
                     .body = deskStaleBody(
                         ctx, token, [this] { retry(); }, body(ctx), indexListsHealth)}
          .build(),
      "desk-sector-heatmap");
}

}  // namespace veltaro

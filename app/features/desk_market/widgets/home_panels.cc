/*
 * Builds the panels of the desktop home from the app's providers. Most regions work in three
 * steps: a select function reads providers into a value that can be compared, a build function
 * makes the widgets and notes those that show figures in a shared struct, and an update function
 * writes new figures into them or returns false to have the region built again. The noted pointers
 * belong to the last build, so a build has to replace them before an update uses them. Parts that
 * depend on the room they get go through homeFitted, which starts them afresh when the size
 * changes.
 */
#include "app/features/desk_market/widgets/home_panels.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_market/widgets/home_grid.h"
#include "app/features/desk_stock/kit/home_rules.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/news/notifiers/news_notifier.h"
#include "app/features/news/widgets/news_widgets.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"
#include "app/features/stock/utils/stock_list_ordering.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

namespace veltaro {

namespace {

// The first two hex digits are the alpha: 0x14 is 20 of 255, about 8 percent. The line is a faint
// white on dark and a faint navy on light, so it shows on whatever surface lies under it.
Color hairline(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
}

Gtk::Widget* line(const DeskPalette& p) {
  return ui::divider({.thickness = 1, .color = hairline(p)});
}

// An empty symbol opens nothing, so a table row can pass its symbol on without checking it first.
void openStock(const std::string& symbol) {
  if (!symbol.empty()) StockDetailRoute{.symbol = symbol}.push();
}

DeskChangePill changePill(std::optional<double> value) {
  return DeskChangePill{.value = value, .showArrow = false, .compact = true};
}

Gtk::Widget* right(Gtk::Widget* child) {
  return ui::align(child, ui::Alignment::centerRight);
}

// A text set to the right of a fixed-width slot, so that the figures of stacked rows line up.
Gtk::Widget* rightIn(Gtk::Widget* child, int width) {
  // The alignment below moves the label within the slot, but a label wider than its text still
  // draws from its own left edge. Setting xalign moves the text inside the label as well. Widgets
  // of other kinds are only aligned.
  if (auto* label = dynamic_cast<Gtk::Label*>(child)) label->set_xalign(1);
  return ui::sized(right(child), width, -1);
}

// Null stands for no list yet, whether the state has no data or its data is a null pointer, while
// a loaded list without stocks gives a non-null pointer. The pointer is borrowed from the list in
// the state, so use it within the same call and don't store it.
const std::vector<StockModel>* stocksOf(const AppState<StockListPtr>& state) {
  const StockListPtr* list = state.data();
  return list != nullptr && *list ? list->get() : nullptr;
}

// Hands back a copy, and an empty list when there is none. Callers that must tell a missing list
// from an empty one look at the state themselves, as the sectors panel does.
std::vector<MarketIndexModel> indicesOf(const AppState<IndexListPtr>& state) {
  const IndexListPtr* list = state.data();
  return list != nullptr && *list ? **list : std::vector<MarketIndexModel>{};
}

void refreshStocks(ProviderContainer* container) {
  container->notifier(stockProvider).refresh();
}

// A compact home table: rows that fit, never scrolling, a click opens the stock.
template <typename T>
Gtk::Widget* homeTable(std::vector<DeskColumn<T>> columns, std::vector<T> rows, int maxRows,
                       std::function<Gtk::Widget*()> empty,
                       std::function<std::string(const T&)> symbolOf) {
  // The same function gives a row its key and names the stock a click opens, so it must return
  // something that tells the rows of one table apart. The row height of 38 is also passed to the
  // loading skeletons of the panels that use this.
  return DeskTable<T>{.columns = std::move(columns),
                      .rows = std::move(rows),
                      .onTap = [symbolOf](const T& row) { openStock(symbolOf(row)); },
                      .rowHeight = 38,
                      .shrinkWrap = true,
                      .maxRows = maxRows,
                      .empty = std::move(empty),
                      .hPadding = 16,
                      .keyOf = symbolOf}
      .build();
}

// A list that loaded with nothing in it still counts as rows; the table or its builder then says
// that it is empty.
enum class HomeRowsKind { loading, error, rows };

// What a home table shows: its rows, or why it has none. `shape` is what fixes the table's
// columns (say the metric shown); rows of the same shape go into the table shown.
template <typename Row>
struct HomeRows {
  HomeRowsKind kind = HomeRowsKind::loading;
  int shape = 0;
  std::vector<Row> rows;
  bool operator==(const HomeRows&) const = default;
};

// A home table that keeps its row widgets over live updates: unchanged rows cost one comparison,
// changed ones rebind the same rows (their cells change in place).
template <typename Row>
Gtk::Widget* homeRowsRegion(const ui::BuildContext& ctx,
                            std::function<HomeRows<Row>(ui::BuildContext&)> select,
                            std::function<Gtk::Widget*(const HomeRows<Row>&)> build) {
  // Shared by the two functions below: the builder writes it and the updater compares with it. It
  // is empty while an error or a skeleton is shown, and an empty optional equals no number, so the
  // first rows after loading lead to a build even though their shape may be 0.
  auto shape = std::make_shared<std::optional<int>>();
  return ui::viewRegion(
      ctx, std::move(select),
      [build = std::move(build), shape](const HomeRows<Row>& v) {
        *shape = v.kind == HomeRowsKind::rows ? std::optional<int>(v.shape) : std::nullopt;
        return build(v);
      },
      [shape](Gtk::Widget& shown, const HomeRows<Row>& v) {
        if (v.kind != HomeRowsKind::rows || *shape != v.shape) return false;
        // The builder may have returned something other than a table for a rows value, such as the
        // watchlist's message for an empty list. The cast then fails and the region is built
        // again.
        auto* table = dynamic_cast<DeskTableView*>(&shown);
        if (table == nullptr) return false;
        // Only the rows are replaced. The columns stay as they were built, so whatever their cells
        // have captured must either be part of the shape or change together with the size, which
        // builds the region again.
        DeskTable<Row>::setRows(table, v.rows);
        return true;
      });
}

}  // namespace

// ----- Market pulse -----

namespace {

// The widgets of the breadth bar that show the counts: the bar's cells and their hover surfaces.
struct BreadthBarParts {
  // Null while the bar is the plain strip for a breadth without stocks; showBreadthBar then has
  // nothing to change.
  HomeGridRow* row = nullptr;
  std::vector<Gtk::Widget*> segments;
};

// The bar's segments in order (advanced, unchanged, declined; an empty one shows nothing and
// takes no width): their counts, words, colours, the tab each opens, and the weights and gaps
// that share the width.
struct BreadthSegments {
  struct Segment {
    int count = 0;
    const char* word = "";
    Color colour;
    int tab = 0;
  };
  // The three lists run in parallel: entry i of each belongs to the same segment and to child i of
  // the bar's row.
  std::vector<Segment> segments;
  std::vector<double> weights;
  std::vector<double> gaps;  // 2 px apart where two meet
};

// The list keeps its three entries even when a count is zero, so positions mean the same thing
// from one push to the next. With 120 advanced, 0 unchanged and 80 declined, the weights are 120,
// 0, 80 and the gaps 2, 0, 0: one gap between the two that show, none around the missing one.
BreadthSegments breadthSegments(const HomeBreadth& b) {
  const DeskPalette& p = DeskPalette::of();
  BreadthSegments out;
  auto add = [&](int count, const char* word, Color colour, int tab, bool later) {
    out.segments.push_back({count, word, colour, tab});
    // A negative count is taken as zero, since a negative weight would make the sum smaller and
    // hand the other cells more width than there is.
    out.weights.push_back(std::max(count, 0));
    out.gaps.push_back(count > 0 && later ? 2 : 0);
  };
  add(b.advanced, "advanced", p.gain, 0, b.declined + b.unchanged > 0);
  add(b.unchanged, "unchanged", p.neutral.withOpacityFactor(0.55), 2, b.declined > 0);
  add(b.declined, "declined", p.loss, 1, false);
  return out;
}

std::string segmentTooltip(const BreadthSegments::Segment& s, int total) {
  // The total must not be zero. breadthBar returns its plain strip before it gets here, and the
  // panel compares breadthShape before it updates a bar. Each share is rounded by itself, so three
  // equal counts read 33% each and add up to 99.
  const int share = static_cast<int>(std::lround(s.count * 100.0 / total));
  return std::to_string(s.count) + " " + s.word + " (" + std::to_string(share) + "%)";
}

// Whether the bar has segments: the bar is built again when it comes or goes (a segment whose
// count comes to nothing, or back, is hidden or shown in place).
std::vector<bool> breadthShape(const std::optional<HomeBreadth>& b) {
  // Gives three different answers: an empty list while the breadth is unknown, true and false when
  // it is known but counts no stocks, and true and true when there are segments. The panel updates
  // in place only while the answer stays the same.
  if (!b) return {};
  return {true, b->total() > 0};
}

Gtk::Widget* breadthBar(const HomeBreadth& b, BreadthBarParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  const int total = b.total();
  // With nothing counted there are no shares to draw, so a grey strip of the same height stands
  // in. It leaves parts as the caller reset them, with a null row.
  if (total == 0) {
    return ui::box(ui::sized(ui::gap(0), -1, 8),
                   BoxStyle{.color = p.textMuted.withOpacityFactor(0.15), .radius = 4});
  }
  const BreadthSegments shares = breadthSegments(b);
  std::vector<Gtk::Widget*> cells;
  for (const auto& s : shares.segments) {
    auto* fill = ui::box(ui::sized(ui::gap(0), -1, 8), BoxStyle{.color = s.colour});
    // The tab is captured by value. That holds over updates because a segment keeps its place and
    // its word, and only its count, tooltip and width change.
    auto* surface =
        deskHover(fill, {.onTap = [tab = s.tab] { ChangeSummaryRoute{.initialIndex = tab}.push(); },
                         .tooltip = segmentTooltip(s, total)});
    surface->set_hexpand(true);
    // HomeGridRow passes over hidden children but keeps their cells, so a segment of zero stays in
    // the list and can be shown again without a new build.
    surface->set_visible(s.count > 0);
    cells.push_back(surface);
  }
  parts.segments = cells;
  parts.row = HomeGridRow::weighted(8, cells, shares.weights, shares.gaps);
  // The clip rounds the bar as a whole. Whichever segment happens to be the first or last one
  // showing needs no corners of its own.
  return Gtk::make_managed<DeskRoundedClip>(parts.row, 4);
}

// New counts in a bar of the same segments.
void showBreadthBar(BreadthBarParts& parts, const HomeBreadth& b) {
  // The bar on show is the plain strip, which has no cells to change.
  if (parts.row == nullptr) return;
  const BreadthSegments shares = breadthSegments(b);
  for (std::size_t i = 0; i < shares.segments.size() && i < parts.segments.size(); ++i) {
    parts.segments[i]->set_visible(shares.segments[i].count > 0);
    live::setTooltip(parts.segments[i], segmentTooltip(shares.segments[i], b.total()));
  }
  // Hidden segments have weight and gap zero here, so visibility and placement agree: a segment
  // that comes back is shown above and gets its width from these weights at the next allocation.
  parts.row->setWeights(shares.weights, shares.gaps);
}

Gtk::Widget* countBlock(std::optional<int> value, const std::string& label, Color colour, int tab) {
  const DeskPalette& p = DeskPalette::of();
  // An unknown count shows a bar instead of a figure, so the block then holds no figure label. The
  // panel relies on this: it notes figure labels only from a row that was built with known counts.
  Gtk::Widget* number =
      value ? ui::figureText(std::to_string(*value), DeskText::numberLarge(p, colour))
            : DeskSkeleton{.width = 40, .height = 22}.build();
  number->set_halign(Gtk::ALIGN_START);
  return deskHover(ui::column({number, ui::gap(2), ui::text(label, DeskText::overline(p))}),
                   {.onTap = [tab] { ChangeSummaryRoute{.initialIndex = tab}.push(); },
                    .borderRadius = 8,
                    .padding = Insets::only(6, 6, 6, 0),
                    .name = label});
}

Gtk::Widget* circuitLine(const std::string& label, std::optional<int> count, Color colour,
                         int tab) {
  const DeskPalette& p = DeskPalette::of();
  // Unknown and zero both leave the dot and the figure muted. The text tells them apart: a dash
  // for unknown, 0 for none.
  const bool lit = count && *count > 0;
  auto* dot =
      ui::box(ui::sized(ui::gap(0), 6, 6),
              BoxStyle{.color = lit ? colour : p.textMuted.withOpacityFactor(0.45), .radius = 3});
  dot->set_valign(Gtk::ALIGN_CENTER);
  return deskHover(
      ui::row({dot, ui::gap(8), ui::expanded(ui::text(label, DeskText::label(p), {.maxLines = 1})),
               ui::figureText(count ? std::to_string(*count) : "-",
                              DeskText::number(p, lit ? colour : p.textMuted))}),
      {.onTap = [tab] { ChangeSummaryRoute{.initialIndex = tab}.push(); },
       .borderRadius = 6,
       .padding = Insets::symmetric(0, 5),
       .name = label});
}

// NaN needs a test of its own, because NaN is not equal to zero and would pass the second one; the
// tile would then show it in the colour of a loss. totalsShape and the in-place update ask the
// same question, which keeps their idea of the shown changes in line with the tiles.
bool totalShown(std::optional<double> change) {
  return change && *change != 0 && !std::isnan(*change);
}

Gtk::Widget* totalTile(const std::string& label, const std::optional<MarketSummary>& summary,
                       const std::string& value, std::optional<double> change) {
  const DeskPalette& p = DeskPalette::of();
  // Without a summary the tile is its label over a bar, and neither the value nor the change is
  // read. That is why totalsTiles can pass empty strings at that point.
  if (!summary) {
    auto* bar = DeskSkeleton{.width = 90, .height = 16}.build();
    bar->set_halign(Gtk::ALIGN_START);
    return ui::column({ui::text(label, DeskText::overline(p)), ui::gap(7), bar});
  }
  DeskStat stat{.label = label, .value = value};
  if (totalShown(change)) {
    stat.sub = DeskFormat::percent(*change);
    stat.subColor = *change > 0 ? p.gain : p.loss;
    stat.tooltip = "Change vs last session";
  }
  return stat.build();
}

// The widgets of a sub-index line that show its figures.
struct IndexLineParts {
  Gtk::Widget* name = nullptr;
  Gtk::Widget* value = nullptr;
  Gtk::Widget* percent = nullptr;
};

AppTextStyle indexPercentStyle(const DeskPalette& p, double perChange) {
  return DeskText::numberSmall(p, p.change(perChange)).weight(600);
}

Gtk::Widget* indexLine(const MarketIndexModel& index, IndexLineParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  parts.name = ui::text(deskSectorName(index.index), DeskText::label(p), {.maxLines = 1});
  parts.value = ui::figureText(DeskFormat::price(index.currentValue), DeskText::number(p));
  parts.percent =
      ui::figureText(DeskFormat::percent(index.perChange), indexPercentStyle(p, index.perChange),
                     {.align = ui::TextAlign::end});
  // The percent has a slot of 72 pixels, so the prices of stacked lines end at the same place
  // however many digits the percents have.
  return ui::sized(deskHover(ui::row({ui::expanded(parts.name), parts.value,
                                      ui::sized(right(parts.percent), 72, -1)}),
                             {.onTap = [] { MarketIndicesRoute{}.push(); },
                              .borderRadius = 6,
                              .padding = Insets::symmetric(4, 0),
                              .name = "home-index-line"}),
                   -1, 28);
}

// Writes the same formats as indexLine, so a change to one belongs in the other too. The style is
// set along with the text because the colour follows the sign of the change. The click needs no
// attention: it opens the page of indices, whichever index the line shows.
void showIndexLine(IndexLineParts& parts, const MarketIndexModel& index) {
  const DeskPalette& p = DeskPalette::of();
  live::setText(parts.name, deskSectorName(index.index));
  live::setText(parts.value, DeskFormat::price(index.currentValue));
  live::setText(parts.percent, DeskFormat::percent(index.perChange));
  live::setStyle(parts.percent, indexPercentStyle(p, index.perChange));
}

}  // namespace

namespace {

std::optional<HomeBreadth> breadthOf(ui::BuildContext& c) {
  // Both the summary and the stock list are watched, so a push of either one works the breadth out
  // again; a list that has not loaded goes in as null. Three regions of the pulse panel select
  // with this function, and each compares the result for itself.
  const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
  return homeBreadth(stocksOf(c.watch(stockProvider)), summary);
}

// The day's totals with their change against the last session.
struct HomeTotalsView {
  std::optional<MarketSummary> summary;
  // Taken from the NEPSE index, not from the summary. They stay empty while that index is not in
  // the list, and the tiles then show their values alone.
  std::optional<double> turnover, volume, trades;
  bool operator==(const HomeTotalsView&) const = default;
};

// The tiles' values: turnover, shares traded, transactions, stocks traded.
std::vector<std::string> totalsValues(const MarketSummary& s) {
  // The order matters: totalsTiles picks its values by position, and the update writes value i
  // into the i-th value widget it found in the tiles.
  return {DeskFormat::rupees(s.totalTurnover),
          DeskFormat::compact(static_cast<double>(s.totalTradedShares)),
          DeskFormat::whole(static_cast<double>(s.totalTransactions)),
          DeskFormat::whole(static_cast<double>(s.totalScriptsTraded))};
}

// What fixes the tiles' widgets: whether the day is known, and which changes show in which
// colour.
std::vector<int> totalsShape(const HomeTotalsView& v) {
  // With the day known, turnover up 2.1, volume down 0.4 and no change for trades, the shape is 1,
  // 1, -1, 0. Turnover going to 3.0 leaves it alone and the text changes in place; turnover going
  // to -1.0 gives another shape and so new tiles in the right colours.
  std::vector<int> shape{v.summary.has_value()};
  for (const std::optional<double>& change : {v.turnover, v.volume, v.trades}) {
    shape.push_back(!totalShown(change) ? 0 : *change > 0 ? 1 : -1);
  }
  return shape;
}

Gtk::Widget* totalsTiles(const HomeTotalsView& v) {
  // Aligned at the top, because a tile that shows a change is taller than its neighbour without
  // one, and their labels should stay on one line.
  auto tiles = [&](Gtk::Widget* a, Gtk::Widget* z) {
    return ui::row({ui::expanded(a), ui::gap(12), ui::expanded(z)},
                   {.cross = ui::CrossAxis::start});
  };
  // Four empty strings keep the positions below valid while the day is unknown; the tiles do not
  // read them then.
  const std::vector<std::string> values =
      v.summary ? totalsValues(*v.summary) : std::vector<std::string>(4);
  return ui::column({tiles(totalTile("Turnover", v.summary, values[0], v.turnover),
                           totalTile("Shares traded", v.summary, values[1], v.volume)),
                     ui::gap(14),
                     tiles(totalTile("Transactions", v.summary, values[2], v.trades),
                           totalTile("Stocks traded", v.summary, values[3], std::nullopt))});
}

// The sub-indices shown under the totals: neither NEPSE nor a sector.
std::vector<MarketIndexModel> subIndices(const std::vector<MarketIndexModel>& indices) {
  const std::optional<MarketIndexModel> nepse = nepseIndexIn(indices);
  std::vector<MarketIndexModel> out;
  for (const auto& i : indices) {
    // nepseIndexIn gives a value and not a position, so the entry is found by comparing whole
    // models.
    if (nepse && i == *nepse) continue;
    std::string type = i.type;
    // The type is lowered in a copy, so Sector and SECTOR are recognised too and the model keeps
    // its own spelling.
    std::transform(type.begin(), type.end(), type.begin(), ::tolower);
    if (type == "sector") continue;
    out.push_back(i);
  }
  return out;
}

}  // namespace

// Each part of the panel watches only what it shows; a push changes the figures in place.
Gtk::Widget* homeMarketPulsePanel(const ui::BuildContext& ctx) {
  const DeskPalette& p = DeskPalette::of();
  struct BreadthParts {
    std::vector<bool> shape;
    Gtk::Widget* trailing = nullptr;
    BreadthBarParts bar;
  };
  auto breadthParts = std::make_shared<BreadthParts>();
  Gtk::Widget* breadth = ui::viewRegion(
      ctx, breadthOf,
      [breadthParts](const std::optional<HomeBreadth>& b) {
        *breadthParts = BreadthParts{.shape = breadthShape(b)};
        Gtk::Widget* header =
            HomeSectionLabel{
                .label = "Breadth",
                .trailing = b ? std::optional<std::string>(std::to_string(b->total()) + " stocks")
                              : std::nullopt}
                .build();
        // The trailing text is the last label in the header, but only when the breadth is known.
        // Without that check the last label would be the title, and an update would write the
        // stock count over it.
        if (b) breadthParts->trailing = live::all<Gtk::Label>(header).back();
        return ui::column({header, ui::gap(10),
                           b ? breadthBar(*b, breadthParts->bar)
                             : DeskSkeleton{.height = 8, .radius = 4}.build()});
      },
      [breadthParts](Gtk::Widget&, const std::optional<HomeBreadth>& b) {
        // A breadth that becomes unknown, becomes known, or gains or loses its last stock needs
        // other widgets, so those pushes are turned down here before anything is written.
        if (!b || breadthShape(b) != breadthParts->shape) return false;
        live::setText(breadthParts->trailing, std::to_string(b->total()) + " stocks");
        showBreadthBar(breadthParts->bar, *b);
        return true;
      });
  // A negative circuit count stands for one that is not known. It becomes an empty optional here,
  // so the line shows a dash and not a negative number.
  auto known = [](const std::optional<HomeBreadth>& b, int v) -> std::optional<int> {
    if (!b || v < 0) return std::nullopt;
    return v;
  };
  // The three counts: their figures change in place once the breadth is known.
  auto countFigures = std::make_shared<std::vector<ui::FigureLabel*>>();
  Gtk::Widget* counts = ui::viewRegion(
      ctx, breadthOf,
      [countFigures](const std::optional<HomeBreadth>& b) {
        const DeskPalette& p = DeskPalette::of();
        auto third = [](Gtk::Widget* w) {
          w->set_hexpand(true);
          return w;
        };
        Gtk::Widget* row =
            ui::row({third(countBlock(b ? std::optional<int>(b->advanced) : std::nullopt,
                                      "Advanced", p.gain, 0)),
                     third(countBlock(b ? std::optional<int>(b->unchanged) : std::nullopt,
                                      "Unchanged", p.textSecondary, 2)),
                     third(countBlock(b ? std::optional<int>(b->declined) : std::nullopt,
                                      "Declined", p.loss, 1))},
                    {});
        *countFigures = b ? live::all<ui::FigureLabel>(row) : std::vector<ui::FigureLabel*>{};
        return row;
      },
      [countFigures](Gtk::Widget&, const std::optional<HomeBreadth>& b) {
        // The list is empty when the row was built with skeleton bars, so the first known counts
        // fail the size test and the row is built again with figures. After that the labels are in
        // the order the blocks were added: advanced, unchanged, declined.
        if (!b || countFigures->size() != 3) return false;
        live::setText((*countFigures)[0], std::to_string(b->advanced));
        live::setText((*countFigures)[1], std::to_string(b->unchanged));
        live::setText((*countFigures)[2], std::to_string(b->declined));
        return true;
      });
  // The circuits: a count that lights up or goes out builds the line again (its dot and colour).
  auto circuitShape = [known](const std::optional<HomeBreadth>& b) {
    // Sorts a count into unknown, zero or above zero. Going from 4 to 7 stays in the last group
    // and changes the text; going from 0 to 1 crosses over and builds the line again with its lit
    // dot.
    auto state = [](std::optional<int> v) { return !v ? 0 : *v > 0 ? 2 : 1; };
    return std::pair(state(b ? known(b, b->upperCircuit) : std::nullopt),
                     state(b ? known(b, b->lowerCircuit) : std::nullopt));
  };
  struct CircuitParts {
    std::pair<int, int> shape;
    std::vector<ui::FigureLabel*> figures;
  };
  auto circuitParts = std::make_shared<CircuitParts>();
  Gtk::Widget* circuits = ui::viewRegion(
      ctx, breadthOf,
      [known, circuitShape, circuitParts](const std::optional<HomeBreadth>& b) {
        const DeskPalette& p = DeskPalette::of();
        Gtk::Widget* row = ui::row(
            {ui::expanded(circuitLine("Upper circuit", b ? known(b, b->upperCircuit) : std::nullopt,
                                      p.gain, 3)),
             ui::gap(16),
             ui::expanded(circuitLine("Lower circuit", b ? known(b, b->lowerCircuit) : std::nullopt,
                                      p.loss, 4))});
        *circuitParts = CircuitParts{circuitShape(b), live::all<ui::FigureLabel>(row)};
        return row;
      },
      [known, circuitShape, circuitParts](Gtk::Widget&, const std::optional<HomeBreadth>& b) {
        // An unknown breadth is accepted here, unlike in the two regions above: if the lines were
        // built with dashes and the counts are still unknown, the shapes match and the dashes are
        // written again. The size test guards the two positions read below.
        if (circuitShape(b) != circuitParts->shape || circuitParts->figures.size() != 2) {
          return false;
        }
        auto text = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string("-"); };
        live::setText(circuitParts->figures[0], text(b ? known(b, b->upperCircuit) : std::nullopt));
        live::setText(circuitParts->figures[1], text(b ? known(b, b->lowerCircuit) : std::nullopt));
        return true;
      });
  // The day's totals: their values and changes change in place; a change that comes, goes or
  // turns to another sign builds the tiles again.
  struct TotalsParts {
    std::vector<int> shape;
    std::vector<DeskFitText*> values;
    std::vector<ui::FigureLabel*> subs;
  };
  auto totalsParts = std::make_shared<TotalsParts>();
  Gtk::Widget* totals = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        // The summary and the changes come from two providers and may arrive in either order. If
        // the changes come first they are kept in the view, but the tiles show nothing of them
        // until there is a summary.
        HomeTotalsView v{.summary = c.watch(marketSummaryStreamProvider)};
        if (const auto nepse = nepseIndexIn(indicesOf(c.watch(marketIndicesProvider)))) {
          v.turnover = nepse->turnoverChangePercent;
          v.volume = nepse->volumeChangePercent;
          v.trades = nepse->transactionsChangePercent;
        }
        return v;
      },
      [totalsParts](const HomeTotalsView& v) {
        Gtk::Widget* tiles = totalsTiles(v);
        *totalsParts = TotalsParts{.shape = totalsShape(v),
                                   .values = live::all<DeskFitText>(tiles),
                                   .subs = live::all<ui::FigureLabel>(tiles)};
        return tiles;
      },
      [totalsParts](Gtk::Widget&, const HomeTotalsView& v) {
        // The value widgets were found by their type in the built tiles. Skeleton tiles do not
        // count, so a missing summary is refused first, and the test for four protects the loop
        // that pairs them with the values.
        if (!v.summary || totalsShape(v) != totalsParts->shape || totalsParts->values.size() != 4) {
          return false;
        }
        const std::vector<std::string> values = totalsValues(*v.summary);
        for (std::size_t i = 0; i < values.size(); ++i) totalsParts->values[i]->setText(values[i]);
        // Counts the shown changes only, since a hidden one has no label. With turnover and trades
        // shown and volume not, turnover goes to label 0 and trades to label 1. Colours need no
        // update, as a change of sign was already turned down by the shape.
        std::size_t sub = 0;
        for (const std::optional<double>& change : {v.turnover, v.volume, v.trades}) {
          if (!totalShown(change)) continue;
          // Giving up here after some texts were written does no harm, because returning false has
          // the whole set of tiles built again.
          if (sub >= totalsParts->subs.size()) return false;
          live::setText(totalsParts->subs[sub++], DeskFormat::percent(*change));
        }
        return true;
      });
  // The sub-indices in the height left at the bottom.
  Gtk::Widget* lines = homeFitted(ctx, [](ui::BuildContext& c, HomeBodySize size) {
    // The number of lines follows from the height alone. Another height runs this builder again,
    // with a new fit and an empty parts list, so the two cannot drift apart.
    const int fit = homeIndexLineCount(size.height);
    auto parts = std::make_shared<std::vector<IndexLineParts>>();
    return ui::viewRegion(
        c,
        [fit](ui::BuildContext& cc) {
          std::vector<MarketIndexModel> shown =
              subIndices(indicesOf(cc.watch(marketIndicesProvider)));
          // The fit is raised to at least zero before it reaches resize, which takes an unsigned
          // size and would read a negative number as a huge one.
          if (static_cast<int>(shown.size()) > std::max(fit, 0)) shown.resize(std::max(fit, 0));
          return shown;
        },
        [parts](const std::vector<MarketIndexModel>& shown) {
          const DeskPalette& p = DeskPalette::of();
          parts->clear();
          if (shown.empty()) return ui::gap(0);
          // The spacer takes up the spare height first, which pushes the divider and the lines to
          // the bottom of the body.
          ui::Children lines{ui::spacer(),
                             ui::divider({.thickness = 1, .color = p.text.withOpacityFactor(0.08)}),
                             ui::gap(6)};
          for (const auto& i : shown) {
            // The entry is added before the line is built so that indexLine can fill it in place.
            // The reference is used during that call alone, so it does not matter that the list
            // may move as it grows.
            parts->push_back({});
            lines.push_back(indexLine(i, parts->back()));
          }
          return ui::column(lines);
        },
        [parts](Gtk::Widget&, const std::vector<MarketIndexModel>& shown) {
          // A line can show whichever index falls to its place, so a new order is fine and only a
          // new number of lines needs a build. An empty list also goes to the builder, since there
          // are no lines to write to.
          if (shown.empty() || shown.size() != parts->size()) return false;
          for (std::size_t i = 0; i < shown.size(); ++i) showIndexLine((*parts)[i], shown[i]);
          return true;
        });
  });
  // The parts above take the height they ask for and the sub-indices get the rest. As homeFitted
  // asks for none, a long list of indices cannot make the panel taller; it just has fewer lines
  // showing.
  Gtk::Widget* body =
      // The breadth bar is built again when a segment comes or goes: in its own place.
      ui::column({ui::widthFromParent(breadth), ui::gap(8), counts, ui::gap(4), circuits,
                  ui::gap(12),
                  ui::divider({.thickness = 1, .color = p.text.withOpacityFactor(0.08)}),
                  ui::gap(12), ui::widthFromParent(totals), ui::expanded(lines)});
  return DeskPanel{.title = "Market pulse",
                   .onViewAll = [] { LiveNepseRoute{}.push(); },
                   .child = body,
                   .padding = Insets::only(4, 16, 14, 16),
                   .expand = true}
      .build();
}

// ----- Movers and most active -----

namespace {

// What a row of the movers and most active tables shows of its stock: a push that moves only
// other figures of the stock (its depth, volume, trades) leaves the row alone.
struct HomeMoverRow {
  std::string symbol;
  std::string companyName;
  double ltp = 0;
  double change = 0;
  double changePercent = 0;
  static HomeMoverRow of(const StockModel& s) {
    return {s.symbol, s.companyName, s.ltp, s.change, s.changePercent};
  }
  bool operator==(const HomeMoverRow&) const = default;
};

// A ranking of the stock list shown: the list's own stocks in the order the worker made with
// it, or the ranking made here for a list that came without it.
StockListView rankingOf(const StockListPtr& list, const StockOrder StockListFigures::*ranking,
                        std::vector<StockModel> (*make)(const std::vector<StockModel>&)) {
  // The list must not be null, since the line after this branch reads through it. Both panels
  // check with stocksOf before they call.
  if (const StockListFigures* figures = figuresOf(list))
    return figureOrder(list, figures->*ranking);
  // The new order is a temporary list, so it is put in shared ownership for the view to hold on to
  // after this call ends.
  return StockListView(std::make_shared<const std::vector<StockModel>>(make(*list)));
}

std::vector<HomeMoverRow> homeMoverRows(const StockListView& ranked, int count) {
  // A negative count is taken as none. Raising it first matters because the comparison is
  // unsigned, where a negative number would count as larger than any list.
  const std::size_t n = std::min<std::size_t>(ranked.size(), std::max(count, 0));
  std::vector<HomeMoverRow> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(HomeMoverRow::of(ranked[i]));
  return out;
}

}  // namespace

Gtk::Widget* homeMoversPanel(const ui::BuildContext& ctx, bool gainers, int limit) {
  Gtk::Widget* body = homeFitted(ctx, [gainers, limit](ui::BuildContext& c, HomeBodySize size) {
    // Two limits meet here: the number of rows the caller wants and the number the height holds.
    // The result caps both the rows selected and the rows of the table.
    const int maxRows = homeFitRows(limit, size.height);
    auto* container = &c.container();
    // Under 360 pixels the table leaves out its Ch column. The flag can be captured by the builder
    // because another width runs this whole function again.
    const bool wide = size.width >= 360;
    return homeRowsRegion<HomeMoverRow>(
        c,
        [gainers, maxRows](ui::BuildContext& cc) {
          const AppState<StockListPtr>& state = cc.watch(stockProvider);
          if (state.isError()) return HomeRows<HomeMoverRow>{.kind = HomeRowsKind::error};
          // Also protects the lines below, which read through state.data() and pass the list on as
          // one that is there.
          if (stocksOf(state) == nullptr) return HomeRows<HomeMoverRow>{};
          const StockListView ranked =
              gainers ? rankingOf(*state.data(), &StockListFigures::gainers, topGainers)
                      : rankingOf(*state.data(), &StockListFigures::losers, topLosers);
          // Only the rows that show are part of the value. With eight rows showing, a price move
          // of the stock in fortieth place leaves the value equal and costs no more than the
          // comparison. The shape stays 0, as these columns do not depend on anything selected.
          return HomeRows<HomeMoverRow>{.kind = HomeRowsKind::rows,
                                        .rows = homeMoverRows(ranked, maxRows)};
        },
        [gainers, maxRows, container, wide](const HomeRows<HomeMoverRow>& v) -> Gtk::Widget* {
          if (v.kind == HomeRowsKind::error) {
            return DeskError{.onRetry = [container] { refreshStocks(container); }, .compact = true}
                .build();
          }
          if (v.kind == HomeRowsKind::loading) return HomeTableSkeleton{10, 38}.build();
          const DeskPalette& p = DeskPalette::of();
          std::vector<DeskColumn<HomeMoverRow>> cols{
              {.label = "Stock",
               .cell =
                   [](const HomeMoverRow& s) {
                     return HomeSymbolCell{.symbol = s.symbol, .name = s.companyName};
                   }},
              {.label = "LTP", .width = 80, .numeric = true, .cell = [](const HomeMoverRow& s) {
                 return HomeNum{DeskFormat::price(s.ltp)};
               }}};
          if (wide) {
            cols.push_back(
                {.label = "Ch", .width = 64, .numeric = true, .cell = [&p](const HomeMoverRow& s) {
                   return HomeNum{DeskFormat::signedValue(s.change), p.change(s.change), true};
                 }});
          }
          cols.push_back(
              {.label = "Ch %", .width = 78, .numeric = true, .cell = [](const HomeMoverRow& s) {
                 return changePill(s.changePercent);
               }});
          Gtk::Widget* table = homeTable<HomeMoverRow>(
              std::move(cols), v.rows, maxRows,
              [gainers] {
                return DeskEmpty{.icon = gainers ? "trending-up" : "trending-down",
                                 .title = gainers ? "No gainers" : "No losers",
                                 .compact = true}
                    .build();
              },
              [](const HomeMoverRow& s) { return s.symbol; });
          return ui::named(table, gainers ? "home-gainers-table" : "home-losers-table");
        });
  });
  // View all opens the ranking that is shown: tab 0 for gainers and 1 for losers. The most active
  // panel opens tabs 2 to 4 of the same page.
  return DeskPanel{
      .title = gainers ? "Top gainers" : "Top losers",
      .onViewAll = [gainers] { TopTradersRoute{.initialIndex = gainers ? 0 : 1}.push(); },
      .child = body,
      .padding = Insets::all(0),
      .expand = true}
      .build();
}

namespace {

struct HomeActiveRow {
  HomeMoverRow stock;
  double metric = 0;
  // Moves when the leader moves, even if the stock's own figure did not: 50 against a leader of
  // 100 is 0.5, and 0.4 once the leader reaches 125. Such a row differs from the one before and
  // has its bar drawn again.
  double share = 0;  // of the leader's figure
  bool operator==(const HomeActiveRow&) const = default;
};

double activeMetric(const StockModel& s, HomeActiveBy by) {
  switch (by) {
    case HomeActiveBy::turnover:
      return s.totalTradeValue;
    case HomeActiveBy::volume:
      return static_cast<double>(s.totalTradeQuantity);
    case HomeActiveBy::trades:
      // A stock without a count of trades is taken as having none, which gives it a figure of 0
      // and an empty bar.
      return static_cast<double>(s.totalTrades.value_or(0));
  }
  return 0;
}

std::string activeLabel(HomeActiveBy by) {
  switch (by) {
    case HomeActiveBy::turnover:
      return "Turnover";
    case HomeActiveBy::volume:
      return "Volume";
    case HomeActiveBy::trades:
      return "Trades";
  }
  return "";
}

std::string activeMetricText(HomeActiveBy by, double metric) {
  return by == HomeActiveBy::trades ? DeskFormat::whole(metric) : DeskFormat::compact(metric);
}

// The leader's share as a bar under the figure.
ui::PaintFn metricBar(double share) {
  const DeskPalette& p = DeskPalette::of();
  const Color track = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
  const Color fill = Color::argb(0xFF009E72).withOpacityFactor(0.8);
  // The colours are settled when the painter is made, not when it draws, so a switch between light
  // and dark needs a new painter. HomeMetricCell puts the theme into its key for this reason.
  return [track, fill, share](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    auto rounded = [&](double x, double width) {
      // The radius is held to half the width, so a very short bar keeps its two ends from
      // crossing: a bar 2 pixels wide gets a radius of 1.
      const double r = std::min(2.0, width / 2);
      cr->begin_new_sub_path();
      cr->arc(x + width - r, r, r, -M_PI / 2, M_PI / 2);
      cr->arc(x + r, h - r, r, M_PI / 2, 3 * M_PI / 2);
      cr->close_path();
    };
    rounded(0, w);
    paint::setColor(cr, track);
    cr->fill();
    const double fw = w * std::clamp(share, 0.0, 1.0);
    if (fw <= 0) return;
    // The fill grows from the right, under the figure that is also set to the right. A share of
    // 0.25 on the 56-pixel bar is 14 pixels wide and starts at 42.
    rounded(w - fw, fw);
    paint::setColor(cr, fill);
    cr->fill();
  };
}

// The most active metric over its share bar, a table cell kind (see desk_cells.h).
struct HomeMetricCell {
  std::string text;
  double share = 0;

  Gtk::Widget* build() const {
    auto* bar = ui::paint(metricBar(share), {.width = 56, .height = 3});
    bar->set_halign(Gtk::ALIGN_END);
    // The figure takes the column's width: a figure that gains a digit only redraws.
    auto* col =
        ui::column({ui::placedText(text, style(), {.align = ui::TextAlign::end}), ui::gap(4), bar},
                   {.cross = ui::CrossAxis::stretch});
    col->set_valign(Gtk::ALIGN_CENTER);
    deskFillsColumn(*col);
    return col;
  }
  // A key for what the cell draws: the text, the share to six decimals, as to_string writes it,
  // and a letter for the theme. Shares that differ by less than that count as the same.
  std::string shows() const {
    return text + "|" + std::to_string(share) + (DeskPalette::of().isDark ? "d" : "l");
  }
  bool update(Gtk::Widget& shown) const {
    // Expects the column as build makes it: the figure, a gap, the bar. The gap is child 1, so the
    // bar is child 2. If the widgets are of another make, this returns false and leaves them to be
    // built again.
    const auto parts = deskChildren(shown);
    return parts.size() == 3 && dynamic_cast<ui::FigureLabel*>(parts[0]) != nullptr &&
           deskShowFigure(*parts[0], text, style()) && deskSetPainter(*parts[2], metricBar(share));
  }
  static AppTextStyle style() { return DeskText::number(DeskPalette::of()); }
};

}  // namespace

Gtk::Widget* homeMostActivePanel(const ui::BuildContext& ctx, int limit) {
  // The choice is shared by three users: the selector that sets it, the rows that are ranked by
  // it, and the view-all handler that reads it on a click.
  auto selected = std::make_shared<ui::Observable<HomeActiveBy>>(HomeActiveBy::turnover);
  // The selector stands outside the fitted body and cannot see its size, so the body reports its
  // width through this. Zero means that it has not been measured yet.
  auto width = std::make_shared<ui::Observable<double>>(0.0);
  Gtk::Widget* selector = ui::consumer(ctx, [selected, width](ui::BuildContext& c) {
    const HomeActiveBy by = c.watch(*selected);
    const std::vector<HomeActiveBy> values{HomeActiveBy::turnover, HomeActiveBy::volume,
                                           HomeActiveBy::trades};
    auto set = [selected](const HomeActiveBy& v) { selected->set(v); };
    // The three segments need 440 pixels; a narrower panel gets a dropdown with the same choices.
    // An unmeasured width counts as wide enough.
    if (c.watch(*width) >= 440 || c.watch(*width) == 0) {
      return DeskSegmented<HomeActiveBy>{
          .values = values, .selected = by, .labelOf = activeLabel, .onChanged = set}
          .build();
    }
    std::vector<DeskOption<HomeActiveBy>> options;
    for (auto v : values) options.push_back({.value = v, .label = activeLabel(v)});
    return DeskDropdown<HomeActiveBy>{.options = options, .selected = by, .onChanged = set}.build();
  });
  Gtk::Widget* body = homeFitted(ctx, [limit, selected, width](ui::BuildContext& c,
                                                               HomeBodySize size) {
    // Runs on each build for a new size, before the rows are made. The selector watches the value
    // and changes its form when the panel becomes wider or narrower.
    width->set(size.width);
    const int maxRows = homeFitRows(limit, size.height);
    auto* container = &c.container();
    const bool wide = size.width >= 380;
    return homeRowsRegion<HomeActiveRow>(
        c,
        [selected, maxRows](ui::BuildContext& cc) {
          // The choice is watched here and not in the sized builder around this, so another metric
          // selects the rows again without the body being measured or set up anew.
          const HomeActiveBy by = cc.watch(*selected);
          const AppState<StockListPtr>& state = cc.watch(stockProvider);
          // A list that is there is shown even if the state also reports an error. The error and
          // the skeleton are for when there is nothing to show.
          if (stocksOf(state) == nullptr) {
            return HomeRows<HomeActiveRow>{.kind = state.isError() ? HomeRowsKind::error
                                                                   : HomeRowsKind::loading};
          }
          const StockListView list =
              by == HomeActiveBy::turnover
                  ? rankingOf(*state.data(), &StockListFigures::byTurnover, sortByTurnoverDesc)
              : by == HomeActiveBy::volume
                  ? rankingOf(*state.data(), &StockListFigures::byVolume, sortByVolumeDesc)
                  : rankingOf(*state.data(), &StockListFigures::byTrades, sortByTradesDesc);
          // The list is ranked by the chosen metric, so its first stock has the largest figure and
          // is the measure for the bars. An empty list gives zero.
          const double leader = list.empty() ? 0 : activeMetric(list.front(), by);
          // The metric serves as the shape, because it decides the last column's heading and
          // number format. Choosing another one therefore builds a new table, while a push under
          // the same metric changes the rows in place.
          HomeRows<HomeActiveRow> v{.kind = HomeRowsKind::rows, .shape = static_cast<int>(by)};
          const std::size_t n = std::min<std::size_t>(list.size(), std::max(maxRows, 0));
          for (std::size_t i = 0; i < n; ++i) {
            const StockModel& s = list[i];
            const double m = activeMetric(s, by);
            // A figure of 30 against a leader of 120 gives a share of 0.25. When the leader has
            // traded nothing, the shares are 0 and there is no division by zero.
            v.rows.push_back({.stock = HomeMoverRow::of(s),
                              .metric = m,
                              .share = leader > 0 ? std::clamp(m / leader, 0.0, 1.0) : 0.0});
          }
          return v;
        },
        [maxRows, container, wide](const HomeRows<HomeActiveRow>& v) -> Gtk::Widget* {
          if (v.kind == HomeRowsKind::error) {
            return DeskError{.onRetry = [container] { refreshStocks(container); }, .compact = true}
                .build();
          }
          if (v.kind == HomeRowsKind::loading) return HomeTableSkeleton{10, 38}.build();
          // The metric is taken back from the value being shown and not from the selector, so the
          // heading, the number format and the figures belong to the same choice.
          const auto by = static_cast<HomeActiveBy>(v.shape);
          std::vector<DeskColumn<HomeActiveRow>> cols{
              {.label = "Stock",
               .cell =
                   [wide](const HomeActiveRow& r) {
                     return HomeSymbolCell{
                         .symbol = r.stock.symbol,
                         .name =
                             wide ? std::optional<std::string>(r.stock.companyName) : std::nullopt};
                   }},
              {.label = "LTP",
               .width = 76,
               .numeric = true,
               .cell =
                   [](const HomeActiveRow& r) { return HomeNum{DeskFormat::price(r.stock.ltp)}; }},
              {.label = "Ch %",
               .width = 74,
               .numeric = true,
               .cell = [](const HomeActiveRow& r) { return changePill(r.stock.changePercent); }},
              {.label = by == HomeActiveBy::turnover ? "Turnover"
                        : by == HomeActiveBy::volume ? "Vol"
                                                     : "Trades",
               .width = 84,
               .numeric = true,
               .cell = [by](const HomeActiveRow& r) {
                 return HomeMetricCell{activeMetricText(by, r.metric), r.share};
               }}};
          return homeTable<HomeActiveRow>(
              std::move(cols), v.rows, maxRows,
              [] {
                return DeskEmpty{.icon = "activity", .title = "No trades yet", .compact = true}
                    .build();
              },
              [](const HomeActiveRow& r) { return r.stock.symbol; });
        });
  });
  return DeskPanel{.title = "Most active",
                   .actions = {selector},
                   .onViewAll =
                       [selected] {
                         // Read at the moment of the click, so the page opens on the metric that
                         // is chosen then and not on the one chosen when the panel was built.
                         const HomeActiveBy by = selected->value();
                         TopTradersRoute{.initialIndex = by == HomeActiveBy::turnover ? 2
                                                         : by == HomeActiveBy::volume ? 3
                                                                                      : 4}
                             .push();
                       },
                   .child = body,
                   .padding = Insets::all(0),
                   .expand = true}
      .build();
}

// ----- Sectors -----

namespace {

// What a sector's bar draws: its move, the share of the largest move, and its colour.
struct SectorBarValue {
  double perChange = 0;
  double share = 0;
  // The colour is part of the value, so a bar counts as changed when its colour does, even if the
  // move and the share are the same.
  Color colour;
  bool operator==(const SectorBarValue&) const = default;
};

void paintSectorBar(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                    const SectorBarValue& v, Color centre) {
  const double half = (w - 1) / 2;
  paint::setColor(cr, centre);
  cr->rectangle(half, 0, 1, h);
  cr->fill();
  // A sector that did not move shows the centre line alone. Without this return it would get the
  // shortest bar, on the losing side.
  if (v.perChange == 0) return;
  // The bar is at least 4 percent of its half, so that a small move can still be seen: 1.26 pixels
  // of 31.5. A share of 0.5 gives 15.75 pixels.
  const double len = half * std::max(v.share, 0.04);
  const double top = (h - 6) / 2;
  // The bar is 6 pixels high, so 3 is as round as its outer end can be. A bar shorter than 6
  // pixels takes half its own length instead.
  const double r = std::min(3.0, len / 2);
  const Color fill = v.colour.withOpacityFactor(0.85);
  paint::setColor(cr, fill);
  cr->begin_new_sub_path();
  // A gain runs to the right from just after the centre line and a loss to the left from just
  // before it. Only the outer end is rounded; the end at the centre stays flat against the line.
  if (v.perChange > 0) {
    const double x0 = half + 1;
    cr->move_to(x0, top);
    cr->arc(x0 + len - r, top + r, r, -M_PI / 2, 0);
    cr->arc(x0 + len - r, top + 6 - r, r, 0, M_PI / 2);
    cr->line_to(x0, top + 6);
  } else {
    const double x1 = half;
    cr->move_to(x1, top);
    cr->line_to(x1, top + 6);
    cr->arc(x1 - len + r, top + 6 - r, r, M_PI / 2, M_PI);
    cr->arc(x1 - len + r, top + r, r, M_PI, 3 * M_PI / 2);
  }
  cr->close_path();
  cr->fill();
}

// The widgets of a sector's row that show its figures.
struct SectorRowParts {
  Gtk::Widget* row = nullptr;   // the hover surface, with the tooltip
  std::string tooltip;          // the one it has
  Gtk::Widget* name = nullptr;  // in the room the row leaves it: another name only redraws
  Gtk::Widget* percent = nullptr;
  // Empty until sectorRow makes the drawing in place; a row that came from sectorRow can rely on
  // it being there.
  std::optional<live::Drawing<SectorBarValue>> bar;
};

// The share depends on the largest move of all the sectors, so a bar can change its length on a
// push that did not touch its own sector.
SectorBarValue sectorBarValue(const MarketIndexModel& sector, double maxMove) {
  return {sector.perChange, homeSectorShare(sector.perChange, maxMove),
          DeskPalette::of().change(sector.perChange)};
}

AppTextStyle sectorPercentStyle(const DeskPalette& p, double perChange) {
  return DeskText::numberSmall(p, p.change(perChange)).weight(600);
}

std::string sectorTooltip(const MarketIndexModel& sector) {
  return deskSectorName(sector.index) + "  " + DeskFormat::price(sector.currentValue);
}

// A sector's row; `onTap` opens the sector the row shows when it is clicked.
SectorRowParts sectorRow(const MarketIndexModel& sector, double maxMove,
                         std::function<void()> onTap) {
  const DeskPalette& p = DeskPalette::of();
  SectorRowParts parts;
  parts.name = ui::placedText(deskSectorName(sector.index, true), DeskText::label(p).color(p.text));
  // The painter is kept for the life of the row and is handed the current value each time it
  // draws. Only the colour of the centre line is fixed here.
  parts.bar.emplace(
      sectorBarValue(sector, maxMove),
      [centre = hairline(p)](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                             const SectorBarValue& v) { paintSectorBar(cr, w, h, v, centre); },
      ui::PaintOptions{.width = 64, .height = 14});
  // In a slot of its own width (a sector's day move fits it): a new figure only redraws.
  parts.percent =
      ui::placedText(DeskFormat::percent(sector.perChange), sectorPercentStyle(p, sector.perChange),
                     {.align = ui::TextAlign::end});
  Gtk::Widget* row = ui::row({ui::expanded(parts.name), ui::gap(8), parts.bar->widget(),
                              ui::gap(10), ui::sized(parts.percent, 54, -1)});
  parts.tooltip = sectorTooltip(sector);
  // The options and parts take their own copies of the tooltip. The copy in parts is what
  // showSector compares with later.
  DeskHoverOptions o{.padding = Insets::symmetric(16, 0), .tooltip = parts.tooltip};
  o.onTap = std::move(onTap);
  parts.row = deskHover(row, o);
  return parts;
}

// Shows another sector's figures (or the same sector's new ones) in a row built before.
void showSector(SectorRowParts& parts, const MarketIndexModel& sector, double maxMove) {
  const DeskPalette& p = DeskPalette::of();
  live::setText(parts.name, deskSectorName(sector.index, true));
  parts.bar->set(sectorBarValue(sector, maxMove));
  live::setText(parts.percent, DeskFormat::percent(sector.perChange));
  live::setStyle(parts.percent, sectorPercentStyle(p, sector.perChange));
  // The text is compared with the one kept in parts, so GTK is given a new tooltip only if it
  // differs. The kept text is replaced after the call, as moving it earlier would leave nothing to
  // set.
  if (std::string tooltip = sectorTooltip(sector); tooltip != parts.tooltip) {
    parts.row->set_tooltip_text(tooltip);
    parts.tooltip = std::move(tooltip);
  }
}

Gtk::Widget* sectorsSkeleton() {
  ui::Children rows;
  for (int i = 0; i < 9; ++i) {
    // Varies the bars like names of different lengths, between 70 and 109 pixels and the same on
    // each build: the first five are 70, 87, 104, 81 and 98 wide.
    auto* a = DeskSkeleton{.width = 70.0 + (17 * i) % 40, .height = 10}.build();
    auto* b = DeskSkeleton{.width = 44, .height = 10}.build();
    rows.push_back(ui::padding(ui::row({a, ui::spacer(), b}), Insets::symmetric(0, 7)));
  }
  return ui::padding(ui::column(rows), Insets::symmetric(16, 8));
}

}  // namespace

namespace {

struct HomeSectorsView {
  HomeRowsKind kind = HomeRowsKind::loading;
  std::vector<MarketIndexModel> sectors;  // largest move up first
  // The size of the largest move in either direction, so gains and losses are drawn to one scale.
  double maxMove = 0;
  bool operator==(const HomeSectorsView&) const = default;
};

// What a sector row's handler depends on: the sector at each place.
void openSector(const MarketIndexModel& sector) {
  // An id below 1 has no page to open. The row of such a sector gets no handler when it is built,
  // and this check covers a handler whose place has come to show one.
  if (sector.id < 1) return;
  SectorStocksRoute{.indexName = sector.index, .subIndexId = static_cast<int>(sector.id)}.push();
}

// Whether each position holds a sector that opens (the rows shown keep their click handlers).
bool sameOpening(const std::vector<MarketIndexModel>& a, const std::vector<MarketIndexModel>& b) {
  // Whether a row reacts to clicks is settled when it is built. If sectors with ids 3 and 5 swap
  // places the rows can stay; if ids 3 and 0 swap, one row would be clickable for nothing and the
  // other dead, so the result is false. Lists of different lengths are unequal as well.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return (x.id >= 1) == (y.id >= 1); });
}

}  // namespace

Gtk::Widget* homeSectorsPanel(const ui::BuildContext& ctx) {
  // Entry i of both lists belongs to the row at place i. Clicks read the sectors and updates write
  // to the rows.
  struct Shown {
    std::vector<MarketIndexModel> sectors;
    std::vector<SectorRowParts> rows;
  };
  auto shown = std::make_shared<Shown>();
  auto* container = &ctx.container();
  // A row opens the sector it shows now: the sectors move up and down as they change, and the
  // rows stay where they are.
  auto tapAt = [shown](std::size_t i, const MarketIndexModel& s) -> std::function<void()> {
    // An empty handler tells the row that it has nothing to open.
    if (s.id < 1) return {};
    // The handler knows its place and looks up the sector there when it is clicked. It holds the
    // list weakly, so a handler does not keep it alive, and a click after the list is gone does
    // nothing.
    return [weak = std::weak_ptr<Shown>(shown), i] {
      auto now = weak.lock();
      // The list may have been cleared or become shorter since the handler was made, so the place
      // is checked before it is read.
      if (now && i < now->sectors.size()) openSector(now->sectors[i]);
    };
  };
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const AppState<IndexListPtr>& state = c.watch(sectorsProvider);
        // A failed refresh does not take the sectors away: the error is shown only when there is
        // no earlier list to fall back on.
        if (state.isError() && state.data() == nullptr) {
          return HomeSectorsView{.kind = HomeRowsKind::error};
        }
        if (state.data() == nullptr) return HomeSectorsView{};
        HomeSectorsView v{.kind = HomeRowsKind::rows, .sectors = indicesOf(state)};
        // A stable sort keeps sectors with the same move in the order of the source, so they do
        // not trade places from one push to the next.
        std::stable_sort(v.sectors.begin(), v.sectors.end(),
                         [](const auto& a, const auto& b) { return a.perChange > b.perChange; });
        // Measured without the sign: moves of +1.2 and -3.0 give 3.0, and the gain then fills 0.4
        // of the scale.
        for (const auto& s : v.sectors) v.maxMove = std::max(v.maxMove, std::abs(s.perChange));
        return v;
      },
      [shown, container, tapAt](const HomeSectorsView& v) -> Gtk::Widget* {
        // Cleared before the kind is looked at, so an error, a skeleton or an empty message leaves
        // no rows behind. The next list then fails the size test in the update and is built.
        shown->sectors.clear();
        shown->rows.clear();
        if (v.kind == HomeRowsKind::error) {
          return DeskError{.onRetry = [container] { refreshIndexLists(*container); },
                           .compact = true}
              .build();
        }
        if (v.kind == HomeRowsKind::loading) return sectorsSkeleton();
        if (v.sectors.empty()) {
          return DeskEmpty{.icon = "layers", .title = "No sector data", .compact = true}.build();
        }
        ui::Children rows;
        for (std::size_t i = 0; i < v.sectors.size(); ++i) {
          shown->rows.push_back(sectorRow(v.sectors[i], v.maxMove, tapAt(i, v.sectors[i])));
          // A row is as wide as the panel: its new figures lay out that row alone.
          rows.push_back(ui::widthFromParent(ui::sized(shown->rows.back().row, -1, 26)));
        }
        // Set after the rows are made, which is early enough: the handlers read it on a click and
        // the update compares with it on the next push.
        shown->sectors = v.sectors;
        rows.push_back(ui::gap(6));
        auto* scroller = ui::scroll(ui::column(rows));
        scroller->set_vexpand(true);
        return scroller;
      },
      // As many sectors, each opening or not as before: each row shows its new figures in place
      // (in the new order; a row keeps its handler, which opens the sector shown at its place).
      [shown](Gtk::Widget&, const HomeSectorsView& v) {
        if (v.kind != HomeRowsKind::rows || v.sectors.empty() ||
            v.sectors.size() != shown->rows.size() || !sameOpening(shown->sectors, v.sectors)) {
          return false;
        }
        // The whole list is already checked at this point. The largest move is passed to each row
        // because a new one changes the length of bars whose own sector stood still.
        for (std::size_t i = 0; i < v.sectors.size(); ++i) {
          showSector(shown->rows[i], v.sectors[i], v.maxMove);
        }
        // Must follow the figures. Without it a click would open the sector that used to be at
        // that place and not the one whose name is shown.
        shown->sectors = v.sectors;
        return true;
      });
  return DeskPanel{.title = "Sectors",
                   .onViewAll = [] { MarketIndicesRoute{}.push(); },
                   .child = body,
                   .padding = Insets::all(0),
                   .expand = true}
      .build();
}

// ----- Supply and demand -----

namespace {

// The widgets of an order row that show its figures.
struct OrderRowParts {
  Gtk::Widget* row = nullptr;  // the hover surface, with the tooltip
  Gtk::Label* symbol = nullptr;
  Gtk::Label* quantity = nullptr;
  Gtk::Label* orders = nullptr;
  std::optional<live::Drawing<double>> share;  // the bar's part of the row's width
};

// One side's orders as shown: its rows open the stock shown at their place now.
struct OrderSideShown {
  std::vector<SupplyDemandItem> orders;
  std::vector<OrderRowParts> rows;
  // Stays at -1 until homeFitted has built the rows for a known height, which tells fillsShownRows
  // that there is nothing to update yet.
  int fit = -1;  // the rows the side's height holds, once its rows were built
};

// Each order's quantity as a part of the side's largest.
std::vector<double> orderShares(const std::vector<SupplyDemandItem>& orders) {
  // The largest is searched for, so the orders need not be sorted. Quantities of 500, 250 and 100
  // give shares of 1, 0.5 and 0.2, and a side with no quantity at all gives zeros.
  double largest = 0;
  for (const auto& o : orders) largest = std::max(largest, static_cast<double>(o.totalQuantity));
  std::vector<double> shares;
  for (const auto& o : orders) {
    shares.push_back(largest > 0 ? static_cast<double>(o.totalQuantity) / largest : 0.0);
  }
  return shares;
}

std::string orderTooltip(const SupplyDemandItem& item) {
  // Without a company name there is no tooltip, as the symbol and the figures are already in the
  // row.
  if (item.securityName.empty()) return {};
  return item.securityName + "\n" + DeskFormat::whole(static_cast<double>(item.totalQuantity)) +
         " shares in " + DeskFormat::whole(static_cast<double>(item.totalOrder)) + " orders";
}

OrderRowParts orderRow(const SupplyDemandItem& item, double share, Color colour,
                       std::function<void()> onTap) {
  const DeskPalette& p = DeskPalette::of();
  const Color tint = colour.withOpacityFactor(p.isDark ? 0.12 : 0.09);
  OrderRowParts parts;
  parts.share.emplace(
      share,
      [tint](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, const double& share) {
        // The bar is at least 2 percent of the row, so the smallest order still has a visible one:
        // 4 pixels in a row 200 wide. It is 24 high and centred, which leaves 4 pixels above and
        // below in a row of 32.
        const double bw = w * std::clamp(share, 0.02, 1.0);
        const double top = (h - 24) / 2;
        // Held to half the bar's width, so the corners of a narrow bar do not overlap.
        const double r = std::min(4.0, bw / 2);
        cr->begin_new_sub_path();
        cr->arc(bw - r, top + r, r, -M_PI / 2, 0);
        cr->arc(bw - r, top + 24 - r, r, 0, M_PI / 2);
        cr->arc(r, top + 24 - r, r, M_PI / 2, M_PI);
        cr->arc(r, top + r, r, M_PI, 3 * M_PI / 2);
        cr->close_path();
        paint::setColor(cr, tint);
        cr->fill();
      },
      ui::PaintOptions{});
  parts.symbol = ui::text(item.symbol, DeskText::title(p).size(13), {.maxLines = 1});
  // One line each: a figure that wrapped in a narrow side would push the row's text out of it.
  parts.quantity = ui::text(DeskFormat::compact(static_cast<double>(item.totalQuantity)),
                            DeskText::number(p), {.maxLines = 1});
  parts.orders = ui::text(DeskFormat::whole(static_cast<double>(item.totalOrder)),
                          DeskText::numberSmall(p, p.textMuted), {.maxLines = 1});
  Gtk::Widget* content = ui::padding(
      ui::row({ui::expanded(parts.symbol), parts.quantity, ui::gap(10), rightIn(parts.orders, 54)}),
      Insets::symmetric(6, 0));
  DeskHoverOptions o{.borderRadius = 6, .padding = Insets::symmetric(4, 0)};
  o.tooltip = orderTooltip(item);
  o.onTap = std::move(onTap);
  parts.row = deskHover(ui::stack({parts.share->widget(), content}), o);
  return parts;
}

// Shows another order (or the same one's new figures) in a row built before.
void showOrder(OrderRowParts& parts, const SupplyDemandItem& item, double share) {
  // The click handler is left alone. It looks up the order at its place when it is used, so it
  // follows the new symbol as soon as the side's list is replaced.
  live::setText(parts.symbol, item.symbol);
  live::setText(parts.quantity, DeskFormat::compact(static_cast<double>(item.totalQuantity)));
  live::setText(parts.orders, DeskFormat::whole(static_cast<double>(item.totalOrder)));
  parts.share->set(share);
  live::setTooltip(parts.row, orderTooltip(item));
}

Gtk::Widget* orderSide(const ui::BuildContext& ctx, const std::string& title,
                       const std::shared_ptr<OrderSideShown>& side, bool demand) {
  const DeskPalette& p = DeskPalette::of();
  const Color colour = demand ? p.gain : p.loss;
  auto* dot = ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = colour, .radius = 4});
  dot->set_valign(Gtk::ALIGN_CENTER);
  auto* header = ui::column(
      {ui::padding(ui::sized(ui::row({ui::expanded(ui::text("Stock", DeskText::overline(p))),
                                      ui::text("Qty", DeskText::overline(p)), ui::gap(10),
                                      rightIn(ui::text("Orders", DeskText::overline(p)), 54)}),
                             -1, 25),
                   Insets::symmetric(10, 0)),
       line(p)});
  Gtk::Widget* rows;
  // A side can be empty while the other has orders. It then shows a line of text and has no rows,
  // and fillsShownRows asks for a new build once the first order comes.
  if (side->orders.empty()) {
    rows = ui::center(ui::text("No orders", DeskText::bodyMuted(p)));
  } else {
    rows = homeFitted(ctx, [side, colour](ui::BuildContext&, HomeBodySize size) {
      // Runs again for another height. It reads the orders from the side and not from a copy, so
      // the rows are made from the newest ones that showOrders has stored.
      side->fit = homeOrderRows(size.height);
      side->rows.clear();
      const int n = std::min<int>(side->fit, side->orders.size());
      // Worked out over all the side's orders, including those that do not fit, so the bars keep
      // their scale when the panel gets taller or shorter.
      const std::vector<double> shares = orderShares(side->orders);
      ui::Children list;
      for (int i = 0; i < n; ++i) {
        // A row without a symbol opens nothing and is no button.
        std::function<void()> onTap;
        if (!side->orders[i].symbol.empty()) {
          // Holds the side weakly and knows only its place. After the side has been replaced by a
          // new build, a leftover handler finds nothing and does nothing.
          onTap = [weak = std::weak_ptr<OrderSideShown>(side), i] {
            auto now = weak.lock();
            // Checked again on the click, because the orders may have become fewer or lost a
            // symbol since the row was built.
            if (now && i < static_cast<int>(now->orders.size()) && !now->orders[i].symbol.empty())
              openStock(now->orders[i].symbol);
          };
        }
        side->rows.push_back(orderRow(side->orders[i], shares[i], colour, std::move(onTap)));
        list.push_back(ui::sized(side->rows.back().row, -1, 32));
      }
      return ui::column(list);
    });
  }
  return ui::column({ui::row({dot, ui::gap(7), ui::text(title, DeskText::title(p).size(13))}),
                     ui::gap(8), header, ui::gap(4), ui::expanded(rows)});
}

// Whether new orders for a side shown fill as many rows as it shows, each opening a stock or not
// as before (and so change them in place).
bool fillsShownRows(const OrderSideShown& side, const std::vector<SupplyDemandItem>& orders) {
  // The text for no orders and the rows are different widgets, so a side that goes from one to the
  // other cannot be changed in place.
  if (side.orders.empty() != orders.empty()) return false;
  if (orders.empty()) return true;
  // With room for 6 rows and 10 orders, 6 rows are shown. If 8 orders come, 6 still show and the
  // rows are reused; if 4 come, the count differs and the side is built again. The test for a
  // negative fit has to come first, as -1 turned into an unsigned size would be larger than any
  // list.
  if (side.fit < 0 || std::min<std::size_t>(side.fit, orders.size()) != side.rows.size()) {
    return false;
  }
  // The check above has made sure that there are at least as many new orders as rows, so both
  // lists can be read at these places.
  for (std::size_t i = 0; i < side.rows.size(); ++i) {
    if (side.orders[i].symbol.empty() != orders[i].symbol.empty()) return false;
  }
  return true;
}

void showOrders(OrderSideShown& side, const std::vector<SupplyDemandItem>& orders) {
  // Stored before the rows are written, and in full: clicks look the orders up here, and a later
  // change of height builds its rows from them.
  side.orders = orders;
  const std::vector<double> shares = orderShares(side.orders);
  for (std::size_t i = 0; i < side.rows.size(); ++i)
    showOrder(side.rows[i], side.orders[i], shares[i]);
}

Gtk::Widget* supplyLoading() {
  auto side = [] {
    ui::Children bars{DeskSkeleton{.width = 120, .height = 12}.build(), ui::gap(14)};
    for (double w : {160, 144, 128, 112, 96, 80}) {
      bars.push_back(ui::padding(
          ui::align(DeskSkeleton{.width = w, .height = 14}.build(), ui::Alignment::centerLeft),
          Insets::symmetric(0, 8)));
    }
    auto* col = ui::column(bars);
    col->set_valign(Gtk::ALIGN_START);
    return col;
  };
  return ui::row({ui::expanded(side()), ui::gap(20), ui::expanded(side())},
                 {.cross = ui::CrossAxis::start});
}

}  // namespace

namespace {

// What the supply and demand panel shows: the market pushes its summary every few seconds, the
// orders change only when they are fetched again.
enum class HomeSupplyKind { loading, closed, error, empty, orders };

struct HomeSupplyView {
  // Loading is the default, so returning an empty value means that the panel is still waiting.
  HomeSupplyKind kind = HomeSupplyKind::loading;
  std::vector<SupplyDemandItem> demand, supply;
  bool operator==(const HomeSupplyView&) const = default;
};

HomeSupplyView supplyViewOf(ui::BuildContext& c, int limit) {
  const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
  // The questions come in this order for a reason: whether the market is open cannot be known
  // without a summary, and while it is closed the function returns before it watches the orders.
  if (!summary) return {};
  if (!isMarketOpen(summary)) return {.kind = HomeSupplyKind::closed};
  const AppState<SupplyDemandResponse>& state = c.watch(supplyDemandProvider);
  const SupplyDemandResponse* data = state.data();
  if (data == nullptr)
    return {.kind = state.isError() ? HomeSupplyKind::error : HomeSupplyKind::loading};
  // Empty means that both sides are. If just one has no orders, the panel shows both and that side
  // says so itself.
  if (data->demandList.empty() && data->supplyList.empty()) return {.kind = HomeSupplyKind::empty};
  // Copies at most limit orders. A shorter list is copied whole, and a limit below zero gives
  // none. Orders past the limit are not part of the view, so a change in them does not count as
  // one.
  auto first = [limit](const std::vector<SupplyDemandItem>& list) {
    return std::vector<SupplyDemandItem>(
        list.begin(), list.begin() + std::min<std::size_t>(list.size(), std::max(limit, 0)));
  };
  return {.kind = HomeSupplyKind::orders,
          .demand = first(data->demandList),
          .supply = first(data->supplyList)};
}

}  // namespace

Gtk::Widget* homeSupplyDemandPanel(const ui::BuildContext& ctx, int limit) {
  auto* container = &ctx.container();
  // The orders shown: new ones change the rows in place while they fill as many rows.
  struct Shown {
    // Notes what the last build put on show, so the update can tell whether there are any order
    // rows to write to.
    HomeSupplyKind kind = HomeSupplyKind::loading;
    std::shared_ptr<OrderSideShown> demand = std::make_shared<OrderSideShown>();
    std::shared_ptr<OrderSideShown> supply = std::make_shared<OrderSideShown>();
  };
  auto shown = std::make_shared<Shown>();
  Gtk::Widget* body = ui::viewRegion(
      ctx, [limit](ui::BuildContext& c) { return supplyViewOf(c, limit); },
      [ctx, container, shown](const HomeSupplyView& v) -> Gtk::Widget* {
        shown->kind = v.kind;
        switch (v.kind) {
          case HomeSupplyKind::loading:
            return supplyLoading();
          case HomeSupplyKind::closed:
            return DeskEmpty{.icon = "moon", .title = "Market closed", .compact = true}.build();
          case HomeSupplyKind::error:
            return DeskError{
                .onRetry = [container] { container->invalidate(supplyDemandProvider); },
                .compact = true}
                .build();
          case HomeSupplyKind::empty:
            return DeskEmpty{.icon = "inbox", .title = "No orders", .compact = true}.build();
          case HomeSupplyKind::orders:
            break;
        }
        // Fresh sides: a row's handler from an earlier build never reads the new ones.
        shown->demand = std::make_shared<OrderSideShown>(OrderSideShown{.orders = v.demand});
        shown->supply = std::make_shared<OrderSideShown>(OrderSideShown{.orders = v.supply});
        // The context was copied into this builder, because orderSide needs it for its fitted rows
        // each time the builder runs, also after the panel's own function has returned.
        return ui::row({ui::expanded(orderSide(ctx, "Demand", shown->demand, true)), ui::gap(20),
                        ui::expanded(orderSide(ctx, "Supply", shown->supply, false))},
                       {.cross = ui::CrossAxis::stretch});
      },
      [shown](Gtk::Widget&, const HomeSupplyView& v) {
        // Both the new view and the one on show must have orders. The other kinds have no figures
        // to change, so they go to the builder.
        if (v.kind != HomeSupplyKind::orders || shown->kind != HomeSupplyKind::orders) return false;
        // Both sides are checked before either is written. A refusal thus leaves the old rows as
        // they were, and supply cannot hold back a demand side that has already changed.
        if (!fillsShownRows(*shown->demand, v.demand) ||
            !fillsShownRows(*shown->supply, v.supply)) {
          return false;
        }
        showOrders(*shown->demand, v.demand);
        showOrders(*shown->supply, v.supply);
        return true;
      });
  // The orders are built anew when they change: laid out in the panel's place, not the home's.
  return DeskPanel{.title = "Supply and demand",
                   .child = ui::widthFromParent(body),
                   .padding = Insets::only(4, 16, 12, 16),
                   .expand = true}
      .build();
}

// ----- Watchlist -----

namespace {

std::string priceOrDash(std::optional<double> v) {
  // A price of zero is taken as no price and shown as a dash, the same as a missing one.
  return v && *v > 0 ? DeskFormat::price(*v) : "-";
}

std::optional<DeskSortKey> numberKey(std::optional<double> v) {
  // A missing number gives no sort key, so it is not ranked as if it were zero. A real zero does
  // get a key, though priceOrDash shows it as a dash.
  if (!v) return std::nullopt;
  return DeskSortKey{*v};
}

}  // namespace

Gtk::Widget* homeWatchlistPanel(const ui::BuildContext& ctx) {
  Gtk::Widget* actions = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const WatchlistsState& lists = c.watch(watchlistsProvider);
    const std::optional<std::string>& id = c.watch(selectedWatchlistIdProvider);
    const std::vector<Watchlist>* all = lists.value();
    // With fewer than two lists there is nothing to choose between. The check also makes sure that
    // front() below has a list to read.
    if (all == nullptr || all->size() < 2) return ui::gap(0);
    // Until a list has been picked, the dropdown shows the first one as its choice.
    const std::string current = id ? *id : all->front().id;
    std::vector<DeskOption<std::string>> options;
    for (const auto& w : *all) options.push_back({.value = w.id, .label = w.name});
    auto* container = &c.container();
    auto* dd = DeskDropdown<std::string>{
        .options = options, .selected = current, .onChanged = [container](const std::string& v) {
          container->notifier(selectedWatchlistIdProvider).set(v);
        }}.build();
    // In GTK -1 clears a fixed size request, so the dropdown asks for the width of its content
    // again, and the holder below works from that.
    dd->set_size_request(-1, -1);
    // As wide as its choice, up to 160.
    return ui::named(deskHeldToWidth(dd, 160), "home-watchlist-pick");
  });
  // The rows change in place on a push; the table is built again when the list's length changes.
  Gtk::Widget* body = homeFitted(ctx, [](ui::BuildContext& c, HomeBodySize size) -> Gtk::Widget* {
    auto* container = &c.container();
    const bool wide = size.width >= 430;
    // Kept for the builder, since how many rows to show depends on the length of the list as well,
    // which is known only there.
    const double height = size.height;
    return homeRowsRegion<HomeWatchRow>(
        c,
        [](ui::BuildContext& cc) {
          const WatchlistsState& lists = cc.watch(watchlistsProvider);
          const std::optional<std::string>& id = cc.watch(selectedWatchlistIdProvider);
          // The value is not used. Watching it is the point: a change of the selected list runs
          // this selection again.
          cc.watch(selectedWatchlistProvider);
          const WatchlistItemsState& items = cc.watch(watchlistProvider);
          // Items loaded earlier stay on show when a refresh fails; only a failure with nothing to
          // show becomes the error.
          if (items.hasError() && items.value() == nullptr)
            return HomeRows<HomeWatchRow>{.kind = HomeRowsKind::error};
          // Lists are still loading, or there are lists but none is selected yet; in both cases an
          // id is still expected, and the items so far are not taken as the answer. With no lists
          // at all no id will come, so the items are let through and the panel can say that it has
          // no stocks.
          const bool listsPending =
              lists.isLoading() || (lists.value() != nullptr && !lists.value()->empty());
          if (items.value() == nullptr || (!id && listsPending)) return HomeRows<HomeWatchRow>{};
          // The provider's list is read only, so a copy is sorted. Items with the same position
          // keep their order.
          std::vector<WatchlistItem> sorted = *items.value();
          std::stable_sort(sorted.begin(), sorted.end(),
                           [](const auto& a, const auto& b) { return a.position < b.position; });
          // The watched stocks only: a push looks up a few symbols, not the whole market.
          std::map<std::string, const StockModel*> bySymbol;
          // The watched symbols go in first without a stock, and one pass over the market then
          // fills them in. The pointers lead into the provider's list and are used up before this
          // function returns.
          for (const auto& item : sorted) bySymbol.emplace(item.symbol, nullptr);
          const std::vector<StockModel>* stocks = stocksOf(cc.watch(stockProvider));
          if (stocks != nullptr && !bySymbol.empty()) {
            for (const auto& s : *stocks) {
              auto it = bySymbol.find(s.symbol);
              // If the market lists a symbol twice, the first one counts.
              if (it != bySymbol.end() && it->second == nullptr) it->second = &s;
            }
          }
          HomeRows<HomeWatchRow> v{.kind = HomeRowsKind::rows};
          for (const auto& item : sorted) {
            // The key is certain to be there, as the map was filled from these same items. Its
            // pointer is null for a symbol that the market list does not have, or while that list
            // has not loaded.
            v.rows.push_back(homeWatchRow(item, bySymbol[item.symbol]));
          }
          // The number of rows is the shape here because the builder works out from it how many
          // rows the table shows. A new price keeps the table; an added or removed stock builds it
          // again.
          v.shape = static_cast<int>(v.rows.size());
          return v;
        },
        [container, wide, height](const HomeRows<HomeWatchRow>& v) -> Gtk::Widget* {
          if (v.kind == HomeRowsKind::error) {
            return DeskError{
                .onRetry = [container] { container->notifier(watchlistProvider).refresh(); },
                .compact = true}
                .build();
          }
          if (v.kind == HomeRowsKind::loading) return HomeTableSkeleton{7, 38}.build();
          // Dealt with here and not by the table, which is why homeTable gets no function for an
          // empty one further down. The message takes the whole body and offers to add stocks.
          if (v.rows.empty()) {
            return DeskEmpty{.icon = "bookmark",
                             .title = "No stocks",
                             .actionLabel = std::string("Add stocks"),
                             .onAction = [] { WatchlistRoute{}.push(); },
                             .compact = true}
                .build();
          }
          const DeskPalette& p = DeskPalette::of();
          std::vector<DeskColumn<HomeWatchRow>> cols{
              {.label = "Stock",
               .sortKey = [](const HomeWatchRow& r) { return DeskSortKey{r.symbol}; },
               .cell =
                   [wide](const HomeWatchRow& r) {
                     return HomeSymbolCell{
                         .symbol = r.symbol,
                         .name = wide ? std::optional<std::string>(r.name) : std::nullopt};
                   }},
              {.label = "LTP",
               .width = wide ? 76.0 : 70.0,
               .numeric = true,
               .sortKey = [](const HomeWatchRow& r) { return numberKey(r.ltp); },
               .cell = [](const HomeWatchRow& r) { return HomeNum{priceOrDash(r.ltp)}; }},
              {.label = "Ch %",
               .width = 74,
               .numeric = true,
               .sortKey = [](const HomeWatchRow& r) { return numberKey(r.changePercent); },
               .cell = [&p](const HomeWatchRow& r) -> DeskCellOneOf<DeskChangePill, HomeNum> {
                 // The column has two kinds of cell: a muted dash for a stock without a change and
                 // the pill for the others. A plain pill would have no figure to show.
                 if (!r.changePercent) return HomeNum{"-", p.textMuted};
                 return changePill(r.changePercent);
               }},
              {.label = "High",
               .width = wide ? 72.0 : 64.0,
               .numeric = true,
               .sortKey = [](const HomeWatchRow& r) { return numberKey(r.high); },
               .cell =
                   [](const HomeWatchRow& r) {
                     return HomeNum{priceOrDash(r.high), std::nullopt, true};
                   }},
              {.label = "Low",
               .width = wide ? 72.0 : 64.0,
               .numeric = true,
               .sortKey = [](const HomeWatchRow& r) { return numberKey(r.low); },
               .cell =
                   [](const HomeWatchRow& r) {
                     return HomeNum{priceOrDash(r.low), std::nullopt, true};
                   }}};
          const int n = static_cast<int>(v.rows.size());
          // This panel has no limit of its own, so the whole list is offered and the height alone
          // decides how many rows show.
          return homeTable<HomeWatchRow>(std::move(cols), v.rows, homeFitRows(n, height), {},
                                         [](const HomeWatchRow& r) { return r.symbol; });
        });
  });
  return DeskPanel{.title = "Watchlist",
                   .actions = {actions},
                   .onViewAll = [] { WatchlistRoute{}.push(); },
                   .child = body,
                   .padding = Insets::all(0),
                   .expand = true}
      .build();
}

// ----- Portfolio -----

namespace {

struct HomeHoldingLine {
  std::string symbol;
  double units = 0;
  double value = 0;
  double changePercent = 0;
  // When set, the price is the last close and not one of today, so the row shows those words in
  // place of a percent change.
  bool lastClose = false;
  bool operator==(const HomeHoldingLine&) const = default;
};

struct HomePortfolioSummary {
  double value = 0;
  double dayChange = 0;
  double dayPercent = 0;
  double profit = 0;
  double profitPercent = 0;
  double invested = 0;
  // Counts the holdings in full, while lines stops at the caller's limit: with 12 holdings and a
  // limit of 5, the label says 12 stocks over 5 rows.
  int count = 0;
  std::vector<HomeHoldingLine> lines;
  bool missingBuyPrice = false;
  bool pricesLoading = false;
  bool operator==(const HomePortfolioSummary&) const = default;
};

// What the panel shows, worked out from the chosen style's providers. The frame and the kind of
// body change only with `kind` and `title`; a push changes `summary` alone.
struct HomePortfolioState {
  enum class Kind { loading, firstRun, classicError, freshError, body } kind = Kind::loading;
  std::optional<std::string> title;
  // Filled only for the body kind; the other kinds leave it at its defaults. The regions compare
  // pieces of this state and not the whole: the frame its kind and title, the figures the summary,
  // the rows the lines.
  HomePortfolioSummary summary;
};

HomePortfolioState classicState(ui::BuildContext& c, int limit) {
  using Kind = HomePortfolioState::Kind;
  const AppState<PortfolioItems>& items = c.watch(portfolioProvider);
  const AppState<PortfolioSummary>& totals = c.watch(portfolioSummaryProvider);
  const std::optional<Portfolio>& selected = c.watch(selectedPortfolioProvider);
  std::optional<std::string> title;
  if (selected) title = selected->name;
  // A failure of either source is enough for the error, and it is tested before missing data so
  // that it does not look like loading. The title goes along, so the frame still says which
  // portfolio it is.
  if (items.isError() || totals.isError()) return {.kind = Kind::classicError, .title = title};
  if (items.data() == nullptr || totals.data() == nullptr) return {.kind = Kind::loading};
  std::vector<const PortfolioItem*> held;
  // Holdings that were sold off have no units left and do not count. A portfolio with nothing but
  // those is shown as having no holdings.
  for (const auto& i : *items.data()) {
    if (i.currentUnits > 0) held.push_back(&i);
  }
  // The largest value comes first, so the lines taken below are the top holdings. Pointers are
  // sorted and not copies of the items; they are valid while the provider's list is, which covers
  // this call.
  std::stable_sort(held.begin(), held.end(),
                   [](const auto* a, const auto* b) { return a->currentValue > b->currentValue; });
  if (held.empty()) return {.kind = Kind::firstRun, .title = title};
  const PortfolioSummary& t = *totals.data();
  HomePortfolioState state{.kind = Kind::body, .title = title};
  // The totals come from the summary provider and are not added up from the lines, which may leave
  // holdings out.
  state.summary = {.value = t.currentValue,
                   .dayChange = t.todaysGain,
                   .dayPercent = homeDayPercent(t.currentValue, t.todaysGain),
                   .profit = t.estimatedGainLoss,
                   .profitPercent = t.gainLossPercentage,
                   .invested = t.investment,
                   .count = static_cast<int>(held.size())};
  for (std::size_t i = 0; i < held.size() && static_cast<int>(i) < limit; ++i) {
    // A line of this style is not marked as a last close, so it has a percent figure.
    state.summary.lines.push_back({held[i]->symbol, held[i]->currentUnits, held[i]->currentValue,
                                   held[i]->changePercentage, false});
  }
  return state;
}

HomePortfolioState freshState(ui::BuildContext& c, int limit) {
  using Kind = HomePortfolioState::Kind;
  const LiveList<Portfolio>& portfolios = c.watch(portfolioListProvider);
  // Waiting counts as loading only while there is neither a list nor an error. A list that is
  // already there stays in use during a refresh.
  if (!portfolios.current && portfolios.waiting && !portfolios.error)
    return {.kind = Kind::loading};
  // A list that could not be read is not an empty one.
  if (portfolios.error && !portfolios.current) return {.kind = Kind::freshError};
  // A list that is missing though nothing is under way is treated like an empty one: the panel
  // offers to set up a portfolio.
  if (!portfolios.current || portfolios.current->empty()) return {.kind = Kind::firstRun};
  const LiveList<StockTransaction>& tx = c.watch(activeTransactionsProvider);
  // Asked before the test for an empty portfolio. Otherwise a portfolio whose transactions are
  // still on their way could be shown as having no holdings.
  if (!tx.current && tx.waiting) return {.kind = Kind::loading};
  if (c.watch(isPortfolioEmptyProvider)) return {.kind = Kind::firstRun};
  const std::optional<Portfolio>& active = c.watch(activePortfolioProvider);
  const PortfolioTotals& t = c.watch(portfolioTotalsProvider);
  const std::vector<Holding>& open = c.watch(openHoldingsProvider);
  HomePortfolioState state{.kind = Kind::body};
  if (active) state.title = active->name;
  // Profit is measured against what was invested: 1500 on 20000 gives 7.5 percent, and nothing
  // invested gives 0 without a division by zero. Prices count as loading only if there are open
  // holdings that wait for one.
  state.summary = {.value = t.marketValue,
                   .dayChange = t.dayChange,
                   .dayPercent = homeDayPercent(t.marketValue, t.dayChange),
                   .profit = t.unrealisedPnl,
                   .profitPercent = t.invested > 0 ? t.unrealisedPnl / t.invested * 100 : 0,
                   .invested = t.invested,
                   .count = static_cast<int>(open.size()),
                   .missingBuyPrice = t.anyMissingPrice,
                   .pricesLoading = t.allUnpriced && !open.empty()};
  for (std::size_t i = 0; i < open.size() && static_cast<int>(i) < limit; ++i) {
    state.summary.lines.push_back({open[i].symbol, open[i].units, open[i].currentValue(),
                                   open[i].changePct, open[i].isLastClose});
  }
  return state;
}

HomePortfolioState portfolioStateOf(ui::BuildContext& c, int limit) {
  // Only the providers of the chosen style are watched. The frame, the figures and the rows each
  // call this and keep the piece they show, so a price push is worked out for each of them but
  // changes widgets only where that piece differs.
  return c.watch(portfolioStyleProvider) == PortfolioStyle::classic ? classicState(c, limit)
                                                                    : freshState(c, limit);
}

Gtk::Widget* portfolioFrame(const std::optional<std::string>& title, Gtk::Widget* child,
                            ProviderContainer* container) {
  // Without a title there is no line over the heading; the loading frame is built that way.
  std::optional<std::string> eyebrow;
  if (title) eyebrow = homePortfolioEyebrow(*title);
  return DeskPanel{.title = "Portfolio",
                   .eyebrow = eyebrow,
                   .onViewAll = [container] { openPortfolio(*container); },
                   .child = child,
                   .padding = Insets::only(4, 16, 12, 16),
                   .expand = true}
      .build();
}

Gtk::Widget* portfolioLoading() {
  auto bar = [](double w, double h) {
    auto* b = DeskSkeleton{.width = w, .height = h}.build();
    b->set_halign(Gtk::ALIGN_START);
    return b;
  };
  return ui::column({bar(70, 9), ui::gap(10), bar(180, 24), ui::gap(18),
                     ui::row({ui::expanded(DeskSkeleton{.height = 30}.build()), ui::gap(16),
                              ui::expanded(DeskSkeleton{.height = 30}.build()), ui::gap(16),
                              ui::expanded(DeskSkeleton{.height = 30}.build())}),
                     ui::gap(18), DeskSkeleton::rows(4, 36)});
}

Gtk::Widget* portfolioFirstRun(ProviderContainer* container) {
  return DeskEmpty{.icon = "briefcase",
                   .title = "No holdings",
                   .actionLabel = std::string("Set up portfolio"),
                   .onAction = [container] { openPortfolio(*container); }}
      .build();
}

// A holding row's widgets that take new figures.
struct HoldingRowParts {
  Gtk::Widget* units = nullptr;
  Gtk::Widget* value = nullptr;
  Gtk::Widget* percent = nullptr;  // none while the price is the last close
};

AppTextStyle holdingPercentStyle(double change) {
  const DeskPalette& p = DeskPalette::of();
  return DeskText::numberSmall(p, p.change(change)).weight(600);
}

Gtk::Widget* holdingRow(const HomeHoldingLine& line, HoldingRowParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  // Starts from empty pointers, so percent stays null for a last close and the update knows that
  // there is no figure to write.
  parts = HoldingRowParts{};
  if (!line.lastClose) {
    // Placed in its fixed slot: a change of another width redraws it.
    parts.percent =
        ui::placedText(DeskFormat::percent(line.changePercent),
                       holdingPercentStyle(line.changePercent), {.align = ui::TextAlign::end});
  }
  // Both kinds go into the same 58-pixel slot, so the values of the rows end at one line whether
  // or not a row has a percent.
  Gtk::Widget* slot = line.lastClose ? ui::text("Last close", DeskText::caption(p)) : parts.percent;
  parts.units = ui::placedText(homeUnitsText(line.units), DeskText::caption(p));
  auto* texts = ui::column(
      {ui::text(line.symbol, DeskText::title(p).size(13), {.maxLines = 1}), parts.units});
  texts->set_valign(Gtk::ALIGN_CENTER);
  // One line, so a figure: a new value of the width shown only redraws (a label that may wrap
  // would lay out the whole body again on every price).
  parts.value = ui::figureText(homeRupees(line.value), DeskText::number(p), {.maxLines = 1});
  // The symbol, the badge and the handler are fixed here, so a row belongs to one stock for as
  // long as it exists. The update therefore turns down a list whose symbols have moved.
  return ui::sized(
      deskHover(ui::row({DeskSymbolBadge{.symbol = line.symbol, .size = 24}.build(), ui::gap(10),
                         ui::expanded(texts), parts.value, rightIn(slot, 58)}),
                {.onTap = [symbol = line.symbol] { openStock(symbol); },
                 .borderRadius = 6,
                 .padding = Insets::symmetric(4, 0)}),
      -1, 36);
}

// The panel's figures' widgets that take new values.
struct FigureParts {
  // These two decide which widgets exist: the pill is missing while prices load, and the warning
  // line is there only if a buy price is missing. A change of either needs a new build.
  bool pricesLoading = false, missingBuyPrice = false;
  Gtk::Widget* value = nullptr;
  Gtk::Widget* pill = nullptr;
  std::array<DeskPv3StatParts, 3> stats;
  // Null if no label was found in the section heading; showFigures then refuses and the figures
  // are built again.
  Gtk::Widget* count = nullptr;
};

// Used by the build and the update alike, so labels, formats and colours cannot come apart. The
// order is fixed, as widget set i takes stat i.
std::array<DeskStat, 3> portfolioStats(const HomePortfolioSummary& s) {
  const DeskPalette& p = DeskPalette::of();
  return {
      DeskStat{
          .label = "Today", .value = homeSignedRupees(s.dayChange), .color = p.change(s.dayChange)},
      DeskStat{.label = "Profit",
               .value = homeSignedRupees(s.profit),
               .sub = DeskFormat::percent(s.profitPercent),
               .subColor = p.change(s.profit),
               .color = p.change(s.profit)},
      DeskStat{.label = "You paid", .value = homeRupees(s.invested)}};
}

std::string holdingCountText(int count) {
  // One holding reads 1 stock; other counts, zero included, take the plural.
  return std::to_string(count) + (count == 1 ? " stock" : " stocks");
}

// The value, the three figures and the section label.
Gtk::Widget* portfolioFigures(const HomePortfolioSummary& s, FigureParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  // Forgets the widgets of the build before, so that the pill is null when this build leaves it
  // out, and notes the two conditions the new widgets are made for.
  parts = FigureParts{.pricesLoading = s.pricesLoading, .missingBuyPrice = s.missingBuyPrice};
  parts.value = ui::figureText(s.pricesLoading ? "Prices loading" : homeRupees(s.value),
                               DeskText::numberLarge(p).size(24), {.maxLines = 1});
  ui::Children valueRow{parts.value};
  // Until there are prices the value is not known, so a percent for the day would have nothing to
  // refer to, and the pill is left out.
  if (!s.pricesLoading) {
    valueRow.push_back(ui::gap(10));
    parts.pill = DeskChangePill{.value = s.dayPercent, .showArrow = true, .compact = false}.build();
    valueRow.push_back(parts.pill);
  }
  const std::array<DeskStat, 3> stats = portfolioStats(s);
  ui::Children statRow;
  for (std::size_t i = 0; i < stats.size(); ++i) {
    Gtk::Widget* w = deskPv3Stat(stats[i], parts.stats[i]);
    w->set_hexpand(true);
    statRow.push_back(w);
  }
  ui::Children col{
      ui::text("Current value", DeskText::overline(p)),
      ui::row(valueRow),
      ui::gap(12),
      ui::row(statRow, {.cross = ui::CrossAxis::start}),
  };
  if (s.missingBuyPrice) {
    col.push_back(ui::gap(8));
    col.push_back(
        ui::row({ui::icon("triangle-alert", 12, p.warning), ui::gap(6),
                 ui::expanded(ui::text("Some buy prices missing",
                                       DeskText::caption(p).color(p.warning), {.maxLines = 1}))}));
  }
  col.push_back(ui::gap(12));
  col.push_back(line(p));
  col.push_back(ui::gap(12));
  Gtk::Widget* section =
      HomeSectionLabel{.label = "Top holdings", .trailing = holdingCountText(s.count)}.build();
  // The trailing count is the last label in the section heading, found in the same way as the
  // stock count of the breadth header.
  if (auto labels = live::all<Gtk::Label>(section); !labels.empty()) parts.count = labels.back();
  col.push_back(section);
  return ui::column(col);
}

bool showFigures(FigureParts& parts, const HomePortfolioSummary& s) {
  // The conditions must be those of the last build, since otherwise the pill or the warning line
  // would be missing or left over.
  if (s.pricesLoading != parts.pricesLoading || s.missingBuyPrice != parts.missingBuyPrice ||
      parts.count == nullptr) {
    return false;
  }
  const std::array<DeskStat, 3> stats = portfolioStats(s);
  for (std::size_t i = 0; i < stats.size(); ++i) {
    // A stat that cannot be changed in place ends the update. Those already written do not matter,
    // as the whole block is then built again.
    if (!deskPv3ShowStat(parts.stats[i], stats[i])) return false;
  }
  // While prices load, the place of the value holds words and there is no pill, so both are left
  // alone.
  if (!s.pricesLoading) {
    live::setText(parts.value, homeRupees(s.value));
    if (parts.pill == nullptr ||
        !DeskChangePill{.value = s.dayPercent, .showArrow = true, .compact = false}.update(
            *parts.pill)) {
      return false;
    }
  }
  live::setText(parts.count, holdingCountText(s.count));
  return true;
}

Gtk::Widget* portfolioBody(const ui::BuildContext& ctx, int limit) {
  // The figures and the rows below select with the same function, so they agree on the portfolio
  // and the limit.
  auto summaryOf = [limit](ui::BuildContext& c) { return portfolioStateOf(c, limit).summary; };
  auto figureParts = std::make_shared<FigureParts>();
  Gtk::Widget* figures = ui::viewRegion(
      ctx, summaryOf,
      [figureParts](const HomePortfolioSummary& s) { return portfolioFigures(s, *figureParts); },
      [figureParts](Gtk::Widget&, const HomePortfolioSummary& s) {
        return showFigures(*figureParts, s);
      });
  // The rows open their stocks: rows of other symbols are built again, new prices are not.
  Gtk::Widget* lines = homeFitted(ctx, [summaryOf](ui::BuildContext& c, HomeBodySize) {
    struct Rows {
      std::vector<HomeHoldingLine> shown;
      std::vector<HoldingRowParts> parts;
    };
    // Made anew for each size, together with the rows it describes.
    auto rows = std::make_shared<Rows>();
    // The size is not used: the number of rows comes from the limit, and homeFitted cuts off what
    // is too tall. This selection keeps only the lines, so a change in the totals alone does not
    // reach the rows.
    return ui::viewRegion(
        c, [summaryOf](ui::BuildContext& cc) { return summaryOf(cc).lines; },
        [rows](const std::vector<HomeHoldingLine>& lines) {
          rows->shown = lines;
          // The list gets its full length before the loop, and each row then fills its own entry.
          rows->parts.assign(lines.size(), HoldingRowParts{});
          ui::Children list;
          for (std::size_t i = 0; i < lines.size(); ++i)
            list.push_back(holdingRow(lines[i], rows->parts[i]));
          return ui::column(list);
        },
        [rows](Gtk::Widget&, const std::vector<HomeHoldingLine>& lines) {
          if (lines.size() != rows->shown.size()) return false;
          for (std::size_t i = 0; i < lines.size(); ++i) {
            // The whole list is compared before anything is written, so a refusal leaves no mix of
            // old and new rows. A row whose price turns into a last close, or back, needs another
            // widget in its slot, so that counts as a difference too.
            if (lines[i].symbol != rows->shown[i].symbol ||
                lines[i].lastClose != rows->shown[i].lastClose) {
              return false;
            }
          }
          for (std::size_t i = 0; i < lines.size(); ++i) {
            const HoldingRowParts& part = rows->parts[i];
            live::setText(part.units, homeUnitsText(lines[i].units));
            live::setText(part.value, homeRupees(lines[i].value));
            // A row that shows the last close has no percent figure to write to.
            if (part.percent != nullptr) {
              live::setText(part.percent, DeskFormat::percent(lines[i].changePercent));
              live::setStyle(part.percent, holdingPercentStyle(lines[i].changePercent));
            }
          }
          // Kept for the next comparison. Symbols and last-close marks are the same as before at
          // this point; the figures are the new ones.
          rows->shown = lines;
          return true;
        });
  });
  return ui::column({figures, ui::gap(4), ui::expanded(lines)});
}

}  // namespace

Gtk::Widget* homePortfolioPanel(const ui::BuildContext& ctx, int limit) {
  using Kind = HomePortfolioState::Kind;
  ProviderContainer* container = &ctx.container();
  // The frame and the kind of body; a push that only moves prices leaves them as they are.
  return ui::viewRegion(
      ctx,
      [limit](ui::BuildContext& c) {
        // The summary is worked out and then left behind. Only the kind and the title are
        // compared, so a price push gives an equal pair and the frame stays; the regions inside
        // the body take the new figures.
        HomePortfolioState state = portfolioStateOf(c, limit);
        return std::make_pair(state.kind, state.title);
      },
      [container, limit, ctx](const std::pair<Kind, std::optional<std::string>>& v) {
        // There is no update function in this region: another kind or another title builds the
        // frame and its body from scratch.
        const auto& [kind, title] = v;
        Gtk::Widget* frame = nullptr;
        switch (kind) {
          case Kind::loading:
            frame = portfolioFrame(std::nullopt, portfolioLoading(), container);
            break;
          case Kind::firstRun:
            frame = portfolioFrame(title, portfolioFirstRun(container), container);
            break;
          case Kind::classicError:
            frame = portfolioFrame(
                title,
                DeskError{
                    .onRetry = [container] { container->notifier(portfolioProvider).refresh(); },
                    .compact = true}
                    .build(),
                container);
            break;
          case Kind::freshError:
            frame = portfolioFrame(
                std::nullopt,
                DeskError{.onRetry = [container] { container->invalidate(portfolioListProvider); },
                          .compact = true}
                    .build(),
                container);
            break;
          case Kind::body:
            frame = portfolioFrame(title, portfolioBody(ctx, limit), container);
            break;
        }
        // The classic panel brings the stored holdings in line with the transactions once a run,
        // as the classic page does, after it is first shown: also while it shows no holdings
        // yet, as the stored ones may be missing or stale.
        if (container->read(portfolioStyleProvider) == PortfolioStyle::classic) {
          // Posted and not called, so the sync starts after this build has returned and not in the
          // middle of it. It is tied to the frame that was just built.
          postToMainLoop(widgetLifetime(frame),
                         [container] { ClassicHoldingsSync::run(*container); });
        }
        return frame;
      });
}

// ----- News -----

namespace {

Gtk::Widget* newsGrid(int columns, const ui::Children& children) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  // A single column has lines between its items, one fewer than there are items, and none above
  // the first. Several columns are set apart by space alone.
  if (columns <= 1) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (i > 0) {
        rows.push_back(ui::padding(ui::divider({.thickness = 1, .color = hairline(p)}),
                                   Insets::symmetric(8, 0)));
      }
      rows.push_back(children[i]);
    }
  } else {
    // Fills the rows from left to right: five items in two columns make rows of items 0 and 1, 2
    // and 3, then 4 and an empty cell. There are at least two columns in this branch, so the step
    // moves the loop on.
    for (std::size_t start = 0; start < children.size(); start += columns) {
      // Equal cells 8 px apart, whatever their texts ask for; a missing cell stays empty.
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row->set_homogeneous(true);
      for (int k = 0; k < columns; ++k) {
        const std::size_t i = start + k;
        Gtk::Widget* cell = i < children.size() ? children[i] : ui::column({});
        cell->set_valign(Gtk::ALIGN_START);
        row->pack_start(*cell, true, true);
      }
      row->show();
      rows.push_back(row);
    }
  }
  auto* grid = ui::column(rows);
  grid->set_valign(Gtk::ALIGN_START);
  return grid;
}

Gtk::Widget* newsItem(ui::PageHost* host, const NewsModel& news) {
  const DeskPalette& p = DeskPalette::of();
  std::string caption = news.sourceLabel() + "  \u00b7  " + news.relativeTime();
  if (news.symbol) {
    // The symbol is trimmed of blanks, and one made up of blanks adds nothing, not even the dot.
    // For " ABC " the first letter is at 1 and the last at 3, so three characters are taken from
    // position 1.
    const auto a = news.symbol->find_first_not_of(" \t\n");
    if (a != std::string::npos) {
      caption +=
          "  \u00b7  " + news.symbol->substr(a, news.symbol->find_last_not_of(" \t\n") - a + 1);
    }
  }
  auto* content = ui::column(
      {ui::text(caption, DeskText::caption(p), {.maxLines = 1}), ui::gap(3),
       ui::text(news.title, DeskText::body(p).weight(500).height(1.35), {.maxLines = 2})});
  // The handler has its own copy of the news item, so a click still opens the right one after the
  // provider has replaced its list.
  return deskHover(content, {.onTap =
                                 [host, news] {
                                   // A context without a page host has no overlay to open the item
                                   // in, so the click does nothing.
                                   if (host != nullptr) openNewsItem(host->overlay(), host, news);
                                 },
                             .borderRadius = 8,
                             .padding = Insets::symmetric(8, 9),
                             .name = "home-news-item"});
}

Gtk::Widget* newsItemSkeleton() {
  auto bar = [](std::optional<double> w) {
    // A given width makes a low bar for the caption, set to the left. No width makes a taller bar
    // that fills the line, as the first line of a title does.
    auto* b = DeskSkeleton{.width = w, .height = w ? 9.0 : 12.0, .radius = 6}.build();
    if (w) b->set_halign(Gtk::ALIGN_START);
    return b;
  };
  auto* last = DeskSkeleton{.width = 180, .height = 12, .radius = 6}.build();
  last->set_halign(Gtk::ALIGN_START);
  return ui::padding(ui::column({bar(110), ui::gap(8), bar(std::nullopt), ui::gap(6), last}),
                     Insets::symmetric(8, 11));
}

}  // namespace

Gtk::Widget* homeNewsPanel(const ui::BuildContext& ctx, int count, int columns) {
  Gtk::Widget* body = ui::consumer(ctx, [count, columns](ui::BuildContext& c) -> Gtk::Widget* {
    // The query with default values is also the key that the retry handler invalidates, so both
    // must stay the same for the retry to reach the list watched here.
    const NewsListState& state = c.watch(newsProvider(NewsQuery{}));
    auto* container = &c.container();
    // Only a failure without a list shows the error; news that was loaded before stays.
    if (state.hasError() && state.value() == nullptr) {
      return DeskError{.onRetry = [container] { container->invalidate(newsProvider(NewsQuery{})); },
                       .compact = true}
          .build();
    }
    // Empty means that the news is still loading and skeletons are shown. A list that loaded
    // without items does not get that far: it returns its message below.
    std::optional<std::vector<NewsModel>> shown;
    if (state.value() != nullptr) {
      const std::vector<NewsModel>& list = *state.value();
      shown.emplace(list.begin(),
                    list.begin() + std::min<std::size_t>(list.size(), std::max(count, 0)));
      if (shown->empty()) {
        return DeskEmpty{.icon = "newspaper", .title = "No news", .compact = true}.build();
      }
    }
    // Cut to the panel's body: what does not fit is not shown, never scrolled to.
    ui::PageHost* host = c.host();
    // The builder keeps its own copy of the items, so another size lays out the same news again
    // without asking the provider.
    return homeFitted(c, [host, shown, count, columns](ui::BuildContext&, HomeBodySize) {
      ui::Children items;
      if (!shown) {
        // As many skeletons as items are wanted, and in the same grid, so the news takes the
        // places that the skeletons held.
        for (int i = 0; i < count; ++i) items.push_back(newsItemSkeleton());
      } else {
        for (const NewsModel& n : *shown) items.push_back(newsItem(host, n));
      }
      return newsGrid(columns, items);
    });
  });
  return DeskPanel{.title = "Latest news",
                   .onViewAll = [] { NewsRoute{}.push(); },
                   .child = body,
                   .padding = Insets::only(0, 8, 8, 8),
                   .expand = true}
      .build();
}

}  // namespace veltaro

/*
 * Builds the desktop page for market indices: a headline strip on top, below it the main and sub
 * indices and, when there is room, the sector moves. The content builder watches two index lists
 * and the measured page width, and hands plain rows and a width to the free functions, which pick
 * what fits and return finished widgets. The measuring wrapper writes the width that the builder
 * watches, so a first layout leads to a second build with the real width. Refreshing needs the
 * provider container that build stores first.
 */
#include "app/features/desk_market/pages/desk_market_indices_page.h"

#include <gtkmm/bin.h>

#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/patch.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/utils/desk_index_rules.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

constexpr const char* kIcon = "chart-line";

using Index = MarketIndexModel;

// Returns without navigating for an index that deskOpensSector rejects, so it can be the handler
// of a whole table in which just some rows lead to a sector page.
void openSector(const Index& i) {
  if (!deskOpensSector(i)) return;
  SectorStocksRoute route;
  route.indexName = i.index;
  route.subIndexId = static_cast<int>(i.id);
  route.push();
}

// Zero and non-finite values give a dash and do not reach the formatter, while negative values do:
// 0 and NaN become "-", and -2.5 is formatted.
std::string valueOrDash(double v, std::string (*format)(std::optional<double>)) {
  return v == 0 || !std::isfinite(v) ? std::string("-") : format(v);
}

std::string compactOrDash(double v) {
  return v > 0 ? DeskFormat::compact(v) : std::string("-");
}

// The first four columns are there at any width; turnover and volume depend on what
// deskIndexColumns finds room for with these rows. The cell functions hold their colours by value
// because they run after this call has returned.
std::vector<DeskColumn<Index>> indexColumns(const std::vector<Index>& rows, double width,
                                            bool sectorNames) {
  const DeskPalette& p = DeskPalette::of();
  const DeskIndexColumns fit = deskIndexColumns(rows, width);
  const Color gain = p.gain, loss = p.loss, neutral = p.neutral, muted = p.textMuted;
  // Turns a plain field getter into a sort key function. The parameter is a function pointer, so
  // the lambdas passed in must capture nothing. Keys are the raw numbers, so a cell that shows a
  // dash still sorts by its value.
  auto key = [](double (*f)(const Index&)) {
    return [f](const Index& i) -> std::optional<DeskSortKey> { return DeskSortKey{f(i)}; };
  };
  std::vector<DeskColumn<Index>> cols{
      {.label = "Index",
       .sortKey = [](const Index& i) -> std::optional<DeskSortKey> { return DeskSortKey{i.index}; },
       .cell = [sectorNames, muted](const Index& i) -> Gtk::Widget* {
         const DeskPalette& pp = DeskPalette::of();
         ui::Children parts{ui::text(sectorNames ? deskSectorName(i.index) : i.index,
                                     DeskText::title(pp).size(13), {.maxLines = 1})};
         // The chevron follows the same test as openSector, so the mark and the navigation have to
         // change together.
         if (deskOpensSector(i)) {
           parts.push_back(ui::gap(4));
           parts.push_back(ui::icon("chevron-right", 13, muted));
         }
         return ui::row(parts);
       }},
      {.label = "Value",
       .width = 90,
       .numeric = true,
       .sortKey = key([](const Index& i) { return i.currentValue; }),
       .cell =
           [](const Index& i) {
             return DeskNum{.text = valueOrDash(i.currentValue, &DeskFormat::price),
                            .emphasized = true};
           }},
      {.label = "Ch",
       .width = 72,
       .numeric = true,
       .sortKey = key([](const Index& i) { return i.change; }),
       .cell =
           [gain, loss, neutral](const Index& i) {
             const Color c = i.change > 0 ? gain : i.change < 0 ? loss : neutral;
             return DeskNum{.text = DeskFormat::signedValue(i.change), .color = c};
           }},
      {.label = "Ch %",
       .width = 78,
       .numeric = true,
       .sortKey = key([](const Index& i) { return deskIndexPerChange(i); }),
       .cell = [](const Index& i) {
         return DeskChangePill{.value = deskIndexPerChange(i), .showArrow = false};
       }}};
  if (fit.turnover) {
    cols.push_back(
        {.label = "Turnover",
         .width = 84,
         .numeric = true,
         .sortKey = key([](const Index& i) { return i.turnover; }),
         .cell = [](const Index& i) { return DeskNum{.text = compactOrDash(i.turnover)}; }});
  }
  if (fit.volume) {
    cols.push_back(
        {.label = "Vol",
         .width = 78,
         .numeric = true,
         .sortKey = key([](const Index& i) { return i.volume; }),
         .cell = [](const Index& i) { return DeskNum{.text = compactOrDash(i.volume)}; }});
  }
  return cols;
}

Gtk::Widget* divider() {
  auto* line = ui::box(nullptr, BoxStyle{.color = DeskPalette::of().hairline()});
  line->set_size_request(1, 44);
  line->set_valign(Gtk::ALIGN_CENTER);
  return ui::padding(line, Insets::symmetric(18, 0));
}

// Money is tested before count, so with both flags set the value is shown as rupees; with neither
// it is shown as a price.
std::string stat(double v, bool count, bool money) {
  if (v == 0 || !std::isfinite(v)) return "-";
  if (money) return DeskFormat::rupees(v);
  if (count) return DeskFormat::compact(v);
  return DeskFormat::price(v);
}

// Exactly `width` wide whatever its child would like: the strip's lead block, whose figure is
// scaled down to the room it leaves rather than widening it.
class FixedWidth : public Gtk::Bin, public ui::Patchable {
 public:
  FixedWidth(Gtk::Widget* child, int width)
      : Glib::ObjectBase("VeltaroIndicesFixedWidth"), width_(width) {
    set_has_window(false);
    add(*child);
    show();
  }
  // Takes over the width of a freshly built twin, so this widget can stay in place. The child is
  // not touched here. A widget of another type or an equal width returns early and causes no new
  // layout pass.
  void takeFrom(Gtk::Widget& fresh) override {
    auto* from = dynamic_cast<FixedWidth*>(&fresh);
    if (from == nullptr || from->width_ == width_) return;
    width_ = from->width_;
    queue_resize();
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    // Equal minimum and natural widths keep the child's wishes out of the parent's layout; the
    // child is not even asked.
    minimum = natural = width_;
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    minimum = natural = width_;
  }
  // The width offered is ignored and the child is measured at width_, because that is the width
  // this widget requests. Without a child the height is zero.
  void get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_height_for_width(width_, minimum, natural);
    }
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    get_preferred_height_for_width_vfunc(width_, minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) child->size_allocate(allocation);
  }

 private:
  int width_;
};

Gtk::Widget* stripFor(const Index& i, double width) {
  const DeskPalette& p = DeskPalette::of();
  const DeskStripParts parts = deskStripParts(i, width);
  auto* price = Gtk::make_managed<DeskFitText>(DeskFormat::price(i.currentValue),
                                               DeskText::numberHero(p).size(28), false);
  auto* lead = ui::column({ui::text("NEPSE", DeskText::overline(p)),
                           ui::row({ui::named(price, "desk-nepse-value"), ui::gap(10),
                                    DeskChangeText{.value = i.change}.build()},
                                   {.cross = ui::CrossAxis::end}),
                           ui::align(DeskChangePill{.value = deskIndexPerChange(i)}.build(),
                                     ui::Alignment::centerLeft)});
  // The lead keeps requesting 250 px while the stats are expanded to share what is left, so a
  // price with more digits does not shift them.
  ui::Children row{Gtk::make_managed<FixedWidth>(lead, 250)};
  auto add = [&](const std::string& label, const std::string& value) {
    row.push_back(divider());
    row.push_back(ui::expanded(DeskStat{.label = label, .value = value}.build()));
  };
  add("Prev close", stat(i.previousClose, false, false));
  add("Open", stat(i.open, false, false));
  add("High", stat(i.high, false, false));
  add("Low", stat(i.low, false, false));
  if (parts.wide) {
    add("Turnover", stat(i.turnover, false, true));
    add("Vol", stat(i.volume, true, false));
  }
  if (parts.range) {
    row.push_back(divider());
    auto* range = DeskRangeBar{.label = "52W range",
                               .low = i.fiftyTwoWeekLow,
                               .high = i.fiftyTwoWeekHigh,
                               .value = i.currentValue}
                      .build();
    range->set_size_request(static_cast<int>(parts.rangeWidth), -1);
    row.push_back(range);
  }
  return ui::named(ui::row(row), "desk-nepse-strip");
}

// Draws a row per sector with a bar that grows from a centre line, right for gains and left for
// losses. The rows share one scale, so bar lengths can be compared between sectors. Without rows
// the panel has no up and down counts.
Gtk::Widget* sectorMoves(const std::vector<Index>& sectors) {
  const DeskPalette& p = DeskPalette::of();
  const DeskSectorMoves moves = deskSectorMoves(sectors);
  ui::Children actions;
  Gtk::Widget* body = nullptr;
  if (moves.rows.empty()) {
    body = DeskEmpty{.icon = kIcon, .title = "No sectors", .compact = true}.build();
  } else {
    actions = {ui::text(std::to_string(moves.up) + " up", DeskText::numberSmall(p, p.gain)),
               ui::text(std::to_string(moves.down) + " down", DeskText::numberSmall(p, p.loss))};
    ui::Children lines;
    for (const Index& s : moves.rows) {
      const double pct = deskIndexPerChange(s);
      const Color c = (pct > 0 ? p.gain : pct < 0 ? p.loss : p.neutral).withOpacityFactor(0.85);
      const Color centre = p.hairline();
      const double scale = moves.scale;
      auto* bar = ui::paint(
          [pct, c, centre, scale](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
            const double half = w / 2;
            cr->set_source_rgba(centre.red() / 255.0, centre.green() / 255.0, centre.blue() / 255.0,
                                centre.alpha);
            // The centre line is 18 px tall and the bar 12, both centred: at a height of 26 the
            // line runs from 4 to 22 and the bar from 7 to 19.
            cr->rectangle(half - 0.5, (h - 18) / 2, 1, 18);
            cr->fill();
            // A move equal to the scale fills its half less 2 px. With w = 200, scale 3 and pct
            // 1.5 the length is 0.5 * 98 = 49, drawn from 100 to 149; at -1.5 it runs from 51 to
            // 100. The floor of 1 px keeps an unchanged sector visible.
            const double len = std::max(1.0, std::abs(pct) / scale * (half - 2));
            cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
            cr->rectangle(pct >= 0 ? half : half - len, (h - 12) / 2, len, 12);
            cr->fill();
          },
          {.height = 26});
      bar->set_hexpand(true);
      auto* name =
          ui::text(deskSectorName(s.index),
                   DeskText::body(p).size(12).weight(500).color(p.textSecondary), {.maxLines = 1});
      name->set_size_request(150, -1);
      auto* value = ui::text(DeskFormat::percent(pct),
                             DeskText::numberSmall(p).size(12).weight(500).color(p.change(pct)),
                             {.maxLines = 1, .align = ui::TextAlign::end});
      value->set_size_request(58, -1);
      DeskHoverOptions h{.borderRadius = 6};
      // The sector is captured by copy because the loop's rows are local and gone by the time a
      // tap comes. Rows that open nothing get no tap handler.
      if (deskOpensSector(s)) h.onTap = [s] { openSector(s); };
      h.name = "sector-move-" + s.index;
      lines.push_back(deskHover(ui::row({name, ui::gap(8), bar, ui::gap(8), value}), h));
    }
    body = ui::scroll(ui::column(lines));
  }
  return DeskPanel{
      .title = std::string("Sector moves"), .actions = actions, .child = body, .expand = true}
      .build();
}

// Builds one of two tables in the same kind of panel. The primary one is as high as its rows, has
// no open handler and does not use memory; the other expands, is given memory and can open
// sectors.
Gtk::Widget* indexTable(const std::string& title, const std::vector<Index>& rows, bool primary,
                        const std::shared_ptr<DeskMarketTableMemory>& memory, double width) {
  const auto cols = indexColumns(rows, width, !primary);
  Gtk::Widget* table = nullptr;
  if (primary) {
    table =
        DeskTable<Index>{
            .columns = cols, .rows = rows, .rowHeight = 40, .shrinkWrap = true, .hPadding = 14}
            .build();
  } else {
    // If no row opens a sector, the table gets an empty handler. With at least one, the rows share
    // openSector, which drops the taps on the others.
    const bool anySector = std::any_of(rows.begin(), rows.end(), deskOpensSector);
    table = DeskMarketTable<Index>{
        .columns = cols,
        .rows = rows,
        .keyOf = [](const Index& i) { return std::to_string(i.id) + ":" + i.index; },
        .onOpen = anySector ? std::function<void(const Index&)>(openSector)
                            : std::function<void(const Index&)>(),
        .openOnTap = true,
        .rowHeight = 40,
        .empty =
            [] { return DeskEmpty{.icon = kIcon, .title = "No indices", .compact = true}.build(); },
        .hPadding = 14,
        .memory = memory}
                .build();
  }
  return DeskPanel{.title = title,
                   .titleTrailing = DeskCount{.count = static_cast<long long>(rows.size())}.build(),
                   .child = table,
                   .expand = !primary}
      .build();
}

}  // namespace

// The table memory is made once per page and handed to the sub index table of each build, so it
// outlives the widgets that are replaced.
DeskMarketIndicesPage::DeskMarketIndicesPage()
    : memory_(std::make_shared<DeskMarketTableMemory>()) {}

DeskMarketIndicesPage::~DeskMarketIndicesPage() = default;

void DeskMarketIndicesPage::refresh() {
  if (container_ == nullptr) return;
  refreshIndexLists(*container_);
}

Gtk::Widget* DeskMarketIndicesPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Callbacks that use this page are paired with the token, as a widget may call back after the
  // page is gone.
  auto token = lifetime_.token();
  Gtk::Widget* body = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& indices = c.watch(marketIndicesProvider);
    const auto& sectorsState = c.watch(sectorsProvider);
    const int width = c.watch(width_);
    const IndexListPtr* list = indices.data();
    const IndexListPtr* sectorList = sectorsState.data();
    const std::vector<Index> none;
    // No copy is made: the reference binds to the provider's list or to none, which must therefore
    // be a named local. Sectors without data count as an empty list and do not hold back the main
    // indices.
    const std::vector<Index>& sectors = sectorList != nullptr && *sectorList ? **sectorList : none;
    auto retry = [this, token] {
      if (token.alive()) refresh();
    };
    // The error frame appears just when there is no list to show; an error that still carries data
    // goes on to the tables.
    if (list == nullptr || !*list) {
      if (indices.isError())
        return DeskTableFrame{.child = ui::center(DeskError{.onRetry = retry}.build())}.build();
      return DeskTableLoading{.rows = 12}.build();
    }
    const std::vector<Index>& all = **list;
    // An empty list returns here, before the strip index is looked up and dereferenced.
    if (all.empty()) {
      return DeskTableFrame{.child = ui::center(DeskEmpty{.icon = kIcon,
                                                          .title = "No indices",
                                                          .actionLabel = std::string("Retry"),
                                                          .onAction = retry}
                                                    .build())}
          .build();
    }
    // The width is 0 until the first measurement, so the first build assumes 1000, which selects
    // the two column layout.
    const double w = width > 0 ? width : 1000;
    const auto main = deskMainIndices(all);
    const auto nepse = deskStripIndex(all);
    Gtk::Widget* strip = DeskPanel{.child = stripFor(*nepse, w - 32)}.build();
    Gtk::Widget* rest = nullptr;
    // For w = 1212 the 12 px gap leaves 1200, split into 500 and 700, and the tables choose their
    // columns for 468 and 668. The shares repeat the flex values 5 and 7 of the columns box, so
    // both have to change together.
    if (w >= 900) {
      const double left = (w - 12) * 5 / 12;
      const double right = (w - 12) * 7 / 12;
      auto* leftColumn = ui::column({indexTable("Indices", main, true, memory_, left - 32),
                                     ui::gap(12), ui::expanded(sectorMoves(sectors))});
      auto* rightColumn = indexTable("Sub indices", sectors, false, memory_, right - 32);
      // Five parts to seven of the width, whatever the tables would like.
      auto* columns = Gtk::make_managed<DeskColumnsBox>(
          std::vector<DeskColumnWidth>{{.flex = 5}, {.width = 12}, {.flex = 7}});
      columns->setCell(0, leftColumn);
      columns->setCell(2, rightColumn);
      columns->set_name("desk-indices-columns");
      columns->show();
      rest = columns;
    } else {
      // The narrow layout stacks the tables and leaves out the sector moves, whose sectors are
      // still listed as sub indices.
      rest = ui::column({indexTable("Indices", main, true, memory_, w - 32), ui::gap(12),
                         ui::expanded(indexTable("Sub indices", sectors, false, memory_, w - 32))});
    }
    return ui::column({strip, ui::gap(14), ui::expanded(rest)});
  });
  Gtk::Widget* measured = deskMeasured(body, [this, token](int px) {
    if (token.alive()) width_.set(px);
  });
  // A failed refresh keeps the lists under the stale strip.
  Gtk::Widget* staled = deskStaleBody(
      ctx, token, [this] { refresh(); }, measured, indexListsHealth);
  // The frame is a region of its own, so a theme change builds it again.
  Gtk::Widget* frame =
      ui::consumer(ctx, [this, token, staled](ui::BuildContext& c) -> Gtk::Widget* {
        return DeskToolLayout{
            .title = "Market Indices",
            .icon = DeskToolIcon{.icon = kIcon}.build(),
            .actions = {DeskButton{.label = "Sector Heatmap",
                                   .onPressed = [] { SectorHeatmapRoute{}.push(); },
                                   .icon = "layout-grid"}
                            .build(),
                        deskRefreshButton([this, token] {
                          // The button, the retry actions and the stale strip all go through
                          // refresh(), so a change there reaches each of them.
                          if (token.alive()) refresh();
                        })},
            .headerTrailing = DeskMarketFreshness{}.build(c),
            .body = staled,
            .showFilters = false}
            .build();
      });
  return ui::named(frame, "desk-market-indices");
}

}  // namespace veltaro

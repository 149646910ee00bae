/*
 * Shows the live stock list as a map of coloured tiles grouped into sectors, with a breadth card
 * and scope pills above it and a colour legend below. The stock provider and the chosen scope feed
 * one cached grouping, which both the breadth card and the map read, so the two agree on which
 * stocks they cover. Each part of the phone page sits in its own region that watches only what it
 * needs, so a tick touches just the parts whose values changed. The map widget holds the sectors
 * it was last given and lays them out when a draw or a click asks. The painting helpers keep no
 * state between calls, and the desktop layout is handed to a separate page object.
 */
#include "app/features/desk_market/pages/market_heatmap_page.h"

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_market/pages/desk_market_heatmap_page.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market_views/widgets/heatmap_paint.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/market_heatmap.h"
#include "app/features/stock/utils/market_index_utils.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  paint::setColor(cr, c);
}

// Paints in the layout's own coordinates, so the context's origin must be the corner the layout
// was computed from. Groups without room for a caption have an empty label and are skipped, while
// their tiles are still drawn in the second pass.
void paintHeatmap(const Cairo::RefPtr<Cairo::Context>& cr, const HeatmapLayout& layout) {
  const Color tertiary = AppColors::textTertiary();
  // Captions first.
  for (const auto& g : layout.groups) {
    if (g.label.isEmpty()) continue;
    // The colour is chosen from the rounded percent, so a move that rounds to zero gets the
    // neutral colour instead of a gain or loss colour.
    const double p = roundPercent2(g.percent);
    auto pct = heatmapText(cr, heatmapPercentText(g.percent), 9, 700);
    auto name = heatmapText(cr, Glib::ustring(g.name).uppercase(), 9, 700);
    int pw = 0, ph = 0, nw = 0, nh = 0;
    pct->get_pixel_size(pw, ph);
    const double left = g.label.left + 4;
    // Leaves 4 pixels on the left and 2 on the right: a label 100 wide gives 94. The floor at zero
    // matters because the value becomes a Pango width below, where a negative one would mean no
    // limit.
    const double width = std::max(0.0, g.label.width() - 6);
    const double middle = (g.label.top + g.label.bottom) / 2;
    const paint::Room caption{g.label.left, g.label.top, g.label.width(), g.label.height()};
    // The name is measured before any width limit is set, so the fit test sees its full length.
    name->get_pixel_size(nw, nh);
    // The percent is drawn only when the whole name, a gap of 8 and the percent fit. With 94
    // available, a 50 pixel name and a 30 pixel percent need 88 and fit; a 60 pixel name needs 98,
    // so the percent is dropped.
    if (nw + 8 + pw <= width) {
      setColour(cr, p > 0 ? AppColors::gain() : (p < 0 ? AppColors::loss() : tertiary));
      cr->move_to(left + width - pw, middle - ph / 2.0);
      paint::showLayout(cr, pct, &caption);
    }
    // Pango widths are in its own units, hence the scale. Ellipsizing takes effect only once a
    // width is set.
    name->set_width(static_cast<int>(width * PANGO_SCALE));
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->get_pixel_size(nw, nh);
    setColour(cr, tertiary);
    cr->move_to(left, middle - nh / 2.0);
    paint::showLayout(cr, name, &caption);
  }
  // Then the tiles.
  const HeatmapTextMeasure measure = [&cr](const std::string& text, double size, bool bold) {
    // Uses the same text builder and the same two weights as the drawing below, so the sizes used
    // to decide what fits are the sizes that get painted.
    int w = 0, h = 0;
    heatmapText(cr, text, size, bold ? 700 : 500)->get_pixel_size(w, h);
    return HeatmapTextSize{static_cast<double>(w), static_cast<double>(h)};
  };
  for (const auto& t : layout.tiles) {
    const double w = t.rect.width(), h = t.rect.height();
    if (w < 1 || h < 1) continue;
    heatmapRoundedRect(cr, t.rect, 3);
    setColour(cr, Color::argb(HeatmapColors::forPercent(t.tile.percent)));
    cr->fill();
    const HeatmapTileText fit = heatmapTileText(t.tile, w, h, measure);
    // A tile with no room for its symbol stays a plain coloured box.
    if (!fit.showSymbol) continue;
    auto symbol = heatmapText(cr, t.tile.symbol, fit.symbolSize, 700);
    int sw = 0, sh = 0;
    symbol->get_pixel_size(sw, sh);
    cr->set_source_rgb(1, 1, 1);
    const double cx = (t.rect.left + t.rect.right) / 2;
    const double cy = (t.rect.top + t.rect.bottom) / 2;
    const paint::Room tile{t.rect.left, t.rect.top, w, h};
    if (fit.showChange) {
      auto change = heatmapText(cr, heatmapPercentText(t.tile.percent), fit.changeSize, 500);
      int cw = 0, ch = 0;
      change->get_pixel_size(cw, ch);
      // Centres both lines as one block. With a centre of 50, a symbol 14 high and a change 10
      // high, the symbol starts at 38 and the change at 52, ending at 62.
      const double top = cy - (sh + ch) / 2.0;
      cr->move_to(cx - sw / 2.0, top);
      paint::showLayout(cr, symbol, &tile);
      cr->move_to(cx - cw / 2.0, top + sh);
      paint::showLayout(cr, change, &tile);
    } else {
      cr->move_to(cx - sw / 2.0, cy - sh / 2.0);
      paint::showLayout(cr, symbol, &tile);
    }
  }
}

Gtk::Widget* stat(const std::string& label, const std::string& value, Color colour) {
  return ui::column({ui::text(label, AppTextStyle::text10Medium().textTertiary(), {.maxLines = 1}),
                     ui::text(value, AppTextStyle::text14Bold().color(colour), {.maxLines = 1})});
}

Gtk::Widget* breadthCard(const HeatmapBreadth& b) {
  const int total = b.advancing + b.unchanged + b.declining;
  // The breadth and total are captured by value because the bar is painted after this function has
  // returned.
  auto* bar = ui::paint(
      [b, total](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // With no stocks counted the bar stays blank, which also keeps the division below away
        // from zero.
        if (total <= 0) return;
        heatmapRoundedRect(cr, {0, 0, w, h}, h / 2);
        // Clipping to the rounded outline lets the segments be plain rectangles and still gives
        // the bar round ends.
        cr->clip();
        double x = 0;
        const std::pair<int, Color> parts[] = {
            {b.advancing, AppColors::gain()},
            {b.unchanged, Color::argb(HeatmapColors::forPercent(0))},
            {b.declining, AppColors::loss()}};
        for (const auto& [count, colour] : parts) {
          if (count == 0) continue;
          // The width is a double and is multiplied first, so this is not integer division. A bar
          // 200 wide with 30 up, 10 flat and 60 down gets segments of 60, 20 and 120.
          const double width = w * count / total;
          setColour(cr, colour);
          cr->rectangle(x, 0, width, h);
          cr->fill();
          x += width;
        }
      },
      {.height = 6});
  return ui::card(
      ui::column(
          {ui::row({stat("Up", std::to_string(b.advancing), AppColors::gain()), ui::gap(18),
                    stat("Down", std::to_string(b.declining), AppColors::loss()), ui::gap(18),
                    stat("Flat", std::to_string(b.unchanged), AppColors::textSecondary()),
                    ui::spacer(),
                    ui::align(stat("Turnover", "Rs " + MarketIndexUtils::formatTurnover(b.turnover),
                                   AppColors::textPrimary()),
                              ui::Alignment::centerRight)}),
           ui::gap(10), bar}),
      {.radius = 12, .color = AppColors::card(), .padding = Insets::all(12)});
}

Gtk::Widget* legend() {
  auto* bar = ui::paint(
      [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // These stops must match the -3% and +3% texts on either side of the bar.
        heatmapGradientBar(cr, w, h, {-3, 0, 3}, h / 2);
      },
      {.width = 64, .height = 8});
  bar->set_valign(Gtk::ALIGN_CENTER);
  return ui::row({ui::text("-3%", AppTextStyle::text10Medium().textTertiary()), ui::gap(4), bar,
                  ui::gap(4), ui::text("+3%", AppTextStyle::text10Medium().textTertiary())});
}

// The map: keeps its sectors and their layout for its size, so a live tick that changes the
// figures only lays out and paints again, and a click reads the layout it shows.
class HeatmapArea : public Gtk::DrawingArea {
 public:
  explicit HeatmapArea(HeatmapGroups groups) {
    // A drawing area receives button events only if its mask asks for them; without this the click
    // handler would not run.
    add_events(Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_PRESS_MASK);
    set_vexpand(true);
    setGroups(std::move(groups));
    show();
  }

  // Takes a non-null pointer, since it is dereferenced here and again at layout time. The cached
  // layout has to be dropped by hand, because the size check in layout() can't notice new figures
  // at an unchanged size.
  void setGroups(HeatmapGroups groups) {
    groups_ = std::move(groups);
    layout_.reset();
    std::size_t tiles = 0;
    for (const auto& g : *groups_) tiles += g.tiles.size();
    set_tooltip_text("Market heatmap of " + std::to_string(tiles) + " stocks");
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    paintHeatmap(cr, layout());
    return true;
  }
  bool on_button_release_event(GdkEventButton* e) override {
    // Event positions are relative to the widget, the same space the layout starts from at 0,0. A
    // click that hits no tile does nothing.
    if (auto symbol = layout().symbolAt(e->x, e->y)) openStockDetail(*symbol);
    return true;
  }

 private:
  // Gives drawing and clicking the same layout, computed on first need. After a draw at 800 by 600
  // a click reuses it; a resize to 900 by 600 or a call to setGroups makes the next request
  // compute it again.
  const HeatmapLayout& layout() {
    const double w = get_allocated_width(), h = get_allocated_height();
    if (!layout_ || layoutWidth_ != w || layoutHeight_ != h) {
      layout_ = HeatmapLayout::of(*groups_, {0, 0, w, h});
      layoutWidth_ = w;
      layoutHeight_ = h;
    }
    return *layout_;
  }

  HeatmapGroups groups_;
  std::optional<HeatmapLayout> layout_;
  double layoutWidth_ = 0, layoutHeight_ = 0;
};

// What the map part of the page shows, compared by value on every tick.
struct MapView {
  enum class Kind { map, loading, error, empty } kind = Kind::empty;
  HeatmapGroups groups;
  std::string error;  // a first load that failed
  bool operator==(const MapView& o) const {
    // Equal pointers settle the comparison cheaply; otherwise the contents are compared, so a
    // regrouped list with identical figures counts as unchanged. Two null groups are equal, one
    // null is not.
    return kind == o.kind && error == o.error &&
           (groups == o.groups || (groups && o.groups && *groups == *o.groups));
  }
};

}  // namespace

HeatmapGroups MarketHeatmapPage::groups(ui::BuildContext& c) {
  // Both watches come before the cache check, so every region calling this follows the scope and
  // the stock list even when the cached result is returned.
  const HeatmapScope scope = c.watch(scope_);
  const auto& state = c.watch(stockProvider);
  const StockListPtr* data = state.data();
  const StockListPtr stocks = data ? *data : nullptr;
  // Worked out once per list and scope, however many parts of the page read it.
  if (!groups_ || stocks != groupsOf_ || scope != groupsScope_) {
    static const std::vector<StockModel> kEmpty;
    // Without a stock list the grouping is built from an empty one, so callers always get a valid
    // pointer and can test it with empty().
    groups_ = std::make_shared<const std::vector<HeatmapGroup>>(
        MarketHeatmap::build(stocks ? *stocks : kEmpty, limit(scope)));
    // The list is recognised by its pointer, not its contents: a new list object leads to a new
    // grouping even if the figures are the same.
    groupsOf_ = stocks;
    groupsScope_ = scope;
  }
  return groups_;
}

// Defined here, where DeskMarketHeatmapPage is a complete type, as deleting the object held by
// desk_ requires.
MarketHeatmapPage::MarketHeatmapPage() = default;
MarketHeatmapPage::~MarketHeatmapPage() = default;

Gtk::Widget* MarketHeatmapPage::buildDesktop(ui::BuildContext& ctx) {
  // Created on the first desktop build and kept, so later builds reuse the same object.
  if (!desk_) desk_ = std::make_unique<DeskMarketHeatmapPage>();
  return desk_->build(ctx);
}

Gtk::Widget* MarketHeatmapPage::buildPhone(ui::BuildContext& ctx) {
  // The bar is built again only when its subtitle changes, never per tick.
  Gtk::Widget* bar = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const auto& state = c.watch(stockProvider);
        const StockListPtr* data = state.data();
        // True when there is no data, a null list or an empty one. The subtitle is told of loading
        // only in that case, so a reload with stocks already present is not passed on as loading.
        const bool noStocks = !(data && *data && !(*data)->empty());
        const auto& summary = c.watch(marketSummaryStreamProvider);
        const auto& indices = c.watch(marketIndicesProvider);
        const IndexListPtr* list = indices.data();
        const auto nepse = list && *list ? nepseIndexIn(**list) : std::nullopt;
        return liveMarketSubtitle(state.isLoading() && noStocks, isMarketOpen(summary),
                                  marketAsOf(nepse, summary), c.watch(connectionStateProvider));
      },
      [](const std::string& subtitle) {
        return customAppBar({.title = "Market Heatmap", .subtitle = subtitle, .toolbarHeight = 60});
      });
  // The breadth card changes only when its counts or the turnover do, in place.
  Gtk::Widget* breadth = ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) -> std::optional<HeatmapBreadth> {
        const HeatmapGroups g = groups(c);
        // No groups means no value, and the builder below then returns no card at all.
        if (g->empty()) return std::nullopt;
        return HeatmapBreadth::of(*g);
      },
      [](const std::optional<HeatmapBreadth>& b) -> Gtk::Widget* {
        return b ? ui::padding(breadthCard(*b), Insets::only(10, scaled(16), 8, scaled(16)))
                 : nullptr;
      });
  Gtk::Widget* pills = ui::consumer(ctx, [this](ui::BuildContext& c) {
    // Picking a pill sets scope_, which this region, the breadth card and the map all watch, so
    // one tap updates all three.
    const HeatmapScope scope = c.watch(scope_);
    return ui::padding(BIAnimatedPillRow<HeatmapScope>{
                           .options = {kHeatmapScopes.begin(), kHeatmapScopes.end()},
                           .selected = scope,
                           .label = [](const HeatmapScope& s) { return label(s); },
                           .onSelected = [this](const HeatmapScope& s) { scope_.set(s); },
                           .memory = pillMemory_}
                           .build(),
                       Insets::symmetric(16, 6));
  });
  // The map is built once per kind; a tick hands the same map its new sectors.
  Gtk::Widget* map = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        MapView view;
        // Groups are tested before the provider's state, so as long as there are sectors to draw,
        // a reload or an error does not replace the map.
        view.groups = groups(c);
        const auto& state = c.watch(stockProvider);
        // A failed first load says so, with a retry: "No trades yet today" would claim a quiet
        // market that nobody has seen.
        view.kind = !view.groups->empty() ? MapView::Kind::map
                    : state.isLoading()   ? MapView::Kind::loading
                    : state.isError()     ? MapView::Kind::error
                                          : MapView::Kind::empty;
        if (view.kind == MapView::Kind::error) view.error = state.errorValue()->message;
        // Null groups also tell the update function below that the new view is not a map.
        if (view.kind != MapView::Kind::map) view.groups = nullptr;
        return view;
      },
      [container = &ctx.container()](const MapView& view) -> Gtk::Widget* {
        switch (view.kind) {
          case MapView::Kind::map:
            return Gtk::make_managed<HeatmapArea>(view.groups);
          case MapView::Kind::loading:
            return ui::center(ui::spinner());
          case MapView::Kind::error:
            // The retry runs long after this build, so it holds the container's address and not
            // the build context.
            return errorStateWidget(view.error,
                                    [container] { container->notifier(stockProvider).refresh(); });
          case MapView::Kind::empty:
            break;
        }
        return ui::center(
            ui::text("No trades yet today", AppTextStyle::text14Regular().textTertiary()));
      },
      [](Gtk::Widget& shown, const MapView& view) {
        // Same kind: only the map's sectors can differ; another kind is built anew.
        auto* area = dynamic_cast<HeatmapArea*>(&shown);
        // Both tests are needed: the cast fails when a spinner or message is on show, and the
        // groups are null when a map is on show but the new view is another kind.
        if (area == nullptr || !view.groups) return false;
        area->setGroups(view.groups);
        return true;
      });
  map->set_vexpand(true);
  auto* hint = ui::text("Size = turnover · Tap a box to open it",
                        AppTextStyle::text10Regular().textTertiary(),
                        {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::end});
  // Keeps the label's requested width tiny, so on a narrow screen the hint is ellipsized instead
  // of forcing the row wider. The expanded slot still gives it all the space left beside the
  // legend.
  hint->set_width_chars(1);
  Gtk::Widget* body = ui::column({
      breadth,
      pills,
      // The breadth card, the map and the footer keep 16 design units from the sides.
      ui::expanded(ui::padding(map, Insets::symmetric(scaled(16), 4))),
      ui::padding(ui::row({legend(), ui::gap(12), ui::expanded(hint)}),
                  Insets::only(6, scaled(16), 12, scaled(16))),
  });
  return ui::box(ui::column({bar, stockListStaleNotice(ctx, 0), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro

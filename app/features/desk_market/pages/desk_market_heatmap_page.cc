#include "app/features/desk_market/pages/desk_market_heatmap_page.h"

#include <cairomm/context.h>
#include <gtkmm/bin.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/market_views/widgets/heatmap_paint.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

constexpr double kInspectorFrom = 1490;
constexpr const char* kIcon = "layout-grid";
constexpr DeskHeatmapScope kScopes[] = {DeskHeatmapScope::all, DeskHeatmapScope::top10,
                                        DeskHeatmapScope::top20, DeskHeatmapScope::top50,
                                        DeskHeatmapScope::top100};

const StockListPtr* listOf(const AppState<StockListPtr>& state) {
  const auto* data = state.data();
  return data != nullptr && *data ? data : nullptr;
}

// The breadth block's parts that a push changes: the three counts, the bar and the turnover.
struct BreadthParts {
  ui::FigureLabel* up = nullptr;
  ui::FigureLabel* down = nullptr;
  ui::FigureLabel* flat = nullptr;
  Gtk::Widget* bar = nullptr;
  ui::FigureLabel* turnover = nullptr;
  bool complete() const { return up && down && flat && bar && turnover; }
};

std::string countText(const std::optional<HeatmapBreadth>& b, int HeatmapBreadth::*field) {
  return b ? DeskFormat::whole((*b).*field) : "-";
}

std::string turnoverText(const std::optional<HeatmapBreadth>& b) {
  return b ? DeskFormat::rupees(b->turnover) : "-";
}

Gtk::Widget* breadthBar(const std::optional<HeatmapBreadth>& b) {
  return b ? DeskBreadthBar{.up = b->advancing, .flat = b->unchanged, .down = b->declining}.build()
           : DeskSkeleton{.height = 6, .radius = 3}.build();
}

Gtk::Widget* stat(const DeskPalette& p, const std::string& label, const std::string& value,
                  Color color, ui::FigureLabel*& figure) {
  Gtk::Widget* shown =
      ui::figureText(value, DeskText::numberLarge(p, color).size(20), {.maxLines = 1});
  figure = dynamic_cast<ui::FigureLabel*>(shown);
  return ui::column({shown, ui::gap(2), ui::text(label, DeskText::overline(p), {.maxLines = 1})});
}

// Up, down and flat counts, the breadth bar and the shown turnover; "-" without a breadth.
Gtk::Widget* breadthBlock(const std::optional<HeatmapBreadth>& b, BreadthParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* stats = ui::row(
      {ui::expanded(stat(p, "Up", countText(b, &HeatmapBreadth::advancing), p.gain, parts.up)),
       ui::expanded(stat(p, "Down", countText(b, &HeatmapBreadth::declining), p.loss, parts.down)),
       ui::expanded(stat(p, "Flat", countText(b, &HeatmapBreadth::unchanged), p.textSecondary,
                         parts.flat))});
  parts.bar = breadthBar(b);
  Gtk::Widget* figure = ui::figureText(turnoverText(b), DeskText::number(p), {.maxLines = 1});
  parts.turnover = dynamic_cast<ui::FigureLabel*>(figure);
  Gtk::Widget* turnover =
      ui::box(ui::row({ui::text("Turnover", DeskText::label(p).size(12.5), {.maxLines = 1}),
                       ui::spacer(), figure}),
              Desk::surface(p.surfaceAlt, Desk::shape(9), Insets::symmetric(10, 0)));
  turnover->set_size_request(-1, 34);
  if (auto* box = dynamic_cast<Gtk::Container*>(turnover)) {
    for (auto* child : box->get_children()) child->set_valign(Gtk::ALIGN_CENTER);
  }
  return ui::column({stats, ui::gap(12), parts.bar, ui::gap(12), turnover});
}

// Holds the sector list at the tallest it has been in one scope: a sector that stops trading
// leaves its row's place empty at the end of the pane (under the last row, where the pane shows
// nothing) instead of shortening the pane's content. A scrolled pane whose content changes height
// resizes the window it scrolls, which redraws all of the pane it shows; sectors that come and go
// push after push would do that each time.
class TallestSoFar : public Gtk::Bin {
 public:
  explicit TallestSoFar(Gtk::Widget* child) {
    set_has_window(false);
    add(*child);
    show();
  }

 protected:
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    Gtk::Bin::get_preferred_height_vfunc(minimum, natural);
    hold(minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    Gtk::Bin::get_preferred_height_for_width_vfunc(width, minimum, natural);
    hold(minimum, natural);
  }

 private:
  void hold(int& minimum, int& natural) const {
    tallest_ = std::max(tallest_, natural);
    minimum = std::max(minimum, tallest_);
    natural = tallest_;
  }
  mutable int tallest_ = 0;
};

// "-3%", a gradient bar through the heatmap's colours, "+3%".
Gtk::Widget* legend() {
  const DeskPalette& p = DeskPalette::of();
  auto* bar = ui::paint(
      [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        heatmapGradientBar(cr, w, h, {-3, -1.5, -0.4, 0, 0.4, 1.5, 3}, 3);
      },
      {.width = 120, .height = 6});
  bar->set_valign(Gtk::ALIGN_CENTER);
  const AppTextStyle style = DeskText::caption(p).tabularFigures();
  return ui::row({ui::text("-3%", style), ui::gap(8), bar, ui::gap(8), ui::text("+3%", style)});
}

}  // namespace

DeskMarketHeatmapPage::DeskMarketHeatmapPage() : memory_(std::make_shared<DeskTreemapMemory>()) {}

DeskMarketHeatmapPage::~DeskMarketHeatmapPage() = default;

const std::vector<HeatmapGroup>* DeskMarketHeatmapPage::groups(ui::BuildContext& c) {
  const StockListPtr* list = listOf(c.watch(stockProvider));
  const DeskHeatmapScope scope = c.watch(scope_);
  if (list == nullptr) return nullptr;
  if (*list != groupsOf_ || scope != groupsScope_) {
    // A list from the stream comes with its groups and symbol index made on the worker.
    const StockListFigures* figures = figuresOf(*list);
    if (*list != groupsOf_) stocks_ = StockIndex(*list);
    groupsOf_ = *list;
    groupsScope_ = scope;
    const auto limit = deskHeatmapLimit(scope);
    shownGroups_ = figures != nullptr ? figures->heatmap(limit) : nullptr;
    if (shownGroups_ == nullptr) {
      groups_ = MarketHeatmap::build(**list, limit);
      shownGroups_ = &groups_;
    } else {
      groups_.clear();
    }
  }
  return shownGroups_;
}

namespace {

// The side pane's sector list: every sector with its count and colour, or none while loading.
struct HeatmapSectorsView {
  bool loading = true;
  DeskHeatmapScope scope = DeskHeatmapScope::all;
  std::vector<DeskOption<std::optional<std::string>>> options;
  std::optional<std::string> selected;
  bool operator==(const HeatmapSectorsView& o) const {
    return loading == o.loading && scope == o.scope && selected == o.selected &&
           std::equal(options.begin(), options.end(), o.options.begin(), o.options.end(),
                      [](const auto& a, const auto& b) {
                        return a.value == b.value && a.label == b.label && a.count == b.count &&
                               a.color == b.color;
                      });
  }
};

}  // namespace

// Each part of the pane watches only what it shows, and a push changes its figures in place.
Gtk::Widget* DeskMarketHeatmapPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // The figures change in place; the block is built again when a breadth comes or goes (the bar
  // and its loading bar differ).
  struct BreadthShown {
    BreadthParts parts;
    std::optional<HeatmapBreadth> breadth;
  };
  auto shown = std::make_shared<BreadthShown>();
  Gtk::Widget* breadth = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) -> std::optional<HeatmapBreadth> {
        const std::vector<HeatmapGroup>* all = groups(c);
        if (all == nullptr) return std::nullopt;
        return deskHeatmapBreadth(*all, c.watch(sector_));
      },
      [shown](const std::optional<HeatmapBreadth>& b) {
        shown->parts = {};
        shown->breadth = b;
        return DeskPaneSection{.title = "Breadth", .child = breadthBlock(b, shown->parts)}.build();
      },
      [shown](Gtk::Widget&, const std::optional<HeatmapBreadth>& b) {
        BreadthParts& parts = shown->parts;
        if (b.has_value() != shown->breadth.has_value() || !parts.complete()) return false;
        parts.up->setText(countText(b, &HeatmapBreadth::advancing));
        parts.down->setText(countText(b, &HeatmapBreadth::declining));
        parts.flat->setText(countText(b, &HeatmapBreadth::unchanged));
        parts.turnover->setText(turnoverText(b));
        if (b &&
            !DeskBreadthBar{.up = b->advancing, .flat = b->unchanged, .down = b->declining}.showIn(
                *parts.bar)) {
          return false;
        }
        shown->breadth = b;
        return true;
      });
  // The rows pick the option shown in them at click time, so a new order by turnover or a new
  // selection changes their labels, counts, colours and look in place, and a sector that comes
  // or goes adds or drops the last row; they are built again when the loading state changes.
  auto list = [this, token](const HeatmapSectorsView& v) {
    return DeskOptionList<std::optional<std::string>>{.options = v.options,
                                                      .selected = v.selected,
                                                      .onSelect =
                                                          [this, token](const auto& sector) {
                                                            if (token.alive()) sector_.set(sector);
                                                          },
                                                      .dense = true};
  };
  // The scope the shown list was built for.
  auto shownScope = std::make_shared<DeskHeatmapScope>(DeskHeatmapScope::all);
  auto heldScope = std::make_shared<DeskHeatmapScope>(DeskHeatmapScope::all);
  Gtk::Widget* sectors = ui::viewRegion(
      ctx,
      [this, heldScope](ui::BuildContext& c) {
        const std::vector<HeatmapGroup>* all = groups(c);
        const auto& sector = c.watch(sector_);
        HeatmapSectorsView v;
        v.scope = c.watch(scope_);
        if (all == nullptr || all->empty()) return v;
        v.loading = false;
        v.selected = deskHeatmapSector(*all, sector);
        std::size_t total = 0;
        for (const auto& g : *all) total += g.tiles.size();
        std::vector<DeskOption<std::optional<std::string>>> options;
        options.push_back({.value = std::nullopt,
                           .label = "All sectors",
                           .count = static_cast<long long>(total)});
        for (const auto& g : *all) {
          const double pct = g.turnover() > 0 ? g.percent() : 0;
          options.push_back({.value = g.label,
                             .label = g.label,
                             .count = static_cast<long long>(g.tiles.size()),
                             .color = Color::argb(HeatmapColors::forPercent(pct))});
        }
        // In the order by turnover, unless the pointer rests on the list (another scope is the
        // person's choice, shown in its own order).
        c.watch(sectorHold_.released());
        if (v.scope != *heldScope) sectorHold_.letGo();
        *heldScope = v.scope;
        std::vector<std::string> keys;
        for (const auto& o : options) keys.push_back(o.value.value_or(""));
        for (std::size_t i : sectorHold_.order(keys)) v.options.push_back(options[i]);
        return v;
      },
      [this, list, shownScope](const HeatmapSectorsView& v) -> Gtk::Widget* {
        *shownScope = v.scope;
        Gtk::Widget* child = nullptr;
        if (v.loading) {
          ui::Children bars;
          for (int i = 0; i < 6; ++i) {
            if (i > 0) bars.push_back(ui::gap(10));
            bars.push_back(DeskSkeleton{.height = 26, .radius = 7}.build());
          }
          child = ui::column(bars);
        } else {
          child = Gtk::make_managed<TallestSoFar>(list(v).build());
        }
        return DeskPaneSection{.title = "Sectors", .child = child}.build();
      },
      [this, list, shownScope](Gtk::Widget& shown, const HeatmapSectorsView& v) {
        // Another scope is the user's choice: its list is built anew, at its own height.
        return !v.loading && v.scope == *shownScope && list(v).update(shown);
      });
  return ui::column({breadth, sectorHold_.follow(sectors)});
}

namespace {

// What the results panel shows: the frame (state, title, sector) and the treemap's data.
struct HeatmapBodyView {
  enum class Kind { loading, error, empty, map } kind = Kind::loading;
  std::string title;
  std::optional<std::string> sector;  // the effective sector
  bool wide = false;
  std::vector<HeatmapGroup> groups;
  std::optional<std::string> shown;
  StockIndex stocks;
  ProviderContainer* container = nullptr;
  Gtk::Widget* anchor = nullptr;  // where a stock's preview opens
  // The title ("48 stocks") is not part of the frame: a push that adds or drops a stock changes
  // it in place and keeps the treemap, with its hover and card.
  bool sameFrame(const HeatmapBodyView& o) const {
    return kind == o.kind && sector == o.sector && wide == o.wide && container == o.container &&
           anchor == o.anchor;
  }
  bool operator==(const HeatmapBodyView& o) const {
    return sameFrame(o) && title == o.title && shown == o.shown && stocks == o.stocks &&
           groups == o.groups;
  }
};

}  // namespace

// The frame is built again when the state, title or sector change; a push that only moves the
// figures updates the shown treemap in place.
Gtk::Widget* DeskMarketHeatmapPage::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // The treemap shown, and the frame it was built in.
  struct Shown {
    ui::detail::ShownWidget<DeskTreemapView> treemap;
    ui::detail::ShownWidget<Gtk::Label> title;
    HeatmapBodyView frame;
  };
  auto shown = std::make_shared<Shown>();
  auto options = [this, token](const HeatmapBodyView& v) {
    DeskTreemap map{.groups = v.groups,
                    .stocks = v.stocks,
                    .selected = v.shown,
                    .onSelect =
                        [this, token](const std::string& s) {
                          if (token.alive()) selected_.set(s);
                        },
                    .onOpen = [](const std::string& s) { StockDetailRoute{.symbol = s}.push(); },
                    .onSector =
                        [this, token, effective = v.sector](const std::string& label) {
                          if (!token.alive()) return;
                          if (effective && *effective == label) {
                            sector_.set(std::nullopt);
                          } else {
                            sector_.set(label);
                          }
                        },
                    .memory = memory_};
    if (!v.wide) {
      map.onPreview = [token, anchor = v.anchor, container = v.container](const std::string& s) {
        if (token.alive()) deskShowStockPreview(anchor, *container, s);
      };
    }
    return map;
  };
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const auto& state = c.watch(stockProvider);
        const std::vector<HeatmapGroup>* all = groups(c);
        const bool wide = c.watch(wide_);
        DeskHeatmapView view = deskHeatmapView(all != nullptr ? *all : std::vector<HeatmapGroup>{},
                                               c.watch(sector_), c.watch(selected_), wide);
        HeatmapBodyView v;
        v.container = &c.container();
        v.anchor = c.host();
        v.wide = wide;
        v.sector = view.sector;
        const bool loading = all == nullptr && !state.isError();
        v.title = loading ? "Stocks" : deskStocksTitle(view.tileCount);
        if (loading) {
          v.kind = HeatmapBodyView::Kind::loading;
        } else if (view.groups.empty()) {
          v.kind = state.isError() && all == nullptr ? HeatmapBodyView::Kind::error
                                                     : HeatmapBodyView::Kind::empty;
        } else {
          v.kind = HeatmapBodyView::Kind::map;
          v.groups = std::move(view.groups);
          v.shown = view.shown;
          v.stocks = stocks_;
        }
        return v;
      },
      [shown, options](const HeatmapBodyView& v) -> Gtk::Widget* {
        Gtk::Widget* area = nullptr;
        shown->treemap.set(nullptr);
        shown->frame = v;
        shown->frame.groups.clear();
        ProviderContainer* container = v.container;
        switch (v.kind) {
          case HeatmapBodyView::Kind::loading:
            area = DeskSkeleton{.radius = 8}.build();
            break;
          case HeatmapBodyView::Kind::error:
            area = ui::center(DeskError{.onRetry = [container] {
                                container->notifier(stockProvider).refresh();
                              }}.build());
            break;
          case HeatmapBodyView::Kind::empty:
            area = ui::center(DeskEmpty{.icon = kIcon, .title = "No trades yet"}.build());
            break;
          case HeatmapBodyView::Kind::map: {
            Gtk::Widget* map = options(v).build();
            shown->treemap.set(dynamic_cast<DeskTreemapView*>(map));
            area = ui::padding(map, Insets::all(8));
            break;
          }
        }
        area->set_vexpand(true);
        area->set_hexpand(true);
        Gtk::Widget* panel =
            DeskPanel{.child = area, .padding = Insets::all(0), .expand = true}.build();
        Gtk::Widget* results = deskResults(v.title, v.sector, panel, {legend()});
        // The header's title is its first label with that text.
        shown->title.set(nullptr);
        for (Gtk::Label* label : live::all<Gtk::Label>(results)) {
          if (label->get_text() == v.title) {
            shown->title.set(label);
            break;
          }
        }
        return results;
      },
      [shown, options](Gtk::Widget&, const HeatmapBodyView& v) {
        DeskTreemapView* view = shown->treemap.get();
        Gtk::Label* title = shown->title.get();
        if (view == nullptr || title == nullptr || !shown->frame.sameFrame(v)) return false;
        live::setText(title, v.title);
        view->update(options(v));
        return true;
      });
}

Gtk::Widget* DeskMarketHeatmapPage::build(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(c, [this](ui::BuildContext& cc) -> std::optional<std::string> {
        const std::vector<HeatmapGroup>* all = groups(cc);
        const DeskHeatmapView view =
            deskHeatmapView(all != nullptr ? *all : std::vector<HeatmapGroup>{}, cc.watch(sector_),
                            cc.watch(selected_), true);
        return view.shown;
      });
    }
    Gtk::Widget* scopes = ui::consumer(c, [this, token](ui::BuildContext& cc) -> Gtk::Widget* {
      auto* seg =
          DeskSegmented<DeskHeatmapScope>{.values = {std::begin(kScopes), std::end(kScopes)},
                                          .selected = cc.watch(scope_),
                                          .labelOf = deskHeatmapScopeLabel,
                                          .onChanged =
                                              [this, token](const DeskHeatmapScope& s) {
                                                if (token.alive()) scope_.set(s);
                                              },
                                          .dense = true}
              .build();
      seg->set_size_request(-1, 30);
      return ui::named(seg, "desk-heatmap-scope");
    });
    return DeskToolLayout{.title = "Market Heatmap",
                          .icon = DeskToolIcon{.icon = kIcon}.build(),
                          .actions = {scopes},
                          .headerTrailing = DeskMarketFreshness{}.build(c),
                          .filters = {side(c)},
                          .body = deskStaleBody(
                              c, token,
                              [container = &c.container()] {
                                container->notifier(stockProvider).refresh();
                              },
                              body(c)),
                          .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorFrom, token, frame, "desk-market-heatmap");
}

}  // namespace veltaro

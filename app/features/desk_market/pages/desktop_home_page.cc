/*
 * Lays out a dashboard of panels in a scroller, under a header with the market's freshness and a
 * refresh button. The scroller's width is turned into a band, and a change of band makes grid()
 * build its rows again. A row gets its panels once it comes within reach of the view: grid()
 * records the rows in rows_, and reachRows() goes through them after each layout and scroll.
 * refresh() starts several reloads together and ends when the counted ones have answered. build()
 * stores the container, host, content and scroller that the other methods read.
 */
#include "app/features/desk_market/pages/desktop_home_page.h"

#include <gtkmm/scrolledwindow.h>

#include <cmath>

#include "app/core/services/app_logger.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/desk_market/widgets/home_grid.h"
#include "app/features/desk_stock/kit/home_rules.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "app/features/market_views/widgets/app_update_banner.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// Where the grid's rows start in the page (its top padding, the header, the gap under it), the
// gap between two rows, and the height taken for the view before the page is first laid out.
constexpr double kGridTop = 16 + 30 + 16;
constexpr double kRowGap = 16;
constexpr double kUnlaidHeight = 1080;

// The refresh icon, drawn turned by `angle` (a fraction of a full turn).
Gtk::Widget* turnedIcon(std::shared_ptr<double> angle) {
  const DeskPalette& p = DeskPalette::of();
  auto* icon = ui::icon("refresh-cw", 14, p.textSecondary);
  return ui::paint(
      [icon, angle](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        cairo_surface_t* surface = nullptr;
        // g_object_get hands over a reference of its own, so the surface is released after
        // painting; without that each frame would leak one.
        g_object_get(icon->gobj(), "surface", &surface, nullptr);
        if (surface == nullptr) return;
        // The origin moves to the middle before the rotation, and the 14 px icon is then drawn
        // from -7, -7, so it turns about its centre. An angle of 0.25 is a quarter turn.
        cr->translate(w / 2, h / 2);
        cr->rotate(*angle * 2 * M_PI);
        cairo_set_source_surface(cr->cobj(), surface, -7, -7);
        cr->paint();
        cairo_surface_destroy(surface);
      },
      {.width = 14, .height = 14});
}

}  // namespace

DesktopHomePage::DesktopHomePage() = default;

DesktopHomePage::~DesktopHomePage() = default;

void DesktopHomePage::refresh(std::function<void()> done) {
  // A second call during a refresh is dropped, and its done callback is never run.
  if (refreshing_.value() || container_ == nullptr) return;
  refreshing_.set(true);
  auto token = lifetime_.token();
  auto* container = container_;
  // Style and index are read once, so the count below and the reloads started later agree even if
  // the user switches in between.
  const bool candles = container->read(chartStyleProvider) == ChartStyle::candle;
  const std::string key = container->read(chartDataNotifierProvider).selectedIndexKey;
  // Must equal the number of start() calls: chart and stocks, plus candles when shown. Too high
  // and the refresh never ends, too low and it ends early. It is set in full beforehand, so a
  // reload that answers at once cannot finish the refresh alone.
  auto pending = std::make_shared<int>(candles ? 3 : 2);
  auto failed = std::make_shared<bool>(false);
  auto finish = [this, token, container, done, pending, failed] {
    if (--*pending > 0) return;
    // The last answer may come after the page is gone; then neither the page nor done is touched.
    if (!token.alive()) return;
    // Supply and demand is invalidated only after the other reloads have ended, and not if one of
    // them threw.
    if (!*failed) container->invalidate(supplyDemandProvider);
    // Cleared before done runs, so that done may itself start another refresh.
    refreshing_.set(false);
    if (done) done();
  };
  // A reload that throws ends the refresh like one that answered: the button comes to rest.
  auto start = [&](const char* what, const std::function<void(std::function<void()>)>& reload) {
    try {
      reload(finish);
    } catch (...) {
      AppLogger::e(std::string("DesktopHomePage: refresh of ") + what + " failed",
                   std::current_exception());
      *failed = true;
      finish();
    }
  };
  start("chart", [container](std::function<void()> f) {
    container->notifier(chartDataNotifierProvider).refreshData(false, std::move(f));
  });
  start("stocks", [container](std::function<void()> f) {
    container->notifier(stockProvider).refresh(std::move(f));
  });
  // Not part of the count, so the button does not wait for the index lists.
  refreshIndexLists(*container);
  if (candles) {
    start("candles", [container, key](std::function<void()> f) {
      container->notifier(candleChartProvider(key)).refresh(std::move(f));
    });
  }
}

Gtk::Widget* DesktopHomePage::header(ui::BuildContext& ctx) {
  // Built again only when what it says changes (the market opening or closing, a new minute).
  Gtk::Widget* freshness = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) -> std::optional<HomeFreshness> {
        const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
        const AppState<IndexListPtr>& indices = c.watch(marketIndicesProvider);
        if (!summary) return std::nullopt;
        const IndexListPtr* list = indices.data();
        // The summary is enough for a label; while the index list is missing, nullopt is passed in
        // its place.
        return homeMarketFreshness(summary,
                                   list != nullptr && *list ? nepseIndexIn(**list) : std::nullopt);
      },
      [](const std::optional<HomeFreshness>& f) -> Gtk::Widget* {
        if (!f) return DeskSkeleton{.width = 112, .height = 22, .radius = 11}.build();
        return ui::named(DeskFreshness{.live = f->isOpen, .label = f->label.value_or("")}.build(),
                         "home-freshness");
      });
  // Angle and tween are created outside the consumer, so they survive the rebuild when refreshing_
  // changes and the new icon continues from the old one's angle.
  auto angle = std::make_shared<double>(0);
  auto tween = std::make_shared<ui::Tween>();
  Gtk::Widget* button = ui::consumer(ctx, [this, angle, tween](ui::BuildContext& c) {
    const bool spinning = c.watch(refreshing_);
    Gtk::Widget* icon = turnedIcon(angle);
    auto* surface = deskHover(ui::center(icon),
                              {.onTap = spinning ? std::function<void()>() : [this] { refresh(); },
                               .borderRadius = 7,
                               .tooltip = "Refresh",
                               .enabled = !spinning,
                               .name = "Refresh"});
    auto* sized = ui::sized(surface, 30, 30);
    // Turns endlessly while spinning; afterwards finishes the turn it is in.
    auto spin = std::make_shared<std::function<void()>>();
    // The function stored in spin refers to itself. A strong pointer there would keep it alive for
    // good; the weak one lets it go together with the signal handler that owns it.
    std::weak_ptr<std::function<void()>> weakSpin = spin;
    *spin = [tween, angle, icon, weakSpin] {
      // With animations off a run ends inside start(): then the icon simply stays upright.
      auto starting = std::make_shared<bool>(true);
      tween->start(
          *icon, 900, Curve::linear,
          [angle, icon](double v) {
            *angle = v < 1 ? v : 0;
            icon->queue_draw();
          },
          [weakSpin, starting] {
            // A run that ends inside start() must not chain another, or the calls would nest
            // without end.
            if (*starting) return;
            if (auto again = weakSpin.lock()) (*again)();
          });
      *starting = false;
    };
    if (spinning) {
      // Starts when the new icon is mapped, not while the button is still being built.
      icon->signal_map().connect([spin] { (*spin)(); });
    } else if (*angle > 0 && *angle < 1) {
      const double from = *angle;
      icon->signal_map().connect([tween, angle, icon, from] {
        // The rest of the turn keeps the same speed: stopping at 0.25 leaves 0.75 of 900 ms, which
        // is 675 ms.
        tween->start(
            *icon, static_cast<int>(std::lround((1 - from) * 900)), Curve::linear,
            [angle, icon, from](double v) {
              *angle = from + (1 - from) * v;
              icon->queue_draw();
            },
            [angle, icon] {
              *angle = 0;
              icon->queue_draw();
            });
      });
    } else {
      *angle = 0;
    }
    return deskRefreshTarget(
        [this] {
          if (!refreshing_.value()) refresh();
        },
        sized);
  });
  // As wide as the page: a new minute's freshness label lays out the header alone.
  return ui::widthFromParent(ui::sized(ui::row({freshness, ui::spacer(), button}), -1, 30));
}

Gtk::Widget* DesktopHomePage::panel(const ui::BuildContext& ctx, int kind, int limit, int columns) {
  // Indexed by the numeric kind, so the order must follow HomePanelKind; index 3 gives
  // home-panel-gainers. A kind outside the table gets no name.
  static constexpr const char* kNames[] = {"index-chart", "market-pulse",  "portfolio",   "gainers",
                                           "losers",      "watchlist",     "most-active", "sectors",
                                           "heatmap",     "supply-demand", "news"};
  Gtk::Widget* built = panelOf(ctx, kind, limit, columns);
  if (kind >= 0 && kind < static_cast<int>(std::size(kNames)))
    ui::named(built, std::string("home-panel-") + kNames[kind]);
  return built;
}

Gtk::Widget* DesktopHomePage::panelOf(const ui::BuildContext& ctx, int kind, int limit,
                                      int columns) {
  switch (static_cast<HomePanelKind>(kind)) {
    case HomePanelKind::indexChart:
      return homeIndexChartPanel(ctx);
    case HomePanelKind::marketPulse:
      return homeMarketPulsePanel(ctx);
    case HomePanelKind::portfolio:
      return homePortfolioPanel(ctx, limit);
    case HomePanelKind::gainers:
      return homeMoversPanel(ctx, true, limit);
    case HomePanelKind::losers:
      return homeMoversPanel(ctx, false, limit);
    case HomePanelKind::watchlist:
      return homeWatchlistPanel(ctx);
    case HomePanelKind::mostActive:
      return homeMostActivePanel(ctx, limit);
    case HomePanelKind::sectors:
      return homeSectorsPanel(ctx);
    case HomePanelKind::heatmap:
      return homeHeatmapPanel(ctx, limit);
    case HomePanelKind::supplyDemand:
      return homeSupplyDemandPanel(ctx, limit);
    case HomePanelKind::news:
      return homeNewsPanel(ctx, limit, columns);
  }
  // An unknown kind still yields a widget, so callers need no null check.
  return ui::gap(0);
}

Gtk::Widget* DesktopHomePage::grid(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const int band = c.watch(band_);
    if (band == 0) return ui::gap(0);
    // One width stands for the whole band, so the rows depend on the band alone and resizing
    // within it does not change them.
    const double width = band == 1 ? 1600 : band == 2 ? 1100 : 0;
    ui::Children rows;
    // The old entries belong to the grid being replaced, and reachRows() must not measure those.
    rows_.clear();
    double top = kGridTop;
    for (const HomeRowSpec& gridRow : homeGridRows(width)) {
      // Shared by the row's consumer and rows_, so that reachRows() can fill this one row without
      // rebuilding the grid.
      auto reached = std::make_shared<ui::Observable<bool>>(withinReach(top));
      Gtk::Widget* row = ui::consumer(c, [this, gridRow, reached](ui::BuildContext& rc) {
        const bool built = rc.watch(*reached);
        std::vector<HomeGridRow::Cell> cells;
        for (const HomeCellSpec& cell : gridRow.cells) {
          cells.push_back(
              {cell.span,
               built ? panel(rc, static_cast<int>(cell.kind), cell.limit, cell.columns) : nullptr});
        }
        // The row is given its height whether or not its cells are filled, so filling it later
        // does not move the rows below.
        return Gtk::make_managed<HomeGridRow>(gridRow.height, std::move(cells));
      });
      if (!rows.empty()) rows.push_back(ui::gap(kRowGap));
      rows.push_back(row);
      rows_.push_back({row, top, reached});
      // An estimate of where the next row starts: the first is at 62, and if it is 300 high the
      // second is at 62 + 300 + 16 = 378.
      top += gridRow.height + kRowGap;
    }
    return ui::named(ui::column(rows), "home-grid-band-" + std::to_string(band));
  });
}

bool DesktopHomePage::withinReach(double top) const {
  // The view: the scroller's offset and height once it is laid out, the host's height before.
  double offset = 0;
  double height = kUnlaidHeight;
  // GTK reports a height of 1 for a widget not laid out yet, so only larger values are used.
  if (scroller_ != nullptr && scroller_->get_allocated_height() > 1) {
    offset = scroller_->get_vadjustment()->get_value();
    height = scroller_->get_allocated_height();
  } else if (host_ != nullptr && host_->get_allocated_height() > 1) {
    height = host_->get_allocated_height();
  }
  // Reach extends half a view beyond the lower edge: at offset 0 and height 1080, rows that start
  // above 1620 count. Rows above the view count too.
  return top < offset + height * 1.5;
}

void DesktopHomePage::reachRows() {
  for (GridRow& row : rows_) {
    // A row once filled stays filled; reached is never set back to false.
    if (row.reached->value()) continue;
    int x = 0;
    int y = 0;
    // The banner and the stale slot can push the grid down, so the real position replaces the
    // estimate when the row is laid out. Otherwise the stored top is used.
    if (content_ != nullptr && row.widget->get_allocated_height() > 1 &&
        row.widget->translate_coordinates(*content_, 0, 0, x, y)) {
      row.top = y;
    }
    if (withinReach(row.top)) row.reached->set(true);
  }
}

Gtk::Widget* DesktopHomePage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  const DeskPalette& p = DeskPalette::of();
  if (band_.value() == 0 && ctx.host() != nullptr) {
    const int w = ctx.host()->get_allocated_width();
    // 48 is the 24 px padding on both sides. Taking the band from the host's width lets the grid
    // have rows before the scroller is first laid out.
    if (w > 1) band_.set(homeGridBand(w - 48));
  }
  host_ = ctx.host();
  // Cleared before grid() is called, so that withinReach() uses the host's height and not the
  // scroller of an earlier build.
  scroller_ = nullptr;
  Gtk::Widget* content = ui::padding(
      ui::column(
          {ui::align(deskHeldToWidth(appUpdateBanner(ctx), 760), ui::Alignment::topLeft),
           header(ctx), ui::gap(16),
           deskStaleSlot(
               ctx,
               [](ui::BuildContext& c) {
                 // The candles of the index shown stay through a failed refresh too.
                 const RefreshHealth list = marketListsHealth(c);
                 // Returning early leaves the candle provider unwatched while another chart style
                 // is shown.
                 if (c.watch(chartStyleProvider) != ChartStyle::candle) return list;
                 const std::string& key = c.watch(chartDataNotifierProvider).selectedIndexKey;
                 return combinedHealth({list, candleHealth(c.watch(candleChartProvider(key)))});
               },
               [this] { refresh(); }, 16),
           grid(ctx)}),
      Insets::only(16, 24, 24, 24));
  content_ = content;
  // The cast is unchecked and relies on ui::scroll returning a Gtk::ScrolledWindow, whose
  // adjustment is needed below.
  auto* scroller = static_cast<Gtk::ScrolledWindow*>(ui::scroll(content));
  scroller_ = scroller;
  scroller->set_vexpand(true);
  scroller->signal_size_allocate().connect([this](Gtk::Allocation& a) {
    // Skips the placeholder size, which would give a negative grid width.
    if (a.get_width() <= 1) return;
    band_.set(homeGridBand(a.get_width() - 48));
    reachRows();
  });
  // Scrolling alone causes no new layout of the scroller, so rows coming into reach need this
  // second trigger.
  scroller->get_vadjustment()->signal_value_changed().connect([this] { reachRows(); });
  return ui::named(ui::box(scroller, BoxStyle{.color = p.canvas}), "desktop-home");
}

}  // namespace veltaro

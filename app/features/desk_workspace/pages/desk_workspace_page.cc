#include "app/features/desk_workspace/pages/desk_workspace_page.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/router/signed_in.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/state/async.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_context_menu.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "app/features/desk_workspace/notifiers/ws_candles_notifier.h"
#include "app/features/desk_workspace/widgets/ws_menu.h"
#include "app/features/desk_workspace/widgets/ws_popover.h"
#include "app/features/desk_workspace/widgets/ws_search_list.h"
#include "app/features/desk_workspace/widgets/ws_split_grid.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/home_index_line_chart.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

// ----- Page pane navigation -----

namespace {

struct WsPaneStartRoute {
  static constexpr const char* kPath = "/workspace-pane";
  static constexpr const char* kTitle = "Pages";
};

std::function<bool()>& signedInCheck() {
  static std::function<bool()> check = &cloudUserSignedIn;
  return check;
}

// The routes of a pane: its start page, then every app route but the workspace itself.
Router::Config paneRouterConfig(bool withRedirect = true) {
  Router::Config config = appRouterConfig([] { return signedInCheck()(); });
  if (!withRedirect) config.redirect = nullptr;
  std::vector<RouteEntry> routes;
  routes.push_back(
      {kWsPaneStart, "Pages", [](const RouterState&, std::string&) -> std::optional<std::any> {
         return std::any(WsPaneStartRoute{});
       }});
  for (auto& r : config.routes) {
    if (r.path != WorkspaceRoute::kPath) routes.push_back(std::move(r));
  }
  config.routes = std::move(routes);
  config.initialLocation = kWsPaneStart;
  // The app's sign-in rule applies in panes too; the start page is always open.
  auto redirect = config.redirect;
  config.redirect = [redirect](const ParsedLocation& l) -> std::optional<std::string> {
    if (l.path == kWsPaneStart) return std::nullopt;
    return redirect ? redirect(l) : std::nullopt;
  };
  if (!withRedirect) config.redirect = nullptr;
  return config;
}

// Whether a location names a page of the pane's routes at all (before any redirect).
bool matchesPaneRoute(const std::string& location) {
  static const Router probe(paneRouterConfig(false));
  return !probe.resolve(location).failed();
}

}  // namespace

struct WsPaneNav {
  std::unique_ptr<Router> router;
  std::vector<std::string> forward;
  bool historyMove = false;
  std::size_t depth = 1;
  std::string location = kWsPaneStart;
  std::optional<std::string> initialLocation;
  std::optional<ServiceItem> pendingService;
  std::optional<std::chrono::steady_clock::time_point> pendingAt;
  int listener = 0;
  std::function<void()> openChart;
  std::function<void(const ServiceItem&)> openService;
  // The window's top overlay, where the pane's popovers float.
  std::function<ui::OverlayLayer*()> overlay;
  // Builds the start page again once the saved location has opened (the start page stays empty
  // while it is pending, and the user may come back to it).
  std::function<void()> pendingEnded;
  ~WsPaneNav() {
    if (router && listener) router->removeListener(listener);
  }
};

namespace {

// The glyph of a kind of page.
const char* wsIconName(WsPageIcon icon) {
  switch (icon) {
    case WsPageIcon::chart:
      return "chart-candlestick";
    case WsPageIcon::watchlist:
      return "eye";
    case WsPageIcon::portfolio:
      return "briefcase";
    case WsPageIcon::liveMarket:
      return "activity";
    case WsPageIcon::heatmap:
      return "layout-grid";
    case WsPageIcon::indices:
      return "chart-bar";
    case WsPageIcon::news:
      return "newspaper";
    case WsPageIcon::alert:
      return "bell";
    case WsPageIcon::journal:
      return "book-open";
    case WsPageIcon::notes:
      return "notebook-pen";
    case WsPageIcon::tools:
      return "wrench";
    case WsPageIcon::floorSheet:
      return "sheet";
    case WsPageIcon::topTraders:
      return "trophy";
    case WsPageIcon::notifications:
      return "bell-ring";
    case WsPageIcon::page:
      break;
  }
  return "file-text";
}

// The icon of a page: a catalogue entry's own small icon, else the glyph of its kind.
Gtk::Widget* wsPageIcon(const std::optional<ServiceItem>& service, WsPageIcon icon, int size,
                        std::optional<Color> color = {}) {
  if (service) return ui::sized(deskSmallServiceIcon(*service, size), size, size);
  return ui::icon(wsIconName(icon), size, color.value_or(DeskPalette::of().textSecondary));
}

// The page picker: the workspace catalogue in a searchable list, with "Chart" first when
// `onChart` is given. A pick first closes the popover (`close`).
Gtk::Widget* wsPagePicker(std::function<void()> close,
                          std::function<void(const ServiceItem&)> onService,
                          std::function<void()> onChart) {
  auto rows = std::make_shared<std::vector<WsPageRow>>();
  const bool withChart = static_cast<bool>(onChart);
  return Gtk::make_managed<WsSearchList>(WsSearchListOptions{
      .hint = "Search pages and tools",
      .search =
          [rows, withChart](const std::string& q) {
            *rows = wsPageSearch(wsCatalog(), q, withChart);
            std::vector<WsPickEntry> entries;
            for (std::size_t i = 0; i < rows->size(); ++i) {
              const auto& r = (*rows)[i];
              entries.push_back(r.pickable() ? WsPickEntry{.item = static_cast<int>(i)}
                                             : WsPickEntry{.header = r.header});
            }
            return entries;
          },
      .itemBuilder = [rows](int item, bool) -> Gtk::Widget* {
        const auto& p = DeskPalette::of();
        const WsPageRow& r = (*rows)[item];
        Gtk::Widget* icon = r.chart ? ui::icon("chart-candlestick", 16, p.textSecondary)
                                    : wsPageIcon(r.item, WsPageIcon::page, 16);
        return ui::padding(
            ui::row({ui::sized(ui::center(icon), 18, 18), ui::gap(10),
                     ui::expanded(ui::text(r.chart ? std::string("Chart") : r.item->title,
                                           DeskText::body(p).medium(), {.maxLines = 1}))}),
            Insets::symmetric(9, 0));
      },
      .onPick =
          [rows, close = std::move(close), onService = std::move(onService),
           onChart = std::move(onChart)](int item) {
            const WsPageRow r = (*rows)[item];
            close();
            if (r.chart) {
              if (onChart) onChart();
            } else if (r.item) {
              onService(*r.item);
            }
          },
      .rowName =
          [rows](int item) {
            const auto& r = (*rows)[item];
            return "ws-page-pick:" + (r.chart ? std::string("Chart") : r.item->title);
          },
      .maxHeight = 440,
      .fieldName = "ws-page-search"});
}

// The start page of a pane: quick tiles, "Chart" and "More".
class WsStartPage : public ui::Page {
 public:
  explicit WsStartPage(std::weak_ptr<WsPaneNav> nav) : nav_(std::move(nav)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext&) override {
    const auto& p = DeskPalette::of();
    auto nav = nav_.lock();
    if (!nav || nav->initialLocation) {
      if (nav) {
        nav->pendingEnded = [this, token = alive_.token()] {
          if (token.alive()) setState();
        };
      }
      return ui::box(ui::spacer(), {.color = p.surface});
    }
    auto tile = [&p](const std::string& label, Gtk::Widget* icon,
                     std::function<void()> onTap) -> Gtk::Widget* {
      auto* content =
          ui::column({ui::center(ui::sized(ui::center(icon), 24, 24)), ui::gap(9),
                      ui::padding(ui::text(label, DeskText::label(p).color(p.text).medium(),
                                           {.maxLines = 1, .align = ui::TextAlign::center}),
                                  Insets::symmetric(6, 0))},
                     {.main = ui::MainAxis::center});
      auto* hover = Gtk::make_managed<DeskHover>(
          content, DeskHoverOptions{.onTap = std::move(onTap), .borderRadius = 10, .name = label});
      hover->show();
      return ui::sized(hover, 104, 82);
    };
    std::weak_ptr<WsPaneNav> weak = nav_;
    std::vector<Gtk::Widget*> tiles;
    tiles.push_back(tile("Chart", ui::icon("chart-candlestick", 22, p.textSecondary), [weak] {
      if (auto n = weak.lock(); n && n->openChart) n->openChart();
    }));
    auto picks = wsQuickPicks();
    for (std::size_t i = 0; i < picks.size() && i < 6; ++i) {
      const ServiceItem item = picks[i];
      tiles.push_back(tile(item.title == "Market Heatmap" ? "Heatmap" : item.title,
                           wsPageIcon(item, WsPageIcon::page, 22), [weak, item] {
                             if (auto n = weak.lock(); n && n->openService) n->openService(item);
                           }));
    }
    // The rest of the catalogue, without "Chart" (it has its own tile), in a popover on the
    // window's top overlay.
    auto more = std::make_shared<WsPopoverController>();
    tiles.push_back(wsPopover(
        more,
        tile("More", ui::icon("layout-grid", 21, p.textSecondary), [more] { more->toggle(); }),
        [weak, more] {
          return wsPagePicker([more] { more->close(); },
                              [weak](const ServiceItem& item) {
                                if (auto n = weak.lock(); n && n->openService) n->openService(item);
                              },
                              {});
        },
        {.width = 300, .maxHeight = 480},
        [weak]() -> ui::OverlayLayer* {
          auto n = weak.lock();
          return n && n->overlay ? n->overlay() : nullptr;
        }));
    // As many columns of tiles as the pane's width holds, two to four, in rows 8 pixels apart.
    auto* grid = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    grid->show();
    auto arrange = [grid, tiles](int columns) {
      for (Gtk::Widget* tile : tiles) {
        if (Gtk::Container* row = tile->get_parent()) row->remove(*tile);
      }
      ui::discardChildren(*grid);
      for (std::size_t i = 0; i < tiles.size(); i += static_cast<std::size_t>(columns)) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        for (std::size_t j = i; j < tiles.size() && j < i + static_cast<std::size_t>(columns);
             ++j) {
          row->pack_start(*tiles[j], false, false);
        }
        row->show();
        grid->pack_start(*row, false, false);
      }
    };
    auto columns = std::make_shared<int>(4);
    arrange(*columns);
    // The tiles go with the grid: a rearrangement waiting for its turn then does nothing.
    auto gridAlive = std::make_shared<bool>(true);
    g_object_weak_ref(
        G_OBJECT(grid->gobj()),
        [](gpointer data, GObject*) {
          auto* flag = static_cast<std::shared_ptr<bool>*>(data);
          **flag = false;
          delete flag;
        },
        new std::shared_ptr<bool>(gridAlive));
    auto* view = ui::scroll(ui::padding(ui::center(grid), Insets::all(16)));
    view->signal_size_allocate().connect([arrange, columns, gridAlive](Gtk::Allocation& a) {
      const int wanted = wsStartColumns(a.get_width());
      if (wanted == *columns) return;
      *columns = wanted;
      Glib::signal_idle().connect_once([arrange, wanted, gridAlive] {
        if (*gridAlive) arrange(wanted);
      });
    });
    return ui::box(view, {.color = p.surface});
  }

 private:
  std::weak_ptr<WsPaneNav> nav_;
  Lifetime alive_;
};

// A pane's page host: kept to the desktop layout, driven by the pane's router.
class WsPaneHost : public ui::PageHost {
 public:
  explicit WsPaneHost(ProviderContainer* container) : PageHost(container) { setEmbedded(true); }
  ~WsPaneHost() override { sync.reset(); }
  std::shared_ptr<WsPaneNav> nav;  // the router outlives the sync that follows it
  std::shared_ptr<RoutePageTable> table;
  std::unique_ptr<RouterPageSync> sync;
  Lifetime alive;
};

const RoutePageTable& paneTable() {
  static const RoutePageTable table = [] {
    RoutePageTable t = routePageTable();
    return t;
  }();
  return table;
}

// A pane header's icon button: a 26 px box with a 15 px glyph, dimmed without an action.
Gtk::Widget* wsHeaderButton(const std::string& icon, const std::string& tooltip,
                            std::function<void()> onTap, bool active = false) {
  const auto& p = DeskPalette::of();
  DeskIconButton b{.icon = icon,
                   .onPressed = onTap,
                   .tooltip = tooltip,
                   .size = 26,
                   .iconSize = 15,
                   .active = active};
  if (!onTap) b.color = p.textMuted.withOpacityFactor(0.45);
  return b.build();
}

using WsOverlayFn = std::function<ui::OverlayLayer*()>;

// A menu item's action: the menu closes first.
std::function<void()> closing(std::function<void()> close, std::function<void()> act) {
  return [close = std::move(close), act = std::move(act)] {
    close();
    act();
  };
}

// The link group button: the group's dot, opening the link menu (aligned to its right edge).
Gtk::Widget* wsLinkButton(WsLink link, std::function<void(WsLink)> onChanged,
                          const std::string& paneId, WsOverlayFn overlay) {
  auto pop = std::make_shared<WsPopoverController>();
  auto* button = Gtk::make_managed<DeskHover>(
      ui::center(wsLinkDot(link)),
      DeskHoverOptions{
          .onTap = [pop] { pop->toggle(); },
          .borderRadius = 8,
          .tooltip = link == WsLink::none ? "Link" : std::string(label(link)) + " link",
          .name = "ws-link:" + paneId});
  button->show();
  return wsPopover(
      pop, ui::sized(button, 26, 26),
      [pop, link, onChanged = std::move(onChanged)] {
        return wsLinkMenu(link, [pop, onChanged](WsLink l) {
          pop->close();
          onChanged(l);
        });
      },
      {.width = 170, .maxHeight = 460, .alignRight = true}, std::move(overlay));
}

// The pane menu button: "More", drawn pressed while its menu is open; the entries are asked for
// each time the menu opens.
using WsMenuItems = std::function<std::vector<std::optional<WsMenuItem>>(std::function<void()>)>;
Gtk::Widget* wsPaneMenuButton(WsMenuItems items, const std::string& name, WsOverlayFn overlay) {
  auto pop = std::make_shared<WsPopoverController>();
  auto* holder = Gtk::make_managed<Gtk::Box>();
  auto show = [holder, pop, name](bool open) {
    ui::discardChildren(*holder);
    auto* button = ui::named(wsHeaderButton(
                                 "ellipsis", "More", [pop] { pop->toggle(); }, open),
                             name);
    holder->pack_start(*button, false, false);
    button->show();
  };
  show(false);
  holder->show();
  return wsPopover(
      pop, holder,
      [pop, items = std::move(items)] { return wsMenu(items([pop] { pop->close(); })); },
      {.width = 210, .maxHeight = 460, .alignRight = true, .onOpenChanged = show},
      std::move(overlay));
}

// A popover over `anchor` with the layout glyph tiles.
Gtk::Widget* glyph(WsLayout layout, double w, double h, double gap, double radius, Color c) {
  return ui::paint(
      [layout, gap, radius, c](const Cairo::RefPtr<Cairo::Context>& cr, double width,
                               double height) {
        cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
        for (const WsRect& r : wsGlyphCells(layout, width, height, gap)) {
          const double rr = std::min({radius, r.width / 2, r.height / 2});
          cr->begin_new_sub_path();
          cr->arc(r.x + r.width - rr, r.y + rr, rr, -M_PI / 2, 0);
          cr->arc(r.x + r.width - rr, r.y + r.height - rr, rr, 0, M_PI / 2);
          cr->arc(r.x + rr, r.y + r.height - rr, rr, M_PI / 2, M_PI);
          cr->arc(r.x + rr, r.y + rr, rr, M_PI, 1.5 * M_PI);
          cr->close_path();
          cr->fill();
        }
      },
      {.width = static_cast<int>(w), .height = static_cast<int>(h)});
}

// The pane drop-down's rows: each visible pane of the active workspace by its place and what it
// shows, a chart of an index by the name its header shows. Told only when a row changes, not on
// every index tick.
using WsPaneRow = std::pair<std::string, std::string>;  // pane id, label
const Provider<std::vector<WsPaneRow>> wsPaneRowsProvider(
    "wsPaneRowsProvider",
    [](Ref& ref) {
      const WsBook& book = ref.watch(deskWorkspaceProvider);
      std::vector<WsPaneRow> rows;
      if (!book.loaded) return rows;
      auto listIn = [](const AppState<IndexListPtr>& state) {
        const IndexListPtr* list = state.data();
        return list != nullptr && *list ? **list : std::vector<MarketIndexModel>{};
      };
      const std::vector<MarketIndexModel> indices = listIn(ref.watch(marketIndicesProvider));
      const std::vector<MarketIndexModel> sectors = listIn(ref.watch(sectorsProvider));
      const auto visible = book.active().visiblePanes();
      for (std::size_t j = 0; j < visible.size(); ++j) {
        const WsPane& pane = visible[j];
        std::string shows = pane.title.value_or("Empty");
        if (pane.kind == WsPaneKind::chart) {
          const auto index = wsIndexFor(indices, sectors, pane.symbol);
          shows = index ? wsIndexName(*index) : pane.symbol;
        }
        rows.emplace_back(pane.id, std::to_string(j + 1) + "  " + shows);
      }
      return rows;
    },
    ProviderOptions{.autoDispose = true});

}  // namespace

// A pane's widgets, held while the pane is in the book.
struct WsKeptPane {
  explicit WsKeptPane(Gtk::Widget* w) : widget(w->gobj()) { g_object_ref_sink(widget); }
  ~WsKeptPane() {
    detach();
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
  WsKeptPane(const WsKeptPane&) = delete;
  WsKeptPane& operator=(const WsKeptPane&) = delete;
  // Out of the tree shown, before that tree goes.
  void detach() {
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) {
      gtk_container_remove(GTK_CONTAINER(parent), widget);
    }
  }
  // Into the page's hidden slot, where what it shows waits until it is shown again.
  void park(Gtk::Container* parking) {
    if (parking == nullptr || gtk_widget_get_parent(widget) == GTK_WIDGET(parking->gobj())) return;
    detach();
    gtk_container_add(parking->gobj(), widget);
  }
  GtkWidget* widget;
};

// ----- The page -----

DeskWorkspacePage::DeskWorkspacePage() = default;

void DeskWorkspacePage::setSignedInCheckForTesting(std::function<bool()> check) {
  signedInCheck() = check ? std::move(check) : std::function<bool()>(&cloudUserSignedIn);
}

DeskWorkspacePage::~DeskWorkspacePage() {
  keys_.disconnect();
  if (renameEntry_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(renameEntry_->gobj()),
                                 reinterpret_cast<gpointer*>(&renameEntry_));
  }
}

DeskWorkspaceNotifier& DeskWorkspacePage::store() {
  return container_->notifier(deskWorkspaceProvider);
}

void DeskWorkspacePage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  subscriptions_.push_back(
      container_->listen(deskWorkspaceProvider, [this](const WsBook&) { refreshLayout(); }));
  ambient_ = std::make_shared<std::function<bool(const std::string&)>>(
      [this, token = alive_.token()](const std::string& symbol) {
        if (!token.alive() || !mounted() || !container_ || host()->top() != this) return false;
        const WsBook& book = container_->read(deskWorkspaceProvider);
        const Workspace& w = book.active();
        if (!w.linked || !focused_) return false;
        for (const auto& p : w.visiblePanes()) {
          if (p.id == *focused_ && p.kind == WsPaneKind::page && p.link != WsLink::none) {
            const WsLink link = p.link;  // the book is replaced by the publish
            store().publish(link, symbol);
            return true;
          }
        }
        return false;
      });
  DeskWorkspaceLink::setAmbient(ambient_);
  if (auto* window = dynamic_cast<Gtk::Window*>(host()->get_toplevel())) {
    keys_ = window->signal_key_press_event().connect(
        [this](GdkEventKey* e) {
          if (e->type != GDK_KEY_PRESS) return false;
          const bool ctrl = (e->state & GDK_CONTROL_MASK) != 0;
          const bool alt = (e->state & GDK_MOD1_MASK) != 0;
          if (!ctrl || !alt) return false;
          if (e->keyval < GDK_KEY_1 || e->keyval > GDK_KEY_6) return false;
          if (!mounted() || host()->top() != this || host()->overlay().hasModal()) return false;
          return onPaneKey(static_cast<int>(e->keyval - GDK_KEY_0));
        },
        false);
  }
  postToMainLoop(lifetime(), [this] {
    if (!container_) return;
    store().ensureLoaded();
    refreshLayout();
  });
  refreshLayout();
}

void DeskWorkspacePage::dispose() {
  keys_.disconnect();
  DeskWorkspaceLink::clearAmbient(ambient_);
  subscriptions_.clear();
  ticks_.clear();
  chartMemories_.clear();
  kept_.clear();
  navs_.clear();
}

bool DeskWorkspacePage::onPaneKey(int n) {
  if (!container_) return true;
  const auto visible = container_->read(deskWorkspaceProvider).active().visiblePanes();
  if (static_cast<int>(visible.size()) >= n) {
    focused_ = visible[static_cast<std::size_t>(n - 1)].id;
    if (maximized_) maximized_ = focused_;
    refreshLayout();
  }
  return true;
}

void DeskWorkspacePage::setFocus(const std::string& id) {
  if (focused_ == id) return;
  focused_ = id;
  refreshLayout();
}

void DeskWorkspacePage::toggleMaximize(const std::string& id) {
  focused_ = id;
  maximized_ = maximized_ == id ? std::nullopt : std::optional<std::string>(id);
  refreshLayout();
}

void DeskWorkspacePage::refreshLayout() {
  if (!container_) return;
  const WsBook& book = container_->read(deskWorkspaceProvider);
  Layout l;
  l.loaded = book.loaded;
  if (book.loaded) {
    const Workspace& w = book.active();
    const auto visible = w.visiblePanes();
    auto isVisible = [&visible](const std::optional<std::string>& id) {
      return id && std::any_of(visible.begin(), visible.end(),
                               [&id](const WsPane& p) { return p.id == *id; });
    };
    if (!isVisible(focused_)) focused_ = visible.front().id;
    if (maximized_ && !isVisible(maximized_)) maximized_.reset();
    const int width = width_.value();
    l.workspace = w.id;
    l.layout = w.layout;
    l.ratios = w.ratios;
    l.linked = w.linked;
    for (const auto& p : visible) l.panes.emplace_back(p.id, p.kind);
    l.narrow = width > 0 && width < 800;
    l.twoColumn = wsUsesTwoColumn(w.layout, width);
    l.maximized = maximized_;
    l.focused = (l.narrow || maximized_) ? focused_ : std::nullopt;
    // Navigation state, kept widgets, chart windows and sizes of panes that left the book go.
    auto inBook = [&book](const std::string& id) {
      for (const auto& ws : book.items) {
        for (const auto& p : ws.panes) {
          if (p.id == id) return true;
        }
      }
      return false;
    };
    auto dropUnless = [](auto& map, const auto& keep) {
      for (auto it = map.begin(); it != map.end();) {
        it = keep(it->first) ? std::next(it) : map.erase(it);
      }
    };
    dropUnless(navs_, inBook);
    dropUnless(chartMemories_, inBook);
    dropUnless(bodySizes_, inBook);
    dropUnless(paneWidths_, inBook);
    dropUnless(kept_, inBook);
    dropUnless(ticks_, inBook);
  }
  layout_.set(l);
  focus_.set(focused_);
  navTick_.set(navTick_.value() + 1);
}

std::string DeskWorkspacePage::chartSymbolFor(const Workspace& w, const WsPane& pane) const {
  for (const auto& p : w.visiblePanes()) {
    if (p.kind == WsPaneKind::chart && (pane.link == WsLink::none || p.link == pane.link)) {
      return p.symbol;
    }
  }
  return "NEPSE";
}

Gtk::Widget* DeskWorkspacePage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  const auto& p = DeskPalette::of();
  // A new build of the page (another theme) builds every pane afresh.
  kept_.clear();
  parking_ = nullptr;
  auto* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Layout& l = c.watch(layout_);
    return buildContent(c, l);
  });
  auto* toolbar = ui::consumer(ctx, [this](ui::BuildContext& c) { return buildToolbar(c); });
  // Panes not shown wait out of sight here (a region in a hidden slot builds once it is shown).
  auto* parking = Gtk::make_managed<Gtk::Box>();
  parking->set_no_show_all(true);
  parking->hide();
  ui::markHideableSlot(*parking);
  auto* page =
      ui::column({toolbar, ui::expanded(ui::padding(content, Insets::only(0, 6, 6, 6))), parking});
  parking->hide();
  parking_ = parking;
  page->signal_size_allocate().connect([this, token = alive_.token()](Gtk::Allocation& a) {
    const int w = a.get_width();
    if (w == width_.value()) return;
    Glib::signal_idle().connect_once([this, token, w] {
      if (!token.alive()) return;
      width_.set(w);
      refreshLayout();
    });
  });
  return ui::box(page, {.color = p.canvas});
}

// The rename field in the tab chip: 120 px, in the chip's own text look, the whole name selected.
// Enter or leaving the field keeps the typed name (the store trims it and ignores a blank one);
// Escape keeps the old one.
Gtk::Widget* DeskWorkspacePage::renameField(const std::string& current, bool active) {
  const auto& p = DeskPalette::of();
  if (auto* carried = dynamic_cast<Gtk::Entry*>(renameEntry_)) {
    // Out of the last build's chip and into this one, with its text, caret and focus.
    const bool focused = carried->has_focus();
    int start = 0, end = 0;
    const bool selected = carried->get_selection_bounds(start, end);
    const int caret = carried->get_position();
    if (auto* parent = dynamic_cast<Gtk::Container*>(carried->get_parent())) {
      carryingRename_ = true;
      parent->remove(*carried);
      carryingRename_ = false;
    }
    if (focused) {
      Glib::signal_idle().connect_once(
          [carried, token = alive_.token(), this, selected, start, end, caret] {
            if (!token.alive() || renameEntry_ != carried || !carried->get_mapped()) return;
            carried->grab_focus_without_selecting();
            if (selected) {
              carried->select_region(start, end);
            } else {
              carried->set_position(caret);
            }
          });
    }
    return carried;
  }
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  deskPlainEntry(entry, DeskText::label(p)
                            .size(12.5)
                            .weight(active ? 600 : 500)
                            .color(active ? p.text : p.textSecondary));
  entry->set_hexpand(false);
  entry->set_width_chars(1);
  entry->set_size_request(120, -1);
  entry->set_name("ws-rename");
  entry->set_text(current);
  entry->show();
  renameEntry_ = entry;
  g_object_add_weak_pointer(G_OBJECT(entry->gobj()), reinterpret_cast<gpointer*>(&renameEntry_));
  entry->signal_activate().connect([this] { endRename(true); });
  entry->signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        if (e->keyval != GDK_KEY_Escape) return false;
        endRename(false);
        return true;
      },
      false);
  entry->signal_focus_out_event().connect(
      [this](GdkEventFocus*) {
        if (!carryingRename_) endRename(true);
        return false;
      },
      false);
  // After the frame that shows it, when it is still there.
  Glib::signal_idle().connect_once([entry, token = alive_.token(), this] {
    if (!token.alive() || renameEntry_ != entry || !entry->get_mapped()) return;
    entry->grab_focus();
    entry->select_region(0, -1);
  });
  return entry;
}

// A click selects the tab; a second click on it within the double-click time renames it. The
// toolkit's own double click does not reach a chip built again after the first click selected
// it, so the two clicks are paired here.
void DeskWorkspacePage::tapTab(const std::string& id) {
  const auto now = TimerSource::app()->now();
  const bool twice = lastTabTap_ && lastTabTap_->first == id &&
                     now - lastTabTap_->second < std::chrono::milliseconds(400);
  lastTabTap_.reset();
  if (twice) {
    startRename(id);
    return;
  }
  lastTabTap_ = std::make_pair(id, now);
  store().select(id);
}

void DeskWorkspacePage::startRename(const std::string& id) {
  if (renaming_ == id) return;
  if (renaming_) endRename(true);
  renaming_ = id;
  if (renameEntry_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(renameEntry_->gobj()),
                                 reinterpret_cast<gpointer*>(&renameEntry_));
    renameEntry_ = nullptr;
  }
  toolbarRev_.set(toolbarRev_.value() + 1);
}

void DeskWorkspacePage::endRename(bool keep) {
  if (!renaming_) return;
  const std::string id = *renaming_;
  const std::string text = renameEntry_ != nullptr
                               ? std::string(static_cast<Gtk::Entry*>(renameEntry_)->get_text())
                               : std::string();
  renaming_.reset();
  if (renameEntry_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(renameEntry_->gobj()),
                                 reinterpret_cast<gpointer*>(&renameEntry_));
    renameEntry_ = nullptr;
  }
  // The field goes with the toolbar's next build, after this event.
  Glib::signal_idle().connect_once([this, token = alive_.token()] {
    if (token.alive()) toolbarRev_.set(toolbarRev_.value() + 1);
  });
  if (keep && !text.empty()) store().rename(id, text);
}

Gtk::Widget* DeskWorkspacePage::buildToolbar(ui::BuildContext& c) {
  const auto& p = DeskPalette::of();
  const WsBook& book = c.watch(deskWorkspaceProvider);
  const Layout& l = c.watch(layout_);
  c.watch(toolbarRev_);
  if (!book.loaded) return ui::sized(ui::spacer(), -1, 46);
  const Workspace& active = book.active();
  const bool canClose = book.items.size() > 1;
  std::vector<Gtk::Widget*> tabs;
  for (const auto& w : book.items) {
    const bool isActive = w.id == book.activeId;
    const std::string id = w.id;
    Gtk::Widget* name = renaming_ && *renaming_ == id ? renameField(w.name, isActive) : nullptr;
    if (name == nullptr) {
      name = ui::text(w.name,
                      DeskText::label(p)
                          .size(12.5)
                          .weight(isActive ? 600 : 500)
                          .color(isActive ? p.text : p.textSecondary),
                      {.maxLines = 1});
    }
    std::vector<Gtk::Widget*> parts = {
        ui::icon("layout-dashboard", 13, isActive ? DeskPalette::brandGreen : p.textMuted),
        ui::gap(7), name};
    // The close button shows on the active chip and on the one under the pointer.
    Gtk::Widget* closeSlot = nullptr;
    if (canClose) {
      auto* close =
          Gtk::make_managed<DeskHover>(ui::center(ui::icon("x", 11, p.textMuted)),
                                       DeskHoverOptions{.onTap = [this, id] { store().close(id); },
                                                        .borderRadius = 4,
                                                        .tooltip = "Close",
                                                        .name = "ws-close:" + w.name});
      close->show();
      closeSlot = ui::row({ui::gap(6), ui::sized(close, 16, 16)});
      closeSlot->set_no_show_all(true);
      closeSlot->set_visible(isActive);
      parts.push_back(closeSlot);
    }
    auto* chip = Gtk::make_managed<DeskHover>(
        ui::row(parts), DeskHoverOptions{.onTap = [this, id] { store().select(id); },
                                         .onDoubleTap = {},
                                         .onSecondaryTap = {},
                                         .borderRadius = 8,
                                         .padding = Insets::symmetric(10, 0),
                                         .selected = isActive,
                                         .selectedColor = p.surface,
                                         .name = "ws-tab:" + w.name});
    DeskHover* chipPtr = chip;
    if (closeSlot != nullptr && !isActive) {
      chip->signal_enter_notify_event().connect([closeSlot](GdkEventCrossing*) {
        closeSlot->set_visible(true);
        return false;
      });
      chip->signal_leave_notify_event().connect([closeSlot](GdkEventCrossing* e) {
        if (e->detail != GDK_NOTIFY_INFERIOR) closeSlot->set_visible(false);
        return false;
      });
    }
    auto rename = [this, id] { startRename(id); };
    // The context menu opens at the clicked point.
    auto menuPop = std::make_shared<WsPopoverController>();
    auto menu = [menuPop, chipPtr] {
      const auto [x, y] = deskPointerIn(chipPtr);
      menuPop->open(WsPoint{static_cast<double>(x), static_cast<double>(y)});
    };
    chip->update(DeskHoverOptions{.onTap = [this, id] { tapTab(id); },
                                  .onDoubleTap = rename,
                                  .onSecondaryTap = menu,
                                  .borderRadius = 8,
                                  .padding = Insets::symmetric(10, 0),
                                  .selected = isActive,
                                  .selectedColor = p.surface,
                                  .name = "ws-tab:" + w.name});
    // The active chip is raised: on the surface with the palette's border, and in the light
    // theme with a soft shadow.
    Gtk::Widget* raised = chip;
    if (isActive) {
      raised = ui::box(
          chip, BoxStyle{.radius = Corners(8),
                         .border = Border{1, p.border},
                         .shadows = p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6)});
    }
    raised = ui::sized(raised, -1, 30);
    auto* anchored = wsPopover(
        menuPop, raised,
        [this, menuPop, id, canClose, rename] {
          auto closeThen = [menuPop](std::function<void()> then) {
            return closing([menuPop] { menuPop->close(); }, then);
          };
          return wsMenu({
              WsMenuItem{.label = "Rename", .icon = "pencil", .onTap = closeThen(rename)},
              WsMenuItem{.label = "Duplicate", .icon = "copy", .onTap = closeThen([this, id] {
                                                                 store().duplicate(id);
                                                               })},
              std::nullopt,
              WsMenuItem{.label = "Close",
                         .icon = "x",
                         .enabled = canClose,
                         .onTap = closeThen([this, id] { store().close(id); })},
          });
        },
        {.width = 190, .maxHeight = 460}, [this] { return topOverlay(); });
    tabs.push_back(anchored);
    tabs.push_back(ui::gap(2));
  }
  tabs.push_back(DeskIconButton{.icon = "plus",
                                .onPressed = [this] { store().add(); },
                                .tooltip = "New workspace",
                                .size = 28,
                                .iconSize = 15}
                     .build());
  std::vector<Gtk::Widget*> right;
  if (l.narrow) {
    std::vector<DeskOption<std::string>> options;
    for (const auto& [id, label] : c.watch(wsPaneRowsProvider)) {
      options.push_back({.value = id, .label = label});
    }
    right.push_back(DeskDropdown<std::string>{
        .options = options,
        .selected = focused_.value_or(""),
        .onChanged = [this](const std::string& id) {
          setFocus(id);
        }}.build());
    right.push_back(ui::gap(8));
  }
  const bool linked = active.linked;
  right.push_back(DeskIconButton{.icon = linked ? "link" : "unlink",
                                 .onPressed = [this, linked] { store().setLinked(!linked); },
                                 .tooltip = linked ? "Linked panes" : "Panes not linked",
                                 .size = 30,
                                 .iconSize = 15,
                                 .active = linked}
                      .build());
  right.push_back(ui::gap(6));
  auto* layoutButton = Gtk::make_managed<DeskHover>(
      ui::row({glyph(active.layout, 18, 14, 1.6, 1.6, p.textSecondary), ui::gap(8),
               ui::text(label(active.layout), DeskText::label(p).semiBold(), {.maxLines = 1}),
               ui::gap(6), ui::icon("chevron-down", 13, p.textMuted)}),
      DeskHoverOptions{.borderRadius = 8,
                       .padding = Insets::symmetric(8, 0),
                       .tooltip = "Layout",
                       .name = "ws-layout"});
  layoutButton->show();
  const WsLayout current = active.layout;
  auto layoutPop = std::make_shared<WsPopoverController>();
  auto layoutOptions = [layoutPop](bool open) {
    return DeskHoverOptions{.onTap = [layoutPop] { layoutPop->toggle(); },
                            .borderRadius = 8,
                            .padding = Insets::symmetric(8, 0),
                            .selected = open,
                            .tooltip = "Layout",
                            .name = "ws-layout"};
  };
  layoutButton->update(layoutOptions(false));
  right.push_back(wsPopover(
      layoutPop, ui::sized(layoutButton, -1, 30),
      [this, layoutPop, current] {
        const auto& pal = DeskPalette::of();
        std::vector<Gtk::Widget*> tiles;
        for (WsLayout l : kWsLayouts) {
          const bool cur = l == current;
          auto* tile =
              Gtk::make_managed<DeskHover>(
                  ui::column({ui::center(glyph(l, 46, 32, 2.5, 3,
                                               cur ? DeskPalette::brandGreen
                                                   : pal.textMuted.withOpacityFactor(0.55))),
                              ui::gap(8),
                              ui::text(label(l),
                                       DeskText::label(pal)
                                           .size(11)
                                           .weight(cur ? 600 : 500)
                                           .color(cur ? pal.text : pal.textSecondary),
                                       {.maxLines = 1, .align = ui::TextAlign::center})},
                             {.main = ui::MainAxis::center}),
                  DeskHoverOptions{.onTap =
                                       [this, l, layoutPop] {
                                         layoutPop->close();
                                         store().setLayout(l);
                                       },
                                   .borderRadius = 8,
                                   .selected = cur,
                                   .selectedColor = DeskPalette::brandGreen.withOpacityFactor(0.14),
                                   .name = std::string("ws-layout:") + name(l)});
          tile->show();
          tiles.push_back(ui::sized(tile, 76, 74));
        }
        // Four tiles in the first row and three in the second (a wrap asks for the height of
        // its narrowest form).
        return ui::padding(
            ui::sized(ui::wrap(tiles, {.spacing = 6, .runSpacing = 6}), 4 * 76 + 3 * 6, 2 * 74 + 6),
            Insets::all(8));
      },
      {.width = 342,
       .maxHeight = 460,
       .alignRight = true,
       .onOpenChanged = [layoutButton,
                         layoutOptions](bool open) { layoutButton->update(layoutOptions(open)); }},
      [this] { return topOverlay(); }));
  auto* strip = ui::scroll(ui::row(tabs), {.vertical = false, .horizontal = true});
  return ui::sized(ui::padding(ui::row({ui::expanded(strip), ui::gap(12), ui::row(right)}),
                               Insets::symmetric(8, 0)),
                   -1, 46);
}

Gtk::Widget* DeskWorkspacePage::buildContent(ui::BuildContext& c, const Layout& l) {
  // The panes leave the tree shown before it goes; those of this build come back into it.
  for (auto& [id, pane] : kept_) pane->park(parking_);
  if (!l.loaded) return ui::spacer();
  if (l.narrow || l.maximized) {
    const std::string id = l.maximized.value_or(focused_.value_or(l.panes.front().first));
    return buildPane(c, id);
  }
  std::vector<std::string> ids;
  for (const auto& [id, kind] : l.panes) ids.push_back(id);
  return wsSplitGrid(
      wsSplitFor(l.layout, l.twoColumn), wsRatioPrefix(l.layout, l.twoColumn), l.ratios,
      [this](const std::string& key, std::vector<double> sizes) {
        store().setRatios(key, std::move(sizes));
      },
      [this](const std::string& key) { store().resetRatios(key); },
      [this, &c, ids](int i) -> Gtk::Widget* {
        if (i < 0 || i >= static_cast<int>(ids.size())) return ui::spacer();
        return buildPane(c, ids[static_cast<std::size_t>(i)]);
      });
}

Gtk::Widget* DeskWorkspacePage::buildPane(ui::BuildContext& c, const std::string& paneId) {
  const WsBook& book = c.read(deskWorkspaceProvider);
  for (const auto& p : book.active().panes) {
    if (p.id != paneId) continue;
    // A pane id keeps its kind: a pane replaced by another kind gets a new id.
    if (auto it = kept_.find(paneId); it != kept_.end()) {
      it->second->detach();
      return Glib::wrap(it->second->widget);
    }
    Gtk::Widget* pane =
        p.kind == WsPaneKind::chart ? buildChartPane(c, paneId) : buildPagePane(c, paneId);
    kept_[paneId] = std::make_shared<WsKeptPane>(pane);
    return pane;
  }
  return ui::spacer();
}

Gtk::Widget* DeskWorkspacePage::paneFrame(ui::BuildContext& ctx, const std::string& paneId,
                                          Gtk::Widget* header, Gtk::Widget* body) {
  const auto& p = DeskPalette::of();
  auto* headerBox = Gtk::make_managed<Gtk::EventBox>();
  headerBox->set_visible_window(false);
  headerBox->add(*ui::sized(ui::padding(header, Insets::symmetric(6, 0)), -1, 36));
  headerBox->signal_button_press_event().connect(
      [this, paneId](GdkEventButton* e) {
        if (e->type == GDK_2BUTTON_PRESS && e->button == 1) toggleMaximize(paneId);
        return false;
      },
      false);
  headerBox->show();
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  // The focus ring follows the focused pane on the card shown; nothing else is built again.
  auto* focusRing = ui::consumer(ctx, [this, card, paneId](ui::BuildContext& c) {
    const auto& pal = DeskPalette::of();
    const bool focused = c.watch(focus_) == paneId;
    const Color border =
        focused ? DeskPalette::brandGreen.withOpacityFactor(pal.isDark ? 0.55 : 0.6) : pal.border;
    ui::restyled(card, {.color = pal.surface,
                        .radius = 10,
                        .border = Border{focused ? 1.4 : 1.0, border},
                        .shadows = pal.isDark ? std::vector<Shadow>{} : Desk::shadow(pal, 0.5)});
    return ui::gap(0);
  });
  auto* inner =
      ui::column({headerBox, focusRing,
                  ui::box(ui::sized(ui::spacer(), -1, 1),
                          {.color = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A)}),
                  ui::expanded(body)});
  card->pack_start(*inner, true, true);
  card->show();
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_visible_window(false);
  events->add(*card);
  events->set_name("ws-pane:" + paneId);
  // The pane's own width, for what its header shows.
  events->signal_size_allocate().connect(
      [width = paneWidth(paneId), token = alive_.token()](Gtk::Allocation& a) {
        const int w = a.get_width();
        if (w == width->value()) return;
        Glib::signal_idle().connect_once([width, w, token] {
          if (token.alive()) width->set(w);
        });
      });
  events->signal_button_press_event().connect(
      [this, paneId](GdkEventButton*) {
        if (focused_ != paneId) {
          // After this press has reached the pane's controls.
          Glib::signal_idle().connect_once([this, paneId, token = alive_.token()] {
            if (token.alive()) setFocus(paneId);
          });
        }
        return false;
      },
      false);
  events->show();
  return events;
}

// ----- Chart pane -----

namespace {

// What a chart pane shows of its record, its stock or index and its width.
struct WsChartFacts {
  WsPane pane;
  bool linked = true;
  bool index = false;
  std::string title;
  std::string tip;
  std::optional<double> price;
  std::optional<double> change;
  std::optional<double> previousClose;
  WsChartHeader header;
  WsCandleKey key;
};

const std::vector<MarketIndexModel>& listOf(const AppState<IndexListPtr>& state) {
  static const std::vector<MarketIndexModel> none;
  const IndexListPtr* list = state.data();
  return list != nullptr && *list ? **list : none;
}

// Watches what the pane shows: the book, the index lists and, for a stock, its live record.
std::optional<WsChartFacts> chartFacts(ui::BuildContext& c, const std::string& paneId, int width) {
  const Workspace& w = c.watch(deskWorkspaceProvider).active();
  const WsPane* found = nullptr;
  for (const auto& pane : w.panes) {
    if (pane.id == paneId) found = &pane;
  }
  if (found == nullptr) return std::nullopt;
  WsChartFacts f;
  f.pane = *found;
  f.linked = w.linked;
  const auto index = wsIndexFor(listOf(c.watch(marketIndicesProvider)),
                                listOf(c.watch(sectorsProvider)), f.pane.symbol);
  f.index = index.has_value();
  f.title = index ? wsIndexName(*index) : f.pane.symbol;
  if (index) {
    if (index->currentValue > 0) f.price = index->currentValue;
    f.change = index->perChange;
    if (index->previousClose > 0) f.previousClose = index->previousClose;
  } else if (const auto& stock = c.watch(deskLiveStockProvider(f.pane.symbol))) {
    if (stock->ltp > 0) f.price = stock->ltp;
    f.change = stock->changePercent;
    if (stock->previousClose > 0) f.previousClose = stock->previousClose;
    f.tip = stock->companyName.empty() ? stock->securityName : stock->companyName;
  }
  f.header = wsChartHeader(width, f.price.has_value(), f.change.has_value());
  f.key = {f.pane.symbol, static_cast<CandleTimeframe>(static_cast<int>(f.pane.timeframe))};
  return f;
}

// The symbol button: what its picker and tooltip need.
struct WsSymbolView {
  std::string title;
  std::string tip;
  WsLink link = WsLink::none;
  bool linked = true;
  bool operator==(const WsSymbolView&) const = default;
};

// The price and change of the header, shown in place as they move.
struct WsFiguresView {
  bool shown = false;  // the pane is wide enough
  std::optional<double> price;
  bool pill = false;
  std::optional<double> change;
  bool operator==(const WsFiguresView&) const = default;
};

class WsFigures : public Gtk::Box {
 public:
  explicit WsFigures(const WsFiguresView& v) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), shown_(v) {
    const auto& p = DeskPalette::of();
    if (v.shown) {
      if (v.price) {
        price_ = ui::figureText(DeskFormat::price(*v.price), DeskText::number(p));
        pack_start(*price_, false, false);
      } else {
        pack_start(*DeskSkeleton{.width = 80, .height = 14, .radius = 6}.build(), false, false);
      }
      if (v.pill) {
        pack_start(*ui::gap(7), false, false);
        pill_ = DeskChangePill{.value = v.change, .showArrow = true, .compact = true}.build();
        pack_start(*pill_, false, false);
      }
    }
    show();
  }
  // Shows new figures on the widgets shown; false when they need others (a price where the
  // placeholder was, a pill coming or going).
  bool display(const WsFiguresView& v) {
    if (v.shown != shown_.shown || v.price.has_value() != shown_.price.has_value() ||
        v.pill != shown_.pill) {
      return false;
    }
    if (v.price) {
      auto* figure = dynamic_cast<ui::FigureLabel*>(price_);
      if (figure == nullptr) return false;
      figure->setText(DeskFormat::price(*v.price));
    }
    if (pill_ != nullptr &&
        !DeskChangePill{.value = v.change, .showArrow = true, .compact = true}.update(*pill_)) {
      return false;
    }
    shown_ = v;
    return true;
  }

 private:
  WsFiguresView shown_;
  Gtk::Widget* price_ = nullptr;
  Gtk::Widget* pill_ = nullptr;
};

// The timeframe control, style switch, link button and menu.
struct WsChartControlsView {
  std::string symbol;
  ChartTimeframe timeframe = ChartTimeframe::oneDay;
  ChartStyle style = ChartStyle::candle;
  WsLink link = WsLink::none;
  bool linked = true;
  bool compact = false;
  bool index = false;
  bool operator==(const WsChartControlsView&) const = default;
};

// What the body shows: a state of the load, the closes of a line or the bars of candles.
struct WsChartBodyView {
  enum class Kind { wait, loading, error, empty, line, candle };
  Kind kind = Kind::wait;
  WsCandleKey key;
  std::string chartKey;     // another symbol or timeframe builds the chart afresh
  HomeLineChartInput line;  // the closes, their times and colour
  CandleSeries series;
  bool controls = false;
  int initialBars = 50;
  bool operator==(const WsChartBodyView&) const = default;
};

// The body shown: the chart it holds takes new bars and sizes in place, a line its new closes.
class WsChartBody : public Gtk::Box {
 public:
  WsChartBody(const WsChartBodyView& v, Gtk::Widget* content, CandleVolumeChart* chart,
              HomeIndexLineChart* line)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        kind_(v.kind),
        chartKey_(v.chartKey),
        chart_(chart),
        line_(line) {
    pack_start(*content, true, true);
    show();
  }
  // False when the new view needs another widget (another state, symbol or timeframe).
  bool display(const WsChartBodyView& v, CandleVolumeChartOptions options) {
    if (v.kind != kind_ || v.chartKey != chartKey_) return false;
    if (kind_ == WsChartBodyView::Kind::candle) {
      return chart_ != nullptr && chart_->update(std::move(options));
    }
    if (kind_ != WsChartBodyView::Kind::line || line_ == nullptr) return false;
    // A live tick moves or adds the last point; the hover stays.
    line_->showLive(v.line);
    return true;
  }

 private:
  WsChartBodyView::Kind kind_;
  std::string chartKey_;
  CandleVolumeChart* chart_;
  HomeIndexLineChart* line_;
};

CandleVolumeChartOptions candleOptions(const WsChartBodyView& v,
                                       std::shared_ptr<CandleChartMemory> memory) {
  CandleVolumeChartOptions o;
  o.series = v.series;
  o.intraday = isIntraday(v.key.timeframe);
  o.showControls = v.controls;
  // The chart fills the body (less its insets and the controls): a height worked out from the
  // body's own size would ask the body for it, and a body a pixel or two off would build again
  // and again around the size where the controls come and go.
  o.height = static_cast<int>(kWsChartMinHeight);
  o.fill = true;
  o.initialBars = v.initialBars;
  o.key = v.chartKey;
  o.memory = std::move(memory);
  return o;
}

WsChartBody* chartBody(const WsChartBodyView& v, std::shared_ptr<CandleChartMemory> memory,
                       std::function<void()> retry) {
  using Kind = WsChartBodyView::Kind;
  Gtk::Widget* content = nullptr;
  CandleVolumeChart* chart = nullptr;
  HomeIndexLineChart* line = nullptr;
  switch (v.kind) {
    case Kind::wait:
      content = ui::spacer();
      break;
    case Kind::loading: {
      // A block filling the body, whatever the pane's height.
      Gtk::Widget* block = DeskSkeleton{.radius = 8}.build();
      block->set_vexpand(true);
      block->set_valign(Gtk::ALIGN_FILL);
      content = ui::padding(block, Insets::only(0, 0, 6, 0));
      break;
    }
    case Kind::error:
      content = ui::center(DeskError{.onRetry = std::move(retry), .compact = true}.build());
      break;
    case Kind::empty:
      content = ui::center(
          DeskEmpty{.icon = "chart-line", .title = "No chart data", .compact = true}.build());
      break;
    case Kind::line: {
      // The home's line chart: price grid and axis, times below, the previous close on one
      // day, and a crosshair with a tooltip under the mouse.
      line = Gtk::make_managed<HomeIndexLineChart>(v.line);
      line->set_name(v.chartKey);
      line->set_vexpand(true);
      line->show();
      content = ui::padding(line, Insets::only(8, 4, 6, 10));
      break;
    }
    case Kind::candle:
      chart = CandleVolumeChart::create(candleOptions(v, std::move(memory)));
      content = ui::padding(chart->widget(), Insets::only(8, 10, 4, 10));
      break;
  }
  return Gtk::make_managed<WsChartBody>(v, content, chart, line);
}

}  // namespace

// Live prices of the stock, or values of the index, fold into the last bar of the pane's candles
// while the market is open. Listened to once per symbol and timeframe of the pane, not per build.
struct WsPaneTicks {
  WsCandleKey key;
  bool index = false;
  std::vector<ProviderSubscription> subscriptions;
};

void DeskWorkspacePage::followTicks(const std::string& paneId, const WsCandleKey& key, bool index) {
  auto& slot = ticks_[paneId];
  if (slot && slot->key == key && slot->index == index) return;
  slot = std::make_shared<WsPaneTicks>(WsPaneTicks{key, index, {}});
  auto tick = [this, key](double price) {
    // Only candles some pane still shows: a tick never makes (and loads) them again.
    if (price <= 0 || !container_ || !container_->exists(wsCandlesProvider(key))) return;
    if (!isMarketOpen(container_->read(marketSummaryStreamProvider))) return;
    container_->notifier(wsCandlesProvider(key))
        .onLiveTick(LiveTick{
            price, std::chrono::time_point_cast<std::chrono::milliseconds>(CandleClock::now())});
  };
  if (!index) {
    slot->subscriptions.push_back(container_->listen(deskLiveStockProvider(key.symbol),
                                                     [tick](const std::optional<StockModel>& s) {
                                                       if (s) tick(s->ltp);
                                                     }));
    return;
  }
  auto indexTick = [this, tick, symbol = key.symbol](const auto&) {
    if (auto i = wsIndexFor(listOf(container_->read(marketIndicesProvider)),
                            listOf(container_->read(sectorsProvider)), symbol)) {
      tick(i->currentValue);
    }
  };
  slot->subscriptions.push_back(container_->listen(marketIndicesProvider, indexTick));
  slot->subscriptions.push_back(container_->listen(sectorsProvider, indexTick));
}

std::shared_ptr<ui::Observable<int>> DeskWorkspacePage::paneWidth(const std::string& paneId) {
  auto& width = paneWidths_[paneId];
  if (!width) width = std::make_shared<ui::Observable<int>>(0);
  return width;
}

std::shared_ptr<CandleChartMemory> DeskWorkspacePage::chartMemory(const std::string& paneId) {
  auto& memory = chartMemories_[paneId];
  if (!memory) memory = std::make_shared<CandleChartMemory>();
  return memory;
}

Gtk::Widget* DeskWorkspacePage::symbolPicker(const std::string& paneId,
                                             std::shared_ptr<WsPopoverController> pop) {
  if (!container_) return nullptr;
  std::optional<WsPane> found;
  const Workspace& w = container_->read(deskWorkspaceProvider).active();
  for (const auto& pane : w.panes) {
    if (pane.id == paneId) found = pane;
  }
  if (!found) return nullptr;
  const WsPane pane = *found;
  const bool linked = w.linked;
  auto pick = [this, pane, linked](const std::string& symbol) {
    store().updatePane(pane.id,
                       [symbol](const WsPane& old) { return old.copyWith({.symbol = symbol}); });
    if (linked) store().publish(pane.link, symbol);
  };
  std::vector<MarketIndexModel> all = listOf(container_->read(marketIndicesProvider));
  const auto& sectors = listOf(container_->read(sectorsProvider));
  all.insert(all.end(), sectors.begin(), sectors.end());
  // The rows of the query last searched: the list's items are positions in it.
  auto rows = std::make_shared<std::vector<WsSymbolRow>>();
  return Gtk::make_managed<WsSearchList>(WsSearchListOptions{
      .hint = "Symbol, company or index",
      .search =
          [this, all, rows](const std::string& q) {
            std::vector<StockModel> stocks;
            if (const auto* d = container_->read(stockProvider).data(); d && *d) stocks = **d;
            *rows = wsSymbolSearch(all, stocks, q);
            std::vector<WsPickEntry> entries;
            for (std::size_t i = 0; i < rows->size(); ++i) {
              const auto& r = (*rows)[i];
              entries.push_back(r.choice ? WsPickEntry{.item = static_cast<int>(i)}
                                         : WsPickEntry{.header = r.header});
            }
            return entries;
          },
      .itemBuilder = [rows](int item, bool) -> Gtk::Widget* {
        const auto& pal = DeskPalette::of();
        const WsSymbolChoice& ch = *(*rows)[item].choice;
        Gtk::Widget* label =
            ch.isIndex
                ? ui::expanded(ui::text(ch.name, DeskText::body(pal).medium(), {.maxLines = 1}))
                : ui::expanded(ui::row(
                      {ui::sized(
                           ui::text(ch.symbol, DeskText::title(pal).size(12.5), {.maxLines = 1}),
                           64, -1),
                       ui::gap(6),
                       ui::expanded(ui::text(ch.name, DeskText::label(pal), {.maxLines = 1}))}));
        return ui::padding(ui::row({label, ui::gap(8),
                                    ui::text(DeskFormat::percent(ch.change),
                                             DeskText::numberSmall(pal, pal.change(ch.change)))}),
                           Insets::symmetric(9, 0));
      },
      .onPick =
          [rows, pick, pop](int item) {
            const std::string symbol = (*rows)[item].choice->symbol;
            pop->close();
            pick(symbol);
          },
      .rowName = [rows](int item) { return "ws-pick:" + (*rows)[item].choice->symbol; },
      .fieldName = "ws-symbol-search"});
}

ui::OverlayLayer* DeskWorkspacePage::topOverlay() {
  return mounted() && host() != nullptr ? &host()->overlay() : nullptr;
}

Gtk::Widget* DeskWorkspacePage::buildChartPane(ui::BuildContext& ctx, const std::string& paneId) {
  // Each part of the pane follows its own view data: a push changes the figures and the bars in
  // place, and only a change of the pane's record (symbol, timeframe, style, link) builds the
  // parts that show it.
  auto facts = [paneId, width = paneWidth(paneId)](ui::BuildContext& c) {
    return chartFacts(c, paneId, c.watch(*width));
  };
  auto* symbolPart = ui::viewRegion(
      ctx,
      [facts](ui::BuildContext& c) {
        const auto f = facts(c);
        if (!f) return WsSymbolView{};
        return WsSymbolView{f->title, f->tip, f->pane.link, f->linked};
      },
      [this, paneId](const WsSymbolView& v) -> Gtk::Widget* {
        const auto& p = DeskPalette::of();
        auto pop = std::make_shared<WsPopoverController>();
        auto* button = Gtk::make_managed<DeskHover>(
            ui::row({ui::text(v.title, DeskText::title(p), {.maxLines = 1}), ui::gap(3),
                     ui::icon("chevron-down", 13, p.textMuted)}),
            DeskHoverOptions{.onTap = [pop] { pop->toggle(); },
                             .borderRadius = 8,
                             .padding = Insets::symmetric(6, 0),
                             .tooltip = v.tip,
                             .name = "ws-symbol:" + paneId});
        button->show();
        return wsPopover(
            pop, button, [this, paneId, pop] { return symbolPicker(paneId, pop); },
            {.width = 320, .maxHeight = 460}, [this] { return topOverlay(); });
      });
  auto* figures = ui::viewRegion(
      ctx,
      [facts](ui::BuildContext& c) {
        const auto f = facts(c);
        if (!f) return WsFiguresView{};
        return WsFiguresView{f->header.price, f->price, f->header.pill, f->change};
      },
      [](const WsFiguresView& v) { return Gtk::make_managed<WsFigures>(v); },
      [](WsFigures& shown, const WsFiguresView& v) { return shown.display(v); });
  auto* controls = ui::viewRegion(
      ctx,
      [facts](ui::BuildContext& c) {
        const auto f = facts(c);
        if (!f) return WsChartControlsView{};
        return WsChartControlsView{f->pane.symbol, f->pane.timeframe, f->pane.style, f->pane.link,
                                   f->linked,      f->header.compact, f->index};
      },
      [this, paneId](const WsChartControlsView& v) -> Gtk::Widget* {
        std::vector<Gtk::Widget*> head;
        auto setTf = [this, paneId](const ChartTimeframe& t) {
          store().updatePane(paneId,
                             [t](const WsPane& old) { return old.copyWith({.timeframe = t}); });
        };
        std::vector<ChartTimeframe> tfs(kChartTimeframes.begin(), kChartTimeframes.end());
        if (v.compact) {
          std::vector<DeskOption<ChartTimeframe>> options;
          for (auto t : tfs) options.push_back({.value = t, .label = label(t)});
          head.push_back(DeskDropdown<ChartTimeframe>{
              .options = options, .selected = v.timeframe, .onChanged = setTf}
                             .build());
        } else {
          head.push_back(DeskSegmented<ChartTimeframe>{
              .values = tfs,
              .selected = v.timeframe,
              .labelOf = [](const ChartTimeframe& t) { return std::string(label(t)); },
              .onChanged = setTf}
                             .build());
        }
        head.push_back(ui::gap(4));
        const bool line = v.style == ChartStyle::line;
        head.push_back(wsHeaderButton(
            line ? "chart-candlestick" : "chart-line", line ? "Candles" : "Line",
            [this, paneId, line] {
              store().updatePane(paneId, [line](const WsPane& old) {
                return old.copyWith({.style = line ? ChartStyle::candle : ChartStyle::line});
              });
            }));
        if (v.linked) {
          head.push_back(wsLinkButton(
              v.link,
              [this, paneId](WsLink l) {
                store().updatePane(paneId,
                                   [l](const WsPane& old) { return old.copyWith({.link = l}); });
              },
              paneId, [this] { return topOverlay(); }));
        }
        head.push_back(wsPaneMenuButton(
            [this, paneId, index = v.index, symbol = v.symbol](std::function<void()> close) {
              // Read when the menu opens: maximizing rebuilds the content, not these controls.
              const bool isMax = maximized_ == paneId;
              auto then = [close](std::function<void()> act) { return closing(close, act); };
              std::vector<std::optional<WsMenuItem>> entries;
              if (!index) {
                entries.push_back(WsMenuItem{.label = "Open stock",
                                             .icon = "external-link",
                                             .onTap = then([symbol] {
                                               StockDetailRoute route;
                                               route.symbol = symbol;
                                               router().push(route.location());
                                             })});
              }
              entries.push_back(
                  WsMenuItem{.label = isMax ? "Restore" : "Maximize",
                             .icon = isMax ? "minimize-2" : "maximize-2",
                             .onTap = then([this, paneId] { toggleMaximize(paneId); })});
              entries.push_back(std::nullopt);
              entries.push_back(
                  WsMenuItem{.label = "Clear pane", .icon = "x", .onTap = then([this, paneId] {
                                                                   store().clearPane(paneId);
                                                                 })});
              return entries;
            },
            "ws-more:" + paneId, [this] { return topOverlay(); }));
        return ui::row(head);
      });
  auto& bodySize = bodySizes_[paneId];
  if (!bodySize) bodySize = std::make_shared<ui::Observable<std::pair<int, int>>>(std::pair{0, 0});
  auto memory = chartMemory(paneId);
  auto* body = ui::viewRegion(
      ctx,
      [this, facts, paneId, bodySize](ui::BuildContext& c) {
        WsChartBodyView v;
        const auto f = facts(c);
        if (!f) return v;
        followTicks(paneId, f->key, f->index);
        const auto [width, height] = c.watch(*bodySize);
        const CandleChartState& state = c.watch(wsCandlesProvider(f->key));
        const auto& bars = state.series.candles;
        v.key = f->key;
        using Kind = WsChartBodyView::Kind;
        if (state.isLoading && bars.empty()) {
          v.kind = Kind::loading;
        } else if (state.error && bars.empty()) {
          v.kind = Kind::error;
        } else if (bars.empty()) {
          v.kind = Kind::empty;
        } else if (f->pane.style == ChartStyle::line) {
          v.kind = Kind::line;
          v.chartKey = std::string("ws_line_") + f->pane.symbol + "_" + name(f->pane.timeframe);
          const int trend = wsLineTrend(f->pane.timeframe, f->previousClose, bars.front().close,
                                        bars.back().close);
          const auto& pal = DeskPalette::of();
          v.line.timeframe = f->pane.timeframe;
          v.line.previousClose = f->previousClose;
          v.line.color = trend > 0 ? pal.gain : trend < 0 ? pal.loss : pal.info;
          v.line.values.reserve(bars.size());
          v.line.timesMs.reserve(bars.size());
          for (const auto& bar : bars) {
            v.line.values.push_back(bar.close);
            v.line.timesMs.push_back(bar.time.time_since_epoch().count());
          }
        } else if (height > 0) {
          v.kind = Kind::candle;
          v.chartKey = "ws_candle_" + f->pane.symbol + "_" + label(f->key.timeframe);
          v.series = state.series;
          // The chart fits the body less its insets.
          const WsCandleBody shape = wsCandleBody(width - 20, height - 12);
          v.controls = shape.controls;
          v.initialBars = shape.initialBars;
        }
        return v;
      },
      [this, memory](const WsChartBodyView& v) {
        return chartBody(v, memory, [this, key = v.key] {
          if (container_) container_->notifier(wsCandlesProvider(key)).load();
        });
      },
      [memory](WsChartBody& shown, const WsChartBodyView& v) {
        return shown.display(v, candleOptions(v, memory));
      });
  body->set_vexpand(true);
  // The bars shown stay through a failed reload (the shell's refresh key reloads them), under
  // the stale strip with Retry.
  auto shownKey = std::make_shared<std::optional<WsCandleKey>>();
  auto reload = [this, shownKey] {
    if (container_ && *shownKey && container_->exists(wsCandlesProvider(**shownKey)))
      container_->notifier(wsCandlesProvider(**shownKey)).load();
  };
  Gtk::Widget* stale = deskStaleSlot(
      ctx,
      [facts, shownKey](ui::BuildContext& c) {
        const auto f = facts(c);
        *shownKey = f ? std::optional(f->key) : std::nullopt;
        return f ? candleHealth(c.watch(wsCandlesProvider(f->key))) : RefreshHealth{};
      },
      reload, 4);
  body->signal_size_allocate().connect([bodySize, token = alive_.token()](Gtk::Allocation& a) {
    const std::pair<int, int> size{a.get_width(), a.get_height()};
    if (size == bodySize->value()) return;
    Glib::signal_idle().connect_once([bodySize, size, token] {
      if (token.alive()) bodySize->set(size);
    });
  });
  // As wide as the pane makes it: a header never widens its pane, and a new price lays out the
  // header alone.
  auto* header = ui::widthFromParent(
      ui::row({symbolPart, ui::gap(6), figures, ui::spacer(), ui::gap(8), controls}));
  return paneFrame(
      ctx, paneId, header,
      deskRefreshTarget(
          reload, ui::column({ui::padding(stale, Insets::symmetric(10, 0)), ui::expanded(body)})));
}

// ----- Page pane -----

WsPaneNav& DeskWorkspacePage::navFor(const std::string& paneId, const WsPane& pane) {
  auto& slot = navs_[paneId];
  if (slot) return *slot;
  slot = std::make_shared<WsPaneNav>();
  WsPaneNav& nav = *slot;
  nav.router = std::make_unique<Router>(paneRouterConfig());
  nav.router->start();
  nav.initialLocation = pane.location;
  std::weak_ptr<WsPaneNav> weak = slot;
  auto token = alive_.token();
  nav.openChart = [this, paneId, token] {
    if (!token.alive() || !container_) return;
    const Workspace w = container_->read(deskWorkspaceProvider).active();
    for (const auto& p : w.panes) {
      if (p.id == paneId) {
        store().openChartIn(paneId, chartSymbolFor(w, p));
        break;
      }
    }
  };
  nav.overlay = [this, token]() -> ui::OverlayLayer* {
    return token.alive() ? topOverlay() : nullptr;
  };
  nav.openService = [weak](const ServiceItem& item) {
    auto n = weak.lock();
    if (!n) return;
    n->pendingService = item;
    n->pendingAt = std::chrono::steady_clock::now();
    item.onTap (*n->router)();
  };
  nav.listener = nav.router->addListener([this, weak, paneId, token] {
    postToMainLoop(token, [this, weak, paneId] {
      auto n = weak.lock();
      if (!n || !container_) return;
      const std::string top = n->router->location().empty() ? kWsPaneStart : n->router->location();
      const std::size_t depth = n->router->stack().size();
      if (top == n->location && depth == n->depth) return;
      if (!n->historyMove && depth >= n->depth && top != n->location) n->forward.clear();
      n->historyMove = false;
      const std::string path = wsPathOf(top);
      if (n->pendingService && n->pendingAt) {
        if (path != kWsPaneStart && depth > n->depth &&
            std::chrono::steady_clock::now() - *n->pendingAt < std::chrono::seconds(3)) {
          wsRememberService(path, *n->pendingService);
        }
        n->pendingService.reset();
      }
      n->location = top;
      n->depth = depth;
      if (path != kWsPaneStart && n->initialLocation) {
        n->initialLocation.reset();
        if (auto ended = std::exchange(n->pendingEnded, nullptr)) ended();
      }
      std::optional<std::string> location, title;
      const WsBook& book = container_->read(deskWorkspaceProvider);
      std::optional<WsPane> pane;
      for (const auto& w : book.items) {
        for (const auto& p : w.panes) {
          if (p.id == paneId) pane = p;
        }
      }
      navTick_.set(navTick_.value() + 1);
      if (!pane) return;
      if (path != kWsPaneStart) {
        location = top;
        title = wsDescribe(top, top == pane->location ? pane->title : std::nullopt).title;
      }
      if (pane->location == location && pane->title == title) return;
      store().updatePane(paneId, [location, title](const WsPane& old) {
        return old.copyWith({.location = location, .title = title});
      });
    });
  });
  if (nav.initialLocation) {
    // A saved location that no longer matches a route opens the start page.
    if (!matchesPaneRoute(*nav.initialLocation)) {
      nav.initialLocation.reset();
      postToMainLoop(token, [this, paneId] {
        store().updatePane(paneId, [](const WsPane& old) {
          return old.copyWith(
              {.location = std::optional<std::string>(), .title = std::optional<std::string>()});
        });
      });
    } else {
      postToMainLoop(token, [weak] {
        auto n = weak.lock();
        if (n && n->initialLocation) n->router->push(*n->initialLocation);
      });
    }
  }
  return nav;
}

Gtk::Widget* DeskWorkspacePage::buildPagePane(ui::BuildContext& ctx, const std::string& paneId) {
  const WsBook& book = ctx.read(deskWorkspaceProvider);
  std::optional<WsPane> found;
  for (const auto& p : book.active().panes) {
    if (p.id == paneId) found = p;
  }
  if (!found) return ui::spacer();
  WsPaneNav& nav = navFor(paneId, *found);
  std::shared_ptr<WsPaneNav> shared = navs_[paneId];

  // The pane's own page host over its router, kept to the desktop layout.
  auto* host = Gtk::make_managed<WsPaneHost>(container_);
  host->nav = shared;
  host->table = std::make_shared<RoutePageTable>(paneTable());
  std::weak_ptr<WsPaneNav> weak = shared;
  host->table->add<WsPaneStartRoute>([weak](const WsPaneStartRoute&, const RouterState&) {
    return std::make_unique<WsStartPage>(weak);
  });
  // The pane's scope: the desktop layout the pane host keeps, and the width of the pane's page
  // (known once the pane is placed).
  DeskScope::place(*host, {.active = host->isDesktop(), .width = 0});
  host->sync = std::make_unique<RouterPageSync>(*nav.router, *host, *host->table);
  host->sync->sync();
  host->show();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroller->add(*host);
  scroller->show();
  scroller->signal_size_allocate().connect([host, weak](Gtk::Allocation& a) {
    auto n = weak.lock();
    if (!n) return;
    const std::string path = wsPathOf(n->location);
    const bool onStart = path == kWsPaneStart;
    const auto size = wsPanePageSize(n->location, onStart, a.get_width(), a.get_height());
    DeskScope::place(*host, {.active = host->isDesktop(), .width = size.width});
    const int w = onStart ? -1 : static_cast<int>(size.width);
    const int h = onStart ? -1 : static_cast<int>(size.height);
    int cw = 0, ch = 0;
    host->get_size_request(cw, ch);
    if (cw != w || ch != h) {
      Glib::signal_idle().connect_once([host, w, h, token = host->alive.token()] {
        if (token.alive()) host->set_size_request(w, h);
      });
    }
  });
  DeskEmbedded::mark(scroller);
  auto token = alive_.token();
  DeskWorkspaceLink::attach(scroller, [this, paneId, token](const std::string& symbol) {
    if (!token.alive() || !container_) return false;
    const Workspace& w = container_->read(deskWorkspaceProvider).active();
    if (!w.linked) return false;
    std::optional<WsLink> link;
    for (const auto& p : w.panes) {
      if (p.id == paneId && p.link != WsLink::none) link = p.link;
    }
    if (!link) return false;
    // The book is replaced by the publish: nothing of it is held across the call.
    store().publish(*link, symbol);
    return true;
  });

  auto* header = ui::consumer(ctx, [this, paneId, weak](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& p = DeskPalette::of();
    const WsBook& b = c.watch(deskWorkspaceProvider);
    c.watch(navTick_);
    auto n = weak.lock();
    std::optional<WsPane> pane;
    for (const auto& pn : b.active().panes) {
      if (pn.id == paneId) pane = pn;
    }
    if (!n || !pane) return ui::spacer();
    const bool onStart = wsPathOf(n->location) == kWsPaneStart && !n->initialLocation;
    const std::string shown = n->initialLocation.value_or(n->location);
    std::string title = "Pages";
    WsPageInfo info;
    if (!onStart) {
      info = wsDescribe(shown, shown == pane->location ? pane->title : std::nullopt);
      title = info.title;
    }
    std::vector<Gtk::Widget*> head;
    head.push_back(ui::named(wsHeaderButton("arrow-left", "Back",
                                            n->depth >= 2 ? std::function<void()>([weak] {
                                              auto m = weak.lock();
                                              if (!m || !m->router->canPop()) return;
                                              m->forward.push_back(m->location);
                                              m->historyMove = true;
                                              m->router->pop();
                                            })
                                                          : std::function<void()>()),
                             "ws-back:" + paneId));
    head.push_back(ui::named(wsHeaderButton("arrow-right", "Forward",
                                            !n->forward.empty() ? std::function<void()>([weak] {
                                              auto m = weak.lock();
                                              if (!m || m->forward.empty()) return;
                                              std::string next = m->forward.back();
                                              m->forward.pop_back();
                                              m->historyMove = true;
                                              m->router->push(next);
                                            })
                                                                : std::function<void()>()),
                             "ws-forward:" + paneId));
    head.push_back(ui::gap(4));
    auto* titleButton = Gtk::make_managed<DeskHover>(
        ui::row({ui::sized(ui::center(onStart ? ui::icon("layout-grid", 14, p.textSecondary)
                                              : wsPageIcon(info.service, info.icon, 15)),
                           16, 16),
                 ui::gap(7), ui::text(title, DeskText::title(p), {.maxLines = 1}), ui::gap(3),
                 ui::icon("chevron-down", 13, p.textMuted)}),
        DeskHoverOptions{.borderRadius = 8,
                         .padding = Insets::symmetric(6, 0),
                         .name = "ws-page-title:" + paneId});
    titleButton->show();
    auto pop = std::make_shared<WsPopoverController>();
    titleButton->update(DeskHoverOptions{.onTap = [pop] { pop->toggle(); },
                                         .borderRadius = 8,
                                         .padding = Insets::symmetric(6, 0),
                                         .name = "ws-page-title:" + paneId});
    auto overlay = [this] { return topOverlay(); };
    head.push_back(ui::expanded(ui::align(wsPopover(
                                              pop, titleButton,
                                              [weak, pop] {
                                                return wsPagePicker(
                                                    [pop] { pop->close(); },
                                                    [weak](const ServiceItem& item) {
                                                      if (auto k = weak.lock())
                                                        k->openService(item);
                                                    },
                                                    [weak] {
                                                      if (auto k = weak.lock()) k->openChart();
                                                    });
                                              },
                                              {.width = 300, .maxHeight = 520}, overlay),
                                          ui::Alignment::centerLeft)));
    if (b.active().linked) {
      head.push_back(wsLinkButton(
          pane->link,
          [this, id = pane->id](WsLink l) {
            store().updatePane(id, [l](const WsPane& old) { return old.copyWith({.link = l}); });
          },
          paneId, overlay));
    }
    head.push_back(wsPaneMenuButton(
        [this, weak, onStart, paneId](std::function<void()> close) {
          const bool isMax = maximized_ == paneId;
          auto then = [close](std::function<void()> act) { return closing(close, act); };
          std::vector<std::optional<WsMenuItem>> entries;
          auto m = weak.lock();
          if (!m) return entries;
          if (!onStart) {
            entries.push_back(
                WsMenuItem{.label = "Open in main window",
                           .icon = "external-link",
                           .onTap = then([loc = m->location] { router().push(loc); })});
          }
          entries.push_back(WsMenuItem{.label = isMax ? "Restore" : "Maximize",
                                       .icon = isMax ? "minimize-2" : "maximize-2",
                                       .onTap = then([this, paneId] { toggleMaximize(paneId); })});
          entries.push_back(
              WsMenuItem{.label = "Chart", .icon = "chart-candlestick", .onTap = then([weak] {
                                                                          if (auto k = weak.lock())
                                                                            k->openChart();
                                                                        })});
          if (!onStart) {
            entries.push_back(std::nullopt);
            entries.push_back(
                WsMenuItem{.label = "Clear pane", .icon = "x", .onTap = then([this, paneId] {
                                                                 store().clearPane(paneId);
                                                               })});
          }
          return entries;
        },
        "ws-more:" + paneId, overlay));
    return ui::row(head);
  });
  return paneFrame(ctx, paneId, header, scroller);
}

}  // namespace veltaro

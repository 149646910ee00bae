#include "app/features/desk_workspace/pages/desk_workspace_page.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/router/signed_in.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_context_menu.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "app/features/desk_workspace/notifiers/ws_candles_notifier.h"
#include "app/features/desk_workspace/widgets/ws_search_list.h"
#include "app/features/desk_workspace/widgets/ws_split_grid.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_quick_view.h"
#include "app/features/services/widgets/desk_service_tile.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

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
// `onChart` is given.
void showWsPagePicker(ui::OverlayLayer& overlay, std::function<void(const ServiceItem&)> onService,
                      std::function<void()> onChart) {
  auto popHolder = std::make_shared<ui::ModalRef>();
  auto rows = std::make_shared<std::vector<WsPageRow>>();
  const bool withChart = static_cast<bool>(onChart);
  auto* content = Gtk::make_managed<WsSearchList>(WsSearchListOptions{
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
          [rows, popHolder, onService = std::move(onService),
           onChart = std::move(onChart)](int item) {
            const WsPageRow r = (*rows)[item];
            popHolder->close();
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
  *popHolder = overlay.showDialog([content](ui::ModalRef) { return content; },
                                  {.barrierLabel = "Pages", .maxWidth = 300});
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
    // The rest of the catalogue, without "Chart" (it has its own tile).
    tiles.push_back(tile("More", ui::icon("layout-grid", 21, p.textSecondary), [this, weak] {
      if (host() == nullptr) return;
      showWsPagePicker(host()->overlay(),
                       [weak](const ServiceItem& item) {
                         if (auto n = weak.lock(); n && n->openService) n->openService(item);
                       },
                       {});
    }));
    // As many columns of tiles as the pane's width holds, two to four.
    auto* grid = ui::wrap(tiles, {.spacing = 8, .runSpacing = 8});
    auto* view = ui::scroll(ui::padding(ui::center(grid), Insets::all(16)));
    view->signal_size_allocate().connect([grid, token = alive_.token()](Gtk::Allocation& a) {
      const int columns = wsStartColumns(a.get_width());
      const int width = columns * 104 + (columns - 1) * 8;
      int w = 0, h = 0;
      grid->get_size_request(w, h);
      if (w == width) return;
      Glib::signal_idle().connect_once([grid, width, token] {
        if (token.alive()) grid->set_size_request(width, -1);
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

Gtk::Widget* iconButton(const std::string& icon, const std::string& tooltip,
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

Color linkColor(WsLink link) {
  return Color::argb(color(link));
}

Gtk::Widget* linkDot(WsLink link) {
  const auto& p = DeskPalette::of();
  return ui::paint(
      [link, muted = p.textMuted](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double r = 5;
        cr->arc(w / 2, h / 2, link == WsLink::none ? r - 0.65 : r, 0, 2 * M_PI);
        const Color c = link == WsLink::none ? muted : linkColor(link);
        cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
        if (link == WsLink::none) {
          cr->set_line_width(1.3);
          cr->stroke();
        } else {
          cr->fill();
        }
      },
      {.width = 10, .height = 10});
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

Gtk::Popover* popoverFor(Gtk::Widget* anchor, Gtk::Widget* content, int width) {
  auto* pop = Gtk::make_managed<Gtk::Popover>(*anchor);
  pop->set_position(Gtk::POS_BOTTOM);
  content->set_size_request(width, -1);
  pop->add(*content);
  content->show();
  return pop;
}

}  // namespace

// ----- The page -----

DeskWorkspacePage::DeskWorkspacePage() = default;

void DeskWorkspacePage::setSignedInCheckForTesting(std::function<bool()> check) {
  signedInCheck() = check ? std::move(check) : std::function<bool()>(&cloudUserSignedIn);
}

DeskWorkspacePage::~DeskWorkspacePage() {
  keys_.disconnect();
}

DeskWorkspaceNotifier& DeskWorkspacePage::store() {
  return container_->notifier(deskWorkspaceProvider);
}

void DeskWorkspacePage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  subscriptions_.push_back(
      container_->listen(deskWorkspaceProvider, [this](const WsBook&) { refreshLayout(); }));
  ambient_ = std::make_shared<std::function<void(const std::string&)>>(
      [this, token = alive_.token()](const std::string& symbol) {
        if (!token.alive() || !mounted() || !container_ || host()->top() != this) return;
        const WsBook& book = container_->read(deskWorkspaceProvider);
        const Workspace& w = book.active();
        if (!w.linked || !focused_) return;
        for (const auto& p : w.visiblePanes()) {
          if (p.id == *focused_ && p.kind == WsPaneKind::page && p.link != WsLink::none) {
            store().publish(p.link, symbol);
            break;
          }
        }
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
    // Navigation state, chart windows and sizes of panes that left the book go; live ticks
    // only go to the charts shown.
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
    dropUnless(ticks_, [&visible](const std::string& id) {
      return std::any_of(visible.begin(), visible.end(), [&id](const WsPane& p) {
        return p.id == id && p.kind == WsPaneKind::chart;
      });
    });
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
  auto* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Layout& l = c.watch(layout_);
    return buildContent(c, l);
  });
  auto* toolbar = ui::consumer(ctx, [this](ui::BuildContext& c) { return buildToolbar(c); });
  auto* page = ui::column({toolbar, ui::expanded(ui::padding(content, Insets::only(0, 6, 6, 6)))});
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

Gtk::Widget* DeskWorkspacePage::buildToolbar(ui::BuildContext& c) {
  const auto& p = DeskPalette::of();
  const WsBook& book = c.watch(deskWorkspaceProvider);
  const Layout& l = c.watch(layout_);
  if (!book.loaded) return ui::sized(ui::spacer(), -1, 46);
  const Workspace& active = book.active();
  const bool canClose = book.items.size() > 1;
  std::vector<Gtk::Widget*> tabs;
  for (const auto& w : book.items) {
    const bool isActive = w.id == book.activeId;
    const std::string id = w.id;
    auto* name = ui::text(w.name,
                          DeskText::label(p)
                              .size(12.5)
                              .weight(isActive ? 600 : 500)
                              .color(isActive ? p.text : p.textSecondary),
                          {.maxLines = 1});
    std::vector<Gtk::Widget*> parts = {
        ui::icon("layout-dashboard", 13, isActive ? DeskPalette::brandGreen : p.textMuted),
        ui::gap(7), name};
    if (canClose && isActive) {
      parts.push_back(ui::gap(6));
      auto* close =
          Gtk::make_managed<DeskHover>(ui::center(ui::icon("x", 11, p.textMuted)),
                                       DeskHoverOptions{.onTap = [this, id] { store().close(id); },
                                                        .borderRadius = 4,
                                                        .tooltip = "Close",
                                                        .name = "ws-close:" + w.name});
      close->show();
      parts.push_back(ui::sized(close, 16, 16));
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
    const std::string current = w.name;
    DeskHover* chipPtr = chip;
    // Enter or a click elsewhere keeps the typed name (the store ignores blanks); Escape
    // keeps the old one.
    auto rename = [this, id, chipPtr, current] {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_text(current);
      entry->set_width_chars(14);
      entry->set_name("ws-rename");
      auto* pop = Gtk::make_managed<Gtk::Popover>(*chipPtr);
      pop->add(*entry);
      entry->show();
      auto done = std::make_shared<bool>(false);
      auto commit = [this, id, entry, done] {
        if (*done) return;
        *done = true;
        store().rename(id, entry->get_text());
      };
      entry->signal_activate().connect([commit, pop] {
        commit();
        pop->popdown();
      });
      entry->signal_key_press_event().connect(
          [done, pop](GdkEventKey* e) {
            if (e->keyval != GDK_KEY_Escape) return false;
            *done = true;
            pop->popdown();
            return true;
          },
          false);
      pop->signal_closed().connect(commit);
      pop->popup();
      entry->select_region(0, -1);
      entry->grab_focus();
    };
    auto menu = [this, id, canClose, chipPtr, rename] {
      std::vector<std::optional<DeskMenuEntry>> entries = {
          DeskMenuEntry{.label = "Rename", .icon = "pencil", .onTap = rename},
          DeskMenuEntry{
              .label = "Duplicate", .icon = "copy", .onTap = [this, id] { store().duplicate(id); }},
          std::nullopt,
          DeskMenuEntry{.label = "Close",
                        .icon = "x",
                        .onTap = [this, id] { store().close(id); },
                        .enabled = canClose},
      };
      showDeskContextMenu(chipPtr, entries, deskPointerIn(chipPtr));
    };
    chip->update(DeskHoverOptions{.onTap = [this, id] { store().select(id); },
                                  .onDoubleTap = rename,
                                  .onSecondaryTap = menu,
                                  .borderRadius = 8,
                                  .padding = Insets::symmetric(10, 0),
                                  .selected = isActive,
                                  .selectedColor = p.surface,
                                  .name = "ws-tab:" + w.name});
    tabs.push_back(ui::sized(chip, -1, 30));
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
    const auto visible = active.visiblePanes();
    for (std::size_t j = 0; j < visible.size(); ++j) {
      const WsPane& pane = visible[j];
      std::string label =
          std::to_string(j + 1) + "  " +
          (pane.kind == WsPaneKind::chart ? pane.symbol : pane.title.value_or("Empty"));
      options.push_back({.value = pane.id, .label = label});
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
  layoutButton->update(DeskHoverOptions{
      .onTap =
          [this, layoutButton, current] {
            std::vector<Gtk::Widget*> tiles;
            Gtk::Popover* pop = nullptr;
            auto popHolder = std::make_shared<Gtk::Popover*>(nullptr);
            const auto& pal = DeskPalette::of();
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
                      DeskHoverOptions{
                          .onTap =
                              [this, l, popHolder] {
                                if (*popHolder) (*popHolder)->popdown();
                                store().setLayout(l);
                              },
                          .borderRadius = 8,
                          .selected = cur,
                          .selectedColor = DeskPalette::brandGreen.withOpacityFactor(0.14),
                          .name = std::string("ws-layout:") + name(l)});
              tile->show();
              tiles.push_back(ui::sized(tile, 76, 74));
            }
            pop = popoverFor(
                layoutButton,
                ui::padding(ui::wrap(tiles, {.spacing = 6, .runSpacing = 6}), Insets::all(8)), 326);
            *popHolder = pop;
            pop->popup();
          },
      .borderRadius = 8,
      .padding = Insets::symmetric(8, 0),
      .tooltip = "Layout",
      .name = "ws-layout"});
  right.push_back(ui::sized(layoutButton, -1, 30));
  auto* strip = ui::scroll(ui::row(tabs), {.vertical = false, .horizontal = true});
  return ui::sized(ui::padding(ui::row({ui::expanded(strip), ui::gap(12), ui::row(right)}),
                               Insets::symmetric(8, 0)),
                   -1, 46);
}

Gtk::Widget* DeskWorkspacePage::buildContent(ui::BuildContext& c, const Layout& l) {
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
    return p.kind == WsPaneKind::chart ? buildChartPane(c, paneId) : buildPagePane(c, paneId);
  }
  return ui::spacer();
}

Gtk::Widget* DeskWorkspacePage::frame(ui::BuildContext& ctx, const std::string& paneId,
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
std::optional<WsChartFacts> chartFacts(ui::BuildContext& c, const std::string& paneId, int width,
                                       bool maximized) {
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
  f.header = wsChartHeader(w.visiblePanes().size() > 1 && !maximized
                               ? std::max(300, width / std::max(1, columns(w.layout)))
                               : width,
                           f.price.has_value(), f.change.has_value());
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
  std::string chartKey;  // another symbol or timeframe builds the chart afresh
  std::vector<double> closes;
  int trend = 0;
  CandleSeries series;
  bool controls = false;
  int initialBars = 50;
  bool operator==(const WsChartBodyView&) const = default;
};

// The body shown: the chart it holds takes new bars and sizes in place, a line its new closes.
class WsChartBody : public Gtk::Box {
 public:
  WsChartBody(const WsChartBodyView& v, Gtk::Widget* content, CandleVolumeChart* chart,
              std::shared_ptr<WsChartBodyView> line)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        kind_(v.kind),
        chartKey_(v.chartKey),
        chart_(chart),
        line_(std::move(line)) {
    pack_start(*content, true, true);
    show();
  }
  // False when the new view needs another widget (another state, symbol or timeframe).
  bool display(const WsChartBodyView& v, CandleVolumeChartOptions options) {
    if (v.kind != kind_ || v.chartKey != chartKey_) return false;
    if (kind_ == WsChartBodyView::Kind::candle) {
      return chart_ != nullptr && chart_->update(std::move(options));
    }
    if (kind_ != WsChartBodyView::Kind::line || !line_) return false;
    *line_ = v;
    queue_draw();
    return true;
  }

 private:
  WsChartBodyView::Kind kind_;
  std::string chartKey_;
  CandleVolumeChart* chart_;
  std::shared_ptr<WsChartBodyView> line_;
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
  const auto& pal = DeskPalette::of();
  Gtk::Widget* content = nullptr;
  CandleVolumeChart* chart = nullptr;
  std::shared_ptr<WsChartBodyView> line;
  switch (v.kind) {
    case Kind::wait:
      content = ui::spacer();
      break;
    case Kind::loading:
      content =
          ui::padding(DeskSkeleton{.height = 200, .radius = 8}.build(), Insets::only(0, 0, 6, 0));
      break;
    case Kind::error:
      content = ui::center(DeskError{.onRetry = std::move(retry), .compact = true}.build());
      break;
    case Kind::empty:
      content = ui::center(
          DeskEmpty{.icon = "chart-line", .title = "No chart data", .compact = true}.build());
      break;
    case Kind::line: {
      line = std::make_shared<WsChartBodyView>(v);
      const Color up = pal.gain, down = pal.loss, flat = pal.info;
      auto* area = ui::paint([line, up, down, flat](const Cairo::RefPtr<Cairo::Context>& cr,
                                                    double w, double h) {
        const auto& closes = line->closes;
        if (closes.size() < 2) return;
        const Color color = line->trend > 0 ? up : line->trend < 0 ? down : flat;
        const auto [lo, hi] = std::minmax_element(closes.begin(), closes.end());
        const double span = *hi - *lo > 0 ? *hi - *lo : 1;
        cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0, 1);
        cr->set_line_width(1.6);
        for (std::size_t i = 0; i < closes.size(); ++i) {
          const double x = w * static_cast<double>(i) / static_cast<double>(closes.size() - 1);
          const double y = h - 4 - (h - 8) * (closes[i] - *lo) / span;
          if (i == 0) {
            cr->move_to(x, y);
          } else {
            cr->line_to(x, y);
          }
        }
        cr->stroke();
      });
      area->set_name(v.chartKey);
      area->set_vexpand(true);
      content = ui::padding(area, Insets::only(8, 4, 6, 10));
      break;
    }
    case Kind::candle:
      chart = CandleVolumeChart::create(candleOptions(v, std::move(memory)));
      content = ui::padding(chart->widget(), Insets::only(8, 10, 4, 10));
      break;
  }
  return Gtk::make_managed<WsChartBody>(v, content, chart, std::move(line));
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

std::shared_ptr<CandleChartMemory> DeskWorkspacePage::chartMemory(const std::string& paneId) {
  auto& memory = chartMemories_[paneId];
  if (!memory) memory = std::make_shared<CandleChartMemory>();
  return memory;
}

void DeskWorkspacePage::openSymbolPicker(const std::string& paneId) {
  if (!container_) return;
  std::optional<WsPane> found;
  const Workspace& w = container_->read(deskWorkspaceProvider).active();
  for (const auto& pane : w.panes) {
    if (pane.id == paneId) found = pane;
  }
  if (!found) return;
  const WsPane pane = *found;
  const bool linked = w.linked;
  auto pick = [this, pane, linked](const std::string& symbol) {
    store().updatePane(pane.id,
                       [symbol](const WsPane& old) { return old.copyWith({.symbol = symbol}); });
    if (linked) store().publish(pane.link, symbol);
  };
  auto popHolder = std::make_shared<ui::ModalRef>();
  std::vector<MarketIndexModel> all = listOf(container_->read(marketIndicesProvider));
  const auto& sectors = listOf(container_->read(sectorsProvider));
  all.insert(all.end(), sectors.begin(), sectors.end());
  // The rows of the query last searched: the list's items are positions in it.
  auto rows = std::make_shared<std::vector<WsSymbolRow>>();
  auto* content = Gtk::make_managed<WsSearchList>(WsSearchListOptions{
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
          [rows, pick, popHolder](int item) {
            const std::string symbol = (*rows)[item].choice->symbol;
            popHolder->close();
            pick(symbol);
          },
      .rowName = [rows](int item) { return "ws-pick:" + (*rows)[item].choice->symbol; },
      .fieldName = "ws-symbol-search"});
  *popHolder = host()->overlay().showDialog([content](ui::ModalRef) { return content; },
                                            {.barrierLabel = "Symbol", .maxWidth = 320});
}

Gtk::Widget* DeskWorkspacePage::buildChartPane(ui::BuildContext& ctx, const std::string& paneId) {
  // Each part of the pane follows its own view data: a push changes the figures and the bars in
  // place, and only a change of the pane's record (symbol, timeframe, style, link) builds the
  // parts that show it.
  auto facts = [this, paneId](ui::BuildContext& c) {
    return chartFacts(c, paneId, c.watch(width_), maximized_ == paneId);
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
        auto* button = Gtk::make_managed<DeskHover>(
            ui::row({ui::text(v.title, DeskText::title(p), {.maxLines = 1}), ui::gap(3),
                     ui::icon("chevron-down", 13, p.textMuted)}),
            DeskHoverOptions{.onTap = [this, paneId] { openSymbolPicker(paneId); },
                             .borderRadius = 8,
                             .padding = Insets::symmetric(6, 0),
                             .tooltip = v.tip,
                             .name = "ws-symbol:" + paneId});
        button->show();
        return button;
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
        head.push_back(iconButton(line ? "chart-candlestick" : "chart-line",
                                  line ? "Candles" : "Line", [this, paneId, line] {
                                    store().updatePane(paneId, [line](const WsPane& old) {
                                      return old.copyWith(
                                          {.style = line ? ChartStyle::candle : ChartStyle::line});
                                    });
                                  }));
        if (v.linked) {
          const std::string tip =
              v.link == WsLink::none ? "Link" : std::string(label(v.link)) + " link";
          auto* linkButton = Gtk::make_managed<DeskHover>(
              ui::center(linkDot(v.link)),
              DeskHoverOptions{.borderRadius = 8, .tooltip = tip, .name = "ws-link:" + paneId});
          linkButton->show();
          linkButton->update(DeskHoverOptions{
              .onTap =
                  [this, linkButton, paneId, current = v.link] {
                    std::vector<std::optional<DeskMenuEntry>> entries;
                    for (WsLink l : kWsLinks) {
                      entries.push_back(DeskMenuEntry{
                          .label = std::string(label(l)) + (l == current ? "  \u2713" : ""),
                          .onTap = [this, paneId, l] {
                            store().updatePane(paneId, [l](const WsPane& old) {
                              return old.copyWith({.link = l});
                            });
                          }});
                    }
                    showDeskContextMenu(linkButton, entries, {0, 26});
                  },
              .borderRadius = 8,
              .tooltip = tip,
              .name = "ws-link:" + paneId});
          head.push_back(ui::sized(linkButton, 26, 26));
        }
        auto* more = Gtk::make_managed<Gtk::Box>();
        more->show();
        head.push_back(iconButton(
            "ellipsis", "More", [this, more, paneId, index = v.index, symbol = v.symbol] {
              // Read when the menu opens: maximizing rebuilds the content, not these controls.
              const bool isMax = maximized_ == paneId;
              std::vector<std::optional<DeskMenuEntry>> entries;
              if (!index) {
                entries.push_back(DeskMenuEntry{
                    .label = "Open stock", .icon = "external-link", .onTap = [symbol] {
                      StockDetailRoute route;
                      route.symbol = symbol;
                      router().push(route.location());
                    }});
              }
              entries.push_back(DeskMenuEntry{.label = isMax ? "Restore" : "Maximize",
                                              .icon = isMax ? "minimize-2" : "maximize-2",
                                              .onTap = [this, paneId] { toggleMaximize(paneId); }});
              entries.push_back(std::nullopt);
              entries.push_back(
                  DeskMenuEntry{.label = "Clear pane", .icon = "x", .onTap = [this, paneId] {
                                  store().clearPane(paneId);
                                }});
              showDeskContextMenu(more, entries, deskPointerIn(more));
            }));
        head.push_back(more);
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
          v.trend = wsLineTrend(f->pane.timeframe, f->previousClose, bars.front().close,
                                bars.back().close);
          v.closes.reserve(bars.size());
          for (const auto& bar : bars) v.closes.push_back(bar.close);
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
  return frame(ctx, paneId, header, body);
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
      if (path != kWsPaneStart) n->initialLocation.reset();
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
    if (!token.alive() || !container_) return;
    const Workspace& w = container_->read(deskWorkspaceProvider).active();
    if (!w.linked) return;
    std::optional<WsLink> link;
    for (const auto& p : w.panes) {
      if (p.id == paneId && p.link != WsLink::none) link = p.link;
    }
    // The book is replaced by the publish: nothing of it is held across the call.
    if (link) store().publish(*link, symbol);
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
    head.push_back(ui::named(iconButton("arrow-left", "Back",
                                        n->depth >= 2 ? std::function<void()>([weak] {
                                          auto m = weak.lock();
                                          if (!m || !m->router->canPop()) return;
                                          m->forward.push_back(m->location);
                                          m->historyMove = true;
                                          m->router->pop();
                                        })
                                                      : std::function<void()>()),
                             "ws-back:" + paneId));
    head.push_back(ui::named(iconButton("arrow-right", "Forward",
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
    titleButton->update(DeskHoverOptions{.onTap =
                                             [this, weak] {
                                               if (!weak.lock() || this->host() == nullptr) return;
                                               showWsPagePicker(
                                                   this->host()->overlay(),
                                                   [weak](const ServiceItem& item) {
                                                     if (auto k = weak.lock()) k->openService(item);
                                                   },
                                                   [weak] {
                                                     if (auto k = weak.lock()) k->openChart();
                                                   });
                                             },
                                         .borderRadius = 8,
                                         .padding = Insets::symmetric(6, 0),
                                         .name = "ws-page-title:" + paneId});
    head.push_back(ui::expanded(ui::align(titleButton, ui::Alignment::centerLeft)));
    if (b.active().linked) {
      auto* linkButton = Gtk::make_managed<DeskHover>(
          ui::center(linkDot(pane->link)),
          DeskHoverOptions{.borderRadius = 8, .name = "ws-link:" + paneId});
      linkButton->show();
      linkButton->update(DeskHoverOptions{
          .onTap =
              [this, linkButton, id = pane->id, current = pane->link] {
                std::vector<std::optional<DeskMenuEntry>> entries;
                for (WsLink l : kWsLinks) {
                  entries.push_back(DeskMenuEntry{
                      .label = std::string(label(l)) + (l == current ? "  \u2713" : ""),
                      .onTap = [this, id, l] {
                        store().updatePane(
                            id, [l](const WsPane& old) { return old.copyWith({.link = l}); });
                      }});
                }
                showDeskContextMenu(linkButton, entries, {0, 26});
              },
          .borderRadius = 8,
          .tooltip = pane->link == WsLink::none ? "Link" : std::string(label(pane->link)) + " link",
          .name = "ws-link:" + paneId});
      head.push_back(ui::sized(linkButton, 26, 26));
    }
    auto* more = Gtk::make_managed<Gtk::Box>();
    more->show();
    const bool isMax = maximized_ == paneId;
    head.push_back(iconButton("ellipsis", "More", [this, more, weak, onStart, isMax, paneId] {
      std::vector<std::optional<DeskMenuEntry>> entries;
      auto m = weak.lock();
      if (!m) return;
      if (!onStart) {
        entries.push_back(DeskMenuEntry{.label = "Open in main window",
                                        .icon = "external-link",
                                        .onTap = [loc = m->location] { router().push(loc); }});
      }
      entries.push_back(DeskMenuEntry{.label = isMax ? "Restore" : "Maximize",
                                      .icon = isMax ? "minimize-2" : "maximize-2",
                                      .onTap = [this, paneId] { toggleMaximize(paneId); }});
      entries.push_back(
          DeskMenuEntry{.label = "Chart", .icon = "chart-candlestick", .onTap = [weak] {
                          if (auto k = weak.lock()) k->openChart();
                        }});
      if (!onStart) {
        entries.push_back(std::nullopt);
        entries.push_back(DeskMenuEntry{.label = "Clear pane",
                                        .icon = "x",
                                        .onTap = [this, paneId] { store().clearPane(paneId); }});
      }
      showDeskContextMenu(more, entries, deskPointerIn(more));
    }));
    head.push_back(more);
    return ui::row(head);
  });
  return frame(ctx, paneId, header, scroller);
}

}  // namespace veltaro

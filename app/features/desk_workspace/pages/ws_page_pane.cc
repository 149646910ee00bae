/*
 * Lets a workspace pane browse the app's pages on its own, with its own router, back and forward
 * history and page host. wsPaneNav makes the navigation state; WsPagePane::build puts a host, a
 * scroller and a header over it, or over a state kept from before. Taps in the start page, the
 * picker and the header move the pane's router. Its listener then, in a posted task, updates the
 * history, raises the revision the header watches, and writes location and title to the pane's
 * record. The host owns the state while the closures hold it weakly, so they must lock it before
 * use.
 */
#include "app/features/desk_workspace/pages/ws_page_pane.h"

#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/router/signed_in.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"
#include "app/features/desk_workspace/widgets/ws_popover.h"
#include "app/features/desk_workspace/widgets/ws_search_list.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

// Hands out a reference to one static function, so assigning through it changes the check for
// every pane. The router config looks it up again at each call, so routers that already exist
// follow the change too.
std::function<bool()>& wsPaneSignedInCheck() {
  static std::function<bool()> check = &cloudUserSignedIn;
  return check;
}

// ----- Page pane navigation -----

namespace {

// The data of a pane's start page. Its type is what joins the two halves: the extra route in
// paneRouterConfig yields a value of it, and WsPagePane::build registers the page for that type in
// the host's table.
struct WsPaneStartRoute {
  static constexpr const char* kPath = "/workspace-pane";
  static constexpr const char* kTitle = "Pages";
};

// The routes of a pane: its start page, then the app's routes (without the desktop frame's own).
Router::Config paneRouterConfig(bool withRedirect = true) {
  Router::Config config = appRouterConfig([] { return wsPaneSignedInCheck()(); });
  if (!withRedirect) config.redirect = nullptr;
  std::vector<RouteEntry> routes;
  routes.push_back(
      {kWsPaneStart, "Pages", [](const RouterState&, std::string&) -> std::optional<std::any> {
         return std::any(WsPaneStartRoute{});
       }});
  routes.insert(routes.end(), appRoutes().begin(), appRoutes().end());
  config.routes = std::move(routes);
  config.initialLocation = kWsPaneStart;
  // The app's sign-in rule applies in panes too; the start page is always open.
  auto redirect = config.redirect;
  // The app's own rule is copied out first because this lambda takes its place in the config. An
  // app without a rule leaves the copy empty, and then no location is redirected.
  config.redirect = [redirect](const ParsedLocation& l) -> std::optional<std::string> {
    if (l.path == kWsPaneStart) return std::nullopt;
    return redirect ? redirect(l) : std::nullopt;
  };
  if (!withRedirect) config.redirect = nullptr;
  return config;
}

// Whether a location names a page of the pane's routes at all (before any redirect).
bool matchesPaneRoute(const std::string& location) {
  // Made once on first use and shared by all panes, since it just answers questions about the
  // route list. It has no redirect, so the sign-in state has no say in whether a saved location
  // still names a page.
  static const Router probe(paneRouterConfig(false));
  return !probe.resolve(location).failed();
}

}  // namespace

// Shared by a pane's listener, header, start page and page host. `location` and `depth` are what
// the listener last handled, not what the router holds at this moment; comparing the two tells it
// what kind of move took place.
struct WsPaneNav {
  std::unique_ptr<Router> router;
  // Locations left with the Back button, the next one to go forward to at the end. From start to A
  // to B, two taps on Back give [B, A], so Forward opens A first and then B.
  std::vector<std::string> forward;
  // Set by Back and Forward just before they move the router, and taken down by the listener.
  // Without it the push made by Forward would look like a new page and empty the forward list.
  bool historyMove = false;
  // Size of the router's stack, with the start page counted: 1 on the start page of a new pane, 2
  // with one page opened over it.
  std::size_t depth = 1;
  std::string location = kWsPaneStart;
  // The saved location still to be opened. While it is set the start page stays blank and the
  // header already names the saved page.
  std::optional<std::string> initialLocation;
  // The catalogue entry just picked, held until the listener learns which path it led to.
  std::optional<ServiceItem> pendingService;
  std::optional<std::chrono::steady_clock::time_point> pendingAt;
  int listener = 0;
  // Both openChart and openService are called by the header without a check for an empty function,
  // so whoever makes a state has to set them, as wsPaneNav does.
  std::function<void()> openChart;
  std::function<void(const ServiceItem&)> openService;
  // The window's top overlay, where the pane's popovers float.
  std::function<ui::OverlayLayer*()> overlay;
  // Builds the start page again once the saved location has opened (the start page stays empty
  // while it is pending, and the user may come back to it).
  std::function<void()> pendingEnded;
  // Runs before the members are destroyed, so the router is still there to take the listener off.
  // A `listener` of 0 means none was added.
  ~WsPaneNav() {
    if (router && listener) router->removeListener(listener);
  }
};

namespace {

// The glyph of a kind of page.
const char* wsIconName(WsPageIcon icon) {
  // There is no default case, so a compiler that checks enum switches can point out a new kind
  // that was left out here. A plain page breaks out to the general file glyph below.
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

}  // namespace

// A known service wins: its own icon is drawn and both `icon` and `color` are ignored. Without one
// the glyph of the kind is used, in the secondary text colour unless another is given.
Gtk::Widget* wsPageIcon(const std::optional<ServiceItem>& service, WsPageIcon icon, int size,
                        std::optional<Color> color) {
  if (service) return ui::sized(deskSmallServiceIcon(*service, size), size, size);
  return ui::icon(wsIconName(icon), size, color.value_or(DeskPalette::of().textSecondary));
}

// The callbacks below share `rows`, the result of the latest search. They get a plain index into
// it, so the search has to refill it before entries with new indexes are returned.
Gtk::Widget* WsPagePicker::build() const {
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
              // The index counts header rows as well. For the rows header, Chart, header, page,
              // the two entries that can be picked carry 1 and 3, which is what the other
              // callbacks look up.
              entries.push_back(r.pickable() ? WsPickEntry{.item = static_cast<int>(i)}
                                             : WsPickEntry{.header = r.header});
            }
            return entries;
          },
      .itemBuilder = [rows](int item, bool) -> Gtk::Widget* {
        const auto& p = DeskPalette::of();
        const WsPageRow& r = (*rows)[item];
        // A row that can be picked must be the chart row or hold an item, as the title is read
        // from the item without a further check.
        Gtk::Widget* icon = r.chart ? ui::icon("chart-candlestick", 16, p.textSecondary)
                                    : wsPageIcon(r.item, WsPageIcon::page, 16);
        return ui::padding(
            ui::row({ui::sized(ui::center(icon), 18, 18), ui::gap(10),
                     ui::expanded(ui::text(r.chart ? std::string("Chart") : r.item->title,
                                           DeskText::body(p).medium(), {.maxLines = 1}))}),
            Insets::symmetric(9, 0));
      },
      .onPick =
          [rows, close = close, onService = onService, onChart = onChart](int item) {
            // Copied rather than referenced, so the choice no longer depends on the shared rows
            // once `close` has run. Closing comes first, so the popover is told to close before
            // the pane changes its page.
            const WsPageRow r = (*rows)[item];
            if (close) close();
            if (r.chart) {
              if (onChart) onChart();
            } else if (r.item) {
              if (onService) onService(*r.item);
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

namespace {

// The start page of a pane: quick tiles, "Chart" and "More".
class WsStartPage : public ui::Page {
 public:
  explicit WsStartPage(std::weak_ptr<WsPaneNav> nav) : nav_(std::move(nav)) {}
  // Panes keep to the desktop layout, so both layouts give the same page.
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext&) override {
    const auto& p = DeskPalette::of();
    auto nav = nav_.lock();
    // While a saved location is pending the pane shows a bare surface, so the tiles don't flash up
    // before the saved page covers them. The same surface stands in if the navigation state is
    // gone.
    if (!nav || nav->initialLocation) {
      if (nav) {
        // The state may outlive this page, so the callback checks the page's own token before it
        // asks for a new build. By the time the listener calls it, `initialLocation` is empty and
        // the build gets as far as the tiles.
        nav->pendingEnded = [this, token = alive_.token()] {
          if (token.alive()) setState();
        };
      }
      return ui::box(ui::spacer(), {.color = p.surface});
    }
    // Makes one tile of fixed size, 104 by 82, so tiles line up in columns whatever their labels;
    // a long label is held to one line. The label is also the name of the hover widget.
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
    // The tiles belong to a page of the host, and the host owns the navigation state. A strong
    // pointer in their callbacks would close that circle and keep the state alive.
    std::weak_ptr<WsPaneNav> weak = nav_;
    std::vector<Gtk::Widget*> tiles;
    tiles.push_back(tile("Chart", ui::icon("chart-candlestick", 22, p.textSecondary), [weak] {
      if (auto n = weak.lock(); n && n->openChart) n->openChart();
    }));
    auto picks = wsQuickPicks();
    // Six picks at most, which with "Chart" and "More" makes up to eight tiles: two full rows at
    // four columns.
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
          return WsPagePicker{.onService =
                                  [weak](const ServiceItem& item) {
                                    if (auto n = weak.lock(); n && n->openService)
                                      n->openService(item);
                                  },
                              .close = [more] { more->close(); }}
              .build();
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
      // The same tile widgets are used again in each arrangement, so they are taken out of their
      // old rows before those rows are discarded. On the first call they have no parent and this
      // does nothing.
      for (Gtk::Widget* tile : tiles) {
        if (Gtk::Container* row = tile->get_parent()) row->remove(*tile);
      }
      ui::discardChildren(*grid);
      // Each pass fills one row, and the last may be short: eight tiles in three columns give rows
      // of 3, 3 and 2.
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
    // The C callback takes a single pointer, so it gets a shared pointer of its own on the heap.
    // GLib calls it once when the grid goes; it clears the flag the idle callback reads and then
    // frees that pointer.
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
      // Stops here while the column count stays the same. The count is stored before the
      // rearrangement runs, so further allocations of a similar width don't queue it again.
      if (wanted == *columns) return;
      *columns = wanted;
      // Moving widgets during a size allocation would change the layout GTK is busy working out,
      // so it waits for an idle turn. The grid may be gone by then, and `arrange` holds plain
      // pointers, hence the flag.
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
  // The sync works on the router, this host and the table, so it goes first, while all three are
  // still whole.
  ~WsPaneHost() override { sync.reset(); }
  std::shared_ptr<WsPaneNav> nav;  // the router outlives the sync that follows it
  // Declared before `sync`, which is built over it, so that the table is destroyed after it.
  std::shared_ptr<RoutePageTable> table;
  std::unique_ptr<RouterPageSync> sync;
  // Lets a resize that waits for an idle turn find out that the host is gone.
  Lifetime alive;
};

// The app's page table, copied once. Each host copies it again before adding its start page,
// because that entry points to the state of one pane and must not reach the others.
const RoutePageTable& paneTable() {
  static const RoutePageTable table = [] {
    RoutePageTable t = routePageTable();
    return t;
  }();
  return table;
}

}  // namespace

// Makes the state and starts its router on the start page; a saved location is opened later, in a
// posted task. The callbacks follow the lifetime of the `ctx` given here: once it ends, openChart
// does nothing and `overlay` gives null. A state meant to be kept across builds therefore needs a
// `ctx` that lasts as long.
std::shared_ptr<WsPaneNav> wsPaneNav(ui::BuildContext& ctx, const WsPagePane& pagePane) {
  ProviderContainer* pc = &ctx.container();
  const WsPane& pane = pagePane.pane;
  const std::string paneId = pane.id;
  auto slot = std::make_shared<WsPaneNav>();
  WsPaneNav& nav = *slot;
  nav.router = std::make_unique<Router>(paneRouterConfig());
  nav.router->start();
  nav.initialLocation = pane.location;
  // The state owns the router and these callbacks, so they hold it weakly; a strong pointer would
  // make it own itself and it would not be freed.
  std::weak_ptr<WsPaneNav> weak = slot;
  auto token = ctx.lifetime();
  auto store = [pc]() -> DeskWorkspaceNotifier& { return pc->notifier(deskWorkspaceProvider); };
  nav.openChart = [store, paneId, token, chartSymbol = pagePane.chartSymbol] {
    if (!token.alive()) return;
    // Goes by the pane's id, since the record may have changed since. Without a source for the
    // symbol the chart opens on "NEPSE".
    store().openChartIn(paneId, chartSymbol ? chartSymbol() : std::string("NEPSE"));
  };
  nav.overlay = [token, overlay = pagePane.paneContext.overlay]() -> ui::OverlayLayer* {
    return token.alive() && overlay ? overlay() : nullptr;
  };
  nav.openService = [weak](const ServiceItem& item) {
    auto n = weak.lock();
    if (!n) return;
    // Noted before the tap handler runs, because the handler moves the router and the listener
    // needs to know which entry caused the move.
    n->pendingService = item;
    n->pendingAt = std::chrono::steady_clock::now();
    item.onTap (*n->router)();
  };
  // Hears of router changes but handles them in a posted task, which reads the router when it
  // runs. If several changes come first, the first task takes in the final state and the later
  // ones find nothing new.
  nav.listener =
      nav.router->addListener([pc, store, weak, paneId, token, revision = pagePane.revision] {
        postToMainLoop(token, [pc, store, weak, paneId, revision] {
          auto n = weak.lock();
          if (!n) return;
          const std::string top =
              n->router->location().empty() ? kWsPaneStart : n->router->location();
          const std::size_t depth = n->router->stack().size();
          if (top == n->location && depth == n->depth) return;
          // A new page ends the way forward, as in a browser. After A, B and Back the list is [B];
          // opening C from A raises the depth from 2 to 3 and empties it. A page that closes
          // itself lowers the depth and leaves the list as it is.
          if (!n->historyMove && depth >= n->depth && top != n->location) n->forward.clear();
          n->historyMove = false;
          const std::string path = wsPathOf(top);
          if (n->pendingService && n->pendingAt) {
            // The entry is tied to the path only if a page was really added, from depth 1 to 2 for
            // example, soon after the tap. The time limit keeps a tap that opened nothing from
            // claiming a page reached later by other means.
            if (path != kWsPaneStart && depth > n->depth &&
                std::chrono::steady_clock::now() - *n->pendingAt < std::chrono::seconds(3)) {
              wsRememberService(path, *n->pendingService);
            }
            n->pendingService.reset();
          }
          n->location = top;
          n->depth = depth;
          // Any page other than the start page ends the wait, even if it isn't the one that was
          // saved.
          if (path != kWsPaneStart && n->initialLocation) {
            n->initialLocation.reset();
            // Taken out of the state before the call, so it runs once, and a callback set during
            // the call is not wiped out afterwards.
            if (auto ended = std::exchange(n->pendingEnded, nullptr)) ended();
          }
          std::optional<std::string> location, title;
          const WsBook& book = pc->read(deskWorkspaceProvider);
          std::optional<WsPane> pane;
          for (const auto& w : book.items) {
            // All workspaces are searched, not just the active one, so a pane in the background
            // still gets its location recorded. The pane is copied, as the book may be replaced
            // further on.
            for (const auto& p : w.panes) {
              if (p.id == paneId) pane = p;
            }
          }
          // The state's fields are plain values that nobody can watch, so this count tells the
          // header to read them again. It comes before the early returns because depth and history
          // can change while the record stays the same.
          if (revision != nullptr) revision->set(revision->value() + 1);
          if (!pane) return;
          // On the start page both values stay empty, so the record forgets the page and the pane
          // opens on its tiles next time.
          if (path != kWsPaneStart) {
            location = top;
            // The saved title is handed on only when it belongs to this very location; otherwise a
            // new page would be described with the title of the one before.
            title = wsDescribe(top, top == pane->location ? pane->title : std::nullopt).title;
          }
          // Spares the store a write, and its watchers an update, when the record already says
          // this, as when a saved location has just been opened again.
          if (pane->location == location && pane->title == title) return;
          store().updatePane(paneId, [location, title](const WsPane& old) {
            return old.copyWith({.location = location, .title = title});
          });
        });
      });
  if (nav.initialLocation) {
    // A saved location that no longer matches a route opens the start page.
    if (!matchesPaneRoute(*nav.initialLocation)) {
      // Emptied at once, before any page is built, so the start page shows its tiles straight away
      // instead of waiting for a page that can't open.
      nav.initialLocation.reset();
      // Location and title are cleared together, so no title is left without its page.
      postToMainLoop(token, [store, paneId] {
        store().updatePane(paneId, [](const WsPane& old) {
          return old.copyWith(
              {.location = std::optional<std::string>(), .title = std::optional<std::string>()});
        });
      });
    } else {
      postToMainLoop(token, [weak] {
        auto n = weak.lock();
        // Pushed over the start page rather than made the router's first location, so Back has
        // somewhere to go: the depth becomes 2, which is where the Back button gets its handler.
        if (n && n->initialLocation) n->router->push(*n->initialLocation);
      });
    }
  }
  return slot;
}

Gtk::Widget* WsPagePane::build(ui::BuildContext& ctx) const {
  ProviderContainer* pc = &ctx.container();
  const WsPaneContext context = paneContext;
  const std::string paneId = pane.id;
  // A kept state brings its router, pages and forward list into the new build. One made here lives
  // as long as the host below and loses its history with it.
  std::shared_ptr<WsPaneNav> shared = kept ? kept : wsPaneNav(ctx, *this);
  WsPaneNav& nav = *shared;
  auto store = [pc]() -> DeskWorkspaceNotifier& { return pc->notifier(deskWorkspaceProvider); };
  ui::Observable<int>* revision = this->revision;

  // The pane's own page host over its router, kept to the desktop layout.
  auto* host = Gtk::make_managed<WsPaneHost>(pc);
  host->nav = shared;
  host->table = std::make_shared<RoutePageTable>(paneTable());
  std::weak_ptr<WsPaneNav> weak = shared;
  // Has to be in the table before the sync runs, since a new router stands on the start page and
  // the host needs a page to show for it.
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
  // Works out the page's size from the space the pane gives it. A page that asks for more than the
  // pane holds gets a fixed size, and the scroller then moves over it.
  scroller->signal_size_allocate().connect([host, weak](Gtk::Allocation& a) {
    auto n = weak.lock();
    if (!n) return;
    const std::string path = wsPathOf(n->location);
    const bool onStart = path == kWsPaneStart;
    const auto size = wsPanePageSize(n->location, onStart, a.get_width(), a.get_height());
    DeskScope::place(*host, {.active = host->isDesktop(), .width = size.width});
    // In GTK -1 means no request, so the start page takes its natural size and arranges its tiles
    // by the width it is given.
    const int w = onStart ? -1 : static_cast<int>(size.width);
    const int h = onStart ? -1 : static_cast<int>(size.height);
    int cw = 0, ch = 0;
    host->get_size_request(cw, ch);
    // A new size request leads to another allocation and so back to this handler. Comparing first
    // ends that circle as soon as the request matches.
    if (cw != w || ch != h) {
      // Put off to an idle turn, as a new size request in the middle of an allocation would
      // disturb the layout under way.
      Glib::signal_idle().connect_once([host, w, h, token = host->alive.token()] {
        if (token.alive()) host->set_size_request(w, h);
      });
    }
  });
  DeskEmbedded::mark(scroller);
  auto token = ctx.lifetime();
  // Offers a symbol chosen inside the pane to its link group. True means it was published to the
  // group; false means the pane takes no part, because linking is off, its link is none, or it
  // isn't in the active workspace.
  DeskWorkspaceLink::attach(scroller,
                            [pc, store, context, paneId, token](const std::string& symbol) {
                              if (!token.alive() || !context.linked || !context.linked())
                                return false;
                              const Workspace& w = pc->read(deskWorkspaceProvider).active();
                              std::optional<WsLink> link;
                              for (const auto& p : w.panes) {
                                if (p.id == paneId && p.link != WsLink::none) link = p.link;
                              }
                              if (!link) return false;
                              // The book is replaced by the publish: nothing of it is held across
                              // the call.
                              store().publish(*link, symbol);
                              return true;
                            });

  // Built again when the book or the revision changes, while the host and scroller below it stay
  // as they are, so the page keeps its state as the header changes.
  auto* header = ui::consumer(
      ctx, [store, context, revision, paneId, weak](ui::BuildContext& c) -> Gtk::Widget* {
        const auto& p = DeskPalette::of();
        const WsBook& b = c.watch(deskWorkspaceProvider);
        if (revision != nullptr) c.watch(*revision);
        auto n = weak.lock();
        std::optional<WsPane> pane;
        for (const auto& pn : b.active().panes) {
          if (pn.id == paneId) pane = pn;
        }
        // The pane may have left the active workspace, or its state may be gone, before this build
        // runs.
        if (!n || !pane) return ui::spacer();
        // A pending saved location doesn't count as the start page, so the header names the saved
        // page from the first build and doesn't show "Pages" for a moment.
        const bool onStart = wsPathOf(n->location) == kWsPaneStart && !n->initialLocation;
        const std::string shown = n->initialLocation.value_or(n->location);
        std::string title = "Pages";
        WsPageInfo info;
        if (!onStart) {
          info = wsDescribe(shown, shown == pane->location ? pane->title : std::nullopt);
          title = info.title;
        }
        std::vector<Gtk::Widget*> head;
        head.push_back(
            ui::named(WsHeaderButton{.icon = "arrow-left",
                                     .tooltip = "Back",
                                     .onTap = n->depth >= 2 ? std::function<void()>([weak] {
                                       auto m = weak.lock();
                                       // The button was given its handler at an earlier build, so
                                       // the stack is checked again at the tap.
                                       if (!m || !m->router->canPop()) return;
                                       m->forward.push_back(m->location);
                                       // Has to be set before the pop, because the listener task
                                       // reads it to tell this move from a new page.
                                       m->historyMove = true;
                                       m->router->pop();
                                     })
                                                            : std::function<void()>()}
                          .build(),
                      "ws-back:" + paneId));
        head.push_back(
            ui::named(WsHeaderButton{.icon = "arrow-right",
                                     .tooltip = "Forward",
                                     .onTap = !n->forward.empty() ? std::function<void()>([weak] {
                                       auto m = weak.lock();
                                       if (!m || m->forward.empty()) return;
                                       // Copied before it is removed from the list, as the push
                                       // needs it afterwards.
                                       std::string next = m->forward.back();
                                       m->forward.pop_back();
                                       m->historyMove = true;
                                       m->router->push(next);
                                     })
                                                                  : std::function<void()>()}
                          .build(),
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
        // The handler needs the popover's controller, so it is added once that exists. Radius,
        // padding and name repeat those given above; change them in both places.
        titleButton->update(DeskHoverOptions{.onTap = [pop] { pop->toggle(); },
                                             .borderRadius = 8,
                                             .padding = Insets::symmetric(6, 0),
                                             .name = "ws-page-title:" + paneId});
        const WsOverlayFn overlay = context.overlay;
        head.push_back(ui::expanded(ui::align(wsPopover(
                                                  pop, titleButton,
                                                  [weak, pop] {
                                                    return WsPagePicker{
                                                        .onService =
                                                            [weak](const ServiceItem& item) {
                                                              if (auto k = weak.lock())
                                                                k->openService(item);
                                                            },
                                                        .onChart =
                                                            [weak] {
                                                              if (auto k = weak.lock())
                                                                k->openChart();
                                                            },
                                                        .close = [pop] { pop->close(); }}
                                                        .build();
                                                  },
                                                  {.width = 300, .maxHeight = 520}, overlay),
                                              ui::Alignment::centerLeft)));
        // The link button appears only where linking is on, by the same test the symbol callback
        // makes before it publishes.
        if (context.linked && context.linked()) {
          head.push_back(WsLinkButton{
              .link = pane->link,
              .onChanged = [store, id = pane->id](WsLink l) { store().setPaneLink(id, l); },
              .paneId = paneId,
              .overlay = overlay}
                             .build());
        }
        head.push_back(WsPaneMenuButton{
            .items =
                [store, context, weak, onStart, paneId](std::function<void()> close) {
                  // Asked when the entries are made, not when the header is built, so the label
                  // fits the pane's state at that time.
                  const bool isMax = context.maximized && context.maximized();
                  auto then = [close](std::function<void()> act) {
                    return wsMenuAction(close, act);
                  };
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
                                               .onTap = then(context.onToggleMaximize)});
                  entries.push_back(WsMenuItem{
                      .label = "Chart", .icon = "chart-candlestick", .onTap = then([weak] {
                                                                       if (auto k = weak.lock())
                                                                         k->openChart();
                                                                     })});
                  if (!onStart) {
                    entries.push_back(std::nullopt);
                    entries.push_back(WsMenuItem{
                        .label = "Clear pane", .icon = "x", .onTap = then([store, paneId] {
                                                              store().clearPane(paneId);
                                                            })});
                  }
                  return entries;
                },
            .name = "ws-more:" + paneId,
            .overlay = overlay}
                           .build());
        return ui::row(head);
      });
  return WsPaneFrame{.paneContext = context, .header = header, .body = scroller}.build(ctx);
}

}  // namespace veltaro

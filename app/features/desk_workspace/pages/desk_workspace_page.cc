/*
 * Shows the active workspace as a toolbar of tabs above a grid of panes, or a single pane when the
 * page is narrow or a pane is maximised. The book in the store, the page width, the focus and the
 * maximised pane are drawn together by refreshLayout into one layout value, and the content is
 * rebuilt from that value. Pane widgets are built once and kept by pane id: before each rebuild
 * they are parked in a hidden box, then taken back into the new tree. User actions go to the
 * store, whose change comes back through the subscription made in start.
 */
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
#include "app/desk_kit/widgets/desk_pointer_stay.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "app/features/desk_workspace/notifiers/ws_candles_notifier.h"
#include "app/features/desk_workspace/pages/ws_chart_pane.h"
#include "app/features/desk_workspace/pages/ws_page_pane.h"
#include "app/features/desk_workspace/widgets/ws_layout_picker.h"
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

namespace {

// Whether the workspace shows its narrow layout at this width.
bool narrowAt(int width) {
  // A width of 0 means the page has not been measured yet and counts as wide. 799 is narrow, 800
  // is not.
  return width > 0 && width < 800;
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
        // A list without data counts as empty, so an index chart is labelled with its plain symbol
        // until the names arrive.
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
        // The number is the place among the visible panes, the same one Ctrl+Alt and a digit use:
        // a second pane showing NEPSE reads "2  NEPSE".
        rows.emplace_back(pane.id, std::to_string(j + 1) + "  " + shows);
      }
      return rows;
    },
    ProviderOptions{.autoDispose = true});

}  // namespace

// A pane's widgets, held while the pane is in the book.
struct WsKeptPane {
  // Takes a reference of its own, so removing the widget from a container does not destroy it
  // while it waits for its next place.
  explicit WsKeptPane(Gtk::Widget* w) : widget(w->gobj()) { g_object_ref_sink(widget); }
  ~WsKeptPane() {
    detach();
    // Destroyed while the own reference is still held, so the pointer stays valid until the unref
    // that follows.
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
    // A GTK widget has one parent at most, so it must leave the old one before it is added here.
    detach();
    gtk_container_add(parking->gobj(), widget);
  }
  GtkWidget* widget;
};

// ----- The page -----

DeskWorkspacePage::DeskWorkspacePage() = default;

void DeskWorkspacePage::setSignedInCheckForTesting(std::function<bool()> check) {
  wsPaneSignedInCheck() = check ? std::move(check) : std::function<bool()>(&cloudUserSignedIn);
}

DeskWorkspacePage::~DeskWorkspacePage() {
  keys_.disconnect();
  // The weak pointer is registered with the address of a field of this page. Left in place, the
  // entry's later end would write null into freed memory.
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
  // Offers a symbol chosen elsewhere to this page and answers whether it was taken. It is taken
  // only when this page is on top, the workspace is linked and the focused pane is a visible page
  // pane with a link group; the symbol is then published to that group's charts.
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
  deskWorkspaceAmbient().hold(ambient_);
  // Listens on the whole window, ahead of its default handler, so the shortcut works whichever
  // widget inside has the keyboard focus.
  if (auto* window = dynamic_cast<Gtk::Window*>(host()->get_toplevel())) {
    keys_ = window->signal_key_press_event().connect(
        [this](GdkEventKey* e) {
          if (e->type != GDK_KEY_PRESS) return false;
          const bool ctrl = (e->state & GDK_CONTROL_MASK) != 0;
          const bool alt = (e->state & GDK_MOD1_MASK) != 0;
          if (!ctrl || !alt) return false;
          if (e->keyval < GDK_KEY_1 || e->keyval > GDK_KEY_6) return false;
          // The window is shared with other pages and dialogs, so the key counts only while this
          // page is on top with no modal over it.
          if (!mounted() || host()->top() != this || host()->overlay().hasModal()) return false;
          // The digit key values are consecutive, so GDK_KEY_3 - GDK_KEY_0 gives 3, the third
          // visible pane.
          return onPaneKey(static_cast<int>(e->keyval - GDK_KEY_0));
        },
        false);
  }
  // Put off to the main loop, because ensureLoaded can replace the book within the call, for
  // instance when there is no preferences store.
  postToMainLoop(lifetime(), [this] {
    if (!container_) return;
    store().ensureLoaded();
    refreshLayout();
  });
  refreshLayout();
}

void DeskWorkspacePage::dispose() {
  keys_.disconnect();
  deskWorkspaceAmbient().release(ambient_);
  // The subscription ends before the maps are emptied, so a change of the book no longer calls
  // refreshLayout, which walks the same maps.
  subscriptions_.clear();
  chartPanes_.clear();
  kept_.clear();
  navs_.clear();
}

// Focuses the n-th visible pane, counted from 1. The key is used up even when there is no such
// pane: Ctrl+Alt+5 with two panes changes nothing and goes no further.
bool DeskWorkspacePage::onPaneKey(int n) {
  if (!container_) return true;
  const auto visible = container_->read(deskWorkspaceProvider).active().visiblePanes();
  if (static_cast<int>(visible.size()) >= n) {
    focused_ = visible[static_cast<std::size_t>(n - 1)].id;
    // When a pane is maximised, the maximised view moves along to the newly focused one.
    if (maximized_) maximized_ = focused_;
    refreshLayout();
  }
  return true;
}

void DeskWorkspacePage::setFocus(const std::string& id) {
  if (focused_ == id) return;
  focused_ = id;
  // Side by side only the focus ring moves: the panes' headers stay, so a click that focused a
  // pane through one of its controls still lands on that control when the button comes up.
  if (!maximized_ && !narrowAt(width_.value())) {
    focus_.set(focused_);
    return;
  }
  // In the narrow or maximised view the focus is part of the layout value, so moving it needs the
  // full refresh.
  refreshLayout();
}

void DeskWorkspacePage::toggleMaximize(const std::string& id) {
  focused_ = id;
  // The same pane again goes back to the grid; another pane takes over the maximised view.
  maximized_ = maximized_ == id ? std::nullopt : std::optional<std::string>(id);
  refreshLayout();
}

// Works out the layout from the book, the width, the focus and the maximised pane, and repairs the
// last two when they point to a pane no longer visible. It must run after a change to any of
// these, since the content is built from the value set here.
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
    // Switching tabs or shrinking the layout can hide the focused pane; the first visible one then
    // takes the focus. This needs at least one visible pane in a loaded book.
    if (!isVisible(focused_)) focused_ = visible.front().id;
    if (maximized_ && !isVisible(maximized_)) maximized_.reset();
    const int width = width_.value();
    l.workspace = w.id;
    l.layout = w.layout;
    l.ratios = w.ratios;
    l.linked = w.linked;
    for (const auto& p : visible) l.panes.emplace_back(p.id, p.kind);
    l.narrow = narrowAt(width);
    l.twoColumn = wsUsesTwoColumn(w.layout, width);
    l.maximized = maximized_;
    // Side by side the focus is left out, so moving it gives a layout equal to the last one and
    // the panes are not rebuilt for a focus ring.
    l.focused = (l.narrow || maximized_) ? focused_ : std::nullopt;
    // Navigation state, kept widgets, chart windows and sizes of panes that left the book go.
    auto inBook = [&book](const std::string& id) {
      // Searches all workspaces, so panes of tabs in the background keep their widgets and
      // navigation.
      for (const auto& ws : book.items) {
        for (const auto& p : ws.panes) {
          if (p.id == id) return true;
        }
      }
      return false;
    };
    auto dropUnless = [](auto& map, const auto& keep) {
      for (auto it = map.begin(); it != map.end();) {
        // Erasing ends the iterator's life, so the loop goes on from the one erase returns.
        it = keep(it->first) ? std::next(it) : map.erase(it);
      }
    };
    dropUnless(navs_, inBook);
    dropUnless(chartPanes_, inBook);
    dropUnless(paneWidths_, inBook);
    dropUnless(kept_, inBook);
  }
  layout_.set(l);
  focus_.set(focused_);
  // Raised on every refresh, even when the layout value is the same. Page panes get this counter
  // as their revision, so they can notice changes of the book that the layout does not carry, such
  // as a chart's symbol.
  navTick_.set(navTick_.value() + 1);
}

// Picks the symbol a page pane should go by: the first visible chart of its link group, or the
// first visible chart at all when the pane has no group. With charts A in one group and B in
// another, a pane linked to B's group gets B. Without a match it is "NEPSE".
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
  // The old box belongs to the tree being replaced. Until the new one is set below, park does
  // nothing.
  parking_ = nullptr;
  // Content and toolbar are separate consumers, so a rename that only raises toolbarRev_ rebuilds
  // the tabs and leaves the panes alone.
  auto* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Layout& l = c.watch(layout_);
    return buildContent(c, l);
  });
  auto* toolbar = ui::consumer(ctx, [this](ui::BuildContext& c) { return buildToolbar(c); });
  // Panes not shown wait out of sight here (a region in a hidden slot builds once it is shown).
  auto* parking = Gtk::make_managed<Gtk::Box>();
  // Keeps a show_all on a parent from bringing the parked panes into view.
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
    // A new width can rebuild the panes, which must not happen inside a size allocation, so it
    // waits for the idle loop. The page may be gone by then, hence the token.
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
  // The toolbar can be rebuilt in the middle of a rename, for example when the book changes. The
  // live entry is then moved into the new chip, so the typed text is not lost.
  if (auto* carried = dynamic_cast<Gtk::Entry*>(renameEntry_)) {
    // Out of the last build's chip and into this one, with its text, caret and focus.
    const bool focused = carried->has_focus();
    int start = 0, end = 0;
    const bool selected = carried->get_selection_bounds(start, end);
    const int caret = carried->get_position();
    if (auto* parent = dynamic_cast<Gtk::Container*>(carried->get_parent())) {
      // Removing a focused entry makes it lose the focus, which would count as leaving the field
      // and end the rename. The flag tells the focus handler to ignore this one.
      carryingRename_ = true;
      parent->remove(*carried);
      carryingRename_ = false;
    }
    // The entry can take the focus only once its new chip is mapped, so this waits for the idle
    // loop and checks that it is still the current field. Taking the focus without selecting
    // leaves room to restore the old selection or caret.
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
  // Lowers the entry's natural width, so the 120 px requested below decide the size.
  entry->set_width_chars(1);
  entry->set_size_request(120, -1);
  entry->set_name("ws-rename");
  entry->set_text(current);
  entry->show();
  renameEntry_ = entry;
  // GTK sets renameEntry_ to null when the entry is destroyed, so the null checks elsewhere also
  // cover a field that went with its toolbar.
  g_object_add_weak_pointer(G_OBJECT(entry->gobj()), reinterpret_cast<gpointer*>(&renameEntry_));
  entry->signal_activate().connect([this] { endRename(true); });
  // Connected ahead of the entry's default handler, so Escape is caught before the entry acts on
  // it.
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
  // Both taps must hit the same tab less than 400 ms apart: taps at 0 and 350 ms start a rename,
  // taps at 0 and 400 ms are two plain selections.
  const bool twice = lastTabTap_ && lastTabTap_->first == id &&
                     now - lastTabTap_->second < std::chrono::milliseconds(400);
  // Forgotten after each check, so a third quick tap begins a new pair and does not count as
  // another double click.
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
  // Only one tab is renamed at a time; starting on another one first saves what was typed in the
  // old field.
  if (renaming_) endRename(true);
  renaming_ = id;
  if (renameEntry_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(renameEntry_->gobj()),
                                 reinterpret_cast<gpointer*>(&renameEntry_));
    renameEntry_ = nullptr;
  }
  // The toolbar watches this counter, so raising it is what puts the field into the chip.
  toolbarRev_.set(toolbarRev_.value() + 1);
}

// Ends the rename and saves the text when keep is true. The text is read first, while the entry is
// still known, and renaming_ is cleared before the store is told. A focus loss that follows Enter
// or Escape therefore finds no rename running and does not save again.
void DeskWorkspacePage::endRename(bool keep) {
  if (!renaming_) return;
  const std::string id = *renaming_;
  const std::string text = renameEntry_ != nullptr
                               ? std::string(static_cast<Gtk::Entry*>(renameEntry_)->get_text())
                               : std::string();
  renaming_.reset();
  if (renameEntry_ != nullptr) {
    // The entry lives on until the toolbar is rebuilt. If it stayed registered, its end could
    // clear renameEntry_ after the field has been set to a newer entry.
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
  // An empty strip of the same 46 px holds the toolbar's place until the book is loaded, so the
  // content below does not jump.
  if (!book.loaded) return ui::sized(ui::spacer(), -1, 46);
  const Workspace& active = book.active();
  // Matches the rule in the store, which refuses to close the last workspace.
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
    Gtk::Widget* closeButton = nullptr;
    if (canClose) {
      auto* close =
          Gtk::make_managed<DeskHover>(ui::center(ui::icon("x", 11, p.textMuted)),
                                       DeskHoverOptions{.onTap = [this, id] { store().close(id); },
                                                        .borderRadius = 4,
                                                        .tooltip = "Close",
                                                        .name = "ws-close:" + w.name});
      close->show();
      closeButton = close;
      closeSlot = ui::row({ui::gap(6), ui::sized(close, 16, 16)});
      // Without this a show_all would reveal the button on inactive chips; its visibility is set
      // by hand here and by the pointer handler below.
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
      // The chip and its close button are one stay of the pointer (the button has a window of
      // its own over the chip).
      deskPointerStay({chip, closeButton},
                      [closeSlot](bool inside) { closeSlot->set_visible(inside); });
    }
    // Captures the id by value, since the book this loop walks may be replaced before the callback
    // runs.
    auto rename = [this, id] { startRename(id); };
    // The context menu opens at the clicked point.
    auto menuPop = std::make_shared<WsPopoverController>();
    auto menu = [menuPop, chipPtr] {
      const auto [x, y] = deskPointerIn(chipPtr);
      menuPop->open(WsPoint{static_cast<double>(x), static_cast<double>(y)});
    };
    // Replaces the options given at construction. They are set only now because the menu action
    // needs the finished chip to find the pointer's place in it. From here on a click goes through
    // tapTab, which pairs clicks into a rename.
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
          // Ties closing the menu to each action, so an entry needs to name only what it does.
          auto closeThen = [menuPop](std::function<void()> then) {
            return wsMenuAction([menuPop] { menuPop->close(); }, then);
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
  // The new-workspace button stands a little apart from the last tab.
  tabs.push_back(ui::gap(2));
  tabs.push_back(DeskIconButton{.icon = "plus",
                                .onPressed = [this] { store().add(); },
                                .tooltip = "New workspace",
                                .size = 28,
                                .iconSize = 15}
                     .build());
  std::vector<Gtk::Widget*> right;
  // The narrow page shows one pane at a time, so it needs a way to reach the others. The pane rows
  // are watched only here, so the wide toolbar does not rebuild when a row changes.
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
  // The button sends the opposite of the value captured at this build. That stays right because
  // the toolbar watches the book and is built again after the change.
  right.push_back(DeskIconButton{.icon = linked ? "link" : "unlink",
                                 .onPressed = [this, linked] { store().setLinked(!linked); },
                                 .tooltip = linked ? "Linked panes" : "Panes not linked",
                                 .size = 30,
                                 .iconSize = 15,
                                 .active = linked}
                      .build());
  right.push_back(ui::gap(6));
  auto* layoutButton = Gtk::make_managed<DeskHover>(
      ui::row({WsLayoutGlyph{.layout = active.layout, .color = p.textSecondary}.build(), ui::gap(8),
               ui::text(label(active.layout), DeskText::label(p).semiBold(), {.maxLines = 1}),
               ui::gap(6), ui::icon("chevron-down", 13, p.textMuted)}),
      DeskHoverOptions{.borderRadius = 8,
                       .padding = Insets::symmetric(8, 0),
                       .tooltip = "Layout",
                       .name = "ws-layout"});
  layoutButton->show();
  const WsLayout current = active.layout;
  auto layoutPop = std::make_shared<WsPopoverController>();
  // One source for both looks of the button: it is drawn as selected while the picker is open, and
  // the popover switches it through onOpenChanged.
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
        return WsLayoutPicker{.layout = current,
                              .onPick =
                                  [this, layoutPop](WsLayout l) {
                                    // Closed before the store is told, because the new layout
                                    // rebuilds the toolbar this popover is anchored to.
                                    layoutPop->close();
                                    store().setLayout(l);
                                  }}
            .build();
      },
      {.width = 342,
       .maxHeight = 460,
       .alignRight = true,
       .onOpenChanged = [layoutButton,
                         layoutOptions](bool open) { layoutButton->update(layoutOptions(open)); }},
      [this] { return topOverlay(); }));
  // Only the tabs scroll when there are too many; the controls on the right stay outside the strip
  // and keep their place.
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
    // The maximised pane wins over the focused one, and the first pane is the last resort. With
    // pane 2 maximised, pane 2 is shown even on a narrow page.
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
        // A split may ask for a cell that has no pane; an empty spacer fills it.
        if (i < 0 || i >= static_cast<int>(ids.size())) return ui::spacer();
        return buildPane(c, ids[static_cast<std::size_t>(i)]);
      });
}

Gtk::Widget* DeskWorkspacePage::buildPane(ui::BuildContext& c, const std::string& paneId) {
  // Read and not watched, so a change of the book does not rebuild the content by itself. Panes
  // are rebuilt through the layout value.
  const WsBook& book = c.read(deskWorkspaceProvider);
  for (const auto& p : book.active().panes) {
    if (p.id != paneId) continue;
    // A pane id keeps its kind: a pane replaced by another kind gets a new id.
    if (auto it = kept_.find(paneId); it != kept_.end()) {
      // The same widget comes back with its state. It must leave the parking box first, since the
      // new tree will become its parent.
      it->second->detach();
      return Glib::wrap(it->second->widget);
    }
    Gtk::Widget* pane = nullptr;
    if (p.kind == WsPaneKind::chart) {
      // Kept apart from the widget in kept_, which a theme change clears: the new widget is then
      // built on the same chart state.
      auto& kept = chartPanes_[paneId];
      if (!kept) kept = wsChartPaneKept();
      pane = WsChartPane{.paneContext = paneContext(paneId), .kept = kept}.build(c);
    } else {
      WsPagePane pagePane{.pane = p,
                          .paneContext = paneContext(paneId),
                          .chartSymbol =
                              [this, paneId, token = alive_.token()] {
                                // Runs whenever the pane asks, possibly after the page is gone, so
                                // it checks the token and looks the pane up again by id. The
                                // pane's link group or the chart's symbol may have changed since
                                // the build.
                                if (!token.alive() || !container_) return std::string("NEPSE");
                                const Workspace& w =
                                    container_->read(deskWorkspaceProvider).active();
                                for (const auto& other : w.panes) {
                                  if (other.id == paneId) return chartSymbolFor(w, other);
                                }
                                return std::string("NEPSE");
                              },
                          .revision = &navTick_};
      // The navigation of a page pane is made once per pane id and handed to each later build, so
      // a rebuilt widget opens where the user was.
      auto& kept = navs_[paneId];
      if (!kept) kept = wsPaneNav(c, pagePane);
      pagePane.kept = kept;
      pane = pagePane.build(c);
    }
    // From here the page holds its own reference, and the pane survives being taken out of the
    // tree at the next rebuild.
    kept_[paneId] = std::make_shared<WsKeptPane>(pane);
    return pane;
  }
  // Reached when the id is not in the active workspace.
  return ui::spacer();
}

// Gives a pane its view of the page as callbacks and no direct pointer. Those that read or change
// page state later check the token first, so a call that comes after the page is gone does nothing
// or returns a neutral value.
WsPaneContext DeskWorkspacePage::paneContext(const std::string& paneId) {
  auto token = alive_.token();
  return WsPaneContext{
      .paneId = paneId,
      .focused = [this, paneId](ui::BuildContext& c) { return c.watch(focus_) == paneId; },
      .maximized = [this, paneId, token] { return token.alive() && maximized_ == paneId; },
      .linked =
          [this, token] {
            return token.alive() && container_ != nullptr &&
                   container_->read(deskWorkspaceProvider).active().linked;
          },
      .onFocus =
          [this, paneId, token] {
            if (token.alive()) setFocus(paneId);
          },
      .onToggleMaximize =
          [this, paneId, token] {
            if (token.alive()) toggleMaximize(paneId);
          },
      .overlay = [this, token]() -> ui::OverlayLayer* {
        return token.alive() ? topOverlay() : nullptr;
      },
      .width = paneWidth(paneId)};
}

ui::OverlayLayer* DeskWorkspacePage::topOverlay() {
  // Looked up at each call and not stored, since the page may have left its host in the meantime;
  // the result is then null.
  return mounted() && host() != nullptr ? &host()->overlay() : nullptr;
}

// Made with 0 on first use, then shared by all who ask for this pane. refreshLayout drops the
// entry when the pane leaves the book, while a holder's own pointer keeps the value alive.
std::shared_ptr<ui::Observable<int>> DeskWorkspacePage::paneWidth(const std::string& paneId) {
  auto& width = paneWidths_[paneId];
  if (!width) width = std::make_shared<ui::Observable<int>>(0);
  return width;
}

}  // namespace veltaro

/*
 * Puts an alert page together: the tool layout with its search, buttons and side pane goes into a
 * focusable box that listens for key presses. A status choice is written through the shared
 * `status` pointer and then raises the state's revision, on which the side region reads its counts
 * again. Page actions pass a check of the lifetime token first.
 */
#include "app/features/desk_alerts/pages/desk_alert_page_parts.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/window.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"
#include "app/features/market_views/widgets/desk_market_cells.h"

namespace veltaro {

// One of the three modifiers is enough, and others such as Shift do not prevent a match. The key
// is lowered before comparing, so Ctrl+Shift+N, which arrives as "N", matches a `lower` of "n";
// `lower` itself must be the lowercase key.
bool deskCommandKey(const GdkEventKey* e, unsigned lower) {
  return e->type == GDK_KEY_PRESS &&
         (e->state & (GDK_CONTROL_MASK | GDK_META_MASK | GDK_SUPER_MASK)) != 0 &&
         gdk_keyval_to_lower(e->keyval) == lower;
}

Gtk::Widget* deskAlertPageFrame(Gtk::Widget* layout, std::function<bool(GdkEventKey*)> onKey,
                                LifetimeToken token) {
  auto* page = Gtk::make_managed<Gtk::EventBox>();
  page->set_visible_window(false);
  // An event box takes no focus by default; without this the page could not receive keys while
  // nothing inside it is focused.
  page->set_can_focus(true);
  ui::letTabReachInside(*page);
  page->add(*layout);
  page->show_all();
  page->signal_key_press_event().connect(
      [onKey, token](GdkEventKey* e) { return token.alive() && onKey && onKey(e); }, false);
  // Only when nothing inside the page holds the focus already.
  auto nothingInsideFocused = [page] {
    auto* window = dynamic_cast<Gtk::Window*>(page->get_toplevel());
    if (window == nullptr) return true;
    // Climbs from the focused widget through its parents; meeting the page means the focus is
    // already inside, and taking it would interrupt, say, typing in the search.
    for (Gtk::Widget* w = window->get_focus(); w != nullptr; w = w->get_parent()) {
      if (w == page) return false;
    }
    return true;
  };
  ui::focusWhenShown(*page, {.everyTime = true, .allow = nothingInsideFocused});
  page->set_vexpand(true);
  page->set_hexpand(true);
  return page;
}

namespace {
// Searches depth first in child order and tests the widget itself before its children, so an entry
// passed in directly is returned at once. Null gives null.
Gtk::Entry* entryIn(Gtk::Widget* w) {
  if (w == nullptr) return nullptr;
  if (auto* e = dynamic_cast<Gtk::Entry*>(w)) return e;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::Entry* e = entryIn(child)) return e;
    }
  }
  return nullptr;
}
}  // namespace

void deskFocusEntryIn(Gtk::Widget* widget) {
  // Leaves the text already typed unselected, so the next key does not replace the whole query.
  if (Gtk::Entry* e = entryIn(widget)) e->grab_focus_without_selecting();
}

Gtk::Widget* deskNewButton(const std::string& label, std::function<void()> onNew) {
  return DeskButton{.label = label, .onPressed = std::move(onNew), .icon = "plus", .primary = true}
      .build();
}

Gtk::Widget* DeskAlertPageLayout::build(ui::BuildContext& ctx) const {
  auto* search = state->searchField(token, searchName);
  // Built again for other counts or another status only: a key in the search that leaves them
  // so leaves the pane as it is.
  using SideView = std::pair<std::map<DeskAlertStatus, int>, DeskAlertStatus>;
  // Copies the layout description, since it may be a temporary while the region calls this again
  // later. `state` and `status` are copied as pointers only, so what they point to must outlive
  // the region's use of them.
  auto sideView = [*this](ui::BuildContext& c) {
    c.watch(state->revision);
    return SideView{counts(c), *status};
  };
  auto* side = ui::viewRegion(ctx, sideView, [*this](const SideView& v) -> Gtk::Widget* {
    return ui::column(deskAlertsSidePane(
        v.first, kind,
        [state = state, status = status, token = token](DeskAlertStatus s) {
          // Choosing the current status again rebuilds nothing. Otherwise the new status is stored
          // before the revision is raised, so that views reading it on that change find the new
          // value.
          if (!token.alive() || s == *status) return;
          *status = s;
          state->changed();
        },
        v.second));
  });
  auto guarded = [token = token](std::function<void()> fn) {
    return [token, fn] {
      if (token.alive()) fn();
    };
  };
  auto* layout = DeskToolLayout{.title = title,
                                .icon = DeskToolIcon{.icon = icon}.build(),
                                .actions = {search, deskRefreshButton(guarded(onRefresh)),
                                            deskNewButton("New alert", guarded(onNew))},
                                .headerTrailing = alerts::DeskMarketFreshness{}.build(ctx),
                                .filters = {side},
                                .body = body(),
                                .sideWidth = 264}
                     .build();
  // `onNew` goes in unwrapped here, because the frame checks the token itself before handling a
  // key.
  return ui::named(state->frame(layout, token, onNew), name);
}

}  // namespace veltaro

#pragma once

// What the desktop alert and journal pages frame themselves with: the page box that takes the
// keys (Ctrl/Meta with N and F anywhere in the page) and the focus once shown, the focus into the
// toolbar search, the "New …" button and an alert page in its frame.

#include <functional>
#include <map>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"

typedef struct _GdkEventKey GdkEventKey;

namespace veltaro {

// Ctrl, Meta or Super with the letter `lower` pressed.
bool deskCommandKey(const GdkEventKey* event, unsigned lower);
// `layout` in a box that hands key presses to `onKey` before its children and takes the keyboard
// focus when it is first shown.
Gtk::Widget* deskAlertPageFrame(Gtk::Widget* layout, std::function<bool(GdkEventKey*)> onKey,
                                LifetimeToken token);
// Puts the focus into the first text entry inside `widget`.
void deskFocusEntryIn(Gtk::Widget* widget);

// The primary "New …" button of a page's toolbar.
Gtk::Widget* deskNewButton(const std::string& label, std::function<void()> onNew);

// An alert page in its frame: the tool layout with its title and icon; the search (named
// `searchName`), refresh and "New alert" buttons; the market freshness pill; the side pane's
// "Alerts" and "Show" sections, whose counts it reads in a region of their own that also watches
// the page's revision, and whose status choice it keeps in `status`; and the body. Named `name`.
// The actions run while `token` is alive.
struct DeskAlertPageLayout {
  std::string title;
  std::string icon;
  std::string searchName;
  std::string name;
  DeskAlertKind kind = DeskAlertKind::price;
  DeskAlertPageState* state = nullptr;
  DeskAlertStatus* status = nullptr;
  LifetimeToken token;
  std::function<void()> onRefresh;
  std::function<void()> onNew;
  std::function<std::map<DeskAlertStatus, int>(ui::BuildContext&)> counts;
  std::function<Gtk::Widget*()> body;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro

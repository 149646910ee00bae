#pragma once

// What the desktop alert and journal pages frame themselves with: the page box that takes the
// keys (Ctrl/Meta with N and F anywhere in the page) and the focus once shown, the focus into the
// toolbar search, the "New …" button and the tool layout of an alert page.

#include <functional>
#include <map>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/features/desk_alerts/kit/desk_alert_rules.h"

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

// The tool layout of an alert page: its title and icon; the search, refresh and "New alert"
// buttons; the market freshness pill; the side pane's "Alerts" and "Show" sections, whose counts
// it reads in a region of their own; and the body.
struct DeskAlertPageLayout {
  std::string title;
  std::string icon;
  DeskAlertKind kind = DeskAlertKind::price;
  Gtk::Widget* search = nullptr;
  std::function<void()> onRefresh;
  std::function<void()> onNew;
  std::function<std::map<DeskAlertStatus, int>(ui::BuildContext&)> counts;
  std::function<DeskAlertStatus()> status;
  std::function<void(DeskAlertStatus)> onStatus;
  std::function<Gtk::Widget*()> body;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro

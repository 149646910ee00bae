#pragma once

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/state/lifetime.h"

namespace veltaro::ui {
class OverlayLayer;
class PageHost;
class Page;
class BuildContext;
}  // namespace veltaro::ui

namespace veltaro {

// The page host that shows `context`, or null when the widget is not shown in one.
ui::PageHost* pageHostOf(Gtk::Widget* context);

// The overlay layer above `context` (the page host that shows it; for a widget of the window's
// frame outside every page host, such as the side rail, the window's outermost page host), or
// null when the widget is in no window with a page host.
ui::OverlayLayer* overlayLayerOf(Gtk::Widget* context);

// Where a message (a snack bar, a dialog) goes, checked when it is shown: a widget held weakly,
// and the lifetime of the page it belongs to when it was made from one. A message whose widget
// was freed, or whose page was disposed, is dropped. Make it while the widget is in hand, before
// any wait, and carry the anchor (never the widget) into what runs after the wait.
class MessageAnchor {
 public:
  // Nowhere: every message to it is dropped.
  MessageAnchor() = default;
  // The page host itself (it outlives its pages).
  MessageAnchor(ui::PageHost* host);  // NOLINT(google-explicit-constructor)
  // A widget, taken now.
  explicit MessageAnchor(Gtk::Widget* widget);
  // The host of `page`, while the page lives.
  explicit MessageAnchor(const ui::Page& page);
  // The host of the build's page (its region's lifetime when it has no page).
  explicit MessageAnchor(const ui::BuildContext& ctx);

  // The widget, when it is still there and its page still lives; else null.
  Gtk::Widget* widget() const;
  // The overlay layer the widget is shown in, or null (gone, or not shown).
  ui::OverlayLayer* overlay() const;

 private:
  struct Weak;
  std::shared_ptr<Weak> weak_;
  LifetimeToken page_ = LifetimeToken::always();
};

}  // namespace veltaro

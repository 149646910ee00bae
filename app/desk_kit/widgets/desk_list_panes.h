#pragma once

// A list beside its detail, and the frame of a page built around them. The desktop news and
// notes pages lay out their panes with these.

#include <gdk/gdk.h>
#include <gtkmm/container.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>

#include "app/desk_kit/kit/desk_kit_rules.h"

namespace veltaro {

// The list, with a divider at its right, takes the width `listWidth` gives for the whole; the
// detail takes the rest. A detail whose content needs more than the rest takes it from the list,
// which narrows down to `listWidth(0)` (and its own least width), no further
// (`deskListPanesLayout`); the panes ask for both least widths, so a split view around them
// narrows its side pane first.
class DeskListPanes : public Gtk::Container {
 public:
  DeskListPanes(Gtk::Widget* list, Gtk::Widget* detail, std::function<int(int total)> listWidth);

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget*) override {}
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override { return G_TYPE_NONE; }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& a) override;

 private:
  DeskListPanesLayout layoutFor(int width) const;
  // The least width the list narrows to.
  int listLeast() const;

  Gtk::Widget* list_;
  Gtk::Widget* detail_;
  std::function<int(int)> listWidth_;
};

// A list built again keeps the offset its previous build (`old`, may be null) was scrolled to.
void deskKeepScrollOffset(Gtk::ScrolledWindow* fresh, Gtk::ScrolledWindow* old);

// The page around the panes: the header over the body, and with a side pane (wide layout) the
// side beside the body in a split view (236 px, 210 to 320), hidden below `sideMinWidth`. The
// body answers `onKey` and takes the focus when it is shown while `focusOnMap` (none: always)
// allows; the shell's refresh keys call `onRefresh`.
struct DeskListPage {
  Gtk::Widget* header = nullptr;
  Gtk::Widget* body = nullptr;
  Gtk::Widget* side = nullptr;  // none: no side pane
  double sideMinWidth = 0;
  std::function<bool(GdkEventKey*)> onKey;
  std::function<bool()> focusOnMap;
  std::function<void()> onRefresh;

  struct Built {
    Gtk::Widget* page;
    Gtk::Widget* keyTarget;  // the body's focusable box
  };
  Built build() const;
};

}  // namespace veltaro

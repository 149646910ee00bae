#pragma once

// The desktop kit's frames: the panel card of dashboards and detail pages, side
// panes with their sections and items, the resizable split view and the frame
// of a tool page.

#include <gtkmm/container.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/kit/desk_kit_rules.h"

namespace veltaro {

struct DeskPanelHeader {
  std::optional<std::string> title;
  std::optional<std::string> eyebrow;
  std::optional<std::string> subtitle;
  Gtk::Widget* trailing = nullptr;
  ui::Children actions;
  std::function<void()> onViewAll;
  std::string viewAllLabel = "View all";
  Gtk::Widget* build() const;
};

// The card of dashboards and detail pages, with an optional header and "View
// all" link.
struct DeskPanel {
  std::optional<std::string> title;
  std::optional<std::string> eyebrow;
  std::optional<std::string> subtitle;
  Gtk::Widget* titleTrailing = nullptr;
  ui::Children actions;
  std::function<void()> onViewAll;
  std::string viewAllLabel = "View all";
  Gtk::Widget* child = nullptr;
  Insets padding = Insets::only(4, 16, 16, 16);
  bool expand = false;
  // Whether the header shows: a title, an action or a "View all" link.
  bool showsHeader() const { return title || !actions.empty() || onViewAll; }
  Gtk::Widget* build() const;
};

// A titled block of a side pane ("Sector", "Timeframe", ...).
struct DeskPaneSection {
  std::string title;
  Gtk::Widget* child = nullptr;
  Gtk::Widget* trailing = nullptr;
  Insets padding = Insets::only(16, 16, 4, 16);
  Gtk::Widget* build() const;
};

// One clickable row of a side pane's list.
struct DeskPaneItem {
  std::string label;
  std::string icon;  // Lucide name; empty: none
  std::optional<Color> iconColor;
  bool selected = false;
  std::function<void()> onTap;
  Gtk::Widget* trailing = nullptr;
  std::optional<std::string> subtitle;
  Gtk::Widget* build() const;
};

// A side pane (resizable by its handle), the body and an optional detail pane;
// the side and detail panes hide when the view is too narrow for them.
class DeskSplitView : public Gtk::Container {
 public:
  struct Options {
    Gtk::Widget* side = nullptr;
    Gtk::Widget* body = nullptr;
    double sideWidth = 264;
    double minSide = 220;
    double maxSide = 420;
    double sideMinWidth = 720;
    Gtk::Widget* detail = nullptr;
    double detailWidth = 360;
    double detailMinWidth = 1180;
  };
  explicit DeskSplitView(Options options);
  ~DeskSplitView() override;

  double sideWidth() const { return sideWidth_; }
  bool dragging() const { return dragging_; }
  // The layout of the last allocation.
  const DeskSplitLayout& layout() const { return layout_; }
  // What a drag of the handle does: start, move by dx, end.
  void dragStart();
  void dragBy(double dx);
  void dragEnd();

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  // Each part's height at the width it gets: a part measured at its least width (text wrapped
  // at its narrowest) would ask for more than it takes, and the page would outgrow the window.
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void restyleHandle();
  DeskSplitLayout layoutFor(int width) const;
  std::vector<Gtk::Widget*> parts() const;

  Options o_;
  double sideWidth_;
  bool dragging_ = false;
  double lastX_ = 0;
  DeskSplitLayout layout_;
  Gtk::Widget* sidePane_ = nullptr;
  Gtk::Widget* handle_ = nullptr;
  Gtk::Widget* line_ = nullptr;
  Gtk::Widget* bodyPane_ = nullptr;
  Gtk::Widget* divider_ = nullptr;
  Gtk::Widget* detailPane_ = nullptr;
};

struct DeskToolIcon {
  std::string icon;                // Lucide name
  Gtk::Widget* picture = nullptr;  // shown instead of the icon
  std::optional<Color> color;      // none: the brand green
  Gtk::Widget* build() const;
};

// The header bar of a tool page; inside a workspace pane a compact bar of
// trailing and actions.
struct DeskToolHeader {
  std::string title;
  std::optional<std::string> subtitle;
  Gtk::Widget* icon = nullptr;
  ui::Children actions;
  Gtk::Widget* trailing = nullptr;
  Gtk::Widget* build() const;
  // The two looks (build() picks one once the header is placed).
  Gtk::Widget* buildFull() const;
  Gtk::Widget* buildCompact() const;
};

struct DeskResultsHeader {
  std::string title;
  std::optional<std::string> subtitle;
  Gtk::Widget* leading = nullptr;
  ui::Children actions;
  Gtk::Widget* build() const;
};

struct DeskFilterFooter {
  std::function<void()> onReset;
  std::function<void()> onApply;
  bool canApply = true;
  std::string applyLabel = "Apply";
  Gtk::Widget* build() const;
};

// The frame of a desktop tool page: header, filter pane, results and an
// optional detail pane.
struct DeskToolLayout {
  std::string title;
  Gtk::Widget* icon = nullptr;
  ui::Children actions;
  Gtk::Widget* headerTrailing = nullptr;
  ui::Children filters;
  Gtk::Widget* filterFooter = nullptr;
  Gtk::Widget* body = nullptr;
  Insets bodyPadding = Insets::only(16, 20, 20, 20);
  Gtk::Widget* detail = nullptr;
  double detailWidth = 360;
  // The detail pane shows from this width of the layout.
  double detailMinWidth = 1180;
  double sideWidth = 264;
  bool showFilters = true;
  Gtk::Widget* build() const;
  // The shape of the split the layout builds: where its panes lie at a width.
  DeskSplitShape splitShape() const;
};

// Marks the page panes of a desktop workspace; kit frames inside one take their
// compact look.
class DeskEmbedded {
 public:
  static void mark(Gtk::Widget* pane);
  static bool of(Gtk::Widget* context);
};

}  // namespace veltaro

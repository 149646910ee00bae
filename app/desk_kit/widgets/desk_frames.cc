/*
 * Builds the frames that desktop pages sit in: titled cards, side pane sections and items, a
 * resizable three-part split, and a tool page that puts a header above that split. The builders
 * read the current palette and return a new widget tree, while the split view is a live container
 * that goes on measuring, placing and restyling its parts. Its constructor adopts the parts, a
 * drag of the handle changes the stored side width, and the next allocation turns that width into
 * a layout. A tool header starts in its full look and changes to a compact one once it finds
 * itself under a pane marked as embedded, so that mark has to be set before the header joins the
 * window.
 */
#include "app/desk_kit/widgets/desk_frames.h"

#include <gdkmm/cursor.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>

#include "app/core/ui/discard.h"
#include "app/core/ui/style_registry.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_hover.h"

namespace veltaro {

namespace {

Gtk::Widget* fill(Gtk::Widget* child, Color color) {
  return ui::box(child, BoxStyle{.color = color});
}

Gtk::Widget* line(Color color, bool vertical, double thickness = 1) {
  return ui::divider({.thickness = thickness, .color = color, .vertical = vertical});
}

// A bar with a line along its bottom.
Gtk::Widget* bar(Gtk::Widget* content, double height, Insets padding, Color background,
                 Color bottom) {
  auto* inner = ui::sized(ui::padding(content, padding), -1, static_cast<int>(height) - 1);
  return fill(ui::column({inner, line(bottom, false)}), background);
}

// Key of the object data that marks a workspace pane. Only its presence counts, not the value
// stored.
constexpr const char* kEmbeddedKey = "vx-desk-embedded";

}  // namespace

// ----- Panel -----

Gtk::Widget* DeskPanelHeader::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children texts;
  // The eyebrow and the trailing widget are placed only along with a title.
  if (title) {
    const AppTextStyle titleStyle = DeskText::title(p).size(14);
    ui::Children line_;
    if (eyebrow) {
      line_.push_back(ui::text(*eyebrow + " ", titleStyle.weight(700).color(p.deepBrandGreen()),
                               {.maxLines = 1}));
    }
    line_.push_back(ui::text(*title, titleStyle, {.maxLines = 1}));
    if (trailing != nullptr) {
      line_.push_back(ui::gap(8));
      line_.push_back(trailing);
    }
    texts.push_back(ui::row(line_));
  }
  if (subtitle) {
    texts.push_back(ui::gap(2));
    texts.push_back(ui::text(*subtitle, DeskText::caption(p), {.maxLines = 1}));
  }
  // The texts take the free width, which pushes the actions and the link to the far end of the
  // row.
  ui::Children row{ui::expanded(ui::column(texts))};
  for (Gtk::Widget* a : actions) {
    row.push_back(ui::gap(6));
    row.push_back(a);
  }
  if (onViewAll) {
    row.push_back(ui::gap(4));
    row.push_back(
        DeskLinkButton{.label = viewAllLabel, .onPressed = onViewAll, .icon = desk_icons::kViewAll}
            .build());
  }
  return ui::padding(ui::row(row), Insets::only(12, 10, 8, 16));
}

Gtk::Widget* DeskPanel::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts;
  if (showsHeader()) {
    parts.push_back(DeskPanelHeader{.title = title,
                                    .eyebrow = eyebrow,
                                    .subtitle = subtitle,
                                    .trailing = titleTrailing,
                                    .actions = actions,
                                    .onViewAll = onViewAll,
                                    .viewAllLabel = viewAllLabel}
                        .build());
  }
  // A panel without a child gets an empty column, so the padding and the card around it still have
  // something to hold.
  Gtk::Widget* body = ui::padding(child != nullptr ? child : ui::column({}), padding);
  parts.push_back(expand ? ui::expanded(body) : body);
  // The content is cut to the card's rounded inner edge (radius 12 less the 1 px border).
  auto* card = ui::box(Gtk::make_managed<DeskRoundedClip>(ui::column(parts), 11),
                       Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), {},
                                     p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6)));
  // The two settings go together: an expanding card fills the height it is offered, any other
  // keeps its own height at the top instead of being stretched by a taller parent.
  card->set_vexpand(expand);
  card->set_valign(expand ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
  return card;
}

// ----- Side panes -----

Gtk::Widget* DeskPaneSection::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* t = ui::text(title, DeskText::overline(p).weight(600).color(p.textSecondary));
  ui::Children head{ui::expanded(t)};
  if (trailing != nullptr) head.push_back(trailing);
  return ui::padding(
      ui::column({ui::row(head), ui::gap(8), child != nullptr ? child : ui::column({})}), padding);
}

Gtk::Widget* DeskPaneItem::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row;
  if (!icon.empty()) {
    // Selection wins over the caller's icon colour, which in turn wins over the secondary text
    // colour.
    row.push_back(ui::icon(
        icon, 16, selected ? DeskPalette::brandGreen : iconColor.value_or(p.textSecondary)));
    row.push_back(ui::gap(10));
  }
  ui::Children texts{ui::text(
      label,
      DeskText::body(p).weight(selected ? 600 : 500).color(selected ? p.text : p.textSecondary),
      {.maxLines = 1})};
  if (subtitle) texts.push_back(ui::text(*subtitle, DeskText::caption(p), {.maxLines = 1}));
  row.push_back(ui::expanded(ui::column(texts)));
  if (trailing != nullptr) row.push_back(trailing);
  auto* hover = deskHover(ui::row(row), {.onTap = onTap,
                                         .borderRadius = 7,
                                         .padding = Insets::symmetric(10, 7),
                                         .selected = selected,
                                         .selectedColor = p.neutralHover()});
  // The gap lies outside the hover surface, so the highlights of neighbouring items do not touch.
  return ui::column({hover, ui::gap(2)});
}

// ----- Split view -----

DeskSplitView::DeskSplitView(Options o)
    : Glib::ObjectBase("VeltaroDeskSplitView"), o_(std::move(o)), sideWidth_(o_.sideWidth) {
  // Without a window of its own the view shares its parent's, so the parts are placed in the
  // parent window's coordinates. That is why on_size_allocate starts from the allocation's x and y
  // and not from 0.
  set_has_window(false);
  // A new allocation does not by itself redraw the whole view.
  set_redraw_on_allocate(false);
  const DeskPalette& p = DeskPalette::of();
  // Setting the parent is what gives the view its hold on a part. It is the only way in, since
  // on_add does nothing, and the destructor or on_remove undoes it.
  auto adopt = [this](Gtk::Widget* w) {
    w->set_parent(*this);
    return w;
  };
  // The handle and its line exist only along with a side pane; without one their pointers stay
  // null and the code below skips them.
  if (o_.side != nullptr) {
    sidePane_ = adopt(fill(o_.side, p.surface));
    auto* handle = Gtk::make_managed<Gtk::EventBox>();
    // The event box draws nothing itself, and with its input area above the child it also gets the
    // pointer events that fall on the line.
    handle->set_visible_window(false);
    handle->set_above_child(true);
    handle->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
                       Gdk::POINTER_MOTION_MASK | Gdk::ENTER_NOTIFY_MASK);
    line_ = Gtk::make_managed<Gtk::Box>();
    line_->set_halign(Gtk::ALIGN_CENTER);
    line_->show();
    handle->add(*line_);
    handle->signal_enter_notify_event().connect([handle](GdkEventCrossing*) {
      // The window is there only while the handle is realized, so it is looked up on each event
      // and not kept.
      if (auto win = handle->get_window()) {
        win->set_cursor(Gdk::Cursor::create(win->get_display(), "col-resize"));
      }
      return false;
    });
    handle->signal_leave_notify_event().connect([this, handle](GdkEventCrossing*) {
      // During a drag the pointer can run ahead of the handle and leave it; the resize cursor
      // stays until the drag is over.
      if (auto win = handle->get_window(); win && !dragging_) win->set_cursor();
      return false;
    });
    handle->signal_button_press_event().connect([this](GdkEventButton* e) {
      if (e->button != 1) return false;
      // Root coordinates, because the handle itself moves during the drag and an x relative to it
      // would shift along with it.
      lastX_ = e->x_root;
      dragStart();
      return true;
    });
    handle->signal_motion_notify_event().connect([this](GdkEventMotion* e) {
      if (!dragging_) return false;
      // Each event adds only the movement since the one before: root positions 500, 506, 503 give
      // steps of +6 and -3.
      const double dx = e->x_root - lastX_;
      lastX_ = e->x_root;
      dragBy(dx);
      return true;
    });
    handle->signal_button_release_event().connect([this](GdkEventButton*) {
      dragEnd();
      return true;
    });
    // A grab that is taken away may bring no button release, and without this the handle would go
    // on following the pointer.
    handle->signal_grab_broken_event().connect([this](GdkEventGrabBroken*) {
      dragEnd();
      return false;
    });
    handle->set_name("desk-split-handle");
    handle->show();
    handle_ = adopt(handle);
    restyleHandle();
  }
  // The body is the one part that is there from the start in every view, if only as an empty
  // column.
  bodyPane_ = adopt(o_.body != nullptr ? o_.body : ui::column({}));
  if (o_.detail != nullptr) {
    divider_ = adopt(line(p.border, true));
    detailPane_ = adopt(fill(o_.detail, p.surface));
  }
  show();
}

DeskSplitView::~DeskSplitView() {
  // on_remove clears the slot of a part it lets go, so only parts still held are unparented here.
  for (Gtk::Widget* w : parts()) w->unparent();
}

// Lists the parts that exist, from left to right, whether or not the current layout shows them.
// The list is a copy, so slots may be cleared while a caller walks it.
std::vector<Gtk::Widget*> DeskSplitView::parts() const {
  std::vector<Gtk::Widget*> out;
  for (Gtk::Widget* w : {sidePane_, handle_, bodyPane_, divider_, detailPane_}) {
    if (w != nullptr) out.push_back(w);
  }
  return out;
}

void DeskSplitView::restyleHandle() {
  if (line_ == nullptr) return;
  const Color c = dragging_ ? DeskPalette::brandGreen : DeskPalette::of().border;
  const double w = dragging_ ? 2 : 1;
  auto& registry = ui::StyleRegistry::instance();
  // The line carries one look at a time: the classes of the last state go before the new one is
  // added, or the resting and dragging looks would pile up.
  for (const auto& cls : line_->get_style_context()->list_classes()) {
    registry.removeLook(*line_, cls);
  }
  registry.addLook(*line_,
                   registry.classForCss(
                       boxDeclarations(BoxStyle{.color = c, .minWidth = w}) +
                       "transition: background-color 120ms cubic-bezier(0.215, 0.61, 0.355, 1), "
                       "min-width 120ms cubic-bezier(0.215, 0.61, 0.355, 1);"));
  line_->set_size_request(static_cast<int>(w), -1);
}

void DeskSplitView::dragStart() {
  // Set before restyleHandle, which picks the colour and the width from this flag.
  dragging_ = true;
  // From the width shown, which a body that needs the room may have narrowed.
  if (layout_.showSide) sideWidth_ = layout_.side;
  // The upper bound is never below the lower one, as std::clamp requires. With bounds 220 and 420
  // a width of 460 starts the drag at 420; with bounds 300 and 250 it would start at 300.
  sideWidth_ = std::clamp(sideWidth_, o_.minSide, std::max(o_.minSide, o_.maxSide));
  restyleHandle();
}

void DeskSplitView::dragBy(double dx) {
  sideWidth_ = deskSplitDrag(sideWidth_, dx, o_.minSide, o_.maxSide);
  // Only the stored width has changed so far; the parts move when the resize brings a new
  // allocation, which computes the layout from it.
  queue_resize();
}

void DeskSplitView::dragEnd() {
  // Both a button release and a broken grab end up here, possibly one after the other or with no
  // drag going on, so a second call does nothing.
  if (!dragging_) return;
  dragging_ = false;
  restyleHandle();
}

void DeskSplitView::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // Destroying a container removes its children through this callback, which clears slots through
  // on_remove; the loop runs over a copied list and is not disturbed. Internal parts such as the
  // handle are reported whatever the first argument says.
  for (Gtk::Widget* w : parts()) callback(w->gobj(), data);
}

// The parts are fixed at construction, so a widget added later is not taken in.
void DeskSplitView::on_add(Gtk::Widget*) {}

void DeskSplitView::on_remove(Gtk::Widget* child) {
  // Goes through the addresses of the slots so that the matching one can be cleared; a widget that
  // is not a part is left alone.
  for (Gtk::Widget** slot : {&sidePane_, &handle_, &bodyPane_, &divider_, &detailPane_}) {
    if (*slot == child) {
      child->unparent();
      *slot = nullptr;
    }
  }
}

GType DeskSplitView::child_type_vfunc() const {
  // Tells GTK that the container accepts no further children.
  return G_TYPE_NONE;
}

void DeskSplitView::get_preferred_width_vfunc(int& minimum, int& natural) const {
  int min = 0, nat = 0;
  if (bodyPane_ != nullptr) bodyPane_->get_preferred_width(min, nat);
  // A minimum of 0 lets the parent make the view narrower than its parts, and the layout then
  // divides what there is. The natural width is the body's alone.
  minimum = 0;
  natural = nat;
}

void DeskSplitView::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  // The parts stand side by side, so the tallest one decides. With no width given there is no
  // layout to consult, and parts that a narrow view would leave out count as well.
  for (Gtk::Widget* w : parts()) {
    int min = 0, nat = 0;
    w->get_preferred_height(min, nat);
    minimum = std::max(minimum, min);
    natural = std::max(natural, nat);
  }
}

// Works out the layout for a width from the side width as last dragged and the body's current
// minimum. Measuring and allocating both go through here, so the height asked for belongs to the
// same part widths that are later handed out.
DeskSplitLayout DeskSplitView::layoutFor(int width) const {
  int bodyMin = 0, bodyNatural = 0;
  if (bodyPane_ != nullptr && bodyPane_->get_visible())
    bodyPane_->get_preferred_width(bodyMin, bodyNatural);
  return deskSplitLayout(
      width, DeskSplitShape{.sideWidth = sideWidth_,
                            .minSide = o_.minSide,
                            .maxSide = o_.maxSide,
                            .sideMinWidth = sidePane_ != nullptr ? o_.sideMinWidth : 1e12,
                            .hasDetail = detailPane_ != nullptr,
                            .detailWidth = o_.detailWidth,
                            .detailMinWidth = o_.detailMinWidth,
                            .bodyMinWidth = static_cast<double>(bodyMin)});
}

Gtk::SizeRequestMode DeskSplitView::get_request_mode_vfunc() const {
  // The width decides which panes are shown and how wide each gets, so the height has to be asked
  // for after it.
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void DeskSplitView::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                         int& natural) const {
  const DeskSplitLayout layout = layoutFor(width);
  minimum = natural = 0;
  // A part the layout leaves out adds nothing, so a tall hidden pane does not keep the view tall.
  // Widths are rounded and held to at least 1 as in on_size_allocate: 239.6 is measured at 240,
  // and 0 at 1.
  auto measure = [&](Gtk::Widget* w, bool shown, double partWidth) {
    if (w == nullptr || !shown || !w->get_visible()) return;
    int min = 0, nat = 0;
    w->get_preferred_height_for_width(std::max(1, static_cast<int>(std::lround(partWidth))), min,
                                      nat);
    minimum = std::max(minimum, min);
    natural = std::max(natural, nat);
  };
  measure(sidePane_, layout.showSide, layout.side);
  measure(handle_, layout.showSide, kDeskSplitHandle);
  measure(bodyPane_, true, layout.body);
  measure(divider_, layout.showDetail, 1);
  measure(detailPane_, layout.showDetail, layout.detail);
}

void DeskSplitView::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void DeskSplitView::on_size_allocate(Gtk::Allocation& a) {
  set_allocation(a);
  // Kept because dragStart begins from the side width actually shown, which can differ from the
  // stored one.
  layout_ = layoutFor(a.get_width());
  int x = a.get_x();
  const int y = a.get_y(), h = a.get_height();
  auto place = [&](Gtk::Widget* w, bool shown, double width) {
    if (w == nullptr) return;
    // Hides a part for this layout without touching its own visible flag, so it returns by itself
    // when the view is wide enough again.
    w->set_child_visible(shown);
    if (!shown) return;
    const int wi = static_cast<int>(std::lround(width));
    Gtk::Allocation c(x, y, std::max(1, wi), h);
    w->size_allocate(c);
    // Moves on by the rounded width, so the next part starts where this one ends. A hidden part
    // returns earlier and takes no room.
    x += wi;
  };
  // These calls have to stay in left-to-right order, since each part starts at the x the previous
  // one left behind.
  place(sidePane_, layout_.showSide, layout_.side);
  place(handle_, layout_.showSide, kDeskSplitHandle);
  place(bodyPane_, true, layout_.body);
  place(divider_, layout_.showDetail, 1);
  place(detailPane_, layout_.showDetail, layout_.detail);
  // What the parts draw outside their places (a card's shadow below the body) stays in the view's
  // clip when a layout reaches only one part: the clip is the union of every shown part's, as a
  // box's is. Otherwise a layout of the side pane alone would drop the body's shadow from the
  // clip, the next layout of the body would put it back, and each change of the clip's size
  // redraws every container above the view whole.
  GdkRectangle clip = *a.gobj();
  // Runs after the placing above, because allocating a part is what brings its clip up to date.
  // Parts not shown are skipped, as theirs may stem from an earlier layout.
  for (Gtk::Widget* w : parts()) {
    if (!w->get_visible() || !w->get_child_visible()) continue;
    GtkAllocation part;
    gtk_widget_get_clip(w->gobj(), &part);
    gdk_rectangle_union(&clip, &part, &clip);
  }
  gtk_widget_set_clip(GTK_WIDGET(gobj()), &clip);
}

// ----- Tool page -----

Gtk::Widget* DeskToolIcon::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = color.value_or(DeskPalette::brandGreen);
  // A picture takes the place of the icon; the tinted square behind it still comes from the
  // colour.
  Gtk::Widget* content = picture != nullptr ? picture : ui::icon(icon, 17, c);
  return ui::box(ui::center(content),
                 Desk::surface(c.withOpacityFactor(p.isDark ? 0.18 : 0.12), Desk::shape(8)));
}

Gtk::Widget* DeskToolHeader::buildFull() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row;
  if (icon != nullptr) {
    row.push_back(ui::sized(icon, 32, 32));
    row.push_back(ui::gap(11));
  }
  ui::Children texts{ui::text(title, DeskText::h1(p).size(17).height(1.2), {.maxLines = 1})};
  if (subtitle) {
    texts.push_back(ui::gap(1));
    texts.push_back(ui::text(*subtitle, DeskText::caption(p).size(12), {.maxLines = 1}));
  }
  auto* titleBlock = ui::column(texts);
  // Keeps the title and subtitle together at mid-height instead of stretched over the bar.
  titleBlock->set_valign(Gtk::ALIGN_CENTER);
  row.push_back(ui::expanded(titleBlock));
  if (trailing != nullptr) {
    row.push_back(ui::gap(12));
    row.push_back(trailing);
  }
  for (Gtk::Widget* a : actions) {
    row.push_back(ui::gap(6));
    row.push_back(a);
  }
  return bar(ui::row(row), 60, Insets::only(0, 16, 0, 20), p.surface, p.border);
}

// Leaves out the icon, title and subtitle; the trailing widget, or an empty column in its place,
// takes the free width and keeps the actions at the end.
Gtk::Widget* DeskToolHeader::buildCompact() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row{ui::expanded(trailing != nullptr ? trailing : ui::column({}))};
  for (Gtk::Widget* a : actions) {
    row.push_back(ui::gap(4));
    row.push_back(a);
  }
  // A pane narrower than the bar's contents scrolls them sideways: never cut at its edge.
  auto* sideways = Gtk::make_managed<Gtk::ScrolledWindow>();
  sideways->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  // Passes on the natural size of the row, so the bar asks for the room its contents want and
  // scrolls only when given less.
  sideways->set_propagate_natural_width(true);
  sideways->set_propagate_natural_height(true);
  sideways->add(*ui::row(row));
  sideways->show_all();
  return bar(sideways, 42, Insets::only(0, 10, 0, 12), p.surface, p.hairline());
}

Gtk::Widget* DeskToolHeader::build() const {
  // Both looks share the trailing component and the actions, so only one is
  // built: the full header now, swapped for the compact one when it turns out
  // to sit in a workspace pane.
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  holder->pack_start(*buildFull(), true, true);
  // A copy, because the header struct may be a temporary that is gone when the signal fires, as in
  // DeskToolLayout::build. It copies the widget pointers, not the widgets, so both looks refer to
  // the same trailing widget and actions.
  auto compact = std::make_shared<DeskToolHeader>(*this);
  auto done = std::make_shared<bool>(false);
  // GTK emits this when the widget's toplevel changes, so it fires once the finished tree is put
  // into a window and the ancestors can be searched for the mark.
  holder->signal_hierarchy_changed().connect([holder, compact, done](Gtk::Widget*) {
    // Outside a marked pane nothing is recorded, so a later move into one still brings the swap.
    // Once a swap is queued, further signals are ignored.
    if (*done || !DeskEmbedded::of(holder)) return;
    *done = true;
    // The swap waits for an idle call because GTK is still passing the hierarchy change down the
    // tree at this point, and the children must not be replaced under it.
    auto swap = [holder, compact] {
      // A page rebuilt before the idle ran has taken the header out: it goes as it is.
      if (ui::discardedTree(*holder)) return;
      // The trailing component and the actions move to the compact bar:
      // kept alive while the full header goes.
      std::vector<Gtk::Widget*> kept(compact->actions.begin(), compact->actions.end());
      if (compact->trailing != nullptr) kept.push_back(compact->trailing);
      for (Gtk::Widget* w : kept) {
        // The reference comes before the removal, since the old parent may hold the only one.
        w->reference();
        if (Gtk::Container* parent = w->get_parent()) parent->remove(*w);
      }
      // Only now that the shared widgets are out may the full header go, or they would go with it.
      ui::discardChildren(*holder);
      holder->pack_start(*compact->buildCompact(), true, true);
      // The compact bar holds the widgets by now, so the temporary references can be dropped.
      for (Gtk::Widget* w : kept) w->unreference();
    };
    // Only while the header lives: it and its actions may be gone by then.
    Glib::signal_idle().connect_once(sigc::track_obj(swap, *holder), G_PRIORITY_HIGH_IDLE);
  });
  holder->show();
  return holder;
}

Gtk::Widget* DeskResultsHeader::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row;
  if (leading != nullptr) {
    row.push_back(leading);
    row.push_back(ui::gap(10));
  }
  row.push_back(ui::text(title, DeskText::title(p).size(14), {.maxLines = 1}));
  row.push_back(ui::gap(10));
  // Without a subtitle an empty column takes the free width, so the actions stay at the end of the
  // row.
  row.push_back(ui::expanded(subtitle ? static_cast<Gtk::Widget*>(ui::text(
                                            *subtitle, DeskText::caption(p), {.maxLines = 1}))
                                      : ui::column({})));
  for (Gtk::Widget* a : actions) {
    row.push_back(ui::gap(8));
    row.push_back(a);
  }
  auto* r = ui::sized(ui::row(row), -1, 32);
  // The margin comes on top of the fixed height: 32 and 10 make 42 px before the results start.
  r->set_margin_bottom(10);
  return r;
}

Gtk::Widget* DeskFilterFooter::build() const {
  ui::Children row;
  if (onReset) {
    row.push_back(DeskButton{.label = "Reset",
                             .onPressed = onReset,
                             .icon = desk_icons::kReset,
                             .primary = false,
                             .compact = true}
                      .build());
  }
  // Holds Apply at the far end even when there is no Reset before it.
  row.push_back(ui::spacer());
  // When canApply is false the button stays in place but gets an empty callback instead of
  // onApply.
  if (onApply) {
    row.push_back(DeskButton{.label = applyLabel,
                             .onPressed = canApply ? onApply : std::function<void()>(),
                             .primary = true,
                             .compact = true}
                      .build());
  }
  return ui::row(row);
}

DeskSplitShape DeskToolLayout::splitShape() const {
  // The side pane can be dragged between 220 and 420 px and asks for a view of 720 px. With
  // filters off or none given, that figure becomes 1e12, more than any view has.
  return DeskSplitShape{.sideWidth = sideWidth,
                        .minSide = 220,
                        .maxSide = 420,
                        .sideMinWidth = showFilters && !filters.empty() ? 720 : 1e12,
                        .hasDetail = detail != nullptr,
                        .detailWidth = detailWidth,
                        .detailMinWidth = detailMinWidth};
}

Gtk::Widget* DeskToolLayout::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* header =
      DeskToolHeader{.title = title, .icon = icon, .actions = actions, .trailing = headerTrailing}
          .build();
  Gtk::Widget* paddedBody = ui::padding(body != nullptr ? body : ui::column({}), bodyPadding);
  const DeskSplitShape shape = splitShape();
  DeskSplitView::Options split{.body = paddedBody,
                               .sideWidth = shape.sideWidth,
                               .minSide = shape.minSide,
                               .maxSide = shape.maxSide,
                               .sideMinWidth = shape.sideMinWidth,
                               .detail = detail,
                               .detailWidth = shape.detailWidth,
                               .detailMinWidth = shape.detailMinWidth};
  // The same condition as in splitShape, and the two must agree: a pane added here while the shape
  // still asks for 1e12 px would find no view wide enough.
  if (showFilters && !filters.empty()) {
    ui::Children list = filters;
    list.push_back(ui::gap(16));
    // Only the filters scroll. The footer is added outside the scroller and stays in view below a
    // long list.
    Gtk::Widget* pane = ui::expanded(ui::scroll(ui::column(list)));
    ui::Children side{pane};
    if (filterFooter != nullptr) {
      side.push_back(line(p.border, false));
      side.push_back(ui::padding(filterFooter, Insets::all(12)));
    }
    // The split view gives the pane its width; a count that gains a digit lays out the pane
    // alone.
    split.side = ui::widthFromParent(ui::column(side));
  }
  auto* content = Gtk::make_managed<DeskSplitView>(split);
  content->set_vexpand(true);
  return fill(ui::column({header, ui::expanded(content)}), p.canvas);
}

// ----- Workspace panes -----

void DeskEmbedded::mark(Gtk::Widget* pane) {
  // Any non-null value will do, as the lookup only tests for presence.
  g_object_set_data(G_OBJECT(pane->gobj()), kEmbeddedKey, GINT_TO_POINTER(1));
}

bool DeskEmbedded::of(Gtk::Widget* context) {
  // Starts at the widget itself, so a marked pane counts as embedded too. A null context gives
  // false.
  for (Gtk::Widget* w = context; w != nullptr; w = w->get_parent()) {
    if (g_object_get_data(G_OBJECT(w->gobj()), kEmbeddedKey) != nullptr) return true;
  }
  return false;
}

}  // namespace veltaro

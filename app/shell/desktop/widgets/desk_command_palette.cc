/*
 * Runs a search overlay whose rows are worked out anew when the text changes or when the stock or
 * admin provider reports a change. The query, the provider data and the selection index meet in
 * rebuildRows, which fills rows_ and bounds selected_; renderRows then turns rows_ into widgets
 * and notes their parts in rowWidgets_ under the same index. Arrow keys and pointer motion skip
 * that path and restyle just the two rows involved through reselect. Choosing and closing leave
 * through the two callbacks, and the palette does not take itself down.
 */
#include "app/shell/desktop/widgets/desk_command_palette.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/style_registry.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_lists/notifiers/is_admin_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr int kPanelWidth = 620;
constexpr int kListMaxHeight = 440;

// Returns a copy of the stock list, or an empty one while the provider holds no data or a null
// list, so the other rows can still be built.
std::vector<StockModel> stocksOf(ProviderContainer& container) {
  const auto& state = container.read(stockProvider);
  if (const auto* data = state.data(); data != nullptr && *data) return **data;
  return {};
}

// The row's own icon; a generic item icon for a row without one.
std::string iconNameOf(const DeskPaletteRow& row) {
  return row.iconName.empty() ? std::string("circle") : row.iconName;
}

Color iconColour(const DeskPalette& p, bool selected) {
  return selected ? DeskPalette::brandGreen : p.textSecondary;
}

// Writes `icon` only for a row without a stock. The caller must start it at null, because reselect
// reads null as "no icon to recolour".
Gtk::Widget* leading(const DeskPalette& p, const DeskPaletteRow& row, bool selected,
                     Gtk::Image** icon) {
  const Color tile = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
  if (row.stock) return DeskSymbolBadge{.symbol = row.stock->symbol, .size = 28}.build();
  *icon = ui::icon(iconNameOf(row), 14, iconColour(p, selected));
  return ui::box(ui::sized(ui::center(*icon), 28, 28), BoxStyle{.color = tile, .radius = 7});
}

// Places its child at its natural size, centred across, and on the vertical axis at
// `alignment` of the free height (-1 the top edge, 0 the centre, 1 the bottom edge).
class VerticalPlacement : public Gtk::Bin {
 public:
  // Passing a name to ObjectBase gives the class a GType of its own. Without a window of its own
  // it draws in its parent's, so the child's allocation has to start from this widget's x and y.
  explicit VerticalPlacement(double alignment)
      : Glib::ObjectBase("VeltaroDeskPalettePlacement"), alignment_(alignment) {
    set_has_window(false);
  }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (child == nullptr || !child->get_visible()) return;
    int minimum = 0;
    int natural = 0;
    child->get_preferred_width(minimum, natural);
    // The natural width is cut to the space but never below the minimum: a child with natural
    // width 620 in 1000 px gets 620 and starts 190 px in. The height is asked for afterwards
    // because it depends on this width.
    const int width = std::max(minimum, std::min(natural, allocation.get_width()));
    child->get_preferred_height_for_width(width, minimum, natural);
    const int height = std::max(minimum, std::min(natural, allocation.get_height()));
    const int top = deskPlacementTop(allocation.get_height(), height, alignment_);
    Gtk::Allocation inner(allocation.get_x() + (allocation.get_width() - width) / 2,
                          allocation.get_y() + top, width, height);
    child->size_allocate(inner);
    // The clip passed upwards covers whatever the child draws outside its allocation, so an
    // overhanging shadow is not cut at this widget's edge.
    Gtk::Allocation clip = child->get_clip();
    clip.join(allocation);
    set_clip(clip);
  }

 private:
  double alignment_;
};

}  // namespace

int deskPlacementTop(int freeHeight, int childHeight, double alignment) {
  const double room = std::max(0, freeHeight - childHeight);
  return static_cast<int>(std::lround(room * (1 + alignment) / 2));
}

// Draws the panel scaled about its centre while it comes in. Only the drawing is scaled: the
// panel keeps its size and place, so nothing moves under the pointer or the caret.
class DeskCommandPalette::ScaledPanel : public Gtk::Bin {
 public:
  explicit ScaledPanel(Gtk::Widget& panel) : Glib::ObjectBase("VeltaroDeskPaletteScaledPanel") {
    set_has_window(false);
    add(panel);
  }
  double scale() const { return scale_; }
  void setScale(double scale) {
    // A redraw is enough here, since the scale takes no part in size requests or allocations.
    scale_ = scale;
    queue_draw();
  }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (child == nullptr || !child->get_visible()) return;
    child->size_allocate(allocation);
    // The panel's shadow reaches past its edges.
    Gtk::Allocation clip = child->get_clip();
    clip.join(allocation);
    set_clip(clip);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    Gtk::Widget* child = get_child();
    if (child == nullptr) return false;
    // At full size the normal drawing path is used, with no transform on the context.
    if (scale_ >= 1) return Gtk::Bin::on_draw(cr);
    const double cx = get_allocated_width() / 2.0;
    const double cy = get_allocated_height() / 2.0;
    cr->save();
    // Moving the centre to the origin, scaling and moving back keeps the centre fixed. For a 620
    // px panel at 0.97 the left edge is drawn at 310 - 300.7 = 9.3 px, while x = 310 stays where
    // it is.
    cr->translate(cx, cy);
    cr->scale(scale_, scale_);
    cr->translate(-cx, -cy);
    propagate_draw(*child, cr);
    cr->restore();
    return false;
  }

 private:
  double scale_ = 1;
};

// The widgets are built before the two subscriptions because both listeners call rebuildRows,
// which needs list_. The direct call to rebuildRows at the end fills the list without waiting for
// a provider to change.
DeskCommandPalette::DeskCommandPalette(ProviderContainer& container, std::function<void()> onClose,
                                       std::function<void(DeskPaletteChoice)> onChoose)
    : container_(container), onClose_(std::move(onClose)), onChoose_(std::move(onChoose)) {
  const DeskPalette& p = DeskPalette::of();
  set_name("desk-palette");
  // A visible window lets the event box paint the backdrop and receive presses anywhere on it.
  set_visible_window(true);
  add_events(Gdk::BUTTON_PRESS_MASK);
  ui::styled(this, BoxStyle{.color = Color{0x000000, p.isDark ? 0.55 : 0.28}});

  field_ = Gtk::make_managed<Gtk::Entry>();
  field_->set_name("desk-palette-field");
  field_->set_placeholder_text("Search");
  field_->set_has_frame(false);
  field_->set_hexpand(true);
  ui::styled(field_, DeskText::body(p).size(15).style());
  // No frame or focus ring of its own: the panel is the field's frame.
  ui::StyleRegistry::instance().addLook(
      *field_,
      ui::StyleRegistry::instance().classForCss(
          "background: none; border: none; box-shadow: none; outline: none; padding: 14px 0;"
          " min-height: 0; caret-color: " +
          DeskPalette::brandGreen.css() + ";"));
  field_->signal_changed().connect([this] {
    query_ = field_->get_text();
    // Reset before rebuildRows, which draws the highlight from this index. A new query thus starts
    // at its first row, and the list is scrolled back to the top to show it.
    selected_ = 0;
    rebuildRows();
    if (scroller_ != nullptr) scroller_->get_vadjustment()->set_value(0);
  });
  field_->signal_activate().connect([this] { choose(); });
  // The `false` runs this handler before the entry's own key handling, so Up, Down and Escape
  // reach the palette first. Enter is not among its keys: it arrives through the entry's activate
  // signal.
  field_->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);

  list_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  scroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The list is as tall as its rows until the limit: 300 px of rows take 300 px, while 900 px of
  // rows take 440 px and scroll.
  scroller_->set_propagate_natural_height(true);
  scroller_->set_max_content_height(kListMaxHeight);
  scroller_->add(*list_);

  const Color panelFill = p.isDark ? Color::hex(0x1C2738) : Color::hex(0xFFFFFF);
  const Color hairline = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
  Gtk::Widget* search =
      ui::padding(ui::row({ui::icon("search", 18, p.textMuted), ui::gap(12), field_}),
                  Insets::only(6, 12, 6, 16));
  Gtk::Widget* column =
      ui::column({search, ui::divider({.thickness = 1, .color = hairline}), scroller_, ui::gap(8)});
  panel_ = ui::box(
      column, BoxStyle{.color = panelFill,
                       .radius = 16,
                       .border = Border{1, p.border},
                       .shadows = {Shadow{Color{0x000000, p.isDark ? 0.5 : 0.18}, 0, 20, 48, 0}}});
  panel_->set_name("desk-palette-panel");
  panel_->set_size_request(kPanelWidth, -1);
  // Catches keys that travel up from whichever widget inside the panel has the focus. A key the
  // field's handler has taken stops there, so one press does not move the selection twice.
  panel_->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);
  scaled_ = Gtk::make_managed<ScaledPanel>(*panel_);
  // 55 % of the way from the centre to the top edge.
  auto* placement = Gtk::make_managed<VerticalPlacement>(-0.55);
  placement->add(*scaled_);
  add(*placement);
  show_all();

  // A stock update keeps the query and the selected index, not the selected stock: if the rows
  // change order, the highlight stays at its position in the list.
  stocks_ = container_.listen(stockProvider, [this](const auto&) { rebuildRows(); });
  // The operator's pages are listed once the account's claim is known.
  admin_ = container_.listen(isAdminProvider, [this](const auto&) { rebuildRows(); });
  rebuildRows();
  ui::StyleRegistry::instance().flush();
}

DeskCommandPalette::~DeskCommandPalette() = default;

double DeskCommandPalette::panelScale() const {
  return scaled_->scale();
}

void DeskCommandPalette::on_map() {
  Gtk::EventBox::on_map();
  // Mapping can happen again after the widget is hidden and shown, so the flag keeps the entrance
  // to the first time.
  if (entered_) return;
  entered_ = true;
  // The backdrop and the panel fade in together over 160 ms while the panel grows from 97 %
  // of its size on an ease-out-cubic curve. There is no way out: a close removes it at once.
  set_opacity(0);
  scaled_->setScale(0.97);
  // The tween runs linearly so that the opacity can follow t directly, while the scale puts the
  // same t through its own curve.
  entrance_.start(*this, 160, Curve::linear, [this](double t) {
    set_opacity(t);
    scaled_->setScale(0.97 + 0.03 * applyCurve(Curve::easeOutCubic, t));
  });
}

void DeskCommandPalette::focusField() {
  field_->grab_focus();
}

bool DeskCommandPalette::on_button_press_event(GdkEventButton* event) {
  // A press outside the panel closes the palette without a choice.
  int x = 0;
  int y = 0;
  // The press is converted to the panel's coordinates. If that conversion fails, the press counts
  // as outside and closes the palette.
  if (panel_ != nullptr && translate_coordinates(*panel_, static_cast<int>(event->x),
                                                 static_cast<int>(event->y), x, y)) {
    auto a = panel_->get_allocation();
    // The far edges are exclusive: in a 620 px wide panel, x from 0 to 619 is inside and 620 is
    // outside. Returning false lets the press travel on instead of ending here.
    if (x >= 0 && y >= 0 && x < a.get_width() && y < a.get_height()) return false;
  }
  if (onClose_) onClose_();
  return true;
}

// Reads its inputs afresh on every call, so callers only set query_ or selected_ beforehand and
// need not pass anything on.
void DeskCommandPalette::rebuildRows() {
  DeskToolSearch tools;
  // A provider that throws costs only its own rows: the tool search falls back to a default one,
  // and the rest of the list is still built.
  try {
    tools = container_.read(deskToolSearchProvider);
  } catch (...) {
    tools = {};
  }
  bool operatorPages = false;
  try {
    // A claim that is not known yet counts as false. The listener on this provider runs the method
    // again when the answer comes.
    operatorPages = container_.read(isAdminProvider).value_or(false);
  } catch (...) {
    operatorPages = false;
  }
  rows_ = deskPaletteRows(query_, stocksOf(container_), tools, operatorPages);
  // A shorter result can leave the old index past the end, so it is bounded before renderRows
  // compares row numbers with it.
  selected_ = deskPaletteClamp(selected_, static_cast<int>(rows_.size()));
  renderRows();
}

void DeskCommandPalette::renderRows() {
  const DeskPalette& p = DeskPalette::of();
  ui::discardChildren(*list_);
  // These entries point at the widgets just discarded, so they have to go with them. With no
  // results the list stays empty, and the range check in reselect then finds nothing to restyle.
  rowWidgets_.clear();
  if (rows_.empty()) {
    auto* none =
        ui::padding(ui::center(ui::text("No results", DeskText::bodyMuted(p))), Insets::all(28));
    list_->pack_start(*none, Gtk::PACK_SHRINK);
    return;
  }
  std::string section;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& row = rows_[i];
    // A header appears whenever the section differs from the row before, so rows of one section
    // must be adjacent: A, A, B gives two headers, but A, B, A gives three. The test on i gives
    // the first row its header even if its section is empty.
    if (i == 0 || row.section != section) {
      section = row.section;
      auto* header =
          ui::sized(ui::padding(ui::text(section, DeskText::base(600, p.textMuted, 11.5, 1.2)),
                                Insets::only(12, 14, 4, 14)),
                    -1, 30);
      list_->pack_start(*header, Gtk::PACK_SHRINK);
    }
    const bool selected = static_cast<int>(i) == selected_;
    ui::Children lines{ui::text(row.title, DeskText::title(p), {.maxLines = 1})};
    if (row.subtitle && !row.subtitle->empty()) {
      lines.push_back(ui::text(*row.subtitle, DeskText::caption(p), {.maxLines = 1}));
    }
    Gtk::Image* icon = nullptr;
    ui::Children parts{leading(p, row, selected, &icon), ui::gap(12),
                       ui::expanded(ui::column(lines))};
    if (row.stock) {
      parts.push_back(ui::text(DeskFormat::price(row.stock->ltp), DeskText::number(p)));
      parts.push_back(ui::gap(10));
      const double pct = row.stock->changePercent;
      auto* pill = DeskChangePill{.value = pct, .showArrow = true, .compact = true}.build();
      // The fixed 74 px slot, filled from the right, keeps the prices of different rows in line
      // however wide each pill is.
      parts.push_back(ui::slot(pill, 74, ui::Alignment::centerRight));
    } else if (row.hint) {
      parts.push_back(ui::text(*row.hint, DeskText::caption(p)));
    }
    // Every row holds the enter mark; only the selected one shows it, so the arrow keys move
    // the selection without building rows anew.
    Gtk::Widget* enter = ui::row({ui::gap(10), ui::icon("corner-down-left", 13, p.textMuted)});
    // The order matters: show_all makes the gap and the icon visible inside the mark, and the flag
    // set afterwards keeps later show_all calls from revealing the mark itself. Set first, the
    // flag would make this show_all do nothing.
    enter->show_all();
    enter->set_no_show_all(true);
    parts.push_back(enter);
    const int index = static_cast<int>(i);
    auto* hover = deskHover(
        ui::sized(ui::row(parts), -1, kDeskPaletteRowHeight),
        {.onTap =
             [this, index] {
               // The row is looked up by index at the moment of the tap, so the index is checked
               // against the current length of rows_.
               if (index < static_cast<int>(rows_.size()) && onChoose_) {
                 onChoose_(rows_[index].choice);
               }
             },
         .borderRadius = 8,
         .padding = Insets::symmetric(10, 0),
         .selected = selected,
         .selectedColor = DeskPalette::brandGreen.withOpacityFactor(p.isDark ? 0.22 : 0.14),
         .name = "palette-row-" + std::to_string(i)});
    // Clicking a row must not take the keyboard focus from the search field, or typing would stop
    // reaching it.
    hover->set_can_focus(false);
    hover->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::POINTER_MOTION_MASK);
    // Rows rebuilt under a resting pointer (typing, the arrow keys, a live price) are entered
    // without the pointer moving: that notes where it rests and selects nothing. Only the
    // pointer moving over a row selects it.
    hover->signal_enter_notify_event().connect(
        [this](GdkEventCrossing* e) {
          // Root coordinates do not change when rows are rebuilt or scrolled under the pointer,
          // whereas coordinates within a row would.
          pointer_ = {e->x_root, e->y_root};
          return false;
        },
        false);
    hover->signal_motion_notify_event().connect(
        [this, index](GdkEventMotion* e) {
          const std::pair<double, double> at{e->x_root, e->y_root};
          // A pointer resting at (800, 400) that reports (800, 400) again is ignored, while (800,
          // 401) selects the row. Before any position is noted, pointer_ is empty and the first
          // motion counts as a move.
          if (pointer_ == at) return false;
          pointer_ = at;
          if (selected_ != index) {
            const int was = selected_;
            selected_ = index;
            reselect(was, index);
          }
          return false;
        },
        false);
    auto* outer = ui::padding(hover, Insets::symmetric(6, 0));
    list_->pack_start(*outer, Gtk::PACK_SHRINK);
    // One entry is added per row, in order, so rowWidgets_[i] belongs to rows_[i]; move and
    // reselect rely on that.
    rowWidgets_.push_back(
        {.surface = hover, .icon = icon, .iconName = iconNameOf(row), .enter = enter});
  }
  list_->show_all();
  // Done after show_all, which passes over the marks, so that exactly the selected row ends up
  // showing its own.
  for (std::size_t i = 0; i < rowWidgets_.size(); ++i) {
    rowWidgets_[i].enter->set_visible(static_cast<int>(i) == selected_);
  }
  ui::StyleRegistry::instance().flush();
}

// Changes the look of two rows in place and then scrolls. Pointer selection does not scroll, as
// the row under the pointer is already in view.
void DeskCommandPalette::move(int delta) {
  if (rows_.empty()) return;
  const int was = selected_;
  selected_ = deskPaletteMove(selected_, delta, static_cast<int>(rows_.size()));
  reselect(was, selected_);
  ensureVisible();
}

void DeskCommandPalette::reselect(int from, int to) {
  const DeskPalette& p = DeskPalette::of();
  auto look = [&](int index, bool selected) {
    if (index < 0 || index >= static_cast<int>(rowWidgets_.size())) return;
    RowParts& r = rowWidgets_[static_cast<std::size_t>(index)];
    if (auto* hover = dynamic_cast<DeskHover*>(r.surface)) {
      // The current options are copied and one flag changed, so the row keeps its tap handler,
      // name and colours.
      DeskHoverOptions o = hover->options();
      o.selected = selected;
      hover->update(std::move(o));
    }
    // Stock rows have no icon here, because their badge looks the same whether selected or not.
    if (r.icon != nullptr) ui::setIcon(r.icon, r.iconName, 14, iconColour(p, selected));
    r.enter->set_visible(selected);
  };
  if (from == to) return;
  look(from, false);
  look(to, true);
  ui::StyleRegistry::instance().flush();
}

void DeskCommandPalette::ensureVisible() {
  auto adj = scroller_->get_vadjustment();
  if (!adj) return;
  // The furthest scroll offset: 900 px of rows in a 440 px page can scroll by 460. An empty answer
  // from deskPaletteScrollFor leaves the list where it is.
  const double max = adj->get_upper() - adj->get_page_size();
  if (auto to = deskPaletteScrollFor(selected_, adj->get_value(), adj->get_page_size(), max)) {
    adj->set_value(*to);
  }
}

// The choice is handed over by value and no member is touched after the call, so the callback
// works on its own copy.
void DeskCommandPalette::choose() {
  if (rows_.empty() || !onChoose_) return;
  const int index = deskPaletteClamp(selected_, static_cast<int>(rows_.size()));
  onChoose_(rows_[index].choice);
}

bool DeskCommandPalette::onKey(GdkEventKey* event) {
  // Only Control, Alt and Shift are tested, so Caps Lock or Num Lock does not disable the arrows.
  // Combinations such as Shift+Down are left to the field.
  const auto mods = event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK);
  if (mods != 0) return false;
  switch (event->keyval) {
    case GDK_KEY_Down:
      move(+1);
      return true;
    case GDK_KEY_Up:
      move(-1);
      return true;
    case GDK_KEY_Escape:
      if (onClose_) onClose_();
      return true;
    default:
      return false;
  }
}

}  // namespace veltaro

/*
 * Builds the small widgets of the desktop stock page from plain description structs: a caller
 * fills the fields, and `build()` returns a new GTK tree coloured from `DeskPalette` at that
 * moment. The key-value grid is the one that keeps data after building: its state hangs on the
 * returned widget, where a width change and `showIn` both find it. Around the widgets sit a few
 * functions tying the page to its providers: one watches the live record, one combines the health
 * of the two sources, and one refreshes them.
 */
#include "app/features/desk_stock/widgets/desk_stock_parts.h"

#include <glibmm/main.h>
#include <gtkmm/bin.h>
#include <gtkmm/box.h>
#include <gtkmm/grid.h>

#include <algorithm>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/kit/desk_tech_reads.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"

namespace veltaro {

// Watching through `ctx` ties the caller to the symbol's live record. The result comes back by
// value and may be empty, so a caller has to cope with having no record yet.
std::optional<StockModel> watchDeskStock(ui::BuildContext& ctx, const std::string& symbol) {
  return ctx.watch(stockLiveRecordProvider(symbol));
}

// The switch has no `default`, so a compiler that checks enum switches can point out a newly added
// tone. `neutral` leaves the switch and takes the secondary text colour below it.
Color deskToneColor(const DeskPalette& p, DeskTone tone) {
  switch (tone) {
    case DeskTone::up:
      return p.gain;
    case DeskTone::down:
      return p.loss;
    case DeskTone::caution:
      return p.warning;
    case DeskTone::info:
      return p.info;
    case DeskTone::neutral:
      break;
  }
  return p.textSecondary;
}

// Stacks a 32 px header band and then `rows` lines of 40 px, with a divider after the band and
// after every line. Five rows come to 32 + 5 * 40 = 232 px plus six dividers; zero rows leave just
// the band and its divider.
Gtk::Widget* DeskTableSkeleton::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color line = p.isDark ? Color{0xFFFFFF, 0x14 / 255.0} : Color{0x0F172A, 0x14 / 255.0};
  ui::Children col{ui::sized(ui::gap(0), -1, 32), ui::divider({.color = line})};
  for (int r = 0; r < rows; ++r) {
    ui::Children cells;
    for (int c = 0; c < columns; ++c) {
      Gtk::Widget* bar =
          DeskSkeleton{.width = deskTableSkeletonWidth(r, c), .height = 10, .radius = 6}.build();
      // The first column hugs the left and the others the right, with the bars centred in equal
      // expanded cells.
      bar->set_halign(c == 0 ? Gtk::ALIGN_START : Gtk::ALIGN_END);
      bar->set_valign(Gtk::ALIGN_CENTER);
      cells.push_back(ui::expanded(bar));
    }
    col.push_back(ui::sized(ui::padding(ui::row(cells), Insets::symmetric(0, 14)), -1, 40));
    col.push_back(ui::divider({.color = line}));
  }
  Gtk::Widget* out = ui::column(col);
  // Keeps the placeholder at the top at its own height when the parent has more room to give.
  out->set_valign(Gtk::ALIGN_START);
  return ui::named(out, "desk-table-skeleton");
}

// An empty `id` gives a muted dash and ignores the name, the active flag and the tap handler.
// Otherwise the presence of `onTap` decides between a plain chip and a hoverable one, both with
// the same padding, radius and right alignment.
Gtk::Widget* DeskBrokerTag::build() const {
  const DeskPalette& p = DeskPalette::of();
  if (id.empty()) return ui::text("-", DeskText::numberSmall(p, p.textMuted));
  const Color green = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
  Gtk::Widget* label =
      ui::box(ui::center(ui::text(
                  id, DeskText::numberSmall(p, active ? green : p.text).size(12).weight(600),
                  {.maxLines = 1, .wrap = false})),
              BoxStyle{.minWidth = 18});
  std::string tip = name.value_or("");
  const auto first = tip.find_first_not_of(" \t");
  // Trims blanks and tabs at both ends. For "  ABC " the first kept index is 2 and the last is 4,
  // so the length is 4 - 2 + 1 = 3. A name made of blanks alone has no first index and becomes an
  // empty tip.
  tip =
      first == std::string::npos ? "" : tip.substr(first, tip.find_last_not_of(" \t") - first + 1);
  if (!onTap) {
    // Not clickable: a plain chip, so a click reaches the row under it.
    Gtk::Widget* chip = ui::box(label, BoxStyle{.color = active ? p.selected() : p.neutralFill(),
                                                .radius = 5,
                                                .padding = Insets::symmetric(2, 7)});
    if (!tip.empty()) chip = ui::tooltip(chip, tip);
    chip->set_halign(Gtk::ALIGN_END);
    chip->set_valign(Gtk::ALIGN_CENTER);
    return chip;
  }
  auto* hover =
      Gtk::make_managed<DeskHover>(label, DeskHoverOptions{.onTap = onTap,
                                                           .borderRadius = 5,
                                                           .padding = Insets::symmetric(2, 7),
                                                           .selected = active,
                                                           .color = p.neutralFill(),
                                                           .tooltip = tip});
  hover->show();
  hover->set_halign(Gtk::ALIGN_END);
  hover->set_valign(Gtk::ALIGN_CENTER);
  return hover;
}

Gtk::Widget* DeskTradesFrame::build() const {
  const DeskPalette& p = DeskPalette::of();
  // A null `child` is replaced by an empty gap, so the clip has a widget to hold. Widgets made
  // directly with gtkmm start hidden, hence the explicit `show()`.
  auto* clip = Gtk::make_managed<DeskRoundedClip>(child != nullptr ? child : ui::gap(0), 12);
  clip->show();
  return ui::box(clip, deskBrokerSurface(p));
}

namespace {

// Builds one cell of the strip. While loading, the real label stays and a 72 by 14 bar takes the
// place of the value, so the sub text and the tooltip are left out as well.
Gtk::Widget* statCell(const DeskStripStat& stat, bool loading) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col{ui::text(stat.label, DeskText::overline(p), {.maxLines = 1}), ui::gap(4)};
  if (loading) {
    // A still bar in the neutral tint: the strip's placeholder does not pulse.
    Gtk::Widget* bar =
        ui::sized(ui::box(nullptr, BoxStyle{.color = p.neutralFill(), .radius = 5}), 72, 14);
    bar->set_halign(Gtk::ALIGN_START);
    col.push_back(ui::named(ui::padding(bar, Insets::symmetric(0, 2)), "desk-strip-shimmer"));
  } else {
    ui::Children line{ui::text(stat.value, DeskText::number(p).size(15), {.maxLines = 1})};
    if (stat.sub) {
      line.push_back(ui::gap(6));
      // The sub text takes the width left over by the value, and the row aligns on the baseline
      // because the two use different type sizes.
      line.push_back(ui::expanded(
          ui::text(*stat.sub, DeskText::numberSmall(p, p.textMuted), {.maxLines = 1})));
    }
    col.push_back(ui::row(line, {.cross = ui::CrossAxis::baseline}));
  }
  Gtk::Widget* cell = ui::padding(ui::column(col), Insets::symmetric(16, 0));
  cell->set_valign(Gtk::ALIGN_CENTER);
  if (!loading && stat.tooltip && !stat.tooltip->empty()) cell = ui::tooltip(cell, *stat.tooltip);
  return ui::named(cell, "desk-strip-stat");
}

}  // namespace

// Places the cells in one grid row, 64 px high. `column` runs ahead by each cell's span: flex
// values 1, 2, 1 start at columns 0, 1 and 3 of four equal columns.
Gtk::Widget* DeskStatsStrip::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Cells share the width by their flex: a homogeneous row of single shares, a cell of flex 2
  // spanning two of them.
  auto* row = Gtk::make_managed<Gtk::Grid>();
  row->set_column_homogeneous(true);
  row->set_row_homogeneous(true);
  row->set_hexpand(true);
  row->set_halign(Gtk::ALIGN_FILL);
  int column = 0;
  for (std::size_t i = 0; i < stats.size(); ++i) {
    // A flex of zero or less counts as one, since a grid child has to span at least one column.
    const int span = std::max(1, stats[i].flex);
    Gtk::Widget* cell = statCell(stats[i], loading);
    cell->set_hexpand(true);
    if (i > 0) {
      // The hairline before the cell, inset 14 px from the top and the bottom.
      Gtk::Widget* line = ui::named(
          ui::box(nullptr, BoxStyle{.color = p.hairline(), .minWidth = 1.0}), "desk-strip-line");
      line->set_margin_top(14);
      line->set_margin_bottom(14);
      // The line goes inside the cell it precedes, so it takes its width from that cell and the
      // grid columns stay equal. The first cell has none.
      cell = ui::row({line, ui::expanded(cell)}, {.cross = ui::CrossAxis::stretch});
    }
    row->attach(*cell, column, 0, span, 1);
    column += span;
  }
  row->show();
  return ui::named(ui::box(ui::sized(row, -1, 64), deskBrokerSurface(p)), "desk-stats-strip");
}

// Shows `page` and `pages` as given, with no offset added, so `page` has to count from one to read
// naturally. The row of controls is held to 28 px, the same as the buttons.
Gtk::Widget* DeskPager::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto button = [&](const char* icon, const char* tooltip, const std::function<void()>& action,
                    const char* name) {
    // An empty `action` marks a direction that can't be taken: the button stays in place with its
    // icon dimmed, so the pill keeps its layout on the first and last page.
    return ui::named(DeskIconButton{.icon = icon,
                                    .onPressed = action,
                                    .tooltip = tooltip,
                                    .size = 28,
                                    .iconSize = 15,
                                    .color = action ? p.text : p.textMuted.withOpacityFactor(0.45)}
                         .build(),
                     name);
  };
  const std::string text = DeskFormat::whole(static_cast<double>(page)) + " of " +
                           DeskFormat::whole(static_cast<double>(pages));
  Gtk::Widget* row = ui::row(
      {button("chevron-left", "Previous page", onPrevious, "desk-pager-previous"),
       ui::padding(ui::text(text, DeskText::numberSmall(p, p.text).weight(600), {.maxLines = 1}),
                   Insets::symmetric(4, 0)),
       button("chevron-right", "Next page", onNext, "desk-pager-next")});
  Gtk::Widget* pill = ui::box(row, Desk::surface(p.neutralFill(), Desk::shape(7)));
  pill->set_halign(Gtk::ALIGN_END);
  pill->set_valign(Gtk::ALIGN_CENTER);
  return ui::named(ui::sized(pill, -1, 28), "desk-pager");
}

Gtk::Widget* DeskInlineSpinner::build() const {
  return ui::named(ui::spinner(size, Color::hex(0x009E72), 1.8), "desk-inline-spinner");
}

Gtk::Widget* DeskLoadingMoreBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* row = ui::center(ui::row({DeskInlineSpinner{.size = 12}.build(), ui::gap(8),
                                         ui::text("Loading", DeskText::caption(p))}));
  return ui::named(ui::column({ui::divider({.color = p.hairline()}), ui::sized(row, -1, 33)}),
                   "desk-loading-more");
}

// The header depends on `title`: without one, `actions` are not shown either. The body expands to
// fill the rest of the panel, and the shadow is left off in the dark theme, where the border alone
// sets the panel apart.
Gtk::Widget* DeskPhonePanel::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts;
  if (title) {
    parts.push_back(DeskPanelHeader{.title = title, .actions = actions}.build());
    parts.push_back(ui::divider({.color = p.hairline()}));
  }
  Gtk::Widget* body =
      ui::box(child != nullptr ? child : ui::gap(0), BoxStyle{.color = AppColors::background()});
  body->set_vexpand(true);
  parts.push_back(ui::expanded(body));
  return ui::box(ui::column(parts),
                 Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), {},
                               p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6)));
}

// The 24 px padding goes around the held frame, so it is not counted in `maxWidth`: a limit of 600
// can take up to 648 px in all.
Gtk::Widget* deskPhoneTabFrame(Gtk::Widget* child, int maxWidth) {
  // At most `maxWidth` wide: a narrower window narrows the frame rather than overflowing.
  auto* frame = deskHeldToWidth(DeskPhonePanel{.child = child}.build(), maxWidth);
  frame->set_vexpand(true);
  auto* padded = ui::padding(frame, Insets::all(24));
  padded->set_vexpand(true);
  return padded;
}

// Draws two rounded segments in proportion to `left` and `right`, with a legend below whose
// entries sit at the two ends.
Gtk::Widget* DeskSplitBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  const int share = deskSplitShare(left, right);
  const Color lc = leftColor;
  const Color rc = rightColor;
  const double h = height;
  // Painting happens after `build()` has returned, so the callback copies the share, colours and
  // height rather than referring to this struct.
  auto* bar = ui::paint(
      [share, lc, rc, h](const Cairo::RefPtr<Cairo::Context>& cr, double w, double) {
        // Two pixels are set aside for the gap between the segments. At a width of 202 and a share
        // of 600, 200 px are usable: the left segment covers 0 to 120 and the right one 122 to
        // 202. Below 2 px nothing is drawn.
        const double usable = std::max(w - 2, 0.0);
        const double lw = usable * share / 1000.0;
        auto rounded = [&](double x, double width, Color c) {
          if (width <= 0) return;
          // The radius shrinks with a narrow or low segment, because a corner larger than half a
          // side would make the arcs overlap. A segment 4 px wide gets at most 2.
          const double r = std::min({3.0, width / 2, h / 2});
          cr->begin_new_sub_path();
          // Four quarter arcs, clockwise from the top right; cairo adds the straight edges between
          // them.
          cr->arc(x + width - r, r, r, -M_PI / 2, 0);
          cr->arc(x + width - r, h - r, r, 0, M_PI / 2);
          cr->arc(x + r, h - r, r, M_PI / 2, M_PI);
          cr->arc(x + r, r, r, M_PI, 3 * M_PI / 2);
          cr->close_path();
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
          cr->fill();
        };
        rounded(0, lw, lc);
        rounded(lw + 2, usable - lw, rc);
      },
      {.height = static_cast<int>(height)});
  auto legend = [&p](Color c, const std::string& label) {
    auto* dot = ui::box(ui::sized(ui::gap(0), 7, 7), BoxStyle{.color = c, .radius = 3.5});
    return ui::row({dot, ui::gap(6), ui::text(label, DeskText::numberSmall(p))});
  };
  return ui::named(ui::column({bar, ui::gap(7),
                               ui::row({legend(leftColor, leftLabel), ui::spacer(),
                                        legend(rightColor, rightLabel)})}),
                   "desk-split-bar");
}

// The remainders vary the bar widths without randomness, so a rebuild gives the same picture. Row
// 2 gets 80 + 46 % 50 = 126 on the left and 50 + 34 % 30 = 54 on the right.
Gtk::Widget* DeskPanelSkeleton::build() const {
  ui::Children lines;
  for (int i = 0; i < rows; ++i) {
    lines.push_back(ui::padding(
        ui::row({DeskSkeleton{.width = 80.0 + (23 * i) % 50, .height = 10}.build(), ui::spacer(),
                 DeskSkeleton{.width = 50.0 + (17 * i) % 30, .height = 10}.build()}),
        Insets::symmetric(0, 9)));
  }
  return ui::named(ui::column(lines), "desk-panel-skeleton");
}

namespace {

// What a grid shows and where its values are: a refill for a new width and a new value both
// read it.
struct DeskKvGridState {
  std::vector<DeskKv> items;
  int columns = 1;
  double rowHeight = 34;
  // Borrowed pointers to labels that belong to the grid's cells. They go stale when the cells are
  // discarded, so `fillGrid` renews them on every refill.
  std::vector<Gtk::Widget*> values;  // in item order
};

// The object data behind this key is untyped: whoever reads it casts to a pointer to
// `std::shared_ptr<DeskKvGridState>`, so nothing else may be stored under it.
constexpr const char* kDeskKvGridStateKey = "vx-desk-kv-grid";

// Builds one label and value row and reports the value label through `valueOut`, which lets
// `showIn` change the figure later without rebuilding the cell.
Gtk::Widget* kvCell(const DeskKv& kv, double rowHeight, bool line, Gtk::Widget*& valueOut) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts{ui::expanded(ui::text(kv.label, DeskText::label(p), {.maxLines = 1})),
                     ui::gap(8)};
  if (!kv.icon.empty()) {
    parts.push_back(ui::icon(kv.icon, 12, kv.iconColor.value_or(p.textMuted)));
    parts.push_back(ui::gap(4));
  }
  // A figure: a new value of the same width only redraws.
  auto* value = ui::figureText(kv.value, DeskText::number(p, kv.valueColor), {.maxLines = 1});
  value->set_name(kv.label);
  valueOut = value;
  parts.push_back(value);
  // The divider's pixel comes out of the row height: at 34, a row with a line gets 33 for its
  // content and the last row the full 34.
  Gtk::Widget* cell = ui::sized(ui::row(parts), -1, static_cast<int>(rowHeight) - (line ? 1 : 0));
  if (line) cell = ui::column({cell, ui::divider({.color = p.hairline()})});
  if (!kv.tooltip.empty()) cell = ui::tooltip(cell, kv.tooltip);
  return cell;
}

// Rebuilds the cells for `state.columns`, which must be at least 1 because it is a divisor. Items
// read left to right and then down, though the widgets are built column by column.
void fillGrid(Gtk::Box* grid, DeskKvGridState& state) {
  ui::discardChildren(*grid);
  const auto& items = state.items;
  const int columns = state.columns;
  const int count = static_cast<int>(items.size());
  // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. Column 0 then holds items 0, 3 and
  // 6, column 1 holds 1 and 4, and column 2 holds 2 and 5.
  const int rows = (count + columns - 1) / columns;
  // Has to come before the loops: `kvCell` writes through references into this vector, so it must
  // already have its final size.
  state.values.assign(items.size(), nullptr);
  ui::Children cols;
  for (int c = 0; c < columns; ++c) {
    ui::Children cells;
    for (int r = 0; r < rows; ++r) {
      const int k = r * columns + c;
      if (k >= count) break;
      const auto at = static_cast<std::size_t>(k);
      cells.push_back(kvCell(items[at], state.rowHeight, r < rows - 1, state.values[at]));
    }
    if (c > 0) cols.push_back(ui::gap(24));
    Gtk::Widget* column = ui::column(cells, {.cross = ui::CrossAxis::stretch});
    column->set_valign(Gtk::ALIGN_START);
    cols.push_back(ui::expanded(column));
  }
  auto* row = ui::row(cols, {.cross = ui::CrossAxis::start});
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(false);
  grid->pack_start(*row, true, true);
}

}  // namespace

// Fills the grid at the requested column count first, then adjusts the count once GTK reports a
// real width.
Gtk::Widget* DeskKeyValueGrid::build() const {
  auto* grid = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  grid->show();
  auto state = std::make_shared<DeskKvGridState>(
      DeskKvGridState{.items = items, .columns = std::max(columns, 1), .rowHeight = rowHeight});
  // The widget owns the state through this heap-held pointer, and GObject runs the deleter when
  // the grid goes away. The handlers below hold weak pointers, so they don't prolong its life.
  g_object_set_data_full(
      G_OBJECT(grid->gobj()), kDeskKvGridStateKey, new std::shared_ptr<DeskKvGridState>(state),
      [](gpointer d) { delete static_cast<std::shared_ptr<DeskKvGridState>*>(d); });
  // An empty grid needs no width handler: `showIn` refuses a list of another length, so this
  // widget will not gain items later.
  if (items.empty()) return grid;
  fillGrid(grid, *state);
  const int max = columns;
  const double minWidth = minColumnWidth;
  std::weak_ptr<DeskKvGridState> weak = state;
  grid->signal_size_allocate().connect([grid, weak, max, minWidth](Gtk::Allocation& a) {
    auto state = weak.lock();
    // GTK can allocate a 1 px placeholder size before the real layout, which says nothing about
    // how many columns fit.
    if (!state || a.get_width() <= 1) return;
    const int want =
        deskKeyValueGridShape(static_cast<int>(state->items.size()), max, a.get_width(), minWidth)
            .columns;
    if (want == state->columns) return;
    // Recorded before the refill runs, so further allocations that want the same count return
    // early instead of queuing another one.
    state->columns = want;
    // Replacing children in the middle of an allocation would disturb the layout pass under way,
    // so the refill waits for the idle loop. `track_obj` drops the call if the grid is destroyed
    // first.
    Glib::signal_idle().connect_once(sigc::track_obj(
        [grid, weak] {
          if (auto s = weak.lock()) fillGrid(grid, *s);
        },
        *grid));
  });
  return grid;
}

// Puts new values into an existing grid and returns false if it must be rebuilt instead. `shown`
// has to be the very widget `build()` returned, as the state is attached to that one and not to a
// wrapper.
bool DeskKeyValueGrid::showIn(Gtk::Widget& shown, const std::vector<DeskKv>& items) {
  auto* held = static_cast<std::shared_ptr<DeskKvGridState>*>(
      g_object_get_data(G_OBJECT(shown.gobj()), kDeskKvGridStateKey));
  if (held == nullptr || !*held) return false;
  DeskKvGridState& state = **held;
  if (state.items.size() != items.size()) return false;
  // Everything is compared before anything is written, so a false result leaves the grid
  // unchanged. Labels, icons, icon colours and tooltips are fixed when a cell is built; just the
  // value and its colour can change in place.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DeskKv& a = state.items[i];
    const DeskKv& b = items[i];
    if (a.label != b.label || a.icon != b.icon || a.iconColor != b.iconColor ||
        a.tooltip != b.tooltip || state.values[i] == nullptr) {
      return false;
    }
  }
  const DeskPalette& p = DeskPalette::of();
  for (std::size_t i = 0; i < items.size(); ++i) {
    live::setText(state.values[i], items[i].value);
    if (state.items[i].valueColor != items[i].valueColor) {
      live::setStyle(state.values[i], DeskText::number(p, items[i].valueColor));
    }
  }
  // Stored so that a later refill, including one already queued by a width change, builds its
  // cells from the new values.
  state.items = items;
  return true;
}

// With a `color`, the text takes it in full and the fill takes a faint tint of it, slightly
// stronger in the dark theme. Without one, both fall back to neutral palette colours.
Gtk::Widget* DeskMetaChip::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color text = color.value_or(p.textSecondary);
  const Color fill = color ? color->withOpacityFactor(p.isDark ? 0.14 : 0.09) : p.neutralFill();
  AppTextStyle style = DeskText::caption(p);
  style = style.weight(600).color(text);
  auto* chip = ui::text(label, style, {.maxLines = 1});
  // Limits the width the label asks for to about 36 characters, so long text doesn't stretch the
  // chip.
  chip->set_max_width_chars(36);
  return ui::box(chip, Desk::surface(fill, Desk::shape(6), Insets::symmetric(8, 3)));
}

// Watches both the shared list and this symbol's detail, so a change in the health of either one
// reaches the page.
RefreshHealth stockPageHealth(ui::BuildContext& ctx, const std::string& symbol) {
  return combinedHealth(
      {ctx.watch(stockListHealthProvider), ctx.watch(stockDetailHealthProvider(symbol))});
}

// Works on the container rather than a build context, so it can be called from an event handler
// without subscribing to anything. The symbol is used twice, to pick the detail notifier and to
// tell it what to load, and the two must match.
void refreshStockPage(ProviderContainer& container, const std::string& symbol) {
  container.notifier(stockProvider).refresh();
  container.notifier(stockDetailProvider(symbol)).refresh(symbol);
}

}  // namespace veltaro

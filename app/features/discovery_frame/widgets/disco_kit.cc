/*
 * Builds the small widgets the discovery pages share: cells, bars, tags, stat strips, fact lists,
 * panels, loading and error states. Most builders read the current palette while they run and
 * return a tree for the caller to place, so a theme change shows only after a rebuild. Widgets
 * handed in as fields go into that tree, and since a GTK widget has one parent, such a builder is
 * meant to run once per set of children. The carried pane works the other way round: it keeps one
 * finished widget across rebuilds and moves it, with its scroll offset, focus and caret, from the
 * old layout to the next.
 */
#include "app/features/discovery_frame/widgets/disco_kit.h"

#include <glibmm/main.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/ui/discard.h"
#include "app/core/ui/slot.h"
#include "app/core/utils/market_time.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets_logic/stale_notice.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_stat_strip.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/discovery_frame/kit/disco_rules.h"
#include "app/features/market/models/market_summary.h"

namespace veltaro {

namespace {

Color ruleColor(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
}

// On a dark theme the list is empty, and a panel stands out by its surface colour and border
// alone.
std::vector<Shadow> panelShadows(const DeskPalette& p) {
  return p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6);
}

}  // namespace

Gtk::Widget* discoIcon(const std::string& icon) {
  return DeskToolIcon{.icon = icon}.build();
}

Gtk::Widget* discoMarketFreshness(const std::optional<MarketSummary>& summary) {
  const auto pill = discoMarketFreshnessOf(summary);
  // Without a pill the caller still gets a widget, of no size, and can place it without a null
  // check.
  if (!pill) return ui::gap(0);
  return DeskFreshness{.live = pill->live, .label = pill->label}.build();
}

Gtk::Widget* DiscoRefresh::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The spinner fills the same 32 by 32 px as the button, so the neighbours do not move when
  // `busy` changes. The button is absent meanwhile, so a second refresh cannot start from here.
  if (busy) return ui::sized(ui::center(ui::spinner(14, p.textSecondary, 1.6)), 32, 32);
  return DeskIconButton{.icon = "refresh-cw",
                        .onPressed = onRefresh,
                        .tooltip = "Refresh",
                        .size = 32,
                        .iconSize = 17}
      .build();
}

Gtk::Widget* DiscoStockCell::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children lines{ui::text(symbol, DeskText::title(p), {.maxLines = 1})};
  // Without a subtitle the symbol is the only line, and the centred column puts it in the middle
  // of the row.
  if (!subtitle.empty()) {
    lines.push_back(ui::text(subtitle, DeskText::caption(p), {.maxLines = 1, .wrap = false}));
  }
  return ui::padding(ui::column(lines, {.main = ui::MainAxis::center}), Insets::only(0, 12, 0, 0));
}

Gtk::Widget* DiscoRank::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The lower bound matters: a rank below 1 is drawn as "-" and must not take the stronger look of
  // the first three.
  AppTextStyle style =
      DeskText::numberSmall(p, rank >= 1 && rank <= 3 ? p.textSecondary : p.textMuted);
  style = rank >= 1 && rank <= 3 ? style.weight(700) : style.weight(500);
  return ui::text(discoRankText(rank), style, {.maxLines = 1});
}

Gtk::Widget* DiscoBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color track = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
  const double fill = discoBarFraction(fraction);
  // The drawing callback runs long after this builder is gone, so it captures copies of the values
  // and not `this`.
  const Color c = color;
  const double h = height;
  auto* area = ui::paint(
      [track, fill, c, h](const Cairo::RefPtr<Cairo::Context>& cr, double w, double hh) {
        // The area's height is rounded up to whole pixels and the bar centred in it: a 5.5 px bar
        // in a 6 px area starts at 0.25.
        const double y = (hh - h) / 2;
        paint::setColor(cr, track);
        paint::roundedRect(cr, 0, y, w, h, h / 2);
        cr->fill();
        // At zero only the track is drawn; otherwise the fill is a share of the width actually
        // given, such as 30 px for 0.5 of 60.
        if (fill > 0) {
          paint::setColor(cr, c);
          paint::roundedRect(cr, 0, y, w * fill, h, h / 2);
          cr->fill();
        }
      },
      {.width = width, .height = static_cast<int>(std::ceil(height))});
  // Keeps a taller row from stretching the area.
  area->set_valign(Gtk::ALIGN_CENTER);
  return area;
}

Gtk::Widget* DiscoTag::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts;
  if (!icon.empty()) {
    parts.push_back(ui::icon(icon, 11, color));
    parts.push_back(ui::gap(4));
  }
  parts.push_back(ui::text(label, DeskText::caption(p).weight(600).color(color),
                           {.maxLines = 1, .wrap = false}));
  // The background is the tag's own colour thinned out, a little stronger on dark, so one colour
  // sets the whole tag.
  return ui::box(ui::row(parts), BoxStyle{.color = color.withOpacityFactor(p.isDark ? 0.16 : 0.11),
                                          .radius = Corners(5),
                                          .padding = Insets::symmetric(6, 2)});
}

// Hands back the child itself, not a wrapper, and passes null through. A dimmed child is also
// insensitive, so it takes no input while its old content is still visible.
Gtk::Widget* DiscoDim::build() const {
  if (child == nullptr) return nullptr;
  const double target = dimmed ? opacity : 1.0;
  child->set_sensitive(!dimmed);
  // Without a carried tween the opacity jumps to its target. With one, the tween outlives this
  // build, so a rebuilt child continues the fade from where the last one stood.
  if (!fade) {
    child->set_opacity(target);
    return child;
  }
  ui::fadeOpacity(*child, *fade, target);
  return child;
}

Gtk::Widget* DiscoLoadingTable::build() const {
  ui::Children parts;
  if (header) {
    parts.push_back(ui::slot(DeskSkeleton{.width = 150, .height = 14}.build(), -1,
                             ui::Alignment::centerLeft, 42));
  }
  // The panel expands into whatever height is left below the 42 px header band.
  parts.push_back(ui::expanded(DiscoTablePanel{.child = DeskSkeleton::rows(rows, 44)}.build()));
  return ui::column(parts);
}

Gtk::Widget* DiscoInlineError::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The age of the data is worked out against the time of this build, so the text does not grow
  // older until the strip is built again. The expanded text keeps Retry at the far end.
  auto* strip = ui::box(
      ui::row(
          {ui::icon("circle-alert", 16, p.loss), ui::gap(8),
           ui::expanded(
               asOf ? ui::column({ui::text("Couldn't update", DeskText::label(p), {.maxLines = 1}),
                                  ui::text(staleSinceText(asOf, MarketTime::now()),
                                           DeskText::caption(p), {.maxLines = 1})})
                    : ui::text("Couldn't update", DeskText::label(p), {.maxLines = 1})),
           DeskButton{.label = "Retry", .onPressed = onRetry}.build()}),
      BoxStyle{.color = p.lossSoft(), .radius = Corners(8), .padding = Insets::symmetric(12, 8)});
  return ui::padding(strip, Insets::only(0, 0, 12, 0));
}

Gtk::Widget* DiscoStatStrip::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Equal widths while each item is whole in its share; narrower, further lines.
  auto* strip = Gtk::make_managed<DeskStatStrip>(ruleColor(p));
  // Padding goes only on sides that face another item: three items get 0/16, 16/16 and 16/0 on
  // their left and right, which makes 32 px between neighbours and none at the card's edges.
  for (std::size_t i = 0; i < items.size(); ++i) {
    strip->append(
        *ui::padding(items[i], Insets::only(0, i + 1 < items.size() ? 16 : 0, 0, i > 0 ? 16 : 0)),
        1);
  }
  strip->show_all();
  auto* card = ui::box(strip, BoxStyle{.color = p.surface,
                                       .radius = Corners(12),
                                       .padding = Insets::symmetric(16, 12),
                                       .border = Border{1, p.border},
                                       .shadows = panelShadows(p)});
  return ui::padding(card, Insets::only(0, 0, 14, 0));
}

Gtk::Widget* DiscoPickStat::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children valueRow{ui::text(value, DeskText::number(p).size(15), {.maxLines = 1})};
  if (onTap) {
    valueRow.push_back(ui::gap(4));
    valueRow.push_back(ui::icon("arrow-up-right", 12, p.textMuted));
  }
  ui::Children lines{ui::text(label, DeskText::overline(p), {.maxLines = 1}), ui::gap(4),
                     ui::row(valueRow)};
  if (sub) lines.push_back(ui::text(*sub, DeskText::numberSmall(p, p.textMuted), {.maxLines = 1}));
  Gtk::Widget* content = ui::column(lines);
  // A stat without an action has neither arrow nor hover, so it does not look clickable.
  if (!onTap) return content;
  return ui::tap(
      content, onTap,
      {.style = InteractiveStyle{.box = BoxStyle{.radius = Corners(6)}, .hoverOverlay = p.hover}});
}

Gtk::Widget* DiscoFacts::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  for (const DiscoFact& f : facts) {
    // The height is fixed at 32 px and the width left free (-1); the expanded label takes the
    // spare room and pushes the values to the right edge.
    rows.push_back(ui::sized(
        ui::row({ui::expanded(ui::text(
                     f.label, DeskText::label(p).size(12).weight(500).color(p.textSecondary),
                     {.maxLines = 1})),
                 ui::text(f.value,
                          DeskText::number(p, f.valueColor.value_or(p.text)).size(13).weight(600),
                          {.maxLines = 1})}),
        -1, 32));
  }
  return DiscoGroup{.children = rows, .sidePadding = 12}.build();
}

Gtk::Widget* DiscoGroup::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children stacked;
  // Dividers go between children only, so n children get n - 1, and an empty list gives just the
  // bordered box.
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i > 0) stacked.push_back(ui::divider({.color = p.hairline()}));
    stacked.push_back(children[i]);
  }
  return ui::box(ui::column(stacked), BoxStyle{.radius = Corners(8),
                                               .padding = Insets::symmetric(sidePadding, 0),
                                               .border = Border{1, p.border}});
}

Gtk::Widget* DiscoBlock::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The 18 px above the title belong to the block, so stacked blocks are spaced without gaps added
  // by the caller.
  return ui::column({ui::gap(18),
                     ui::text(title, DeskText::overline(p).weight(600).color(p.textSecondary)),
                     ui::gap(8), child});
}

Gtk::Widget* DiscoTablePanel::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* panel = ui::box(child, BoxStyle{.color = p.surface,
                                        .radius = Corners(12),
                                        .border = Border{1, p.border},
                                        .shadows = panelShadows(p)});
  panel->set_name("disco-table-panel");
  return panel;
}

Gtk::Widget* discoInspectorSkeleton() {
  auto bar = [](std::optional<double> w, double h) {
    return DeskSkeleton{.width = w, .height = h}.build();
  };
  return ui::padding(
      ui::column(
          {ui::row({bar(36, 36), ui::gap(10), ui::column({bar(70, 12), ui::gap(6), bar(140, 9)})}),
           ui::gap(16), ui::align(bar(150, 22), ui::Alignment::centerLeft), ui::gap(12),
           bar(std::nullopt, 32), ui::gap(12), bar(std::nullopt, 200)}),
      Insets::all(16));
}

// Changes the entries in place, at any depth, and returns the widget it was given, null included.
// get_children leaves out a container's internal children, so an entry hidden inside a composite
// widget keeps its width.
Gtk::Widget* discoNarrowFields(Gtk::Widget* w) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(w)) entry->set_width_chars(3);
  if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : box->get_children()) discoNarrowFields(child);
  }
  return w;
}

namespace {

Gtk::ScrolledWindow* scrollOf(Gtk::Widget& w) {
  return dynamic_cast<Gtk::ScrolledWindow*>(
      Glib::wrap(gtk_widget_get_ancestor(w.gobj(), GTK_TYPE_SCROLLED_WINDOW), true));
}

// Scrolls the pane holding `w` to `value` once its range allows it; false while it is not laid
// out yet.
bool scrollTo(Gtk::Widget& w, double value) {
  Gtk::ScrolledWindow* sw = scrollOf(w);
  if (sw == nullptr) return false;
  auto adj = sw->get_vadjustment();
  const double end = adj->get_upper() - adj->get_page_size();
  // Also the case when the whole content fits, so a caller that waits for true goes on waiting
  // until there is something to scroll.
  if (end <= 0) return false;
  // With 900 px of content in a 400 px view the end is 500, so a saved 620 lands on 500.
  adj->set_value(std::min(value, end));
  return true;
}

}  // namespace

// Leaves the widget alone and only withdraws the weak pointer, since GLib would otherwise write to
// `object_` after this object is gone.
DiscoCarriedPane::~DiscoCarriedPane() {
  if (object_ != nullptr)
    g_object_remove_weak_pointer(object_, reinterpret_cast<gpointer*>(&object_));
}

// Returns the kept pane if it still exists and was built for the current theme, else a new one
// from `make`. On reuse `make` does not run, so the pane's contents must keep themselves up to
// date. The caller has to place the result in its new layout.
Gtk::Widget* DiscoCarriedPane::take(const std::function<Gtk::Widget*()>& make) {
  const bool dark = DeskPalette::of().isDark;
  // GLib sets `object_` to null when the pane is disposed of. `widget_` is not cleared then, so it
  // may be read only behind this check.
  if (object_ != nullptr) {
    // Taking the pane out of its window drops the keyboard focus: a field being typed in gets
    // it back, caret and all, once the pane is in the new build.
    Gtk::Entry* typing = nullptr;
    if (auto* window = dynamic_cast<Gtk::Window*>(widget_->get_toplevel())) {
      auto* focus = dynamic_cast<Gtk::Entry*>(window->get_focus());
      // An entry outside the pane does not lose its focus by the move and is left alone.
      if (focus != nullptr && focus->is_ancestor(*widget_)) typing = focus;
    }
    // The new build scrolls the pane from its top: it goes back to where the user left it once
    // it is laid out, so the controls stay put under the pointer and the caret.
    double scrolled = 0;
    // Has to be read before the removal below: once detached, the pane has no scrolled window
    // above it.
    if (auto* sw = scrollOf(*widget_)) scrolled = sw->get_vadjustment()->get_value();
    if (auto* parent = dynamic_cast<Gtk::Container*>(widget_->get_parent()))
      parent->remove(*widget_);
    // With another theme the pane is about to be discarded, so neither scroll nor focus is carried
    // over.
    if (scrolled > 0 && dark_ == dark) {
      Gtk::Widget* pane = widget_;
      // Shared so that the handler can disconnect itself: it tries at each allocation and stops
      // after the first one that could scroll.
      auto once = std::make_shared<sigc::connection>();
      *once = pane->signal_size_allocate().connect([pane, scrolled, once](Gtk::Allocation&) {
        if (scrollTo(*pane, scrolled)) once->disconnect();
      });
    }
    if (typing != nullptr && dark_ == dark) {
      const int caret = typing->get_position();
      Gtk::Widget* pane = widget_;
      // Waits for the main loop because the pane has no window until the caller has placed it.
      // track_obj drops the callback if the entry is destroyed first.
      Glib::signal_idle().connect_once(sigc::track_obj(
                                           [typing, caret, pane, scrolled] {
                                             if (!typing->get_mapped()) return;
                                             // A plain grab_focus would select the whole text, and
                                             // the next key typed would replace it.
                                             typing->grab_focus_without_selecting();
                                             typing->set_position(caret);
                                             // Taking the focus may have scrolled the pane.
                                             if (scrolled > 0) scrollTo(*pane, scrolled);
                                           },
                                           *typing),
                                       G_PRIORITY_HIGH_IDLE);
    }
    if (dark_ == dark) {
      // The last build's layout padded it with margins; the next one pads it again.
      widget_->set_margin_top(margins_[0]);
      widget_->set_margin_end(margins_[1]);
      widget_->set_margin_bottom(margins_[2]);
      widget_->set_margin_start(margins_[3]);
      return widget_;
    }
    // Its colours are the other theme's.
    g_object_remove_weak_pointer(object_, reinterpret_cast<gpointer*>(&object_));
    // The weak pointer is already withdrawn, so `object_` must be cleared by hand before the code
    // goes on to build a new pane.
    ui::discard(widget_);
    object_ = nullptr;
  }
  widget_ = make();
  // Taken before any layout adds its padding, in the order top, end, bottom, start that the reuse
  // branch reads back.
  margins_ = {widget_->get_margin_top(), widget_->get_margin_end(), widget_->get_margin_bottom(),
              widget_->get_margin_start()};
  dark_ = dark;
  object_ = G_OBJECT(widget_->gobj());
  // GLib keeps the address of `object_`, so this object must stay where it is while it watches a
  // pane.
  g_object_add_weak_pointer(object_, reinterpret_cast<gpointer*>(&object_));
  return widget_;
}

}  // namespace veltaro

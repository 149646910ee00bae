/*
 * Turns plain broker and stock figures into small GTK widgets that the broker tools place in their
 * layouts. The builders keep no state: each call reads the current palette, copies what it shows
 * into new widgets and hands them to the caller to place. Two parts react later on: the stock name
 * cell rebuilds when its watched stock changes, and deskFollowWidth passes on width changes from
 * the main loop.
 */
#include "app/features/broker_views/widgets/desk_broker_kit.h"

#include <glibmm/main.h>
#include <gtkmm/widget.h>

#include <any>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/notifiers/desk_live_stock.h"

namespace veltaro {

// The number travels as a std::string inside std::any, so the receiving page has to cast it back
// to exactly that type.
void deskOpenBrokerFocus(const std::string& brokerNumber) {
  router().push(BrokerFavouriteStocksRoute{}.location(), std::any(brokerNumber));
}

// The null result means there is no label to show; a caller that needs a widget has to put its own
// in place.
Gtk::Widget* deskBrokerFreshness(const std::optional<std::string>& dateRange,
                                 std::optional<DateTime> asOf) {
  const auto label = deskBrokerFreshnessLabel(dateRange, asOf);
  if (!label) return nullptr;
  return DeskFreshness{.live = false, .label = *label}.build();
}

// The child expands into the space the footer leaves. A footer costs 45 px, 1 for the hairline and
// 44 for the strip; without one neither is added and the child gets the full height.
Gtk::Widget* DeskTableSurface::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col{ui::expanded(child)};
  if (footer != nullptr) {
    col.push_back(ui::box(nullptr, BoxStyle{.color = p.hairline(), .minHeight = 1}));
    col.push_back(ui::sized(
        ui::padding(ui::align(footer, ui::Alignment::center), Insets::symmetric(12, 0)), -1, 44));
  }
  BoxStyle surface = deskBrokerSurface(p);
  return ui::named(ui::box(ui::column(col), surface), "desk-table-surface");
}

Gtk::Widget* deskTradeSummaryView(const DeskTradeSummary& summary) {
  const DeskPalette& p = DeskPalette::of();
  // Lays the figures side by side at equal standing, with a gap before each tile but the first, so
  // three figures get two gaps. A tone other than gain, loss or muted falls back to the normal
  // text colour.
  auto tiles = [&p](const std::vector<DeskSummaryFigure>& figures) {
    ui::Children row;
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const auto& f = figures[i];
      const Color c = f.tone == DeskSummaryFigure::Tone::gain    ? p.gain
                      : f.tone == DeskSummaryFigure::Tone::loss  ? p.loss
                      : f.tone == DeskSummaryFigure::Tone::muted ? p.textMuted
                                                                 : p.text;
      if (i > 0) row.push_back(ui::gap(8));
      row.push_back(ui::expanded(ui::box(
          ui::column({ui::text(f.label, DeskText::caption(p), {.maxLines = 1}),
                      ui::text(f.value, DeskText::number(p, c).size(14), {.maxLines = 1})},
                     {.cross = ui::CrossAxis::start}),
          BoxStyle{.color = p.neutralFill(), .radius = 10, .padding = Insets::symmetric(8, 10)})));
    }
    return ui::row(row);
  };
  auto block = [&](const std::string& label, Gtk::Widget* body) {
    return ui::column({ui::text(label, DeskText::overline(p)), ui::gap(6), body});
  };
  return ui::named(ui::column({block("Bought", tiles(summary.bought())), ui::gap(12),
                               block("Sold", tiles(summary.sold())), ui::gap(12),
                               block("What is left", tiles(summary.left()))}),
                   "desk-trade-summary");
}

// Three items make 98 px: three rows of 32 and two hairlines of 1.
Gtk::Widget* DeskKeyValueList::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    col.push_back(ui::sized(
        ui::padding(ui::row({ui::text(item.label,
                                      DeskText::label(p).size(12.5).weight(500).height(1.3).color(
                                          p.textSecondary),
                                      {.maxLines = 1}),
                             ui::spacer(),
                             ui::text(item.value,
                                      DeskText::number(p).size(13).weight(600).height(1.25).color(
                                          item.color.value_or(p.text)),
                                      {.maxLines = 1})}),
                    Insets::symmetric(12, 0)),
        -1, 32));
    // Written as i + 1 < size() because size() - 1 would wrap round for an unsigned zero. The last
    // row gets no line under it.
    if (i + 1 < items.size()) {
      col.push_back(ui::box(nullptr, BoxStyle{.color = p.hairline(), .minHeight = 1}));
    }
  }
  return ui::box(ui::column(col), BoxStyle{.color = p.neutralFill(), .radius = 10});
}

Gtk::Widget* DeskStockNameCell::build(ui::BuildContext& ctx) const {
  // Copies the symbol into the builder, which runs again after this struct, often a temporary, is
  // gone.
  return ui::consumer(ctx, [symbol = symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::optional<StockModel> stock = c.watch(deskLiveStockProvider(symbol));
    ui::Children texts{ui::text(symbol, DeskText::title(p), {.maxLines = 1})};
    if (stock) {
      // Prefers the company name and falls back to the security name. With both empty, or the
      // stock not yet known, the symbol stands alone.
      const std::string name =
          !stock->companyName.empty() ? stock->companyName : stock->securityName;
      if (!name.empty()) {
        texts.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1, .ellipsis = true}));
      }
    }
    auto* col = ui::column(texts);
    col->set_valign(Gtk::ALIGN_CENTER);
    return ui::row(
        {DeskSymbolBadge{.symbol = symbol, .size = 26}.build(), ui::gap(10), ui::expanded(col)});
  });
}

Gtk::Widget* DeskRankDot::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Ranks 1 to 3 get the tint; 0, negative numbers and 4 upwards get the neutral look.
  const bool top = rank >= 1 && rank < 4;
  return ui::box(ui::center(ui::text(
                     std::to_string(rank),
                     DeskText::numberSmall(p, top ? color : p.textSecondary).size(11).weight(700))),
                 BoxStyle{.color = top ? color.withOpacityFactor(0.16) : p.neutralFill(),
                          .radius = 11,
                          .minWidth = 22,
                          .minHeight = 22});
}

Gtk::Widget* DeskEntryHeading::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* col =
      ui::column({ui::text(title, DeskText::h2(p), {.maxLines = 2, .ellipsis = true}),
                  ui::text(subtitle, DeskText::caption(p), {.maxLines = 1, .ellipsis = true})});
  // Aligning the dot to the top keeps it beside the first line when the title wraps to two.
  return ui::row(
      {ui::align(DeskRankDot{.rank = rank, .color = color}.build(), ui::Alignment::topLeft),
       ui::gap(10), ui::expanded(col)});
}

// `changes` runs inside the allocation and should only compare; `apply` runs later and may
// rebuild.
void deskFollowWidth(Gtk::Widget* widget, std::function<bool(double)> changes,
                     std::function<void(double)> apply) {
  // Tracking the widget disconnects this handler when the widget is destroyed.
  widget->signal_size_allocate().connect(sigc::track_obj(
      [changes, apply](Gtk::Allocation& a) {
        const double w = a.get_width();
        // GTK gives a widget a 1 px size before its real layout, so such widths are ignored.
        // Without the `changes` test, each allocation would queue a callback, including those
        // caused by `apply` itself.
        if (w <= 1 || !changes(w)) return;
        // The idle callback is not tied to the widget and can run after it is destroyed, so
        // `apply` has to check for itself that its target still exists, as the accumulation tool
        // does with its `alive` flag.
        Glib::signal_idle().connect_once([apply, w] { apply(w); });
      },
      *widget));
}

Gtk::Widget* deskBrokerNumberChip(const std::string& number) {
  const DeskPalette& p = DeskPalette::of();
  // The alignment lets the chip keep its own width in a wider cell; 28 px is a minimum, so a
  // longer number widens it.
  return ui::align(
      ui::box(ui::center(ui::text(number, DeskText::numberSmall(p).size(11.5).weight(600))),
              BoxStyle{.color = p.neutralFill(),
                       .radius = 5,
                       .padding = Insets::symmetric(4, 0),
                       .minWidth = 28,
                       .minHeight = 20}),
      ui::Alignment::centerLeft);
}

}  // namespace veltaro

/*
 * Draws the holdings card of the desktop portfolio: a title with a count, a search field, a
 * sortable header, the rows of stocks and a totals footer. For a given width, one function reads
 * the providers and the search text into a HoldingsView, a plain value, and a second builds the
 * card's body from it. A third tries to put a newer view into the widgets already shown and
 * returns false when it cannot. The last two share a HoldingsParts, which remembers the view last
 * shown and the widgets that can be changed in place. A tap on a header cell stores a new sort in
 * the provider container, and the watched sort brings it back as a new view.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_holdings.h"

#include <algorithm>
#include <cctype>

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/models/desk_pv3_sort.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values, which a plain char can hold for bytes outside ASCII.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Strips blanks at both ends: for "  ab " the first kept index is 2 and the last is 3, so two
// characters are copied. The early return covers empty and all-blank text, so the second search is
// sure to find a character.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

DeskTime deskTimeOf(const DateTime& t) {
  return DeskTime(std::chrono::microseconds(t.microsecondsSinceEpoch));
}

// A right-aligned cell of one or two lines.
DeskPv3Figures twoLine(const std::string& text, std::optional<std::string> sub, Color color,
                       std::optional<Color> subColor = std::nullopt) {
  // The smaller second line takes the colour of the first unless it is given one of its own, so a
  // profit and its percentage share a colour while a price and its note can differ.
  const DeskPalette& p = DeskPalette::of();
  return DeskPv3Figures{.text = text,
                        .style = DeskText::number(p, color),
                        .sub = std::move(sub),
                        .subStyle = DeskText::numberSmall(p, subColor.value_or(color)).size(11)};
}

DeskPv3Figures plain(const std::string& text, std::optional<Color> color = std::nullopt) {
  return DeskPv3Figures{.text = text, .style = DeskText::number(DeskPalette::of(), color)};
}

DeskPv3Figures muted(const std::string& text = "-") {
  return plain(text, DeskPalette::of().textMuted);
}

// One row of the table: the holding with what its cells read besides it.
struct HoldingRow {
  // The first four fields and the selection take part in the comparison below; the clock does not.
  Holding h;
  std::string name;
  // The same figure is copied into each row. When the portfolio's value moves, rows whose own
  // price stood still compare unequal too, because their share of it has changed.
  double marketValue = 0;  // of the whole portfolio, for the value's share
  bool sold = false;       // the sold view's columns
  bool selected = false;
  std::int64_t now = 0;  // the profits' clock, read at each push (not compared)
  // Leaves out the clock on purpose: it differs at each read, so comparing it would make two
  // otherwise equal rows look changed. A new field that a cell reads has to be added here.
  bool operator==(const HoldingRow& o) const {
    return h == o.h && name == o.name && marketValue == o.marketValue && sold == o.sold &&
           selected == o.selected;
  }
};

// Whether the stock is drawn as sold depends on the holding itself, not on the view it is listed
// in, so a closed holding gets the grey badge and the "Sold" tag in either view.
Gtk::Widget* symbolCell(const Holding& h, const std::string& name) {
  const DeskPalette& p = DeskPalette::of();
  const bool sold = h.isClosed();
  ui::Children line = {ui::text(h.symbol, DeskText::title(p).color(sold ? p.textSecondary : p.text),
                                {.maxLines = 1})};
  if (h.hasMissingPrice) {
    line.push_back(ui::gap(4));
    line.push_back(ui::tooltip(ui::icon("triangle-alert", 12, p.warning), "A buy has no price"));
  }
  if (sold) {
    line.push_back(ui::gap(6));
    line.push_back(ui::box(
        ui::text("Sold", DeskText::caption(p).size(10).weight(600)),
        BoxStyle{.color = p.neutralFill(), .radius = 4, .padding = Insets::symmetric(5, 1)}));
  }
  ui::Children col = {ui::row(std::move(line))};
  if (!name.empty()) col.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
  return ui::row({DeskSymbolBadge{.symbol = h.symbol,
                                  .size = 28,
                                  .color = sold ? std::optional<Color>(p.neutral) : std::nullopt}
                      .build(),
                  ui::gap(10),
                  ui::expanded(ui::column(std::move(col), {.main = ui::MainAxis::center}))});
}

// What the symbol cell shows: none of it moves with a price.
std::string symbolKey(const HoldingRow& r) {
  // Has to name everything symbolCell reads: the symbol, the name and the two flags. An open
  // holding "ABC" named "Abc" with a buy that lacks a price gives "ABC|Abc|01". If symbolCell
  // comes to show something more, it belongs in this key as well.
  return r.h.symbol + "|" + r.name + "|" + (r.h.isClosed() ? "1" : "0") +
         (r.h.hasMissingPrice ? "1" : "0");
}

// Figures for the open view, which can still be handed a closed holding: the units then turn into
// the units sold, and the cost, value, day and profit cells show a dash. The total needs neither
// an open position nor a price check here.
DeskPv3Figures openCell(DeskPv3SortKey key, const Holding& h, double marketValue,
                        std::int64_t now) {
  const DeskPalette& p = DeskPalette::of();
  const bool open = h.isOpen();
  switch (key) {
    case DeskPv3SortKey::units:
      return open ? plain(deskUnits(h.units))
                  : twoLine(deskUnits(h.soldUnits), "sold", p.text, p.textSecondary);
    case DeskPv3SortKey::avgCost:
      // With no average cost above zero there is nothing to print, so the cell asks for the
      // missing price in the warning colour.
      if (h.wacc > 0) return plain(DeskFormat::price(h.wacc));
      return DeskPv3Figures{.text = "Add price",
                            .style = DeskText::label(p).color(p.warning).weight(600)};
    case DeskPv3SortKey::ltp:
      // The order of these tests matters: a missing price comes first, then a price that is only
      // the last close, and just a current price is shown with its percentage change.
      if (!h.hasPrice) return twoLine("-", "no price", p.textMuted);
      if (h.isLastClose)
        return twoLine(DeskFormat::price(h.ltp), "last close", p.text, p.textMuted);
      return twoLine(DeskFormat::price(h.ltp), DeskFormat::percent(h.changePct), p.text,
                     deskPv3Sign(p, h.changePct));
    case DeskPv3SortKey::invested:
      return open ? plain(DeskFormat::whole(h.investment)) : muted();
    case DeskPv3SortKey::value:
      if (!open || !h.hasPrice) return muted();
      // The share is measured against the market value of the whole portfolio, not against the
      // rows left by a search, so typing in the search field does not alter it.
      return twoLine(DeskFormat::whole(h.currentValue()),
                     deskPv3ShareText(h.currentValue(), marketValue), p.text, p.textMuted);
    case DeskPv3SortKey::today:
      // A last close carries no movement for the day, so it gets a dash. footerCells leaves the
      // same holdings out of its sum for the day; the two tests have to stay alike or the column
      // and its total disagree.
      if (!open || !h.hasPrice || h.isLastClose) return muted();
      // The change is per unit: 50 units with a change of -2 show a loss of 100 for the day.
      return plain(deskSignedWhole(h.units * h.change), deskPv3Sign(p, h.units * h.change));
    case DeskPv3SortKey::profit: {
      if (!open || !h.hasPrice) return muted();
      const double pnl = h.unrealisedPnl(now);
      const Color c = deskPv3Sign(p, pnl);
      // The percentage is dropped when nothing was invested, since a gain on a cost of zero has no
      // meaningful rate; the amount is still shown.
      return twoLine(deskSignedWhole(pnl),
                     h.investment > 0 ? std::optional<std::string>(
                                            DeskFormat::percent(h.unrealisedPnlPercent(now)))
                                      : std::nullopt,
                     c);
    }
    case DeskPv3SortKey::total:
      return plain(deskSignedWhole(h.totalPnl(now)), deskPv3Sign(p, h.totalPnl(now)));
    // Keys that belong to the sold view end here and show blank text instead of a dash. The name
    // column does not pass through this function, as symbolCell draws it.
    default:
      return muted("");
  }
}

// Figures for the sold view. They come from what was sold and booked, so no case asks for a
// current price; the clock is passed on for the total alone.
DeskPv3Figures soldCell(DeskPv3SortKey key, const Holding& h, std::int64_t now) {
  const DeskPalette& p = DeskPalette::of();
  switch (key) {
    case DeskPv3SortKey::units:
      return plain(deskUnits(h.soldUnits));
    case DeskPv3SortKey::avgCost:
      return plain(h.wacc > 0 ? DeskFormat::price(h.wacc) : "-");
    case DeskPv3SortKey::soldFor:
      return plain(DeskFormat::whole(h.proceeds));
    case DeskPv3SortKey::booked:
      return plain(deskSignedWhole(h.realisedPnl()), deskPv3Sign(p, h.realisedPnl()));
    case DeskPv3SortKey::dividends:
      return h.dividends > 0 ? plain(DeskFormat::whole(h.dividends), p.gain) : muted();
    case DeskPv3SortKey::total:
      return plain(deskSignedWhole(h.totalPnl(now)), deskPv3Sign(p, h.totalPnl(now)));
    case DeskPv3SortKey::lastActivity:
      return DeskPv3Figures{.text = h.lastDate ? DeskFormat::date(deskTimeOf(*h.lastDate)) : "-",
                            .style = DeskText::numberSmall(p)};
    default:
      return muted("");
  }
}

// The header, its pinned copy and the footer all take their widths from here, and the table uses
// the same column widths, which keeps the four lined up.
std::vector<DeskColumnWidth> widthsOf(const DeskPv3Fit& fit) {
  std::vector<DeskColumnWidth> out;
  for (const DeskPv3Col& c : fit.columns) out.push_back({.width = c.width});
  return out;
}

// Builds a fresh row at each call. The card calls it twice for one view, once for the header in
// place and once for the pinned copy, because a widget can have only one parent.
Gtk::Widget* headerRow(const DeskPv3Fit& fit, const DeskPv3Sort& sort,
                       ProviderContainer* container) {
  const DeskPalette& p = DeskPalette::of();
  auto* cells = Gtk::make_managed<DeskColumnsBox>(widthsOf(fit));
  for (std::size_t i = 0; i < fit.columns.size(); ++i) {
    const DeskPv3Col& c = fit.columns[i];
    const bool active = c.key == sort.key;
    ui::Children parts;
    Gtk::Widget* label = ui::text(
        upper(c.label),
        DeskText::overline(p).color(active ? p.text : p.textMuted).weight(active ? 600 : 500),
        {.maxLines = 1});
    Gtk::Widget* arrow =
        active ? ui::icon(sort.ascending ? desk_icons::kSortAscending : desk_icons::kSortDescending,
                          12, p.textSecondary)
               : nullptr;
    // In a numeric column the arrow goes before the label, so the label keeps its right edge above
    // the figures whether or not the column is sorted.
    if (c.numeric) {
      if (arrow) parts.push_back(arrow);
      parts.push_back(label);
    } else {
      parts.push_back(label);
      if (arrow) parts.push_back(arrow);
    }
    const DeskPv3SortKey key = c.key;
    Gtk::Widget* content =
        ui::align(ui::row(std::move(parts), {.spacing = 3}),
                  c.numeric ? ui::Alignment::centerRight : ui::Alignment::centerLeft);
    // A tap on the sorted column flips its direction; a tap on another starts that column with its
    // own fresh sort. The handler keeps the sort it was built with, which stays right because a
    // changed sort is another shape and rebuilds the header.
    cells->setCell(i, deskHover(content, {.onTap =
                                              [container, key, sort] {
                                                const DeskPv3Sort next =
                                                    key == sort.key
                                                        ? DeskPv3Sort{key, !sort.ascending}
                                                        : DeskPv3Sort::fresh(key);
                                                deskPv3SetSort(*container, next);
                                              },
                                          .tooltip = c.tooltip,
                                          .name = "holdings-head-" + c.label}));
  }
  // These margins equal the table's horizontal padding of 14 and the footer's margins. Change them
  // together, or the labels and totals move away from their columns.
  cells->set_margin_start(14);
  cells->set_margin_end(14);
  cells->show();
  return ui::box(ui::sized(cells, -1, 34),
                 BoxStyle{.color = p.surface, .border = Border{1, p.hairline()}});
}

// The totals footer's figures by column (none: the column shows nothing there).
std::vector<std::optional<DeskPv3Figures>> footerCells(const DeskPv3Fit& fit,
                                                       const std::vector<HoldingRow>& rows) {
  // The sums cover the rows handed in, so a search narrows the totals to its matches. The result
  // has one entry for each column, in the order of the columns, and both callers rely on that
  // shared index.
  const DeskPalette& p = DeskPalette::of();
  double value = 0, invested = 0, today = 0, profit = 0, total = 0;
  for (const HoldingRow& r : rows) {
    const Holding& h = r.h;
    // Added before the test below, so closed holdings and those without a price still count
    // towards the total.
    total += h.totalPnl(r.now);
    // A holding without a price is left out of the invested sum as well as of value and profit, so
    // that the profit's percentage compares the same holdings: 200 of profit on 1,000 invested
    // gives 20, whatever an unpriced holding cost.
    if (!h.isOpen() || !h.hasPrice) continue;
    value += h.currentValue();
    invested += h.investment;
    profit += h.unrealisedPnl(r.now);
    if (!h.isLastClose) today += h.units * h.change;
  }
  std::vector<std::optional<DeskPv3Figures>> out;
  for (const DeskPv3Col& c : fit.columns) {
    switch (c.key) {
      case DeskPv3SortKey::value:
        out.emplace_back(plain(DeskFormat::whole(value)));
        break;
      case DeskPv3SortKey::invested:
        out.emplace_back(plain(DeskFormat::whole(invested)));
        break;
      case DeskPv3SortKey::today:
        out.emplace_back(plain(deskSignedWhole(today), deskPv3Sign(p, today)));
        break;
      case DeskPv3SortKey::profit:
        // The rate is worked out from the two sums, not averaged over the rows, so large positions
        // weigh more. It is left out when the invested sum is zero, which also avoids the
        // division.
        out.emplace_back(twoLine(
            deskSignedWhole(profit),
            invested > 0 ? std::optional<std::string>(DeskFormat::percent(profit / invested * 100))
                         : std::nullopt,
            deskPv3Sign(p, profit)));
        break;
      case DeskPv3SortKey::total:
        out.emplace_back(plain(deskSignedWhole(total), deskPv3Sign(p, total)));
        break;
      default:
        out.emplace_back(std::nullopt);
        break;
    }
  }
  return out;
}

// Besides returning the finished band, it hands the inner column box back through the pointer,
// because showFooter later needs the cells themselves and not their wrapping.
Gtk::Widget* footer(const DeskPv3Fit& fit, const std::vector<HoldingRow>& rows,
                    DeskColumnsBox** shown) {
  const DeskPalette& p = DeskPalette::of();
  const auto figures = footerCells(fit, rows);
  auto* cells = Gtk::make_managed<DeskColumnsBox>(widthsOf(fit));
  for (std::size_t i = 0; i < fit.columns.size(); ++i) {
    Gtk::Widget* cell = nullptr;
    // The name column has no figure in footerCells, so its place is free for the word "Total".
    // Other columns without a figure are left unset.
    if (fit.columns[i].key == DeskPv3SortKey::name) {
      cell =
          ui::align(ui::text("Total", DeskText::label(p).weight(600)), ui::Alignment::centerLeft);
    } else if (figures[i]) {
      // The figures sit in the cell itself, placed by the column: new totals redraw them.
      cell = figures[i]->build();
      if (!figures[i]->sub) cell->set_halign(Gtk::ALIGN_END);
      cell->set_valign(Gtk::ALIGN_CENTER);
    }
    if (cell) cells->setCell(i, cell);
  }
  cells->set_margin_start(14);
  cells->set_margin_end(14);
  cells->show();
  *shown = cells;
  // A hairline above the band parts the totals from the last row.
  return ui::named(ui::column({ui::divider({.color = p.hairline()}),
                               ui::box(ui::sized(cells, -1, 46),
                                       BoxStyle{.color = p.isDark ? Color{0xFFFFFF, 0.03}
                                                                  : Color{0x0F172A, 0.03},
                                                .radius = Corners::bottom(12)})}),
                   "holdings-footer");
}

// New totals in the footer shown; false when one of its figures cannot take them in place.
bool showFooter(DeskColumnsBox& cells, const DeskPv3Fit& fit, const std::vector<HoldingRow>& rows) {
  // Relies on the columns being those the footer was built with, as cells are found by index; the
  // caller checks the shape first. A false can come after some cells have already changed, which
  // does no harm since the caller then has the body built again.
  const auto figures = footerCells(fit, rows);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (!figures[i]) continue;
    Gtk::Widget* cell = cells.cell(i);
    if (cell == nullptr || !figures[i]->update(*cell)) return false;
  }
  return true;
}

// Keeps a copy of the header row at the top of the page's scroll view while the card's rows
// pass under it. The page lays an overlay over its scroll view; the copy goes there, and goes
// with the header it copies.
void pinToScrollTop(Gtk::Widget* header, Gtk::Widget* copy, Gtk::Widget* card) {
  // State shared by the signal handlers below. The widgets are held by weak references, so a
  // handler that runs late finds null where a widget is gone.
  struct Pin {
    WeakWidgetRef header, copy, card, overlay, scroller;
    sigc::connection scrolled;
    // Decides from the present positions whether the copy is shown, and can be called at any time.
    // If one of the widgets is gone or the header is not mapped, the copy is hidden.
    void update() {
      auto* h = header.get();
      auto* c = copy.get();
      auto* k = card.get();
      auto* sw = scroller.as<Gtk::ScrolledWindow>();
      if (h == nullptr || c == nullptr || k == nullptr || sw == nullptr || !h->get_mapped()) {
        if (c != nullptr) c->hide();
        return;
      }
      int hx = 0, hy = 0, ky = 0, kx = 0;
      // Positions are taken relative to the scroll view, so a negative vertical one means that the
      // header's top has moved above the visible area.
      if (!h->translate_coordinates(*sw, 0, 0, hx, hy) ||
          !k->translate_coordinates(*sw, 0, 0, kx, ky)) {
        return;
      }
      const int headerHeight = h->get_allocated_height();
      const int cardBottom = ky + k->get_allocated_height();
      // The second test ends the pinning once too little of the card is left. With a header 34
      // high and its top at -10, a card bottom at 500 shows the copy, while a card bottom at 30
      // hides it.
      if (hy < 0 && cardBottom > headerHeight) {
        c->set_margin_start(std::max(0, hx));
        // The copy is aligned to the start and would not stretch, so it is given the real header's
        // width; otherwise its columns would not sit above those of the rows.
        c->set_size_request(h->get_allocated_width(), headerHeight);
        c->show();
      } else {
        c->hide();
      }
    }
  };
  auto pin = std::make_shared<Pin>();
  pin->header.reset(header);
  pin->copy.reset(copy);
  pin->card.reset(card);
  copy->set_halign(Gtk::ALIGN_START);
  copy->set_valign(Gtk::ALIGN_START);
  // Keeps a show_all on a parent from revealing the copy; only update decides when it appears.
  copy->set_no_show_all(true);
  // The search for parents has to wait for mapping: when this function runs, the card is not yet
  // placed in the page. The check for an existing overlay keeps the copy from being added twice.
  header->signal_map().connect([pin] {
    Gtk::Widget* h = pin->header.get();
    Gtk::Widget* c = pin->copy.get();
    if (h == nullptr || c == nullptr || pin->overlay.get() != nullptr) return;
    Gtk::ScrolledWindow* sw = nullptr;
    for (Gtk::Widget* w = h->get_parent(); w != nullptr; w = w->get_parent()) {
      // Walking outwards, the nearest scroll view is taken first, and an overlay counts only once
      // that is found. An overlay inside the scroll view is passed over, since a copy placed there
      // would scroll away with the rows.
      if (sw == nullptr) sw = dynamic_cast<Gtk::ScrolledWindow*>(w);
      if (auto* ov = dynamic_cast<Gtk::Overlay*>(w); ov != nullptr && sw != nullptr) {
        pin->overlay.reset(ov);
        pin->scroller.reset(sw);
        ov->add_overlay(*c);
        // The scroll adjustment can outlive this card, so its handler holds the state weakly and
        // does not keep it alive.
        pin->scrolled =
            sw->get_vadjustment()->signal_value_changed().connect([weak = std::weak_ptr<Pin>(pin)] {
              if (auto p = weak.lock()) p->update();
            });
        break;
      }
    }
    // Waits for the main loop to be idle, because at the moment of mapping the sizes and positions
    // may not be settled.
    Glib::signal_idle().connect_once([pin] { pin->update(); });
  });
  // A resize can shift the header without any scrolling. The update is put off until idle since it
  // requests a size and shows or hides a widget, which should not happen in the middle of an
  // allocation.
  header->signal_size_allocate().connect([pin](Gtk::Allocation&) {
    Glib::signal_idle().connect_once([weak = std::weak_ptr<Pin>(pin)] {
      if (auto p = weak.lock()) p->update();
    });
  });
  // The copy leaves with the header it copies.
  header->signal_unmap().connect([pin] {
    pin->scrolled.disconnect();
    if (auto* c = pin->copy.get()) {
      ui::discard(c);
    }
    pin->overlay.reset();
  });
}

}  // namespace

namespace {

// What the card's body shows. Rows that change keep the table, its header and its footer; only
// another set of columns, sort, or kind of body (rows, or the empty state) builds it again.
struct HoldingsView {
  bool sold = false;
  DeskPv3Fit fit;
  DeskPv3Sort sort;
  std::vector<HoldingRow> rows;
  // The title can contain the search text, so typing on while nothing matches changes the shape
  // and rebuilds the message.
  std::string emptyIcon, emptyTitle;  // with no rows
  bool emptyAction = false;
  bool operator==(const HoldingsView&) const = default;
  // Looser than equality: the rows themselves are not compared, just whether there are any and
  // whether the footer is due. Going from five rows to four keeps the shape; going from two to one
  // loses the footer and so does not.
  bool sameShape(const HoldingsView& o) const {
    return sold == o.sold && fit == o.fit && sort == o.sort && rows.empty() == o.rows.empty() &&
           emptyIcon == o.emptyIcon && emptyTitle == o.emptyTitle && emptyAction == o.emptyAction &&
           footerShown() == o.footerShown();
  }
  // A single row is its own total, so the footer starts at two rows. The sold view has none.
  bool footerShown() const { return rows.size() >= 2 && !sold; }
};

// The pointers do not own their widgets. They are valid only for the body built last, and the
// builder clears both before it starts: an empty body leaves both null, and a body without a
// footer leaves that one null.
struct HoldingsParts {
  std::optional<HoldingsView> built;  // the view the shown widgets were built for
  DeskTableView* table = nullptr;
  DeskColumnsBox* footer = nullptr;
};

}  // namespace

Gtk::Widget* DeskPv3HoldingsSliver::build(ui::BuildContext& parent) const {
  const DeskPalette& p = DeskPalette::of();
  // Without a search handed in, this build makes its own, shared by the field, the clear button
  // and the row filter. The members are copied to locals because the callbacks below run after
  // build has returned and must not reach back through this object. The selection stays a pointer,
  // so what it points to has to outlive the card.
  auto search = this->search ? this->search : std::make_shared<DeskPv3Search>();
  auto onTap = this->onTap;
  auto onAdd = this->onAdd;
  const auto* selected = this->selected;

  // The title and count change only with the filter and the number of rows.
  Gtk::Widget* title = ui::patchRegion(
      parent,
      [](ui::BuildContext& ctx) {
        const bool sold = ctx.watch(holdingFilterProvider) == HoldingFilter::sold;
        // Counts the holdings the filter lets through, before the search is applied, so the number
        // stays put while the user types.
        return std::make_pair(sold, ctx.watch(visibleHoldingsProvider).size());
      },
      [](const std::pair<bool, std::size_t>& v) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        return ui::row({ui::text(v.first ? "Sold stocks" : "Holdings", DeskText::title(p).size(14),
                                 {.maxLines = 1}),
                        ui::gap(8), DeskCount{.count = static_cast<long long>(v.second)}.build()});
      });
  Gtk::Widget* clear = ui::consumer(parent, [search](ui::BuildContext& ctx) -> Gtk::Widget* {
    if (ctx.watch(search->query).empty()) return ui::gap(0);
    return DeskIconButton{.icon = "x",
                          .onPressed =
                              [search] {
                                // Both are reset: the controller holds the text in the field, the
                                // query is what the rows are filtered by.
                                search->controller->setText("");
                                search->query.set("");
                              },
                          .tooltip = "Clear",
                          .size = 22,
                          .iconSize = 13}
        .build();
  });
  Gtk::Widget* field = ui::sized(
      DeskSearchField{.controller = search->controller,
                      .hint = "Search",
                      .onChanged = [search](const std::string& t) { search->query.set(t); },
                      .trailing = clear,
                      .height = 30,
                      .name = "holdings-search"}
          .build(),
      200, 30);
  field->set_hexpand(false);
  Gtk::Widget* header =
      ui::padding(ui::row({ui::expanded(title), ui::gap(12), field}), Insets::only(12, 14, 10, 14));

  // Four neighbouring widths share one result, as 800 to 803 all give 200, so this value does not
  // change with each pixel of a resize.
  Gtk::Widget* body = deskPv3ByWidth(
      [](int width) { return width / 4; },
      [parent, search, onTap, onAdd, selected](int width) mutable -> Gtk::Widget* {
        // Made anew for each width, so the first view there finds nothing built and cannot be
        // taken for an update of another width's widgets.
        auto parts = std::make_shared<HoldingsParts>();
        ProviderContainer* container = &parent.container();
        return ui::viewRegion(
            parent,
            [search, selected, width](ui::BuildContext& ctx) {
              const bool sold = ctx.watch(holdingFilterProvider) == HoldingFilter::sold;
              const std::vector<Holding>& visible = ctx.watch(visibleHoldingsProvider);
              const auto& names = ctx.watch(deskPv3StockNamesProvider);
              const PortfolioTotals& totals = ctx.watch(portfolioTotalsProvider);
              const DeskPv3Sort sort =
                  deskPv3ResolveSort(ctx.watch(deskPv3WatchedSortProvider), sold);
              // The typed text is kept beside the query made from it: " abc " is searched as
              // "ABC", but the message for no match quotes it as "abc".
              const std::string typed = ctx.watch(search->query);
              const std::string query = upper(trim(typed));
              const std::optional<std::string> chosen =
                  selected ? ctx.watch(*selected) : std::nullopt;
              // Read once, so the sort, each row and the footer work out their profits for the
              // same moment.
              const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
              // A stock without a known name gives an empty string, which matches no search text
              // and makes the symbol cell leave out its second line.
              auto nameOf = [&names](const std::string& s) {
                auto it = names.find(s);
                return it == names.end() ? std::string() : it->second;
              };
              // Matches are copied, because the provider's list is only borrowed here and the sort
              // below reorders what it is given. An empty query keeps all holdings.
              std::vector<Holding> matched;
              for (const Holding& h : visible) {
                if (query.empty() || upper(h.symbol).find(query) != std::string::npos ||
                    upper(nameOf(h.symbol)).find(query) != std::string::npos) {
                  matched.push_back(h);
                }
              }
              matched = deskPv3SortHoldings(std::move(matched), sort, now);
              HoldingsView v{.sold = sold,
                             // The body sits inside the card's border: its width is the
                             // card's inner width already.
                             .fit = deskPv3FitColumns(
                                 sold ? deskPv3SoldColumns() : deskPv3OpenColumns(), width),
                             .sort = sort};
              for (Holding& h : matched) {
                // This and the name have to be taken before the holding is moved into its row.
                const bool isChosen = chosen && *chosen == h.symbol;
                std::string name = nameOf(h.symbol);
                v.rows.push_back({.h = std::move(h),
                                  .name = std::move(name),
                                  .marketValue = totals.marketValue,
                                  .sold = sold,
                                  .selected = isChosen,
                                  .now = now});
              }
              if (v.rows.empty()) {
                // The message about the search is used only if there were holdings for it to hide.
                // With none at all, the view's own message appears even while text is typed, and
                // just the open view offers to add a transaction.
                if (!query.empty() && !visible.empty()) {
                  v.emptyIcon = "search";
                  v.emptyTitle = "No match for \"" + trim(typed) + "\"";
                } else if (sold) {
                  v.emptyIcon = "archive";
                  v.emptyTitle = "Nothing sold yet";
                } else {
                  v.emptyIcon = "briefcase";
                  v.emptyTitle = "No stocks held";
                  v.emptyAction = true;
                }
              }
              return v;
            },
            [parts, onTap, onAdd, container](const HoldingsView& v) -> Gtk::Widget* {
              // Recorded before building, so the next view is compared with this one; the old
              // pointers go at the same time because their widgets are being replaced.
              parts->built = v;
              parts->table = nullptr;
              parts->footer = nullptr;
              Gtk::Widget* head = headerRow(v.fit, v.sort, container);
              Gtk::Widget* pinned =
                  ui::named(headerRow(v.fit, v.sort, container), "holdings-pinned-header");
              ui::Children col = {head};
              if (v.rows.empty()) {
                DeskEmpty empty{.icon = v.emptyIcon, .title = v.emptyTitle, .compact = true};
                if (v.emptyAction) {
                  empty.actionLabel = "Add transaction";
                  empty.onAction = onAdd;
                }
                col.push_back(ui::padding(empty.build(), Insets::symmetric(0, 28)));
              } else {
                std::vector<DeskColumn<HoldingRow>> columns;
                for (const DeskPv3Col& c : v.fit.columns) {
                  DeskColumn<HoldingRow> dc{
                      .label = c.label, .width = c.width, .numeric = c.numeric};
                  const DeskPv3SortKey key = c.key;
                  // The name column returns a widget and comes with a key of what it shows. The
                  // others return figures, chosen by the row's own sold flag.
                  if (key == DeskPv3SortKey::name) {
                    dc.cell = [](const HoldingRow& r) -> Gtk::Widget* {
                      return symbolCell(r.h, r.name);
                    };
                    dc.shows = symbolKey;
                  } else {
                    dc.cell = [key](const HoldingRow& r) {
                      return r.sold ? soldCell(key, r.h, r.now)
                                    : openCell(key, r.h, r.marketValue, r.now);
                    };
                  }
                  columns.push_back(std::move(dc));
                }
                // The table's own header is switched off because headerRow stands above it and is
                // the one that gets pinned.
                DeskTableView* table = DeskTable<HoldingRow>{
                    .columns = std::move(columns),
                    .rows = v.rows,
                    .onTap =
                        [onTap](const HoldingRow& r) {
                          if (onTap) onTap(r.h.symbol);
                        },
                    .rowHeight = 48,
                    .shrinkWrap = true,
                    .isSelected = [](const HoldingRow& r) { return r.selected; },
                    .showHeader = false,
                    .hPadding = 14}
                                           .build();
                parts->table = table;
                col.push_back(ui::named(table, "holdings-table"));
                if (v.footerShown()) col.push_back(footer(v.fit, v.rows, &parts->footer));
              }
              Gtk::Widget* card = ui::column(std::move(col));
              // Called after the column is put together, since the card's bottom edge decides when
              // the pinned copy has to go.
              pinToScrollTop(head, pinned, card);
              return card;
            },
            [parts](Gtk::Widget&, const HoldingsView& v) {
              // Tries to keep the widgets. Nothing built yet, or another shape, returns false at
              // once.
              if (!parts->built || !parts->built->sameShape(v)) return false;
              if (!v.rows.empty()) {
                if (parts->table == nullptr) return false;
                // The footer is tried before the rows are set, so if it refuses, the table has not
                // been given rows for a body about to be replaced.
                if (v.footerShown() &&
                    (parts->footer == nullptr || !showFooter(*parts->footer, v.fit, v.rows))) {
                  return false;
                }
                DeskTable<HoldingRow>::setRows(parts->table, v.rows);
              }
              // Stored only once everything has been taken over, so the record matches what is on
              // screen. An empty body of the same shape gets here with nothing to change.
              parts->built = v;
              return true;
            });
      },
      900);

  return ui::named(
      ui::box(ui::column({header, body}),
              BoxStyle{.color = p.surface,
                       .radius = 12,
                       .border = Border{1, p.border},
                       .shadows = p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 1)}),
      "holdings-card");
}

}  // namespace veltaro

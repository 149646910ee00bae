/*
 * Draws the table cells, frames and side sections that the desktop market pages share, and changes
 * many of them in place instead of rebuilding. A cell can build its widget, give a string of what
 * it shows, and update a shown widget, answering false when the caller has to build again.
 * deskStockColumns pairs such cells with sort keys, one column for each fitted stock field. The
 * region functions follow the same pattern: a view value read from providers goes to a build
 * callback and later to an update callback. The width helpers at the end turn allocated sizes into
 * layout choices.
 */
#include "app/features/market_views/widgets/desk_market_cells.h"

#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_views/kit/desk_market_clock.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

Color faintTrack(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0.12} : Color{0x0F172A, 0.09};
}

// Leaves a closed path on the context for the caller to fill or clip, and adds none for an empty
// rectangle. The radius is cut to half the shorter side so the corner arcs cannot overlap: a
// 52-week fill 3.04 px wide and 4 high asked for radius 2 gets 1.52.
void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r) {
  r = std::min({r, w / 2, h / 2});
  if (w <= 0 || h <= 0) return;
  // Without a new sub path, cairo would join the context's current point to the first arc with a
  // line.
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

// The channels are scaled from 0..255 to cairo's 0..1, while alpha is already a fraction. Cairo's
// fill also clears the path, so the next shape starts from nothing.
void fill(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
  cr->fill();
}

}  // namespace

namespace {

// A missing text and a blank one both become empty, so callers need a single test for "nothing to
// show".
std::string trimmedOr(const std::optional<std::string>& s) {
  return s ? trimmed(*s) : std::string();
}

// The 52-week bar with its marker at `t` (0 at the low, 1 at the high), `width` wide.
ui::PaintFn rangePainter(double t, double width) {
  // The colours are read here and copied into the painter, so a shown bar keeps the palette of
  // this call until update gives it a new painter.
  const DeskPalette& p = DeskPalette::of();
  const Color c = p.loss.mix(p.gain, t);
  const Color track = faintTrack(p);
  const Color ring = p.surface;
  const double w = width;
  return [t, c, track, ring, w](const Cairo::RefPtr<Cairo::Context>& cr, double, double h) {
    const double mid = h / 2;
    roundedRect(cr, 0, mid - 2, w, 4, 2);
    fill(cr, track);
    // At least 4 % of the bar is filled, so a price at its low still shows a stub: with width 76,
    // t = 0 fills 3.04 px and t = 0.5 fills 38.
    roundedRect(cr, 0, mid - 2, w * std::max(t, 0.04), 4, 2);
    fill(cr, c.withOpacityFactor(0.45));
    // The marker is 8 across, its 1.5 ring inside that.
    const double x = (w - 8) * t;
    // x is the left edge of the marker's 8 px box and runs from 0 to w - 8, which keeps the whole
    // disc on the bar for t within 0..1. At width 76 and t = 0.5, x is 34 and the centre is at 38.
    cr->arc(x + 4, mid, 4, 0, 2 * M_PI);
    fill(cr, ring);
    cr->arc(x + 4, mid, 4 - 1.5, 0, 2 * M_PI);
    fill(cr, c);
  };
}

// The cell for a stock without a 52-week position. build, shows and update all go through it, so
// they agree on how that case looks.
DeskNum rangeDash() {
  return DeskNum{.text = "-", .color = DeskPalette::of().textMuted};
}

}  // namespace

// The row's children are the badge, a gap and the column of texts, in that order. update finds
// them by index, so a change to this layout has to be made there too.
Gtk::Widget* DeskSymbolCell::build() const {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* symbolText = ui::placedText(symbol, DeskText::title(p).size(13));
  deskSymbolText(*symbolText);
  ui::Children lines{symbolText};
  const std::string sub = trimmedOr(subtitle);
  if (!sub.empty()) {
    lines.push_back(ui::gap(1));
    lines.push_back(ui::placedText(sub, DeskText::caption(p)));
  }
  auto* text = ui::column(lines, {.main = ui::MainAxis::center});
  Gtk::Widget* out = ui::row({DeskSymbolBadge{.symbol = symbol, .size = badgeSize}.build(),
                              ui::gap(10), ui::expanded(text)});
  // Its texts take the column's width beside the badge whatever they say.
  deskFillsColumn(*out);
  const std::string tip = trimmedOr(tooltip);
  if (!tip.empty()) out->set_tooltip_text(tip);
  return out;
}

// Joins everything the cell draws from, and ends with the theme's letter, so a switch between dark
// and light changes the string even when the stock's texts stay the same.
std::string DeskSymbolCell::shows() const {
  return symbol + "|" + trimmedOr(subtitle) + "|" + trimmedOr(tooltip) + "|" +
         std::to_string(badgeSize) + (DeskPalette::of().isDark ? "d" : "l");
}

bool DeskSymbolCell::update(Gtk::Widget& shown) const {
  const auto parts = deskChildren(shown);
  // build makes exactly three children; any other count means the widget is not a cell of this
  // shape.
  if (parts.size() != 3) return false;
  // The same lines in the same order as build lays them out, with a blank subtitle left out here
  // as it is there.
  std::vector<std::string> texts{symbol};
  if (const std::string sub = trimmedOr(subtitle); !sub.empty()) texts.push_back(sub);
  // A row that gains or loses its second line is built again.
  if (!deskSetTexts(*parts[2], texts) ||
      !DeskSymbolBadge{.symbol = symbol, .size = badgeSize}.update(*parts[0]))
    return false;
  const std::string tip = trimmedOr(tooltip);
  // Compared first, so an unchanged tooltip is not set again on each refresh.
  if (shown.get_tooltip_text().raw() != tip) shown.set_tooltip_text(tip);
  return true;
}

// An explicit colour wins in both styles. Without one, an emphasized figure takes the main text
// colour and any other the secondary one at size 12.5.
DeskFigureCell DeskNum::figure() const {
  const DeskPalette& p = DeskPalette::of();
  return {.text = text,
          .style = emphasized
                       ? DeskText::number(p, color.value_or(p.text))
                       : DeskText::numberSmall(p, color.value_or(p.textSecondary)).size(12.5)};
}

DeskFigureCell DeskRank::figure() const {
  const DeskPalette& p = DeskPalette::of();
  // No place (a row kept under the pointer after it left the list): a dash.
  return {.text = rank > 0 ? std::to_string(rank) : std::string("-"),
          .style = DeskText::numberSmall(p, p.textMuted).size(11.5)};
}

// Gives one of two kinds of widget: a text dash when there is no position, or a painted area.
// update tells them apart by the painter stored on the widget.
Gtk::Widget* DeskRangeMini::build() const {
  const auto pos = position(low, high, value);
  if (!pos) return rangeDash().build();
  auto* area = ui::paint(rangePainter(*pos, width),
                         {.width = static_cast<int>(std::lround(width)), .height = 12});
  area->set_tooltip_text(DeskFormat::price(low) + "  to  " + DeskFormat::price(high));
  area->set_valign(Gtk::ALIGN_CENTER);
  return area;
}

// The position is written with nine significant digits, so a smaller move counts as no change. The
// theme flag is included because the painter holds colours, and the two prices because the tooltip
// shows them.
std::string DeskRangeMini::shows() const {
  const auto pos = position(low, high, value);
  if (!pos) return "-|" + rangeDash().shows();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g|%g|%d|", *pos, width, DeskPalette::of().isDark);
  return buf + DeskFormat::price(low) + "|" + DeskFormat::price(high);
}

// A dash cannot become a bar in place, nor a bar a dash, so a stock that gains or loses its
// position answers false. A bar that stays a bar gets a new painter and, where it differs, a new
// tooltip.
bool DeskRangeMini::update(Gtk::Widget& shown) const {
  const auto pos = position(low, high, value);
  const bool painted = g_object_get_data(G_OBJECT(shown.gobj()), ui::kPainterKey) != nullptr;
  if (!pos) return !painted && rangeDash().update(shown);
  int w = 0, h = 0;
  shown.get_size_request(w, h);
  // The width is compared after rounding, as build requested it: 75.6 and 76 both ask for 76 px
  // and can share a widget.
  if (!painted || w != static_cast<int>(std::lround(width))) return false;
  // The painter works on copies of the position and colours, so a new value only shows through a
  // new painter.
  deskSetPainter(shown, rangePainter(*pos, width));
  const std::string tip = DeskFormat::price(low) + "  to  " + DeskFormat::price(high);
  if (shown.get_tooltip_text().raw() != tip) shown.set_tooltip_text(tip);
  return true;
}

// The dark theme gets no shadow, which leaves the 1 px border to mark the frame's edge.
Gtk::Widget* DeskTableFrame::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* out =
      ui::box(child, BoxStyle{.color = p.surface,
                              .radius = Corners(12),
                              .border = Border{1, p.border},
                              .shadows = p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6)});
  out->set_name("desk-table-frame");
  return out;
}

Gtk::Widget* DeskTableLoading::build() const {
  // No right padding is given, and the start alignment below keeps the placeholder rows at the top
  // of a tall frame instead of stretching them.
  auto* inner = ui::padding(DeskSkeleton::rows(rows), Insets::only(10, 14, 0, 14));
  inner->set_valign(Gtk::ALIGN_START);
  return ui::named(DeskTableFrame{.child = inner}.build(), "desk-table-loading");
}

namespace {

// The counts a shown breadth bar draws, which `showIn` changes.
const char* const kBreadthBarKey = "desk-breadth-bar-counts";
// One instance is owned jointly by the bar's painter and by the widget's object data. showIn
// writes the new counts through the second owner, and the painter reads them at its next draw.
struct BreadthBarCounts {
  int up = 0, flat = 0, down = 0;
  bool operator==(const BreadthBarCounts&) const = default;
};

}  // namespace

Gtk::Widget* DeskBreadthBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto counts = std::make_shared<BreadthBarCounts>(BreadthBarCounts{up, flat, down});
  const Color track = faintTrack(p);
  const Color gain = p.gain, neutral = p.neutral.withOpacityFactor(0.5), loss = p.loss;
  const double hh = height;
  auto* area = ui::paint(
      [counts, track, gain, neutral, loss, hh](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                               double) {
        const int u = counts->up, f = counts->flat, d = counts->down;
        // The rounded outline becomes the clip, so the segments below can be plain rectangles and
        // still end in round corners.
        roundedRect(cr, 0, 0, w, hh, 3);
        cr->clip();
        const int total = u + f + d;
        // With nothing counted, the whole bar is track. Leaving here also protects the arithmetic
        // below, which divides by the total and subtracts one from the number of parts.
        if (total <= 0) {
          cr->rectangle(0, 0, w, hh);
          fill(cr, track);
          return;
        }
        std::vector<std::pair<int, Color>> parts;
        // A zero count is dropped, so it takes neither a segment nor a gap. The order is up, flat,
        // down.
        for (auto part : {std::pair{u, gain}, std::pair{f, neutral}, std::pair{d, loss}}) {
          if (part.first > 0) parts.push_back(part);
        }
        // Gaps are taken off before the width is shared out. With 3 up, 0 flat and 1 down in 102
        // px there is one 2 px gap, leaving 100 px, so the segments are 75 and 25 wide.
        const double gaps = 2.0 * static_cast<double>(parts.size() - 1);
        const double room = std::max(0.0, w - gaps);
        double x = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
          if (i > 0) x += 2;
          const double seg = room * parts[i].first / total;
          cr->rectangle(x, 0, seg, hh);
          fill(cr, parts[i].second);
          x += seg;
        }
      },
      {.height = static_cast<int>(std::lround(height))});
  // Only a height is requested, so the bar depends on expanding to get its width.
  area->set_hexpand(true);
  // The area owns a heap copy of the shared pointer, and the destroy callback deletes it along
  // with the widget's data. The counts themselves live until the painter's copy is gone as well.
  g_object_set_data_full(
      G_OBJECT(area->gobj()), kBreadthBarKey, new std::shared_ptr<BreadthBarCounts>(counts),
      [](gpointer data) { delete static_cast<std::shared_ptr<BreadthBarCounts>*>(data); });
  return ui::named(area, "desk-breadth-bar");
}

// Needs the very widget that carries the counts and answers false for any other. Just the counts
// change: colours and height stay as built. Equal counts still answer true but cause no redraw.
bool DeskBreadthBar::showIn(Gtk::Widget& shown) const {
  auto* counts = static_cast<std::shared_ptr<BreadthBarCounts>*>(
      g_object_get_data(G_OBJECT(shown.gobj()), kBreadthBarKey));
  if (counts == nullptr) return false;
  const BreadthBarCounts next{up, flat, down};
  if (!(**counts == next)) {
    **counts = next;
    shown.queue_draw();
  }
  return true;
}

Gtk::Widget* DeskBreadthCounts::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto part = [&](int n, const char* word, Color c) {
    return ui::text(std::to_string(n) + word, DeskText::numberSmall(p, c).size(11.5),
                    {.maxLines = 1, .wrap = false});
  };
  // The gaps never close below 8 px, so the counts never run together.
  return ui::row({part(up, " up", p.gain), ui::gap(8), ui::spacer(),
                  part(flat, " flat", p.textMuted), ui::gap(8), ui::spacer(),
                  part(down, " down", p.loss)});
}

// A known zero is muted, while a missing count keeps the normal text colour. Both the item's build
// and the region's in-place update use this, so a count looks the same whichever way it got there.
AppTextStyle deskBreadthItemStyle(const DeskPalette& p, std::optional<int> count) {
  return DeskText::number(p, count && *count == 0 ? p.textMuted : p.text).size(12.5);
}

Gtk::Widget* DeskBreadthItem::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* dot = ui::box(nullptr, BoxStyle{.color = color, .radius = Corners(3.5)});
  // A 7 px square with a corner radius of 3.5 comes out as a round dot, and the centre alignment
  // below keeps the row from stretching it.
  dot->set_size_request(7, 7);
  dot->set_valign(Gtk::ALIGN_CENTER);
  const std::string value = count ? DeskFormat::whole(static_cast<double>(*count)) : "-";
  auto* content = ui::row(
      {dot, ui::gap(10),
       ui::expanded(
           ui::text(label, DeskText::body(p).weight(500).color(p.textSecondary), {.maxLines = 1})),
       ui::figureText(value, deskBreadthItemStyle(p, count), {.maxLines = 1, .wrap = false})});
  auto* hover = deskHover(content, {.onTap = onTap,
                                    .borderRadius = 7,
                                    .padding = Insets::symmetric(8, 6),
                                    .hoverColor = p.hover,
                                    .name = "desk-breadth-" + label});
  return ui::padding(hover, Insets::only(0, 0, 2, 0));
}

// Makes one column per field, in the given order, with widths from deskStockColumnWidths. The cell
// and key functions are kept in the columns and run later, so they capture by value. The Ch column
// holds the colours of `palette`, which means a theme change needs the columns made again.
DeskStockColumns deskStockColumns(const DeskPalette& palette,
                                  const std::vector<DeskStockField>& fields, double width,
                                  double extraFixed) {
  const DeskStockColumnWidths w = deskStockColumnWidths(fields, width, extraFixed);
  DeskStockColumns out;
  out.showNames = w.showNames;
  const bool names = w.showNames;
  const Color gain = palette.gain, loss = palette.loss, neutral = palette.neutral;
  auto num = [](std::function<std::string(const StockModel&)> text) {
    return [text](const StockModel& s) { return DeskNum{.text = text(s)}; };
  };
  // For values that every stock has. Fields that can be missing write their own key function, so
  // they can return none.
  auto key = [](std::function<double(const StockModel&)> v) {
    return [v](const StockModel& s) -> std::optional<DeskSortKey> { return DeskSortKey{v(s)}; };
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    DeskColumn<StockModel> c;
    // The widths run parallel to `fields`, one entry each, including the 0 for the Stock column.
    c.width = w.widths[i];
    c.numeric = true;
    switch (fields[i]) {
      case DeskStockField::symbol:
        c.label = "Stock";
        // Clearing the width makes this the flexible column; the 0 it was given would otherwise
        // stand as a fixed width.
        c.width.reset();
        c.numeric = false;
        // The company name appears once: as the second line when there is room for it, else as the
        // tooltip.
        c.cell = [names](const StockModel& s) {
          return DeskSymbolCell{.symbol = s.symbol,
                                .subtitle = names ? std::optional(s.companyName) : std::nullopt,
                                .tooltip = names ? std::nullopt : std::optional(s.companyName)};
        };
        c.sortKey = [](const StockModel& s) -> std::optional<DeskSortKey> {
          return DeskSortKey{s.symbol};
        };
        break;
      case DeskStockField::ltp:
        c.label = "LTP";
        c.cell = [](const StockModel& s) {
          return DeskNum{.text = DeskFormat::price(s.ltp), .emphasized = true};
        };
        c.sortKey = key([](const StockModel& s) { return s.ltp; });
        break;
      case DeskStockField::ch:
        c.label = "Ch";
        c.cell = [gain, loss, neutral](const StockModel& s) {
          const Color col = s.change > 0 ? gain : s.change < 0 ? loss : neutral;
          return DeskNum{.text = DeskFormat::signedValue(s.change), .color = col};
        };
        c.sortKey = key([](const StockModel& s) { return s.change; });
        break;
      case DeskStockField::chPct:
        c.label = "Ch %";
        c.cell = [](const StockModel& s) {
          return DeskChangePill{.value = s.changePercent, .showArrow = false, .compact = true};
        };
        c.sortKey = key([](const StockModel& s) { return s.changePercent; });
        break;
      case DeskStockField::open:
        c.label = "Open";
        c.cell = num([](const StockModel& s) { return DeskFormat::price(s.openPrice); });
        c.sortKey = key([](const StockModel& s) { return s.openPrice; });
        break;
      case DeskStockField::high:
        c.label = "High";
        c.cell = num([](const StockModel& s) { return DeskFormat::price(s.highPrice); });
        c.sortKey = key([](const StockModel& s) { return s.highPrice; });
        break;
      case DeskStockField::low:
        c.label = "Low";
        c.cell = num([](const StockModel& s) { return DeskFormat::price(s.lowPrice); });
        c.sortKey = key([](const StockModel& s) { return s.lowPrice; });
        break;
      case DeskStockField::pClose:
        c.label = "Prev close";
        c.cell = num([](const StockModel& s) { return DeskFormat::price(s.previousClose); });
        c.sortKey = key([](const StockModel& s) { return s.previousClose; });
        break;
      case DeskStockField::volume:
        c.label = "Vol";
        c.cell = num([](const StockModel& s) {
          return DeskFormat::compact(static_cast<double>(s.totalTradeQuantity));
        });
        // Sorting uses the full quantity, not the compact text, so two volumes that read alike
        // still have a definite order.
        c.sortKey =
            key([](const StockModel& s) { return static_cast<double>(s.totalTradeQuantity); });
        break;
      case DeskStockField::turnover:
        c.label = "Turnover";
        c.cell = num([](const StockModel& s) { return DeskFormat::compact(s.totalTradeValue); });
        c.sortKey = key([](const StockModel& s) { return s.totalTradeValue; });
        break;
      case DeskStockField::trades:
        c.label = "Trades";
        c.cell = num([](const StockModel& s) {
          return s.totalTrades ? DeskFormat::whole(static_cast<double>(*s.totalTrades))
                               : std::string("-");
        });
        c.sortKey = [](const StockModel& s) -> std::optional<DeskSortKey> {
          if (!s.totalTrades) return std::nullopt;
          return DeskSortKey{static_cast<double>(*s.totalTrades)};
        };
        break;
      case DeskStockField::range:
        c.label = "52W range";
        // The bar stays 76 px wide even when the column's own width has been scaled.
        c.cell = [](const StockModel& s) {
          return DeskRangeMini{
              .low = s.fiftyTwoWeekLow, .high = s.fiftyTwoWeekHigh, .value = s.ltp, .width = 76};
        };
        // Sorts by the place within the year's range and not by price: with a low of 100, a high
        // of 300 and an LTP of 250 the key is 0.75. Stocks without a position have no key.
        c.sortKey = [](const StockModel& s) -> std::optional<DeskSortKey> {
          const auto pos = deskRangePosition(s.fiftyTwoWeekLow, s.fiftyTwoWeekHigh, s.ltp);
          if (!pos) return std::nullopt;
          return DeskSortKey{*pos};
        };
        break;
    }
    out.columns.push_back(std::move(c));
  }
  return out;
}

// Compares each field that the columns of deskStockColumns show or sort by, so a new column's
// field has to be added here or its changes go unseen. Prices are compared exactly, and a NaN
// never equals itself, so it counts as a change.
bool deskStockShowsSame(const StockModel& a, const StockModel& b) {
  return a.symbol == b.symbol && a.ltp == b.ltp && a.change == b.change &&
         a.changePercent == b.changePercent && a.openPrice == b.openPrice &&
         a.highPrice == b.highPrice && a.lowPrice == b.lowPrice &&
         a.previousClose == b.previousClose && a.totalTradeQuantity == b.totalTradeQuantity &&
         a.totalTradeValue == b.totalTradeValue && a.totalTrades == b.totalTrades &&
         a.fiftyTwoWeekLow == b.fiftyTwoWeekLow && a.fiftyTwoWeekHigh == b.fiftyTwoWeekHigh &&
         a.companyName == b.companyName;
}

Gtk::Widget* DeskMarketFreshness::build(ui::BuildContext& ctx) const {
  // What the pill says; a new time or the market opening or closing is shown in the same pill.
  struct View {
    bool known = false;
    bool open = false;
    std::string text;
    bool operator==(const View&) const = default;
  };
  auto given = asOf;
  auto givenOf = asOfOf;
  return ui::viewRegion(
      ctx,
      [given, givenOf](ui::BuildContext& c) {
        DeskMarketClock clock = c.watch(deskMarketClockProvider);
        // The callback wins over the fixed label. It is called before the early return, so
        // whatever it watches is watched even while the open flag is unknown.
        const std::optional<std::string> time = givenOf ? givenOf(c) : given;
        if (!clock.isOpen) return View{};
        // The given label replaces the clock's own before the split below, so time() and day()
        // read from it.
        if (time) clock.asOf = time;
        const bool open = *clock.isOpen;
        // An open market shows the time part and a closed one the day part: "Today, 3:00 PM" gives
        // "3:00 PM" while open. A label without the wanted part leaves the text empty.
        const auto label = open ? clock.time() : clock.day();
        return View{true, open, label.value_or("")};
      },
      [](const View& v) -> Gtk::Widget* {
        if (!v.known) return ui::column({});
        return ui::named(DeskFreshness{.live = v.open, .label = v.text}.build(),
                         "desk-market-freshness");
      },
      [](Gtk::Widget& shown, const View& v) {
        return v.known && DeskFreshness{.live = v.open, .label = v.text}.update(shown);
      });
}

void deskShowStockPreview(Gtk::Widget* context, ProviderContainer& container,
                          const std::string& symbol) {
  // The dialog's builder keeps this pointer, so the container must live at least as long as the
  // dialog.
  ProviderContainer* c = &container;
  showDeskSheetDialog(
      context,
      [c, symbol](ui::ModalRef modal) -> Gtk::Widget* {
        // The quick view gets a fresh context that holds just the container, so it does not lean
        // on the build context of the page that opened it.
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        return ui::named(
            DeskStockQuickView{.symbol = symbol, .onClose = [modal]() mutable { modal.close(); }}
                .build(root),
            "desk-stock-preview");
      },
      DeskSheetDialogOptions{.fixedHeight = true, .maxWidth = 420, .followTheme = true});
}

namespace {

// What the breadth section shows: the counts of the list, or nothing yet.
struct DeskBreadthView {
  std::optional<DeskBreadth> breadth;
  std::size_t stocks = 0;
  bool operator==(const DeskBreadthView&) const = default;
};

// The numbers given to open() are tab indexes in the order of DeskChangeGroup: advanced 0,
// declined 1, unchanged 2, upper 3, lower 4. deskBreadthRegion also relies on the five items
// standing in this order, so moving one means changing both places.
Gtk::Widget* breadthSection(const DeskBreadthView& v) {
  const DeskPalette& p = DeskPalette::of();
  const bool have = v.breadth.has_value();
  // The zeros only fill in for a missing breadth; `count` turns them into none, so the items show
  // "-" and not a false 0.
  const DeskBreadth b = v.breadth.value_or(DeskBreadth{});
  auto open = [](int tab) { return [tab] { ChangeSummaryRoute{.initialIndex = tab}.push(); }; };
  auto count = [have](int n) { return have ? std::optional<int>(n) : std::nullopt; };
  Gtk::Widget* bar =
      have ? DeskBreadthBar{.up = b.advanced, .flat = b.unchanged, .down = b.declined}.build()
           : ui::box(nullptr,
                     BoxStyle{.color = faintTrack(p), .radius = Corners(3), .minHeight = 6});
  ui::Children rows{bar, ui::gap(10)};
  rows.push_back(DeskBreadthItem{"Advanced", count(b.advanced), p.gain, open(0)}.build());
  rows.push_back(DeskBreadthItem{"Declined", count(b.declined), p.loss, open(1)}.build());
  rows.push_back(DeskBreadthItem{"Unchanged", count(b.unchanged), p.neutral, open(2)}.build());
  rows.push_back(DeskBreadthItem{"Upper circuit", count(b.upperCircuit),
                                 p.gain.withOpacityFactor(0.55), open(3)}
                     .build());
  rows.push_back(DeskBreadthItem{"Lower circuit", count(b.lowerCircuit),
                                 p.loss.withOpacityFactor(0.55), open(4)}
                     .build());
  return DeskPaneSection{
      .title = "Breadth",
      .child = ui::column(rows),
      .trailing = have ? DeskCount{.count = static_cast<long long>(v.stocks)}.build() : nullptr}
      .build();
}

// A list not loaded yet and an empty one are treated alike: no breadth, which shows dashes instead
// of five zeros.
DeskBreadthView breadthViewOf(const std::vector<StockModel>* stocks) {
  if (stocks == nullptr || stocks->empty()) return {};
  return {.breadth = deskBreadthOf(*stocks), .stocks = stocks->size()};
}

}  // namespace

Gtk::Widget* deskBreadthSection(const std::vector<StockModel>* stocks) {
  return breadthSection(breadthViewOf(stocks));
}

Gtk::Widget* deskBreadthRegion(const ui::BuildContext& ctx) {
  // The widgets a new breadth changes: the bar, each item's count and the stocks counted.
  struct Parts {
    Gtk::Widget* bar = nullptr;
    std::vector<ui::FigureLabel*> counts;
    Gtk::Widget* stocks = nullptr;
  };
  // Shared because both callbacks outlive this call: the build callback fills it and the update
  // callback reads it. The pointers own nothing and are valid only for the section built last, so
  // each build clears them first.
  auto parts = std::make_shared<Parts>();
  return ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const auto* data = c.watch(stockProvider).data();
        return breadthViewOf(data != nullptr && *data ? &**data : nullptr);
      },
      [parts](const DeskBreadthView& v) {
        Gtk::Widget* section = breadthSection(v);
        *parts = Parts{};
        // Without a breadth nothing is recorded, so the first real counts fail the update's test
        // and the section is built again with a bar.
        if (v.breadth) {
          // These lookups depend on the order of the widgets in breadthSection: the first drawing
          // area is taken as the bar, the figure labels as the five counts, and the second plain
          // label as the number of stocks. A widget added there can shift them.
          auto bars = live::all<Gtk::DrawingArea>(section);
          parts->bar = bars.empty() ? nullptr : bars.front();
          parts->counts = live::all<ui::FigureLabel>(section);
          auto labels = live::all<Gtk::Label>(section);
          parts->stocks = labels.size() > 1 ? labels[1] : nullptr;  // after the title
        }
        return section;
      },
      [parts](Gtk::Widget&, const DeskBreadthView& v) {
        // Going back to no counts, or not having found every widget, asks for a rebuild before
        // anything is changed, so a section is never half updated.
        if (!v.breadth || parts->bar == nullptr || parts->counts.size() != 5 ||
            parts->stocks == nullptr) {
          return false;
        }
        const DeskBreadth& b = *v.breadth;
        DeskBreadthBar{.up = b.advanced, .flat = b.unchanged, .down = b.declined}.showIn(
            *parts->bar);
        const DeskPalette& p = DeskPalette::of();
        // Must match the order in which breadthSection adds its items, because each count is
        // matched to its label by index.
        const int counts[] = {b.advanced, b.declined, b.unchanged, b.upperCircuit, b.lowerCircuit};
        for (std::size_t i = 0; i < 5; ++i) {
          live::setText(parts->counts[i], DeskFormat::whole(static_cast<double>(counts[i])));
          // The style goes with the text, since a count that reaches or leaves 0 also changes
          // colour.
          live::setStyle(parts->counts[i], deskBreadthItemStyle(p, counts[i]));
        }
        live::setText(parts->stocks, std::to_string(v.stocks));
        return true;
      });
}

Gtk::Widget* deskRefreshButton(std::function<void()> onRefresh) {
  return ui::named(DeskIconButton{.icon = desk_icons::kRefresh,
                                  .onPressed = std::move(onRefresh),
                                  .tooltip = "Refresh",
                                  .size = 32,
                                  .iconSize = 17}
                       .build(),
                   "Refresh");
}

Gtk::Widget* deskInspector(ui::BuildContext& ctx, const std::optional<std::string>& symbol) {
  const DeskPalette& p = DeskPalette::of();
  if (!symbol) {
    return ui::box(ui::center(ui::icon("chart-line", 28, p.textMuted.withOpacityFactor(0.35))),
                   BoxStyle{.color = p.surface});
  }
  return ui::named(DeskStockQuickView{.symbol = *symbol}.build(ctx), "desk-inspector-" + *symbol);
}

Gtk::Widget* deskInspectorRegion(ui::BuildContext& ctx,
                                 std::function<std::optional<std::string>(ui::BuildContext&)> pick,
                                 bool placeholder) {
  // The build callback can run after `ctx` is gone, so it keeps a copy. It copies again on each
  // run because deskInspector needs a context it may change.
  const ui::BuildContext base = ctx;
  return ui::viewRegion(
      ctx, std::move(pick),
      [base, placeholder](const std::optional<std::string>& symbol) -> Gtk::Widget* {
        if (!symbol && !placeholder) return ui::column({});
        ui::BuildContext c = base;
        return deskInspector(c, symbol);
      },
      // Another stock shows in the quick view shown (a search that leaves another first row).
      [](Gtk::Widget& shown, const std::optional<std::string>& symbol) {
        // Losing the symbol always rebuilds, which brings the placeholder or the empty column.
        // Otherwise the quick view decides whether it can switch stocks in place.
        if (!symbol || !DeskStockQuickView{.symbol = *symbol}.showIn(shown)) return false;
        // deskInspector puts the symbol in the widget's name, so a switch in place has to rename
        // it.
        shown.set_name("desk-inspector-" + *symbol);
        return true;
      });
}

Gtk::Widget* deskSectorSection(ui::BuildContext& ctx,
                               std::function<DeskSectorChoice(ui::BuildContext&)> select,
                               std::function<void(const std::string&)> onSelect) {
  return ui::patchRegion(
      ctx, std::move(select),
      [](const DeskSectorChoice& v) {
        // The key is the selected value and the option values in order; the options' labels are
        // not part of it.
        std::vector<std::string> values;
        for (const auto& o : v.options) values.push_back(o.value);
        return std::pair(v.selected, values);
      },
      [onSelect = std::move(onSelect)](const DeskSectorChoice& v) {
        return DeskPaneSection{.title = "Sector",
                               .child = DeskOptionList<std::string>{.options = v.options,
                                                                    .selected = v.selected,
                                                                    .onSelect = onSelect,
                                                                    .dense = true}
                                            .build()}
            .build();
      });
}

Gtk::Widget* deskStaleBody(ui::BuildContext& ctx, LifetimeToken token,
                           std::function<void()> onRetry, Gtk::Widget* body,
                           std::function<RefreshHealth(ui::BuildContext&)> health) {
  // An empty function means the page shows the shared stock list, so that list's health is
  // watched.
  if (!health) health = [](ui::BuildContext& c) { return c.watch(stockListHealthProvider); };
  return ui::column({deskStaleSlot(ctx, std::move(health),
                                   [token, onRetry = std::move(onRetry)] {
                                     // The token is checked at the time of the tap, so a retry
                                     // that arrives after its owner has gone does nothing.
                                     if (token.alive()) onRetry();
                                   }),
                     ui::expanded(body)});
}

// Wraps the child in a box that reports its width on each allocation, repeats included. onWidth
// runs in the middle of GTK's layout, so it should be cheap and do nothing when the width is the
// same.
Gtk::Widget* deskMeasured(Gtk::Widget* child, std::function<void(int width)> onWidth) {
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  holder->pack_start(*child, true, true);
  holder->show();
  holder->signal_size_allocate().connect([onWidth](Gtk::Allocation& a) {
    // GTK gives a widget that has not been laid out a width of 1, which says nothing about the
    // page and is not reported.
    if (a.get_width() > 1) onWidth(a.get_width());
  });
  return holder;
}

int deskToolBodyWidth(const ui::BuildContext& ctx, const DeskToolLayout& layout) {
  // The page fills its host: the split lays the body out in the host's width. A host not placed
  // yet (the window's first page) takes its window's width, which it is never wider than.
  if (ctx.host() == nullptr) return 0;
  int width = ctx.host()->get_allocated_width();
  if (width <= 1) {
    if (auto* window = dynamic_cast<Gtk::Window*>(ctx.host()->get_toplevel())) {
      int height = 0;
      window->get_size(width, height);
    }
  }
  // 0 tells the caller that the width is not known yet; it is also the answer when the paddings
  // leave no room.
  if (width <= 1) return 0;
  const DeskSplitLayout split = deskSplitLayout(width, layout.splitShape());
  // The side paddings come off the split's body: a body of 900 with 16 on each side gives 868.
  const double body = split.body - layout.bodyPadding.left - layout.bodyPadding.right;
  return body > 1 ? static_cast<int>(std::lround(body)) : 0;
}

Gtk::Widget* deskSectorPaneItem(const std::string& label, bool selected,
                                std::function<void()> onTap, double perChange) {
  const DeskPalette& p = DeskPalette::of();
  return DeskPaneItem{
      .label = label,
      .selected = selected,
      .onTap = std::move(onTap),
      .trailing = DeskChangeText{.value = perChange,
                                 .percent = true,
                                 .style = DeskText::numberSmall(p).size(12).weight(500)}
                      .build()}
      .build();
}

Gtk::Widget* deskResults(const std::string& title, const std::optional<std::string>& subtitle,
                         Gtk::Widget* area, ui::Children actions) {
  area->set_vexpand(true);
  return ui::column(
      {DeskResultsHeader{.title = title, .subtitle = subtitle, .actions = std::move(actions)}
           .build(),
       ui::expanded(area)});
}

// Keeps `wide` in step with the page's width and rebuilds the frame when it flips. The bound is
// inclusive: with wideFrom at 1100, a page of 1100 px is wide and one of 1099 is not. `wide` is
// held by reference, so it must outlive the widgets built here.
Gtk::Widget* deskWidthPage(ui::BuildContext& ctx, ui::Observable<bool>& wide, double wideFrom,
                           LifetimeToken token,
                           std::function<Gtk::Widget*(ui::BuildContext&, bool wide)> frame,
                           const std::string& name) {
  // Sets the flag from a host that is already placed before the first frame is built, so that
  // frame starts in the right layout instead of switching at its first allocation.
  if (ctx.host() != nullptr && ctx.host()->get_allocated_width() > 1) {
    wide.set(ctx.host()->get_allocated_width() >= wideFrom);
  }
  Gtk::Widget* root = ui::consumer(
      ctx, [&wide, frame](ui::BuildContext& c) -> Gtk::Widget* { return frame(c, c.watch(wide)); });
  return ui::named(deskMeasured(root,
                                [&wide, wideFrom, token](int px) {
                                  // The token guards the reference: an allocation that comes after
                                  // the page has ended must not write to `wide`.
                                  if (token.alive()) wide.set(px >= wideFrom);
                                }),
                   name);
}

}  // namespace veltaro

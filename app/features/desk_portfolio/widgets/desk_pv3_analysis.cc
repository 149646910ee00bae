/*
 * Builds the portfolio's analysis view: panels for actions worth doing, concentration, volatility,
 * costs and profit by stock. An outer region watches which panels are due and rebuilds the
 * arrangement when that set changes. Inside it each panel has its own region with a function that
 * reads a view value from the providers, one that builds the widgets and one that updates them.
 * Building records the changeable widgets in a shared parts struct; updating writes new figures
 * into them, or returns false when the new value needs different widgets. The parts must therefore
 * always describe the widgets of the latest build.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_analysis.h"

#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <array>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

namespace {

using OpenHolding = std::function<void(const std::string&)>;

// Draws a full-width track and over it a fill for `percent`: 40 on a width of 200 fills 80. The
// percent and fill colour are fixed in the painter, so new figures need a new painter, while the
// track colour is looked up at each drawing.
ui::PaintFn barPainter(double percent, Color color) {
  return [percent, color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const DeskPalette& p = DeskPalette::of();
    auto pill = [&](double width, Color c) {
      // A zero percent leaves just the track; without this the end caps would still paint a dot.
      if (width <= 0) return;
      const double r = 3, y = h / 2 - 3;
      cr->begin_new_sub_path();
      cr->arc(r, y + r, r, M_PI / 2, 3 * M_PI / 2);
      // Keeps very short fills round. At width 2 the right cap's centre would be at -1, left of
      // the other cap; max puts it at 3, so the two arcs form one circle of radius 3.
      cr->arc(std::max(r, width - r), y + r, r, -M_PI / 2, M_PI / 2);
      cr->close_path();
      cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
      cr->fill();
    };
    pill(w, p.hairline());
    // Shares outside 0 to 100 are held to the track: 130 fills it exactly, and a negative one
    // draws nothing.
    pill(w * std::clamp(percent / 100, 0.0, 1.0), color);
  };
}

Gtk::Widget* bar(double percent, Color color) {
  return ui::paint(barPainter(percent, color), {.height = 12});
}

// A bar row's widgets that take new figures.
// A row whose order moved takes another label in place; its click opens what it shows now.
struct BarParts {
  Gtk::Widget* hover = nullptr;
  Gtk::Widget* label = nullptr;
  Gtk::Widget* bar = nullptr;
  Gtk::Widget* percent = nullptr;
  Gtk::Widget* trailing = nullptr;
  std::shared_ptr<std::string> opens;
};

// One row of the concentration and volatility lists. build() creates the widgets and show() writes
// a later row's figures into them. show() leaves the icon, the badge and whether the row is
// clickable as they were built, so the views' sameShape must return false when one of these would
// change.
struct BarRow {
  std::string label;
  std::string icon;
  std::optional<std::string> badge;
  std::string badgeTooltip;
  double percent = 0;
  Color color;
  std::string trailing;
  OpenHolding open;  // none: the row opens nothing
  Gtk::Widget* build(BarParts& parts) const {
    const DeskPalette& p = DeskPalette::of();
    ui::Children head;
    if (!icon.empty()) {
      head.push_back(ui::icon(icon, 13, p.textMuted));
      head.push_back(ui::gap(6));
    }
    parts.label = ui::placedText(label, DeskText::label(p).weight(600), {.maxLines = 1});
    head.push_back(ui::expanded(parts.label));
    if (badge) {
      head.push_back(ui::gap(6));
      head.push_back(ui::tooltip(
          ui::box(
              ui::text(*badge, DeskText::caption(p).size(10)),
              BoxStyle{.color = p.neutralFill(), .radius = 4, .padding = Insets::symmetric(5, 1)}),
          badgeTooltip));
    }
    parts.bar = bar(percent, color);
    parts.percent =
        ui::figureText(deskPv3WholePercent(percent), DeskText::numberSmall(p).weight(600));
    parts.trailing = ui::placedText(trailing, DeskText::numberSmall(p),
                                    {.maxLines = 1, .align = ui::TextAlign::end});
    // The widths 150, 48 and 96 are repeated in the listHeader calls, and the hover padding of 8
    // matches the header's side padding. Change them together or the names no longer stand over
    // their figures.
    Gtk::Widget* row =
        ui::row({ui::sized(ui::row(std::move(head)), 150, -1), ui::gap(8), ui::expanded(parts.bar),
                 ui::slot(parts.percent, 48, ui::Alignment::centerRight),
                 ui::sized(parts.trailing, 96, -1)});
    std::function<void()> onTap;
    if (open) {
      // The click reads this shared string when it happens. Capturing the label by value would go
      // on opening the stock the row was first built for.
      parts.opens = std::make_shared<std::string>(label);
      onTap = [open = open, target = parts.opens] { open(*target); };
    }
    parts.hover = deskHover(row, {.onTap = onTap,
                                  .borderRadius = Corners(6),
                                  .padding = Insets::all(8),
                                  .name = "bar-" + label});
    return parts.hover;
  }
  // New figures of a row of the same make in its parts.
  void show(const BarParts& parts) const {
    live::setText(parts.label, label);
    // `opens` is null for a row that opens nothing. For the others the click target has to follow
    // the label, or the row would show one stock and open another.
    if (parts.opens && *parts.opens != label) {
      *parts.opens = label;
      parts.hover->set_name("bar-" + label);
    }
    if (parts.bar != nullptr) deskSetPainter(*parts.bar, barPainter(percent, color));
    live::setText(parts.percent, deskPv3WholePercent(percent));
    live::setText(parts.trailing, trailing);
  }
};

// A column without a width takes the space that is left, as the bar does in the rows below; an
// empty name keeps its place.
Gtk::Widget* listHeader(std::vector<std::pair<std::string, std::optional<int>>> columns) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The names over the figures stand right, as the figures do.
    Gtk::Widget* t =
        ui::text(columns[i].first, DeskText::base(500, p.textMuted, 11.5, 1.2),
                 {.maxLines = 1, .align = i > 0 ? ui::TextAlign::end : ui::TextAlign::start});
    row.push_back(columns[i].second ? ui::sized(t, *columns[i].second, -1) : ui::expanded(t));
  }
  return ui::column(
      {ui::sized(ui::padding(ui::row(std::move(row)), Insets::symmetric(8, 0)), -1, 28),
       ui::divider({.color = p.hairline()})});
}

// ----- Worth doing -----

struct WorthRow {
  ActionKind kind = ActionKind::taxOnExit;
  std::string symbol, title;
  double amount = 0;
  bool operator==(const WorthRow&) const = default;
};

struct WorthView {
  std::vector<WorthRow> rows;  // the rows shown
  std::size_t count = 0;
  bool expanded = false;
  bool operator==(const WorthView&) const = default;
  // True when the widgets built for this view can show `o`. Symbols, titles and amounts may
  // differ, but the kind decides a row's icon, word, colour and tooltip, which are set once. The
  // total count matters too, since the count badge and the link are not updated: going from 5 to 6
  // actions rebuilds the panel even if the visible rows are the same.
  bool sameShape(const WorthView& o) const {
    if (count != o.count || expanded != o.expanded || rows.size() != o.rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].kind != o.rows[i].kind) return false;
    }
    return true;
  }
};

// A row of the same kind takes another stock in place (the order follows the amounts): its
// click opens the symbol the row shows now.
struct WorthParts {
  // What the widgets show now; the next view is compared with it.
  WorthView shown;
  std::vector<std::pair<Gtk::Widget*, Gtk::Widget*>> texts;  // title, amount (none: no amount)
  std::vector<Gtk::Widget*> rows;
  std::vector<std::shared_ptr<std::string>> symbols;
};

// Builds the panel and fills `parts` alongside, so that index i in its texts, rows and symbols
// belongs to v.rows[i]. showWorth relies on that order.
Gtk::Widget* worthDoing(const WorthView& v, OpenHolding open,
                        std::shared_ptr<ui::Observable<bool>> expanded, WorthParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  // Starting afresh drops the pointers to the widgets of an earlier build.
  parts = WorthParts{.shown = v};
  ui::Children rows;
  const Color brand = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    const WorthRow& act = v.rows[i];
    Color color = p.textSecondary;
    std::string word, icon, tip;
    switch (act.kind) {
      case ActionKind::longTermSoon:
        color = brand, word = "Saves", icon = "calendar-clock",
        tip = "Tax drops from 7.5% to 5% after one year";
        break;
      case ActionKind::harvestableLoss:
        color = p.info, word = "Offsets", icon = "scissors",
        tip = "Booking this loss lowers the gains you pay tax on";
        break;
      case ActionKind::taxOnExit:
        color = p.textSecondary, word = "Tax", icon = "receipt",
        tip = "Capital gains tax if sold today";
        break;
      case ActionKind::missingCostBasis:
        color = p.warning, icon = "triangle-alert",
        tip = "Profit is off until the buy price is added";
        break;
    }
    // Stays null for a missing cost basis, whose row offers "Add price" in place of a figure;
    // showWorth skips the amount of such rows.
    Gtk::Widget* amount = nullptr;
    Gtk::Widget* right = nullptr;
    if (act.kind == ActionKind::missingCostBasis) {
      right = ui::text("Add price", DeskText::label(p).color(color).weight(600));
    } else {
      amount =
          ui::figureText(deskRs(act.amount),
                         DeskText::number(p, act.kind == ActionKind::taxOnExit ? p.text : color));
      right = ui::row({ui::text(word, DeskText::caption(p)), ui::gap(6), amount});
    }
    Gtk::Widget* title = ui::placedText(act.title, DeskText::body(p).weight(500), {.maxLines = 1});
    parts.texts.emplace_back(title, amount);
    // Shared between the click handler and `parts`, so that an update can redirect the click
    // without building the row again.
    auto symbol = std::make_shared<std::string>(act.symbol);
    parts.symbols.push_back(symbol);
    Gtk::Widget* row = deskHover(
        ui::row({ui::icon(icon, 15, color), ui::gap(10), ui::expanded(title), ui::gap(8), right}),
        {.onTap = [open, symbol] { open(*symbol); },
         .borderRadius = Corners(6),
         .padding = Insets::symmetric(8, 8),
         .tooltip = tip,
         .name = "action-" + act.symbol});
    parts.rows.push_back(row);
    rows.push_back(row);
    // Dividers stand between rows, with none after the last.
    if (i + 1 < v.rows.size()) rows.push_back(ui::divider({.color = p.hairline()}));
  }
  ui::Children actions;
  if (auto link = deskPv3WorthDoingLink(v.count, v.expanded)) {
    // The state can be captured by value because a click changes `expanded`, sameShape then fails,
    // and the rebuilt panel gets a link with the opposite target.
    const bool ex = v.expanded;
    actions.push_back(DeskLinkButton{
        .label = *link, .onPressed = [expanded, ex] {
          expanded->set(!ex);
        }}.build());
  }
  return DeskPanel{.title = std::string("Worth doing"),
                   .titleTrailing = DeskCount{.count = static_cast<long long>(v.count)}.build(),
                   .actions = std::move(actions),
                   .child = ui::column(std::move(rows))}
      .build();
}

// Puts a new view into the existing rows, or returns false before touching anything. The shape
// check also guarantees equal row counts, which keeps the indexing below in range.
bool showWorth(WorthParts& parts, const WorthView& v) {
  if (!parts.shown.sameShape(v)) return false;
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    // The shared symbol and the widget name are changed together, so the name keeps matching the
    // stock that the click opens.
    if (*parts.symbols[i] != v.rows[i].symbol) {
      *parts.symbols[i] = v.rows[i].symbol;
      parts.rows[i]->set_name("action-" + v.rows[i].symbol);
    }
    live::setText(parts.texts[i].first, v.rows[i].title);
    if (parts.texts[i].second != nullptr)
      live::setText(parts.texts[i].second, deskRs(v.rows[i].amount));
  }
  // Without this the next update would be compared with an outdated view.
  parts.shown = v;
  return true;
}

// ----- Concentration -----

struct ConcentrationView {
  int holdingCount = 0, sectorCount = 0;
  std::optional<std::string> biggest;
  std::vector<ConcentrationRisk> rows;  // the first five
  std::size_t more = 0;
  bool operator==(const ConcentrationView&) const = default;
  // The number of further rows matters only as none or some: 2 to 3 just changes the text, while 0
  // to 1 needs a label that was never built. A row's isSector decides its icon and whether it can
  // be clicked. The counts and the biggest holding are left out because the stats take them in
  // place.
  bool sameShape(const ConcentrationView& o) const {
    if (rows.size() != o.rows.size() || (more > 0) != (o.more > 0)) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].isSector != o.rows[i].isSector) return false;
    }
    return true;
  }
};

struct ConcentrationParts {
  ConcentrationView shown;
  std::array<DeskPv3StatParts, 3> stats;
  std::vector<BarParts> bars;
  // Null when there are no rows beyond those shown.
  Gtk::Widget* more = nullptr;
};

// Used for both building and updating, so the two format alike and each stat keeps its index.
std::array<DeskStat, 3> concentrationStats(const ConcentrationView& v) {
  return {DeskStat{.label = "Stocks", .value = std::to_string(v.holdingCount)},
          DeskStat{.label = "Sectors",
                   .value = v.sectorCount == 0 ? "-" : std::to_string(v.sectorCount)},
          DeskStat{.label = "Biggest", .value = v.biggest.value_or("-")}};
}

// The colour turns to warning at 40 percent inclusive: 40 warns, 39.9 does not. It is worked out
// again at each update and handed to the new painter, so crossing the limit needs no rebuild.
// Sector rows get an empty handler, as there is no single stock to open.
BarRow concentrationRow(const ConcentrationRisk& c, OpenHolding open) {
  const DeskPalette& p = DeskPalette::of();
  return BarRow{.label = c.label,
                .icon = c.isSector ? "layers" : "",
                .percent = c.percent,
                .color = c.percent >= 40 ? p.warning : p.info,
                .trailing = deskPv3FallText(c.value),
                .open = c.isSector ? OpenHolding() : open};
}

Gtk::Widget* concentration(const ConcentrationView& v, OpenHolding open,
                           ConcentrationParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  parts = ConcentrationParts{.shown = v};
  const std::array<DeskStat, 3> stats = concentrationStats(v);
  ui::Children statRow;
  for (std::size_t i = 0; i < stats.size(); ++i)
    statRow.push_back(ui::expanded(deskPv3Stat(stats[i], parts.stats[i])));
  ui::Children col = {ui::row(std::move(statRow))};
  col.push_back(ui::gap(14));
  // In this case `bars` stays empty and `more` null, so a later update of the same shape touches
  // just the stats.
  if (v.rows.empty()) {
    col.push_back(ui::row({ui::icon("check", 15, p.gain), ui::gap(8),
                           ui::text("Nothing above 25%", DeskText::label(p))}));
  } else {
    col.push_back(listHeader(
        {{"Stock or sector", 150}, {"", std::nullopt}, {"Share", 48}, {"10% fall", 96}}));
    // Sized like the rows up front, so that build() can fill the entry of the same index.
    parts.bars.resize(v.rows.size());
    for (std::size_t i = 0; i < v.rows.size(); ++i)
      col.push_back(concentrationRow(v.rows[i], open).build(parts.bars[i]));
    if (v.more > 0) {
      parts.more = ui::figureText(std::to_string(v.more) + " more", DeskText::caption(p));
      col.push_back(parts.more);
    }
  }
  return DeskPanel{.title = std::string("Concentration"), .child = ui::column(std::move(col))}
      .build();
}

// Returns false when the panel has to be built again. That can happen after some stats have
// already been changed, and parts.shown then still holds the old view; the rebuild replaces both.
bool showConcentration(ConcentrationParts& parts, const ConcentrationView& v) {
  if (!parts.shown.sameShape(v)) return false;
  const std::array<DeskStat, 3> stats = concentrationStats(v);
  for (std::size_t i = 0; i < stats.size(); ++i) {
    if (!deskPv3ShowStat(parts.stats[i], stats[i])) return false;
  }
  // The null handler is harmless: show() does not use `open`, and the click keeps the one given at
  // build.
  for (std::size_t i = 0; i < v.rows.size(); ++i)
    concentrationRow(v.rows[i], nullptr).show(parts.bars[i]);
  if (parts.more != nullptr) live::setText(parts.more, std::to_string(v.more) + " more");
  parts.shown = v;
  return true;
}

// ----- Volatility -----

struct VolatilityView {
  bool loading = false;
  RiskAnalysis risk;
  bool operator==(const VolatilityView&) const = default;
  // Compares what is fixed at build time: the skeleton or the list, the pill's word and colour,
  // the excluded names, the number of rows and their badges. A volatility that moves within its
  // band changes only the tooltip, so it passes.
  bool sameShape(const VolatilityView& o) const {
    if (loading != o.loading) return false;
    // The skeleton shows no figures, so two loading views match whatever their risk holds.
    if (loading) return true;
    if (deskPv3Band(risk.portfolioVolatilityPct) != deskPv3Band(o.risk.portfolioVolatilityPct) ||
        risk.excludedSymbols != o.risk.excludedSymbols) {
      return false;
    }
    // Six is also the limit in volatility(), and the two must agree. Going from 8 to 9 holdings
    // leaves six rows and keeps the widgets.
    const std::size_t n = std::min<std::size_t>(risk.holdings.size(), 6);
    if (n != std::min<std::size_t>(o.risk.holdings.size(), 6)) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const HoldingRisk& a = risk.holdings[i];
      const HoldingRisk& b = o.risk.holdings[i];
      // The "new" badge is either built or not: a holding that goes from 249 to 250 returns loses
      // it, which takes a rebuild.
      if ((a.returnCount <= 249) != (b.returnCount <= 249)) return false;
    }
    return true;
  }
};

struct VolatilityParts {
  VolatilityView shown;
  // Null while loading; the title then has no pill.
  Gtk::Widget* pill = nullptr;
  std::vector<BarParts> bars;
};

// The bar is the holding's share of the risk and the last column its weight in the portfolio, so
// that the two can be compared. The colour depends on both: deskPv3SwingsStandOut decides whether
// the share is high for that weight.
BarRow volatilityRow(const RiskAnalysis& r, const HoldingRisk& h, OpenHolding open) {
  const DeskPalette& p = DeskPalette::of();
  const double s = r.riskPercentFor(h);
  return BarRow{.label = h.symbol,
                .badge = h.returnCount <= 249 ? std::optional<std::string>("new") : std::nullopt,
                .badgeTooltip = "Listed recently",
                .percent = s,
                .color = deskPv3SwingsStandOut(s, h.weightPct) ? p.warning : p.info,
                .trailing = deskPv3WholePercent(h.weightPct),
                .open = open};
}

std::string volatilityTip(const RiskAnalysis& r) {
  return "Annual volatility " + deskPv3WholePercent(r.portfolioVolatilityPct);
}

Gtk::Widget* volatility(const VolatilityView& v, OpenHolding open, VolatilityParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  parts = VolatilityParts{.shown = v};
  const RiskAnalysis& r = v.risk;
  Gtk::Widget* body = nullptr;
  if (v.loading) {
    body = DeskSkeleton::rows(4, 34);
  } else {
    const VolatilityBand band = deskPv3Band(r.portfolioVolatilityPct);
    // Indexed by the band's integer value, so the colours must stand in the enum's order and the
    // value must lie from 0 to 3. A further band needs a colour here, or the lookup reads past the
    // array.
    const Color colors[] = {p.gain, p.info, p.warning, p.loss};
    const Color c = colors[static_cast<int>(band)];
    parts.pill = ui::tooltip(ui::box(ui::text(deskPv3BandWord(band),
                                              DeskText::caption(p).size(11.5).weight(600).color(c)),
                                     BoxStyle{.color = c.withOpacityFactor(p.isDark ? 0.16 : 0.12),
                                              .radius = 999,
                                              .padding = Insets::symmetric(8, 2)}),
                             volatilityTip(r));
    ui::Children col = {
        listHeader({{"Stock", 150}, {"", std::nullopt}, {"Swings", 48}, {"Weight", 96}})};
    const std::size_t n = std::min<std::size_t>(r.holdings.size(), 6);
    // showVolatility takes its row count from the size of `bars`, so this must equal the rows
    // built.
    parts.bars.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      col.push_back(volatilityRow(r, r.holdings[i], open).build(parts.bars[i]));
    if (!r.excludedSymbols.empty()) {
      std::string names;
      // The separator goes before each name but the first: A and B give "A, B".
      for (const std::string& s : r.excludedSymbols) names += (names.empty() ? "" : ", ") + s;
      col.push_back(ui::text("Not included: " + names, DeskText::caption(p), {.maxLines = 1}));
    }
    body = ui::column(std::move(col));
  }
  return DeskPanel{.title = std::string("Volatility"), .titleTrailing = parts.pill, .child = body}
      .build();
}

bool showVolatility(VolatilityParts& parts, const VolatilityView& v) {
  if (!parts.shown.sameShape(v)) return false;
  // When both views are loading there is no pill or row to update.
  if (!v.loading) {
    live::setTooltip(parts.pill, volatilityTip(v.risk));
    // sameShape has confirmed that the new view has as many rows as there are bars, so holdings[i]
    // exists.
    for (std::size_t i = 0; i < parts.bars.size(); ++i)
      volatilityRow(v.risk, v.risk.holdings[i], nullptr).show(parts.bars[i]);
  }
  parts.shown = v;
  return true;
}

// ----- Costs -----

struct CostsParts {
  // The two facts that shape the panel: `any` tells the stats from the empty notice, `pct` whether
  // the total has a line and a tooltip about profit. They are enough to compare with, so the costs
  // themselves are not kept.
  bool any = false, pct = false;
  std::array<DeskPv3StatParts, 3> stats;
};

// The total is the sum of the first two, so charges of 300 and tax of 200 show 500. Without a
// percentage the total stands alone, with no second line and an empty tooltip.
std::array<DeskStat, 3> costStats(const CostDrag& d) {
  const DeskPalette& p = DeskPalette::of();
  const double total = d.charges + d.taxPaid;
  const std::optional<double> pct = d.percentOfProfit();
  return {DeskStat{.label = "Broker charges", .value = deskRs(d.charges)},
          DeskStat{.label = "Tax paid", .value = deskRs(d.taxPaid)},
          DeskStat{.label = "Total",
                   .value = deskRs(total),
                   .sub = pct ? std::optional<std::string>(deskPv3WholePercent(*pct) + " of profit")
                              : std::nullopt,
                   .subColor = p.textSecondary,
                   .color = p.loss,
                   .tooltip = pct ? "Share of what you made before costs" : ""}};
}

Gtk::Widget* costs(const CostDrag& d, CostsParts& parts) {
  // showCosts works out the same two conditions; if one changes, the other must too.
  parts = CostsParts{.any = d.charges + d.taxPaid > 0, .pct = d.percentOfProfit().has_value()};
  Gtk::Widget* body = nullptr;
  if (parts.any) {
    const std::array<DeskStat, 3> stats = costStats(d);
    ui::Children row;
    for (std::size_t i = 0; i < stats.size(); ++i)
      row.push_back(ui::expanded(deskPv3Stat(stats[i], parts.stats[i])));
    body = ui::row(std::move(row));
  } else {
    body = DeskEmpty{.icon = "receipt", .title = "No costs yet", .compact = true}.build();
  }
  return DeskPanel{.title = std::string("Costs"), .child = body}.build();
}

bool showCosts(CostsParts& parts, const CostDrag& d) {
  if (parts.any != (d.charges + d.taxPaid > 0) || parts.pct != d.percentOfProfit().has_value())
    return false;
  // The empty notice has no figures, so there is nothing to update.
  if (!parts.any) return true;
  const std::array<DeskStat, 3> stats = costStats(d);
  for (std::size_t i = 0; i < stats.size(); ++i) {
    if (!deskPv3ShowStat(parts.stats[i], stats[i])) return false;
  }
  return true;
}

// ----- Profit by stock -----

// The "Share of gains" cell: a bar and its percent, or a dash without a gain.
struct ShareCell {
  double pnl = 0, sharePct = 0;
  Gtk::Widget* build() const {
    const DeskPalette& p = DeskPalette::of();
    // A loss or a zero profit shows the dash whatever sharePct says.
    if (pnl <= 0) return ui::text("-", DeskText::number(p, p.textMuted));
    return ui::row(
        {ui::gap(24), ui::expanded(bar(sharePct, p.gain)),
         ui::slot(ui::figureText(deskPv3WholePercent(sharePct), DeskText::numberSmall(p)), 52,
                  ui::Alignment::centerRight)});
  }
  // Describes what the cell displays as a string. The unrounded share is added because the bar
  // uses it: 12.1 and 12.4 can print as the same whole percent and still differ in bar length.
  std::string shows() const {
    return pnl <= 0 ? std::string("-")
                    : deskPv3WholePercent(sharePct) + "|" + std::to_string(sharePct);
  }
  // Writes the new share into an existing cell, found by its widgets: one drawing area and one
  // text. It returns false when the cell has to become a dash, and also when it is a dash now,
  // since that has no drawing area to repaint.
  bool update(Gtk::Widget& shown) const {
    if (pnl <= 0) return false;
    const auto bars = live::all<Gtk::DrawingArea>(&shown);
    const auto texts = deskPv3Texts(shown);
    if (bars.size() != 1 || texts.size() != 1) return false;
    deskSetPainter(*bars.front(), barPainter(sharePct, DeskPalette::of().gain));
    live::setText(texts.front(), deskPv3WholePercent(sharePct));
    return true;
  }
};

// Builds the table and hands its view back through `table`, so that the caller can later give it
// new rows without another build. `table` must not be null.
Gtk::Widget* contributions(const std::vector<ProfitContribution>& rows, OpenHolding open,
                           DeskTableView** table) {
  std::vector<DeskColumn<ProfitContribution>> cols;
  cols.push_back({.label = "Stock",
                  .flex = 2,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.symbol}; },
                  .cell = [](const ProfitContribution& c) -> Gtk::Widget* {
                    const DeskPalette& p = DeskPalette::of();
                    return ui::row({DeskSymbolBadge{.symbol = c.symbol, .size = 24}.build(),
                                    ui::gap(10), ui::text(c.symbol, DeskText::title(p))});
                  },
                  .shows = [](const ProfitContribution& c) { return c.symbol; }});
  cols.push_back({.label = "Invested",
                  .width = 120,
                  .numeric = true,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.costBasis}; },
                  .cell =
                      [](const ProfitContribution& c) {
                        return DeskFigureCell{DeskFormat::whole(c.costBasis),
                                              DeskText::number(DeskPalette::of())};
                      }});
  cols.push_back({.label = "Profit",
                  .width = 120,
                  .numeric = true,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.pnl}; },
                  .cell =
                      [](const ProfitContribution& c) {
                        const DeskPalette& p = DeskPalette::of();
                        return DeskFigureCell{deskSignedWhole(c.pnl),
                                              DeskText::number(p, deskPv3Sign(p, c.pnl))};
                      },
                  .tooltip = "Booked and unbooked profit plus dividends"});
  cols.push_back({.label = "Share of gains",
                  .flex = 2,
                  .numeric = true,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.sharePct}; },
                  .cell =
                      [](const ProfitContribution& c) {
                        // Passes the profit along with the share, because the cell needs its sign
                        // to choose between bar and dash.
                        return ShareCell{c.pnl, c.sharePct};
                      }});
  *table =
      DeskTable<ProfitContribution>{
          .columns = std::move(cols),
          .rows = rows,
          .onTap = [open](const ProfitContribution& c) { open(c.symbol); },
          .rowHeight = 40,
          .shrinkWrap = true,
          .maxRows = 12,
          .hPadding = 12}
          .build();
  return DeskPanel{.title = std::string("Profit by stock"),
                   .child = ui::named(*table, "contributions-table"),
                   .padding = Insets::only(4, 4, 8, 4)}
      .build();
}

// Which panels the view shows.
struct AnalysisLayout {
  // Holds flags, not figures, so changed amounts alone leave it equal. Concentration and costs
  // have no flag: they are shown whenever there is something to analyse.
  bool nothing = false, worth = false, volatility = false, contributions = false;
  bool operator==(const AnalysisLayout&) const = default;
};

// Condenses two providers into what the panel shows, and watches both, so a change in either gives
// a new view.
ConcentrationView concentrationOf(ui::BuildContext& c) {
  const PortfolioAnalysis& a = c.watch(portfolioAnalysisProvider);
  const std::vector<Holding>& openHoldings = c.watch(openHoldingsProvider);
  ConcentrationView v{.holdingCount = a.holdingCount, .sectorCount = a.sectorCount};
  // Guards both front() on an empty list and the division by the total. Otherwise `biggest` stays
  // unset and shows as a dash.
  if (!openHoldings.empty() && a.totalValue > 0) {
    const Holding* top = &openHoldings.front();
    for (const Holding& h : openHoldings) {
      // Strictly greater, so of two equal holdings the earlier one stays. A top holding of 300 in
      // a total of 1200 shows as 25 percent.
      if (h.currentValue() > top->currentValue()) top = &h;
    }
    v.biggest = top->symbol + " " + deskPv3WholePercent(top->currentValue() / a.totalValue * 100);
  }
  for (std::size_t i = 0; i < a.concentrations.size() && i < 5; ++i)
    v.rows.push_back(a.concentrations[i]);
  // The test comes before the subtraction because the sizes are unsigned: 4 - 5 would wrap to a
  // huge number. With 7 risks, five are listed and 2 remain.
  v.more = a.concentrations.size() > 5 ? a.concentrations.size() - 5 : 0;
  return v;
}

}  // namespace

Gtk::Widget* DeskPv3AnalysisView::build(ui::BuildContext& parent) const {
  // A handler that does nothing stands in for a missing one, since calling an empty std::function
  // throws.
  OpenHolding open = onOpenHolding ? onOpenHolding : [](const std::string&) {};
  // Created outside the regions, so "Worth doing" stays expanded when its panel or the whole
  // layout is built again.
  auto expanded = std::make_shared<ui::Observable<bool>>(false);
  // Each panel takes new figures in the widgets it shows; the layout changes only when a panel
  // comes or goes.
  return ui::viewRegion(
      parent,
      [](ui::BuildContext& ctx) {
        const PortfolioAnalysis& a = ctx.watch(portfolioAnalysisProvider);
        const RiskAnalysis& r = ctx.watch(riskAnalysisProvider);
        const bool loading = ctx.watch(riskAnalysisLoadingProvider);
        // The volatility panel is already due while the analysis loads, which gives its skeleton a
        // place; afterwards it stays only if there are holdings to list.
        return AnalysisLayout{.nothing = a.holdingCount == 0,
                              .worth = !a.actions.empty(),
                              .volatility = loading || !r.holdings.empty(),
                              .contributions = !a.contributions.empty()};
      },
      [ctx = parent, open, expanded](const AnalysisLayout& layout) mutable -> Gtk::Widget* {
        if (layout.nothing) {
          return DeskPanel{.child = DeskEmpty{.icon = "chart-no-axes-combined",
                                              .title = "Nothing to analyse yet"}
                                        .build()}
              .build();
        }
        // Reduces the width to narrow or wide. The 860 here and the one that picks the arrangement
        // below must be the same, or the layout would not follow the step.
        return deskPv3ByWidth(
            [](int w) { return w >= 860 ? 1 : 0; },
            [ctx, layout, open, expanded](int w) mutable -> Gtk::Widget* {
              Gtk::Widget* worth = nullptr;
              if (layout.worth) {
                // Owned jointly by the build and update callbacks, so it lives as long as either.
                // Each new arrangement starts with empty parts, as its widgets are new too.
                auto parts = std::make_shared<WorthParts>();
                worth = ui::viewRegion(
                    ctx,
                    [expanded](ui::BuildContext& c) {
                      const PortfolioAnalysis& a = c.watch(portfolioAnalysisProvider);
                      // Watching the flag is what makes a click on the link produce a new view.
                      const bool ex = c.watch(*expanded);
                      WorthView v{.count = a.actions.size(), .expanded = ex};
                      const std::size_t shown = deskPv3WorthDoingRows(a.actions.size(), ex);
                      // The second test keeps the loop inside the list should the row rule give
                      // more than there are actions.
                      for (std::size_t i = 0; i < shown && i < a.actions.size(); ++i) {
                        const PortfolioAction& act = a.actions[i];
                        v.rows.push_back({act.kind, act.symbol, act.title, act.amount});
                      }
                      return v;
                    },
                    [open, expanded, parts](const WorthView& v) {
                      return worthDoing(v, open, expanded, *parts);
                    },
                    [parts](Gtk::Widget&, const WorthView& v) { return showWorth(*parts, v); });
              }
              auto concParts = std::make_shared<ConcentrationParts>();
              Gtk::Widget* conc = ui::viewRegion(
                  ctx, concentrationOf,
                  [open, concParts](const ConcentrationView& v) {
                    return concentration(v, open, *concParts);
                  },
                  [concParts](Gtk::Widget&, const ConcentrationView& v) {
                    return showConcentration(*concParts, v);
                  });
              Gtk::Widget* vol = nullptr;
              if (layout.volatility) {
                auto parts = std::make_shared<VolatilityParts>();
                vol = ui::viewRegion(
                    ctx,
                    [](ui::BuildContext& c) {
                      return VolatilityView{.loading = c.watch(riskAnalysisLoadingProvider),
                                            .risk = c.watch(riskAnalysisProvider)};
                    },
                    [open, parts](const VolatilityView& v) { return volatility(v, open, *parts); },
                    [parts](Gtk::Widget&, const VolatilityView& v) {
                      return showVolatility(*parts, v);
                    });
              }
              auto costParts = std::make_shared<CostsParts>();
              Gtk::Widget* cost = ui::viewRegion(
                  ctx,
                  [](ui::BuildContext& c) { return c.watch(portfolioAnalysisProvider).costDrag; },
                  [costParts](const CostDrag& d) { return costs(d, *costParts); },
                  [costParts](Gtk::Widget&, const CostDrag& d) {
                    return showCosts(*costParts, d);
                  });
              Gtk::Widget* contrib = nullptr;
              if (layout.contributions) {
                // A shared slot for the table's pointer: null at first, filled by the build
                // callback and read by the update callback.
                auto table = std::make_shared<DeskTableView*>(nullptr);
                contrib = ui::viewRegion(
                    ctx,
                    [](ui::BuildContext& c) {
                      return c.watch(portfolioAnalysisProvider).contributions;
                    },
                    [open, table](const std::vector<ProfitContribution>& rows) {
                      return contributions(rows, open, table.get());
                    },
                    [table](Gtk::Widget&, const std::vector<ProfitContribution>& rows) {
                      // Refuses to update before a table exists or when no rows are left; in the
                      // latter case the layout's flag drops as well and the panel goes.
                      if (*table == nullptr || rows.empty()) return false;
                      DeskTable<ProfitContribution>::setRows(*table, rows);
                      return true;
                    });
              }
              // Stacks the panels that exist. Null ones are skipped before a gap is added, so an
              // absent panel leaves no double spacing.
              auto stackOf = [](std::vector<Gtk::Widget*> list) {
                ui::Children col;
                for (Gtk::Widget* x : list) {
                  if (!x) continue;
                  if (!col.empty()) col.push_back(ui::gap(16));
                  col.push_back(x);
                }
                return ui::column(std::move(col));
              };
              if (w >= 860) {
                // In the wide arrangement the two columns keep their own heights and start at the
                // top, and the profit table takes the full width below them.
                ui::Children col = {ui::row({ui::expanded(stackOf({worth, vol})), ui::gap(16),
                                             ui::expanded(stackOf({conc, cost}))},
                                            {.cross = ui::CrossAxis::start})};
                if (contrib) {
                  col.push_back(ui::gap(16));
                  col.push_back(contrib);
                }
                return ui::column(std::move(col));
              }
              // One column when narrow. The order differs from reading the wide columns one after
              // the other: concentration comes second, ahead of volatility.
              return stackOf({worth, conc, vol, cost, contrib});
            },
            1000);
      });
}

}  // namespace veltaro

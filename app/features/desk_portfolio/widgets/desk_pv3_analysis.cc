#include "app/features/desk_portfolio/widgets/desk_pv3_analysis.h"

#include <algorithm>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_kit.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

namespace {

using OpenHolding = std::function<void(const std::string&)>;

Gtk::Widget* bar(double percent, Color color) {
  return ui::paint(
      [percent, color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const DeskPalette& p = DeskPalette::of();
        auto pill = [&](double width, Color c) {
          if (width <= 0) return;
          const double r = 3, y = h / 2 - 3;
          cr->begin_new_sub_path();
          cr->arc(r, y + r, r, M_PI / 2, 3 * M_PI / 2);
          cr->arc(std::max(r, width - r), y + r, r, -M_PI / 2, M_PI / 2);
          cr->close_path();
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
          cr->fill();
        };
        pill(w, p.hairline());
        pill(w * std::clamp(percent / 100, 0.0, 1.0), color);
      },
      {.height = 12});
}

struct BarRow {
  std::string label;
  std::string icon;
  std::optional<std::string> badge;
  std::string badgeTooltip;
  double percent = 0;
  Color color;
  std::string trailing;
  std::function<void()> onTap;
  Gtk::Widget* build() const {
    const DeskPalette& p = DeskPalette::of();
    ui::Children head;
    if (!icon.empty()) {
      head.push_back(ui::icon(icon, 13, p.textMuted));
      head.push_back(ui::gap(6));
    }
    head.push_back(ui::expanded(ui::text(label, DeskText::label(p).weight(600), {.maxLines = 1})));
    if (badge) {
      head.push_back(ui::gap(6));
      head.push_back(ui::tooltip(
          ui::box(
              ui::text(*badge, DeskText::caption(p).size(10)),
              BoxStyle{.color = p.neutralFill(), .radius = 4, .padding = Insets::symmetric(5, 1)}),
          badgeTooltip));
    }
    Gtk::Widget* row = ui::row(
        {ui::sized(ui::row(std::move(head)), 150, -1), ui::gap(8),
         ui::expanded(bar(percent, color)),
         ui::sized(
             ui::align(ui::text(deskPv3WholePercent(percent), DeskText::numberSmall(p).weight(600)),
                       ui::Alignment::centerRight),
             48, -1),
         ui::sized(ui::align(ui::text(trailing, DeskText::numberSmall(p), {.maxLines = 1}),
                             ui::Alignment::centerRight),
                   96, -1)});
    return deskHover(row, {.onTap = onTap,
                           .borderRadius = Corners(6),
                           .padding = Insets::all(8),
                           .name = "bar-" + label});
  }
};

Gtk::Widget* listHeader(std::vector<std::pair<std::string, std::optional<int>>> columns) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Gtk::Widget* t =
        ui::text(columns[i].first, DeskText::base(500, p.textMuted, 11.5, 1.2), {.maxLines = 1});
    if (i > 0) t = ui::align(t, ui::Alignment::centerRight);
    row.push_back(columns[i].second ? ui::sized(t, *columns[i].second, -1) : ui::expanded(t));
  }
  return ui::column(
      {ui::sized(ui::padding(ui::row(std::move(row)), Insets::symmetric(8, 0)), -1, 28),
       ui::divider({.color = p.hairline()})});
}

Gtk::Widget* worthDoing(ui::BuildContext& parent, const PortfolioAnalysis& a, OpenHolding open,
                        std::shared_ptr<ui::Observable<bool>> expanded) {
  return ui::consumer(parent, [a, open, expanded](ui::BuildContext& ctx) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const bool ex = ctx.watch(*expanded);
    const std::size_t k = a.actions.size();
    const std::size_t shown = deskPv3WorthDoingRows(k, ex);
    ui::Children rows;
    const Color brand = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
    for (std::size_t i = 0; i < shown; ++i) {
      const PortfolioAction& act = a.actions[i];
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
      Gtk::Widget* right =
          act.kind == ActionKind::missingCostBasis
              ? static_cast<Gtk::Widget*>(
                    ui::text("Add price", DeskText::label(p).color(color).weight(600)))
              : ui::row({ui::text(word, DeskText::caption(p)), ui::gap(6),
                         ui::text(deskRs(act.amount),
                                  DeskText::number(
                                      p, act.kind == ActionKind::taxOnExit ? p.text : color))});
      const std::string symbol = act.symbol;
      rows.push_back(deskHover(
          ui::row(
              {ui::icon(icon, 15, color), ui::gap(10),
               ui::expanded(ui::text(act.title, DeskText::body(p).weight(500), {.maxLines = 1})),
               ui::gap(8), right}),
          {.onTap = [open, symbol] { open(symbol); },
           .borderRadius = Corners(6),
           .padding = Insets::symmetric(8, 8),
           .tooltip = tip,
           .name = "action-" + symbol}));
      if (i + 1 < shown) rows.push_back(ui::divider({.color = p.hairline()}));
    }
    ui::Children actions;
    if (auto link = deskPv3WorthDoingLink(k, ex)) {
      actions.push_back(DeskLinkButton{
          .label = *link, .onPressed = [expanded, ex] {
            expanded->set(!ex);
          }}.build());
    }
    return DeskPanel{.title = std::string("Worth doing"),
                     .titleTrailing = DeskCount{.count = static_cast<long long>(k)}.build(),
                     .actions = std::move(actions),
                     .child = ui::column(std::move(rows))}
        .build();
  });
}

Gtk::Widget* concentration(const PortfolioAnalysis& a, const std::optional<std::string>& biggest,
                           OpenHolding open) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col = {ui::row(
      {ui::expanded(DeskStat{.label = "Stocks", .value = std::to_string(a.holdingCount)}.build()),
       ui::expanded(DeskStat{.label = "Sectors",
                             .value = a.sectorCount == 0 ? "-" : std::to_string(a.sectorCount)}
                        .build()),
       ui::expanded(DeskStat{.label = "Biggest", .value = biggest.value_or("-")}.build())})};
  col.push_back(ui::gap(14));
  if (a.concentrations.empty()) {
    col.push_back(ui::row({ui::icon("check", 15, p.gain), ui::gap(8),
                           ui::text("Nothing above 25%", DeskText::label(p))}));
  } else {
    col.push_back(listHeader(
        {{"Stock or sector", 150}, {"", std::nullopt}, {"Share", 48}, {"10% fall", 96}}));
    for (std::size_t i = 0; i < a.concentrations.size() && i < 5; ++i) {
      const ConcentrationRisk& c = a.concentrations[i];
      const std::string name = c.label;
      col.push_back(BarRow{
          .label = c.label,
          .icon = c.isSector ? "layers" : "",
          .percent = c.percent,
          .color = c.percent >= 40 ? p.warning : p.info,
          .trailing = deskPv3FallText(c.value),
          .onTap = c.isSector ? std::function<void()>() : [open, name] {
            open(name);
          }}.build());
    }
    if (a.concentrations.size() > 5) {
      col.push_back(
          ui::text(std::to_string(a.concentrations.size() - 5) + " more", DeskText::caption(p)));
    }
  }
  return DeskPanel{.title = std::string("Concentration"), .child = ui::column(std::move(col))}
      .build();
}

Gtk::Widget* volatility(const RiskAnalysis& r, bool loading, OpenHolding open) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* pill = nullptr;
  Gtk::Widget* body = nullptr;
  if (loading) {
    body = DeskSkeleton::rows(4, 34);
  } else {
    const VolatilityBand band = deskPv3Band(r.portfolioVolatilityPct);
    const Color colors[] = {p.gain, p.info, p.warning, p.loss};
    const Color c = colors[static_cast<int>(band)];
    pill = ui::tooltip(ui::box(ui::text(deskPv3BandWord(band),
                                        DeskText::caption(p).size(11.5).weight(600).color(c)),
                               BoxStyle{.color = c.withOpacityFactor(p.isDark ? 0.16 : 0.12),
                                        .radius = 999,
                                        .padding = Insets::symmetric(8, 2)}),
                       "Annual volatility " + deskPv3WholePercent(r.portfolioVolatilityPct));
    ui::Children col = {
        listHeader({{"Stock", 150}, {"", std::nullopt}, {"Swings", 48}, {"Weight", 96}})};
    for (std::size_t i = 0; i < r.holdings.size() && i < 6; ++i) {
      const HoldingRisk& h = r.holdings[i];
      const double s = r.riskPercentFor(h);
      const std::string symbol = h.symbol;
      col.push_back(BarRow{
          .label = h.symbol,
          .badge = h.returnCount <= 249 ? std::optional<std::string>("new") : std::nullopt,
          .badgeTooltip = "Listed recently",
          .percent = s,
          .color = deskPv3SwingsStandOut(s, h.weightPct) ? p.warning : p.info,
          .trailing = deskPv3WholePercent(h.weightPct),
          .onTap = [open, symbol] {
            open(symbol);
          }}.build());
    }
    if (!r.excludedSymbols.empty()) {
      std::string names;
      for (const std::string& s : r.excludedSymbols) names += (names.empty() ? "" : ", ") + s;
      col.push_back(ui::text("Not included: " + names, DeskText::caption(p), {.maxLines = 1}));
    }
    body = ui::column(std::move(col));
  }
  return DeskPanel{.title = std::string("Volatility"), .titleTrailing = pill, .child = body}
      .build();
}

Gtk::Widget* costs(const PortfolioAnalysis& a) {
  const DeskPalette& p = DeskPalette::of();
  const CostDrag& d = a.costDrag;
  const double total = d.charges + d.taxPaid;
  Gtk::Widget* body = nullptr;
  if (total > 0) {
    const std::optional<double> pct = d.percentOfProfit();
    body = ui::row(
        {ui::expanded(DeskStat{.label = "Broker charges", .value = deskRs(d.charges)}.build()),
         ui::expanded(DeskStat{.label = "Tax paid", .value = deskRs(d.taxPaid)}.build()),
         ui::expanded(DeskStat{
             .label = "Total",
             .value = deskRs(total),
             .sub = pct ? std::optional<std::string>(deskPv3WholePercent(*pct) + " of profit")
                        : std::nullopt,
             .subColor = p.textSecondary,
             .color = p.loss,
             .tooltip = pct ? "Share of what you made before costs" : ""}
                          .build())});
  } else {
    body = DeskEmpty{.icon = "receipt", .title = "No costs yet", .compact = true}.build();
  }
  return DeskPanel{.title = std::string("Costs"), .child = body}.build();
}

Gtk::Widget* contributions(const PortfolioAnalysis& a, OpenHolding open) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<DeskColumn<ProfitContribution>> cols;
  cols.push_back({.label = "Stock",
                  .flex = 2,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.symbol}; },
                  .cell = [](const ProfitContribution& c) -> Gtk::Widget* {
                    const DeskPalette& p = DeskPalette::of();
                    return ui::row({DeskSymbolBadge{.symbol = c.symbol, .size = 24}.build(),
                                    ui::gap(10), ui::text(c.symbol, DeskText::title(p))});
                  }});
  cols.push_back({.label = "Invested",
                  .width = 120,
                  .numeric = true,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.costBasis}; },
                  .cell = [](const ProfitContribution& c) -> Gtk::Widget* {
                    return ui::text(DeskFormat::whole(c.costBasis),
                                    DeskText::number(DeskPalette::of()));
                  }});
  cols.push_back({.label = "Profit",
                  .width = 120,
                  .numeric = true,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.pnl}; },
                  .cell = [](const ProfitContribution& c) -> Gtk::Widget* {
                    const DeskPalette& p = DeskPalette::of();
                    return ui::text(deskSignedWhole(c.pnl),
                                    DeskText::number(p, deskPv3Sign(p, c.pnl)));
                  },
                  .tooltip = "Booked and unbooked profit plus dividends"});
  cols.push_back({.label = "Share of gains",
                  .flex = 2,
                  .numeric = true,
                  .sortKey = [](const ProfitContribution& c) { return DeskSortKey{c.sharePct}; },
                  .cell = [](const ProfitContribution& c) -> Gtk::Widget* {
                    const DeskPalette& p = DeskPalette::of();
                    if (c.pnl <= 0) return ui::text("-", DeskText::number(p, p.textMuted));
                    return ui::row({ui::gap(24), ui::expanded(bar(c.sharePct, p.gain)),
                                    ui::sized(ui::align(ui::text(deskPv3WholePercent(c.sharePct),
                                                                 DeskText::numberSmall(p)),
                                                        ui::Alignment::centerRight),
                                              52, -1)});
                  }});
  (void)p;
  return DeskPanel{.title = std::string("Profit by stock"),
                   .child = ui::named(
                       DeskTable<ProfitContribution>{
                           .columns = std::move(cols),
                           .rows = a.contributions,
                           .onTap = [open](const ProfitContribution& c) { open(c.symbol); },
                           .rowHeight = 40,
                           .shrinkWrap = true,
                           .maxRows = 12,
                           .hPadding = 12}
                           .build(),
                       "contributions-table"),
                   .padding = Insets::only(4, 4, 8, 4)}
      .build();
}

}  // namespace

Gtk::Widget* DeskPv3AnalysisView::build(ui::BuildContext& parent) const {
  OpenHolding open = onOpenHolding ? onOpenHolding : [](const std::string&) {};
  auto expanded = std::make_shared<ui::Observable<bool>>(false);
  return ui::consumer(parent, [open, expanded](ui::BuildContext& ctx) -> Gtk::Widget* {
    const PortfolioAnalysis& a = ctx.watch(portfolioAnalysisProvider);
    const RiskAnalysis& r = ctx.watch(riskAnalysisProvider);
    const bool loading = ctx.watch(riskAnalysisLoadingProvider);
    const std::vector<Holding>& openHoldings = ctx.watch(openHoldingsProvider);
    if (a.holdingCount == 0) {
      return DeskPanel{
          .child = DeskEmpty{.icon = "chart-no-axes-combined", .title = "Nothing to analyse yet"}
                       .build()}
          .build();
    }
    std::optional<std::string> biggest;
    if (!openHoldings.empty() && a.totalValue > 0) {
      const Holding* top = &openHoldings.front();
      for (const Holding& h : openHoldings) {
        if (h.currentValue() > top->currentValue()) top = &h;
      }
      biggest = top->symbol + " " + deskPv3WholePercent(top->currentValue() / a.totalValue * 100);
    }
    const PortfolioAnalysis analysis = a;
    const RiskAnalysis risk = r;
    return deskPv3ByWidth(
        [](int w) { return w >= 860 ? 1 : 0; },
        [ctx, analysis, risk, loading, biggest, open, expanded](int w) mutable -> Gtk::Widget* {
          Gtk::Widget* worth =
              analysis.actions.empty() ? nullptr : worthDoing(ctx, analysis, open, expanded);
          Gtk::Widget* conc = concentration(analysis, biggest, open);
          Gtk::Widget* vol =
              loading || !risk.holdings.empty() ? volatility(risk, loading, open) : nullptr;
          Gtk::Widget* cost = costs(analysis);
          Gtk::Widget* contrib =
              analysis.contributions.empty() ? nullptr : contributions(analysis, open);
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
            ui::Children col = {ui::row({ui::expanded(stackOf({worth, vol})), ui::gap(16),
                                         ui::expanded(stackOf({conc, cost}))},
                                        {.cross = ui::CrossAxis::start})};
            if (contrib) {
              col.push_back(ui::gap(16));
              col.push_back(contrib);
            }
            return ui::column(std::move(col));
          }
          return stackOf({worth, conc, vol, cost, contrib});
        },
        1000);
  });
}

}  // namespace veltaro

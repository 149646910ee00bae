#include "app/features/desk_portfolio/widgets/desk_pv3_holding_detail.h"

#include "app/core/ui/builders.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_actions.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_kit.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

Gtk::Widget* sectionLabel(const std::string& text, std::optional<long long> count = std::nullopt) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row = {ui::text(text, DeskText::overline(p).weight(600).color(p.textSecondary))};
  if (count) {
    row.push_back(ui::gap(6));
    row.push_back(DeskCount{.count = *count}.build());
  }
  return ui::padding(ui::row(std::move(row)), Insets::only(16, 0, 8, 0));
}

Gtk::Widget* priceLine(const Holding& h) {
  const DeskPalette& p = DeskPalette::of();
  if (!h.hasPrice) return ui::text("No price yet", DeskText::bodyMuted(p));
  ui::Children row = {ui::text(DeskFormat::price(h.ltp), DeskText::numberLarge(p).size(24)),
                      ui::gap(10)};
  if (h.isLastClose) {
    row.push_back(ui::text("Last close", DeskText::caption(p)));
  } else {
    row.push_back(DeskChangeText{.value = h.change}.build());
    row.push_back(ui::gap(6));
    row.push_back(DeskChangePill{.value = h.changePct, .showArrow = true, .compact = true}.build());
  }
  return ui::row(std::move(row), {.cross = ui::CrossAxis::end});
}

std::vector<Gtk::Widget*> figures(const Holding& h, std::int64_t now) {
  const DeskPalette& p = DeskPalette::of();
  auto kv = [](DeskKeyValue v) { return v.build(); };
  const std::string avg = h.wacc > 0 ? DeskFormat::price(h.wacc) : "Not set";
  std::vector<Gtk::Widget*> out;
  const double booked = h.realisedPnl();
  if (h.isClosed()) {
    out.push_back(kv({.label = "Units sold", .value = deskUnits(h.soldUnits)}));
    out.push_back(kv({.label = "Avg cost", .value = avg, .tooltip = "Brokerage included"}));
    out.push_back(
        kv({.label = "Sold for", .value = deskRs(h.proceeds), .tooltip = "After charges"}));
    out.push_back(kv({.label = "Booked profit",
                      .value = deskSignedRs(booked),
                      .valueColor = deskPv3Sign(p, booked)}));
    if (h.dividends > 0)
      out.push_back(kv({.label = "Dividends", .value = deskRs(h.dividends), .valueColor = p.gain}));
    out.push_back(kv({.label = "All-time profit",
                      .value = deskSignedRs(h.totalPnl(now)),
                      .valueColor = deskPv3Sign(p, h.totalPnl(now))}));
    return out;
  }
  out.push_back(kv({.label = "Units", .value = deskUnits(h.units)}));
  out.push_back(kv({.label = "Avg cost", .value = avg, .tooltip = "Brokerage included"}));
  out.push_back(kv({.label = "Invested", .value = deskRs(h.investment)}));
  if (h.hasPrice) {
    out.push_back(kv({.label = "Value", .value = deskRs(h.ltp * h.units)}));
    const double pnl = h.unrealisedPnl(now);
    std::string text = deskSignedRs(pnl);
    if (h.investment > 0) text += "  " + DeskFormat::percent(h.unrealisedPnlPercent(now));
    out.push_back(kv({.label = "Profit if sold",
                      .value = text,
                      .tooltip = "After " + deskRs(h.exitCharges(now)) + " selling costs",
                      .valueColor = deskPv3Sign(p, pnl)}));
    if (!h.isLastClose) {
      out.push_back(kv({.label = "Today's profit",
                        .value = deskSignedRs(h.units * h.change),
                        .valueColor = deskPv3Sign(p, h.units * h.change)}));
    }
  }
  if (h.soldUnits > 0) {
    out.push_back(kv({.label = "Booked profit",
                      .value = deskSignedRs(booked),
                      .tooltip = deskUnits(h.soldUnits) + " units sold",
                      .valueColor = deskPv3Sign(p, booked)}));
  }
  if (h.dividends > 0)
    out.push_back(kv({.label = "Dividends", .value = deskRs(h.dividends), .valueColor = p.gain}));
  out.push_back(kv({.label = "All-time profit",
                    .value = deskSignedRs(h.totalPnl(now)),
                    .valueColor = deskPv3Sign(p, h.totalPnl(now))}));
  if (auto days = h.holdingDays(now)) {
    out.push_back(kv({.label = "Held for", .value = Pv3Format::relativeDays(*days)}));
  }
  out.push_back(kv(
      {.label = "Tax on exit", .value = h.isLongTerm(now) ? "5% long term" : "7.5% short term"}));
  return out;
}

Gtk::Widget* transactionRow(const StockTransaction& t, std::function<void()> onTap) {
  const DeskPalette& p = DeskPalette::of();
  std::string type;
  Color color = p.gain;
  switch (t.type) {
    case TransactionType::buy:
      type = t.source == TransactionSource::ipo
                 ? "IPO"
                 : (t.source == TransactionSource::rights ? "Rights" : "Buy");
      color = p.gain;
      break;
    case TransactionType::sell:
      type = "Sell", color = p.loss;
      break;
    case TransactionType::dividend:
      type = "Div", color = p.info;
      break;
    case TransactionType::bonus:
      type = "Bonus", color = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
      break;
  }
  Gtk::Widget* price = nullptr;
  if (t.price <= 0 && t.type != TransactionType::bonus) {
    price = ui::text("Add price", DeskText::label(p).weight(600).color(p.warning));
  } else if (t.type == TransactionType::bonus && t.price <= 0) {
    price = ui::text("Free", DeskText::label(p));
  } else {
    price = ui::text(DeskFormat::price(t.price), DeskText::numberSmall(p));
  }
  Gtk::Widget* row =
      ui::row({ui::sized(ui::text(type, DeskText::label(p).weight(600).color(color)), 48, -1),
               ui::expanded(ui::column(
                   {ui::text(deskUnits(t.units) + " units", DeskText::label(p).weight(600)),
                    ui::text(DeskFormat::date(DeskTime(
                                 std::chrono::microseconds(t.date.microsecondsSinceEpoch))),
                             DeskText::caption(p))})),
               price, ui::gap(8), ui::icon("pencil", 12, p.textMuted)});
  return deskHover(row, {.onTap = std::move(onTap),
                         .borderRadius = Corners(6),
                         .padding = Insets::symmetric(6, 6),
                         .tooltip = "Edit",
                         .name = "transaction-" + t.id});
}

}  // namespace

Gtk::Widget* DeskPv3HoldingDetail::build(ui::BuildContext& parent) const {
  const std::string symbol = this->symbol;
  auto actions = this->actions;
  auto onClose = this->onClose;
  return ui::consumer(parent, [symbol, actions, onClose](ui::BuildContext& ctx) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::vector<Holding>& holdings = ctx.watch(holdingsProvider);
    const std::vector<StockTransaction>& transactions =
        ctx.watch(symbolTransactionsProvider(symbol));
    const auto& names = ctx.watch(deskPv3StockNamesProvider);
    const std::int64_t now = DateTime::nowLocal().microsecondsSinceEpoch;
    const Holding* holding = nullptr;
    for (const Holding& h : holdings) {
      if (h.symbol == symbol) {
        holding = &h;
        break;
      }
    }
    ui::Children title = {ui::text(symbol, DeskText::h2(p), {.maxLines = 1})};
    auto name = names.find(symbol);
    if (name != names.end() && !name->second.empty()) {
      title.push_back(ui::text(name->second, DeskText::caption(p), {.maxLines = 1}));
    }
    ui::Children header = {
        DeskSymbolBadge{.symbol = symbol, .size = 36}.build(), ui::gap(10),
        ui::expanded(ui::column(std::move(title))),
        DeskIconButton{.icon = desk_icons::kOpen,
                       .onPressed = [actions, symbol] { actions->openStock(symbol); },
                       .tooltip = "Open stock"}
            .build()};
    if (onClose) {
      header.push_back(ui::named(
          DeskIconButton{.icon = desk_icons::kClose, .onPressed = onClose, .tooltip = "Close"}
              .build(),
          "inspector-close"));
    }
    ui::Children col = {ui::row(std::move(header))};
    if (holding == nullptr) {
      col.push_back(ui::gap(24));
      col.push_back(DeskEmpty{.icon = "search-x", .title = "Not in this portfolio"}.build());
      return ui::named(ui::box(ui::column(std::move(col)),
                               BoxStyle{.color = p.surface, .padding = Insets::all(16)}),
                       "holding-detail-" + symbol);
    }
    const Holding h = *holding;
    col.push_back(ui::gap(14));
    col.push_back(priceLine(h));
    col.push_back(ui::gap(14));
    ui::Children actionRow = {ui::expanded(
        ui::named(DeskButton{.label = "Add transaction",
                             .onPressed = [actions, symbol] { actions->addTransaction(symbol); },
                             .icon = "plus",
                             .primary = true}
                      .build(),
                  "inspector-add"))};
    if (h.isOpen()) {
      actionRow.push_back(ui::gap(8));
      actionRow.push_back(DeskIconButton{.icon = "bell",
                                         .onPressed = [actions, h] { actions->setAlert(h); },
                                         .tooltip = "Set alert"}
                              .build());
    }
    col.push_back(ui::row(std::move(actionRow)));
    if (h.hasMissingPrice) {
      col.push_back(ui::gap(12));
      col.push_back(DeskNotice{.icon = "triangle-alert",
                               .color = p.warning,
                               .message = ui::text("A buy has no price", DeskText::label(p))}
                        .build());
    }
    col.push_back(sectionLabel(h.isOpen() ? "POSITION" : "CLOSED POSITION"));
    col.push_back(DeskGroup{.children = figures(h, now)}.build());
    col.push_back(sectionLabel("TRANSACTIONS", static_cast<long long>(transactions.size())));
    ui::Children list;
    for (std::size_t i = 0; i < transactions.size(); ++i) {
      if (i > 0) {
        list.push_back(
            ui::divider({.color = p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08}}));
      }
      const StockTransaction t = transactions[i];
      list.push_back(transactionRow(t, [actions, t] { actions->editTransaction(t); }));
    }
    col.push_back(ui::column(std::move(list)));
    col.push_back(ui::gap(14));
    Gtk::Widget* remove =
        ui::row({ui::icon("trash-2", 14, p.loss), ui::gap(6),
                 ui::text("Remove from portfolio", DeskText::label(p).weight(600).color(p.loss))});
    col.push_back(ui::align(deskHover(remove, {.onTap =
                                                   [actions, h, onClose] {
                                                     actions->removeHolding(
                                                         h, [onClose](bool removed) {
                                                           if (removed && onClose) onClose();
                                                         });
                                                   },
                                               .borderRadius = Corners(6),
                                               .padding = Insets::symmetric(6, 6),
                                               .name = "remove-holding"}),
                            ui::Alignment::centerLeft));
    return ui::named(ui::box(ui::scroll(ui::padding(ui::column(std::move(col)), Insets::all(16)),
                                        {.maxHeight = onClose ? 680 : -1}),
                             BoxStyle{.color = p.surface}),
                     "holding-detail-" + symbol);
  });
}

}  // namespace veltaro

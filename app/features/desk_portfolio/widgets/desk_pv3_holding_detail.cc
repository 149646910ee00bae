/*
 * Builds the inspector pane for one symbol from nested view regions. The outer region reduces the
 * watched data to a DetailShape and builds the header, buttons and transaction list from it. Two
 * inner regions handle the price line and the position's figures, which move with each price, and
 * write new values into the labels already on screen. Their builders store widget pointers in
 * shared parts, which showPrice and showKeyValues use later; these answer false when the new data
 * needs a different layout. Button handlers look the holding up again when pressed.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_holding_detail.h"

#include <gtkmm/eventbox.h>

#include <chrono>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_hover_tooltip.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_actions.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

// The badge depends on whether a count was passed, not on its value: a count of 0 still shows a
// badge, and leaving it out shows none.
Gtk::Widget* sectionLabel(const std::string& text, std::optional<long long> count = std::nullopt) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row = {ui::text(text, DeskText::overline(p).weight(600).color(p.textSecondary))};
  if (count) {
    row.push_back(ui::gap(6));
    row.push_back(DeskCount{.count = *count}.build());
  }
  return ui::padding(ui::row(std::move(row)), Insets::only(16, 0, 8, 0));
}

// Holds just what the price line shows, so a change elsewhere in the holding leaves two views
// equal. The default value stands for having no price.
struct PriceView {
  bool hasPrice = false, lastClose = false;
  double ltp = 0, change = 0, changePct = 0;
  bool operator==(const PriceView&) const = default;
};

// The price line's widgets that take a new price.
struct PriceParts {
  // The layout that was built. showPrice compares these flags with the new view before it touches
  // the pointers below.
  bool hasPrice = false, lastClose = false;
  // These pointers stay null for parts the layout leaves out: all three without a price, and
  // change and pill for a last close.
  Gtk::Widget* price = nullptr;
  Gtk::Widget* change = nullptr;
  Gtk::Widget* pill = nullptr;
};

// Used by both priceLine and showPrice, so a label updated in place looks the same as one newly
// built.
AppTextStyle changeStyle(double change) {
  const DeskPalette& p = DeskPalette::of();
  return DeskText::number(p).color(p.change(change));
}

// Picks one of three layouts: a plain message without a price, the price with a "Last close"
// caption, or the price with its change and pill. It also fills parts for later updates.
Gtk::Widget* priceLine(const PriceView& h, PriceParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  // Starts from fresh parts so that no pointer from an earlier build survives. Otherwise a rebuild
  // without a price would still hold the labels of the row it replaced.
  parts = PriceParts{.hasPrice = h.hasPrice, .lastClose = h.lastClose};
  if (!h.hasPrice) return ui::text("No price yet", DeskText::bodyMuted(p));
  parts.price = ui::figureText(DeskFormat::price(h.ltp), DeskText::numberLarge(p).size(24));
  ui::Children row = {parts.price, ui::gap(10)};
  if (h.lastClose) {
    row.push_back(ui::text("Last close", DeskText::caption(p)));
  } else {
    parts.change =
        ui::figureText(DeskFormat::signedValue(h.change), changeStyle(h.change), {.maxLines = 1});
    parts.pill = DeskChangePill{.value = h.changePct, .showArrow = true, .compact = true}.build();
    row.push_back(parts.change);
    row.push_back(ui::gap(6));
    row.push_back(parts.pill);
  }
  return ui::row(std::move(row), {.cross = ui::CrossAxis::end});
}

// Writes a new price into the existing widgets and returns whether that was possible. Going from a
// last close to a live price returns false, for example, because the change label and the pill
// were never built.
bool showPrice(PriceParts& parts, const PriceView& v) {
  // This check must come first: once the flags match, they tell which pointers are set, and the
  // lines below rely on that.
  if (v.hasPrice != parts.hasPrice || v.lastClose != parts.lastClose) return false;
  // The "No price yet" text contains no figure, so there is nothing to update and the call still
  // succeeds.
  if (!v.hasPrice) return true;
  live::setText(parts.price, DeskFormat::price(v.ltp));
  if (v.lastClose) return true;
  // Text and style are set together because the style is derived from the change: going from 2.5
  // to -1 with the text alone would keep the colour of the old figure.
  live::setText(parts.change, DeskFormat::signedValue(v.change));
  live::setStyle(parts.change, changeStyle(v.change));
  // The pill's own answer becomes the result. The options repeat those in priceLine, so the
  // updated pill keeps its arrow and compact form.
  return parts.pill != nullptr &&
         DeskChangePill{.value = v.changePct, .showArrow = true, .compact = true}.update(
             *parts.pill);
}

// A label-and-value row whose value (its text, colour and tooltip) takes new figures in place.
struct KeyValueParts {
  // The figures now on screen; showKeyValues compares the next label and the presence of a tooltip
  // with these.
  DeskKeyValue shown;
  // The outermost widget of the row: the event box if there is a tooltip, otherwise the plain row.
  Gtk::Widget* row = nullptr;
  Gtk::Widget* value = nullptr;
};

// Builds one row and records in parts what a later update needs. Only the value label is kept for
// new text, since a changed label leads to a rebuild.
Gtk::Widget* keyValue(const DeskKeyValue& kv, KeyValueParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  parts.shown = kv;
  parts.value = ui::figureText(kv.value, DeskText::number(p, kv.valueColor), {.maxLines = 1});
  parts.row =
      ui::sized(ui::row({ui::expanded(ui::text(kv.label, DeskText::body(p).color(p.textSecondary),
                                               {.maxLines = 1})),
                         ui::gap(8), parts.value},
                        {.cross = ui::CrossAxis::center}),
                -1, 34);
  // The name is set before any wrapping, so it stays on the inner row and not on the event box.
  parts.row->set_name("key-value-" + kv.label);
  // A row without a tooltip gets no event box, so a tip cannot be added to it later. For this
  // reason showKeyValues refuses a change between having a tooltip and having none.
  if (kv.tooltip.empty()) return parts.row;
  // The whole row names its figure once the pointer has rested on it 400 ms.
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  // Without a visible window the box receives pointer events but paints no background of its own
  // over the panel.
  box->set_visible_window(false);
  box->add(*parts.row);
  box->show();
  deskHoverTooltip(box, kv.tooltip, std::chrono::milliseconds(400));
  // From here on row must be the box, because setRestingTip looks for the tip's text in the box's
  // object data.
  parts.row = box;
  return box;
}

// A new text for a row's resting tip.
void setRestingTip(Gtk::Widget* box, const std::string& text) {
  // The stored string is overwritten in place, so the hover handling stays attached and no new tip
  // is installed. A box with no string under this key is left alone.
  if (box == nullptr) return;
  if (auto* shown =
          static_cast<std::string*>(g_object_get_data(G_OBJECT(box->gobj()), ui::kHoverTextKey))) {
    *shown = text;
  }
}

// Works in two passes: the first only checks and the second only writes, so a false result leaves
// each row as it was. A first dividend, for example, adds a row, the sizes differ and nothing is
// touched.
bool showKeyValues(std::vector<KeyValueParts>& rows, const std::vector<DeskKeyValue>& next) {
  if (rows.size() != next.size()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // An equal number of rows is not enough. If "Today's profit" drops out while "Dividends" comes
    // in, the count is the same but the figures would land under the wrong labels.
    if (rows[i].shown.label != next[i].label ||
        rows[i].shown.tooltip.empty() != next[i].tooltip.empty()) {
      return false;
    }
  }
  const DeskPalette& p = DeskPalette::of();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    live::setText(rows[i].value, next[i].value);
    live::setStyle(rows[i].value, DeskText::number(p, next[i].valueColor));
    // Tips carry figures too, such as the selling costs, so they must change along with the value
    // beside them.
    if (!next[i].tooltip.empty()) setRestingTip(rows[i].row, next[i].tooltip);
    rows[i].shown = next[i];
  }
  return true;
}

// Lists the rows in display order for a closed or an open position. Which rows appear depends on
// the holding, and a change in that set makes showKeyValues answer false. Passing now in keeps the
// time-based figures on one instant.
std::vector<DeskKeyValue> figures(const Holding& h, std::int64_t now) {
  const DeskPalette& p = DeskPalette::of();
  auto kv = [](DeskKeyValue v) { return v; };
  // A cost of zero or less means that none is known, so the row says "Not set" and not a price of
  // 0.
  const std::string avg = h.wacc > 0 ? DeskFormat::price(h.wacc) : "Not set";
  std::vector<DeskKeyValue> out;
  const double booked = h.realisedPnl();
  // A closed position returns early: it has no units left to value, so the rows for value, selling
  // costs, days held and exit tax do not apply.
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
  // Without a price these rows are left out altogether, since a value of 0 would read as a total
  // loss.
  if (h.hasPrice) {
    out.push_back(kv({.label = "Value", .value = deskRs(h.ltp * h.units)}));
    const double pnl = h.unrealisedPnl(now);
    std::string text = deskSignedRs(pnl);
    // The percent needs an invested amount as its base; with an investment of 0 only the rupee
    // figure is shown.
    if (h.investment > 0) text += "  " + DeskFormat::percent(h.unrealisedPnlPercent(now));
    out.push_back(kv({.label = "Profit if sold",
                      .value = text,
                      .tooltip = "After " + deskRs(h.exitCharges(now)) + " selling costs",
                      .valueColor = deskPv3Sign(p, pnl)}));
    // A last close is no move of today, so the row is dropped. Otherwise it is units times the
    // change per unit: 50 units at -4 give -200.
    if (!h.isLastClose) {
      out.push_back(kv({.label = "Today's profit",
                        .value = deskSignedRs(h.units * h.change),
                        .valueColor = deskPv3Sign(p, h.units * h.change)}));
    }
  }
  // In an open position this covers the part already sold, and the tooltip says how many units
  // that was.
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
  // The row is skipped when holdingDays has no answer.
  if (auto days = h.holdingDays(now)) {
    out.push_back(kv({.label = "Held for", .value = Pv3Format::relativeDays(*days)}));
  }
  // Shown for open positions only, as closed ones have returned above. isLongTerm(now) picks the
  // text, so it can change as time passes without a new trade.
  out.push_back(kv(
      {.label = "Tax on exit", .value = h.isLongTerm(now) ? "5% long term" : "7.5% short term"}));
  return out;
}

// Lays out one transaction as a row that is clickable as a whole; the pencil is only an icon and
// has no handler of its own.
Gtk::Widget* transactionRow(const StockTransaction& t, std::function<void()> onTap) {
  const DeskPalette& p = DeskPalette::of();
  std::string type;
  Color color = p.gain;
  // The source matters only for buys, where an IPO or rights entry shows its own word but keeps
  // the colour of a buy.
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
  // A price of zero or less reads differently by type: a buy at 0 asks for a price in the warning
  // colour, a bonus at 0 says "Free", and a bonus at 100 shows that price.
  if (t.price <= 0 && t.type != TransactionType::bonus) {
    price = ui::text("Add price", DeskText::label(p).weight(600).color(p.warning));
  } else if (t.type == TransactionType::bonus && t.price <= 0) {
    price = ui::text("Free", DeskText::label(p));
  } else {
    price = ui::text(DeskFormat::price(t.price), DeskText::numberSmall(p).color(p.text));
  }
  // The type has a fixed width of 48, so the units start at the same place in each row, whatever
  // the word.
  Gtk::Widget* row = ui::row(
      {ui::sized(ui::text(type, DeskText::label(p).weight(600).color(color)), 48, -1),
       ui::expanded(ui::column(
           {ui::text(deskUnits(t.units) + " units", DeskText::label(p).weight(600).color(p.text)),
            ui::text(DeskFormat::date(
                         DeskTime(std::chrono::microseconds(t.date.microsecondsSinceEpoch))),
                     DeskText::caption(p))})),
       price, ui::gap(8), ui::icon("pencil", 12, p.textMuted)});
  return deskHover(row, {.onTap = std::move(onTap),
                         .borderRadius = Corners(6),
                         .padding = Insets::symmetric(6, 6),
                         .tooltip = "Edit",
                         .name = "transaction-" + t.id});
}

}  // namespace

namespace {

// What fixes the inspector's structure and handlers; the figures that move with a price are
// parts of their own.
struct DetailShape {
  bool held = false;  // in the portfolio at all
  bool open = false;
  bool missingPrice = false;
  // The whole list is part of the comparison, so an edited transaction rebuilds the pane and gives
  // the edit handlers fresh copies.
  std::vector<StockTransaction> transactions;
  // Empty when the names map has no entry for the symbol; the header then shows the symbol alone.
  std::string name;
  bool operator==(const DetailShape&) const = default;
};

// Returns a pointer into the given vector, or null when the symbol is absent. It is valid only
// while that vector is unchanged, so callers copy out what they need and do not keep it.
const Holding* holdingOf(const std::vector<Holding>& holdings, const std::string& symbol) {
  for (const Holding& h : holdings) {
    if (h.symbol == symbol) return &h;
  }
  return nullptr;
}

struct FiguresView {
  std::vector<DeskKeyValue> rows;
  bool operator==(const FiguresView& o) const {
    // Passing both ends makes lists of different length unequal, with no read past the shorter
    // one. The four fields compared are the ones a row displays.
    return std::equal(rows.begin(), rows.end(), o.rows.begin(), o.rows.end(),
                      [](const DeskKeyValue& a, const DeskKeyValue& b) {
                        return a.label == b.label && a.value == b.value && a.tooltip == b.tooltip &&
                               a.valueColor == b.valueColor;
                      });
  }
};

}  // namespace

Gtk::Widget* DeskPv3HoldingDetail::build(ui::BuildContext& parent) const {
  // The members are copied to locals so that the handlers below capture values and not this
  // object, which need not outlive the call.
  const std::string symbol = this->symbol;
  auto actions = this->actions;
  auto onClose = this->onClose;
  // Kept as a plain pointer, so the container must outlive the handlers that use it.
  ProviderContainer* container = &parent.container();
  // The holding as it is when a button is pressed (not as it was when the pane was built).
  auto current = [container, symbol]() -> std::optional<Holding> {
    // Uses read and not watch, since a press needs the value once. The result is a copy because
    // the pointer leads into the container's own list.
    const Holding* h = holdingOf(container->read(holdingsProvider), symbol);
    return h ? std::optional<Holding>(*h) : std::nullopt;
  };
  // The builder keeps its own copy of the context and is mutable, because the inner regions it
  // creates need a context they can modify.
  return ui::viewRegion(
      parent,
      [symbol](ui::BuildContext& ctx) {
        // Watches the whole list but passes on only the shape, so a push that moves just the price
        // yields an equal DetailShape.
        const Holding* h = holdingOf(ctx.watch(holdingsProvider), symbol);
        const auto& names = ctx.watch(deskPv3StockNamesProvider);
        auto name = names.find(symbol);
        return DetailShape{.held = h != nullptr,
                           .open = h != nullptr && h->isOpen(),
                           .missingPrice = h != nullptr && h->hasMissingPrice,
                           .transactions = ctx.watch(symbolTransactionsProvider(symbol)),
                           .name = name != names.end() ? name->second : std::string()};
      },
      [symbol, actions, onClose, current,
       ctx = parent](const DetailShape& shape) mutable -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        ui::Children title = {ui::text(symbol, DeskText::h2(p), {.maxLines = 1})};
        if (!shape.name.empty()) {
          title.push_back(ui::text(shape.name, DeskText::caption(p), {.maxLines = 1}));
        }
        ui::Children header = {
            DeskSymbolBadge{.symbol = symbol, .size = 36}.build(), ui::gap(10),
            ui::expanded(ui::column(std::move(title))),
            DeskIconButton{.icon = desk_icons::kOpen,
                           .onPressed = [actions, symbol] { actions->openStock(symbol); },
                           .tooltip = "Open stock"}
                .build()};
        // The close button exists only if the caller gave a handler; the same condition decides
        // the height limit at the end.
        if (onClose) {
          header.push_back(ui::named(
              DeskIconButton{.icon = desk_icons::kClose, .onPressed = onClose, .tooltip = "Close"}
                  .build(),
              "inspector-close"));
        }
        ui::Children col = {ui::row(std::move(header))};
        // A symbol without a holding gets the header and a message. Returning here keeps the
        // figures, the alert and the remove button away from a position that does not exist.
        if (!shape.held) {
          col.push_back(ui::gap(24));
          col.push_back(DeskEmpty{.icon = "search-x", .title = "Not in this portfolio"}.build());
          return ui::named(ui::box(ui::column(std::move(col)),
                                   BoxStyle{.color = p.surface, .padding = Insets::all(16)}),
                           "holding-detail-" + symbol);
        }
        col.push_back(ui::gap(14));
        // The price line and the position's figures take each push in the labels shown.
        auto price = std::make_shared<PriceParts>();
        col.push_back(ui::viewRegion(
            ctx,
            [symbol](ui::BuildContext& c) {
              const Holding* h = holdingOf(c.watch(holdingsProvider), symbol);
              // The holding can disappear while this region still exists; the default view then
              // shows "No price yet".
              if (h == nullptr) return PriceView{};
              return PriceView{.hasPrice = h->hasPrice,
                               .lastClose = h->isLastClose,
                               .ltp = h->ltp,
                               .change = h->change,
                               .changePct = h->changePct};
            },
            [price](const PriceView& v) { return priceLine(v, *price); },
            [price](Gtk::Widget&, const PriceView& v) { return showPrice(*price, v); }));
        col.push_back(ui::gap(14));
        // Passes just the symbol, so it works the same for open and closed positions.
        ui::Children actionRow = {ui::expanded(ui::named(
            DeskButton{.label = "Add transaction",
                       .onPressed = [actions, symbol] { actions->addTransaction(symbol); },
                       .icon = "plus",
                       .primary = true}
                .build(),
            "inspector-add"))};
        if (shape.open) {
          actionRow.push_back(ui::gap(8));
          actionRow.push_back(DeskIconButton{.icon = "bell",
                                             .onPressed =
                                                 [actions, current] {
                                                   // The holding is fetched at the press, so the alert
                                                   // starts from present figures. If it has gone in the
                                                   // meantime, nothing happens.
                                                   if (auto h = current()) actions->setAlert(*h);
                                                 },
                                             .tooltip = "Set alert"}
                                  .build());
        }
        col.push_back(ui::row(std::move(actionRow)));
        if (shape.missingPrice) {
          col.push_back(ui::gap(12));
          col.push_back(DeskNotice{
              .icon = "triangle-alert",
              .color = p.warning,
              .message = ui::text("A buy has no price", DeskText::label(p).color(p.text))}
                            .build());
        }
        col.push_back(sectionLabel(shape.open ? "Position" : "Closed position"));
        // Plays the same part for the figures as the price parts above: the builder records the
        // rows and showKeyValues updates them.
        auto rows = std::make_shared<std::vector<KeyValueParts>>();
        col.push_back(ui::viewRegion(
            ctx,
            [symbol](ui::BuildContext& c) {
              const Holding* h = holdingOf(c.watch(holdingsProvider), symbol);
              if (h == nullptr) return FiguresView{};
              // The clock is read when the view is derived. No timer runs here, so the days held
              // and the tax term move on with the next derivation.
              return FiguresView{figures(*h, DateTime::now().microsecondsSinceEpoch)};
            },
            [rows](const FiguresView& v) {
              // The old entries must go first. If they stayed, the count would no longer match the
              // view and the pointers would lead to replaced widgets.
              rows->clear();
              ui::Children built;
              for (const DeskKeyValue& kv : v.rows) {
                // The entry is added before keyValue fills it by reference. Growth of the vector
                // in a later round does no harm, as keyValue keeps no hold on that reference.
                rows->emplace_back();
                built.push_back(keyValue(kv, rows->back()));
              }
              return DeskGroup{.children = std::move(built)}.build();
            },
            [rows](Gtk::Widget&, const FiguresView& v) { return showKeyValues(*rows, v.rows); }));
        const std::vector<StockTransaction>& transactions = shape.transactions;
        col.push_back(sectionLabel("Transactions", static_cast<long long>(transactions.size())));
        ui::Children list;
        for (std::size_t i = 0; i < transactions.size(); ++i) {
          // Dividers go between rows and not before the first, so three transactions get two.
          if (i > 0) {
            list.push_back(
                ui::divider({.color = p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08}}));
          }
          // A copy is taken because the edit handler outlives this loop and must hold its own
          // transaction.
          const StockTransaction t = transactions[i];
          list.push_back(transactionRow(t, [actions, t] { actions->editTransaction(t); }));
        }
        col.push_back(ui::column(std::move(list)));
        col.push_back(ui::gap(14));
        Gtk::Widget* remove = ui::row(
            {ui::icon("trash-2", 14, p.loss), ui::gap(6),
             ui::text("Remove from portfolio", DeskText::label(p).weight(600).color(p.loss))});
        col.push_back(ui::align(deskHover(remove, {.onTap =
                                                       [actions, current, onClose] {
                                                         // Takes the holding as it stands at the press, and
                                                         // stops quietly if it is no longer there.
                                                         auto h = current();
                                                         if (!h) return;
                                                         actions->removeHolding(
                                                             *h, [onClose](bool removed) {
                                                               // The pane closes only once the removal is reported
                                                               // as done; an answer of false leaves it open.
                                                               // onClose is captured by value, so the report may
                                                               // also come after this handler has returned.
                                                               if (removed && onClose) onClose();
                                                             });
                                                       },
                                                   .borderRadius = Corners(6),
                                                   .padding = Insets::symmetric(6, 6),
                                                   .name = "remove-holding"}),
                                ui::Alignment::centerLeft));
        // The scroll area gets a maximum height of 680 when the pane has a close handler, and -1
        // otherwise.
        return ui::named(
            ui::box(ui::scroll(ui::padding(ui::column(std::move(col)), Insets::all(16)),
                               {.maxHeight = onClose ? 680 : -1}),
                    BoxStyle{.color = p.surface}),
            "holding-detail-" + symbol);
      });
}

}  // namespace veltaro

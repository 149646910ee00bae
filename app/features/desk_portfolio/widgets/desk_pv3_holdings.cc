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
#include "app/features/desk_portfolio/widgets/desk_pv3_kit.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

DeskTime deskTimeOf(const DateTime& t) {
  return DeskTime(std::chrono::microseconds(t.microsecondsSinceEpoch));
}

// A right-aligned cell of one or two lines.
Gtk::Widget* twoLine(const std::string& text, std::optional<std::string> sub, Color color,
                     std::optional<Color> subColor = std::nullopt) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col = {
      ui::text(text, DeskText::number(p, color), {.maxLines = 1, .align = ui::TextAlign::end})};
  if (sub) {
    col.push_back(ui::text(*sub, DeskText::numberSmall(p, subColor.value_or(color)).size(11),
                           {.maxLines = 1, .align = ui::TextAlign::end}));
  }
  return ui::column(std::move(col), {.main = ui::MainAxis::center, .cross = ui::CrossAxis::end});
}

Gtk::Widget* plain(const std::string& text, std::optional<Color> color = std::nullopt) {
  const DeskPalette& p = DeskPalette::of();
  return ui::align(ui::text(text, DeskText::number(p, color), {.maxLines = 1}),
                   ui::Alignment::centerRight);
}

Gtk::Widget* muted(const std::string& text = "-") {
  return plain(text, DeskPalette::of().textMuted);
}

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

Gtk::Widget* openCell(DeskPv3SortKey key, const Holding& h, double marketValue, std::int64_t now) {
  const DeskPalette& p = DeskPalette::of();
  const bool open = h.isOpen();
  switch (key) {
    case DeskPv3SortKey::units:
      return open ? plain(deskUnits(h.units))
                  : twoLine(deskUnits(h.soldUnits), "sold", p.text, p.textSecondary);
    case DeskPv3SortKey::avgCost:
      if (h.wacc > 0) return plain(DeskFormat::price(h.wacc));
      return ui::align(ui::text("Add price", DeskText::label(p).color(p.warning).weight(600)),
                       ui::Alignment::centerRight);
    case DeskPv3SortKey::ltp:
      if (!h.hasPrice) return twoLine("-", "no price", p.textMuted);
      if (h.isLastClose)
        return twoLine(DeskFormat::price(h.ltp), "last close", p.text, p.textMuted);
      return twoLine(DeskFormat::price(h.ltp), DeskFormat::percent(h.changePct), p.text,
                     deskPv3Sign(p, h.changePct));
    case DeskPv3SortKey::invested:
      return open ? plain(DeskFormat::whole(h.investment)) : muted();
    case DeskPv3SortKey::value:
      if (!open || !h.hasPrice) return muted();
      return twoLine(DeskFormat::whole(h.currentValue()),
                     deskPv3ShareText(h.currentValue(), marketValue), p.text, p.textMuted);
    case DeskPv3SortKey::today:
      if (!open || !h.hasPrice || h.isLastClose) return muted();
      return plain(deskSignedWhole(h.units * h.change), deskPv3Sign(p, h.units * h.change));
    case DeskPv3SortKey::profit: {
      if (!open || !h.hasPrice) return muted();
      const double pnl = h.unrealisedPnl(now);
      const Color c = deskPv3Sign(p, pnl);
      return twoLine(deskSignedWhole(pnl),
                     h.investment > 0 ? std::optional<std::string>(
                                            DeskFormat::percent(h.unrealisedPnlPercent(now)))
                                      : std::nullopt,
                     c);
    }
    case DeskPv3SortKey::total:
      return plain(deskSignedWhole(h.totalPnl(now)), deskPv3Sign(p, h.totalPnl(now)));
    default:
      return ui::gap(0);
  }
}

Gtk::Widget* soldCell(DeskPv3SortKey key, const Holding& h, std::int64_t now) {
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
      return ui::align(ui::text(h.lastDate ? DeskFormat::date(deskTimeOf(*h.lastDate)) : "-",
                                DeskText::numberSmall(p), {.maxLines = 1}),
                       ui::Alignment::centerRight);
    default:
      return ui::gap(0);
  }
}

std::vector<DeskColumnWidth> widthsOf(const DeskPv3Fit& fit) {
  std::vector<DeskColumnWidth> out;
  for (const DeskPv3Col& c : fit.columns) out.push_back({.width = c.width});
  return out;
}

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
  cells->set_margin_start(14);
  cells->set_margin_end(14);
  cells->show();
  return ui::box(ui::sized(cells, -1, 34),
                 BoxStyle{.color = p.surface, .border = Border{1, p.hairline()}});
}

Gtk::Widget* footer(const DeskPv3Fit& fit, const std::vector<Holding>& rows, std::int64_t now) {
  const DeskPalette& p = DeskPalette::of();
  double value = 0, invested = 0, today = 0, profit = 0, total = 0;
  for (const Holding& h : rows) {
    total += h.totalPnl(now);
    if (!h.isOpen() || !h.hasPrice) continue;
    value += h.currentValue();
    invested += h.investment;
    profit += h.unrealisedPnl(now);
    if (!h.isLastClose) today += h.units * h.change;
  }
  auto* cells = Gtk::make_managed<DeskColumnsBox>(widthsOf(fit));
  for (std::size_t i = 0; i < fit.columns.size(); ++i) {
    Gtk::Widget* cell = nullptr;
    switch (fit.columns[i].key) {
      case DeskPv3SortKey::name:
        cell =
            ui::align(ui::text("Total", DeskText::label(p).weight(600)), ui::Alignment::centerLeft);
        break;
      case DeskPv3SortKey::value:
        cell = plain(DeskFormat::whole(value));
        break;
      case DeskPv3SortKey::invested:
        cell = plain(DeskFormat::whole(invested));
        break;
      case DeskPv3SortKey::today:
        cell = plain(deskSignedWhole(today), deskPv3Sign(p, today));
        break;
      case DeskPv3SortKey::profit:
        cell = twoLine(
            deskSignedWhole(profit),
            invested > 0 ? std::optional<std::string>(DeskFormat::percent(profit / invested * 100))
                         : std::nullopt,
            deskPv3Sign(p, profit));
        break;
      case DeskPv3SortKey::total:
        cell = plain(deskSignedWhole(total), deskPv3Sign(p, total));
        break;
      default:
        break;
    }
    if (cell) cells->setCell(i, cell);
  }
  cells->set_margin_start(14);
  cells->set_margin_end(14);
  cells->show();
  return ui::named(
      ui::box(ui::sized(cells, -1, 46),
              BoxStyle{.color = p.isDark ? Color{0xFFFFFF, 0.03} : Color{0x0F172A, 0.03},
                       .radius = Corners::bottom(12)}),
      "holdings-footer");
}

// Keeps a copy of the header row at the top of the page's scroll view while the card's rows
// pass under it. The page lays an overlay over its scroll view; the copy goes there, and goes
// with the header it copies.
void pinToScrollTop(Gtk::Widget* header, Gtk::Widget* copy, Gtk::Widget* card) {
  struct Pin {
    WeakWidgetRef header, copy, card, overlay, scroller;
    sigc::connection scrolled;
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
      if (!h->translate_coordinates(*sw, 0, 0, hx, hy) ||
          !k->translate_coordinates(*sw, 0, 0, kx, ky)) {
        return;
      }
      const int headerHeight = h->get_allocated_height();
      const int cardBottom = ky + k->get_allocated_height();
      if (hy < 0 && cardBottom > headerHeight) {
        c->set_margin_start(std::max(0, hx));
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
  copy->set_no_show_all(true);
  header->signal_map().connect([pin] {
    Gtk::Widget* h = pin->header.get();
    Gtk::Widget* c = pin->copy.get();
    if (h == nullptr || c == nullptr || pin->overlay.get() != nullptr) return;
    Gtk::ScrolledWindow* sw = nullptr;
    for (Gtk::Widget* w = h->get_parent(); w != nullptr; w = w->get_parent()) {
      if (sw == nullptr) sw = dynamic_cast<Gtk::ScrolledWindow*>(w);
      if (auto* ov = dynamic_cast<Gtk::Overlay*>(w); ov != nullptr && sw != nullptr) {
        pin->overlay.reset(ov);
        pin->scroller.reset(sw);
        ov->add_overlay(*c);
        pin->scrolled =
            sw->get_vadjustment()->signal_value_changed().connect([weak = std::weak_ptr<Pin>(pin)] {
              if (auto p = weak.lock()) p->update();
            });
        break;
      }
    }
    Glib::signal_idle().connect_once([pin] { pin->update(); });
  });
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

Gtk::Widget* DeskPv3HoldingsSliver::build(ui::BuildContext& parent) const {
  const DeskPalette& p = DeskPalette::of();
  auto search = this->search ? this->search : std::make_shared<DeskPv3Search>();
  auto onTap = this->onTap;
  auto onAdd = this->onAdd;
  const auto* selected = this->selected;

  Gtk::Widget* title = ui::consumer(parent, [](ui::BuildContext& ctx) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const bool sold = ctx.watch(holdingFilterProvider) == HoldingFilter::sold;
    const auto& visible = ctx.watch(visibleHoldingsProvider);
    return ui::row(
        {ui::text(sold ? "Sold stocks" : "Holdings", DeskText::title(p).size(14), {.maxLines = 1}),
         ui::gap(8), DeskCount{.count = static_cast<long long>(visible.size())}.build()});
  });
  Gtk::Widget* clear = ui::consumer(parent, [search](ui::BuildContext& ctx) -> Gtk::Widget* {
    if (ctx.watch(search->query).empty()) return ui::gap(0);
    return DeskIconButton{.icon = "x",
                          .onPressed =
                              [search] {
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

  Gtk::Widget* body = deskPv3ByWidth(
      [](int width) { return width / 4; },
      [parent, search, onTap, onAdd, selected](int width) mutable -> Gtk::Widget* {
        return ui::consumer(parent, [=](ui::BuildContext& ctx) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const bool sold = ctx.watch(holdingFilterProvider) == HoldingFilter::sold;
          const std::vector<Holding>& visible = ctx.watch(visibleHoldingsProvider);
          const auto& names = ctx.watch(deskPv3StockNamesProvider);
          const PortfolioTotals& totals = ctx.watch(portfolioTotalsProvider);
          const DeskPv3Sort sort = deskPv3ResolveSort(ctx.watch(deskPv3WatchedSortProvider), sold);
          const std::string query = upper(trim(ctx.watch(search->query)));
          const std::optional<std::string> chosen = selected ? ctx.watch(*selected) : std::nullopt;
          const std::int64_t now = DateTime::nowLocal().microsecondsSinceEpoch;
          auto nameOf = [&names](const std::string& s) {
            auto it = names.find(s);
            return it == names.end() ? std::string() : it->second;
          };
          std::vector<Holding> rows;
          for (const Holding& h : visible) {
            if (query.empty() || upper(h.symbol).find(query) != std::string::npos ||
                upper(nameOf(h.symbol)).find(query) != std::string::npos) {
              rows.push_back(h);
            }
          }
          rows = deskPv3SortHoldings(std::move(rows), sort, now);
          const DeskPv3Fit fit =
              deskPv3FitColumns(sold ? deskPv3SoldColumns() : deskPv3OpenColumns(), width - 2);
          Gtk::Widget* head = headerRow(fit, sort, &ctx.container());
          Gtk::Widget* pinned =
              ui::named(headerRow(fit, sort, &ctx.container()), "holdings-pinned-header");
          ui::Children col = {head};
          if (rows.empty()) {
            DeskEmpty empty{.compact = true};
            if (!query.empty() && !visible.empty()) {
              empty.icon = "search";
              empty.title = "No match for \"" + trim(search->query.value()) + "\"";
            } else if (sold) {
              empty.icon = "archive";
              empty.title = "Nothing sold yet";
            } else {
              empty.icon = "briefcase";
              empty.title = "No stocks held";
              empty.actionLabel = "Add transaction";
              empty.onAction = onAdd;
            }
            col.push_back(ui::padding(empty.build(), Insets::symmetric(0, 28)));
          } else {
            std::vector<DeskColumn<Holding>> columns;
            const double marketValue = totals.marketValue;
            for (const DeskPv3Col& c : fit.columns) {
              DeskColumn<Holding> dc{.label = c.label, .width = c.width, .numeric = c.numeric};
              const DeskPv3SortKey key = c.key;
              dc.cell = [key, sold, marketValue, now, nameOf](const Holding& h) -> Gtk::Widget* {
                if (key == DeskPv3SortKey::name) return symbolCell(h, nameOf(h.symbol));
                return sold ? soldCell(key, h, now) : openCell(key, h, marketValue, now);
              };
              columns.push_back(std::move(dc));
            }
            col.push_back(ui::named(DeskTable<Holding>{.columns = std::move(columns),
                                                       .rows = rows,
                                                       .onTap =
                                                           [onTap](const Holding& h) {
                                                             if (onTap) onTap(h.symbol);
                                                           },
                                                       .rowHeight = 48,
                                                       .shrinkWrap = true,
                                                       .isSelected =
                                                           [chosen](const Holding& h) {
                                                             return chosen && *chosen == h.symbol;
                                                           },
                                                       .showHeader = false,
                                                       .hPadding = 14}
                                        .build(),
                                    "holdings-table"));
            if (rows.size() >= 2 && !sold) col.push_back(footer(fit, rows, now));
          }
          (void)p;
          Gtk::Widget* card = ui::column(std::move(col));
          pinToScrollTop(head, pinned, card);
          return card;
        });
      },
      900);

  return ui::box(ui::column({header, body}),
                 BoxStyle{.color = p.surface,
                          .radius = 12,
                          .border = Border{1, p.border},
                          .shadows = p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 1)});
}

}  // namespace veltaro

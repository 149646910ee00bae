#include "app/features/market_views/widgets/desk_stock_quick_view.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/adaptors/track_obj.h>

#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"

namespace veltaro {

namespace {

constexpr const char* kLinkKey = "vx-desk-workspace-link";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void openStock(const std::string& symbol) {
  auto& hooks = DeskStockInspectorHooks::instance();
  if (hooks.openStock) {
    hooks.openStock(symbol);
  } else {
    StockDetailRoute{.symbol = symbol}.push();
  }
}

// Raised by `dy` pixels from the bottom of a bottom-aligned row.
Gtk::Widget* raised(Gtk::Widget* w, int dy) {
  w->set_valign(Gtk::ALIGN_END);
  w->set_margin_bottom(dy);
  return w;
}

}  // namespace

DeskStockInspectorHooks& DeskStockInspectorHooks::instance() {
  static DeskStockInspectorHooks hooks;
  return hooks;
}

namespace {

// The rows of a box of label and value rows, its lines between them and its values' labels.
struct KeyValueParts {
  std::vector<Gtk::Widget*> rows;
  std::vector<Gtk::Widget*> dividers;
  std::vector<Gtk::Label*> values;
};

Gtk::Widget* keyValues(const std::vector<std::pair<std::string, std::string>>& rows,
                       KeyValueParts* parts) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Gtk::Label* value = ui::text(
        rows[i].second, DeskText::base(600, p.text, 13, 1.25, {.tabular = true}), {.maxLines = 1});
    auto* row =
        ui::row({ui::expanded(ui::text(rows[i].first, DeskText::label(p).size(12.5).weight(500),
                                       {.maxLines = 1})),
                 value});
    Gtk::Widget* sized =
        ui::sized(ui::padding(row, Insets::symmetric(12, 0)), -1, i + 1 < rows.size() ? 31 : 32);
    col.push_back(sized);
    if (parts != nullptr) {
      parts->rows.push_back(sized);
      parts->values.push_back(value);
    }
    if (i + 1 < rows.size()) {
      col.push_back(ui::divider({.color = p.hairline()}));
      if (parts != nullptr) parts->dividers.push_back(col.back());
    }
  }
  return ui::box(ui::column(col), Desk::surface(p.neutralFill(), Desk::shape(10)));
}

}  // namespace

Gtk::Widget* deskKeyValues(const std::vector<std::pair<std::string, std::string>>& rows) {
  return keyValues(rows, nullptr);
}

namespace {

// What a shown range bar changes in place.
const char* const kRangeBarKey = "desk-range-bar";
struct RangeBarParts {
  std::shared_ptr<double> position;
  Gtk::Widget* strip;
  Gtk::Label* low;
  Gtk::Label* high;
};

}  // namespace

Gtk::Widget* DeskRangeBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The marker's place, which `showIn` moves.
  auto t = std::make_shared<double>(deskRangePosition(low, high, value));
  const Color from = p.loss.withOpacityFactor(0.7), to = p.gain.withOpacityFactor(0.7);
  const Color ring = p.text, inside = p.surface;
  auto* strip = ui::paint(
      [t, from, to, ring, inside](const auto& cr, double w, double h) {
        const double cy = h / 2;
        auto grad = Cairo::LinearGradient::create(0, 0, w, 0);
        grad->add_color_stop_rgba(0, from.red() / 255.0, from.green() / 255.0, from.blue() / 255.0,
                                  from.alpha);
        grad->add_color_stop_rgba(1, to.red() / 255.0, to.green() / 255.0, to.blue() / 255.0,
                                  to.alpha);
        cr->set_source(grad);
        const double r = 2;
        cr->begin_new_sub_path();
        cr->arc(w - r, cy - 2 + r, r, -M_PI / 2, 0);
        cr->arc(w - r, cy + 2 - r, r, 0, M_PI / 2);
        cr->arc(r, cy + 2 - r, r, M_PI / 2, M_PI);
        cr->arc(r, cy - 2 + r, r, M_PI, 3 * M_PI / 2);
        cr->close_path();
        cr->fill();
        const double x = (w - 10) * *t + 5;
        cr->set_source_rgba(inside.red() / 255.0, inside.green() / 255.0, inside.blue() / 255.0, 1);
        // A 10 px marker whose 2 px ring lies inside its edge.
        cr->arc(x, cy, 5, 0, 2 * M_PI);
        cr->fill();
        cr->set_source_rgba(ring.red() / 255.0, ring.green() / 255.0, ring.blue() / 255.0, 1);
        cr->set_line_width(2);
        cr->arc(x, cy, 4, 0, 2 * M_PI);
        cr->stroke();
      },
      {.height = 12});
  auto* lowText = ui::text(DeskFormat::price(low), DeskText::numberSmall(p));
  auto* highText = ui::text(DeskFormat::price(high), DeskText::numberSmall(p));
  Gtk::Widget* bar = ui::column({
      ui::text(label, DeskText::overline(p), {.maxLines = 1}),
      ui::gap(8),
      strip,
      ui::gap(6),
      ui::row({lowText, ui::spacer(), highText}),
  });
  g_object_set_data_full(G_OBJECT(bar->gobj()), kRangeBarKey,
                         new RangeBarParts{t, strip, lowText, highText},
                         [](gpointer parts) { delete static_cast<RangeBarParts*>(parts); });
  return bar;
}

bool DeskRangeBar::showIn(Gtk::Widget& shown) const {
  auto* parts =
      static_cast<RangeBarParts*>(g_object_get_data(G_OBJECT(shown.gobj()), kRangeBarKey));
  if (parts == nullptr) return false;
  const double t = deskRangePosition(low, high, value);
  if (*parts->position != t) {
    *parts->position = t;
    parts->strip->queue_draw();
  }
  ui::setText(parts->low, DeskFormat::price(low));
  ui::setText(parts->high, DeskFormat::price(high));
  return true;
}

namespace {

// The dialog `widget` is shown in (the top one of its page's overlay), or none.
ui::ModalRef modalAround(Gtk::Widget* widget) {
  ui::OverlayLayer* layer = widget != nullptr ? overlayLayerOf(widget) : nullptr;
  if (layer == nullptr) return {};
  const ui::ModalRef top = layer->topModal();
  Gtk::Widget* surface = top.surface();
  if (surface == nullptr || (widget != surface && !widget->is_ancestor(*surface))) return {};
  return top;
}

}  // namespace

namespace {

// What a quick view shows now, kept on its scroller: the stock it follows (its parts watch it),
// what its buttons act on when pressed and the slot of the page's own block.
const char* const kQuickViewKey = "desk-quick-view";
struct QuickViewState {
  std::shared_ptr<ui::Observable<std::string>> symbol =
      std::make_shared<ui::Observable<std::string>>();
  std::string name;  // the stock's display name, as shown
  double ltp = 0;    // the price shown: an alert starts from it
  bool closes = false;
  Gtk::Box* own = nullptr;  // holds the page's block and its title
  Gtk::Widget* extra = nullptr;
};

// The page's block under its title, or nothing.
Gtk::Widget* ownBlock(Gtk::Widget* extra, const std::optional<std::string>& title) {
  if (extra == nullptr) return nullptr;
  const DeskPalette& p = DeskPalette::of();
  ui::Children blocks{ui::gap(16)};
  if (title) {
    blocks.push_back(ui::text(*title, DeskText::overline(p)));
    blocks.push_back(ui::gap(8));
  }
  blocks.push_back(extra);
  return ui::column(blocks);
}

// Once on screen, and again for each stock it shows after, the inspected symbol goes to the
// workspace pane around it, after the frame (dropped if the view is gone by then).
void publishWhenShown(Gtk::Widget* scroller, const std::string& symbol) {
  Glib::signal_idle().connect_once(sigc::track_obj(
      [scroller, symbol] {
        if (scroller->get_mapped()) DeskWorkspaceLink::publish(scroller, symbol);
      },
      *scroller));
}

// The key figures shown, by name: a stock without one of them hides its row.
const std::vector<std::string>& keyFigureNames() {
  static const std::vector<std::string> names = [] {
    StockModel s;
    s.totalTrades = 0;
    std::vector<std::string> out;
    for (const auto& [name, value] : deskStockKeyValues(s)) out.push_back(name);
    return out;
  }();
  return names;
}

}  // namespace

Gtk::Widget* DeskStockQuickView::build(ui::BuildContext& ctx) const {
  auto state = std::make_shared<QuickViewState>();
  state->symbol->set(symbol);
  state->closes = static_cast<bool>(onClose);
  const auto of = state->symbol;
  const auto close = onClose;
  // The scroll container stays, and so do the parts inside it as the stock they show changes:
  // a new stock or price shows in the texts, figures and colours shown. Only a part that comes or
  // goes is built (the price once the stock is known, the live dot as the market opens).
  struct Quote {
    std::string symbol;
    bool known = false;
    std::string name;
    double ltp = 0;
    double change = 0;
    double changePercent = 0;
    bool open = false;
    std::string sector;
    bool operator==(const Quote&) const = default;
    bool sameShape(const Quote& o) const {
      return known == o.known && name.empty() == o.name.empty() && open == o.open &&
             sector.empty() == o.sector.empty();
    }
  };
  struct Shown {
    Quote quote;
    Gtk::Widget* badge = nullptr;
    Gtk::Label* symbol = nullptr;
    Gtk::Label* name = nullptr;
    Gtk::Widget* price = nullptr;
    Gtk::Widget* change = nullptr;
    Gtk::Widget* pill = nullptr;
    Gtk::Label* sector = nullptr;
  };
  auto shown = std::make_shared<Shown>();
  auto priceStyle = [] { return DeskText::numberLarge(DeskPalette::of()).size(24); };
  auto changeStyle = [](double change) {
    const DeskPalette& p = DeskPalette::of();
    return DeskText::number(p).color(p.change(change));
  };
  ProviderContainer* container = ctx.hasContainer() ? &ctx.container() : nullptr;
  auto* top = ui::viewRegion(
      ctx,
      [of](ui::BuildContext& c) {
        const auto& hooks = DeskStockInspectorHooks::instance();
        const std::string sym = c.watch(*of);
        const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(sym));
        Quote q{.symbol = sym, .name = deskStockDisplayName(stock)};
        if (stock) {
          q.known = true;
          q.ltp = stock->ltp;
          q.change = stock->change;
          q.changePercent = stock->changePercent;
          q.open = hooks.marketOpen ? hooks.marketOpen(c)
                                    : isMarketOpen(c.watch(marketSummaryStreamProvider));
          q.sector = stock->sectorName;
        }
        return q;
      },
      [close, state, shown, priceStyle](const Quote& q) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        *shown = Shown{.quote = q};
        state->name = q.name;
        state->ltp = q.ltp;

        shown->badge = DeskSymbolBadge{.symbol = q.symbol, .size = 36}.build();
        ui::Children head{shown->badge, ui::gap(10)};
        shown->symbol = ui::text(q.symbol, DeskText::h2(p), {.maxLines = 1});
        ui::Children names{shown->symbol};
        // One line, cut with an ellipsis: the stock page shows it whole.
        if (!q.name.empty()) {
          shown->name = ui::text(q.name, DeskText::caption(p), {.maxLines = 1});
          names.push_back(ui::named(shown->name, "quick-view-name"));
        }
        head.push_back(ui::expanded(ui::column(names)));
        if (close) {
          head.push_back(DeskIconButton{.icon = desk_icons::kClose,
                                        .onPressed = close,
                                        .tooltip = "Close",
                                        .size = 28,
                                        .iconSize = 15}
                             .build());
        }
        ui::Children col{ui::row(head), ui::gap(14)};

        if (!q.known) {
          col.push_back(DeskSkeleton{.width = 160, .height = 24, .radius = 6}.build());
        } else {
          // The price keeps its whole width in a narrow place; the name gives way.
          shown->price = ui::figureText(DeskFormat::price(q.ltp), priceStyle());
          shown->change = DeskChangeText{.value = q.change}.build();
          shown->pill = DeskChangePill{.value = q.changePercent, .showArrow = true}.build();
          col.push_back(ui::row({shown->price, ui::gap(10), raised(shown->change, 3), ui::gap(8),
                                 raised(shown->pill, 2)},
                                {.cross = ui::CrossAxis::end}));
          ui::Children meta;
          if (q.open) {
            meta.push_back(
                ui::named(DeskLiveDot{.color = p.gain, .size = 5}.build(), "quick-view-live"));
            meta.push_back(ui::gap(4));
          }
          if (!q.sector.empty()) {
            shown->sector =
                ui::text(deskSectorName(q.sector), DeskText::caption(p), {.maxLines = 1});
            meta.push_back(ui::expanded(shown->sector));
          }
          if (!meta.empty()) {
            col.push_back(ui::gap(4));
            col.push_back(ui::row(meta));
          }
        }
        return ui::column(col);
      },
      [state, shown, priceStyle, changeStyle](Gtk::Widget&, const Quote& q) {
        const Quote& was = shown->quote;
        if (!was.sameShape(q) || shown->badge == nullptr || shown->symbol == nullptr) return false;
        if (q.symbol != was.symbol &&
            !DeskSymbolBadge{.symbol = q.symbol, .size = 36}.update(*shown->badge)) {
          return false;
        }
        if (q.known &&
            (shown->price == nullptr || shown->change == nullptr || shown->pill == nullptr ||
             !DeskChangePill{.value = q.changePercent, .showArrow = true}.update(*shown->pill) ||
             !deskShowFigure(*shown->price, DeskFormat::price(q.ltp), priceStyle()) ||
             !deskShowFigure(*shown->change, DeskFormat::signedValue(q.change),
                             changeStyle(q.change)))) {
          return false;
        }
        ui::setText(shown->symbol, q.symbol);
        if (shown->name != nullptr) ui::setText(shown->name, q.name);
        if (shown->sector != nullptr) ui::setText(shown->sector, deskSectorName(q.sector));
        shown->quote = q;
        state->name = q.name;
        state->ltp = q.ltp;
        return true;
      });

  const auto& hooks = DeskStockInspectorHooks::instance();
  auto openButton = std::make_shared<Gtk::Widget*>(nullptr);
  *openButton = DeskButton{.label = "Open stock",
                           .onPressed =
                               [of, openButton] {
                                 // A quick look in a dialog goes with it, so the page it
                                 // opened is not left under it.
                                 const ui::ModalRef around = modalAround(*openButton);
                                 openStock(of->value());
                                 if (around.isOpen()) around.close();
                               },
                           .icon = desk_icons::kOpen,
                           .primary = true,
                           .compact = true}
                    .build();
  ui::Children actions{ui::expanded(*openButton)};
  if (hooks.onWatchlist && hooks.toggleWatchlist && container != nullptr) {
    // Its mark follows the stock shown; a press acts on the stock shown then.
    actions.push_back(ui::gap(6));
    actions.push_back(ui::viewRegion(
        ctx,
        [of](ui::BuildContext& c) {
          const auto& hooks = DeskStockInspectorHooks::instance();
          return hooks.onWatchlist && hooks.onWatchlist(c, upper(c.watch(*of)));
        },
        [container, state](const bool& saved) -> Gtk::Widget* {
          auto toggle = DeskStockInspectorHooks::instance().toggleWatchlist;
          auto self = std::make_shared<Gtk::Widget*>(nullptr);
          auto* button =
              DeskIconButton{.icon = desk_icons::kWatchlist,
                             .onPressed =
                                 [toggle, container, self, state] {
                                   toggle(*container, *self, state->name, state->symbol->value());
                                 },
                             .tooltip = saved ? "Remove from watchlist" : "Add to watchlist",
                             .size = 34,
                             .iconSize = 17,
                             .active = saved}
                  .build();
          ui::named(button, "quick-view-watchlist");
          *self = button;
          return button;
        }));
  }
  if (hooks.openPriceAlert && container != nullptr) {
    auto open = hooks.openPriceAlert;
    auto self = std::make_shared<Gtk::Widget*>(nullptr);
    // The price shown when pressed: the figures change in place.
    auto* button = DeskIconButton{.icon = desk_icons::kPriceAlert,
                                  .onPressed =
                                      [open, container, self, state] {
                                        open(*container, *self, state->name, state->symbol->value(),
                                             state->ltp);
                                      },
                                  .tooltip = "Set a price alert",
                                  .size = 34,
                                  .iconSize = 17}
                       .build();
    ui::named(button, "quick-view-price-alert");
    *self = button;
    actions.push_back(ui::gap(4));
    actions.push_back(button);
  }
  ui::Children blocks{top, ui::gap(14), ui::row(actions)};
  if (hooks.chart) {
    ui::BuildContext c = ctx;
    blocks.push_back(ui::gap(16));
    blocks.push_back(hooks.chart(c, of));
  }
  // The page's own block sits between two regions, so that their rebuilds leave it alone.
  state->own = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  state->own->show();
  state->extra = extra;
  if (Gtk::Widget* own = ownBlock(extra, extraTitle)) state->own->pack_start(*own, false, false);
  blocks.push_back(state->own);
  // The key figures and the 52-week range: new values show in the rows and bar shown. Every
  // figure has its row, hidden while the stock has no such figure, and the bar is hidden while
  // the stock has no range.
  struct Figures {
    std::optional<std::vector<std::pair<std::string, std::string>>> rows;  // none: no stock
    std::optional<DeskRangeBar> range;
    bool operator==(const Figures& o) const {
      auto sameRange = [](const std::optional<DeskRangeBar>& a,
                          const std::optional<DeskRangeBar>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->low == b->low && a->high == b->high && a->value == b->value));
      };
      return rows == o.rows && sameRange(range, o.range);
    }
  };
  struct FiguresShown {
    KeyValueParts parts;  // a row for each of `keyFigureNames`
    Gtk::Widget* range = nullptr;
    Gtk::Widget* rangeGap = nullptr;
  };
  auto figuresShown = std::make_shared<FiguresShown>();
  // Shows `f` in the rows and bar shown; false when it has a figure they have no row for.
  auto showFigures = [figuresShown](const Figures& f) {
    FiguresShown& s = *figuresShown;
    const auto& names = keyFigureNames();
    if (!f.rows || s.range == nullptr || s.parts.rows.size() != names.size()) return false;
    std::vector<const std::string*> values(names.size(), nullptr);
    for (const auto& [name, value] : *f.rows) {
      auto at = std::find(names.begin(), names.end(), name);
      if (at == names.end()) return false;
      values[static_cast<std::size_t>(at - names.begin())] = &value;
    }
    if (f.range && !f.range->showIn(*s.range)) return false;
    s.range->set_visible(f.range.has_value());
    s.rangeGap->set_visible(f.range.has_value());
    std::size_t last = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (values[i] != nullptr) last = i;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      s.parts.rows[i]->set_visible(values[i] != nullptr);
      if (values[i] != nullptr) ui::setText(s.parts.values[i], *values[i]);
      // The last row shown is a pixel taller and has no line under it.
      s.parts.rows[i]->set_size_request(-1, i == last ? 32 : 31);
      if (i < s.parts.dividers.size())
        s.parts.dividers[i]->set_visible(values[i] != nullptr && i < last);
    }
    return true;
  };
  blocks.push_back(ui::viewRegion(
      ctx,
      [of](ui::BuildContext& c) {
        const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(c.watch(*of)));
        Figures f;
        if (!stock) return f;
        f.rows = deskStockKeyValues(*stock);
        if (deskShowsYearRange(*stock)) {
          f.range = DeskRangeBar{.label = "52W range",
                                 .low = *stock->fiftyTwoWeekLow,
                                 .high = *stock->fiftyTwoWeekHigh,
                                 .value = stock->ltp};
        }
        return f;
      },
      [figuresShown, showFigures](const Figures& f) -> Gtk::Widget* {
        *figuresShown = FiguresShown{};
        if (!f.rows) return ui::column({});
        std::vector<std::pair<std::string, std::string>> all;
        for (const std::string& name : keyFigureNames()) all.emplace_back(name, "");
        Gtk::Widget* values = keyValues(all, &figuresShown->parts);
        figuresShown->range = (f.range ? *f.range : DeskRangeBar{.label = "52W range"}).build();
        figuresShown->rangeGap = ui::gap(14);
        Gtk::Widget* column =
            ui::column({ui::gap(16), values, figuresShown->rangeGap, figuresShown->range});
        if (!showFigures(f)) {
          // A figure without its row: the figures as they are.
          ui::discardNow(column);
          *figuresShown = FiguresShown{};
          ui::Children col{ui::gap(16), deskKeyValues(*f.rows)};
          if (f.range) col.insert(col.end(), {ui::gap(14), f.range->build()});
          return ui::column(col);
        }
        return column;
      },
      [showFigures](Gtk::Widget&, const Figures& f) { return showFigures(f); }));
  auto* scroller = ui::scroll(ui::padding(ui::column(blocks), Insets::only(14, 16, 20, 16)));
  // It fills its pane and, where it is not given the height, shows all of its content.
  scroller->set_vexpand(true);
  if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller))
    sw->set_propagate_natural_height(true);
  g_object_set_data_full(
      G_OBJECT(scroller->gobj()), kQuickViewKey, new std::shared_ptr<QuickViewState>(state),
      [](gpointer kept) { delete static_cast<std::shared_ptr<QuickViewState>*>(kept); });
  // Once on screen (and again whenever a new inspector replaces this one), the inspected symbol
  // goes to the workspace pane around it, after the frame.
  auto published = std::make_shared<bool>(false);
  scroller->signal_map().connect([scroller, of, published] {
    if (*published) return;
    *published = true;
    publishWhenShown(scroller, of->value());
  });
  return scroller;
}

bool DeskStockQuickView::showIn(Gtk::Widget& shown) const {
  auto* kept = static_cast<std::shared_ptr<QuickViewState>*>(
      g_object_get_data(G_OBJECT(shown.gobj()), kQuickViewKey));
  if (kept == nullptr || (*kept)->closes != static_cast<bool>(onClose)) return false;
  QuickViewState& state = **kept;
  // The page's block: kept when it is the one shown (with its title), else shown in the one shown
  // where it has its shape, else in its place.
  if (extra != state.extra || extra == nullptr) {
    std::vector<Gtk::Widget*> had = state.own->get_children();
    Gtk::Widget* fresh = ownBlock(extra, extraTitle);
    if (had.empty() || fresh == nullptr || !ui::patchAndFree(*had.front(), fresh)) {
      for (Gtk::Widget* w : had) ui::discard(w);
      if (fresh != nullptr) state.own->pack_start(*fresh, false, false);
      state.extra = extra;
    } else {
      // The fresh block went into the one shown; the one shown is what stays.
      state.extra = nullptr;
    }
  }
  if (state.symbol->value() != symbol) {
    state.symbol->set(symbol);
    if (shown.get_mapped()) publishWhenShown(&shown, symbol);
  }
  return true;
}

Gtk::Widget* DeskHeldQuickView::in(const ui::BuildContext& c, const DeskStockQuickView& view) {
  ui::BuildContext ctx = c;
  Gtk::Widget* kept = shown_.get();
  if (kept != nullptr && kept->get_parent() == c.region() && !ui::discardedTree(*kept) &&
      view.showIn(*kept)) {
    return kept;
  }
  Gtk::Widget* built = view.build(ctx);
  shown_.set(built);
  return built;
}

Gtk::Widget* DeskStockQuoteStrip::build(ui::BuildContext& ctx) const {
  const std::string sym = symbol;
  // A new price shows in the figures shown; another name, or a stock found or lost, builds it
  // again.
  struct Quote {
    bool known = false;
    std::string name;
    double ltp = 0;
    double changePercent = 0;
    bool operator==(const Quote&) const = default;
  };
  struct Shown {
    Quote quote;
    Gtk::Widget* price = nullptr;
    Gtk::Widget* pill = nullptr;
  };
  auto shown = std::make_shared<Shown>();
  auto priceStyle = [] { return DeskText::number(DeskPalette::of()).size(14); };
  return ui::viewRegion(
      ctx,
      [sym](ui::BuildContext& c) {
        const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(sym));
        Quote q{.known = stock.has_value(), .name = deskStockDisplayName(stock)};
        if (stock) {
          q.ltp = stock->ltp;
          q.changePercent = stock->changePercent;
        }
        return q;
      },
      [sym, shown, priceStyle](const Quote& q) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        *shown = Shown{.quote = q};
        ui::Children names{ui::text(sym, DeskText::title(p), {.maxLines = 1})};
        if (!q.name.empty()) {
          names.push_back(ui::text(q.name, DeskText::caption(p), {.maxLines = 1}));
        }
        ui::Children row{DeskSymbolBadge{.symbol = sym, .size = 32}.build(), ui::gap(12),
                         ui::expanded(ui::column(names))};
        if (q.known) {
          // The price keeps its whole width in a narrow place; the name gives way.
          shown->price = ui::figureText(DeskFormat::price(q.ltp), priceStyle());
          shown->pill = DeskChangePill{.value = q.changePercent, .showArrow = true}.build();
          row.push_back(ui::gap(12));
          row.push_back(shown->price);
          row.push_back(ui::gap(10));
          row.push_back(shown->pill);
        }
        row.push_back(ui::gap(10));
        row.push_back(ui::icon(desk_icons::kViewAll, 16, p.textMuted));
        auto* hover = deskHover(ui::row(row), {.onTap = [sym] { openStock(sym); },
                                               .borderRadius = 12,
                                               .padding = Insets::symmetric(12, 10)});
        return ui::box(hover, Desk::surface(p.surface, Desk::shape(12, Border{1, p.border})));
      },
      [shown, priceStyle](Gtk::Widget&, const Quote& q) {
        if (!q.known || !shown->quote.known || q.name != shown->quote.name ||
            shown->price == nullptr || shown->pill == nullptr ||
            !DeskChangePill{.value = q.changePercent, .showArrow = true}.update(*shown->pill) ||
            !deskShowFigure(*shown->price, DeskFormat::price(q.ltp), priceStyle())) {
          return false;
        }
        shown->quote = q;
        return true;
      });
}

namespace {

// A link target's listener.
struct LinkTarget {
  DeskWorkspaceLink::Listener listener;
};

}  // namespace

DeskWorkspaceAmbient& deskWorkspaceAmbient() {
  static DeskWorkspaceAmbient slot;
  return slot;
}

void DeskWorkspaceLink::attach(Gtk::Widget* pane, Listener listener) {
  g_object_set_data_full(G_OBJECT(pane->gobj()), kLinkKey,
                         new LinkTarget{.listener = std::move(listener)},
                         [](gpointer d) { delete static_cast<LinkTarget*>(d); });
}

// Every symbol goes on, the one handed on last too: a linked chart moved by hand since then
// follows the stock opened again.
void DeskWorkspaceLink::publish(Gtk::Widget* context, const std::string& symbol) {
  if (symbol.empty() || context == nullptr) return;
  for (Gtk::Widget* w = context; w != nullptr; w = w->get_parent()) {
    if (auto* target = static_cast<LinkTarget*>(g_object_get_data(G_OBJECT(w->gobj()), kLinkKey))) {
      if (!target->listener) return;
      // The call may replace the pane's link (or take the pane away).
      auto listener = target->listener;
      listener(symbol);
      return;
    }
  }
  // Outside every pane only a sheet, dialog or menu over the workspace page hands its symbol on.
  // The call may replace the slot's publisher.
  auto ambient = deskWorkspaceAmbient().publisher();
  if (!ambient || !*ambient || !ui::onModal(context)) return;
  (*ambient)(symbol);
}

}  // namespace veltaro

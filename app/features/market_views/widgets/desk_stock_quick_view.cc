#include "app/features/market_views/widgets/desk_stock_quick_view.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/adaptors/track_obj.h>

#include <gtkmm/label.h>
#include <cmath>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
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

// The labels under `root`, in tree order.
std::vector<Gtk::Label*> labelsIn(Gtk::Widget* root) {
  std::vector<Gtk::Label*> out;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w)) out.push_back(label);
    for (Gtk::Widget* child : deskChildren(w)) walk(*child);
  };
  walk(*root);
  return out;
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

Gtk::Widget* deskKeyValues(const std::vector<std::pair<std::string, std::string>>& rows) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* row =
        ui::row({ui::expanded(ui::text(rows[i].first, DeskText::label(p).size(12.5).weight(500),
                                       {.maxLines = 1})),
                 ui::text(rows[i].second, DeskText::base(600, p.text, 13, 1.25, {.tabular = true}),
                          {.maxLines = 1})});
    col.push_back(
        ui::sized(ui::padding(row, Insets::symmetric(12, 0)), -1, i + 1 < rows.size() ? 31 : 32));
    if (i + 1 < rows.size()) col.push_back(ui::divider({.color = p.hairline()}));
  }
  return ui::box(ui::column(col), Desk::surface(p.neutralFill(), Desk::shape(10)));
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
        cr->arc(x, cy, 5, 0, 2 * M_PI);
        cr->fill_preserve();
        cr->set_source_rgba(ring.red() / 255.0, ring.green() / 255.0, ring.blue() / 255.0, 1);
        cr->set_line_width(2);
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

Gtk::Widget* DeskStockQuickView::build(ui::BuildContext& ctx) const {
  const std::string sym = symbol;
  Gtk::Widget* extraWidget = extra;
  const auto title = extraTitle;
  const auto close = onClose;
  // The scroll container stays; the region inside it follows the live stock: a new price shows
  // in the figures shown, and the rest (the chart below them) stays. Another name, sector,
  // market state or watchlist mark builds it again.
  struct Quote {
    bool known = false;
    std::string name;
    double ltp = 0;
    double change = 0;
    double changePercent = 0;
    bool open = false;
    std::string sector;
    bool saved = false;
    bool operator==(const Quote&) const = default;
    bool sameFrame(const Quote& o) const {
      return known == o.known && name == o.name && open == o.open && sector == o.sector &&
             saved == o.saved;
    }
  };
  struct Shown {
    Quote quote;
    Gtk::Widget* price = nullptr;
    Gtk::Widget* change = nullptr;
    Gtk::Widget* pill = nullptr;
    std::shared_ptr<double> alertPrice = std::make_shared<double>(0);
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
      [sym](ui::BuildContext& c) {
        const auto& hooks = DeskStockInspectorHooks::instance();
        const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(sym));
        Quote q{.name = deskStockDisplayName(stock)};
        if (stock) {
          q.known = true;
          q.ltp = stock->ltp;
          q.change = stock->change;
          q.changePercent = stock->changePercent;
          q.open = hooks.marketOpen ? hooks.marketOpen(c)
                                    : isMarketOpen(c.watch(marketSummaryStreamProvider));
          q.sector = stock->sectorName;
        }
        if (hooks.onWatchlist && hooks.toggleWatchlist && c.hasContainer()) {
          q.saved = hooks.onWatchlist(c, upper(sym));
        }
        return q;
      },
      [sym, close, ctx, container, shown, priceStyle](const Quote& q) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        const auto& hooks = DeskStockInspectorHooks::instance();
        ui::BuildContext c = ctx;
        const std::string& name = q.name;
        shown->quote = q;
        shown->price = shown->change = shown->pill = nullptr;
        *shown->alertPrice = q.ltp;

        ui::Children head{DeskSymbolBadge{.symbol = sym, .size = 36}.build(), ui::gap(10)};
        ui::Children names{ui::text(sym, DeskText::h2(p), {.maxLines = 1})};
        // One line, cut with an ellipsis: the stock page shows it whole.
        if (!name.empty()) {
          names.push_back(
              ui::named(ui::text(name, DeskText::caption(p), {.maxLines = 1}), "quick-view-name"));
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
          shown->price = ui::text(DeskFormat::price(q.ltp), priceStyle(), {.maxLines = 1});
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
            meta.push_back(ui::expanded(
                ui::text(deskSectorName(q.sector), DeskText::caption(p), {.maxLines = 1})));
          }
          if (!meta.empty()) {
            col.push_back(ui::gap(4));
            col.push_back(ui::row(meta));
          }
        }
        col.push_back(ui::gap(14));

        auto openButton = std::make_shared<Gtk::Widget*>(nullptr);
        *openButton = DeskButton{.label = "Open stock",
                                 .onPressed =
                                     [sym, openButton] {
                                       // A quick look in a dialog goes with it, so the page it
                                       // opened is not left under it.
                                       const ui::ModalRef around = modalAround(*openButton);
                                       openStock(sym);
                                       if (around.isOpen()) around.close();
                                     },
                                 .icon = desk_icons::kOpen,
                                 .primary = true,
                                 .compact = true}
                          .build();
        ui::Children actions{ui::expanded(*openButton)};
        if (hooks.onWatchlist && hooks.toggleWatchlist && container != nullptr) {
          auto toggle = hooks.toggleWatchlist;
          auto self = std::make_shared<Gtk::Widget*>(nullptr);
          auto* button =
              DeskIconButton{.icon = desk_icons::kWatchlist,
                             .onPressed = [toggle, container, self, name,
                                           sym] { toggle(*container, *self, name, sym); },
                             .tooltip = q.saved ? "Remove from watchlist" : "Add to watchlist",
                             .size = 34,
                             .iconSize = 17,
                             .active = q.saved}
                  .build();
          ui::named(button, "quick-view-watchlist");
          *self = button;
          actions.push_back(ui::gap(6));
          actions.push_back(button);
        }
        if (hooks.openPriceAlert && container != nullptr) {
          auto open = hooks.openPriceAlert;
          auto self = std::make_shared<Gtk::Widget*>(nullptr);
          // The price when pressed: the figures change in place.
          auto* button =
              DeskIconButton{.icon = desk_icons::kPriceAlert,
                             .onPressed =
                                 [open, container, self, name, sym, price = shown->alertPrice] {
                                   open(*container, *self, name, sym, *price);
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
        col.push_back(ui::row(actions));

        if (hooks.chart) {
          col.push_back(ui::gap(16));
          col.push_back(hooks.chart(c, sym));
        }
        return ui::column(col);
      },
      [shown, priceStyle, changeStyle](Gtk::Widget&, const Quote& q) {
        if (!shown->quote.sameFrame(q) || !q.known || shown->price == nullptr ||
            shown->change == nullptr || shown->pill == nullptr) {
          return false;
        }
        if (!DeskChangePill{.value = q.changePercent, .showArrow = true}.update(*shown->pill) ||
            !deskShowFigure(*shown->price, DeskFormat::price(q.ltp), priceStyle()) ||
            !deskShowFigure(*shown->change, DeskFormat::signedValue(q.change),
                            changeStyle(q.change))) {
          return false;
        }
        shown->quote = q;
        *shown->alertPrice = q.ltp;
        return true;
      });
  // The page's own block sits between two regions, so that their rebuilds leave
  // it alone.
  ui::Children blocks{top};
  if (extraWidget != nullptr) {
    const DeskPalette& p = DeskPalette::of();
    blocks.push_back(ui::gap(16));
    if (title) {
      blocks.push_back(ui::text(*title, DeskText::overline(p)));
      blocks.push_back(ui::gap(8));
    }
    blocks.push_back(extraWidget);
  }
  // The key figures and the 52-week range: new values show in the rows and bar shown.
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
    Figures figures;
    std::vector<Gtk::Label*> labels;  // each row's name and value, in order
    Gtk::Widget* range = nullptr;
  };
  auto figuresShown = std::make_shared<FiguresShown>();
  blocks.push_back(ui::viewRegion(
      ctx,
      [sym](ui::BuildContext& c) {
        const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(sym));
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
      [figuresShown](const Figures& f) -> Gtk::Widget* {
        *figuresShown = FiguresShown{.figures = f};
        if (!f.rows) return ui::column({});
        Gtk::Widget* values = deskKeyValues(*f.rows);
        figuresShown->labels = labelsIn(values);
        ui::Children col{ui::gap(16), values};
        if (f.range) {
          figuresShown->range = f.range->build();
          col.push_back(ui::gap(14));
          col.push_back(figuresShown->range);
        }
        return ui::column(col);
      },
      [figuresShown](Gtk::Widget&, const Figures& f) {
        FiguresShown& s = *figuresShown;
        if (!f.rows || !s.figures.rows || f.rows->size() != s.figures.rows->size() ||
            s.labels.size() != 2 * f.rows->size() ||
            f.range.has_value() != s.figures.range.has_value()) {
          return false;
        }
        for (std::size_t i = 0; i < f.rows->size(); ++i) {
          if ((*f.rows)[i].first != (*s.figures.rows)[i].first) return false;
        }
        if (f.range && (s.range == nullptr || !f.range->showIn(*s.range))) return false;
        for (std::size_t i = 0; i < f.rows->size(); ++i) {
          ui::setText(s.labels[2 * i + 1], (*f.rows)[i].second);
        }
        s.figures = f;
        return true;
      }));
  auto* scroller = ui::scroll(ui::padding(ui::column(blocks), Insets::only(14, 16, 20, 16)));
  // It fills its pane and, where it is not given the height, shows all of its content.
  scroller->set_vexpand(true);
  if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller))
    sw->set_propagate_natural_height(true);
  // Once on screen (and again whenever a new inspector replaces this one), the
  // inspected symbol goes to the workspace pane around it, after the frame.
  auto published = std::make_shared<bool>(false);
  scroller->signal_map().connect([scroller, sym, published] {
    if (*published) return;
    *published = true;
    // Dropped if the inspector is gone by then.
    Glib::signal_idle().connect_once(sigc::track_obj(
        [scroller, sym] {
          if (scroller->get_mapped()) DeskWorkspaceLink::publish(scroller, sym);
        },
        *scroller));
  });
  return scroller;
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
          shown->price = ui::text(DeskFormat::price(q.ltp), priceStyle(), {.maxLines = 1});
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

// The open workspace page's publisher.
static DeskWorkspaceLink::Ambient& ambientSlot() {
  static DeskWorkspaceLink::Ambient slot;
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
  if (!ambientSlot() || !*ambientSlot() || !ui::onModal(context)) return;
  auto ambient = ambientSlot();  // the call may replace the slot
  (*ambient)(symbol);
}

void DeskWorkspaceLink::setAmbient(Ambient ambient) {
  ambientSlot() = std::move(ambient);
}

void DeskWorkspaceLink::clearAmbient(const Ambient& ambient) {
  if (ambientSlot() == ambient) ambientSlot() = nullptr;
}

}  // namespace veltaro

#include "app/features/market/widgets/desk_stock_quick_view.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/adaptors/track_obj.h>

#include <gtkmm/label.h>
#include <cmath>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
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

Gtk::Widget* DeskStockQuickView::build(ui::BuildContext& ctx) const {
  const std::string sym = symbol;
  Gtk::Widget* extraWidget = extra;
  const auto title = extraTitle;
  const auto close = onClose;
  // The scroll container stays; the region inside it follows the live stock.
  auto* top = ui::consumer(ctx, [sym, close](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    const auto& hooks = DeskStockInspectorHooks::instance();
    const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(sym));
    const std::string name = deskStockDisplayName(stock);

    ui::Children head{DeskSymbolBadge{.symbol = sym, .size = 36}.build(), ui::gap(10)};
    ui::Children names{ui::text(sym, DeskText::h2(p), {.maxLines = 1})};
    if (!name.empty()) names.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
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

    if (!stock) {
      col.push_back(DeskSkeleton{.width = 160, .height = 24, .radius = 6}.build());
    } else {
      col.push_back(ui::row(
          {ui::text(DeskFormat::price(stock->ltp), DeskText::numberLarge(p).size(24),
                    {.maxLines = 1}),
           ui::gap(10), raised(DeskChangeText{.value = stock->change}.build(), 3), ui::gap(8),
           raised(DeskChangePill{.value = stock->changePercent, .showArrow = true}.build(), 2)},
          {.cross = ui::CrossAxis::end}));
      ui::Children meta;
      const bool open = hooks.marketOpen ? hooks.marketOpen(c)
                                         : isMarketOpen(c.watch(marketSummaryStreamProvider));
      if (open) {
        meta.push_back(
            ui::named(DeskLiveDot{.color = p.gain, .size = 5}.build(), "quick-view-live"));
        meta.push_back(ui::gap(4));
      }
      if (!stock->sectorName.empty()) {
        meta.push_back(ui::expanded(
            ui::text(deskSectorName(stock->sectorName), DeskText::caption(p), {.maxLines = 1})));
      }
      if (!meta.empty()) {
        col.push_back(ui::gap(4));
        col.push_back(ui::row(meta));
      }
    }
    col.push_back(ui::gap(14));

    ui::Children actions{ui::expanded(DeskButton{.label = "Open stock",
                                                 .onPressed = [sym] { openStock(sym); },
                                                 .icon = desk_icons::kOpen,
                                                 .primary = true,
                                                 .compact = true}
                                          .build())};
    ProviderContainer* container = c.hasContainer() ? &c.container() : nullptr;
    if (hooks.onWatchlist && hooks.toggleWatchlist && container != nullptr) {
      const bool saved = hooks.onWatchlist(c, upper(sym));
      auto toggle = hooks.toggleWatchlist;
      auto self = std::make_shared<Gtk::Widget*>(nullptr);
      auto* button = DeskIconButton{.icon = desk_icons::kWatchlist,
                                    .onPressed = [toggle, container, self, name,
                                                  sym] { toggle(*container, *self, name, sym); },
                                    .tooltip = saved ? "Remove from watchlist" : "Add to watchlist",
                                    .size = 34,
                                    .iconSize = 17,
                                    .active = saved}
                         .build();
      ui::named(button, "quick-view-watchlist");
      *self = button;
      actions.push_back(ui::gap(6));
      actions.push_back(button);
    }
    if (hooks.openPriceAlert && container != nullptr) {
      const double price = stock ? stock->ltp : 0;
      auto open = hooks.openPriceAlert;
      auto self = std::make_shared<Gtk::Widget*>(nullptr);
      auto* button =
          DeskIconButton{.icon = desk_icons::kPriceAlert,
                         .onPressed = [open, container, self, name, sym,
                                       price] { open(*container, *self, name, sym, price); },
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
  blocks.push_back(ui::consumer(ctx, [sym](ui::BuildContext& c) -> Gtk::Widget* {
    const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(sym));
    if (!stock) return ui::column({});
    ui::Children col{ui::gap(16), deskKeyValues(deskStockKeyValues(*stock))};
    if (deskShowsYearRange(*stock)) {
      col.push_back(ui::gap(14));
      col.push_back(DeskRangeBar{.label = "52W range",
                                 .low = *stock->fiftyTwoWeekLow,
                                 .high = *stock->fiftyTwoWeekHigh,
                                 .value = stock->ltp}
                        .build());
    }
    return ui::column(col);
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
  return ui::consumer(ctx, [sym](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(sym));
    const std::string name = deskStockDisplayName(stock);
    ui::Children names{ui::text(sym, DeskText::title(p), {.maxLines = 1})};
    if (!name.empty()) names.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
    ui::Children row{DeskSymbolBadge{.symbol = sym, .size = 32}.build(), ui::gap(12),
                     ui::expanded(ui::column(names))};
    if (stock) {
      row.push_back(ui::gap(12));
      row.push_back(
          ui::text(DeskFormat::price(stock->ltp), DeskText::number(p).size(14), {.maxLines = 1}));
      row.push_back(ui::gap(10));
      row.push_back(DeskChangePill{.value = stock->changePercent, .showArrow = true}.build());
    }
    row.push_back(ui::gap(10));
    row.push_back(ui::icon(desk_icons::kViewAll, 16, p.textMuted));
    auto* hover = deskHover(ui::row(row), {.onTap = [sym] { openStock(sym); },
                                           .borderRadius = 12,
                                           .padding = Insets::symmetric(12, 10)});
    return ui::box(hover, Desk::surface(p.surface, Desk::shape(12, Border{1, p.border})));
  });
}

namespace {

// A link target's listener and the symbol it was last told.
struct LinkTarget {
  DeskWorkspaceLink::Listener listener;
  std::string last;
};

}  // namespace

static DeskWorkspaceLink::Ambient& ambientSlot() {
  static DeskWorkspaceLink::Ambient slot;
  return slot;
}

void DeskWorkspaceLink::attach(Gtk::Widget* pane, Listener listener) {
  g_object_set_data_full(G_OBJECT(pane->gobj()), kLinkKey,
                         new LinkTarget{.listener = std::move(listener), .last = {}},
                         [](gpointer d) { delete static_cast<LinkTarget*>(d); });
}

void DeskWorkspaceLink::publish(Gtk::Widget* context, const std::string& symbol) {
  if (symbol.empty() || context == nullptr) return;
  for (Gtk::Widget* w = context; w != nullptr; w = w->get_parent()) {
    if (auto* target = static_cast<LinkTarget*>(g_object_get_data(G_OBJECT(w->gobj()), kLinkKey))) {
      // A page rebuilt around the same stock tells the pane nothing new.
      if (target->last == symbol) return;
      target->last = symbol;
      auto listener = target->listener;  // it may replace the pane's link
      if (listener) listener(symbol);
      return;
    }
  }
  if (auto ambient = ambientSlot(); ambient && *ambient) (*ambient)(symbol);
}

void DeskWorkspaceLink::setAmbient(Ambient ambient) {
  ambientSlot() = std::move(ambient);
}

void DeskWorkspaceLink::clearAmbient(const Ambient& ambient) {
  if (ambientSlot() == ambient) ambientSlot().reset();
}

}  // namespace veltaro

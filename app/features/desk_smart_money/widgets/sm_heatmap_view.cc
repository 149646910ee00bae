/*
 * Builds the sector heatmap tool: a filter pane with the sectors, a body with either the overview
 * of all sectors or one sector's brokers and stocks, and an inspector for the picked stock or
 * broker. build() first stores the context's page, container and region, the ordered sectors and
 * the selected one; body(), overview(), detail() and inspector() rely on that state and so come
 * after it. A pick is kept in pick_, and rebuild() marks the region dirty so that the next build
 * shows it. Measured widths are kept in bodyWidth_ and wide_ for later builds. Callbacks holding
 * `this` also hold their build's alive flag, which the following build turns off.
 */
#include "app/features/desk_smart_money/widgets/sm_heatmap_view.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/tooltip.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/ui/scroll_place.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_stat_strip.h"
#include "app/desk_kit/widgets/desk_states.h"

namespace veltaro {

namespace {

using Sector = SectorBrokerAggregation;
using Sectors = std::shared_ptr<const std::vector<Sector>>;

// Pointers into the given vector, in its order. The vector has to outlive the result and must not
// grow meanwhile. The order matters too: a tile's index is used later as a place in that same
// vector.
SmSectorRefs refsOf(const std::vector<Sector>& sectors) {
  SmSectorRefs out;
  for (const auto& s : sectors) out.push_back(&s);
  return out;
}

Color signColor(double v) {
  return smToneColor(DeskPalette::of(), smSignTone(v));
}

// Only a positive number needs a sign put in front; a negative one already carries its minus, and
// 0 stays bare. 1 becomes "+1".
std::string signedUnits(std::int64_t n) {
  return (n >= 1 ? "+" : "") + DeskFormat::whole(double(n));
}

Gtk::Widget* netText(double amount) {
  return ui::text(smNetText(amount), DeskText::numberSmall(DeskPalette::of(), signColor(amount)),
                  {.maxLines = 1});
}

// Cairo takes channels from 0 to 1, while the colour's run to 255, so 51 becomes 0.2. The alpha is
// passed on undivided.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

// x runs from -1, the sold end, to 1, the bought end. The map and its legend both take their
// colours from here, which keeps the legend true to the tiles.
Color tileColor(const DeskPalette& p, double x) {
  return smTileColor(p.isDark, p.surfaceAlt, p.neutral, p.gain, p.loss, x);
}

// The sector map: tiles sized by turnover, coloured by the balance of buying and selling; a
// click opens the sector under the pointer and a resting pointer shows its figures.
Gtk::Widget* sectorMap(const Sectors& sectors,
                       std::function<std::string(const std::string&)> shortName,
                       std::function<void(std::int64_t)> onSelect) {
  // Shared between the paint callback, which refills it for the current size, and the pointer
  // handlers, which search it. Until the first paint it is empty and the pointer hits nothing.
  auto tiles = std::make_shared<std::vector<SmHeatTile>>();
  // The sector under the pointer (its place in `sectors`), lit while the pointer rests on it.
  auto hovered = std::make_shared<std::optional<std::size_t>>();
  auto* area = ui::paint(
      [sectors, shortName, tiles, hovered](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                           double h) {
        const DeskPalette& p = DeskPalette::of();
        *tiles = smHeatTiles(refsOf(*sectors), w, h);
        for (const SmHeatTile& t : *tiles) {
          const Color base = tileColor(p, t.norm);
          // White ink on dark tiles, the palette's text colour on the others. The choice rests on
          // the base colour and not on the lit one, so the text doesn't change colour when the
          // pointer enters the tile.
          const Color ink = base.luminance() < 0.45 ? Color::hex(0xFFFFFF) : p.text;
          // The tile under the pointer gets 12% of its own ink mixed in, so that it moves towards
          // its text colour, whichever of the two that is.
          const Color fill = *hovered == t.index ? base.mix(ink, 0.12) : base;
          setSource(cr, fill);
          cr->rectangle(t.rect.left, t.rect.top, t.rect.width(), t.rect.height());
          cr->fill();
          // The tile's size decides how much is written: nothing, the name, the name with the net
          // amount, or, when large, also the share of turnover.
          const SmTileText shows = smTileText(t.rect.width(), t.rect.height());
          if (shows == SmTileText::none) continue;
          const bool large = shows == SmTileText::large;
          const Color soft = ink.withOpacityFactor(0.82);
          auto layout = Pango::Layout::create(cr);
          // Leaves 6 px free on each side, matching the `left + 6` where a line starts: a 100 px
          // tile has 88 px for text. Pango counts in its own units, hence the scale. Longer text
          // ends in an ellipsis.
          layout->set_width(static_cast<int>((t.rect.width() - 12) * PANGO_SCALE));
          layout->set_ellipsize(Pango::ELLIPSIZE_END);
          // Writes one line at the given height. The tile's layout is reused, so font, text and
          // colour are set each time; otherwise the line would keep those of the one before.
          auto line = [&](const std::string& text, double size, bool bold, Color c, double y) {
            Pango::FontDescription font("Inter");
            font.set_absolute_size(size * PANGO_SCALE);
            font.set_weight(bold ? Pango::WEIGHT_BOLD : Pango::WEIGHT_NORMAL);
            layout->set_font_description(font);
            layout->set_text(text);
            setSource(cr, c);
            const paint::Room tile{t.rect.left, t.rect.top, t.rect.width(), t.rect.height()};
            cr->move_to(t.rect.left + 6, y);
            paint::showLayout(cr, layout, &tile);
          };
          const Sector& s = (*sectors)[t.index];
          line(shortName(s.sectorName), large ? 13 : 11, true, ink, t.rect.top + 5);
          if (shows != SmTileText::name) {
            line(smSignedRupees(s.netAmount()), large ? 12 : 10.5, false, soft,
                 t.rect.top + (large ? 24 : 21));
          }
          if (large) {
            // Cuts the last character of the formatted share before adding the words, so that a
            // percent sign at its end isn't shown twice.
            line(smPct1(t.sharePct).substr(0, smPct1(t.sharePct).size() - 1) + "% of turnover", 11,
                 false, soft, t.rect.bottom - 19);
          }
        }
      },
      {.height = 300});
  // Finds the tile under a point by a plain search of the last painted tiles. The pointer leads
  // into the shared list and is good only until the next paint replaces it, so the handlers use it
  // at once and keep just the index.
  auto hit = [tiles](double x, double y) -> const SmHeatTile* {
    for (const SmHeatTile& t : *tiles) {
      if (t.rect.contains(x, y)) return &t;
    }
    return nullptr;
  };
  // A drawing area gets no pointer events unless it asks for them; without this line the three
  // handlers below would stay silent.
  area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
  area->signal_motion_notify_event().connect([area, hit, hovered](GdkEventMotion* e) {
    const SmHeatTile* t = hit(e->x, e->y);
    const std::optional<std::size_t> now =
        t != nullptr ? std::optional<std::size_t>(t->index) : std::nullopt;
    // Redraws only when the pointer has moved to another tile or off the tiles, not on each motion
    // event within one. Returning false lets other handlers see the event too.
    if (now != *hovered) {
      *hovered = now;
      area->queue_draw();
    }
    return false;
  });
  // Motion events stop once the pointer is outside, so the last lit tile has to be cleared here or
  // it would stay lit.
  area->signal_leave_notify_event().connect([area, hovered](GdkEventCrossing*) {
    if (hovered->has_value()) {
      hovered->reset();
      area->queue_draw();
    }
    return false;
  });
  area->signal_button_press_event().connect([hit, sectors, onSelect](GdkEventButton* e) {
    // A tile knows only its place in `sectors`; the id that onSelect wants is looked up there. A
    // click between tiles selects nothing.
    if (const SmHeatTile* t = hit(e->x, e->y)) onSelect((*sectors)[t->index].subIndexId);
    return true;
  });
  area->set_has_tooltip(true);
  area->signal_query_tooltip().connect(
      [hit, sectors](int x, int y, bool, const Glib::RefPtr<Gtk::Tooltip>& tip) {
        const SmHeatTile* t = hit(x, y);
        // False tells GTK to show no tooltip at this point.
        if (t == nullptr) return false;
        const Sector& s = (*sectors)[t->index];
        tip->set_text(s.sectorName + ": turnover " + DeskFormat::rupees(s.turnover()) + ", net " +
                      smSignedRupees(s.netAmount()));
        return true;
      });
  area->set_name("hm-map");
  return area;
}

// A small colour scale for the map, made from the same colour function as the tiles.
Gtk::Widget* mapLegend() {
  const DeskPalette& p = DeskPalette::of();
  auto* bar = ui::paint(
      [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const DeskPalette& pal = DeskPalette::of();
        auto g = Cairo::LinearGradient::create(0, 0, w, 0);
        const double stops[] = {-1, -0.3, 0, 0.3, 1};
        // The five values are spread evenly over the bar, not in proportion: -0.3 sits a quarter
        // of the way along, at 16 of the 64 px. The weak balances near zero thus get half the bar,
        // from -0.3 to 0.3.
        for (int i = 0; i < 5; ++i) {
          const Color c = tileColor(pal, stops[i]);
          g->add_color_stop_rgba(i / 4.0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                 c.alpha);
        }
        cr->set_source(g);
        cr->rectangle(0, 0, w, h);
        cr->fill();
      },
      {.width = 64, .height = 6});
  const auto word = DeskText::caption(p).size(10.5);
  return ui::row({ui::text("Sold", word), ui::gap(6), bar, ui::gap(6), ui::text("Bought", word)});
}

// One row for each sector in the order given, with a bar that starts from a centre line. All the
// bars share one scale, so their lengths can be compared across rows. A tap on a row opens the
// sector, as a click on the map does.
Gtk::Widget* netFlowBars(const SmSectorRefs& byNet,
                         std::function<std::string(const std::string&)> shortName,
                         std::function<void(std::int64_t)> onSelect) {
  const DeskPalette& p = DeskPalette::of();
  // Starts at 1 and not 0, so the scale handed to smNetBar stays above zero even when each
  // sector's net is 0.
  double maxAbs = 1;
  for (const auto* s : byNet) maxAbs = std::max(maxAbs, std::fabs(s->netAmount()));
  ui::Children rows;
  for (const auto* sp : byNet) {
    const Sector& s = *sp;
    const double net = s.netAmount();
    const Color color = signColor(net);
    const Color centre = p.borderStrong;
    auto* bar = ui::paint(
        [net, maxAbs, color, centre](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          setSource(cr, centre);
          cr->rectangle(std::floor(w / 2), 0, 1, h);
          cr->fill();
          const auto [left, length] = smNetBar(net, maxAbs, w);
          setSource(cr, color);
          // 7 px are left free above and below, which makes the bar 12 px high in its 26 px row.
          // The max keeps the height from turning negative if the row is given less than 14 px.
          cr->rectangle(left, 7, length, std::max(0.0, h - 14));
          cr->fill();
        },
        {.height = 26});
    // The name keeps its 112 px column however long: a longer one ends in an ellipsis.
    Gtk::Label* name =
        ui::text(shortName(s.sectorName), DeskText::body(p), {.maxLines = 1, .ellipsis = true});
    // For a label with an ellipsis GTK takes the natural width from this limit. One character
    // keeps a long name from asking for more than its column.
    name->set_max_width_chars(1);
    auto* row = ui::row({ui::sized(name, 112, -1), ui::expanded(bar),
                         ui::sized(ui::text(smSignedRupees(net), DeskText::numberSmall(p, color),
                                            {.maxLines = 1, .align = ui::TextAlign::end}),
                                   86, -1)});
    // The id is copied into the handler, since `s` is a reference into the sectors and the handler
    // runs later.
    rows.push_back(
        deskHover(ui::sized(row, -1, 26),
                  DeskHoverOptions{.onTap = [onSelect, id = s.subIndexId] { onSelect(id); },
                                   .borderRadius = Corners(4)}));
  }
  return ui::column(rows);
}

Gtk::Widget* loadingBody() {
  return ui::column({DeskSkeleton{.height = 74}.build(), ui::gap(14),
                     ui::row({ui::expanded(DeskSkeleton{.height = 300}.build()), ui::gap(14),
                              ui::expanded(DeskSkeleton{.height = 300}.build())}),
                     ui::gap(14), DeskSkeleton::rows(6)});
}

// A scroller that opens where the user left it, through the rebuilds a push or a pick makes.
Gtk::Widget* keptScroll(Gtk::Widget* content, const std::shared_ptr<ui::ScrollPlace>& place) {
  Gtk::Widget* scroller = ui::scroll(ui::padding(content, Insets::only(0, 2, 12, 0)));
  // `place` belongs to the view and not to the scroller, so it outlives the widget and can be
  // handed to the one built next.
  if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) ui::keepScroll(*s, place);
  scroller->set_name("hm-body");
  return scroller;
}

// Stats side by side at equal widths, 16 px apart and each whole; narrower, they take further
// lines instead of running into each other.
Gtk::Widget* pressureStats(const std::vector<DeskStat>& stats) {
  auto* strip =
      Gtk::make_managed<DeskStatStrip>(Color::transparent(), DeskStatStrip::Flow::evenColumns, 16);
  for (const DeskStat& stat : stats) strip->append(*stat.build(), 1, false);
  strip->show_all();
  return strip;
}

Gtk::Widget* panel(const std::string& title, Gtk::Widget* child, Gtk::Widget* trailing = nullptr) {
  return DeskPanel{.title = title, .titleTrailing = trailing, .child = child}.build();
}

}  // namespace

// What the inspector shows when nothing has been picked: the first of the sector's stocks as
// smHeatStocksOf orders them, which is the top row of the stock table before sorting. A sector
// without stocks gives a stock pick with an empty key.
SmHeatPick SmHeatmapDesk::effectivePick(const std::optional<SmHeatPick>& pick,
                                        const SectorBrokerAggregation& sector) {
  if (pick) return *pick;
  const auto stocks = smHeatStocksOf(sector);
  return SmHeatPick{.broker = false, .key = stocks.empty() ? std::string() : stocks.front().key};
}

void SmHeatmapDesk::rebuild() {
  // The lifetime token is asked first because region_ is a plain pointer that may have been left
  // behind. Without a live region the call does nothing.
  if (regionAlive_.alive() && region_ != nullptr) region_->markDirty();
}

// Handles a tap on a row of the sector's tables. A second tap on the same stock within kWindow
// opens the stock's own page; any other tap makes the pick and, on a narrow layout, opens the
// dialog in place of the side pane.
void SmHeatmapDesk::onPick(const SmHeatPick& pick) {
  const auto now = now_();
  const bool isDouble = lastTapPick_ && *lastTapPick_ == pick && lastTapAt_ &&
                        now - *lastTapAt_ < SmTapMemory::kWindow;
  lastTapPick_ = pick;
  if (isDouble) {
    // Forgetting the time ends the pair, so a third quick tap counts as a first one. If the time
    // were kept, taps two and three would make another pair and open the page again.
    lastTapAt_.reset();
  } else {
    lastTapAt_ = now;
  }
  // Only stocks have a page to open. A double tap on a broker goes on below and is treated as a
  // plain pick. For a stock the first tap has already set pick_, so nothing is lost by returning
  // here.
  if (isDouble && !pick.broker) {
    StockDetailRoute route;
    route.symbol = pick.key;
    route.push();
    return;
  }
  pick_ = pick;
  rebuild();
  if (!wide_) openDialog(pick);
}

void SmHeatmapDesk::openDialog(const SmHeatPick& pick) {
  if (!selected_) return;
  // The dialog needs a widget to open from: the page's host if there is one, else the body of the
  // last build. With neither, no dialog opens.
  Gtk::Widget* context = page_ != nullptr && page_->host() != nullptr ? page_->host() : anchor_;
  if (context == nullptr) return;
  ProviderContainer* c = container_;
  auto alive = alive_;
  // A copy, because the next build assigns selected_ anew while the dialog may still be showing
  // this sector.
  const Sector sector = *selected_;
  smShowQuickView(context, [this, c, alive, sector, pick](ui::ModalRef modal) -> Gtk::Widget* {
    // The dialog's content isn't part of the tool's region, so its context is made from the
    // provider container alone, without page or region.
    ui::BuildContext root(c, nullptr, nullptr, nullptr);
    return inspector(
        root, sector, pick,
        [this, alive, modal](const SmHeatPick& next) mutable {
          modal.close();
          if (!*alive) return;
          pick_ = next;
          rebuild();
          openDialog(next);
        },
        [modal]() mutable { modal.close(); });
  });
}

Gtk::Widget* SmHeatmapDesk::build(ui::BuildContext& ctx, const SmHeatmapView& v) {
  *alive_ = false;
  // Callbacks of the build before hold the old flag, which is now false, so a late tap or size
  // signal from a replaced widget changes nothing. The flag has to be renewed before this build's
  // callbacks copy it; a copy taken earlier would be off from the start.
  alive_ = std::make_shared<bool>(true);
  page_ = ctx.page();
  container_ = &ctx.container();
  region_ = ctx.region();
  regionAlive_ = region_ != nullptr ? region_->lifetime() : LifetimeToken();
  // A pick and a scroll position belong to one sector, so both are dropped when another is chosen.
  // A rebuild with the same sector keeps them. The position of the overview is separate and stays,
  // so that going back finds the list where it was left.
  if (v.selectedSubIndexId != shownSubIndex_) {
    pick_.reset();
    sectorScroll_ = std::make_shared<ui::ScrollPlace>();
    shownSubIndex_ = v.selectedSubIndexId;
  }
  selected_ = v.selected;
  // The hand-over's function is applied first if there is one, then deskSectorName in either case.
  // The function is copied, as the name is also needed in callbacks that run after the build.
  shortName_ = [fn = v.sectorName](const std::string& name) {
    return deskSectorName(fn ? fn(name) : name);
  };
  const DeskPalette& p = DeskPalette::of();
  // The one copy of the sectors a build makes, in turnover order.
  auto ordered = std::make_shared<std::vector<Sector>>();
  for (const auto* s : smHeatSectorOrder(v.aggregations)) ordered->push_back(*s);
  // Body, map and ranking rows share this list through the pointer, so it lives as long as the
  // last callback that uses it. It isn't changed after this point.
  ordered_ = ordered;
  const std::vector<Sector>& byTurnover = *ordered;
  double allNet = 0;
  for (const auto& s : byTurnover) allNet += s.netAmount();

  Gtk::Widget* sectorsPane = nullptr;
  if (v.isLoading) {
    ui::Children rows;
    for (int i = 0; i < 8; ++i) {
      // The remainder varies the widths between 80 and 139 px so the placeholders look like names
      // of different length: 80, 99, 118, 137, 96 and so on.
      rows.push_back(ui::row({DeskSkeleton{.width = 80.0 + (19 * i) % 60}.build(), ui::spacer(),
                              DeskSkeleton{.width = 54.0}.build()}));
      rows.push_back(ui::gap(12));
    }
    sectorsPane = ui::column(rows);
  } else {
    // Id 0 means no single sector, for the selected mark and for the tap alike. The total is left
    // out when there are no sectors, where a net of 0 would look like a reading.
    ui::Children rows{DeskPaneItem{.label = "All sectors",
                                   .selected = v.selectedSubIndexId == 0,
                                   .onTap = [fn = v.onSector] { fn(0); },
                                   .trailing = byTurnover.empty() ? nullptr : netText(allNet)}
                          .build()};
    for (std::size_t i = 0; i < byTurnover.size(); ++i) {
      const auto& s = byTurnover[i];
      auto* item = DeskPaneItem{.label = shortName_(s.sectorName),
                                .selected = s.subIndexId == v.selectedSubIndexId,
                                .onTap = [fn = v.onSector, id = s.subIndexId] { fn(id); },
                                .trailing = netText(s.netAmount())}
                       .build();
      // The name goes on the item's clickable surface (the first child of its column).
      Gtk::Widget* surface = item;
      if (auto* box = dynamic_cast<Gtk::Container*>(item)) {
        if (auto kids = box->get_children(); !kids.empty()) surface = kids.front();
      }
      // Numbered from 1 by turnover place, so the name belongs to the place in the list and not to
      // a certain sector.
      surface->set_name("hm-sector-" + std::to_string(i + 1));
      rows.push_back(item);
    }
    sectorsPane = ui::column(rows);
  }
  std::vector<AccDistTimeframe> periods(kAccDistTimeframeApiSupported.begin(),
                                        kAccDistTimeframeApiSupported.end());
  ui::Children filters{
      DeskPaneSection{.title = "Period",
                      .child = DeskOptionList<AccDistTimeframe>{.options = smPeriodOptions(periods),
                                                                .selected = v.timeframe,
                                                                .onSelect = v.onTimeframe,
                                                                .dense = true}
                                   .build()}
          .build(),
      DeskPaneSection{.title = "Sectors", .child = sectorsPane}.build()};

  Gtk::Widget* detailPane = nullptr;
  // The pane in the layout gets the effective pick, so it has something to show before the first
  // tap. Picking a related stock or broker inside it only changes pick_ and rebuilds; it skips the
  // double-tap logic of onPick. The empty last argument leaves out the close button.
  if (v.selected && !v.isLoading) {
    auto alive = alive_;
    detailPane = inspector(ctx, *v.selected, effectivePick(pick_, *v.selected),
                           [this, alive](const SmHeatPick& next) {
                             if (!*alive) return;
                             pick_ = next;
                             rebuild();
                           },
                           {});
  } else {
    detailPane = smInspectorHint(v.isLoading);
  }
  const auto freshness = smFreshness(v.dateRange);
  auto* bodyWidget = body(ctx, v);
  // Kept as the widget a dialog opens from when the page has no host.
  anchor_ = bodyWidget;
  auto alive = alive_;
  auto* root = DeskToolLayout{.title = "Broker Heatmap",
                              .icon = smToolIcon("grid-2x2"),
                              .actions = {smRefreshButton(v.onRefresh)},
                              .headerTrailing = freshness ? freshness->build() : nullptr,
                              .filters = filters,
                              .body = bodyWidget,
                              .detail = detailPane,
                              .detailWidth = 360,
                              .detailMinWidth = kDeskSideInspectorFrom,
                              .sideWidth = 264}
                   .build();
  (void)p;
  // Remembers whether the layout is wide enough for the inspector at the side, using the same
  // limit that is given to the layout as detailMinWidth. onPick reads it to decide on a dialog. A
  // width of 1 or less is ignored, as GTK can hand that out before the real size is known.
  root->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
    if (*alive && a.get_width() > 1) wide_ = a.get_width() >= kDeskSideInspectorFrom;
  });
  return root;
}

Gtk::Widget* SmHeatmapDesk::body(ui::BuildContext& ctx, const SmHeatmapView& v) {
  Gtk::Widget* content = nullptr;
  // The order of the tests matters. Loading comes first, so an old error or selection doesn't show
  // through it, and the failure comes before the overview, which would otherwise report an empty
  // list.
  if (v.isLoading) {
    content = loadingBody();
  } else if (v.error && v.aggregations.empty()) {
    // A failed period is a failure with a retry, never "0 sectors".
    content = ui::center(DeskError{.onRetry = v.onRefresh}.build());
  } else if (!v.selected) {
    content = overview(ctx, ordered_, v);
  } else {
    content = detail(ctx, *v.selected, v);
  }
  if (v.error && !v.isLoading && !v.aggregations.empty()) {
    // A failed refresh: the sectors stay, marked with when they were read.
    content = ui::column({DeskStale{.asOf = v.asOf, .onRetry = v.onRefresh}.build(), ui::gap(12),
                          ui::expanded(content)});
  }
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  holder->show();
  holder->pack_start(*content, true, true);
  auto alive = alive_;
  // The content is built for the width measured last time, so a new width may call for a new
  // build. The width is stored before rebuild() is called, because the build that follows reads it
  // to choose its columns.
  holder->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
    if (!*alive || a.get_width() <= 1) return;
    const double w = a.get_width();
    // Counts how many of the limits used in overview() and detail() the width has reached, and
    // only a change of that count causes a rebuild. From 700 to 780 px the count goes from 1 to 2
    // and the content is rebuilt; from 780 to 810 px it stays at 2. A new width limit in either
    // method has to be added here too, or crossing it would have no effect.
    auto band = [](double x) {
      return (x >= 640) + (x >= 760) + (x >= 820) + (x >= 860) + (x >= 1000);
    };
    const bool changed = band(w) != band(bodyWidth_);
    bodyWidth_ = w;
    if (changed) rebuild();
  });
  return holder;
}

Gtk::Widget* SmHeatmapDesk::overview(ui::BuildContext& /*ctx*/, const Sectors& all,
                                     const SmHeatmapView& v) {
  const std::vector<Sector>& sectors = *all;
  // Has to come before the first and last sector are taken from the net order below, which needs
  // at least one.
  if (sectors.empty()) {
    return ui::center(DeskEmpty{.icon = "grid-2x2", .title = "0 sectors"}.build());
  }
  const DeskPalette& p = DeskPalette::of();
  const double width = bodyWidth_;
  const SmSectorRefs refs = refsOf(sectors);
  const auto byNet = smHeatNetOrder(refs);
  const SmHeatTotals totals = smHeatTotals(refs);
  // The two ends of the net order. With a single sector both are that sector. The colour follows
  // the sign and not the label, so "Most bought" is shown in the loss colour when each sector was
  // sold on balance.
  const Sector& most = *byNet.front();
  const Sector& least = *byNet.back();
  auto onSelect = v.onSector;
  auto shortName = shortName_;
  ui::Children parts{smStatStrip(
      {DeskStat{.label = "Bought", .value = DeskFormat::rupees(totals.bought), .color = p.gain},
       DeskStat{.label = "Sold", .value = DeskFormat::rupees(totals.sold), .color = p.loss},
       DeskStat{.label = "Net flow",
                .value = smSignedRupees(totals.net),
                .color = signColor(totals.net)},
       DeskStat{.label = "Most bought",
                .value = smSignedRupees(most.netAmount()),
                .sub = shortName(most.sectorName),
                .color = signColor(most.netAmount())},
       DeskStat{.label = "Most sold",
                .value = smSignedRupees(least.netAmount()),
                .sub = shortName(least.sectorName),
                .color = signColor(least.netAmount())}})};
  parts.push_back(ui::gap(14));
  Gtk::Widget* map = panel("Sector map", sectorMap(all, shortName, onSelect), mapLegend());
  // The bars scroll within 300 px, the height of the map, so a long list of sectors doesn't
  // stretch the panel.
  Gtk::Widget* bars =
      panel("Net flow by sector",
            ui::sized(ui::scroll(netFlowBars(byNet, shortName, onSelect)), -1, 300));
  if (width >= 860) {
    auto* m = ui::expanded(map);
    auto* b = ui::expanded(bars);
    auto* row = ui::row({m, ui::gap(14), b}, {.cross = ui::CrossAxis::stretch});
    if (auto* box = dynamic_cast<Gtk::Box*>(row)) {
      box->set_homogeneous(false);
      box->child_property_expand(*m) = true;
    }
    parts.push_back(row);
  } else {
    parts.push_back(map);
    parts.push_back(ui::gap(14));
    parts.push_back(bars);
  }
  parts.push_back(ui::gap(14));
  // The ranking: the "#" column keeps the turnover place whatever the sort.
  // Rows point into the build's sectors, which the table's cells keep alive.
  struct Ranked {
    std::size_t place;
    const Sector* s;
    // Not read anywhere: its job is to hold the sectors in memory for as long as the row exists,
    // since `s` points into them.
    Sectors keep;
    const Sector& sector() const { return *s; }
  };
  std::vector<Ranked> ranked;
  // The place is fixed here, while the list is in turnover order. It travels with the row, so
  // sorting by another column leaves each sector its own number.
  for (std::size_t i = 0; i < sectors.size(); ++i) ranked.push_back({i + 1, &sectors[i], all});
  const double total = totals.turnover;
  std::vector<DeskColumn<Ranked>> cols;
  cols.push_back({.label = "#", .width = 34, .cell = [](const Ranked& r) {
                    return ui::text(std::to_string(r.place),
                                    DeskText::numberSmall(DeskPalette::of()));
                  }});
  cols.push_back({.label = "Sector",
                  .flex = 3,
                  .sortKey = [](const Ranked& r) -> std::optional<DeskSortKey> {
                    return r.sector().sectorName;
                  },
                  .cell =
                      [shortName](const Ranked& r) {
                        return ui::text(shortName(r.sector().sectorName),
                                        DeskText::title(DeskPalette::of()), {.maxLines = 1});
                      }});
  // Makes a numeric column from a key and a cell. The key gives the raw number for sorting, so the
  // order doesn't depend on how the cell formats it.
  auto num = [](std::string label, double w, std::function<double(const Ranked&)> key,
                std::function<Gtk::Widget*(const Ranked&)> cell, std::string tip = "") {
    return DeskColumn<Ranked>{
        .label = std::move(label),
        .width = w,
        .numeric = true,
        .sortKey = [key](const Ranked& r) -> std::optional<DeskSortKey> { return key(r); },
        .cell = std::move(cell),
        .tooltip = std::move(tip)};
  };
  auto plain = [](const std::string& s, std::optional<Color> c = std::nullopt) {
    const DeskPalette& pal = DeskPalette::of();
    return ui::text(s, DeskText::number(pal, c), {.maxLines = 1});
  };
  if (width >= 760) {
    cols.push_back(num(
        "Stocks", 64, [](const Ranked& r) { return double(r.sector().stockCount); },
        [plain](const Ranked& r) { return plain(std::to_string(r.sector().stockCount)); }));
    cols.push_back(num(
        "Brokers", 80, [](const Ranked& r) { return double(r.sector().brokerCount); },
        [plain](const Ranked& r) { return plain(std::to_string(r.sector().brokerCount)); }));
  }
  cols.push_back(num(
      "Turnover", 104, [](const Ranked& r) { return r.sector().turnover(); },
      [plain](const Ranked& r) { return plain(DeskFormat::rupees(r.sector().turnover())); }));
  // Sorts by turnover itself: each share is the turnover over the same total, so the order is the
  // same and the division isn't needed. With no turnover at all the cell shows a dash instead of
  // dividing by zero; 30 out of 120 gives 25%.
  cols.push_back(num(
      "Share", 64, [](const Ranked& r) { return r.sector().turnover(); },
      [plain, total](const Ranked& r) {
        return plain(total > 0 ? smPct1(r.sector().turnover() / total * 100) : std::string("-"));
      },
      "Share of all turnover in this view"));
  if (width >= 1000) {
    cols.push_back(num(
        "Bought", 100, [](const Ranked& r) { return r.sector().totalBuyAmt; },
        [plain](const Ranked& r) {
          return plain(DeskFormat::rupees(r.sector().totalBuyAmt), DeskPalette::of().gain);
        }));
    cols.push_back(num(
        "Sold", 100, [](const Ranked& r) { return r.sector().totalSellAmt; },
        [plain](const Ranked& r) {
          return plain(DeskFormat::rupees(r.sector().totalSellAmt), DeskPalette::of().loss);
        }));
  }
  cols.push_back(num(
      "Buy share", 110, [](const Ranked& r) { return r.sector().buyShare(); },
      [](const Ranked& r) { return smPressureCell(r.sector().buyShare()); },
      "Bought units out of all units traded"));
  cols.push_back(num(
      "Net flow", 108, [](const Ranked& r) { return r.sector().netAmount(); },
      [plain](const Ranked& r) {
        return plain(smSignedRupees(r.sector().netAmount()), signColor(r.sector().netAmount()));
      }));
  // The sort and hold states are members of the view, so each newly built table is given the same
  // ones and the user's choice isn't tied to one table widget.
  parts.push_back(panel(
      "Sector ranking",
      DeskTable<Ranked>{.columns = cols,
                        .rows = ranked,
                        .onTap = [onSelect](const Ranked& r) { onSelect(r.sector().subIndexId); },
                        .rowHeight = 40,
                        .shrinkWrap = true,
                        .sortState = rankingPlace_.sort,
                        .hold = rankingPlace_.hold}
          .build()));
  return keptScroll(ui::column(parts), overviewScroll_);
}

// The body for one sector: its totals, the balance of buying and selling, the leading brokers on
// both sides and its stocks. Taps on brokers and stocks both go through onPick.
Gtk::Widget* SmHeatmapDesk::detail(ui::BuildContext& ctx, const Sector& s, const SmHeatmapView& v) {
  const DeskPalette& p = DeskPalette::of();
  const double width = bodyWidth_;
  const double net = s.netAmount();
  const std::string name = shortName_(s.sectorName);
  const Color green = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
  auto back = deskHover(ui::row({ui::icon("arrow-left", 14, green), ui::gap(6),
                                 ui::text("All sectors", DeskText::label(p).color(green))}),
                        DeskHoverOptions{.onTap = [fn = v.onSector] { fn(0); },
                                         .borderRadius = Corners(6),
                                         .padding = Insets::symmetric(6, 4),
                                         .name = "hm-all-sectors"});
  // A net of exactly 0 is labelled as net buying, since the test includes zero.
  ui::Children parts{ui::row(
      {back, ui::gap(12), ui::expanded(ui::text(name, DeskText::h2(p).size(16), {.maxLines = 1})),
       smPill(net >= 0 ? "Net buying" : "Net selling", signColor(net))})};
  parts.push_back(ui::gap(14));
  const std::int64_t netUnits = s.netQty();
  parts.push_back(
      smStatStrip({DeskStat{.label = "Bought",
                            .value = DeskFormat::rupees(s.totalBuyAmt),
                            .sub = DeskFormat::compact(double(s.totalBuyQty)) + " units",
                            .color = p.gain},
                   DeskStat{.label = "Sold",
                            .value = DeskFormat::rupees(s.totalSellAmt),
                            .sub = DeskFormat::compact(double(s.totalSellQty)) + " units",
                            .color = p.loss},
                   DeskStat{.label = "Net flow",
                            .value = smSignedRupees(net),
                            .sub = signedUnits(netUnits) + " units",
                            .color = signColor(net)},
                   DeskStat{.label = "Brokers",
                            .value = DeskFormat::whole(double(s.brokerCount)),
                            .sub = std::to_string(s.stockCount) + " stocks traded"}}));
  parts.push_back(ui::gap(14));
  const int acc = s.accumulatorCount(), dist = s.distributorCount(), pairs = acc + dist;
  // The line under a pair count. Without pairs it is left out, which also avoids the division by
  // zero: 30 buying and 10 selling pairs give "75% of 40 pairs" for the buyers.
  auto pairSub = [pairs](int n) -> std::optional<std::string> {
    if (pairs <= 0) return std::nullopt;
    return DeskFormat::whole(double(n) / pairs * 100) + "% of " + std::to_string(pairs) + " pairs";
  };
  // The bar compares units, not money. The average prices divide amount by units, 50,000 over 200
  // being 250, and show a dash when less than one unit was traded on that side.
  parts.push_back(panel(
      "Buy and sell pressure",
      ui::column(
          {smBuySellBar(double(s.totalBuyQty), double(s.totalSellQty), "Bought", "Sold", 10),
           ui::gap(12),
           pressureStats(
               {DeskStat{.label = "Buying pairs",
                         .value = DeskFormat::whole(double(acc)),
                         .sub = pairSub(acc),
                         .color = p.gain},
                DeskStat{.label = "Selling pairs",
                         .value = DeskFormat::whole(double(dist)),
                         .sub = pairSub(dist),
                         .color = p.loss},
                DeskStat{.label = "Avg buy price",
                         .value = s.totalBuyQty < 1
                                      ? std::string("-")
                                      : DeskFormat::price(s.totalBuyAmt / double(s.totalBuyQty))},
                DeskStat{.label = "Avg sell price",
                         .value = s.totalSellQty < 1
                                      ? std::string("-")
                                      : DeskFormat::price(s.totalSellAmt /
                                                          double(s.totalSellQty))}})})));
  parts.push_back(ui::gap(14));
  auto alive = alive_;
  auto pickFn = [this, alive](const SmHeatPick& next) {
    if (*alive) onPick(next);
  };
  // On a wide layout the default stock is marked as well, because the side pane is showing it. On
  // a narrow one there is no pane, so only a real pick is marked.
  const auto highlighted = wide_ ? std::optional<SmHeatPick>(effectivePick(pick_, s)) : pick_;
  // One panel for either side. It captures by reference and so may only be called within this
  // method; the callbacks it leaves in the table hold copies instead.
  auto brokerPanel = [&](bool buyers) {
    const auto list = smHeatTopBrokers(s, buyers);
    // At most eight brokers, each paired with its place from 1 for the "#" column.
    std::vector<std::pair<std::size_t, SmHeatAgg>> rows;
    for (std::size_t i = 0; i < list.size() && i < 8; ++i) rows.push_back({i + 1, list[i]});
    using R = std::pair<std::size_t, SmHeatAgg>;
    const Color tone = buyers ? p.gain : p.loss;
    std::vector<DeskColumn<R>> cols{
        {.label = "#",
         .width = 26,
         .cell =
             [](const R& r) {
               return ui::text(std::to_string(r.first), DeskText::numberSmall(DeskPalette::of()));
             }},
        {.label = "Broker",
         .flex = 3,
         .cell = [](const R& r) { return smBroker(r.second.key, r.second.name); }},
        {.label = "Stocks",
         .width = 56,
         .numeric = true,
         .cell =
             [](const R& r) {
               return ui::text(std::to_string(r.second.entries.size()),
                               DeskText::number(DeskPalette::of()));
             }},
        {.label = "Net amount", .width = 100, .numeric = true, .cell = [tone](const R& r) {
           // Shown without a sign, since the panel's title and colour already tell the side.
           return ui::text(DeskFormat::rupees(std::fabs(r.second.netAmount())),
                           DeskText::number(DeskPalette::of(), tone));
         }}};
    auto* dot =
        ui::box(nullptr,
                BoxStyle{.color = tone, .radius = Corners(3.5), .minWidth = 7.0, .minHeight = 7.0});
    Gtk::Widget* content =
        rows.empty() ? ui::padding(ui::text("0 brokers", DeskText::caption(p)), Insets::all(8))
                     : DeskTable<R>{.columns = cols,
                                    .rows = rows,
                                    .onTap =
                                        [pickFn](const R& r) {
                                          pickFn(SmHeatPick{.broker = true, .key = r.second.key});
                                        },
                                    .rowHeight = 34,
                                    .shrinkWrap = true,
                                    .isSelected =
                                        [highlighted](const R& r) {
                                          // The kind is compared along with the key, as a broker
                                          // and a stock might carry the same text as key. The
                                          // stock table below makes the opposite test.
                                          return highlighted && highlighted->broker &&
                                                 highlighted->key == r.second.key;
                                        }}
                           .build();
    return panel(buyers ? "Top buying brokers" : "Top selling brokers", content,
                 ui::sized(dot, 7, 7));
  };
  if (width >= 820) {
    auto* a = ui::expanded(brokerPanel(true));
    auto* b = ui::expanded(brokerPanel(false));
    auto* row = ui::row({a, ui::gap(14), b}, {.cross = ui::CrossAxis::stretch});
    // Gives the two panels equal widths, whatever their contents ask for.
    if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
    parts.push_back(row);
  } else {
    parts.push_back(brokerPanel(true));
    parts.push_back(ui::gap(14));
    parts.push_back(brokerPanel(false));
  }
  parts.push_back(ui::gap(14));
  // The sector's stocks, largest net buy first.
  const auto& stocks = ctx.read(smStocksBySymbolProvider);
  // A snapshot of the stocks that the table's cells share. They can be drawn after this call, when
  // a reference to the provider's map might no longer hold.
  auto live = std::make_shared<const SmStocksBySymbol>(stocks);
  using A = SmHeatAgg;
  std::vector<DeskColumn<A>> cols;
  cols.push_back({.label = "Stock",
                  .flex = 3,
                  .sortKey = [](const A& a) -> std::optional<DeskSortKey> { return a.key; },
                  .cell =
                      [live](const A& a) {
                        // A symbol unknown to the map still gets its row, only without a company
                        // name.
                        const StockModel* st = smStockOf(*live, a.key);
                        return smStockCell(
                            a.key, st ? std::optional<std::string>(st->companyName) : std::nullopt,
                            false);
                      }});
  auto numCol = [](std::string label, double w, std::function<double(const A&)> key,
                   std::function<Gtk::Widget*(const A&)> cell) {
    return DeskColumn<A>{
        .label = std::move(label),
        .width = w,
        .numeric = true,
        .sortKey = [key](const A& a) -> std::optional<DeskSortKey> { return key(a); },
        .cell = std::move(cell)};
  };
  // Without a colour the text takes the style's own; the net columns pass the colour of their
  // sign.
  auto numText = [](const std::string& s, std::optional<Color> c = std::nullopt) {
    return ui::text(s, DeskText::number(DeskPalette::of(), c), {.maxLines = 1});
  };
  cols.push_back(numCol(
      "Brokers", 80, [](const A& a) { return double(a.distinctBrokers()); },
      [numText](const A& a) { return numText(std::to_string(a.distinctBrokers())); }));
  if (width >= 760) {
    cols.push_back(numCol(
        "Bought", 92, [](const A& a) { return double(a.buyQty); },
        [numText](const A& a) { return numText(DeskFormat::whole(double(a.buyQty))); }));
    cols.push_back(numCol(
        "Sold", 92, [](const A& a) { return double(a.sellQty); },
        [numText](const A& a) { return numText(DeskFormat::whole(double(a.sellQty))); }));
  }
  cols.push_back(numCol(
      "Net units", 96, [](const A& a) { return double(a.netUnits()); },
      [numText](const A& a) {
        return numText(signedUnits(a.netUnits()), signColor(double(a.netUnits())));
      }));
  cols.push_back(numCol(
      "Net amount", 104, [](const A& a) { return a.netAmount(); },
      [numText](const A& a) {
        return numText(smSignedRupees(a.netAmount()), signColor(a.netAmount()));
      }));
  if (width >= 640) {
    cols.push_back(numCol(
        "Buy share", 110, [](const A& a) { return a.buyShare(); },
        [](const A& a) { return smPressureCell(a.buyShare()); }));
  }
  if (width >= 1000) {
    cols.push_back(smChangeColumn<A>(live, [](const A& a) { return a.key; }));
  }
  parts.push_back(panel(
      "Stocks in " + name,
      DeskTable<A>{
          .columns = cols,
          .rows = smHeatStocksOf(s),
          .onTap = [pickFn](const A& a) { pickFn(SmHeatPick{.broker = false, .key = a.key}); },
          .rowHeight = 40,
          .shrinkWrap = true,
          .isSelected =
              [highlighted](const A& a) {
                return highlighted && !highlighted->broker && highlighted->key == a.key;
              },
          .sortState = stocksPlace_.sort,
          .hold = stocksPlace_.hold}
          .build()));
  // Uses a scroll position apart from the overview's, which build() replaces when another sector
  // is chosen.
  return keptScroll(ui::column(parts), sectorScroll_);
}

// Builds the details of one pick, a stock with its brokers or a broker with its stocks. The rows
// of each kind lead to the other through onPick, so a user can go from stock to broker and on. The
// caller decides what a pick does and whether there is a way to close.
Gtk::Widget* SmHeatmapDesk::inspector(ui::BuildContext& ctx, const Sector& s,
                                      const SmHeatPick& pick,
                                      std::function<void(const SmHeatPick&)> onPick,
                                      std::function<void()> onClose) {
  const DeskPalette& p = DeskPalette::of();
  const std::string sectorLabel = shortName_ ? shortName_(s.sectorName) : s.sectorName;
  if (!pick.broker) {
    // Adds up the stock's entries within this sector and splits the brokers by units. A broker
    // that bought and sold the same number counts in the totals but appears in neither list.
    SmHeatAgg stock{.key = pick.key};
    std::vector<AccDistEntry> buyers, sellers;
    for (const auto& e : s.entries) {
      if (e.symbol != pick.key) continue;
      stock.add(e);
      if (e.buyQty > e.sellQty) buyers.push_back(e);
      if (e.buyQty < e.sellQty) sellers.push_back(e);
    }
    // The lists are ordered by money, though the split above goes by units. Buyers run from the
    // largest net down, sellers from the lowest up, so -900 comes before -200 and the heaviest
    // seller leads. The stable sort keeps equal entries in the order they came.
    auto net = [](const AccDistEntry& e) { return e.buyAmt - e.sellAmt; };
    std::stable_sort(buyers.begin(), buyers.end(),
                     [&](const auto& a, const auto& b) { return net(a) > net(b); });
    std::stable_sort(sellers.begin(), sellers.end(),
                     [&](const auto& a, const auto& b) { return net(a) < net(b); });
    auto rowsOf = [&](const std::vector<AccDistEntry>& list, bool buying) {
      std::vector<SmMiniRow> rows;
      // The sort came first, so the five rows kept are the strongest ones.
      for (std::size_t i = 0; i < list.size() && i < 5; ++i) {
        const auto& e = list[i];
        const std::int64_t units = std::llabs(e.buyQty - e.sellQty);
        rows.push_back(
            {.title = smBrokerLabel(e.brokerId, e.brokerName),
             .tag = e.brokerId,
             .subtitle = (buying ? "+" : "-") + DeskFormat::whole(double(units)) + " units",
             .value = DeskFormat::rupees(std::fabs(net(e))),
             .valueColor = buying ? p.gain : p.loss,
             .onTap = [onPick, id = e.brokerId] {
               onPick(SmHeatPick{.broker = true, .key = id});
             }});
      }
      return rows;
    };
    auto* extra = ui::column(
        {smFacts({{.label = "Brokers", .value = std::to_string(stock.distinctBrokers())},
                  {.label = "Bought",
                   .value = DeskFormat::whole(double(stock.buyQty)) + " units, " +
                            DeskFormat::rupees(stock.buyAmt)},
                  {.label = "Sold",
                   .value = DeskFormat::whole(double(stock.sellQty)) + " units, " +
                            DeskFormat::rupees(stock.sellAmt)},
                  {.label = "Net flow",
                   .value = smSignedRupees(stock.netAmount()),
                   .color = signColor(stock.netAmount())}}),
         ui::gap(16), smMiniList("Buying it", rowsOf(buyers, true), std::string("None")),
         ui::gap(16), smMiniList("Selling it", rowsOf(sellers, false), std::string("None"))});
    // The shared stock view supplies the general part, and the broker figures go in as its extra
    // section.
    auto* view = DeskStockQuickView{.symbol = pick.key,
                                    .extra = extra,
                                    .extraTitle = "Brokers in " + sectorLabel,
                                    .onClose = std::move(onClose)}
                     .build(ctx);
    view->set_name("hm-stock-" + pick.key);
    return view;
  }
  // From here on the pick is a broker, with figures limited to its trades in this sector.
  const SmHeatAgg b = smHeatBrokerIn(s, pick.key);
  const double net = b.netAmount();
  ui::Children header{ui::box(ui::center(ui::text(pick.key, DeskText::numberSmall(p).weight(700))),
                              BoxStyle{.color = p.neutralFill(),
                                       .radius = Corners(10),
                                       .minWidth = 36.0,
                                       .minHeight = 36.0}),
                      ui::gap(10),
                      ui::expanded(ui::column(
                          {ui::text(smBrokerLabel(b.key, b.name), DeskText::h2(p), {.maxLines = 1}),
                           ui::text("Broker " + pick.key + " in " + sectorLabel,
                                    DeskText::caption(p), {.maxLines = 1})}))};
  // The side pane passes no close callback and so gets no button; the dialog does.
  if (onClose) {
    header.push_back(DeskIconButton{.icon = "x", .onPressed = onClose, .tooltip = "Close"}.build());
  }
  // Sorted in a copy because `b` is const. The size of the net amount decides and not its sign, so
  // a net sale of 900 comes before a net purchase of 500.
  std::vector<AccDistEntry> entries = b.entries;
  std::stable_sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
    return std::fabs(x.buyAmt - x.sellAmt) > std::fabs(y.buyAmt - y.sellAmt);
  });
  std::vector<SmMiniRow> rows;
  for (const auto& e : entries) {
    const std::int64_t units = e.buyQty - e.sellQty;
    // llabs drops the sign below, so it is put back as text: -300 becomes "-300 units", and 0 gets
    // no sign.
    const std::string sign = units > 0 ? "+" : units < 0 ? "-" : "";
    rows.push_back({.title = e.symbol,
                    .subtitle = sign + DeskFormat::whole(double(std::llabs(units))) + " units",
                    .value = smSignedRupees(e.buyAmt - e.sellAmt),
                    .valueColor = signColor(e.buyAmt - e.sellAmt),
                    .onTap = [onPick, symbol = e.symbol] {
                      onPick(SmHeatPick{.broker = false, .key = symbol});
                    }});
  }
  // The bar here compares amounts, in line with the net amount above it, whereas the sector's
  // pressure bar compares units. A net of 0 is labelled as bought.
  auto* content = ui::column(
      {ui::row(header), ui::gap(16),
       ui::row({ui::text(smSignedRupees(net), DeskText::numberLarge(p, signColor(net)).size(24)),
                ui::gap(8), ui::text(net >= 0 ? "Net bought" : "Net sold", DeskText::caption(p))}),
       ui::gap(12), smBuySellBar(b.buyAmt, b.sellAmt, "Bought", "Sold", 8), ui::gap(14),
       smFacts({{.label = "Bought",
                 .value = DeskFormat::whole(double(b.buyQty)) + " units, " +
                          DeskFormat::rupees(b.buyAmt)},
                {.label = "Sold",
                 .value = DeskFormat::whole(double(b.sellQty)) + " units, " +
                          DeskFormat::rupees(b.sellAmt)},
                {.label = "Net units",
                 .value = signedUnits(b.netUnits()),
                 .color = signColor(double(b.netUnits()))},
                {.label = "Stocks traded", .value = std::to_string(b.distinctStocks())}}),
       ui::gap(16), smMiniList("Its stocks in " + sectorLabel, rows, std::string("None"))});
  auto* view =
      ui::box(ui::scroll(ui::padding(content, Insets::all(16))), BoxStyle{.color = p.surface});
  view->set_name("hm-broker-" + pick.key);
  return view;
}

}  // namespace veltaro

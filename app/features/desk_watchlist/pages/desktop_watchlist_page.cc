/*
 * Builds the desktop watchlist page: a side pane with lists, an add-stock field and filters, a
 * summary strip above a table, and an inspector when the window is wide. The regions that depend
 * on rows call gather, which joins the watched providers with the page's own filter, sort and star
 * fields, and then reduce the result to a small value that tells whether they must change. A
 * handler that writes one of those plain fields calls bump afterwards, and gather watches version_
 * for it. Callbacks that can run late carry a lifetime token and test it before they touch the
 * page. build has to run first, since it sets the container, the context and the anchor that the
 * other methods rely on.
 */
#include "app/features/desk_watchlist/pages/desktop_watchlist_page.h"

#include <gtkmm/bin.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>

#include <algorithm>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_hover_tooltip.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/desk_kit/widgets/desk_pointer_stay.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"
#include "app/features/alert_views/widgets/desk_price_alert_dialog.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/utils/desk_stock_picker_rules.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/features/watchlist/notifiers/watchlist_statuses.h"

namespace veltaro {

namespace {

// The threshold handed to deskWidthPage. The wide frame has the inspector pane; the narrow one has
// none, and there the table offers a preview dialog instead.
constexpr double kWideFrom = 1180;
constexpr const char* kToolIcon = "list-checks";

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative arguments, which a plain char can hold for bytes above 127.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A cell that opens the row's menu on a right click where the pointer is; other presses pass.
Gtk::Widget* menuOnRightClick(Gtk::Widget* child, std::function<void(Gtk::Widget*)> open) {
  // With no visible window the box paints nothing over the row's background, yet it still receives
  // button presses through an input-only window.
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  box->set_visible_window(false);
  box->add(*child);
  // The false passed as the last argument connects the handler ahead of the default one, so its
  // return value decides whether the press travels on.
  box->signal_button_press_event().connect(
      [box, open](GdkEventButton* e) {
        // GTK sends a double click as two plain presses plus a GDK_2BUTTON_PRESS, so the type test
        // keeps that extra event from opening the menu again. Button 3 is the right one; for the
        // others false lets the row have its press.
        if (e->type != GDK_BUTTON_PRESS || e->button != 3) return false;
        open(box);
        return true;
      },
      false);
  box->show();
  return box;
}

// What a cell of `menuOnRightClick` holds.
Gtk::Widget* inMenuCell(Gtk::Widget& cell) {
  // Undoes menuOnRightClick for the in-place updaters, which are handed the wrapper and not the
  // figure inside it. A cell that is no event box gives null, and the updaters answer that with
  // false instead of writing to the wrong widget.
  auto* box = dynamic_cast<Gtk::EventBox*>(&cell);
  return box != nullptr ? box->get_child() : nullptr;
}

// The "More" button: the menu opens 2 px under its bottom-left corner.
Gtk::Widget* moreButton(std::function<std::vector<std::optional<DeskMenuEntry>>()> entries,
                        const std::string& name) {
  // The press handler is written before the button exists, so it reads the button through this
  // shared slot, filled right after the build. The slot holds a plain pointer and owns nothing, so
  // button and handler do not keep each other alive.
  auto holder = std::make_shared<Gtk::Widget*>(nullptr);
  auto* button =
      DeskIconButton{
          .icon = "ellipsis",
          .onPressed =
              [holder, entries] {
                Gtk::Widget* self = *holder;
                // A GTK widget that has not been laid out yet reports a height of 1, which would
                // put the menu in the wrong place, so such a press is ignored.
                if (self == nullptr || self->get_allocated_height() <= 1) {
                  return;
                }
                // A button 28 high opens its menu at x 0, y 30. The entries are made at the press
                // and not with the button, so they reflect the state at that moment.
                showDeskContextMenu(self, entries(), {0, self->get_allocated_height() + 2});
              },
          .tooltip = "More",
          .size = 28,
          .iconSize = 15}
          .build();
  *holder = button;
  return ui::named(button, name);
}

// The muted form uses the smaller number style. A column that passes muted here has to pass it to
// numUpdate as well.
Gtk::Widget* num(const DeskPalette& p, const std::string& text, bool muted = false) {
  return ui::text(text, muted ? DeskText::numberSmall(p) : DeskText::number(p),
                  {.maxLines = 1, .align = ui::TextAlign::end, .wrap = false});
}

// Shows a figure's new text in a cell `num` built, where the row's menu cell holds it.
std::function<bool(Gtk::Widget&, const DeskWlRow&)> numUpdate(
    const DeskPalette& p, std::function<std::string(const DeskWlRow&)> text, bool muted = false) {
  // The style is fixed when the columns are described and copied into the updater. If its muted
  // flag differed from the one given to num, a figure would change its look at its first update.
  const AppTextStyle style = muted ? DeskText::numberSmall(p) : DeskText::number(p);
  return [style, text](Gtk::Widget& shown, const DeskWlRow& r) {
    // The result is false when the cell is not wrapped as expected or deskShowFigure declines, so
    // the caller learns that the cell was not brought up to date.
    Gtk::Widget* figure = inMenuCell(shown);
    return figure != nullptr && deskShowFigure(*figure, text(r), style);
  };
}

std::optional<DeskSortKey> keyFor(DeskWlCol col, const DeskWlRow& r) {
  return deskWlSortKey(col, r);
}

// The LTP column uses this one function for its cell, its `shows` text and its update, so the
// three cannot drift apart. Without a price the result is a plain dash.
std::string ltpText(const DeskWlRow& r) {
  return r.hasPrice() ? DeskFormat::price(r.ltp()) : "-";
}

// The alert cell: an icon while there is no alert or the table is narrow, else a pill.
Gtk::Widget* alertCell(const DeskPalette& p, const WatchlistItem& item, bool compact,
                       std::function<void()> onTap) {
  // One look drives colour, glyph and text: no alert is muted with "bell-plus", an active one is
  // green with "bell", and a hit one takes the warning colour with "bell-ring". The preview pane
  // repeats this mapping, so a change here belongs there too.
  const DeskWlAlertLook look = deskWlAlertLook(item);
  const Color color = !look.active ? p.textMuted : (look.hit ? p.warning : DeskPalette::brandGreen);
  const char* glyph = !look.active ? "bell-plus" : (look.hit ? "bell-ring" : "bell");
  const std::string name = "wl-alert:" + item.symbol;
  // The compact form shows an active alert as a bare icon, so the tooltip has to carry the words
  // that the pill would have shown.
  if (!look.active || compact) {
    return DeskIconButton{.icon = glyph,
                          .onPressed = onTap,
                          .tooltip = look.tooltip,
                          .size = 28,
                          .iconSize = 15,
                          .color = color}
        .build();
  }
  auto* pill =
      ui::box(ui::row({ui::icon(glyph, 13, color), ui::gap(5),
                       ui::text(look.text, DeskText::numberSmall(p, color), {.maxLines = 1})}),
              {.color = color.withOpacityFactor(0.14),
               .radius = Corners(8),
               .padding = Insets::symmetric(8, 3)});
  auto* tap =
      deskHover(pill, {.onTap = onTap, .borderRadius = 8, .tooltip = "Edit alert", .name = name});
  // Aligned to the start, the pill keeps its own width and is not stretched over the whole cell.
  tap->set_halign(Gtk::ALIGN_START);
  return tap;
}

Gtk::Widget* rangeCell(const DeskPalette& p, const DeskWlRow& r) {
  // No position means there is nothing to draw, and the cell falls back to the muted dash. Past
  // this test r.stock is known to be set, which the tooltip below depends on.
  const auto pos = r.yearPosition();
  if (!pos) return num(p, "-", true);
  const double value = *pos;
  const Color track = p.neutralFill(), fill = DeskPalette::brandGreen, marker = p.text;
  // The paint callback runs on later redraws, when the row reference may be gone, so it captures
  // the number and the colours by value.
  auto* bar = ui::paint(
      [value, track, fill, marker](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        auto rgb = [&cr](Color c) {
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
        };
        // The track is at most 112 wide, and 8 less than the cell where the cell is narrower;
        // it ends at the cell's right edge, as the column's figures do.
        const double tw = std::max(8.0, std::min(112.0, w - 8));
        const double x0 = w - tw;
        const double y = h / 2;
        rgb(track);
        cr->rectangle(x0, y - 2, tw, 4);
        cr->fill();
        rgb(fill);
        // The position runs from 0 to 1, so the fill cannot pass the track: on a track of 104 a
        // position of 0.25 fills 26.
        cr->rectangle(x0, y - 2, tw * value, 4);
        cr->fill();
        rgb(marker);
        // The clamp keeps the marker, 4 in radius, inside the track at both ends. On a track of
        // 104, position 0 puts its centre 4 from the left and position 1 puts it at 100, while 0.5
        // stays at 52.
        cr->arc(x0 + std::clamp(tw * value, 4.0, tw - 4), y, 4, 0, 2 * G_PI);
        cr->fill();
      },
      {.height = 14});
  deskHoverTooltip(bar, "52W low " + DeskFormat::price(r.stock->fiftyTwoWeekLow) + " · high " +
                            DeskFormat::price(r.stock->fiftyTwoWeekHigh));
  // The bar has no width of its own to ask for, so it expands and the painter gets the full cell
  // width to work from.
  bar->set_hexpand(true);
  return bar;
}

// The breadth bar under "Up / down": 120 px where the strip has the room, narrower where it has
// not, so the strip never asks for more width than its page gives it.
class ShortBar : public Gtk::Bin {
 public:
  // The name passed to ObjectBase registers a GType of its own for the class. Without a window of
  // its own the bin draws in its parent's, which is why the child's allocation below keeps the
  // parent's coordinates.
  explicit ShortBar(Gtk::Widget* bar) : Glib::ObjectBase("VeltaroWatchlistShortBar") {
    set_has_window(false);
    add(*bar);
    bar->show();
    show();
  }

 protected:
  // The child's own width request is left out on purpose of the layout: a minimum of 24 lets the
  // strip shrink, and a natural 120 is what it gets when there is room.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = kLeast;
    natural = kWidth;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    // The height is the child's, and it is zero when there is no child, so both outputs are set on
    // either path.
    minimum = natural = 0;
    if (const Gtk::Widget* bar = get_child()) bar->get_preferred_height(minimum, natural);
  }
  // The height does not depend on the width, so the offered width is ignored.
  void get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_height_vfunc(minimum, natural);
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_width_vfunc(minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* bar = get_child()) {
      // Copies the position and height and caps only the width: 300 offered gives the bar 120,
      // while 80 offered gives it 80. The bin still claims its full allocation, so the rest stays
      // blank.
      Gtk::Allocation inner = allocation;
      inner.set_width(std::min(allocation.get_width(), kWidth));
      bar->size_allocate(inner);
    }
  }

 private:
  static constexpr int kLeast = 24;
  static constexpr int kWidth = 120;
};

// What the summary strip shows.
struct StripView {
  // Equality of this struct decides whether the strip changes, so it should hold just what is
  // visible. The summary's row indexes are therefore cleared by the region that fills it, and the
  // symbols and moves are kept in the pairs below.
  DeskWlSummary summary;
  // The best and worst rows' symbols and moves, when the table is wide enough to show them.
  std::optional<std::pair<std::string, std::optional<double>>> best, worst;
  bool operator==(const StripView&) const = default;
};

// The strip's figures in order: stocks, average change, then best and worst when shown.
std::vector<DeskStat> stripStats(const StripView& v) {
  // Gives two to four entries. Both the build and the in-place update take their figures from here
  // and match them by index, so the order must be the same for the two.
  const DeskPalette& p = DeskPalette::of();
  const DeskWlSummary& s = v.summary;
  std::vector<DeskStat> stats{DeskStat{.label = "Stocks",
                                       .value = std::to_string(s.rows),
                                       .sub = deskWlStocksSub(s.starred, s.alerts)},
                              DeskStat{.label = "Avg change",
                                       .value = s.average ? DeskFormat::percent(*s.average) : "-",
                                       .color = p.change(s.average)}};
  // An extreme row with no percentage still gets its symbol, with a dash below it.
  auto extreme = [&](const char* label, const std::pair<std::string, std::optional<double>>& r) {
    stats.push_back(DeskStat{.label = label,
                             .value = r.first,
                             .sub = r.second ? DeskFormat::percent(*r.second) : "-",
                             .subColor = p.change(r.second)});
  };
  if (v.best) extreme("Best", *v.best);
  if (v.worst) extreme("Worst", *v.worst);
  return stats;
}

// The strip's widgets that take new figures.
struct StripParts {
  // Runs parallel to the list from stripStats. The pointers further down are owned by the strip's
  // containers and are good only while that strip exists.
  std::vector<DeskPv3StatParts> stats;
  Gtk::Widget* up = nullptr;
  Gtk::Widget* down = nullptr;
  Gtk::Widget* bar = nullptr;
  // Records which optional stats the strip was built with, for showStrip to compare.
  bool best = false, worst = false;
};

Gtk::Widget* summaryStripOf(const StripView& v, StripParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  const DeskWlSummary& s = v.summary;
  const std::vector<DeskStat> stats = stripStats(v);
  // The same parts object serves each rebuild of the strip, so it is reset first; pointers left
  // from the previous strip would refer to widgets that are gone.
  parts = StripParts{.best = v.best.has_value(), .worst = v.worst.has_value()};
  // Sized before the loop, so that deskPv3Stat can fill the slot with the same index as its
  // figure.
  parts.stats.resize(stats.size());
  std::vector<Gtk::Widget*> built;
  for (std::size_t i = 0; i < stats.size(); ++i)
    built.push_back(deskPv3Stat(stats[i], parts.stats[i]));
  parts.up = ui::figureText(std::to_string(s.up), DeskText::number(p, p.gain));
  parts.down = ui::figureText(std::to_string(s.down), DeskText::number(p, p.loss));
  parts.bar = DeskBreadthBar{.up = s.up, .flat = s.flat, .down = s.down}.build();
  // The up and down column goes second: Stocks, Up / down, Avg change, then Best and Worst if
  // present. stripStats gives at least two entries, so built[0] and begin() + 1 are valid.
  ui::Children items{
      built[0], ui::column({ui::text("Up / down", DeskText::overline(p)), ui::gap(4),
                            ui::row({parts.up, ui::text(" / ", DeskText::number(p, p.textMuted)),
                                     parts.down}),
                            ui::gap(5), Gtk::make_managed<ShortBar>(parts.bar)})};
  items.insert(items.end(), built.begin() + 1, built.end());
  return ui::named(DeskSummaryStrip{.items = items}.build(), "wl-summary");
}

// Shows `v` in the strip's widgets; false when a best or worst stat comes or goes.
bool showStrip(StripParts& parts, const StripView& v) {
  // Comparing the number of stats alone would not do: with one optional stat gone and the other
  // one new the count is still three, and a figure would land under the wrong label.
  if (parts.best != v.best.has_value() || parts.worst != v.worst.has_value()) return false;
  const std::vector<DeskStat> stats = stripStats(v);
  if (stats.size() != parts.stats.size()) return false;
  // A false from the middle of this loop leaves the earlier stats already changed, so the caller
  // has to build the strip anew and not keep it.
  for (std::size_t i = 0; i < stats.size(); ++i) {
    if (!deskPv3ShowStat(parts.stats[i], stats[i])) return false;
  }
  const DeskWlSummary& s = v.summary;
  live::setText(parts.up, std::to_string(s.up));
  live::setText(parts.down, std::to_string(s.down));
  return DeskBreadthBar{.up = s.up, .flat = s.flat, .down = s.down}.showIn(*parts.bar);
}

}  // namespace

// These three are shared objects made once for the page and handed to widgets that are rebuilt, so
// the typed filter text, the add field's focus and the table's memory are not tied to one set of
// widgets.
DesktopWatchlistPage::DesktopWatchlistPage()
    : searchController_(std::make_shared<TextController>()),
      addFocus_(std::make_shared<DeskFocusNode>()),
      memory_(std::make_shared<DeskMarketTableMemory>()) {}

DesktopWatchlistPage::~DesktopWatchlistPage() = default;

void DesktopWatchlistPage::refresh() {
  // The container is unknown until build has run, so an earlier call does nothing. Stocks and
  // items are both reread because a row is a join of the two.
  if (container_ == nullptr) return;
  // What is shown stays while it is read again; a failed read marks it stale, with Retry.
  container_->notifier(stockProvider).refresh();
  container_->notifier(watchlistProvider).refresh(true);
}

// More than a read: it settles pending stars, refills inList_, may drop the sector filter and
// moves loadedListId_. The order matters, with stars before rows, rows before sector counts, and
// the sector check before the visible rows. The watches stand at the top, ahead of any branch, so
// a calling region depends on the same sources whatever state they are in.
DesktopWatchlistPage::View DesktopWatchlistPage::gather(ui::BuildContext& c) {
  View v;
  const auto& summary = c.watch(marketSummaryStreamProvider);
  const auto& stocks = c.watch(stockProvider);
  const auto& lists = c.watch(watchlistsProvider);
  const auto& selectedId = c.watch(selectedWatchlistIdProvider);
  const auto& selected = c.watch(selectedWatchlistProvider);
  const auto& items = c.watch(watchlistProvider);
  v.statuses = c.watch(availableStatusesProvider);
  c.watch(version_);
  v.selectedId = selectedId;
  v.lists = lists.value();
  // A failed reread that still has the earlier lists is no error here; the rail goes on showing
  // them.
  v.listsError = lists.hasError() && lists.value() == nullptr;
  if (selected) v.title = selected->name;
  // Remembers whose items are loaded. Switch from list A to B while A's items are still held and
  // loading: this stays A, the next test fails, and A's rows do not appear under B's title. When
  // loading ends it becomes B. A reload of A itself keeps its rows, since both ids are A.
  if (items.value() != nullptr && !items.isLoading()) loadedListId_ = selectedId;
  if (selectedId && items.value() != nullptr && loadedListId_ == selectedId) {
    v.items = items.value();
  }
  v.itemsLoading = items.isLoading();
  v.itemsFailed = items.hasError() && items.value() == nullptr;
  // Stays null until there is a stock list, and the rows are then made from the items alone. It
  // borrows from the provider's value and is not kept beyond this call.
  const std::vector<StockModel>* live = nullptr;
  if (const auto* data = stocks.data(); data != nullptr && *data) live = data->get();
  if (v.items != nullptr) {
    // Runs before the join, so a star that the reloaded item already agrees with is no longer
    // pending and the row takes the item's own flag.
    deskWlSettleStars(starOverrides_, *v.items);
    v.rows = deskWlRows(*v.items, live, starOverrides_);
  }
  // Refilled on each call, with upper-case keys to match the lookup in add. It covers all rows of
  // the list, not just those that pass the filters.
  inList_.clear();
  for (const auto& r : v.rows) inList_.insert(upper(r.symbol()));
  const auto sectors = deskWlSectorCounts(v.rows);
  // When the last row of the chosen sector leaves the list, the filter would hide everything, so
  // it is dropped. The same happens while there are no rows, as when another list is loading.
  if (sector_ && sectors.count(*sector_) == 0) sector_.reset();
  v.visible = deskWlVisibleRows(v.rows, {status_, sector_, query_}, sort_);
  // Just the first load of the stocks holds the page back. During a reload live is already set,
  // and after a failure isLoading is false, so in both cases the rows are shown, if need be with
  // the items' own figures.
  const bool stocksPending = stocks.isLoading() && live == nullptr;
  if (v.itemsFailed || v.items == nullptr || stocksPending) {
    v.ready = false;
  } else if (lists.isLoading()) {
    // While the lists are being read again, an earlier value is enough to count as ready.
    v.ready = lists.value() != nullptr;
  } else {
    v.ready = true;
  }
  if (summary) {
    const MarketSummary* s = &*summary;
    v.live = s->marketStatus == "open";
    v.asOf = deskAsOfLabel(s->asOf, v.live);
  }
  return v;
}

Gtk::Widget* DesktopWatchlistPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Kept for the dialogs, which open from handlers where no build context is passed in.
  ctx_.emplace(ctx);
  // The callbacks copy this token. They must test alive() before using `this`, because a timer, a
  // dialog or a reply can arrive after the page is gone.
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    // The name is a widget of its own that watches the selected list, so a rename or a switch
    // changes it without building the layout again. It sits in the icon slot, and the layout's own
    // title is left empty.
    Gtk::Widget* title = ui::consumer(c, [this](ui::BuildContext& cc) -> Gtk::Widget* {
      const auto& selected = cc.watch(selectedWatchlistProvider);
      return ui::text(selected ? selected->name : "Watchlist", DeskText::h2(DeskPalette::of()),
                      {.maxLines = 1});
    });
    Gtk::Widget* freshness = freshnessPill(c);
    auto* layout =
        DeskToolLayout{
            .title = "",
            .icon = ui::row({DeskToolIcon{.icon = kToolIcon}.build(), ui::gap(10), title}),
            .actions = {deskRefreshButton([this, token] {
              if (token.alive()) refresh();
            })},
            .headerTrailing = freshness,
            .filters = {side(c)},
            .body =
                ui::column({deskStaleSlot(
                                c,
                                [](ui::BuildContext& cc) {
                                  // Stocks and items can fail separately, so the slot is given the
                                  // health of both, and its Retry rereads both.
                                  return combinedHealth({cc.watch(stockListHealthProvider),
                                                         healthOf(cc.watch(watchlistProvider))});
                                },
                                [this, token] {
                                  if (token.alive()) refresh();
                                }),
                            ui::expanded(body(c))}),
            .detail = wide ? inspector(c) : nullptr,
            .sideWidth = 236}
            .build();
    return layout;
  };
  // Dialogs and snack bars are attached to this widget. It is null before the first build, which
  // is why the methods that open them test it.
  anchor_ = deskWidthPage(ctx, wide_, kWideFrom, token, frame, "desk-watchlist");
  return anchor_;
}

// ----- side pane -----

Gtk::Widget* DesktopWatchlistPage::side(ui::BuildContext& ctx) {
  // Built again only when a list, the selection or the selected list's count changes.
  Gtk::Widget* rail = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const View v = gather(c);
        // Holds just what the rail draws, so a price tick gives an equal value and the rail stays
        // as it is.
        RailView r{.error = v.listsError, .selectedId = v.selectedId};
        if (v.lists != nullptr) r.lists = *v.lists;
        // The count is left unset until the selected list's own items are here, so the rail shows
        // no misleading 0 while they load.
        if (v.selectedId && loadedListId_ == v.selectedId && v.items != nullptr) {
          r.count = static_cast<long long>(v.rows.size());
        }
        return r;
      },
      [this](const RailView& v) -> Gtk::Widget* {
        const std::size_t count = v.lists ? v.lists->size() : 0;
        // With 9 lists the button works; with 10 it has no handler and explains itself in the
        // tooltip. While the lists are unknown the count is 0 and adding is allowed. The 10 in the
        // tooltip is written out, so it has to follow kDeskWlMaxLists.
        const bool canAdd = count < kDeskWlMaxLists;
        std::function<void()> onAdd;
        if (canAdd) onAdd = [this] { createList(); };
        return DeskPaneSection{
            .title = "Watchlists",
            .child = listsRail(v),
            .trailing =
                ui::named(DeskIconButton{.icon = "plus",
                                         .onPressed = onAdd,
                                         .tooltip = canAdd ? "New watchlist" : "Up to 10 lists",
                                         .size = 26,
                                         .iconSize = 15}
                              .build(),
                          "wl-new-list")}
            .build();
      });
  auto token = lifetime_.token();
  Gtk::Widget* search =
      DeskStockAutocomplete{.onSelected =
                                [this, token](const StockModel& s) {
                                  if (token.alive()) add(s);
                                },
                            .hint = "Symbol or company",
                            .focusNode = addFocus_,
                            .isExcluded =
                                [this, token](const std::string& symbol) {
                                  // Reads inList_ at the time of the question, so a stock added
                                  // later is marked without building the field again.
                                  return token.alive() && inList_.count(symbol) > 0;
                                },
                            .excludedLabel = "In list",
                            .width = 380,
                            .height = 36,
                            .icon = "plus",
                            .clearOnSelect = true,
                            .name = "wl-add-stock"}
          .build(ctx);
  Gtk::Widget* addSection = DeskPaneSection{.title = "Add stock", .child = search}.build();
  // New counts go into the option list shown; other statuses or sectors build it again.
  auto shownFilters = std::make_shared<FilterParts>();
  Gtk::Widget* filters = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const View v = gather(c);
        FilterView f{.status = status_, .sector = sector_};
        // With no rows the view keeps its initial empty state, and filterSections then draws
        // nothing.
        if (v.rows.empty()) return f;
        f.empty = false;
        for (const std::string& s : v.statuses) {
          long long n = 0;
          // Counts over the whole list and not the visible rows, so choosing a status, a sector or
          // a text does not change the numbers beside the options.
          for (const auto& r : v.rows) n += r.matches(s) ? 1 : 0;
          f.statuses.push_back({.value = s, .label = deskWlStatusLabel(s), .count = n});
        }
        f.sectors = deskWlSectorCounts(v.rows);
        return f;
      },
      [this, shownFilters](const FilterView& f) { return filterSections(f, *shownFilters); },
      [this, shownFilters](Gtk::Widget&, const FilterView& f) {
        // The list can be updated in place just when it still exists and nothing but the status
        // counts differs. Otherwise false asks for a new build, as when another status is
        // selected, because the selection is part of the shape.
        Gtk::Widget* list = shownFilters->statuses.get();
        return list != nullptr && shownFilters->shape == filterShape(f) &&
               statusOptions(f).update(*list);
      });
  return ui::column({rail, addSection, filters});
}

Gtk::Widget* DesktopWatchlistPage::listsRail(const RailView& v) {
  const DeskPalette& p = DeskPalette::of();
  // Without lists there are two cases: a failed read offers Retry, and anything else is a load in
  // progress, shown as three placeholder bars.
  if (!v.lists) {
    if (v.error) {
      return ui::align(
          DeskLinkButton{
              .label = "Retry",
              .onPressed = [this] { container_->notifier(watchlistsProvider).refresh(); },
              .icon = "refresh-cw"}
              .build(),
          ui::Alignment::centerLeft);
    }
    return ui::column({DeskSkeleton{.height = 28}.build(), ui::gap(6),
                       DeskSkeleton{.height = 28}.build(), ui::gap(6),
                       DeskSkeleton{.height = 28}.build()});
  }
  const std::vector<Watchlist> lists = *v.lists;
  ui::Children rows;
  for (const Watchlist& w : lists) {
    const bool selected = v.selectedId == w.id;
    // The page loads items for the selected list alone, so the other lists have no count to show.
    const std::optional<long long> count = selected ? v.count : std::nullopt;
    // Being the default outranks being selected: a selected default list keeps the warning colour
    // on its star.
    const Color mark =
        w.isDefault ? p.warning : (selected ? DeskPalette::brandGreen : p.textSecondary);
    // Hovered: the "More" button in place of the count.
    auto token = lifetime_.token();
    auto* trailing = Gtk::make_managed<Gtk::Box>();
    Gtk::Widget* countWidget =
        count ? DeskCount{.count = *count, .emphasized = selected}.build() : ui::column({});
    // Takes the list by value, since the rail's copy is gone by the time the button is pressed.
    // The entries are made at the press.
    Gtk::Widget* more = moreButton(
        [this, w, token]() -> std::vector<std::optional<DeskMenuEntry>> {
          if (!token.alive()) return {};
          return listEntries(w);
        },
        "wl-list-more:" + w.name);
    trailing->pack_start(*countWidget, Gtk::PACK_SHRINK);
    trailing->pack_start(*more, Gtk::PACK_SHRINK);
    trailing->show();
    // A show_all on a parent would otherwise reveal the button; with this set, only the hover
    // handler below does.
    more->set_no_show_all(true);
    more->hide();
    ui::Children parts{ui::icon(w.isDefault ? "star" : "list", 15, mark), ui::gap(10),
                       ui::expanded(ui::text(w.name,
                                             selected ? DeskText::body(p).weight(600)
                                                      : DeskText::body(p).color(p.textSecondary),
                                             {.maxLines = 1})),
                       trailing};
    auto* row = deskHover(
        ui::row(parts),
        {.onTap = [this, w] { container_->notifier(selectedWatchlistIdProvider).set(w.id); },
         .onDoubleTap = [this, w] { renameList(w); },
         .borderRadius = 8,
         .padding = Insets::symmetric(10, 5),
         .selected = selected,
         .tooltip = w.isDefault ? "Default list" : "",
         .name = "wl-list:" + w.name});
    row->set_size_request(-1, 36);
    auto* box = Gtk::make_managed<Gtk::EventBox>();
    box->set_visible_window(false);
    box->add(*row);
    // The row and its "More" button are one stay of the pointer: the button, shown over the
    // row, takes the pointer into a window of its own.
    deskPointerStay({row, more}, [more, countWidget](bool inside) {
      more->set_visible(inside);
      countWidget->set_visible(!inside);
    });
    // Gives a right click anywhere on the row the same entries as the "More" button, placed at the
    // pointer. The list itself need not be selected first.
    box->signal_button_press_event().connect(
        [this, w, box, token](GdkEventButton* e) {
          if (e->type != GDK_BUTTON_PRESS || e->button != 3 || !token.alive()) return false;
          showDeskContextMenu(box, listEntries(w), deskPointerIn(box));
          return true;
        },
        false);
    box->show();
    rows.push_back(box);
  }
  return ui::column(rows, {.spacing = 2});
}

DesktopWatchlistPage::FilterView DesktopWatchlistPage::filterShape(const FilterView& v) {
  // Blanks the status counts and nothing else. The sector counts stay in the shape because they
  // are written into the dropdown's labels, so a new one needs a new build.
  FilterView shape = v;
  for (auto& o : shape.statuses) o.count.reset();
  return shape;
}

DeskOptionList<std::string> DesktopWatchlistPage::statusOptions(const FilterView& v) {
  // Used for building and for updating, so the list on screen and the description compared with it
  // have the same options and handler.
  auto token = lifetime_.token();
  return {.options = v.statuses,
          .selected = v.status,
          .onSelect =
              [this, token](const std::string& s) {
                if (!token.alive()) return;
                // The field is written before bump, because the regions that bump wakes read it in
                // gather.
                status_ = s;
                bump();
              },
          .dense = true};
}

Gtk::Widget* DesktopWatchlistPage::filterSections(const FilterView& v, FilterParts& shown) {
  shown.shape = filterShape(v);
  // Cleared before the early return below, so that a pane without filters leaves no stale list for
  // the updater to write to.
  shown.statuses.set(nullptr);
  if (v.empty) return ui::column({});
  ui::Children parts;
  auto token = lifetime_.token();
  Gtk::Widget* statuses = statusOptions(v).build();
  shown.statuses.set(statuses);
  parts.push_back(DeskPaneSection{.title = "Show", .child = statuses}.build());
  const auto& sectors = v.sectors;
  // With fewer than two sectors there is nothing to choose between, so the whole section is left
  // out.
  if (sectors.size() >= 2) {
    // The first option has no value, which is also how sector_ says "no sector filter", so
    // choosing it needs no special case. A sector with 4 rows gets " (4)" after its name.
    std::vector<DeskOption<std::optional<std::string>>> sectorOptions{
        {.value = std::nullopt, .label = "All sectors"}};
    for (const auto& [name, n] : sectors) {
      sectorOptions.push_back(
          {.value = name, .label = deskSectorName(name) + " (" + std::to_string(n) + ")"});
    }
    parts.push_back(DeskPaneSection{.title = "Sector",
                                    .child =
                                        DeskDropdown<std::optional<std::string>>{
                                            .options = sectorOptions,
                                            .selected = v.sector,
                                            .onChanged =
                                                [this, token](const std::optional<std::string>& s) {
                                                  if (!token.alive()) return;
                                                  sector_ = s;
                                                  bump();
                                                },
                                            .icon = "layers",
                                            .expand = true}
                                            .build()}
                        .build());
  }
  return ui::column(parts);
}

// ----- body -----

Gtk::Widget* DesktopWatchlistPage::body(ui::BuildContext& ctx) {
  // The builder below can run long after this call returns, so it holds a copy of the context and
  // not the reference.
  ui::BuildContext base = ctx;
  // The body's kind changes rarely; the results keep their filter field while the rows change.
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const View v = gather(c);
        // Tested first because a failed first read also leaves ready false, and the loading
        // placeholder would otherwise hide the error.
        if (v.itemsFailed) return 0;
        if (!v.ready) return 1;
        // Tests all rows, not the visible ones. A list whose rows are all filtered out counts as 3
        // and gets the table's own "Clear filters" message instead of "Add stock".
        if (v.rows.empty()) return 2;
        return 3;
      },
      [this, base](const int& kind) -> Gtk::Widget* {
        ui::BuildContext c = base;
        if (kind == 0) {
          return DeskPanel{
              .child =
                  DeskError{
                      .onRetry = [this] { container_->notifier(watchlistProvider).refresh(true); }}
                      .build(),
              .expand = true}
              .build();
        }
        if (kind == 1) {
          return ui::named(
              ui::column(
                  {DeskSkeleton{.height = 72, .radius = 12}.build(), ui::gap(14),
                   DeskSkeleton{.width = 220, .height = 18}.build(), ui::gap(12),
                   ui::expanded(
                       DeskPanel{.child = DeskSkeleton::rows(12, 44), .expand = true}.build())}),
              "wl-loading");
        }
        if (kind == 2) {
          // The flag limits this to once for the page, so that removing the last stock later on
          // does not pull the focus away again.
          if (!focusedEmpty_) {
            focusedEmpty_ = true;
            auto token = lifetime_.token();
            // Posted, because the builder is still running here and its widgets are not yet in
            // place.
            postToMainLoop(token, [this] { addFocus_->requestFocus(); });
          }
          return DeskPanel{.child = DeskEmpty{.icon = "star",
                                              .title = "No stocks",
                                              .actionLabel = "Add stock",
                                              .onAction = [this] { addFocus_->requestFocus(); }}
                                        .build(),
                           .expand = true}
              .build();
        }
        return results(c);
      });
}

Gtk::Widget* DesktopWatchlistPage::summaryStrip(ui::BuildContext& ctx) {
  // Shared by the builder, which fills it, and the updater, which writes to the widgets it names.
  auto parts = std::make_shared<StripParts>();
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const View v = gather(c);
        // Summed over the whole list, so the filters do not move these figures.
        StripView view{.summary = deskWlSummary(v.rows)};
        // A width of 0 means the strip has not been measured yet and is treated as wide. From 720
        // up the best and worst stats are included.
        if (stripWidth_ == 0 || stripWidth_ >= 720) {
          auto of = [&](std::size_t i) {
            // The summary's indexes refer to v.rows, so the lookup must use that vector and not
            // the visible rows, which are filtered and in another order.
            return std::make_pair(v.rows[i].symbol(), v.rows[i].changePercent());
          };
          if (view.summary.best) view.best = of(*view.summary.best);
          if (view.summary.worst) view.worst = of(*view.summary.worst);
        }
        // The rows' places in the list are not shown.
        view.summary.best.reset();
        view.summary.worst.reset();
        return view;
      },
      [parts](const StripView& v) { return summaryStripOf(v, *parts); },
      [parts](Gtk::Widget&, const StripView& v) { return showStrip(*parts, v); });
}

// The market's freshness in the header; a new time or the market opening or closing is shown
// in the same pill.
Gtk::Widget* DesktopWatchlistPage::freshnessPill(ui::BuildContext& ctx) {
  // The known flag separates a summary that has not arrived, which shows nothing, from one whose
  // label is blank, which still shows the pill.
  struct Fresh {
    bool known = false;
    bool live = false;
    std::string text;
    bool operator==(const Fresh&) const = default;
  };
  return ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const auto& summary = c.watch(marketSummaryStreamProvider);
        if (!summary) return Fresh{};
        const bool live = summary->marketStatus == "open";
        return Fresh{true, live, deskAsOfLabel(summary->asOf, live).value_or("")};
      },
      [](const Fresh& f) -> Gtk::Widget* {
        if (!f.known) return ui::column({});
        return ui::named(DeskFreshness{.live = f.live, .label = f.text}.build(), "wl-freshness");
      },
      [](Gtk::Widget& shown, const Fresh& f) {
        // Without a summary the pill has nothing to say, so false makes the region build the empty
        // column in its place.
        return f.known && DeskFreshness{.live = f.live, .label = f.text}.update(shown);
      });
}

Gtk::Widget* DesktopWatchlistPage::results(ui::BuildContext& ctx) {
  auto stripToken = lifetime_.token();
  Gtk::Widget* strip = deskMeasured(summaryStrip(ctx), [this, stripToken](int px) {
    // An unchanged width is dropped, so a layout pass that reports the same size does not start
    // another round of rebuilding.
    if (!stripToken.alive() || px == stripWidth_) return;
    // Only the step across 720 changes what the strip shows: 700 to 730 bumps, 730 to 900 just
    // stores the width. The new width is stored before bump because the strip's region reads it.
    const bool crossed = (px >= 720) != (stripWidth_ >= 720);
    stripWidth_ = px;
    if (crossed) bump();
  });
  // The count and "Clear filters": built again when a filter or the list changes what it says.
  Gtk::Widget* title = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const View v = gather(c);
        // The two counts are all the title depends on, so a price change that leaves them alone
        // keeps the widgets.
        return std::make_pair(v.visible.size(), v.rows.size());
      },
      [this](const std::pair<std::size_t, std::size_t>& n) -> Gtk::Widget* {
        ui::Children parts{ui::named(
            ui::text(deskWlCountText(n.first, n.second), DeskText::title(DeskPalette::of())),
            "wl-count")};
        parts.push_back(ui::spacer());
        // A filter that hides no row, 9 visible of 9, gives no "Clear filters" link, and the text
        // reads as it does without a filter.
        if (n.first != n.second) {
          parts.push_back(DeskLinkButton{
              .label = "Clear filters", .onPressed = [this] { clearFilters(); }, .icon = "x"}
                              .build());
        }
        return ui::row(parts);
      });
  auto token = lifetime_.token();
  Gtk::Widget* clearSlot = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    // query_ is a plain field, so the slot watches version_ to appear with the first character
    // typed and go with the last.
    c.watch(version_);
    if (query_.empty()) return ui::column({});
    return DeskIconButton{.icon = "x",
                          .onPressed =
                              [this, token] {
                                if (!token.alive()) return;
                                searchController_->setText("");
                                query_.clear();
                                bump();
                              },
                          .tooltip = "Clear",
                          .size = 22,
                          .iconSize = 13}
        .build();
  });
  Gtk::Widget* filter = DeskSearchField{.controller = searchController_,
                                        .hint = "Filter",
                                        .onChanged =
                                            [this, token](const std::string& t) {
                                              // Equal text does not bump. It also makes a change
                                              // reported for text that clearFilters has just set a
                                              // no-op, since clearFilters empties query_ before it
                                              // touches the field.
                                              if (!token.alive() || t == query_) return;
                                              query_ = t;
                                              bump();
                                            },
                                        .trailing = clearSlot,
                                        .name = "wl-filter"}
                            .build();
  // As wide as the design's 200 px, never stretched by the header row's free width.
  filter = ui::sized(filter, 200, 32);
  filter->set_hexpand(false);
  Gtk::Widget* header = ui::row({ui::expanded(title), ui::gap(12), filter});
  Gtk::Widget* tableBox = deskMeasured(rows(ctx), [this, token](int px) {
    if (!token.alive() || px == tableWidth_) return;
    // The comparison includes the spare widths stockExtra and share, so two widths with the same
    // columns can still need a rebuild because the columns themselves get wider.
    const bool columnsChanged = deskWlColumns(px) != deskWlColumns(tableWidth_);
    tableWidth_ = px;
    if (columnsChanged) bump();
  });
  return ui::column({strip, ui::gap(14), header, ui::gap(10),
                     ui::expanded(DeskTableBox{.child = tableBox}.build())});
}

Gtk::Widget* DesktopWatchlistPage::rows(ui::BuildContext& ctx) {
  // Shared by the two callbacks below: the builder records the table and the view it was built
  // from, and the updater compares new views with that one.
  struct State {
    ui::detail::ShownWidget<DeskMarketTableView> table;
    std::optional<TableView> shape;
  };
  auto state = std::make_shared<State>();
  return ui::viewRegion(
      ctx, [this](ui::BuildContext& c) { return tableView(c, gather(c)); },
      [this, state](const TableView& v) {
        auto* t = table(v).build();
        state->table.set(t);
        state->shape = v;
        return ui::column(
            {DeskReloadBar{.loading = v.loading}.build(), ui::expanded(ui::named(t, "wl-table"))});
      },
      [this, state](Gtk::Widget&, const TableView& v) {
        // The table is updated in place while it exists and the new view has the same shape. The
        // call to table(v) matters for more than its result, because it also puts the new rows
        // into shownRows_, where the cells' handlers look them up.
        DeskMarketTableView* shown = state->table.get();
        return shown != nullptr && state->shape && state->shape->sameShape(v) &&
               table(v).update(*shown);
      });
}

DesktopWatchlistPage::TableView DesktopWatchlistPage::tableView(ui::BuildContext& c,
                                                                const View& v) {
  const bool wide = c.watch(wide_);
  const auto& picked = c.watch(selected_);
  // Wide windows always inspect a visible row; narrow ones keep no selection it cannot show.
  std::optional<std::string> sel = picked;
  // Tested against the visible rows, so a selected stock that a filter hides counts as not shown.
  const bool shown = sel && std::any_of(v.visible.begin(), v.visible.end(),
                                        [&](const DeskWlRow& r) { return r.symbol() == *sel; });
  // With A and B visible and C picked, a wide window selects A and a narrow one selects nothing.
  // While the page is loading or no row is visible, the pick is left alone, so it is still there
  // when its row comes back.
  if (v.ready && !v.visible.empty() && !shown) {
    sel = wide ? std::optional(v.visible.front().symbol()) : std::nullopt;
  }
  if (sel != picked) {
    auto token = lifetime_.token();
    // Posted and not set on the spot, because this code runs while a region that watches selected_
    // is computing its value. The view returned below already carries the corrected selection, so
    // the table does not wait for it.
    postToMainLoop(token, [this, sel] { selected_.set(sel); });
  }
  // Until the table has been measured, its columns are fitted as for a width of 900.
  return TableView{.visible = v.visible,
                   .selected = sel,
                   .fit = deskWlColumns(tableWidth_ > 0 ? tableWidth_ : 900),
                   .sort = sort_,
                   .wide = wide,
                   .loading = v.itemsLoading};
}

// Describes the table for a view; the result is either built or used to update the one on screen.
// Cells take the symbol into their handlers and look up the current row when pressed, because a
// cell may stay while its row's data changes.
DeskMarketTable<DeskWlRow> DesktopWatchlistPage::table(const TableView& v) {
  const DeskPalette& p = DeskPalette::of();
  const bool wide = v.wide;
  const std::optional<std::string>& sel = v.selected;
  const DeskWlColumns fit = v.fit;
  // Added to each numeric data column: with a share of 6 the LTP column is 84 + 6 = 90 wide.
  const double d = fit.share;
  using R = DeskWlRow;
  auto token = lifetime_.token();
  std::vector<DeskColumn<R>> cols;
  // Runs parallel to cols and names the sort column at each position, or nothing where the header
  // does not sort. Which columns exist depends on the width, so a position alone has no fixed
  // meaning.
  std::vector<std::optional<DeskWlCol>> colOf;
  shownRows_ = v.visible;
  auto menuCell = [this, token](Gtk::Widget* w, const R& r) {
    return menuOnRightClick(w, [this, token, symbol = r.symbol()](Gtk::Widget* at) {
      if (!token.alive()) return;
      // A row that has since been removed or filtered out is not found, and the menu then does not
      // open.
      if (const auto row = shownRow(symbol))
        showDeskContextMenu(at, rowEntries(*row), deskPointerIn(at));
    });
  };
  // Columns must be added through this helper. It keeps cols and colOf the same length, attaches
  // the sort key and wraps the cell in the row's right-click menu, which is the wrapper that the
  // updaters unpack.
  auto push = [&](std::optional<DeskWlCol> col, DeskColumn<R> c) {
    if (col) {
      const DeskWlCol k = *col;
      c.sortKey = [k](const R& r) { return keyFor(k, r); };
    }
    // Copied before c.cell is replaced, since the new function calls the old one. Capturing c
    // itself by reference would leave it pointing at a moved-from local.
    auto cell = c.cell;
    c.cell = [cell, menuCell](const R& r) { return menuCell(cell(r), r); };
    cols.push_back(std::move(c));
    colOf.push_back(col);
  };
  // The `shows` text sums up what the cell displays, so it has to differ whenever the star would
  // look different. The column has no heading and no sort key.
  push(std::nullopt,
       {.label = "",
        .width = 28,
        .cell = [this, token, p](const R& r) -> Gtk::Widget* {
          return ui::named(DeskIconButton{.icon = "star",
                                          .onPressed =
                                              [this, token, symbol = r.symbol()] {
                                                if (!token.alive()) return;
                                                if (const auto row = shownRow(symbol))
                                                  toggleStar(*row);
                                              },
                                          .tooltip = r.starred ? "Remove star" : "Star",
                                          .size = 24,
                                          .iconSize = 14,
                                          .color = r.starred ? p.warning : p.textMuted,
                                          .active = r.starred}
                               .build(),
                           "wl-star:" + r.symbol());
        },
        .shows = [](const R& r) { return std::string(r.starred ? "starred" : "star"); }});
  // Has no width set, so the room that the other columns leave falls to it. A name that is blank
  // after trimming gives a single line, and the `shows` text covers both lines because either can
  // change.
  push(DeskWlCol::stock,
       {.label = "Stock",
        .cell = [p](const R& r) -> Gtk::Widget* {
          const std::string name = trimmed(r.name());
          ui::Children lines{ui::text(r.symbol(), DeskText::title(p), {.maxLines = 1})};
          if (!name.empty()) lines.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
          return ui::row({DeskSymbolBadge{.symbol = r.symbol(), .size = 26}.build(), ui::gap(10),
                          ui::expanded(ui::column(lines))});
        },
        .shows = [](const R& r) { return r.symbol() + "\n" + trimmed(r.name()); }});
  push(DeskWlCol::ltp, {.label = "LTP",
                        .width = 84 + d,
                        .numeric = true,
                        .cell = [p](const R& r) { return num(p, ltpText(r)); },
                        .shows = ltpText,
                        .update = numUpdate(p, ltpText)});
  if (fit.ch) {
    // The change is shown only when the row has a price, so it never stands next to a dash for the
    // LTP. The cell, the `shows` text and the update each apply this test and have to stay in
    // step. The update also passes a new style, since the colour follows the sign.
    push(DeskWlCol::ch,
         {.label = "Ch",
          .width = 72 + d,
          .numeric = true,
          .cell = [](const R& r) -> Gtk::Widget* {
            auto* w = DeskChangeText{.value = r.hasPrice() ? r.change() : std::nullopt}.build();
            w->set_halign(Gtk::ALIGN_END);
            return w;
          },
          .shows =
              [](const R& r) {
                const auto ch = r.hasPrice() ? r.change() : std::nullopt;
                return ch ? std::to_string(*ch) : std::string("-");
              },
          .update =
              [p](Gtk::Widget& shown, const R& r) {
                const auto ch = r.hasPrice() ? r.change() : std::nullopt;
                Gtk::Widget* figure = inMenuCell(shown);
                return figure != nullptr && deskShowFigure(*figure, DeskFormat::signedValue(ch),
                                                           DeskText::number(p).color(p.change(ch)));
              }});
  }
  push(DeskWlCol::chPct, {.label = "Ch %",
                          .width = 84 + d,
                          .numeric = true,
                          .cell = [p](const R& r) -> Gtk::Widget* {
                            // The cell is one of two kinds of widget, a muted dash or a pill, and
                            // an update can only write into the pill.
                            if (!r.hasPrice() || !r.changePercent()) return num(p, "-", true);
                            auto* pill = DeskChangePill{.value = r.changePercent()}.build();
                            pill->set_halign(Gtk::ALIGN_END);
                            return pill;
                          },
                          .update =
                              [](Gtk::Widget& shown, const R& r) {
                                // A row that gains or loses its price changes the cell's kind:
                                // built again.
                                Gtk::Widget* pill = inMenuCell(shown);
                                return r.hasPrice() && r.changePercent() && pill != nullptr &&
                                       DeskChangePill{.value = r.changePercent()}.update(*pill);
                              }});
  // High and low share one flag, so they come and go together.
  if (fit.hl) {
    push(DeskWlCol::high,
         {.label = "High",
          .width = 78 + d,
          .numeric = true,
          .cell = [p](const R& r) { return num(p, DeskFormat::price(r.high())); },
          .shows = [](const R& r) { return DeskFormat::price(r.high()); },
          .update = numUpdate(p, [](const R& r) { return DeskFormat::price(r.high()); })});
    push(DeskWlCol::low,
         {.label = "Low",
          .width = 78 + d,
          .numeric = true,
          .cell = [p](const R& r) { return num(p, DeskFormat::price(r.low())); },
          .shows = [](const R& r) { return DeskFormat::price(r.low()); },
          .update = numUpdate(p, [](const R& r) { return DeskFormat::price(r.low()); })});
  }
  if (fit.prev) {
    push(DeskWlCol::prev,
         {.label = "Prev close",
          .width = 88 + d,
          .numeric = true,
          .cell = [p](const R& r) { return num(p, DeskFormat::price(r.prevClose()), true); },
          .shows = [](const R& r) { return DeskFormat::price(r.prevClose()); },
          .update = numUpdate(
              p, [](const R& r) { return DeskFormat::price(r.prevClose()); }, true)});
  }
  if (fit.vol) {
    // Volume is taken from the live stock alone, so a symbol that the stock list lacks shows a
    // dash here even if its item supplies an LTP. The turnover column works the same way.
    auto volText = [](const R& r) {
      return r.stock ? DeskFormat::compact(static_cast<double>(r.stock->totalTradeQuantity))
                     : std::string("-");
    };
    push(DeskWlCol::vol, {.label = "Vol",
                          .width = 80 + d,
                          .numeric = true,
                          .cell = [p, volText](const R& r) { return num(p, volText(r), true); },
                          .shows = volText,
                          .update = numUpdate(p, volText, true)});
  }
  if (fit.turnover) {
    auto turnoverText = [](const R& r) {
      return r.stock ? DeskFormat::compact(r.stock->totalTradeValue) : std::string("-");
    };
    push(DeskWlCol::turnover,
         {.label = "Turnover",
          .width = 92 + d,
          .numeric = true,
          .cell = [p, turnoverText](const R& r) { return num(p, turnoverText(r), true); },
          .shows = turnoverText,
          .update = numUpdate(p, turnoverText, true)});
  }
  if (fit.range) {
    // Has no updater, so its `shows` text carries all that the cell draws: the position for the
    // bar, and the low and high for the tooltip, which can change while the bar barely moves.
    push(DeskWlCol::range, {.label = "52W range",
                            .width = 112 + d,
                            .numeric = true,
                            .cell = [p](const R& r) { return rangeCell(p, r); },
                            .shows =
                                [](const R& r) {
                                  const auto pos = r.yearPosition();
                                  if (!pos || !r.stock) return std::string("-");
                                  return std::to_string(*pos) + "|" +
                                         DeskFormat::price(r.stock->fiftyTwoWeekLow) + "|" +
                                         DeskFormat::price(r.stock->fiftyTwoWeekHigh);
                                }});
  }
  if (fit.alert) {
    // A blank gap of 16 between the right-aligned figures and the alert pill, which starts at the
    // left. It goes through push like the rest, so it takes a place in colOf and later positions
    // still match.
    push(std::nullopt, {.label = "",
                        .width = 16,
                        .cell = [](const R&) { return ui::column({}); },
                        .shows = [](const R&) { return std::string(); }});
  }
  {
    // Comes in two forms: with room, a headed column of 124 that shows the pill and can be sorted;
    // without, a 36 wide icon with no heading and no sorting.
    DeskColumn<R> alertCol{.label = fit.alert ? "Alert" : "",
                           .width = fit.alert ? 124.0 : 36.0,
                           .numeric = !fit.alert,
                           .cell =
                               [this, token, p, fit](const R& r) {
                                 // The row as it is when pressed: a cell kept through a push.
                                 return ui::named(alertCell(p, r.item, !fit.alert,
                                                            [this, token, symbol = r.symbol()] {
                                                              if (!token.alive()) return;
                                                              if (const auto row = shownRow(symbol))
                                                                alertSettings(row->item);
                                                            }),
                                                  "wl-alert:" + r.item.symbol);
                               },
                           .shows =
                               [](const R& r) {
                                 // An active alert puts "a" between the first two bars, a hit one
                                 // "ah", and no alert leaves it empty. The tooltip is included
                                 // because in the narrow form it is the one place where the words
                                 // appear.
                                 const DeskWlAlertLook look = deskWlAlertLook(r.item);
                                 return r.item.symbol + "|" + (look.active ? "a" : "") +
                                        (look.hit ? "h" : "") + "|" + look.text + "|" +
                                        look.tooltip;
                               }};
    push(fit.alert ? std::optional(DeskWlCol::alert) : std::nullopt, std::move(alertCol));
  }
  push(
      std::nullopt,
      {.label = "",
       .width = 32,
       .numeric = true,
       .cell =
           [this, token](const R& r) {
             return moreButton(
                 [this, token, symbol = r.symbol()]() -> std::vector<std::optional<DeskMenuEntry>> {
                   if (!token.alive()) return {};
                   // When the row is no longer shown, the menu gets no entries.
                   const auto row = shownRow(symbol);
                   return row ? rowEntries(*row) : std::vector<std::optional<DeskMenuEntry>>{};
                 },
                 "wl-more:" + r.symbol());
           },
       .shows = [](const R& r) { return r.symbol(); }});
  std::optional<DeskSort> shownSort;
  for (std::size_t i = 0; i < colOf.size(); ++i) {
    // Finds where the sort column stands at this width. If that column is hidden, no header is
    // marked, but the rows are still sorted by it because sort_ itself is not changed. Positions
    // without a sort column are empty and match nothing.
    if (colOf[i] == sort_.col) shownSort = DeskSort{static_cast<int>(i), sort_.ascending};
  }
  // The header handler outlives this call, so it shares ownership of the position map that belongs
  // to this set of columns.
  auto columnsOf = std::make_shared<std::vector<std::optional<DeskWlCol>>>(colOf);
  // The rows arrive filtered and sorted from gather, hence presorted. Rows are told apart by
  // symbol, which relies on a symbol appearing once in a list; add refuses a second one.
  DeskMarketTable<R> t{
      .columns = cols,
      .rows = v.visible,
      .keyOf = [](const R& r) { return r.symbol(); },
      .selected = sel,
      .onSelect =
          [this, token](const R& r) {
            if (token.alive()) selected_.set(r.symbol());
          },
      .onOpen =
          [this, token](const R& r) {
            if (token.alive()) open(r.symbol());
          },
      .sort = shownSort,
      .onSort =
          [this, token, columnsOf](int c) {
            // Guards the position before it is used as an index; a header without a sort column
            // then falls out at the next test.
            if (!token.alive() || c < 0 || c >= static_cast<int>(columnsOf->size())) return;
            if (const auto col = (*columnsOf)[c]) onSort(*col);
          },
      .presorted = true,
      .rowHeight = 44,
      .empty =
          [this, token] {
            return DeskEmpty{.icon = "filter-x",
                             .title = "0 stocks",
                             .actionLabel = "Clear filters",
                             .onAction =
                                 [this, token] {
                                   if (token.alive()) clearFilters();
                                 },
                             .compact = true}
                .build();
          },
      .hPadding = 12,
      .memory = memory_};
  // A wide window already shows the selected stock in the inspector, so the preview dialog is
  // offered only in the narrow layout.
  if (!wide) {
    t.onPreview = [this, token](const R& r) {
      if (token.alive()) showPreviewDialog(r.symbol());
    };
  }
  return t;
}

// ----- inspector and preview -----

Gtk::Widget* DesktopWatchlistPage::inspector(ui::BuildContext& ctx) {
  ui::BuildContext base = ctx;
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const View v = gather(c);
        const auto& sel = c.watch(selected_);
        // The region compares the symbol alone, so new prices do not rebuild the pane. A selection
        // that the filters hide gives none, and the pane shows its empty state until another row
        // is selected.
        std::optional<std::string> symbol;
        if (v.ready && sel) {
          for (const auto& r : v.visible) {
            if (r.symbol() == *sel) symbol = sel;
          }
        }
        return symbol;
      },
      [this, base](const std::optional<std::string>& symbol) -> Gtk::Widget* {
        ui::BuildContext c = base;
        if (!symbol) return deskInspector(c, std::nullopt);
        return preview(c, *symbol, {});
      });
}

Gtk::Widget* DesktopWatchlistPage::preview(ui::BuildContext& ctx, const std::string& symbol,
                                           std::function<void()> onClose) {
  auto token = lifetime_.token();
  // A consumer of its own, so a changed alert redraws this line without building the quick view
  // around it again.
  Gtk::Widget* alert =
      ui::consumer(ctx, [this, token, symbol](ui::BuildContext& c) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        const auto& items = c.watch(watchlistProvider);
        if (items.value() == nullptr) return ui::column({});
        const WatchlistItem* item = nullptr;
        for (const auto& i : *items.value()) {
          if (i.symbol == symbol) {
            item = &i;
            break;
          }
        }
        // The stock may leave the list while its preview is open; the alert line is then empty.
        if (item == nullptr) return ui::column({});
        const DeskWlAlertLook look = deskWlAlertLook(*item);
        const Color color =
            !look.active ? p.textMuted : (look.hit ? p.warning : DeskPalette::brandGreen);
        // item points into the provider's current value, which a reload may replace, so the
        // button's handler gets a copy.
        const WatchlistItem copy = *item;
        return ui::named(
            ui::row({ui::icon(!look.active ? "bell-plus" : (look.hit ? "bell-ring" : "bell"), 15,
                              color),
                     ui::gap(8),
                     ui::expanded(
                         ui::text(look.active ? look.text : "None",
                                  DeskText::body(p).color(look.active ? p.text : p.textSecondary),
                                  {.maxLines = 1})),
                     DeskButton{.label = look.active ? "Edit" : "Set alert",
                                .onPressed =
                                    [this, token, copy] {
                                      if (token.alive()) alertSettings(copy);
                                    }}
                         .build()}),
            "wl-preview-alert");
      });
  return ui::named(DeskStockQuickView{.symbol = symbol,
                                      .extra = alert,
                                      .extraTitle = std::string("Alert"),
                                      .onClose = std::move(onClose)}
                       .build(ctx),
                   "wl-preview-" + symbol);
}

void DesktopWatchlistPage::showPreviewDialog(const std::string& symbol) {
  if (!ctx_) return;
  auto token = lifetime_.token();
  // Copied into the dialog's builder, which may run after this method returns. The lambda is
  // mutable because preview takes the context by non-const reference.
  ui::BuildContext ctx = *ctx_;
  showDeskSheetDialog(ctx.overlay(),
                      [this, token, symbol, ctx](ui::ModalRef modal) mutable -> Gtk::Widget* {
                        if (!token.alive()) return ui::column({});
                        return preview(ctx, symbol, [modal] { modal.close(); });
                      },
                      {.fixedHeight = true, .maxWidth = 400, .followTheme = true});
}

// ----- lists -----

std::vector<std::optional<DeskMenuEntry>> DesktopWatchlistPage::listEntries(const Watchlist& list) {
  auto token = lifetime_.token();
  // Read and not watched, because the menu is made once for the moment it opens.
  const auto* loaded = container_->read(watchlistsProvider).value();
  const std::size_t lists = loaded != nullptr ? loaded->size() : 0;
  std::vector<std::optional<DeskMenuEntry>> entries{
      DeskMenuEntry{.label = "Rename", .icon = "pencil", .onTap = [this, token, list] {
                      if (token.alive()) renameList(list);
                    }}};
  if (!list.isDefault) {
    entries.push_back(
        DeskMenuEntry{.label = "Make default", .icon = "star", .onTap = [this, token, list] {
                        if (token.alive()) makeDefault(list);
                      }});
  }
  // The last remaining list cannot be deleted from here. A single default list therefore offers
  // just "Rename", while a second list that is not the default offers all three. The empty entry
  // is the divider before the destructive one.
  if (lists > 1) {
    entries.push_back(std::nullopt);
    entries.push_back(DeskMenuEntry{.label = "Delete watchlist",
                                    .icon = "trash-2",
                                    .onTap =
                                        [this, token, list] {
                                          if (token.alive()) deleteList(list);
                                        },
                                    .destructive = true});
  }
  return entries;
}

void DesktopWatchlistPage::askName(const std::string& confirmLabel, const std::string& title,
                                   const std::string& initial,
                                   std::function<void(std::string)> done) {
  if (anchor_ == nullptr) return;
  // The name typed so far, shared by the entry, the counter and the confirm button. It is owned by
  // the closures and not by a widget, so it survives when the dialog's content is built again.
  auto text = std::make_shared<ui::Observable<std::string>>(initial);
  auto entryRef = std::make_shared<Gtk::Entry*>(nullptr);
  auto opened = std::make_shared<bool>(false);
  showDeskDialog(
      anchor_,
      [text, entryRef, opened](ui::ModalRef modal) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_has_frame(false);
        entry->set_placeholder_text("Name");
        // Limits the name to 30 characters. The counter below writes the same number out as text,
        // so the two must be changed together.
        entry->set_max_length(30);
        entry->set_name("wl-name");
        entry->set_hexpand(true);
        stylePlainInput(entry, DeskText::body(p));
        // The name as typed so far: built again on a theme switch, the dialog shows it again and
        // keeps the focus and caret where they were; the name is selected only as it opens.
        entry->set_text(text->value());
        // The flag keeps a rebuild from selecting the whole name again, which would let the next
        // key typed replace it.
        if (!*opened) ui::focusWhenShown(*entry, {.selectAll = true, .everyTime = true});
        *opened = true;
        entry->show();
        *entryRef = entry;
        // A context with nothing in it is enough, since the counter watches only the shared text
        // and no provider.
        ui::BuildContext root(nullptr, nullptr, nullptr, nullptr);
        auto submit = [text, modal] {
          // Enter on a name that is empty or just spaces leaves the dialog open, matching the
          // confirm button, which has no handler then.
          const std::string name = trimmed(text->value());
          if (!name.empty()) modal.close(name);
        };
        entry->signal_changed().connect([entry, text] { text->set(entry->get_text()); });
        entry->signal_activate().connect(submit);
        Gtk::Widget* counter = ui::consumer(root, [text](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const std::string& t = b.watch(*text);
          // Counts characters and not bytes, as the entry's limit does: "é" takes two bytes in
          // UTF-8 but counts as 1.
          const auto chars = g_utf8_strlen(t.c_str(), -1);
          return ui::text(std::to_string(chars) + "/30", DeskText::caption(p).color(p.textMuted));
        });
        auto* field = ui::box(ui::row({entry, ui::gap(6), counter}),
                              {.color = p.neutralFill(),
                               .radius = Corners(8),
                               .padding = Insets::symmetric(10, 0),
                               .border = Border{1, DeskPalette::brandGreen}});
        field->set_size_request(-1, 38);
        return field;
      },
      title,
      DeskDialogOptions{
          .actions = [text, confirmLabel](ui::ModalRef modal) -> ui::Children {
            ui::BuildContext root(nullptr, nullptr, nullptr, nullptr);
            Gtk::Widget* confirm = ui::consumer(
                root, [text, modal, confirmLabel](ui::BuildContext& b) -> Gtk::Widget* {
                  // Built again as the text changes, so the handler always closes with the trimmed
                  // name of that moment.
                  const std::string name = trimmed(b.watch(*text));
                  std::function<void()> press;
                  if (!name.empty()) press = [modal, name] { modal.close(name); };
                  return DeskButton{.label = confirmLabel, .onPressed = press, .primary = true}
                      .build();
                });
            return {DeskButton{.label = "Cancel", .onPressed = [modal] { modal.close(); }}.build(),
                    confirm};
          },
          .maxWidth = 380,
          .onClosed =
              [done](std::any value) {
                // The pointer form of any_cast gives null for any other content, so closing
                // through Cancel, which passes no name, does not call done. It matches std::string
                // exactly, so the dialog must be closed with that type and not with a character
                // pointer.
                if (auto* name = std::any_cast<std::string>(&value)) done(trimmed(*name));
              }});
}

void DesktopWatchlistPage::createList() {
  auto token = lifetime_.token();
  askName("Create", "New watchlist", "", [this, token](std::string name) {
    // The token is tested twice, here and in the reply, because the page can go away both while
    // the dialog is open and while the request is under way.
    if (!token.alive() || name.empty()) return;
    container_->notifier(watchlistsProvider)
        .createWatchlist(name, [this, token](Outcome<Watchlist> r) {
          if (!token.alive()) return;
          if (!r.ok()) return error(r.error());
          // The new list is selected after the reply, since its id is known only from there.
          container_->notifier(selectedWatchlistIdProvider).set(r.value().id);
        });
  });
}

void DesktopWatchlistPage::renameList(const Watchlist& list) {
  auto token = lifetime_.token();
  askName("Save", "Rename watchlist", list.name, [this, token, list](std::string name) {
    // An unchanged name sends no request. The name arrives trimmed, so adding spaces at the ends
    // does not count as a change when the old name has none.
    if (!token.alive() || name.empty() || name == list.name) return;
    container_->notifier(watchlistsProvider)
        .updateWatchlist(list.id, name, [this, token](Outcome<void> r) {
          if (token.alive() && !r.ok()) error(r.error());
        });
  });
}

void DesktopWatchlistPage::makeDefault(const Watchlist& list) {
  auto token = lifetime_.token();
  container_->notifier(watchlistsProvider)
      .setDefaultWatchlist(list.id, [this, token, list](Outcome<void> r) {
        // The message is shown only after the reply, so it does not announce a change that was
        // refused.
        if (!token.alive()) return;
        if (!r.ok()) return error(r.error());
        notice(list.name + " is now your default list");
      });
}

void DesktopWatchlistPage::deleteList(const Watchlist& list) {
  if (anchor_ == nullptr) return;
  auto token = lifetime_.token();
  showDeskConfirm(
      anchor_, "Delete", deskWlDeleteListMessage(list.name), "Delete watchlist",
      [this, token, list](bool confirmed) {
        if (!confirmed || !token.alive()) return;
        // Read after the confirmation and not when the menu opened, as the selection may have
        // moved in between.
        const auto& selected = container_->read(selectedWatchlistIdProvider);
        if (selected == list.id) {
          const auto* lists = container_->read(watchlistsProvider).value();
          if (lists != nullptr) {
            // The selection moves away before the delete is sent, so the page is not left on a
            // list that is going. With A as default and B and C beside it, deleting B selects A,
            // and deleting A selects B if no other list is a default. Deleting a list that is not
            // selected leaves the selection alone.
            if (auto next = deskWlSelectionAfterDelete(*lists, list.id)) {
              container_->notifier(selectedWatchlistIdProvider).set(*next);
            }
          }
        }
        container_->notifier(watchlistsProvider)
            .deleteWatchlist(list.id, [this, token](Outcome<void> r) {
              if (token.alive() && !r.ok()) error(r.error());
            });
      },
      true);
}

void DesktopWatchlistPage::add(const StockModel& stock) {
  // Both sides are upper-cased, so "abc" is found when the list holds "ABC". Nothing is sent for a
  // duplicate.
  if (inList_.count(upper(stock.symbol)) > 0) {
    notice(stock.symbol + " is already in this list");
    return;
  }
  WatchlistItem item{.watchlistId = "",
                     .symbol = stock.symbol,
                     .stockName = deskStockDisplayName(stock),
                     .alertEnabled = false,
                     .alertType = AlertType::none,
                     .alertTriggered = false,
                     .isFavorite = false,
                     .position = 0};
  // An empty sector name leaves the item without a sector, and not with one whose name is blank.
  if (!stock.sectorName.empty()) item.sector = stock.sectorName;
  auto token = lifetime_.token();
  // stock belongs to the caller and may be gone when the reply comes, so the message uses a copy
  // of the symbol.
  const std::string symbol = stock.symbol;
  container_->notifier(watchlistProvider)
      .addWatchlistItem(item, [this, token, symbol](Outcome<void> r) {
        if (!token.alive()) return;
        if (!r.ok()) return error(r.error());
        notice(symbol + " added to watchlist");
      });
}

void DesktopWatchlistPage::clearFilters() {
  // This status lets every row through, so together with the other two resets the full list is
  // visible again. The sort is kept.
  status_ = "All Status";
  sector_.reset();
  // Emptied before the field is, so that a change reported by the field finds equal text and is
  // ignored.
  query_.clear();
  searchController_->setText("");
  bump();
}

void DesktopWatchlistPage::onSort(DeskWlCol col) {
  // Starting from the default, "Ch %" descending, a click on that header gives ascending, and a
  // click on "Stock" then gives Stock ascending.
  sort_ = sort_.tapped(col);
  bump();
}

// ----- rows -----

void DesktopWatchlistPage::open(const std::string& symbol) {
  // A click may have started the preview timer; without the cancel, the preview could still open
  // over the detail page.
  memory_->previewTimer.cancel();
  StockDetailRoute{.symbol = symbol}.push();
}

// Gives a copy, so the result stays good when the next view replaces shownRows_. None means the
// row has been removed or filtered out since the cell was built, and the callers then do nothing.
std::optional<DeskWlRow> DesktopWatchlistPage::shownRow(const std::string& symbol) const {
  for (const auto& r : shownRows_) {
    if (r.symbol() == symbol) return r;
  }
  return std::nullopt;
}

std::vector<std::optional<DeskMenuEntry>> DesktopWatchlistPage::rowEntries(const DeskWlRow& row) {
  // The actions hold the row as it was when the menu opened, so each does what its label said,
  // even if the list is reloaded while the menu is up.
  auto token = lifetime_.token();
  const std::string symbol = row.symbol();
  const WatchlistItem item = row.item;
  return {DeskMenuEntry{.label = "Open " + symbol,
                        .icon = "external-link",
                        .onTap =
                            [this, token, symbol] {
                              if (token.alive()) open(symbol);
                            }},
          DeskMenuEntry{.label = item.alertEnabled ? "Edit price alert" : "Set price alert",
                        .icon = "bell",
                        .onTap =
                            [this, token, item] {
                              if (token.alive()) alertSettings(item);
                            }},
          DeskMenuEntry{.label = row.starred ? "Remove star" : "Star",
                        .icon = "star",
                        .onTap =
                            [this, token, row] {
                              if (token.alive()) toggleStar(row);
                            }},
          std::nullopt,
          DeskMenuEntry{.label = "Remove from watchlist",
                        .icon = "trash-2",
                        .onTap =
                            [this, token, item] {
                              if (token.alive()) remove(item);
                            },
                        .destructive = true}};
}

void DesktopWatchlistPage::remove(const WatchlistItem& item) {
  if (anchor_ == nullptr) return;
  auto token = lifetime_.token();
  // The item is kept by value through the question and the request. The message is told whether an
  // alert is on, since that goes together with the row.
  showDeskConfirm(
      anchor_, "Remove", deskWlRemoveMessage(item.symbol, item.alertEnabled),
      "Remove from watchlist",
      [this, token, item](bool confirmed) {
        if (!confirmed || !token.alive()) return;
        container_->notifier(watchlistProvider)
            .deleteWatchlistItem(item.watchlistId, item.symbol,
                                 [this, token, item](Outcome<void> r) {
                                   if (!token.alive()) return;
                                   if (!r.ok()) return error(r.error());
                                   notice(item.symbol + " removed from watchlist");
                                 });
      },
      true);
}

void DesktopWatchlistPage::toggleStar(const DeskWlRow& row) {
  const bool next = !row.starred;
  const std::string symbol = row.symbol();
  // Recorded and shown before the request is sent, so the star changes at once. For an item whose
  // flag is false, a click stores true and the row shows a star. After a success the entry stays
  // until gather sees the reloaded item agree with it.
  starOverrides_[symbol] = next;
  bump();
  auto token = lifetime_.token();
  container_->notifier(watchlistProvider)
      .toggleFavorite(row.item.watchlistId, symbol, next, [this, token, symbol](Outcome<void> r) {
        if (!token.alive() || r.ok()) return;
        // On failure the pending choice is dropped and the row falls back to the item's own flag,
        // so the star returns to how it was.
        starOverrides_.erase(symbol);
        bump();
        error(r.error());
      });
}

void DesktopWatchlistPage::alertSettings(const WatchlistItem& item) {
  if (!ctx_) return;
  // The save callback captures the container and not the page, so it does not depend on the page
  // being alive while the dialog is open. The container itself must outlive the dialog.
  ProviderContainer* container = container_;
  showDeskPriceAlertDialog(
      *ctx_,
      [container, item](const DeskPriceAlertResult& result,
                        std::function<void(Outcome<void>)> done) {
        // Wrapped in a function because it is run either at once or later, after the answer about
        // notifications.
        auto save = [container, item, result, done] {
          container->notifier(watchlistProvider)
              .updateAlertSettings(item.watchlistId, item.symbol, result.enabled, result.type,
                                   result.value, done);
        };
        // Switching an alert on first asks deskAlertCanNotify, since the alert would have to
        // notify. Switching it off, or choosing no type, needs no such question and saves
        // directly.
        if (result.enabled && result.type != AlertType::none) {
          deskAlertCanNotify([save, done](bool allowed) {
            if (!allowed) return done(Outcome<void>::success());
            save();
          });
          return;
        }
        save();
      },
      item);
}

void DesktopWatchlistPage::error(const std::exception_ptr& e) {
  // Before the first build there is no widget to attach the message to, so it is dropped.
  if (anchor_ != nullptr)
    SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor_), watchlistFailureSentence(e));
}

void DesktopWatchlistPage::notice(const std::string& text) {
  if (anchor_ != nullptr) SnackBarExtension::showSnackBar(MessageAnchor(anchor_), text);
}

}  // namespace veltaro

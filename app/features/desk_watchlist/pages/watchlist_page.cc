/*
 * Shows the user's watchlist as a sortable table of prices on the phone layout, and hands the
 * desktop layout to a page object of its own. Changes of the watchlist or stock provider lead to
 * one recompute, which works out the rows and whether the body is a spinner, an error, an empty
 * state or the table. The body watches that kind, while a table already on screen is updated
 * through the kept list pointer. Adding, removing and alert changes go to the watchlist notifier
 * and touch no row here: what it publishes comes back through recompute. Answers can arrive after
 * the page has closed, so those callbacks check a lifetime token before they use the page's
 * widgets.
 */
#include "app/features/desk_watchlist/pages/watchlist_page.h"

#include "app/features/desk_watchlist/pages/desktop_watchlist_page.h"

#include <gtkmm/label.h>

#include "app/core/errors/message_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/features/alert_views/widgets/alert_settings_bottom_sheet.h"
#include "app/features/alert_views/widgets/watchlist_parts.h"
#include "app/features/desk_watchlist/widgets/watchlist_switcher.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/notification_views/permission_nudge/widgets/notification_permission_sheet.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

namespace veltaro {

WatchlistPage::WatchlistPage() = default;
WatchlistPage::~WatchlistPage() = default;

// The desktop page is made on the first desktop build and kept for later ones, so its search text,
// filters and sort outlast a rebuild. A phone that never builds this layout never creates it.
Gtk::Widget* WatchlistPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DesktopWatchlistPage>();
  return desk_->build(ctx);
}

namespace {

// The virtual list gets this one height for its rows, so whatever a row holds has to fit in it.
constexpr int kRowHeight = 44;
// Shared by the header's bell and the bell in each row. With different widths the six columns of
// the header would no longer stand over those of the rows.
constexpr int kBellWidth = 44;

struct Column {
  const char* title;
  WatchlistSortColumn sort;
};
// The order here is also the cell order: rows() makes one label per entry, and its bind step fills
// label k from texts[k] and colors[k]. An entry added, removed or moved needs the same change in
// both arrays, since that loop runs over the labels and would read past a shorter array.
constexpr Column kColumns[] = {
    {"SYM", WatchlistSortColumn::symbol}, {"LTP", WatchlistSortColumn::ltp},
    {"HIGH", WatchlistSortColumn::high},  {"LOW", WatchlistSortColumn::low},
    {"CH", WatchlistSortColumn::ch},      {"CH%", WatchlistSortColumn::chPercent},
};

// The widgets of one table row, kept on it so a rebind only sets texts and looks.
struct RowParts {
  // This is the whole row, the tap target that owns this struct. The other pointers are to widgets
  // inside it, so they need no freeing of their own.
  Gtk::Widget* surface = nullptr;
  std::vector<Gtk::Label*> cells;
  Gtk::Image* bell = nullptr;
  Gtk::Widget* bellButton = nullptr;
  // The stripe class from the last bind, handed to swapLook with the new one, because a reused row
  // can move from an even to an odd place.
  std::string lastClass;
  // The stock the row shows now. The click handlers are connected once, before a stock is known,
  // so they read this at the time of the click.
  std::string symbol;
};

// Makes the cells equally wide whatever their text, which is what lines the header up with the
// rows. With a row 404 px wide and the 44 px bell beside it, each of the six cells gets (404 - 44)
// / 6 = 60 px.
Gtk::Widget* equalRow(const ui::Children& cells) {
  ui::Children kids;
  for (auto* c : cells) kids.push_back(ui::expanded(c));
  auto* r = ui::row(kids);
  if (auto* box = dynamic_cast<Gtk::Box*>(r)) box->set_homogeneous(true);
  return r;
}

// With an empty icon name the icon and its gap are both passed as null and only the label is
// given, as for Retry. The label also serves as the tap target's name.
Gtk::Widget* brandButton(const std::string& label, const std::string& icon,
                         std::function<void()> onTap) {
  return ui::tap(ui::box(ui::row({icon.empty() ? nullptr : ui::icon(icon, 18, Color::hex(0xFFFFFF)),
                                  icon.empty() ? nullptr : ui::gap(6),
                                  ui::text(label, AppTextStyle::text14SemiBold().white())}),
                         BoxStyle{.color = kBrandGreen,
                                  .radius = Corners(24),
                                  .padding = Insets::symmetric(18, 12),
                                  .shadows = {Shadow{Color::argb(0x33000000), 0, 2, 8, 0}}}),
                 std::move(onTap), {.name = label});
}

}  // namespace

// Gives callbacks that run outside a build a context of their own. It reads the host, so the page
// must be mounted; addStock checks that first.
ui::BuildContext WatchlistPage::context() {
  return ui::BuildContext(host()->container(), host(), this, nullptr);
}

// Both listeners ignore the value they are given, and recompute reads both providers afresh, so it
// does not matter which of them answers first. The direct call at the end sets the body from what
// the providers already hold.
void WatchlistPage::start(ui::BuildContext& ctx) {
  auto& c = ctx.container();
  itemsSub_ = c.listen(watchlistProvider, [this](const WatchlistItemsState&) { recompute(); });
  stocksSub_ = c.listen(
      stockProvider, [this](const AppState<StockListPtr>&) { recompute(); }, true);
  recompute();
}

// The listeners capture the page itself, so they are closed here, before a later change could call
// recompute on a page that is gone.
void WatchlistPage::dispose() {
  itemsSub_.close();
  stocksSub_.close();
}

// No pull indicator waits for this refresh, hence the empty callback. The result is true even when
// the page is not mounted and nothing is read.
bool WatchlistPage::refresh() {
  onRefresh([] {});
  return true;
}

// Decides the body in order: the items first, then the prices. Three items with the stock list
// still on its first load give loading; the same items with a loaded list that yields no rows give
// empty. An error counts only where there is no value to show.
void WatchlistPage::recompute() {
  if (!mounted()) return;
  ProviderContainer& c = *host()->container();
  const WatchlistItemsState& items = c.read(watchlistProvider);
  const AppState<StockListPtr>& stocks = c.read(stockProvider);
  Body next = Body::rows;
  // Items already shown stay through a reload and a failed refresh (the stale notice says so);
  // loading and the error are for a first load only.
  if (items.value() == nullptr && items.hasError()) {
    // The text is stored before body_ is set below, because the error body reads error_ when it is
    // built.
    error_ = errorTextForm(items.error());
    next = Body::error;
  } else if (items.value() == nullptr) {
    next = Body::loading;
  } else {
    items_ = *items.value();
    const StockListPtr* data = stocks.data();
    // rows_ holds bare pointers to stocks, so the page keeps its own hold on the list they are
    // taken from. The two must be replaced together: a new list with the old rows would leave
    // pointers to stocks that may no longer exist.
    stocks_ = data ? *data : nullptr;
    // The sort is applied here, not in the table, so every change of sort_ has to be followed by a
    // recompute.
    rows_ = stocks_ ? watchlistRows(*stocks_, items_, *sort_) : std::vector<const StockModel*>{};
    if (stocks_ == nullptr && stocks.errorValue() != nullptr) {
      error_ = stocks.errorValue()->message;  // the prices' first load failed
      next = Body::error;
    } else if (stocks_ == nullptr && stocks.isLoading()) {
      next = Body::loading;
    } else if (items_.empty() || rows_.empty()) {
      // Items can exist while no row does. A stock list that is absent with neither an error nor a
      // load under way also ends here, since rows_ is then empty.
      next = Body::empty;
    }
  }
  // In the loading and error cases rows_ may still hold an earlier result. It is emptied before
  // the count is passed on, so a table that is fading out has no old rows to bind.
  if (next != Body::rows) rows_.clear();
  body_.set(next);
  // There is a list only while the table is the body. When the body is just turning into the
  // table, rows() takes the count itself.
  if (auto* list = list_.as<ui::VirtualList>()) {
    list->setCount(rows_.size());
    // A price push usually leaves the count as it was, so the visible rows are bound again to pick
    // up new values and a new order.
    list->rebind();
  }
}

// Returns the first item with the symbol, or null. The pointer leads into items_, which the next
// recompute overwrites, so callers use it at once and copy the item for anything that runs later.
const WatchlistItem* WatchlistPage::itemFor(const std::string& symbol) const {
  for (const WatchlistItem& item : items_) {
    if (item.symbol == symbol) return &item;
  }
  return nullptr;
}

// The Add button shares a stack with the column of notice, body and list switcher, so it floats
// over them and takes no height from the table.
Gtk::Widget* WatchlistPage::buildPhone(ui::BuildContext& ctx) {
  auto* fab = ui::align(
      ui::padding(brandButton("Add", "plus", [this] { addStock(); }), Insets::only(0, 16, 70, 16)),
      ui::Alignment::bottomRight);
  // Combines the health of the same two sources that recompute reads, so either one can raise the
  // notice. Its action reloads both.
  auto* stale = ui::padding(staleNoticeSlot(
                                ctx,
                                [](ui::BuildContext& c) {
                                  return combinedHealth({c.watch(stockListHealthProvider),
                                                         healthOf(c.watch(watchlistProvider))});
                                },
                                [this] { refresh(); }, 0),
                            Insets::symmetric(12, 0));
  auto* main = ui::column({stale, ui::expanded(body(ctx)), watchlistSwitcher(ctx)});
  return ui::box(ui::column({appBar(ctx), ui::expanded(ui::stack({main, fab}))}),
                 BoxStyle{.color = AppColors::background()});
}

// Selects the title and time, and tells shapes apart only by whether the time is empty. One time
// replacing another keeps the shape and can be patched in place; the first time to arrive changes
// the shape, as the bar gains a subtitle.
Gtk::Widget* WatchlistPage::appBar(ui::BuildContext& ctx) {
  // A push's time reaches the subtitle shown; the back button stays.
  return ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) {
        const std::optional<Watchlist>& selected = c.watch(selectedWatchlistProvider);
        const auto& summary = c.watch(marketSummaryStreamProvider);
        std::string subtitle;
        if (summary && summary->asOf) subtitle = *summary->asOf;
        // Without a selected list the bar still needs a title, so a general one stands in.
        return std::pair<std::string, std::string>(selected ? selected->name : "My Watchlist",
                                                   subtitle);
      },
      [](const std::pair<std::string, std::string>& bar) { return bar.second.empty(); },
      [](const std::pair<std::string, std::string>& bar) {
        return customAppBar({.title = bar.first, .subtitle = bar.second});
      });
}

// The switch is keyed by the number of the body's kind, so content of the same kind keeps the same
// key. New prices need no switch at all, since recompute sends them straight to the list. The
// fade's memory is a member because it must outlast each run of this consumer.
Gtk::Widget* WatchlistPage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Body kind = c.watch(body_);
    // A new state of the list (spinner to table, one list to the next) cross-fades over 800 ms.
    return ui::animatedSwitch(std::to_string(static_cast<int>(kind)), bodyContent(c, kind),
                              {.durationMs = 800, .slideFraction = 0, .memory = bodyFade_});
  });
}

Gtk::Widget* WatchlistPage::bodyContent(ui::BuildContext& c, Body kind) {
  switch (kind) {
    case Body::loading:
      // The table is no longer the body, so recompute must not reach its list any more. The error
      // and empty cases drop it for the same reason.
      list_.reset();
      return ui::center(ui::spinner(28, kBrandGreen));
    case Body::error: {
      list_.reset();
      // Logged when the error body is built, with the same text that the user sees.
      AppLogger::e("Error loading watchlist", std::make_exception_ptr(MessageException(error_)));
      return ui::center(ui::padding(
          ui::column(
              {ui::center(ui::icon("circle-alert", 48, AppColors::loss())), ui::gap(12),
               ui::text("Error loading watchlist", AppTextStyle::text16SemiBold().textPrimary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(6),
               ui::text(error_, AppTextStyle::text12Regular().textSecondary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(16),
               ui::center(brandButton("Retry", "",
                                      [this] {
                                        if (mounted()) refresh();
                                      }))}),
          Insets::all(24)));
    }
    case Body::empty:
      list_.reset();
      return ui::center(ui::padding(
          ui::column(
              {ui::center(ui::icon("eye", 64, AppColors::textSecondary())), ui::gap(16),
               ui::text("Your watchlist is empty", AppTextStyle::text18SemiBold().textPrimary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(6),
               ui::text("Add stocks to keep track of their performance",
                        AppTextStyle::text14Regular().textSecondary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(20), ui::center(brandButton("Add Stocks", "plus", [this] { addStock(); }))}),
          Insets::all(24)));
    case Body::rows:
      return table(c);
  }
  return nullptr;
}

// The sort bar stands outside the scrolling list, so the headers stay in view while the rows move.
Gtk::Widget* WatchlistPage::table(ui::BuildContext& ctx) {
  return ui::column({sortBar(ctx), ui::expanded(rows(ctx))});
}

// Watches only the sort, so a tap rebuilds the bar and its arrow while the table's rows keep their
// widgets and are bound again by recompute.
Gtk::Widget* WatchlistPage::sortBar(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const WatchlistSort sort = c.watch(sort_);
    ui::Children bar{ui::expanded(
        ui::text("Tap column header to sort", AppTextStyle::text12Regular().textTertiary()))};
    if (sort.column != WatchlistSortColumn::none) {
      bar.push_back(ui::pill(
          ui::row({ui::icon("x", 12, AppColors::textSecondary()), ui::gap(4),
                   ui::text("Clear Sort", AppTextStyle::text11Medium().textSecondary())}),
          {.color = AppColors::container(), .padding = Insets::symmetric(8, 4), .onTap = [this] {
             ui::Haptics::selectionClick();
             // Only the column is cleared and the direction is carried over. The sort is set
             // before recompute, which reads it to order the rows; the other way round the table
             // would stay one tap behind.
             sort_.set({WatchlistSortColumn::none, sort_->order});
             recompute();
           }}));
    }
    ui::Children heads;
    for (const Column& col : kColumns) {
      const bool active = col.sort == sort.column;
      Gtk::Widget* content = ui::text(
          col.title,
          AppTextStyle::text12Bold().color(active ? kBrandGreen : AppColors::textSecondary()),
          {.maxLines = 1, .align = ui::TextAlign::center});
      // The sorted column alone gets a tinted box with an arrow, pointing up for ascending and
      // down for descending.
      if (active) {
        content = ui::box(
            ui::row(
                {content, ui::gap(2),
                 ui::icon(sort.order == WatchlistSortOrder::ascending ? "arrow-up" : "arrow-down",
                          10, kBrandGreen)}),
            BoxStyle{.color = kBrandGreen.withOpacityFactor(0.10),
                     .radius = 4,
                     .padding = Insets::symmetric(4, 2)});
      }
      // Centred rather than filled, so the tint hugs the title and arrow instead of covering the
      // whole column.
      content->set_halign(Gtk::ALIGN_CENTER);
      const WatchlistSortColumn column = col.sort;
      heads.push_back(ui::tap(
          content,
          [this, column] {
            ui::Haptics::selectionClick();
            // The next sort is worked out from the present one and the tapped column, so the same
            // tap can give different results in turn.
            sort_.set(sort_->tapped(column));
            recompute();
          },
          {.style =
               InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04)},
           .name = std::string("header:") + col.title}));
    }
    auto* header = ui::row(
        {ui::expanded(equalRow(heads)),
         ui::sized(ui::center(ui::icon("bell", 14, AppColors::textSecondary())), kBellWidth, -1)});
    return ui::box(ui::column({ui::padding(ui::row(bar), Insets::symmetric(12, 6)),
                               ui::padding(header, Insets::symmetric(0, 8)), ui::divider()}),
                   BoxStyle{.color = AppColors::card()});
  });
}

// The list takes two functions: one makes a row's widgets with no stock in them, the other fills a
// row for an index. Rows are reused, so the second must set everything that depends on the stock
// or the place, or traces of the previous stock would remain.
Gtk::Widget* WatchlistPage::rows(ui::BuildContext&) {
  auto* list = ui::virtualList(
      kRowHeight,
      [this] {
        // Held by a bare pointer until it is attached to the row's button below, which then owns
        // it. The handlers can capture the pointer because they sit on that button or inside it.
        auto* parts = new RowParts{};
        ui::Children cells;
        for (std::size_t i = 0; i < std::size(kColumns); ++i) {
          auto* l = ui::text("", AppTextStyle::text12Medium().textPrimary(),
                             {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::center});
          // Keeps the label's natural width from following its text. The row is homogeneous, so
          // one long price would otherwise widen all six cells and push them out of line with the
          // header.
          l->set_width_chars(1);
          parts->cells.push_back(l);
          cells.push_back(l);
        }
        parts->bell = ui::icon("bell-off", 16, AppColors::textSecondary());
        // A tap target inside the row's own: the bell opens the alert settings, the rest of the
        // row opens the stock.
        auto* bell = ui::tap(ui::center(parts->bell),
                             [this, parts] {
                               // The item is looked up at the click, and may have left the list
                               // since the row was bound; then nothing happens.
                               if (const WatchlistItem* item = itemFor(parts->symbol)) {
                                 alertFlow(*item);
                               }
                             },
                             {.tooltip = "Alert settings", .focusable = false});
        parts->bellButton = bell;
        auto* line = ui::row({ui::expanded(equalRow(cells)), ui::sized(bell, kBellWidth, -1)});
        auto* button =
            ui::tap(ui::column({ui::expanded(line), ui::divider()}),
                    [parts] {
                      ui::Haptics::lightImpact();
                      openStockDetail(parts->symbol);
                    },
                    {.style =
                         InteractiveStyle{
                             .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                             .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
                     .focusable = false});
        // The secondary action opens the options on the same terms: the current symbol, and
        // nothing if its item is gone.
        onSecondaryAction(button, [this, parts] {
          if (const WatchlistItem* item = itemFor(parts->symbol)) showOptions(*item);
        });
        parts->surface = button;
        // Ties the struct's life to the button: GLib runs the delete function when the button is
        // destroyed. The bind step finds the struct again by this same key, so the two strings
        // must match.
        g_object_set_data_full(G_OBJECT(button->gobj()), "vx-watchlist-row", parts,
                               [](gpointer p) { delete static_cast<RowParts*>(p); });
        return button;
      },
      [this](Gtk::Widget& w, std::size_t i) {
        auto* parts =
            static_cast<RowParts*>(g_object_get_data(G_OBJECT(w.gobj()), "vx-watchlist-row"));
        // Guards against an index from before rows_ was shortened or emptied, which would read
        // past its end.
        if (parts == nullptr || i >= rows_.size()) return;
        const StockModel& s = *rows_[i];
        parts->symbol = s.symbol;
        // The names carry the symbol, so they have to be set again whenever the row takes another
        // stock.
        parts->surface->set_name("watchlist-row:" + s.symbol);
        parts->bellButton->set_name("alert-bell:" + s.symbol);
        // The stripe follows the place and not the stock: row 0 gets the surface colour, row 1 the
        // container colour, and they still alternate after a sort.
        const std::string cls = ui::StyleRegistry::instance().classFor(
            BoxStyle{.color = i % 2 == 0 ? AppColors::surface() : AppColors::container()});
        ui::StyleRegistry::instance().swapLook(*parts->surface, parts->lastClass, cls);
        // A change that is not a number counts as a fall; CH% follows CH's colour.
        const Color changeColor = s.change >= 0 ? AppColors::gain() : AppColors::loss();
        // In the order of kColumns, with two decimals: a price of 101.5 shows as 101.50 and a
        // change of -1.25 percent as -1.25%.
        const std::string texts[] = {s.symbol,
                                     toFixed(s.ltp, 2),
                                     toFixed(s.highPrice, 2),
                                     toFixed(s.lowPrice, 2),
                                     toFixed(s.change, 2),
                                     toFixed(s.changePercent, 2) + "%"};
        const Color colors[] = {AppColors::textPrimary(),
                                AppColors::textPrimary(),
                                AppColors::textPrimary(),
                                AppColors::textPrimary(),
                                changeColor,
                                changeColor};
        for (std::size_t k = 0; k < parts->cells.size(); ++k) {
          parts->cells[k]->set_text(texts[k]);
          // Colour and weight are set on each bind, since the same label may have just shown a
          // rising stock and now shows a falling one. The symbol is the one cell in semi-bold.
          ui::setTextStyle(parts->cells[k],
                           (k == 0 ? AppTextStyle::text12SemiBold() : AppTextStyle::text12Medium())
                               .color(colors[k]));
        }
        const WatchlistItem* item = itemFor(s.symbol);
        // A stock without a matching item shows the bell as off.
        const bool on = item != nullptr && item->alertEnabled;
        ui::setIcon(parts->bell, on ? "bell-ring" : "bell-off", 16,
                    on ? kBrandGreen : AppColors::textSecondary());
      });
  // The recompute that chose the table ran before this list existed, so the count is set here for
  // the first time.
  list->setCount(rows_.size());
  list->set_vexpand(true);
  // From here on recompute can reach the list and update it in place.
  list_.reset(list);
  // The pull gesture's callback goes through onRefresh, which calls it once the watchlist has been
  // read, so the gesture knows when to end.
  auto* refresh =
      ui::refreshable(list, [this](std::function<void()> done) { onRefresh(std::move(done)); });
  refresh->set_vexpand(true);
  return refresh;
}

// Whoever asked may be waiting on done, so it is called on every path, at once when the page is
// not mounted.
void WatchlistPage::onRefresh(std::function<void()> done) {
  if (!mounted()) return done();
  ui::Haptics::mediumImpact();
  ProviderContainer& c = *host()->container();
  // What is shown stays while it is read again; a failed read marks it stale, with Retry.
  c.notifier(stockProvider).refresh();
  auto token = lifetime();
  // Only the watchlist's answer ends the refresh; the stock list reloads alongside and reports
  // through its own listener. The token guards just the haptic, because done has to run even if
  // the page has closed meanwhile.
  c.notifier(watchlistProvider).refresh(true, [token, done] {
    if (token.alive()) ui::Haptics::lightImpact();
    done();
  });
}

// Two waits follow each other here, the search sheet and then the notifier's answer, and the page
// can close during either. Each callback therefore checks the token before it touches the page.
void WatchlistPage::addStock() {
  if (!mounted()) return;
  ui::BuildContext ctx = context();
  auto token = lifetime();
  showStockSearchSheet(ctx, [this, token](std::optional<StockModel> stock) {
    // No stock means the sheet ended without a choice, so nothing is added.
    if (!stock || !token.alive()) return;
    // The item is named after the company (the stock's sector is not its name).
    WatchlistItem item{
        .watchlistId = "", .symbol = stock->symbol, .stockName = alertStockName(*stock)};
    // Copied for the message, because the chosen stock belongs to this callback and is gone by the
    // time the answer comes.
    const std::string symbol = stock->symbol;
    host()
        ->container()
        ->notifier(watchlistProvider)
        .addWatchlistItem(item, [this, token, symbol](Outcome<void> result) {
          if (!token.alive()) return;
          // Read after the token check, since host() belongs to the page.
          Gtk::Widget* anchor = host();
          if (result.ok()) {
            SnackBarExtension::showSnackBar(MessageAnchor(anchor), symbol + " added to watchlist");
          } else {
            SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor),
                                                 watchlistFailureSentence(result.error()));
          }
        });
  });
}

// Shows the sheet and saves what it returns. The item is captured by value: the reference may lead
// into items_, which a recompute can replace while the sheet is open.
void WatchlistPage::alertFlow(const WatchlistItem& item) {
  if (!mounted()) return;
  auto token = lifetime();
  ProviderContainer* container = host()->container();
  Gtk::Widget* anchor = host();
  AlertSettingsBottomSheet::show(
      anchor, item,
      [token, container, anchor, item](bool enabled, AlertType type, std::optional<double> value,
                                       std::function<void()> finished) {
        // Shared by the direct path and the permission path. The sheet's finished callback is
        // called on each way out, whether the page has closed, the save has succeeded or it has
        // failed, so the sheet is not left waiting.
        auto save = [token, container, anchor, item, enabled, type, value, finished] {
          if (!token.alive()) return finished();
          container->notifier(watchlistProvider)
              .updateAlertSettings(item.watchlistId, item.symbol, enabled, type, value,
                                   [token, anchor, finished](Outcome<void> result) {
                                     if (!result.ok() && token.alive()) {
                                       SnackBarExtension::showErrorSnackBar(
                                           MessageAnchor(anchor),
                                           watchlistFailureSentence(result.error()));
                                     }
                                     finished();
                                   });
        };
        // Switching an alert on asks for push permission first; switching off asks nothing.
        if (!enabled || type == AlertType::none) return save();
        NotificationPermissionGuard::requireFor(*container, anchor,
                                                NotificationNudgeContext::watchlistAlerts,
                                                "/watchlist", [save, finished](bool allowed) {
                                                  // A refusal saves nothing, so the alert stays as it
                                                  // was, but the sheet is still told that the step is
                                                  // over.
                                                  if (allowed) return save();
                                                  finished();
                                                });
      });
}

// The entries capture what they need by value, since the sheet outlives this call. Opening the
// details needs just the symbol; the alert entry calls back into the page and so checks the token
// first.
void WatchlistPage::showOptions(const WatchlistItem& item) {
  if (!mounted()) return;
  auto token = lifetime();
  ProviderContainer* container = host()->container();
  Gtk::Widget* anchor = host();
  showOptionsSheet(anchor, item.symbol,
                   {{"info", "View Stock Details", false,
                     [symbol = item.symbol] {
                       ui::Haptics::lightImpact();
                       openStockDetail(symbol);
                     }},
                    {"bell", "Alert Settings", false,
                     [this, token, item] {
                       if (token.alive()) alertFlow(item);
                     }},
                    {"trash-2", "Remove from Watchlist", true, [token, container, anchor, item] {
                       // Said only once the backend has removed it; a failure keeps the row and
                       // says so.
                       container->notifier(watchlistProvider)
                           .deleteWatchlistItem(
                               item.watchlistId, item.symbol,
                               [token, anchor, symbol = item.symbol](Outcome<void> result) {
                                 // The token is checked when the answer comes, as the page may
                                 // close while the removal is under way. Then no message is shown,
                                 // because its anchor belonged to the page.
                                 if (!token.alive()) return;
                                 if (result.ok()) {
                                   SnackBarExtension::showSnackBar(
                                       MessageAnchor(anchor), symbol + " removed from watchlist");
                                 } else {
                                   SnackBarExtension::showErrorSnackBar(
                                       MessageAnchor(anchor),
                                       watchlistFailureSentence(result.error()));
                                 }
                               });
                     }}});
}

}  // namespace veltaro

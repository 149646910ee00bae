/*
 * Builds the desktop news page: a header, a list of headlines, a reader and, when wide, a side
 * pane with feeds, outlets and a symbol filter. Actions change feed_ and then call changed(),
 * which raises revision_; the parts are separate consumers that watch it and rebuild themselves.
 * The header, feed lists, list and reader each call view(), which turns the recap and news
 * providers into the items to show. listPane also leaves its items in shownItems_ and its scroller
 * in scroller_ for the key and scroll handlers. build() sets container_ and pageCtx_, which the
 * handlers need.
 */
#include "app/features/desk_news/pages/desktop_news_page.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <map>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/utils/text.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_list_panes.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_news/widgets/desk_news_reader.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/news/notifiers/news_notifier.h"
#include "app/features/news/recap/news_recap_data.h"
#include "app/features/news/widgets/news_recap_open.h"
#include "app/features/news/widgets/news_widgets.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/utils/watchlist_actions.h"

namespace veltaro {
namespace {

// The page width in pixels from which the side pane is used. build() gives the same value to
// deskWidthPage and to the list page, so both switch at one width.
constexpr double kSideFrom = 900;

// Walks from the focused widget up through its parents, so focus on a child of an entry counts
// too. No focus at all gives false.
bool insideEntry(Gtk::Widget* focus) {
  for (Gtk::Widget* w = focus; w != nullptr; w = w->get_parent()) {
    if (dynamic_cast<Gtk::Entry*>(w) != nullptr) return true;
  }
  return false;
}

std::int64_t nowMicros() {
  return DateTime::now().microsecondsSinceEpoch;
}

// 9 placeholder rows of the list: a short bar, a full bar and a 190 px bar.
Gtk::Widget* rowSkeletons() {
  // The top gap and row height are those of the real list, so loaded rows take the places of the
  // placeholders.
  ui::Children rows = {ui::gap(static_cast<int>(kDeskNewsTopGap))};
  for (int i = 0; i < 9; ++i) {
    auto* row = ui::column({DeskSkeleton{.width = 90.0, .height = 10}.build(), ui::gap(10),
                            DeskSkeleton{.height = 12}.build(), ui::gap(8),
                            DeskSkeleton{.width = 190.0, .height = 12}.build()});
    rows.push_back(ui::sized(ui::padding(row, Insets::symmetric(16, 14)), -1,
                             static_cast<int>(kDeskNewsRowHeight)));
  }
  return ui::named(ui::column(rows), "news-skeleton");
}

Gtk::Widget* readerSkeleton() {
  ui::Children bars;
  for (double w : {520.0, 440.0, 200.0, 680.0, 680.0, 600.0, 680.0, 560.0}) {
    bars.push_back(DeskSkeleton{.width = w, .height = 14}.build());
    bars.push_back(ui::gap(14));
  }
  return ui::named(ui::padding(ui::column(bars), Insets::only(36, 40, 0, 40)), "reader-skeleton");
}

}  // namespace

// What one build needs to know about the feed, made afresh by view() each time. recap and list are
// borrowed from the provider states, so a View is not to be kept after the build. items without a
// value means nothing has loaded, while an empty vector means loaded with no news; the panes treat
// the two differently. ranks maps a story's id to its place in the recap and stays empty for the
// other feeds.
struct DesktopNewsPage::View {
  const NewsRecap* recap = nullptr;
  bool recapFailed = false;
  bool recapLoading = false;
  bool showRecap = false;
  const std::vector<NewsModel>* list = nullptr;  // the news of the query
  bool listFailed = false;
  bool listLoading = false;
  std::optional<std::vector<NewsModel>> items;
  std::map<std::string, int> ranks;
  bool refreshing = false;
  std::size_t storyCount() const { return recap ? recap->stories.size() : 0; }
};

DesktopNewsPage::DesktopNewsPage() : filterController_(std::make_shared<TextController>()) {}
DesktopNewsPage::~DesktopNewsPage() = default;

// Watches the recap and the query whichever of them is shown, so the side pane has its story count
// and the list can fall back to the query when the recap is empty. Each consumer calls it with its
// own context and so gets its own rebuilds.
DesktopNewsPage::View DesktopNewsPage::view(ui::BuildContext& c) {
  View v;
  const NewsRecapState& recap = c.watch(newsRecapProvider(NewsRecapRequest{}));
  v.recap = recap.value();
  // A failure counts only when there is no value. If a reload fails while earlier stories are
  // still held, they stay on screen and no error replaces them.
  v.recapFailed = recap.hasError() && v.recap == nullptr;
  v.recapLoading = recap.isLoading();
  const NewsListState& list = c.watch(newsProvider(feed_.query));
  // From here on the query is in use by a widget, which is what onScroll and loadMore wait for.
  feed_.queryWatched = true;
  v.list = list.value();
  v.listFailed = list.hasError() && v.list == nullptr;
  v.listLoading = list.isLoading();
  v.showRecap = deskNewsShowsRecap(feed_, v.recap != nullptr, v.storyCount());
  // While the recap is still missing, items stays without a value and the list shows placeholders
  // or the error. Ranks start at 1 in the recap's own order.
  if (v.showRecap) {
    if (v.recap != nullptr) {
      v.items.emplace();
      int position = 0;
      for (const RecapStory& s : v.recap->stories) {
        v.items->push_back(s.news);
        v.ranks[s.news.id] = ++position;
      }
    }
    // Refreshing means loading with something already shown. A first load has no value yet and is
    // left to the placeholders.
    v.refreshing = v.recapLoading && v.recap != nullptr;
  } else {
    if (v.list != nullptr) v.items = *v.list;
    v.refreshing = v.listLoading && v.list != nullptr;
  }
  return v;
}

// Rebuilds the consumers after a change to feed_ or to other plain fields, which nothing can
// watch; without the raised revision_ the screen would keep the old state.
void DesktopNewsPage::changed(bool jumpTop) {
  // The old scroller goes to 0 before the rebuild, because listPane carries its offset over to the
  // new one. The move can itself fire onScroll, but a new query has queryWatched cleared by then,
  // so no page is requested for it.
  if (jumpTop) {
    if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(scroller_.get())) {
      s->get_vadjustment()->set_value(0);
    }
  }
  revision_.set(revision_.value() + 1);
}

void DesktopNewsPage::showFeed(std::optional<NewsSource> source,
                               std::optional<std::string> symbol) {
  // Choosing the feed already shown returns false and leaves both the scroll offset and the
  // selection alone.
  if (feed_.showFeed(source, std::move(symbol))) changed(true);
}

void DesktopNewsPage::showTopStories() {
  if (feed_.showTopStories()) changed(true);
}

void DesktopNewsPage::pickSymbol() {
  if (!pageCtx_) return;
  // The picker answers later, when the page may be gone. The token is therefore tested before
  // anything is reached through this, here and in the other callbacks.
  auto token = lifetime_.token();
  showDeskStockPicker(*pageCtx_, "News for a stock",
                      [this, token](std::optional<StockModel> stock) {
                        if (!token.alive() || !stock) return;
                        std::string symbol = stock->symbol;
                        // feed_.symbol is kept in upper case and queries are compared as they
                        // stand, so "abc" and "ABC" would otherwise be two feeds.
                        for (char& ch : symbol) {
                          if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
                        }
                        showFeed(std::nullopt, symbol);
                      });
}

// The recap is reloaded by invalidating its provider, which the consumers watch. A query is
// refreshed through its notifier, and the callback then rebuilds without moving the list.
void DesktopNewsPage::refresh() {
  if (container_ == nullptr) return;
  if (feed_.topStories) {
    container_->invalidate(newsRecapProvider(NewsRecapRequest{}));
    return;
  }
  auto token = lifetime_.token();
  container_->notifier(newsProvider(feed_.query)).refresh([this, token] {
    if (token.alive()) changed(false);
  });
}

void DesktopNewsPage::loadMore() {
  // container_ is null before the first build, and queryWatched is false between choosing a new
  // query and the first build that watches it. In both cases there is no list on screen to extend.
  if (container_ == nullptr || !feed_.queryWatched) return;
  News& news = container_->notifier(newsProvider(feed_.query));
  // Scrolling near the end calls this for many small movements in a row; the loadingMore test
  // keeps them from starting the same page again.
  if (!news.hasMore() || news.loadingMore()) return;
  news.loadMore();  // the footer follows the notifier's state
  // listPane reads the footer's state from the notifier without watching it, so the rebuild is
  // what brings the footer up to date.
  changed(false);
}

// Runs on each movement of the list's adjustment. The recap has no further pages, so Top stories
// returns at once.
void DesktopNewsPage::onScroll() {
  if (feed_.topStories || !feed_.queryWatched) return;
  auto* s = dynamic_cast<Gtk::ScrolledWindow*>(scroller_.get());
  if (s == nullptr) return;
  auto adj = s->get_vadjustment();
  const double maxExtent = adj->get_upper() - adj->get_page_size();
  // A list that fits its viewport, or has no size yet, has an extent of 0 or less. deskNewsNearEnd
  // would accept it, since 0 >= 0 - 400, and pages would be requested without any scrolling.
  if (maxExtent <= 0) return;
  if (deskNewsNearEnd(adj->get_value(), maxExtent)) loadMore();
}

// Handles Up, Down and Enter for the list. True means the key was used; false lets it travel on to
// other handlers.
bool DesktopNewsPage::onKey(GdkEventKey* event) {
  if (event->type != GDK_KEY_PRESS) return false;
  auto* target = focusTarget_.get();
  if (target != nullptr) {
    if (auto* window = dynamic_cast<Gtk::Window*>(target->get_toplevel())) {
      // While the symbol filter has the focus, the arrows move through its matches and Enter
      // submits it, so the list must not take those keys.
      if (insideEntry(window->get_focus())) return false;
    }
  }
  // The items of listPane's latest build, so the keys act on the rows that are on screen. The
  // emptiness test has to come before items[index], because deskNewsIndexOf gives 0 for an empty
  // list as well.
  const std::vector<NewsModel>& items = shownItems_;
  if (items.empty()) return false;
  const std::size_t index = deskNewsIndexOf(items, feed_.selectedId);
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      deskOpenNewsArticle(target, items[index]);
      return true;
    case GDK_KEY_Down:
    case GDK_KEY_Up: {
      const std::size_t next =
          deskNewsMove(index, event->keyval == GDK_KEY_Down ? 1 : -1, items.size());
      // With nothing selected the first row is shown as selected, so index is 0 and the first Down
      // goes to row 1. The id is stored rather than the index, so the selection stays on its
      // article when a reload shifts the rows.
      feed_.selectedId = items[next].id;
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(scroller_.get())) {
        auto adj = s->get_vadjustment();
        const double maxExtent = std::max(0.0, adj->get_upper() - adj->get_page_size());
        // No value means the row is fully visible already, and the list does not move. Otherwise
        // it scrolls just far enough, and changed(false) keeps that offset through the rebuild.
        if (auto to =
                deskNewsRevealOffset(next, adj->get_value(), adj->get_page_size(), maxExtent)) {
          adj->set_value(*to);
        }
      }
      changed(false);
      return true;
    }
    default:
      return false;
  }
}

// The title bar with its actions. The narrow layout has no side pane, so the feed menu and the
// stock search button stand here in its place.
Gtk::Widget* DesktopNewsPage::header(ui::BuildContext& c, bool wide) {
  const View v = view(c);
  c.watch(revision_);
  const DeskPalette& p = DeskPalette::of();
  auto token = lifetime_.token();
  ui::Children actions;
  if (!wide) {
    std::vector<DeskOption<std::string>> options;
    // Top stories is offered once the recap has stories, as in the side pane; an empty or missing
    // recap leaves the entry out.
    if (v.storyCount() > 0) options.push_back({.value = "_top", .label = "Top stories"});
    options.push_back({.value = "_all", .label = "All news"});
    for (NewsSource s : deskNewsOutlets()) {
      options.push_back({.value = newsSourceInfo(s).key, .label = newsSourceInfo(s).label});
    }
    actions.push_back(
        ui::named(DeskDropdown<std::string>{.options = options,
                                            .selected = deskNewsMenuValue(feed_, v.showRecap),
                                            .onChanged =
                                                [this, token](const std::string& value) {
                                                  if (!token.alive()) return;
                                                  if (value == "_top") return showTopStories();
                                                  if (value == "_all")
                                                    return showFeed(std::nullopt, std::nullopt);
                                                  const NewsSource s = newsSourceFromRaw(value);
                                                  // A value that names no known outlet is dropped, so
                                                  // the present feed stays.
                                                  if (s != NewsSource::unknown)
                                                    showFeed(s, std::nullopt);
                                                }}
                      .build(),
                  "news-feed-menu"));
    actions.push_back(DeskIconButton{.icon = "search",
                                     .onPressed =
                                         [this, token] {
                                           if (token.alive()) pickSymbol();
                                         },
                                     .tooltip = "News for a stock"}
                          .build());
  }
  if (v.showRecap && v.storyCount() > 0) {
    actions.push_back(DeskIconButton{.icon = "play",
                                     .onPressed = [] { openNewsRecap("news_page"); },
                                     .tooltip = "Play top stories"}
                          .build());
  }
  // The spinner takes the button's place while a reload runs over shown items, which also prevents
  // a second refresh from here. During a first load the button stays.
  if (v.refreshing) {
    actions.push_back(ui::named(ui::spinner(14, p.textSecondary), "news-refreshing"));
  } else {
    actions.push_back(DeskIconButton{.icon = "refresh-cw",
                                     .onPressed =
                                         [this, token] {
                                           if (token.alive()) refresh();
                                         },
                                     .tooltip = "Refresh"}
                          .build());
  }
  return DeskToolHeader{
      .title = "News", .icon = DeskToolIcon{.icon = "newspaper"}.build(), .actions = actions}
      .build();
}

// Reads the stocks without watching them, for use in event handlers, where there is no build to
// repeat. Until the stocks have loaded the result is empty, so the filter finds no matches.
std::vector<StockModel> DesktopNewsPage::listedStocks() const {
  if (container_ == nullptr) return {};
  const auto& state = container_->read(stockProvider);
  if (const StockListPtr* data = state.data(); data != nullptr && *data) return **data;
  return {};
}

// Shows the news of a symbol from a match, a chip or the typed text, and resets the filter. The
// symbol is taken by value, so it can be upper-cased here and does not depend on the row or chip
// it came from.
void DesktopNewsPage::pickFromFilter(std::string symbol) {
  for (char& ch : symbol) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  filterHighlight_ = 0;
  // The text lives in three places: the controller, the entry and filterText_, which the matches
  // watch. All three are cleared, or the list of matches would stay open under an empty field.
  filterController_->setText("");
  if (auto* e = dynamic_cast<Gtk::Entry*>(filterInput_.get())) e->set_text("");
  filterText_.set("");
  // Moves the focus out of the entry, so that the arrow keys reach the news list again.
  if (auto* f = focusTarget_.get()) f->grab_focus();
  showFeed(std::nullopt, symbol);
}

// Three parts in a column: the chosen stock, the search field, and the matches or chips. The first
// and last are consumers that rebuild on their own, while the field between them is left standing.
Gtk::Widget* DesktopNewsPage::symbolFilter(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // The stock shown, with its name and "Clear".
  Gtk::Widget* selectedRow = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    const DeskPalette& p = DeskPalette::of();
    // revision_ is watched before this return, so the empty row still hears of a symbol chosen
    // later. The stock list is watched only while a symbol is shown.
    if (!feed_.symbol) return ui::gap(0);
    const auto& state = c.watch(stockProvider);
    std::vector<StockModel> stocks;
    if (const StockListPtr* data = state.data(); data != nullptr && *data) stocks = **data;
    ui::Children text = {ui::text(*feed_.symbol, DeskText::label(p).weight(600).color(p.text))};
    // A symbol that is not listed, or whose list has not loaded yet, appears without a name line.
    if (auto name = deskNewsStockName(stocks, *feed_.symbol)) {
      text.push_back(ui::text(*name, DeskText::caption(p).color(p.textMuted),
                              {.maxLines = 1, .ellipsis = true, .wrap = false}));
    }
    Gtk::Widget* clear = DeskIconButton{.icon = "x",
                                        .onPressed =
                                            [this, token] {
                                              if (token.alive())
                                                showFeed(std::nullopt, std::nullopt);
                                            },
                                        .tooltip = "Clear",
                                        .size = 24,
                                        .iconSize = 14}
                             .build();
    return ui::named(
        ui::padding(
            ui::box(ui::row({ui::expanded(ui::column(text)), clear}),
                    BoxStyle{.color = p.neutralHover(), .radius = 8, .padding = Insets::all(8)}),
            Insets::only(0, 0, 8, 0)),
        "news-symbol-selected");
  });
  // The field is built once: a rebuild would take the focus from a person typing.
  Gtk::Widget* field = DeskSearchField{
      .controller = filterController_,
      .hint = "Symbol",
      .onChanged =
          [this, token](const std::string& t) {
            if (!token.alive()) return;
            // The highlight goes back to the first match before filterText_ is set, because
            // setting it triggers the rebuild that reads the highlight.
            filterHighlight_ = 0;
            filterText_.set(t);
          },
      .onSubmitted =
          [this, token](const std::string& t) {
            if (!token.alive()) return;
            const auto found = deskNewsSymbolMatches(listedStocks(), t);
            if (!found.empty()) {
              // The highlight may point past the end if the stocks changed since it was set: 4
              // with 2 matches left becomes 1. The subtraction needs the emptiness test before it.
              pickFromFilter(found[std::min(filterHighlight_, found.size() - 1)].symbol);
            } else if (!trimmed(t).empty()) {
              // With no match the typed text itself is used as the symbol, so the filter also
              // works before the stock list has loaded.
              pickFromFilter(trimmed(t));
            }
          },
      .height = 32,
      .name = "news-symbol-filter"}
                           .build();
  if (Gtk::Entry* entry = desk_detail::findEntry(field)) {
    filterInput_.reset(entry);
    // Connected with false as the last argument, so it runs before the entry's own key handling;
    // otherwise Up and Down could move the focus away. Escape, and the arrows when there are
    // matches, are consumed. Other keys go on to the entry, which handles typing and Enter.
    entry->signal_key_press_event().connect(
        [this, token, entry](GdkEventKey* e) {
          if (!token.alive()) return false;
          if (e->keyval == GDK_KEY_Escape) {
            entry->set_text("");
            filterText_.set("");
            if (auto* f = focusTarget_.get()) f->grab_focus();
            return true;
          }
          const auto found = deskNewsSymbolMatches(listedStocks(), entry->get_text());
          if (found.empty()) return false;
          if (e->keyval == GDK_KEY_Down || e->keyval == GDK_KEY_Up) {
            // The matches are found again with the same function that builds the rows, so the
            // index refers to the same order. It is first brought into range and then moved by
            // one, stopping at either end.
            filterHighlight_ = deskNewsMove(std::min(filterHighlight_, found.size() - 1),
                                            e->keyval == GDK_KEY_Down ? 1 : -1, found.size());
            // filterHighlight_ is a plain field, so the rows are redrawn through revision_.
            revision_.set(revision_.value() + 1);
            return true;
          }
          return false;
        },
        false);
  }
  // The matches under the field, or the saved symbols as chips.
  Gtk::Widget* below = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    const DeskPalette& p = DeskPalette::of();
    const std::string text = c.watch(filterText_);
    // The stock list is read only while a text is typed: the saved chips stay through pushes.
    std::vector<StockModel> stocks;
    if (!trimmed(text).empty()) {
      const auto& state = c.watch(stockProvider);
      if (const StockListPtr* data = state.data(); data != nullptr && *data) stocks = **data;
    }
    const std::vector<StockModel> matches = deskNewsSymbolMatches(stocks, text);
    if (!matches.empty()) {
      ui::Children rows;
      // Clamped in the same way as on submit, so the row drawn as highlighted is the one that
      // Enter picks.
      const std::size_t highlight = std::min(filterHighlight_, matches.size() - 1);
      for (std::size_t i = 0; i < matches.size(); ++i) {
        const StockModel& s = matches[i];
        ui::Children line = {ui::text(s.symbol, DeskText::label(p).weight(600).color(p.text))};
        if (auto name = deskNewsStockName(stocks, s.symbol)) {
          line.push_back(ui::text(*name, DeskText::caption(p).color(p.textMuted),
                                  {.maxLines = 1, .ellipsis = true, .wrap = false}));
        }
        rows.push_back(ui::tap(
            ui::column(line),
            [this, token, symbol = s.symbol] {
              if (token.alive()) pickFromFilter(symbol);
            },
            {.style =
                 InteractiveStyle{
                     .box = BoxStyle{.color = i == highlight ? std::optional(p.neutralHover())
                                                             : std::nullopt,
                                     .radius = 6,
                                     .padding = Insets::symmetric(8, 5)},
                     .hoverOverlay = p.text.withOpacityFactor(0.05)},
             .name = "news-symbol-match:" + s.symbol,
             .focusable = false}));
      }
      return ui::padding(ui::box(ui::column(rows), BoxStyle{.color = p.raisedSurface(),
                                                            .radius = 8,
                                                            .padding = Insets::all(4),
                                                            .border = Border{1, p.border}}),
                         Insets::only(4, 0, 0, 0));
    }
    const std::set<std::string>& savedSet = c.watch(watchlistSavedSymbolsProvider);
    const std::vector<std::string> saved = deskNewsSavedChips(savedSet);
    // A typed text without matches leaves the space empty; the chips return once the field holds
    // nothing but blanks.
    if (!trimmed(text).empty() || saved.empty()) return ui::gap(0);
    ui::Children chips;
    for (const std::string& symbol : saved) {
      const bool selected = feed_.symbol && *feed_.symbol == symbol;
      chips.push_back(ui::tap(
          ui::text(symbol,
                   DeskText::caption(p).weight(600).color(selected ? p.text : p.textSecondary)),
          [this, token, symbol, selected] {
            if (!token.alive()) return;
            // A second click on the chosen chip turns the stock feed off and goes back to all
            // news.
            if (selected) return showFeed(std::nullopt, std::nullopt);
            pickFromFilter(symbol);
          },
          {.style =
               InteractiveStyle{.box = BoxStyle{.color = selected ? p.selected() : p.neutralFill(),
                                                .radius = 999,
                                                .padding = Insets::symmetric(9, 4)},
                                .hoverOverlay = p.text.withOpacityFactor(0.05)},
           .name = "news-saved-chip:" + symbol}));
    }
    return ui::padding(ui::wrap(chips, {.spacing = 6, .runSpacing = 6}), Insets::only(10, 0, 0, 0));
  });
  return ui::column({selectedRow, field, below});
}

Gtk::Widget* DesktopNewsPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // The feed lists have their own consumer, apart from the stock section. Their rebuilds, on each
  // change of feed or news, therefore do not touch the search field.
  Gtk::Widget* feeds = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    const View v = view(c);
    // Both lists get the same key, and at most one of them holds it. A stock feed gives "_symbol",
    // which is in neither, so no entry is marked.
    const std::string key = deskNewsSelectedKey(feed_, v.showRecap);
    std::vector<DeskOption<std::string>> feeds;
    if (v.storyCount() > 0) {
      feeds.push_back({.value = "_top",
                       .label = "Top stories",
                       .count = static_cast<long long>(v.storyCount()),
                       .icon = "flame"});
    }
    feeds.push_back({.value = "_all", .label = "All news", .icon = "newspaper"});
    std::vector<DeskOption<std::string>> outlets;
    for (NewsSource s : deskNewsOutlets()) {
      outlets.push_back({.value = newsSourceInfo(s).key,
                         .label = newsSourceInfo(s).label,
                         .color = newsSourceInfo(s).colour});
    }
    auto onSelect = [this, token](const std::string& value) {
      if (!token.alive()) return;
      if (value == "_top") return showTopStories();
      if (value == "_all") return showFeed(std::nullopt, std::nullopt);
      const NewsSource s = newsSourceFromRaw(value);
      if (s != NewsSource::unknown) showFeed(s, std::nullopt);
    };
    Gtk::Widget* feedList = ui::named(
        DeskOptionList<std::string>{.options = feeds, .selected = key, .onSelect = onSelect}
            .build(),
        "news-feeds");
    Gtk::Widget* sources =
        DeskPaneSection{
            .title = "Sources",
            .child = ui::named(
                DeskOptionList<std::string>{
                    .options = outlets, .selected = key, .onSelect = onSelect, .dense = true}
                    .build(),
                "news-sources")}
            .build();
    return ui::column({ui::padding(feedList, Insets::only(12, 12, 0, 12)), sources});
  });
  Gtk::Widget* stock = DeskPaneSection{.title = "Stock", .child = symbolFilter(ctx)}.build();
  return ui::scroll(ui::column({feeds, stock, ui::gap(16)}));
}

// The middle pane: a title bar over an error, placeholders, an empty text or the rows. Building it
// also updates shownItems_ and scroller_, on which the keys and the paging depend.
Gtk::Widget* DesktopNewsPage::listPane(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  return ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    const DeskPalette& p = DeskPalette::of();
    const View v = view(c);
    // Set on every build, also to an empty list when nothing has loaded, so that onKey cannot act
    // on rows of an earlier feed.
    shownItems_ = v.items ? *v.items : std::vector<NewsModel>{};
    // Title bar.
    ui::Children title = {ui::text(deskNewsFeedTitle(feed_), DeskText::title(p),
                                   {.maxLines = 1, .ellipsis = true, .wrap = false})};
    if (!shownItems_.empty()) {
      title.push_back(ui::gap(8));
      title.push_back(DeskCount{.count = static_cast<long long>(shownItems_.size())}.build());
    }
    title.push_back(ui::spacer());
    if (v.showRecap && v.recap != nullptr && v.recap->digestAt) {
      title.push_back(ui::text(DeskFormat::time(DeskTime(std::chrono::microseconds(
                                   v.recap->digestAt->microsecondsSinceEpoch))),
                               DeskText::caption(p)));
    }
    Gtk::Widget* bar =
        ui::box(ui::row(title), BoxStyle{.padding = Insets::symmetric(16, 0), .minHeight = 44.0});
    Gtk::Widget* content = nullptr;
    const bool failed = v.showRecap ? v.recapFailed : v.listFailed;
    // The order matters: without items it is either the error or the placeholders, and only then
    // may *v.items be looked at. An error during a later reload does not reach this branch,
    // because the items are still there.
    if (!v.items && failed) {
      content = DeskError{.onRetry =
                              [this, token] {
                                if (token.alive()) refresh();
                              },
                          .compact = true}
                    .build();
    } else if (!v.items) {
      content = rowSkeletons();
    } else if (v.items->empty()) {
      DeskEmpty empty{.icon = "newspaper", .title = deskNewsEmptyTitle(feed_), .compact = true};
      // All news has no wider feed to go to, so its empty text comes without the button.
      if (feed_.symbol || feed_.source) {
        empty.actionLabel = "Show all news";
        empty.onAction = [this, token] {
          if (token.alive()) showFeed(std::nullopt, std::nullopt);
        };
      }
      content = empty.build();
    } else {
      // The list is not empty here, so the index is valid. When nothing is selected, or the
      // selected article is gone, this is the first row; the reader uses the same rule, so both
      // panes agree.
      const std::string selectedId = shownItems_[deskNewsIndexOf(shownItems_, feed_.selectedId)].id;
      ui::Children rows = {ui::gap(static_cast<int>(kDeskNewsTopGap))};
      for (const NewsModel& item : shownItems_) {
        const bool selected = item.id == selectedId;
        const auto rank = v.ranks.find(item.id);
        ui::Children first;
        if (rank != v.ranks.end()) {
          first.push_back(
              ui::sized(ui::text(std::to_string(rank->second),
                                 DeskText::numberLarge(p, DeskPalette::brandGreen).size(18)),
                        20, -1));
        }
        // A recap headline that matched no article has no source to show, so it carries the word
        // "Digest" in place of the source tag.
        ui::Children meta = {
            deskNewsIsDigest(item)
                ? static_cast<Gtk::Widget*>(ui::text("Digest", DeskText::caption(p)))
                : DeskNewsSourceTag{.item = item}.build(),
            ui::text("  \u00B7  " + item.relativeTime(nowMicros()), DeskText::caption(p)),
            ui::spacer()};
        const std::string symbol = item.symbol ? trimmed(*item.symbol) : std::string();
        if (!symbol.empty()) meta.push_back(DeskSymbolChip{.symbol = symbol}.build());
        Gtk::Widget* text =
            ui::column({ui::row(meta), ui::gap(6),
                        ui::named(ui::text(item.title, DeskText::title(p).weight(600).size(14),
                                           {.maxLines = 2, .ellipsis = true}),
                                  "news-list-title")});
        ui::Children line = first;
        line.push_back(ui::expanded(text));
        if (item.hasImage()) {
          line.push_back(ui::gap(12));
          line.push_back(newsThumbnail(item, 56, 56, 8));
        }
        auto* row = ui::tap(
            ui::row(line, {.spacing = 0}),
            [this, token, id = item.id] {
              if (!token.alive()) return;
              // The click selects the row, hands the focus to the page's key target so the arrows
              // continue from here, and rebuilds without moving the list.
              feed_.selectedId = id;
              if (auto* f = focusTarget_.get()) f->grab_focus();
              changed(false);
            },
            {.style =
                 InteractiveStyle{
                     .box = BoxStyle{.color = selected ? std::optional(p.selected()) : std::nullopt,
                                     .padding = Insets::symmetric(16, 10)},
                     .hoverOverlay = p.text.withOpacityFactor(0.04)},
             .name = "news-row:" + item.id,
             .focusable = false});
        // GDK reports the second click of a pair as GDK_2BUTTON_PRESS, which opens the article.
        // Other presses return false and go on to the row's own click handling. The item is copied
        // in, as shownItems_ is replaced by each build.
        row->signal_button_press_event().connect(
            [this, token, item](GdkEventButton* e) {
              if (e->type == GDK_2BUTTON_PRESS && token.alive()) {
                deskOpenNewsArticle(focusTarget_.get(), item);
                return true;
              }
              return false;
            },
            false);
        // deskNewsRevealOffset works out a row's position from this height and the top gap, so
        // rows laid out differently would make the arrow keys scroll to the wrong place.
        row->set_size_request(-1, static_cast<int>(kDeskNewsRowHeight));
        rows.push_back(row);
      }
      // Taken from the notifier at build time and not watched; loadMore and refresh call changed()
      // so that this is read again. The recap gets no footer, whatever the query's state.
      const DeskNewsFooter footer = deskNewsFooter(
          v.showRecap, c.container().notifier(newsProvider(feed_.query)).loadingMore(),
          c.container().notifier(newsProvider(feed_.query)).hasMore());
      if (footer == DeskNewsFooter::loading) {
        rows.push_back(ui::named(
            ui::padding(ui::center(ui::spinner(18, DeskPalette::brandGreen)), Insets::all(14)),
            "news-footer-loading"));
      } else if (footer == DeskNewsFooter::more) {
        rows.push_back(ui::padding(ui::center(DeskButton{
                                       .label = "Load more",
                                       .onPressed =
                                           [this, token] {
                                             if (token.alive()) loadMore();
                                           }}.build()),
                                   Insets::all(12)));
      }
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(ui::scroll(ui::column(rows)));
      // Keep the offset across rebuilds of one feed.
      deskKeepScrollOffset(scroller, dynamic_cast<Gtk::ScrolledWindow*>(scroller_.get()));
      if (scroller != nullptr) {
        // The new scroller may be stored only after the old one has given its offset above. From
        // here on changed(), onKey and onScroll work with the new one.
        scroller_.reset(scroller);
        scroller->get_vadjustment()->signal_value_changed().connect([this, token] {
          if (token.alive()) onScroll();
        });
        content = ui::named(scroller, "news-list");
      } else {
        content = ui::column(rows);
      }
    }
    return ui::column({bar, ui::divider({.color = p.hairline()}), ui::expanded(content)});
  });
}

// Shows the selected article in full, next to the list. It picks the item by the same id and
// fallback as the list, so a new selection needs nothing beyond changed().
Gtk::Widget* DesktopNewsPage::reader(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    const View v = view(c);
    if (!v.items || v.items->empty()) {
      const bool failed = v.showRecap ? v.recapFailed : v.listFailed;
      // Placeholders while loading. A query that failed leaves this pane blank, as the list pane
      // already shows the error with its retry, and so does a feed with no news.
      if (!v.items && (v.showRecap || !failed)) return readerSkeleton();
      return ui::gap(0);
    }
    const std::vector<NewsModel>& items = *v.items;
    const NewsModel& selected = items[deskNewsIndexOf(items, feed_.selectedId)];
    const auto rank = v.ranks.find(selected.id);
    // The rank is passed on for recap stories alone; ranks is empty for the other feeds.
    return deskNewsReader(c, selected,
                          rank != v.ranks.end() ? std::optional<int>(rank->second) : std::nullopt);
  });
}

Gtk::Widget* DesktopNewsPage::build(ui::BuildContext& ctx) {
  // Kept for the handlers that run after the build: refreshing, paging, the stock lookup and the
  // picker. They return early, or find nothing, while these are unset.
  container_ = &ctx.container();
  pageCtx_ = ctx;
  auto token = lifetime_.token();
  // Builds the page for one of the two layouts. It watches nothing itself and leaves that to the
  // consumers inside, since a rebuild at this level would replace the search field while someone
  // types.
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* head =
        ui::consumer(c, [this, wide](ui::BuildContext& cc) { return header(cc, wide); });
    // The list at 40 % of the body, kept between 300 and 420 px.
    Gtk::Widget* body = Gtk::make_managed<DeskListPanes>(listPane(c), reader(c), [](int total) {
      // A body of 600 px gives 240, raised to 300; 900 px gives 360; 1200 px gives 480, cut to
      // 420.
      return static_cast<int>(std::clamp(0.4 * total, 300.0, 420.0));
    });
    body->set_vexpand(true);
    const DeskListPage::Built built = DeskListPage{
        .header = head,
        .body = body,
        .side = wide ? side(c) : nullptr,
        .sideMinWidth = kSideFrom,
        .onKey = [this, token](GdkEventKey* e) { return token.alive() && onKey(e); },
        .onRefresh =
            [this, token] {
              if (token.alive()) refresh();
            }}.build();
    // The widget that receives the page's keys. A row click, a picked symbol and Escape in the
    // filter give it the focus, so it has to be renewed whenever the frame is built.
    focusTarget_.reset(built.keyTarget);
    return built.page;
  };
  return deskWidthPage(ctx, wide_, kSideFrom, token, frame, "desk-news");
}

}  // namespace veltaro

// The desktop news page's rules, apart from its widgets: which feed is shown and what changing it
// does, the list's title, empty text and footer, paging near the end, the arrow keys' selection
// and scrolling, the symbol filter's matches and chips, and the reader's time and meta lines.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/features/news/models/news_model.h"
#include "app/features/news/notifiers/news_notifier.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The chosen feed and selection of the page. All news at first.
struct DeskNewsFeed {
  std::optional<NewsSource> source;
  std::optional<std::string> symbol;  // upper case
  bool topStories = false;
  NewsQuery query;
  bool queryWatched = false;
  std::optional<std::string> selectedId;

  // All news (neither), one outlet or one stock. False when nothing changed (the feed already
  // shown); true when the list should jump to its top.
  bool showFeed(std::optional<NewsSource> newSource, std::optional<std::string> newSymbol);
  bool showTopStories();
};

// Whether the recap's stories are shown: Top stories chosen and the recap has stories or has
// not loaded yet.
bool deskNewsShowsRecap(const DeskNewsFeed& feed, bool recapLoaded, std::size_t storyCount);

// The list pane's title: "Top stories", "All news", the outlet's label or the symbol.
std::string deskNewsFeedTitle(const DeskNewsFeed& feed);
// The side pane's selected key: "_top", "_symbol", the outlet's key or "_all".
std::string deskNewsSelectedKey(const DeskNewsFeed& feed, bool showRecap);
// The feed menu's selected value: "_top", the outlet's key or "_all" (a stock feed: "_all").
std::string deskNewsMenuValue(const DeskNewsFeed& feed, bool showRecap);
// The empty list's title: "No news for SYM", "No news from <outlet>" or "No news".
std::string deskNewsEmptyTitle(const DeskNewsFeed& feed);
// The outlets the page offers, in order.
const std::vector<NewsSource>& deskNewsOutlets();

enum class DeskNewsFooter { none, loading, more };
DeskNewsFooter deskNewsFooter(bool showRecap, bool loadingMore, bool hasMore);

// A scroll at or past 400 px before the end asks for the next page.
bool deskNewsNearEnd(double offset, double maxExtent);

// Rows of the list: 84 px each under a 6 px gap.
inline constexpr double kDeskNewsRowHeight = 84;
inline constexpr double kDeskNewsTopGap = 6;
// The index an arrow key moves to, kept inside the list.
std::size_t deskNewsMove(std::size_t current, int delta, std::size_t count);
// The scroll offset that keeps row `index` in view; none when it is in view already.
std::optional<double> deskNewsRevealOffset(std::size_t index, double offset, double viewport,
                                           double maxExtent);
// The position of `selectedId` among the items, else 0.
std::size_t deskNewsIndexOf(const std::vector<NewsModel>& items,
                            const std::optional<std::string>& selectedId);

// The symbol filter's matches for a typed text: none for an empty text; else symbols starting
// with it (shortest first), then those whose symbol or names hold it, at most 6.
std::vector<StockModel> deskNewsSymbolMatches(const std::vector<StockModel>& stocks,
                                              const std::string& text);
// The name shown under a symbol: security name, else company name, else the symbol; none when
// the stock is not listed.
std::optional<std::string> deskNewsStockName(const std::vector<StockModel>& stocks,
                                             const std::string& symbol);
// The saved symbols offered as chips: the first 10 alphabetically.
std::vector<std::string> deskNewsSavedChips(const std::set<std::string>& saved);

// An item that is a recap headline matched to no article.
bool deskNewsIsDigest(const NewsModel& item);
// The reader's time text: the local date and time, or for outlets with approximate times the
// relative time with " ago" ("Just now" for now or a time ahead).
std::string deskNewsWhen(const NewsModel& item, std::int64_t nowMicros);
// The time text, then "By <author>" when there is one, joined by "  ·  ".
std::string deskNewsMetaLine(const NewsModel& item, std::int64_t nowMicros);

}  // namespace veltaro

/*
 * Holds the news page's decisions as plain functions over a DeskNewsFeed and the loaded items,
 * with no widget or provider access. The feed struct changes itself through showFeed and
 * showTopStories, whose result tells the caller whether to rebuild and scroll up. The other
 * functions derive texts, keys, indexes and offsets from the feed and from values handed in.
 * Positions are counted from 0 and offsets are in pixels, using the row height and top gap of the
 * header.
 */
#include "app/features/desk_news/models/desk_news_rules.h"

#include <algorithm>
#include <chrono>

#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/stock/utils/stock_search.h"

namespace veltaro {
namespace {

// Changes ASCII letters only; other bytes, such as those of UTF-8 text, pass through as they are.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

bool DeskNewsFeed::showFeed(std::optional<NewsSource> newSource,
                            std::optional<std::string> newSymbol) {
  const NewsQuery next{.symbol = newSymbol, .source = newSource};
  // The query stays in place under Top stories, so an equal query counts as no change only when
  // Top stories is not showing.
  if (!topStories && next == query) return false;
  topStories = false;
  source = newSource;
  symbol = std::move(newSymbol);
  // Coming back from Top stories to the same query keeps queryWatched. A new query clears it,
  // which holds back paging until the page has watched that query.
  if (!(next == query)) {
    query = next;
    queryWatched = false;
  }
  selectedId.reset();
  return true;
}

bool DeskNewsFeed::showTopStories() {
  if (topStories) return false;
  topStories = true;
  selectedId.reset();
  return true;
}

// With Top stories chosen, a recap loaded with 0 stories gives false and the page falls back to
// the query's list; one not loaded yet gives true.
bool deskNewsShowsRecap(const DeskNewsFeed& feed, bool recapLoaded, std::size_t storyCount) {
  return feed.topStories && (storyCount > 0 || !recapLoaded);
}

std::string deskNewsFeedTitle(const DeskNewsFeed& feed) {
  if (feed.topStories) return "Top stories";
  if (feed.symbol) return *feed.symbol;
  if (feed.source) return newsSourceInfo(*feed.source).label;
  return "All news";
}

std::string deskNewsSelectedKey(const DeskNewsFeed& feed, bool showRecap) {
  if (showRecap) return "_top";
  if (feed.symbol) return "_symbol";
  if (feed.source) return newsSourceInfo(*feed.source).key;
  return "_all";
}

std::string deskNewsMenuValue(const DeskNewsFeed& feed, bool showRecap) {
  if (showRecap) return "_top";
  if (feed.source) return newsSourceInfo(*feed.source).key;
  return "_all";
}

std::string deskNewsEmptyTitle(const DeskNewsFeed& feed) {
  if (feed.symbol) return "No news for " + *feed.symbol;
  if (feed.source) return std::string("No news from ") + newsSourceInfo(*feed.source).label;
  return "No news";
}

const std::vector<NewsSource>& deskNewsOutlets() {
  static const std::vector<NewsSource> outlets = {
      NewsSource::nepse,      NewsSource::nepalipaisa, NewsSource::bajarkochirfar,
      NewsSource::merolagani, NewsSource::sharesansar, NewsSource::arthasansar};
  return outlets;
}

DeskNewsFooter deskNewsFooter(bool showRecap, bool loadingMore, bool hasMore) {
  if (showRecap) return DeskNewsFooter::none;
  if (loadingMore) return DeskNewsFooter::loading;
  return hasMore ? DeskNewsFooter::more : DeskNewsFooter::none;
}

// With maxExtent 1000 this holds from offset 600. Below an extent of 400 it holds even at offset
// 0.
bool deskNewsNearEnd(double offset, double maxExtent) {
  return offset >= maxExtent - 400;
}

std::size_t deskNewsMove(std::size_t current, int delta, std::size_t count) {
  if (count == 0) return 0;
  // Signed arithmetic, so moving up from row 0 gives -1, clamped to 0, instead of wrapping round.
  // With 5 rows, moving down from 4 stays at 4.
  const long long next = static_cast<long long>(current) + delta;
  return static_cast<std::size_t>(
      std::clamp<long long>(next, 0, static_cast<long long>(count) - 1));
}

std::optional<double> deskNewsRevealOffset(std::size_t index, double offset, double viewport,
                                           double maxExtent) {
  // Row 10 spans 846 to 930. In a 600 px viewport at offset 0 the result is 330, which puts its
  // lower edge at the bottom; at offset 900 it is 846.
  const double top = static_cast<double>(index) * kDeskNewsRowHeight + kDeskNewsTopGap;
  const double bottom = top + kDeskNewsRowHeight;
  if (top < offset) return top;
  if (bottom > offset + viewport)
    return std::clamp(bottom - viewport, 0.0, std::max(0.0, maxExtent));
  return std::nullopt;
}

// An id that is gone after a reload also gives 0, as does an empty list, so callers check for
// emptiness before indexing.
std::size_t deskNewsIndexOf(const std::vector<NewsModel>& items,
                            const std::optional<std::string>& selectedId) {
  if (!selectedId) return 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].id == *selectedId) return i;
  }
  return 0;
}

std::vector<StockModel> deskNewsSymbolMatches(const std::vector<StockModel>& stocks,
                                              const std::string& text) {
  if (trimmed(text).empty()) return {};
  return deskMatchStocks(stocks, trimmed(text), 6);
}

std::optional<std::string> deskNewsStockName(const std::vector<StockModel>& stocks,
                                             const std::string& symbol) {
  const std::string wanted = upper(symbol);
  for (const StockModel& s : stocks) {
    // Both sides are upper-cased, so the case of either does not matter. The first stock that
    // matches decides, and names of blanks alone are passed over.
    if (upper(s.symbol) != wanted) continue;
    const std::string security = trimmed(s.securityName);
    if (!security.empty()) return security;
    const std::string company = trimmed(s.companyName);
    if (!company.empty()) return company;
    return s.symbol;
  }
  return std::nullopt;
}

std::vector<std::string> deskNewsSavedChips(const std::set<std::string>& saved) {
  std::vector<std::string> out(saved.begin(), saved.end());  // a set is in order already
  if (out.size() > 10) out.resize(10);
  return out;
}

bool deskNewsIsDigest(const NewsModel& item) {
  return trimmed(item.description).empty() && !item.source.has_value();
}

std::string deskNewsWhen(const NewsModel& item, std::int64_t nowMicros) {
  if (!item.hasApproximateTime()) {
    return DeskFormat::dateTime(
        DeskTime(std::chrono::microseconds(item.publishedAt.microsecondsSinceEpoch)));
  }
  const std::string r = item.relativeTime(nowMicros);
  if (r == "now" || r == "just now") return "Just now";
  return r + " ago";
}

std::string deskNewsMetaLine(const NewsModel& item, std::int64_t nowMicros) {
  std::string line = deskNewsWhen(item, nowMicros);
  const std::string author = item.author ? trimmed(*item.author) : std::string();
  if (!author.empty()) line += "  \u00B7  By " + author;
  return line;
}

}  // namespace veltaro

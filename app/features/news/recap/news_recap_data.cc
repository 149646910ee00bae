/*
 * Turns digest text and recent news into the stories a recap plays. build() returns a loading
 * state and posts the work: it requests a page of news and, unless the request carries a digest
 * body, walks the notification pages for digests. Both results land in one shared RecapLoad, and
 * the state is published once the needed ones are there, in whichever order they arrive. Numbered
 * lines are then parsed, matched to news by title and merged without repeats. The remaining
 * functions are stateless helpers for batches, day labels and timing, apart from the guide flag
 * kept in a box.
 */
#include "app/features/news/recap/news_recap_data.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>

#include "app/core/platform/box_store.h"
#include "app/core/repositories/notification_repository.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/read_or_fail.h"
#include "app/core/utils/text.h"
#include "app/features/news/repository/news_repository.h"

namespace veltaro {

namespace {

constexpr const char* kEllipsis = "\u2026";
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Both sides of a title comparison must go through this, or differences in case and spacing would
// stop a headline from finding its item.
std::string normalised(const std::string& text) {
  return asciiLower(collapsedSpaces(text));
}

std::tm localDay(std::int64_t micros) {
  return newsLocalTime(micros);
}

// Compares calendar fields rather than a 24-hour distance: 23:59 and 00:01 are two minutes apart
// yet fall on different days.
bool sameLocalDay(std::int64_t a, std::int64_t b) {
  const std::tm x = localDay(a);
  const std::tm y = localDay(b);
  return x.tm_year == y.tm_year && x.tm_mon == y.tm_mon && x.tm_mday == y.tm_mday;
}

// Days since the epoch of a local calendar date.
long civilDays(const std::tm& tm) {
  int y = tm.tm_year + 1900;
  const unsigned m = static_cast<unsigned>(tm.tm_mon + 1);
  const unsigned d = static_cast<unsigned>(tm.tm_mday);
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days, and the final offset makes 1 January 1970 day 0. For that
  // date y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097L + static_cast<long>(doe) - 719468L;
}

// UTF-16 code units of UTF-8 text.
int utf16Length(const std::string& text) {
  int units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = utf8SequenceLength(static_cast<unsigned char>(text[i]));
    // A four-byte sequence lies outside the basic plane and takes a surrogate pair in UTF-16, so
    // an emoji counts as 2 while a three-byte "€" counts as 1.
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace

// For "12) Oil slips" the digits are "12", the mark is ")" and the headline is "Oil slips". Lines
// without a number or a mark are dropped, so introductions and blank lines yield nothing. The
// number itself is not kept.
std::vector<std::string> DigestHeadlines::parse(const std::string& body) {
  // A line counts when it reads: blanks, a number, blanks, "." or ")", then the headline.
  auto headlineOf = [](const std::string& line) -> std::string {
    std::size_t i = 0;
    auto blanks = [&] {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    blanks();
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == digits) return "";
    blanks();
    if (i >= line.size() || (line[i] != '.' && line[i] != ')')) return "";
    return trimmed(std::string_view(line).substr(i + 1));
  };
  std::vector<std::string> headlines;
  std::size_t start = 0;
  // The bound includes body.size() because the last line may have no newline. An empty tail there
  // gives an empty headline, which is skipped, and end + 1 then ends the loop.
  while (start <= body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    std::string headline = headlineOf(body.substr(start, end - start));
    if (!headline.empty()) headlines.push_back(std::move(headline));
    start = end + 1;
  }
  return headlines;
}

std::optional<NewsModel> DigestHeadlines::match(const std::string& headline,
                                                const std::vector<NewsModel>& items) {
  std::string wanted = normalised(headline);
  if (wanted.empty()) return std::nullopt;
  bool truncated = false;
  for (const std::string& tail : {std::string(kEllipsis), std::string("...")}) {
    if (endsWith(wanted, tail)) {
      // Trimmed again because a space may stand before the cut mark: "Oil slips ..." becomes "oil
      // slips", which is a prefix of "oil slips as supply grows".
      wanted = trimmed(wanted.substr(0, wanted.size() - tail.size()));
      truncated = true;
      break;
    }
  }
  for (const NewsModel& item : items) {
    const std::string title = normalised(item.title);
    // A cut headline needs only a prefix match, a whole one needs equality. Items are tried in
    // order, so the earliest wins when several titles fit.
    if (truncated ? title.rfind(wanted, 0) == 0 : title == wanted) return item;
  }
  return std::nullopt;
}

std::vector<RecapStory> DigestHeadlines::stories(const std::string& body,
                                                 const std::vector<NewsModel>& items,
                                                 const std::string& prefix,
                                                 const DateTime& digestAt) {
  std::vector<RecapStory> out;
  const std::vector<std::string> headlines = parse(body);
  for (std::size_t i = 0; i < headlines.size(); ++i) {
    RecapStory story;
    // The rank counts from 1 over the parsed headlines, not from the number written in the body,
    // so a digest that skips a number still gets consecutive ranks.
    story.rank = static_cast<int>(i) + 1;
    if (auto found = match(headlines[i], items)) {
      story.news = std::move(*found);
    } else {
      NewsModel& n = story.news;
      // An unmatched headline still plays, as an item with no link or picture set here. The index
      // keeps its id distinct within the digest: prefix "digest" and the third headline give
      // "digest#2", with rank 3.
      n.id = prefix + "#" + std::to_string(i);
      n.title = headlines[i];
      if (endsWith(n.title, "...")) {
        n.title = n.title.substr(0, n.title.size() - 3) + kEllipsis;
      }
      n.publishedAt = digestAt;
    }
    out.push_back(std::move(story));
  }
  return out;
}

std::vector<AppNotification> recapDigestsToPlay(const std::vector<AppNotification>& digests,
                                                std::int64_t nowMicros) {
  std::vector<AppNotification> today;
  for (const AppNotification& d : digests) {
    if (sameLocalDay(d.createdAt.microsecondsSinceEpoch, nowMicros)) today.push_back(d);
  }
  // The fallback relies on the newest-first order, which readDigests() establishes by sorting.
  if (today.empty() && !digests.empty()) today.push_back(digests.front());
  return today;
}

std::vector<RecapStory> recapStoriesOf(const std::vector<AppNotification>& digests,
                                       const std::vector<NewsModel>& items) {
  std::vector<RecapStory> out;
  std::set<std::string> seen;
  for (const AppNotification& d : digests) {
    for (RecapStory& story : DigestHeadlines::stories(d.body, items, d.id, d.createdAt)) {
      const std::string key = story.news.url ? *story.news.url : asciiLower(story.news.title);
      // The first copy wins, so with digests newest first a repeated story keeps the place and
      // rank of the newest digest. Ranks are not renumbered after merging, so two digests can each
      // contribute a rank 1.
      if (seen.insert(key).second) out.push_back(std::move(story));
    }
  }
  return out;
}

int recapTitleUnits(const std::string& title) {
  return utf16Length(title);
}

bool recapIsToday(std::int64_t micros, std::int64_t nowMicros) {
  return sameLocalDay(micros, nowMicros);
}

int recapStoryDurationMs(const std::string& title) {
  // 20 units give 5400 ms, raised to 6000; 60 give 7200; from 100 units on the result stays at
  // 9000.
  return std::clamp(4500 + 45 * utf16Length(title), 6000, 9000);
}

// The player's seen set is built from these keys, so marking and looking up must both use this
// function. The prefix keeps an id from colliding with an address.
std::string RecapBatches::keyOf(const NewsModel& news) {
  const std::string url = news.url ? trimmed(*news.url) : std::string();
  return url.empty() ? "id:" + news.id : url;
}

std::vector<NewsModel> RecapBatches::next(const std::vector<NewsModel>& pool,
                                          const std::set<std::string>& seen) {
  std::vector<NewsModel> batch;
  for (const NewsModel& n : pool) {
    // Equals RecapPlayer::kBatch. The player takes a shorter batch as the sign that its pool is
    // running out, so the two numbers must change together.
    if (batch.size() == 8) break;
    if (trimmed(n.title).empty() || seen.count(keyOf(n))) continue;
    batch.push_back(n);
  }
  return batch;
}

int RecapBatches::remainingToday(const std::vector<NewsModel>& pool,
                                 const std::set<std::string>& seen, std::int64_t nowMicros) {
  int count = 0;
  for (const NewsModel& n : pool) {
    if (sameLocalDay(n.publishedAt.microsecondsSinceEpoch, nowMicros) && !seen.count(keyOf(n))) {
      ++count;
    }
  }
  return count;
}

std::string recapDayLabel(std::int64_t micros, std::int64_t nowMicros) {
  const std::tm day = localDay(micros);
  // Subtracting calendar days instead of dividing a time span keeps the label right across
  // midnight and daylight-saving changes: 23:50 seen at 00:10 is "Yesterday".
  const long days = civilDays(localDay(nowMicros)) - civilDays(day);
  // Negative differences land here too, so an item dated in the future reads "Today".
  if (days < 1) return "Today";
  if (days == 1) return "Yesterday";
  static const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::string(kWeekdays[day.tm_wday]) + ", " + std::to_string(day.tm_mday) + " " +
         kMonths[day.tm_mon];
}

namespace {

constexpr const char* kGuideKey = "news_recap_guide_seen_v2";

// Gives null when the box can't be had; both callers test for it, so a failure here costs only the
// remembered flag.
std::shared_ptr<Box> guideBox() {
  try {
    return BoxCacheService::metadataBox();
  } catch (...) {
    AppLogger::w("NewsRecapGuideStore: cache_metadata unavailable: ", std::current_exception());
    return nullptr;
  }
}

}  // namespace

bool NewsRecapGuideStore::seen() {
  auto box = guideBox();
  if (!box) return false;
  auto value = box->get(kGuideKey);
  // The type is checked before get<bool>(), which throws on a JSON value of another type. A
  // missing or odd value counts as not seen.
  return value && value->is_boolean() && value->get<bool>();
}

void NewsRecapGuideStore::markSeen() {
  auto box = guideBox();
  if (!box) return;
  try {
    box->put(kGuideKey, true);
  } catch (...) {
    AppLogger::w("NewsRecapGuideStore.markSeen failed: ", std::current_exception());
  }
}

namespace {

// The loads of one recap, shared by the overlapping requests.
struct RecapLoad {
  std::optional<Outcome<NewsListResult>> news;
  std::optional<Outcome<std::vector<AppNotification>>> digests;
  bool wantsDigests = true;
};

constexpr int kNotificationPages = 3;
constexpr int kNotificationPageSize = 50;
constexpr std::int64_t kDigestWindowMicros = 48LL * 3600 * kMicrosPerSecond;

// Reads one page and calls itself for the next, passing the shared `found` along. `page` counts
// from 0, so at most 3 pages of 50, or 150 notifications, are read. A failure on any page ends the
// walk and reports the error instead of the digests collected so far.
void readDigests(std::shared_ptr<NotificationRepository> repo, LifetimeToken owner,
                 std::optional<std::string> cursor, int page,
                 std::shared_ptr<std::vector<AppNotification>> found,
                 std::function<void(Outcome<std::vector<AppNotification>>)> done) {
  repo->fetchNotifications(
      kNotificationPageSize, cursor, owner,
      [repo, owner, page, found, done](Outcome<NotificationPage> result) {
        if (!result.ok())
          return done(Outcome<std::vector<AppNotification>>::failure(result.error()));
        const NotificationPage& p = result.value();
        for (const AppNotification& n : p.items) {
          if (n.type == "news_digest") found->push_back(n);
        }
        const std::int64_t cutoff =
            DateTime::now().microsecondsSinceEpoch - kDigestWindowMicros;
        // The empty test must precede items.back(). The window only decides whether to read on:
        // digests older than 48 hours on a page already read are kept, so they can still serve as
        // the fallback.
        const bool stop = !p.nextCursor || p.items.empty() ||
                          p.items.back().createdAt.microsecondsSinceEpoch < cutoff ||
                          page + 1 >= kNotificationPages;
        if (!stop) return readDigests(repo, owner, p.nextCursor, page + 1, found, done);
        std::vector<AppNotification> all = *found;
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
          return a.createdAt.microsecondsSinceEpoch > b.createdAt.microsecondsSinceEpoch;
        });
        done(Outcome<std::vector<AppNotification>>::success(std::move(all)));
      });
}

}  // namespace

NewsRecapState NewsRecapNotifier::build() {
  auto load = std::make_shared<RecapLoad>();
  // A blank digest body counts as none, and the recap then uses the notifications.
  const bool fromBody = request_.digest && !trimmed(*request_.digest).empty();
  load->wantsDigests = !fromBody;
  // Runs after each arrival and does nothing until all needed results are in. If both loads
  // failed, the digests' error is the one shown.
  auto tryFinish = [this, load, fromBody] {
    if (!load->news || (load->wantsDigests && !load->digests)) return;
    if (load->wantsDigests && !load->digests->ok()) {
      return setState(NewsRecapState::error(load->digests->error()));
    }
    if (!load->news->ok()) return setState(NewsRecapState::error(load->news->error()));
    NewsRecap recap;
    recap.news = load->news->value().items;
    recap.nextCursor = load->news->value().nextCursor;
    if (fromBody) {
      const DateTime at = request_.digestAt.value_or(DateTime::now());
      recap.stories = DigestHeadlines::stories(*request_.digest, recap.news, "digest", at);
      // Copies the request's own time, not the fallback used for the stories, so a digest without
      // a time gives a recap without one.
      recap.digestAt = request_.digestAt;
    } else {
      const auto play =
          recapDigestsToPlay(load->digests->value(), DateTime::now().microsecondsSinceEpoch);
      // With no digests the state is still data, holding news but no stories; RecapPlayer::start()
      // ignores such a recap.
      if (!play.empty()) {
        recap.stories = recapStoriesOf(play, recap.news);
        recap.digestAt = play.front().createdAt;
      }
    }
    setState(NewsRecapState::data(std::move(recap)));
  };
  // Only records the failure; a tryFinish() call publishes it.
  auto fail = [load](std::exception_ptr e) { load->news = Outcome<NewsListResult>::failure(e); };
  postToMainLoop(lifetime(), [this, load, fail, tryFinish] {
    auto news = readOrFail(ref(), newsRepositoryProvider, fail);
    if (news) {
      news->getNews(100, std::nullopt, std::nullopt, std::nullopt, lifetime(),
                    [load, tryFinish](Outcome<NewsListResult> r) {
                      load->news = std::move(r);
                      tryFinish();
                    });
    }
    if (load->wantsDigests) {
      auto inbox = readOrFail(ref(), notificationRepositoryProvider, [load](std::exception_ptr e) {
        load->digests = Outcome<std::vector<AppNotification>>::failure(e);
      });
      if (inbox) {
        readDigests(inbox, lifetime(), std::nullopt, 0,
                    std::make_shared<std::vector<AppNotification>>(),
                    [load, tryFinish](Outcome<std::vector<AppNotification>> r) {
                      load->digests = std::move(r);
                      tryFinish();
                    });
      }
    }
    // Needed when a repository could not be read: no callback will come for it, so this call is
    // what publishes an error already recorded.
    tryFinish();
  });
  return NewsRecapState::loading();
}

const NotifierProviderFamily<NewsRecapNotifier, NewsRecapRequest> newsRecapProvider(
    "newsRecapProvider", {.autoDispose = true});

}  // namespace veltaro

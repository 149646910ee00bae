// The top-news recap's data: the digest notifications it plays, their numbered headlines
// matched against a page of recent news, and the batches that continue past the digest.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/models/app_notification.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/features/news/models/news_model.h"

namespace veltaro {

// Which recap to play: a digest's body and time, or neither for the latest digests.
struct NewsRecapRequest {
  std::optional<std::string> digest;
  std::optional<DateTime> digestAt;

  bool operator==(const NewsRecapRequest&) const = default;
  bool operator<(const NewsRecapRequest& o) const {
    auto at = [](const std::optional<DateTime>& d) {
      return d ? std::optional<std::int64_t>(d->microsecondsSinceEpoch) : std::nullopt;
    };
    if (digest != o.digest) return digest < o.digest;
    if (at(digestAt) != at(o.digestAt)) return at(digestAt) < at(o.digestAt);
    return digestAt && o.digestAt && !digestAt->isUtc && o.digestAt->isUtc;
  }
};

struct RecapStory {
  NewsModel news;
  int rank = 0;  // the headline's number in its digest; 0 for a continue batch
  bool operator==(const RecapStory&) const = default;
};

struct NewsRecap {
  std::vector<RecapStory> stories;
  std::optional<DateTime> digestAt;
  std::vector<NewsModel> news;  // the recent news the headlines were matched in
  std::optional<std::string> nextCursor;
  bool operator==(const NewsRecap&) const = default;
};

namespace DigestHeadlines {
// The numbered lines of a digest body ("1. ...", "2) ..."), trimmed, in order.
std::vector<std::string> parse(const std::string& body);
// The first item whose title equals the headline (or, for a headline cut with "…" or "...",
// starts with it), ignoring case and runs of white space.
std::optional<NewsModel> match(const std::string& headline, const std::vector<NewsModel>& items);
// One story per headline: its matched item, or an item made of the headline alone.
std::vector<RecapStory> stories(const std::string& body, const std::vector<NewsModel>& items,
                                const std::string& prefix, const DateTime& digestAt);
}  // namespace DigestHeadlines

// The digests a default recap plays: today's (local day of `nowMicros`), newest first, or the
// newest alone when none is from today. `digests` is newest first.
std::vector<AppNotification> recapDigestsToPlay(const std::vector<AppNotification>& digests,
                                                std::int64_t nowMicros);
// The stories of several digests, newest first, each story once (by address, else title).
std::vector<RecapStory> recapStoriesOf(const std::vector<AppNotification>& digests,
                                       const std::vector<NewsModel>& items);

// How long a story stays: 4.5 s and 45 ms per UTF-16 unit of its title, from 6 s to 9 s.
int recapStoryDurationMs(const std::string& title);
// The title's length in UTF-16 code units (the seed of a story's text backdrop).
int recapTitleUnits(const std::string& title);
// Whether the time falls on the local calendar day of `nowMicros`.
bool recapIsToday(std::int64_t micros, std::int64_t nowMicros);

namespace RecapBatches {
// The url when not blank, else "id:" and the id.
std::string keyOf(const NewsModel& news);
// Up to 8 unseen items with a title, in pool order.
std::vector<NewsModel> next(const std::vector<NewsModel>& pool, const std::set<std::string>& seen);
// Unseen items published on the local day of `nowMicros`.
int remainingToday(const std::vector<NewsModel>& pool, const std::set<std::string>& seen,
                   std::int64_t nowMicros);
}  // namespace RecapBatches

// "Today", "Yesterday" or "Mon, 3 Mar" for the local day of `micros` seen from `nowMicros`.
std::string recapDayLabel(std::int64_t micros, std::int64_t nowMicros);

// Whether the recap's gesture guide was finished on this device ("cache_metadata" box; nothing
// is read or written while that box is not open).
namespace NewsRecapGuideStore {
bool seen();
void markSeen();
}  // namespace NewsRecapGuideStore

using NewsRecapState = AsyncValue<NewsRecap>;

class NewsRecapNotifier : public Notifier<NewsRecapState> {
 public:
  explicit NewsRecapNotifier(NewsRecapRequest request) : request_(std::move(request)) {}
  NewsRecapState build() override;

 private:
  NewsRecapRequest request_;
};

// One recap per request, dropped when nothing watches it.
extern const NotifierProviderFamily<NewsRecapNotifier, NewsRecapRequest> newsRecapProvider;

}  // namespace veltaro

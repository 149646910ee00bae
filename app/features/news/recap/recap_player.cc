/*
 * Plays sessions of stories against a timer that can be paused and resumed. start() builds the
 * first session, and moving to a story goes through goTo(), which resets the timer in prepare()
 * and waits for the picture. begin() ends that wait, and sync() starts or stops the clock from
 * what canPlay() says. When the time runs out the next story follows, until the session is done
 * and continueWatching() adds another from the pool or a fetched page.
 */
#include "app/features/news/recap/recap_player.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/core/errors/message_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

std::string clockText(const DateTime& at) {
  const std::tm tm = newsLocalTime(at.microsecondsSinceEpoch);
  // Hours 0 and 12 both show as 12: 00:05 is "12:05 AM" and 13:05 is "1:05 PM".
  const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", hour, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

}  // namespace

// Both timers are built from the member timers_, since the parameter has been moved from; timers_
// must therefore stay declared before them.
RecapPlayer::RecapPlayer(std::shared_ptr<TimerSource> timers)
    : timers_(std::move(timers)), imageTimer_(timers_), storyTimer_(timers_) {}

// alive_ goes away with the player, which expires the weak pointer in a pending fetch, so its
// callback returns before touching any member.
RecapPlayer::~RecapPlayer() {
  *alive_ = false;
}

void RecapPlayer::changed() {
  if (onChange) onChange();
}

void RecapPlayer::start(const NewsRecap& recap, const std::string& entry, bool showGuide) {
  // A recap without stories leaves started_ false, so a later one can still start the player.
  if (started_ || recap.stories.empty()) return;
  started_ = true;
  pool_ = recap.news;
  cursor_ = recap.nextCursor;
  RecapSession top;
  top.title = "Top market news";
  if (recap.digestAt) top.subtitle = "Updated " + clockText(*recap.digestAt);
  top.stories = recap.stories;
  top.isTop = true;
  // The pool holds the same news the headlines were matched in, so without this the following
  // batches would repeat the top stories.
  for (const RecapStory& s : top.stories) seen_.insert(RecapBatches::keyOf(s.news));
  sessions_.push_back(std::move(top));
  if (log) {
    log("news_recap_opened", {{"entry", entry}, {"stories", recap.stories.size()}});
  }
  showGuide_ = showGuide;
  prepare();
  changed();
}

// Null before start(). Afterwards the indexes stay valid because goTo() checks them and no session
// is added without stories.
const RecapStory* RecapPlayer::story() const {
  if (sessions_.empty()) return nullptr;
  return &sessions_[session_].stories[index_];
}

bool RecapPlayer::canPlay() const {
  return started_ && !done_ && !holding_ && !reading_ && !showGuide_ && !appPaused_ &&
         !waitingImage_;
}

bool RecapPlayer::hasMore() const {
  if (!upNext().empty()) return true;
  if (!cursor_) return false;
  return !exhausted_;
}

// Adds the current run to what ran before the last pause. The clamp covers a timer that fires
// late.
double RecapPlayer::progress() const {
  auto ran = elapsed_;
  if (runningSince_) {
    ran += std::chrono::duration_cast<std::chrono::milliseconds>(timers_->now() - *runningSince_);
  }
  return std::clamp(static_cast<double>(ran.count()) / static_cast<double>(duration_.count()), 0.0,
                    1.0);
}

void RecapPlayer::prepare() {
  if (sessions_.empty() || done_) return;
  const RecapStory& s = sessions_[session_].stories[index_];
  storyTimer_.cancel();
  // Must be cleared before begin(): sync() takes a set value as already running and would not
  // start the new story's timer.
  runningSince_.reset();
  elapsed_ = std::chrono::milliseconds(0);
  duration_ = std::chrono::milliseconds(recapStoryDurationMs(s.news.title));
  waitingImage_ = true;
  const std::string key = RecapBatches::keyOf(s.news);
  // Set before begin(), which compares against it; this is also what makes a late signal from the
  // previous story's picture harmless.
  pendingKey_ = key;
  imageTimer_.cancel();
  if (s.news.hasImage()) {
    // If the view never reports the picture, the story starts after 1500 ms anyway.
    imageTimer_.start(kImageWait, [this, key] { begin(key); });
  } else {
    begin(key);
  }
  if (!precache) return;
  const auto& stories = sessions_[session_].stories;
  for (std::size_t i = index_ + 1; i < stories.size() && i <= index_ + 2; ++i) {
    // The address as the story's card asks for it, so the card finds it in the cache.
    if (stories[i].news.hasImage()) precache(*stories[i].news.imageUrl);
  }
}

void RecapPlayer::begin(const std::string& key) {
  // Ignores a story no longer current and a second signal for the same one, as when the picture
  // arrives after the wait has ended.
  if (pendingKey_ != key || !waitingImage_) return;
  imageTimer_.cancel();
  waitingImage_ = false;
  sync();
}

// Call after changing anything canPlay() reads. A 7200 ms story held after 3000 ms keeps elapsed_
// at 3000 and resumes with 4200 ms left; repeated calls in the same state change nothing.
void RecapPlayer::sync() {
  if (canPlay()) {
    if (runningSince_) return;
    runningSince_ = timers_->now();
    storyTimer_.start(duration_ - elapsed_, [this] { finishStory(); });
  } else if (runningSince_) {
    elapsed_ +=
        std::chrono::duration_cast<std::chrono::milliseconds>(timers_->now() - *runningSince_);
    elapsed_ = std::min(elapsed_, duration_);
    runningSince_.reset();
    storyTimer_.cancel();
  }
}

void RecapPlayer::finishStory() {
  runningSince_.reset();
  elapsed_ = duration_;
  next(true);
}

void RecapPlayer::next(bool /*automatic*/) {
  if (sessions_.empty() || done_) return;
  if (index_ + 1 < sessions_[session_].stories.size()) return goTo(session_, index_ + 1);
  // The indexes stay on the last story, so prev() can replay it from the finished state.
  done_ = true;
  storyTimer_.cancel();
  runningSince_.reset();
  elapsed_ = duration_;
  if (log) log("news_recap_completed", {{"session", session_}});
  changed();
}

void RecapPlayer::prev() {
  if (sessions_.empty()) return;
  if (done_) return goTo(session_, sessions_[session_].stories.size() - 1);
  if (index_ >= 1) return goTo(session_, index_ - 1);
  // On the very first story, going back restarts it.
  if (session_ == 0) return goTo(0, 0);
  goTo(session_ - 1, sessions_[session_ - 1].stories.size() - 1);
}

// Going to the current story restarts it from zero. Positions out of range are ignored.
void RecapPlayer::goTo(std::size_t session, std::size_t index) {
  if (session >= sessions_.size() || index >= sessions_[session].stories.size()) return;
  session_ = session;
  index_ = index;
  done_ = false;
  prepare();
  changed();
}

void RecapPlayer::setHolding(bool holding) {
  if (holding == holding_) return;
  holding_ = holding;
  sync();
  changed();
}

void RecapPlayer::setGuide(bool showing) {
  if (showing == showGuide_) return;
  showGuide_ = showing;
  sync();
  changed();
}

// Stops or resumes the clock without calling changed(), unlike the other pause setters.
void RecapPlayer::setAppPaused(bool paused) {
  if (paused == appPaused_) return;
  appPaused_ = paused;
  sync();
}

void RecapPlayer::setReading(bool reading) {
  if (reading == reading_) return;
  reading_ = reading;
  sync();
  changed();
}

// Does not pause the story; that takes setReading(true).
bool RecapPlayer::openStory() {
  const RecapStory* s = story();
  if (s == nullptr || done_ || !s->news.hasLink() || !isWebLink(*s->news.url)) return false;
  hasRead_ = true;
  if (log) log("news_recap_read", {{"session", session_}, {"index", index_}});
  changed();
  return true;
}

// The batch must not be empty, as its first item sets the session's title and day. Marking the
// items as seen keeps upNext() from offering them again.
void RecapPlayer::appendBatch(const std::vector<NewsModel>& batch) {
  RecapSession next;
  const std::int64_t now = wallNow();
  const std::int64_t first = batch.front().publishedAt.microsecondsSinceEpoch;
  const std::string day = recapDayLabel(first, now);
  next.title = recapIsToday(first, now) ? "More news today" : "More news";
  next.subtitle = day;
  for (const NewsModel& n : batch) {
    seen_.insert(RecapBatches::keyOf(n));
    next.stories.push_back({n, 0});
  }
  sessions_.push_back(std::move(next));
  if (log) log("news_recap_continue", {{"session", sessions_.size() - 1}});
  goTo(sessions_.size() - 1, 0);
}

void RecapPlayer::continueWatching() {
  if (loadingMore_) return;
  std::vector<NewsModel> batch = upNext();
  // With 3 unseen items left and a cursor, a page is fetched first so the batch can be filled up
  // to 8.
  if (batch.size() < kBatch && cursor_ && fetch) {
    loadingMore_ = true;
    changed();
    std::weak_ptr<bool> alive = alive_;
    fetch(*cursor_, [this, alive](Outcome<NewsListResult> result) {
      if (alive.expired()) return;
      if (result.ok()) {
        NewsListResult page = std::move(result).value();
        pool_.insert(pool_.end(), page.items.begin(), page.items.end());
        cursor_ = page.nextCursor;
      } else {
        AppLogger::w("NewsRecap: loading more news failed: " + errorTextForm(result.error()));
      }
      loadingMore_ = false;
      // Taken afresh from the enlarged pool. After a failed fetch the pool is unchanged, so the
      // few items left still play.
      std::vector<NewsModel> again = upNext();
      if (again.empty()) {
        exhausted_ = true;
        return changed();
      }
      appendBatch(again);
    });
    return;
  }
  if (batch.empty()) {
    exhausted_ = true;
    return changed();
  }
  appendBatch(batch);
}

}  // namespace veltaro

// The recap's story player without a display: sessions of stories, the story timer and its
// pauses, going back and forth, the end of a session and continuing with further news.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/timer_source.h"
#include "app/features/news/recap/news_recap_data.h"
#include "app/features/news/repository/news_repository.h"

namespace veltaro {

struct RecapSession {
  std::string title;
  std::optional<std::string> subtitle;
  std::vector<RecapStory> stories;
  bool isTop = false;
};

// Fetches one page of further news (50 items after `cursor`).
using RecapFetch = std::function<void(const std::string& cursor,
                                      std::function<void(Outcome<NewsListResult>)> done)>;
// Logs an analytics event with its parameters.
using RecapLog = std::function<void(const std::string& event, const nlohmann::json& parameters)>;

class RecapPlayer {
 public:
  // How long a story waits for its picture before its timer runs anyway.
  static constexpr std::chrono::milliseconds kImageWait{1500};
  static constexpr std::size_t kBatch = 8;

  explicit RecapPlayer(std::shared_ptr<TimerSource> timers = TimerSource::app());
  ~RecapPlayer();
  RecapPlayer(const RecapPlayer&) = delete;
  RecapPlayer& operator=(const RecapPlayer&) = delete;

  // Runs after every change a view shows (not on timer progress).
  std::function<void()> onChange;
  RecapFetch fetch;
  RecapLog log;
  // Fetches a picture ahead into the image cache (failures are the cache's own): the pictures of
  // the next two stories of the session whenever a story is prepared.
  std::function<void(const std::string& address)> precache;
  // The wall clock, in epoch microseconds (tests give their own).
  std::function<std::int64_t()> wallNow = [] { return DateTime::now().microsecondsSinceEpoch; };

  // Builds the top session once from the first recap with stories.
  void start(const NewsRecap& recap, const std::string& entry, bool showGuide);
  // The current story's picture is shown, or cannot be (its key must still be the current one).
  void begin(const std::string& key);
  void next(bool automatic = false);
  void prev();
  void goTo(std::size_t session, std::size_t index);
  void setHolding(bool holding);
  void setGuide(bool showing);
  void setAppPaused(bool paused);
  // While an opened story is read in the reader, the story waits.
  void setReading(bool reading);
  // Marks a story as opened for reading (false when it has no web address to open).
  bool openStory();
  void continueWatching();

  bool started() const { return started_; }
  bool done() const { return done_; }
  bool holding() const { return holding_; }
  bool reading() const { return reading_; }
  bool showGuide() const { return showGuide_; }
  bool hasRead() const { return hasRead_; }
  bool loadingMore() const { return loadingMore_; }
  bool canPlay() const;
  bool running() const { return runningSince_.has_value(); }
  const std::vector<RecapSession>& sessions() const { return sessions_; }
  std::size_t session() const { return session_; }
  std::size_t index() const { return index_; }
  const RecapStory* story() const;
  std::vector<NewsModel> upNext() const { return RecapBatches::next(pool_, seen_); }
  bool hasMore() const;
  int remainingToday() const { return RecapBatches::remainingToday(pool_, seen_, wallNow()); }
  // The current story's timer, 0 to 1.
  double progress() const;
  std::chrono::milliseconds duration() const { return duration_; }

 private:
  void prepare();
  void sync();
  void changed();
  void finishStory();
  void appendBatch(const std::vector<NewsModel>& batch);

  std::shared_ptr<TimerSource> timers_;
  Timer imageTimer_;
  Timer storyTimer_;
  std::vector<RecapSession> sessions_;
  std::size_t session_ = 0;
  std::size_t index_ = 0;
  bool done_ = false;
  std::set<std::string> seen_;
  std::vector<NewsModel> pool_;
  std::optional<std::string> cursor_;
  bool loadingMore_ = false;
  bool exhausted_ = false;
  bool holding_ = false;
  bool showGuide_ = false;
  bool appPaused_ = false;
  bool reading_ = false;
  bool waitingImage_ = true;
  std::optional<std::string> pendingKey_;
  bool hasRead_ = false;
  bool started_ = false;
  // The timer: what ran before the last pause, and since when it runs now.
  std::chrono::milliseconds duration_{6000};
  std::chrono::milliseconds elapsed_{0};
  std::optional<TimerSource::TimePoint> runningSince_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltaro

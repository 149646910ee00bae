#include "app/features/news/notifiers/news_notifier.h"

#include <set>

#include "app/core/errors/app_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/news/repository/news_repository.h"

namespace veltaro {

namespace {

std::optional<std::string> sourceKey(const NewsQuery& query) {
  if (!query.source) return std::nullopt;
  return std::string(newsSourceInfo(*query.source).key);
}

// Failures of the transport (the app's own errors) are the ones a next page shrugs off.
bool isClientError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppException&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string NewsQuery::toString() const {
  return "NewsQuery(symbol: " + symbol.value_or("null") +
         ", source: " + (source ? std::string(newsSourceInfo(*source).key) : "null") + ")";
}

NewsListState News::build() {
  ref().watch(newsRepositoryProvider);  // a new repository rebuilds the list
  postToMainLoop(lifetime(), [this] { loadFirstPage({}); });
  return NewsListState::loading();
}

void News::refresh(std::function<void()> done) {
  if (!mounted()) return;
  // The list is read from its start again: no next page of it is asked for meanwhile.
  cursor_.reset();
  hasMore_ = true;
  loadFirstPage(std::move(done));
}

void News::loadFirstPage(std::function<void()> done) {
  auto ticket = firstPage_.next();
  // A next page of the list being replaced must not land on the new one.
  morePage_.cancelAll();
  loadingMore_ = false;
  auto finish = [this, ticket, done](Outcome<NewsListResult> result) {
    if (ticket.current()) {
      if (result.ok()) {
        NewsListResult page = std::move(result).value();
        cursor_ = page.nextCursor;
        hasMore_ = cursor_.has_value();
        setState(NewsListState::data(std::move(page.items)));
      } else {
        // The list shown so far stays; the error is noted beside it.
        setState(state().failedWith(result.error()));
      }
    }
    if (done) done();
  };
  auto repo = readOrFail(ref(), newsRepositoryProvider, [&](std::exception_ptr e) {
    finish(Outcome<NewsListResult>::failure(e));
  });
  if (!repo) return;
  repo->getNews(kPageSize, std::nullopt, query_.symbol, sourceKey(query_), lifetime(),
                std::move(finish));
}

void News::loadMore() {
  if (!mounted() || !hasMore_ || loadingMore_ || !cursor_) return;
  const std::vector<NewsModel> shown =
      state().value() ? *state().value() : std::vector<NewsModel>{};
  loadingMore_ = true;
  notifyListeners();
  auto ticket = morePage_.next();
  auto finish = [this, ticket, shown](Outcome<NewsListResult> result) {
    if (!ticket.current()) return;
    loadingMore_ = false;
    if (!result.ok()) {
      // A page that could not be read is a fault of the reply, not of the connection: say so.
      if (!isClientError(result.error())) AppLogger::e("News: next page failed", result.error());
      notifyListeners();
      return;
    }
    NewsListResult page = std::move(result).value();
    cursor_ = page.nextCursor;
    hasMore_ = cursor_.has_value();
    std::set<std::string> ids;
    for (const NewsModel& n : shown) ids.insert(n.id);
    std::vector<NewsModel> all = shown;
    for (NewsModel& n : page.items) {
      if (!ids.count(n.id)) all.push_back(std::move(n));
    }
    const bool changed = all.size() != shown.size();
    setState(NewsListState::data(std::move(all)));
    if (!changed) notifyListeners();  // the footer follows loadingMore and hasMore
  };
  auto repo = readOrFail(ref(), newsRepositoryProvider, [&](std::exception_ptr e) {
    finish(Outcome<NewsListResult>::failure(e));
  });
  if (!repo) return;
  repo->getNews(kPageSize, cursor_, query_.symbol, sourceKey(query_), lifetime(),
                std::move(finish));
}

const NotifierProviderFamily<News, NewsQuery> newsProvider("newsProvider", {.autoDispose = true});

}  // namespace veltaro

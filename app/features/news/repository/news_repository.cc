/*
 * Fetches one page of news and turns the HTTP reply into a typed outcome. getNews builds the query
 * and hands it to the client; its callback runs the reply through readNewsReply, and what that
 * throws is caught there and reaches done as a failure.
 */
#include "app/features/news/repository/news_repository.h"

#include <stdexcept>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {

NewsListResult readNewsReply(int statusCode, const nlohmann::json& body) {
  NewsListResult result;
  if (statusCode != 200 || !body.is_object()) return result;
  auto items = body.find("items");
  // A missing or null list is an empty page, while a value of another type is an error: {"items":
  // null} passes and {"items": 5} throws.
  if (items != body.end() && !items->is_null()) {
    if (!items->is_array()) throw std::invalid_argument("type error: \"items\" must be a list");
    for (const auto& item : *items) {
      if (item.is_object()) result.items.push_back(NewsModel::fromJson(item));
    }
  }
  auto cursor = body.find("nextCursor");
  if (cursor != body.end() && !cursor->is_null()) {
    if (!cursor->is_string()) {
      throw std::invalid_argument("type error: \"nextCursor\" must be a string or null");
    }
    result.nextCursor = cursor->get<std::string>();
  }
  return result;
}

void NewsRepository::getNews(int limit, const std::optional<std::string>& cursor,
                             const std::optional<std::string>& symbol,
                             const std::optional<std::string>& source, LifetimeToken owner,
                             std::function<void(Outcome<NewsListResult>)> done) const {
  QueryParameters query{{"limit", std::to_string(limit)}};
  // An absent filter is left out of the query altogether, not sent as an empty value.
  if (cursor) query.add("cursor", *cursor);
  if (symbol) query.add("symbol", *symbol);
  if (source) query.add("source", *source);
  client_->get(
      "/api/news", owner,
      [done](Outcome<HttpResponse> reply) {
        std::exception_ptr error;
        try {
          const HttpResponse& response = reply.value();
          NewsListResult page = readNewsReply(response.statusCode, response.data);
          return done(Outcome<NewsListResult>::success(std::move(page)));
        } catch (const HttpFailure& failure) {
          // Only an HttpFailure is translated here; other exceptions, such as the
          // std::invalid_argument from readNewsReply, are passed on unchanged.
          error = std::make_exception_ptr(AppException::fromHttpError(failure));
        } catch (...) {
          error = std::current_exception();
        }
        done(Outcome<NewsListResult>::failure(error));
      },
      std::move(query));
}

const Provider<std::shared_ptr<NewsRepository>> newsRepositoryProvider(
    "newsRepositoryProvider",
    [](Ref& ref) { return std::make_shared<NewsRepository>(ref.watch(veltaroApiClientProvider)); });

}  // namespace veltaro

/*
 * Fetches the broker-intelligence lists page by page and hands each caller one joined result. Each
 * public fetch picks a path, a query, a page size and a row reader, and passes them to paginated,
 * which asks pageData for one body at a time and waits on a timer between pages. The date-range
 * fetches go straight to pageData for a single small page. pageData alone deals with statuses and
 * the one retry. Callbacks that run later hold a token from life_ and check it before touching the
 * repository.
 */
#include "app/features/brokers/repositories/broker_intel_repository.h"

#include <chrono>

#include "app/core/errors/app_exception.h"
#include "app/core/models/json_fields.h"
#include "app/core/services/app_logger.h"

namespace veltaro {
namespace {

// Limits both the page number and the count of requests in one fetch, as the server's own page
// number can move the first of them.
constexpr int kMaxPages = 50;
constexpr std::chrono::milliseconds kPageGap{100};
constexpr std::chrono::milliseconds kBackOff{1000};

std::exception_ptr failed(const std::string& message) {
  return std::make_exception_ptr(BrokerIntelException(message));
}

std::exception_ptr statusFailure(int status) {
  return failed("Failed to load (status=" + std::to_string(status) + ").");
}

QueryParameters withSector(QueryParameters q, const std::optional<std::string>& sector) {
  if (sector && !sector->empty()) q.add("sector", *sector);
  return q;
}

// A value that is not text is given as its JSON text, so an object is kept and not rejected.
std::optional<std::string> textForm(const nlohmann::json& body, const char* key) {
  const nlohmann::json* v = jsonfield::find(body, key);
  if (v == nullptr) return std::nullopt;
  return v->is_string() ? v->get<std::string>() : v->dump();
}

// A page number of the body (truncated), or none when absent; a number of another kind is a
// malformed body.
std::optional<std::int64_t> pageNumber(const nlohmann::json& pagination, const char* key) {
  const nlohmann::json* v = jsonfield::find(pagination, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_number())
    throw std::invalid_argument(std::string("pagination \"") + key + "\" is not a number");
  return jsonfield::truncateToInt(*v);
}

}  // namespace

// Sends one request and lets `handle` judge the answer. An empty result from `handle` means "ask
// again", which only a 429 on the first try gives; a second 429 becomes "Failed to load
// (status=429).". A 200 whose body is no object fails too, as "Failed to load (status=200).".
void BrokerIntelApiRepository::pageData(const std::string& path, QueryParameters query,
                                        std::function<void(Outcome<nlohmann::json>)> done) {
  using Result = Outcome<nlohmann::json>;
  auto token = life_.token();
  auto handle = [path, done](Outcome<HttpResponse> r, bool retry) -> std::optional<Result> {
    if (!r.ok()) {
      try {
        std::rethrow_exception(r.error());
      } catch (const HttpFailure& f) {
        if (f.response() && f.response()->statusCode == 503)
          return Result::failure(failed(kBrokerIntelPreparing));
        AppLogger::e("BrokerIntel: " + path + (retry ? " retry failed" : " failed"), r.error());
        return Result::failure(failed(safeErrorMessage(r.error())));
      } catch (...) {
        return Result::failure(r.error());
      }
    }
    const HttpResponse& reply = r.value();
    // A 503 can come as a raised failure or as a plain reply; both ways lead to the same sentence.
    if (reply.statusCode == 503) return Result::failure(failed(kBrokerIntelPreparing));
    if (reply.statusCode == 429 && !retry) return std::nullopt;  // back off and ask once more
    if (reply.statusCode == 200 && reply.data.is_object()) return Result::success(reply.data);
    return Result::failure(statusFailure(reply.statusCode));
  };
  client_->get(
      path, token,
      [this, token, path, query, done, handle](Outcome<HttpResponse> first) {
        if (auto result = handle(std::move(first), false)) return done(std::move(*result));
        AppLogger::i("BrokerIntel: 429 on " + path + "; backing off and retrying once");
        timers_->startTimer(kBackOff, [this, token, path, query, done, handle] {
          // The repository may have gone during the wait, and `this` is used just below, so the
          // token has to be checked first.
          if (!token.alive()) return;
          client_->get(
              path, token,
              [done, handle](Outcome<HttpResponse> second) {
                // Reading the optional without a test is sound because `handle` gives a result on
                // every path when `retry` is true.
                done(*handle(std::move(second), true));
              },
              query);
        });
      },
      query);
}

// Runs as a chain: `step` requests a page, the answer is added to the shared Fetch, and a timer
// calls `step` again until a stop condition holds. As the template is defined in this source file,
// a new row type has to be instantiated here.
template <typename T>
void BrokerIntelApiRepository::paginated(
    const std::string& path, QueryParameters query, int pageSize,
    std::function<std::optional<T>(const nlohmann::json&)> read,
    std::function<void(Outcome<BrokerIntelRows<T>>)> done) {
  // What the chain carries from one page to the next. `page` can be overwritten by the server's
  // answer, while `sent` only grows.
  struct Fetch {
    BrokerIntelRows<T> rows;
    std::int64_t page = 1;
    int sent = 0;
  };
  auto fetch = std::make_shared<Fetch>();
  auto token = life_.token();
  // The function captures the pointer to itself so that it outlives this call between pages. That
  // is a cycle, so the ends of the chain must set *step to null, or the fetch and its rows stay in
  // memory. The page callback has its own copy of `done`, which is still usable after that.
  auto step = std::make_shared<std::function<void()>>();
  *step = [this, token, path, query, pageSize, read, done, fetch, step]() {
    if (!token.alive()) return;
    QueryParameters q = query;
    q.set("page", std::to_string(fetch->page));
    q.set("size", std::to_string(pageSize));
    ++fetch->sent;
    pageData(path, q, [this, token, read, done, fetch, step](Outcome<nlohmann::json> body) {
      if (!body.ok()) {
        *step = nullptr;
        return done(Outcome<BrokerIntelRows<T>>::failure(body.error()));
      }
      std::int64_t total = 1;
      bool empty = true;
      try {
        const nlohmann::json& b = body.value();
        // The first page that carries a range decides it; later pages do not replace it.
        if (!fetch->rows.dateRange) fetch->rows.dateRange = textForm(b, "dateRange");
        if (const nlohmann::json* content = jsonfield::find(b, "content")) {
          if (!content->is_array()) throw std::invalid_argument("content is not a list");
          for (const auto& row : *content) {
            // Set for an element before it is judged, so a page whose rows are all left out does
            // not look like the end of the list. A missing content leaves `empty` true and ends
            // the fetch.
            empty = false;
            if (!row.is_object()) continue;
            if (auto record = read(row)) fetch->rows.rows.push_back(std::move(*record));
          }
        }
        if (const nlohmann::json* pagination = jsonfield::find(b, "pagination")) {
          if (!pagination->is_object()) throw std::invalid_argument("pagination is not an object");
          // The server's page number wins over the one asked for. Without totalPages, or without
          // pagination at all, the total is 1 and the first page is normally the last.
          if (auto current = pageNumber(*pagination, "currentPage")) fetch->page = *current;
          total = pageNumber(*pagination, "totalPages").value_or(1);
        }
      } catch (...) {
        *step = nullptr;
        return done(Outcome<BrokerIntelRows<T>>::failure(std::current_exception()));
      }
      // With totalPages 3 the fetch stops after page 3. A server that always answers currentPage 1
      // of 3 would have page 2 requested again and again, and `sent` ends that after 50 requests.
      // Reaching a limit is still a success, with the rows read so far.
      if (fetch->page >= total || empty || fetch->page + 1 > kMaxPages ||
          fetch->sent >= kMaxPages) {
        *step = nullptr;
        return done(Outcome<BrokerIntelRows<T>>::success(std::move(fetch->rows)));
      }
      ++fetch->page;
      timers_->startTimer(kPageGap, [token, step] {
        // Calling an emptied std::function throws, hence this test before the call.
        if (!*step) return;
        if (token.alive()) return (*step)();
        *step = nullptr;  // the repository is gone: let the fetch go
      });
    });
  };
  (*step)();
}

// Asks for one row of page 1, as only the range beside the rows is wanted. The content is not
// looked at, so a malformed list does not fail it; a body without a range is a success holding
// none.
void BrokerIntelApiRepository::dateRange(const std::string& path, QueryParameters query,
                                         std::function<void(Outcome<DateRange>)> done) {
  query.set("page", "1");
  query.set("size", "1");
  pageData(path, query, [done](Outcome<nlohmann::json> body) {
    if (!body.ok()) return done(Outcome<DateRange>::failure(body.error()));
    done(Outcome<DateRange>::success(textForm(body.value(), "dateRange")));
  });
}

namespace {
constexpr const char* kAccumulators = "/api/broker-intel/aggressive-accumulators";
constexpr const char* kLeaders = "/api/broker-intel/distribution-leaders";
constexpr const char* kHolding = "/api/broker-intel/aggressive-holding";
constexpr const char* kPairs = "/api/broker-intel/matching-pairs";

QueryParameters periodQuery(const std::optional<std::string>& sector, AccDistTimeframe t) {
  return withSector({{"duration", std::string(accDistTimeframeDuration(t))}}, sector);
}

// Adapts a callback that wants only the rows to what paginated delivers: the date range is dropped
// and a failure is passed on unchanged.
template <typename T>
std::function<void(Outcome<BrokerIntelRows<T>>)> rowsOnly(
    std::function<void(Outcome<std::vector<T>>)> done) {
  return [done](Outcome<BrokerIntelRows<T>> r) {
    if (!r.ok()) return done(Outcome<std::vector<T>>::failure(r.error()));
    done(Outcome<std::vector<T>>::success(std::move(r).value().rows));
  };
}
}  // namespace

void BrokerIntelApiRepository::fetchAggressiveAccumulators(
    std::optional<std::string> sector, AccDistTimeframe t,
    std::function<void(Outcome<Accumulators>)> done) {
  // At 2000 rows a page, the limit of 50 pages caps the list at 100,000 rows if the server keeps
  // to the size asked for.
  paginated<AggressiveAccumulator>(kAccumulators, periodQuery(sector, t), 2000,
                                   AggressiveAccumulator::fromJson, std::move(done));
}

void BrokerIntelApiRepository::fetchAggressiveAccumulatorsDateRange(
    std::optional<std::string> sector, AccDistTimeframe t,
    std::function<void(Outcome<DateRange>)> done) {
  // Uses the same path and query as the full list, so the range belongs to the same period and
  // sector.
  dateRange(kAccumulators, periodQuery(sector, t), std::move(done));
}

void BrokerIntelApiRepository::fetchDistributionLeaders(
    std::optional<std::string> sector, AccDistTimeframe t,
    std::function<void(Outcome<Leaders>)> done) {
  paginated<DistributionLeader>(kLeaders, periodQuery(sector, t), 2000,
                                DistributionLeader::fromJson, std::move(done));
}

void BrokerIntelApiRepository::fetchDistributionLeadersDateRange(
    std::optional<std::string> sector, AccDistTimeframe t,
    std::function<void(Outcome<DateRange>)> done) {
  dateRange(kLeaders, periodQuery(sector, t), std::move(done));
}

void BrokerIntelApiRepository::fetchAggressiveHolding(
    intel::HoldingSort sort, HoldingThreshold threshold,
    std::function<void(Outcome<std::vector<AggressiveHolding>>)> done) {
  // The period is fixed and no sector is sent, so callers vary only the threshold and the order.
  paginated<AggressiveHolding>(
      kHolding,
      {{"duration", "1Y"},
       {"threshold", std::to_string(holdingThresholdValue(threshold))},
       {"sort", holdingSortWire(sort)}},
      500,
      [](const nlohmann::json& row) {
        return std::optional<AggressiveHolding>(AggressiveHolding::fromJson(row));
      },
      rowsOnly<AggressiveHolding>(std::move(done)));
}

void BrokerIntelApiRepository::fetchMatchingPairs(
    std::optional<std::string> sector, std::int64_t threshold,
    std::function<void(Outcome<std::vector<MatchingPair>>)> done) {
  // Period and tolerance are fixed here; the caller chooses the threshold and the sector. Pages of
  // 200 rows put the limit at 10,000 pairs, again if the server keeps to that size.
  paginated<MatchingPair>(
      kPairs,
      withSector(
          {{"duration", "1D"}, {"threshold", std::to_string(threshold)}, {"tolerance", "0.1"}},
          sector),
      200,
      [](const nlohmann::json& row) {
        return std::optional<MatchingPair>(MatchingPair::fromJson(row));
      },
      rowsOnly<MatchingPair>(std::move(done)));
}

const Provider<std::shared_ptr<BrokerIntelApiRepository>> brokerIntelApiRepositoryProvider(
    "brokerIntelApiRepositoryProvider", [](Ref& ref) {
      return std::make_shared<BrokerIntelApiRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro

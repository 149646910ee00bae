/*
 * Index chart points are fetched over HTTP, and the last non-empty reply for each index and code
 * is kept in the metadata box as JSON text, with its freshness stamp under a second key. A reply
 * without a usable points list falls back to the cached points, whatever their age, and then to an
 * empty result. Fetching doesn't look at the stamp: a caller that wants to spare the request asks
 * `isCacheFreshFor` first and then `readCache`. Writes are encoded on a worker, so the box may
 * still hold the older points when a fetch reports its result.
 */
#include "app/features/market/repositories/chart_data_service.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/async.h"

namespace veltaro {

namespace {

// The cast to unsigned char is needed because `std::tolower` is undefined for negative values,
// which bytes above 127 can be where char is signed.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

ChartDataService::ChartDataService(MetadataBoxSource box) : box_(std::move(box)) {
  // The source is kept rather than a box, and `box()` asks it at each use, so a box opened after
  // the service was made is still found.
  if (!box_) box_ = [] { return BoxCacheService::metadataBox(); };
}

std::shared_ptr<Box> ChartDataService::box() const {
  return box_();
}

// Both parts go in as given, with no change of case, so reads and writes must spell them alike:
// "abc" and "1d" give "chart_cache_abc_1d".
std::string ChartDataService::cacheKey(const std::string& indexKey, const std::string& code) {
  return "chart_cache_" + indexKey + "_" + code;
}

std::string ChartDataService::asOfKey(const std::string& indexKey, const std::string& code) {
  return "chart_asOf_" + indexKey + "_" + code;
}

// Gives the whole entry or nothing: one bad element discards everything read so far. A missing
// entry is a quiet miss, while a closed box or malformed data is thrown to the catch below, which
// prints it and returns none.
std::optional<ChartDataResponse> ChartDataService::readCache(const std::string& indexKey,
                                                             const std::string& code) const {
  try {
    auto b = box();
    if (!b) throw std::runtime_error("box cache_metadata is not open");
    const std::optional<nlohmann::json> entry = b->get(cacheKey(indexKey, code));
    if (!entry) return std::nullopt;
    if (!entry->is_string()) throw std::runtime_error("entry is not text");
    // The box holds the JSON as one string, so it has to be parsed again here.
    const nlohmann::json data = nlohmann::json::parse(entry->get<std::string>());
    // `at` throws when the key is missing, which lands in the same catch as the checks below.
    const nlohmann::json& spots = data.at("spots");
    const nlohmann::json& timestamps = data.at("timestamps");
    if (!spots.is_array() || !timestamps.is_array()) throw std::runtime_error("not lists");
    ChartDataResponse response;
    for (const auto& spot : spots) {
      // A spot is exactly [x, y]: [3, 812.5] becomes the point x = 3, y = 812.5, while [3] or [3,
      // null] rejects the entry.
      if (!spot.is_array() || spot.size() != 2 || !spot[0].is_number() || !spot[1].is_number()) {
        throw std::runtime_error("a spot is not a pair of numbers");
      }
      response.points.push_back({spot[0].get<double>(), spot[1].get<double>()});
    }
    for (const auto& t : timestamps) {
      if (!t.is_number()) throw std::runtime_error("a timestamp is not a number");
      response.times.push_back(t.get<std::int64_t>());
    }
    return response;
  } catch (const std::exception& e) {
    std::cout << "Chart cache read error: " << e.what() << std::endl;
    return std::nullopt;
  }
}

std::optional<std::string> ChartDataService::getCachedAsOf(const std::string& indexKey,
                                                           const std::string& code) const {
  auto b = box();
  if (!b) return std::nullopt;
  const std::optional<nlohmann::json> entry = b->get(asOfKey(indexKey, code));
  if (!entry || !entry->is_string()) return std::nullopt;
  return entry->get<std::string>();
}

bool ChartDataService::isCacheFreshFor(const std::string& indexKey, const std::string& code,
                                       const std::optional<std::string>& freshnessKey) const {
  if (!freshnessKey || freshnessKey->empty()) return false;
  const auto cached = getCachedAsOf(indexKey, code);
  // Stamps are compared as text, not as times, so a stored stamp that is later than the key asked
  // for counts as not fresh too.
  return cached && *cached == *freshnessKey;
}

void ChartDataService::writeCache(const std::string& indexKey, const std::string& code,
                                  const ChartDataResponse& response,
                                  const std::string& freshnessKey) const {
  // A day of points is a long list: it is encoded on a worker and the box is handed the text
  // when it is ready. One worker for every chart keeps the writes in the order they were asked
  // for (a later reply is never overwritten by an earlier one), and the box applies them in
  // order: the stamp never lands before its points.
  static SerialWorker* const encoder = new SerialWorker();  // kept for the process
  // Neither closure captures `this`: the points, times, keys and box source are copied, so a write
  // under way can finish after the service is gone.
  encoder->run(
      LifetimeToken::always(),
      [points = response.points, times = response.times] {
        nlohmann::json spots = nlohmann::json::array();
        for (const auto& p : points) spots.push_back({p.x, p.y});
        const nlohmann::json data = {{"spots", std::move(spots)}, {"timestamps", times}};
        // The text is wrapped as a JSON string value, the form `readCache` insists on; storing the
        // object itself would make each later read fail.
        return std::make_shared<const nlohmann::json>(data.dump());
      },
      [source = box_, key = cacheKey(indexKey, code), stampKey = asOfKey(indexKey, code),
       freshnessKey](Outcome<std::shared_ptr<const nlohmann::json>> encoded) {
        try {
          auto text = std::move(encoded).value();
          // The box is asked for once the encoding is done, so one that is closed by then ends in
          // the log below and the points are dropped.
          auto b = source();
          if (!b) throw std::runtime_error("box cache_metadata is not open");
          auto report = [](Outcome<void> written) {
            if (!written.ok()) {
              AppLogger::e("ChartDataServiceV2: cache write failed", written.error());
            }
          };
          b->putShared(key, std::move(text), report);
          b->put(stampKey, freshnessKey, report);
        } catch (...) {
          AppLogger::e("ChartDataServiceV2: cache write failed", std::current_exception());
        }
      });
}

ChartDataServiceV2::ChartDataServiceV2(std::shared_ptr<VeltaroApiClient> client,
                                       MetadataBoxSource box)
    : ChartDataService(std::move(box)), client_(std::move(client)) {}

// The stamp isn't checked, since old points are preferred to an empty chart. The source in the
// result tells the caller which it got.
ChartFetchResult ChartDataServiceV2::staleOrEmpty(const std::string& indexKey,
                                                  const std::string& code) const {
  if (auto cached = readCache(indexKey, code)) {
    AppLogger::w("ChartDataServiceV2: serving stale cache for " + indexKey + "_" + code);
    return {std::move(*cached), ChartDataSource::staleCache};
  }
  return {};
}

void ChartDataServiceV2::fetchChartData(const std::string& freshnessKey,
                                        const std::string& indexKey, const std::string& code,
                                        LifetimeToken owner,
                                        std::function<void(ChartFetchResult)> done) {
  // Only the request uses the changed case: "ABC" and "1d" ask for /api/indices/abc/chart with
  // range=1D. The cache keys keep the caller's spelling, so `indexKey` and `code` are captured as
  // well.
  const std::string lowerKey = lower(indexKey);
  const std::string upperCode = upper(code);
  // The key is one path segment, whatever it holds.
  const std::string path = "/api/indices/" + encodePathSegment(lowerKey) + "/chart";
  // The reply closure uses `this`, so the service must stay alive for as long as `owner` lets a
  // reply through.
  client_->get(
      path, std::move(owner),
      [this, freshnessKey, indexKey, code, lowerKey, upperCode,
       done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          AppLogger::e("ChartDataServiceV2: fetch failed for " + lowerKey + " " + upperCode,
                       result.error());
          done(staleOrEmpty(indexKey, code));
          return;
        }
        const HttpResponse& response = result.value();
        // The body is tested for being an object before `find` looks for its points; a 200 with
        // any other body counts as a failed request.
        if (response.statusCode != 200 || !response.data.is_object()) {
          AppLogger::w("ChartDataServiceV2: non-200 (" + std::to_string(response.statusCode) +
                       ") for " + lowerKey + " " + upperCode);
          done(staleOrEmpty(indexKey, code));
          return;
        }
        auto points = response.data.find("points");
        if (points == response.data.end() || !points->is_array()) {
          done(staleOrEmpty(indexKey, code));
          return;
        }
        ChartFetchResult fetched{parseChartPoints(*points), ChartDataSource::network};
        // A points list that parses to nothing is still reported as coming from the network, with
        // no fallback to the cache.
        if (!fetched.response.points.empty()) {
          // The write copies what it needs before returning, so it has to come before the result
          // is moved into `done`.
          writeCache(indexKey, code, fetched.response, freshnessKey);
        }
        done(std::move(fetched));
      },
      {{"range", upperCode}});
}

const Provider<std::shared_ptr<ChartDataServiceV2>> chartDataServiceProvider(
    "chartDataServiceProvider", [](Ref& ref) {
      // No box source is given, so the service uses the app's metadata box.
      return std::make_shared<ChartDataServiceV2>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro

/*
 * Runs the broker tools' REST and cloud reads and turns their results into provider state.
 * Accumulation, distribution and top-broker reads report trouble inside their response objects,
 * while the house and sector lists report it as a failed Outcome. The notifiers call the
 * repositories, and the house providers derive their maps and picker rows from the one loaded
 * house list. Callers that need just the names go through readBrokerHouseNames, which waits for a
 * running read when it must.
 */
#include "app/features/brokers/repositories/broker_tools_repository.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/main_loop.h"
#include "app/features/brokers/repositories/broker_side_reads.h"

namespace veltaro {

namespace {

// Prefers the exception's own `what()` text; safeErrorMessage is reached only for thrown values
// that are not a std::exception. `error` must hold an exception, since rethrowing null is
// undefined.
std::string errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return safeErrorMessage(error);
}

// One GET for both list repositories: a transport error, a bad status and an exception from `read`
// all end as a failed Outcome. `failText` and `logName` are captured as bare pointers, so they
// must outlive the request; the callers pass string literals. `read` is a plain function pointer,
// so a lambda with captures will not fit.
template <typename T>
void fetchList(VeltaroApiClient& client, const std::string& path, const char* failText,
               const char* logName, std::vector<T> (*read)(const nlohmann::json&),
               LifetimeToken owner, std::function<void(Outcome<std::vector<T>>)> done) {
  client.get(path, std::move(owner), [=](Outcome<HttpResponse> result) {
    if (!result.ok()) {
      AppLogger::e(std::string(logName) + ": fetch failed", result.error());
      done(Outcome<std::vector<T>>::failure(result.error()));
      return;
    }
    const HttpResponse& reply = result.value();
    if (reply.statusCode != 200 || !reply.data.is_object()) {
      done(Outcome<std::vector<T>>::failure(std::make_exception_ptr(
          std::runtime_error(failText + std::to_string(reply.statusCode)))));
      return;
    }
    try {
      done(Outcome<std::vector<T>>::success(read(reply.data)));
    } catch (...) {
      done(Outcome<std::vector<T>>::failure(std::current_exception()));
    }
  });
}

}  // namespace

// `existing` moves into the callback to be handed to the parser with the new page. The failure
// branches leave it out, so a caller that wants to go on showing those rows must keep its own
// copy.
void AccumulationDistributionRepository::fetchRows(bool distribution, const AccDistQuery& query,
                                                   std::vector<AccDistEntry> existing,
                                                   LifetimeToken owner,
                                                   std::function<void(AccDistResponse)> done) {
  const std::string key(accDistTimeframeKey(query.timeframe));
  const AccDistTimeframe timeframe = query.timeframe;
  client_->get(
      distribution ? "/api/broker-analysis/distribution" : "/api/broker-analysis/accumulation",
      std::move(owner),
      [key, timeframe, existing = std::move(existing), done](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          // A 503 may come as a failure carrying a reply or as an ordinary reply further down;
          // both give the same text. This one returns before the logging, so a side still being
          // prepared does not fill the error log.
          const int status = failedReplyStatus(result.error());
          if (status == 503) return done(AccDistResponse::failure(key, kBrokerAnalysisPreparing));
          AppLogger::e("AccumulationDistributionRepository: REST fetch failed", result.error());
          return done(AccDistResponse::failure(key, "Network error: " + errorText(result.error())));
        }
        const HttpResponse& reply = result.value();
        if (reply.statusCode == 503) {
          return done(AccDistResponse::failure(key, kBrokerAnalysisPreparing));
        }
        if (reply.statusCode != 200 || !reply.data.is_object()) {
          return done(AccDistResponse::failure(
              key, "Failed to fetch data: status=" + std::to_string(reply.statusCode)));
        }
        try {
          done(parseBrokerAnalysisResponse(reply.data, timeframe, existing));
        } catch (...) {
          AppLogger::e("AccumulationDistributionRepository: parse failed",
                       std::current_exception());
          done(AccDistResponse::failure(
              key, "Failed to fetch data: " + errorText(std::current_exception())));
        }
      },
      accDistQueryParameters(query));
}

// Works in two steps when paging: the `lastDocId` document is fetched first, because the query
// starts after a whole snapshot and not an id, then the page query runs from it. No lifetime token
// is taken, so whatever `done` captures must stay valid until the cloud has replied.
void AccumulationDistributionRepository::fetchAll(AccDistTimeframe timeframe,
                                                  std::optional<std::string> lastDocId,
                                                  std::optional<std::vector<AccDistEntry>> existing,
                                                  std::function<void(AccDistResponse)> done) {
  const std::string key(accDistTimeframeKey(timeframe));
  auto fail = [key, done](const std::string& why) {
    done(AccDistResponse::failure(key, "Failed to fetch data: " + why));
  };
  if (!cloud_.documents) return fail("no cloud documents");
  const std::string collection = "broker_aggregates/data/" + key;
  // The lambdas hold this copy and not `this`, so the read can finish after the repository is
  // gone.
  std::shared_ptr<CloudDocuments> documents = cloud_.documents;
  auto read = [documents, collection, key, lastDocId, existing, done,
               fail](std::optional<DocumentSnapshot> after) {
    Query q = Query::collection(collection).orderBy("acc_amt", true).limit(kAggregatePage);
    if (after) q = q.startAfter(*after);
    documents->query(q, [key, lastDocId, existing, done, fail](CloudResult<QuerySnapshot> snap) {
      if (!snap.ok()) return fail(snap.error().toString());
      const std::vector<DocumentSnapshot>& docs = snap.value().docs;
      if (docs.empty()) {
        // An empty page is an empty result only on a first read. When going on after a document it
        // means the end, so the existing rows and the same `lastDocId` are handed back.
        if (!lastDocId) return done(AccDistResponse::empty(key));
        AccDistResponse r;
        r.timeframe = key;
        r.entries = existing.value_or(std::vector<AccDistEntry>{});
        r.lastDocId = lastDocId;
        return done(std::move(r));
      }
      AccDistResponse r;
      r.timeframe = key;
      r.entries = existing.value_or(std::vector<AccDistEntry>{});
      const auto earlier = static_cast<std::int64_t>(r.entries.size());
      for (const DocumentSnapshot& d : docs) r.entries.push_back(accDistEntryFromDocument(d.data));
      // A full page is taken as a sign of more. With exactly 100 documents in all this is true,
      // and the next read finds none and ends in the empty branch above.
      r.hasMore = static_cast<std::int64_t>(docs.size()) == kAggregatePage;
      r.lastDocId = docs.back().id;
      r.totalCount = static_cast<std::int64_t>(r.entries.size());
      // The page number comes from the rows held before this page: 200 earlier rows give 200 / 100
      // + 1 = 3. It is right only when `existing` holds all the earlier pages.
      r.currentPage = lastDocId ? earlier / kAggregatePage + 1 : 1;
      done(std::move(r));
    });
  };
  if (!lastDocId) return read(std::nullopt);
  documents->get(collection + "/" + *lastDocId, [read, fail](CloudResult<DocumentSnapshot> d) {
    if (!d.ok()) return fail(d.error().toString());
    read(d.value().exists ? std::optional<DocumentSnapshot>(d.value()) : std::nullopt);
  });
}

// Sends the buy and sell requests at once and merges them in `finish`, which each callback calls
// at its end. A new branch that returned early would leave `pending` above zero and `done`
// uncalled.
void AccumulationDistributionRepository::fetchTopBrokers(
    std::int64_t limit, AccDistTimeframe timeframe, LifetimeToken owner,
    std::function<void(TopBrokersResponse)> done) {
  struct Both {
    int pending = 2;
    std::optional<std::string> error;
    TopBrokersSide side[2];
  };
  auto both = std::make_shared<Both>();
  auto finish = [both, done] {
    // The first reply takes `pending` from 2 to 1 and stops; the second takes it to 0 and builds
    // the response. Either order works, as each reply fills its own `side` slot.
    if (--both->pending > 0) return;
    TopBrokersResponse r;
    // One side's error fails the whole response, so rows already read for the other side are not
    // passed on.
    if (both->error) {
      AppLogger::e("AccumulationDistributionRepository.fetchTopBrokers", *both->error);
      r.error = both->error;
      return done(std::move(r));
    }
    r.success = true;
    r.topBuyers = std::move(both->side[0].rows);
    r.topSellers = std::move(both->side[1].rows);
    r.dateRange = both->side[0].dateRange ? both->side[0].dateRange : both->side[1].dateRange;
    done(std::move(r));
  };
  for (int i : {0, 1}) {
    QueryParameters query = {{"duration", std::string(accDistTimeframeDuration(timeframe))},
                             {"side", i == 0 ? "buy" : "sell"},
                             {"limit", std::to_string(limit)}};
    client_->get(
        "/api/broker-analysis/top-brokers", owner,
        [both, i, finish](Outcome<HttpResponse> result) {
          int status = result.ok() ? result.value().statusCode : failedReplyStatus(result.error());
          if (status == 503) {
            // A side still being prepared has no rows yet; the other side still shows.
            both->side[i] = {};
          } else if (!result.ok()) {
            if (!both->error) both->error = "Network error: " + errorText(result.error());
          } else if (status != 200 || !result.value().data.is_object()) {
            if (!both->error) {
              both->error =
                  "Network error: top-brokers fetch failed: status=" + std::to_string(status);
            }
          } else {
            try {
              both->side[i] = parseTopBrokersSide(result.value().data);
            } catch (...) {
              if (!both->error) {
                both->error = "Failed to fetch top brokers: " + errorText(std::current_exception());
              }
            }
          }
          finish();
        },
        std::move(query));
  }
}

const Provider<std::shared_ptr<AccumulationDistributionRepository>>
    accumulationDistributionRepositoryProvider(
        "accumulationDistributionRepositoryProvider", [](Ref& ref) {
          // The older cloud read needs the cloud, which a run without one (some tests) lacks.
          CloudServices cloud;
          // When the cloud is lacking, the default `cloud` is kept: the REST reads work as usual,
          // and fetchAll answers "no cloud documents".
          try {
            cloud = ref.read(cloudServicesProvider);
          } catch (const std::logic_error&) {
          }
          return std::make_shared<AccumulationDistributionRepository>(
              ref.watch(veltaroApiClientProvider), std::move(cloud));
        });

void BrokerHousesRepository::fetchAll(LifetimeToken owner,
                                      std::function<void(Outcome<std::vector<BrokerHouse>>)> done) {
  fetchList<BrokerHouse>(*client_, "/api/broker-houses",
                         "broker-houses fetch failed: status=", "BrokerHousesRepository",
                         &readBrokerHousesReply, std::move(owner), std::move(done));
}

void BrokerSectorsRepository::fetchAll(
    LifetimeToken owner, std::function<void(Outcome<std::vector<BrokerSector>>)> done) {
  fetchList<BrokerSector>(*client_, "/api/broker-analysis/sectors",
                          "sectors fetch failed: status=", "BrokerSectorsRepository",
                          &readBrokerSectorsReply, std::move(owner), std::move(done));
}

const Provider<std::shared_ptr<BrokerHousesRepository>> brokerHousesRepositoryProvider(
    "brokerHousesRepositoryProvider", [](Ref& ref) {
      return std::make_shared<BrokerHousesRepository>(ref.watch(veltaroApiClientProvider));
    });

const Provider<std::shared_ptr<BrokerSectorsRepository>> brokerSectorsRepositoryProvider(
    "brokerSectorsRepositoryProvider", [](Ref& ref) {
      return std::make_shared<BrokerSectorsRepository>(ref.watch(veltaroApiClientProvider));
    });

void BrokerHousesNotifier::fetch(LifetimeToken owner,
                                 std::function<void(Outcome<std::vector<BrokerHouse>>)> done) {
  ref().read(brokerHousesRepositoryProvider)->fetchAll(std::move(owner), std::move(done));
}

void BrokerSectorsNotifier::fetch(LifetimeToken owner,
                                  std::function<void(Outcome<std::vector<BrokerSector>>)> done) {
  ref().read(brokerSectorsRepositoryProvider)->fetchAll(std::move(owner), std::move(done));
}

const NotifierProvider<BrokerHousesNotifier> brokerHousesProvider("brokerHousesProvider");
const NotifierProvider<BrokerSectorsNotifier> brokerSectorsProvider("brokerSectorsProvider");

namespace {

// The houses' state carried over to what is made of them.
template <typename T, typename Make>
AsyncValue<T> fromHouses(const AsyncValue<std::vector<BrokerHouse>>& houses, Make make) {
  // The error is tested before the value, so a state holding both comes out as an error; one with
  // neither counts as loading. `make` runs only on loaded houses.
  if (houses.hasError()) return AsyncValue<T>::error(houses.error());
  if (houses.value() == nullptr) return AsyncValue<T>::loading();
  return AsyncValue<T>::data(make(*houses.value()));
}

}  // namespace

const Provider<AsyncValue<BrokerHousesById>> brokerHousesByIdProvider(
    "brokerHousesByIdProvider", [](Ref& ref) {
      return fromHouses<BrokerHousesById>(ref.watch(brokerHousesProvider), brokerHousesById);
    });

namespace {

BrokerNames houseNamesIn(ProviderContainer& container) {
  BrokerNames names;
  if (const auto* houses = container.read(brokerHousesByIdProvider).value()) {
    for (const auto& [id, house] : *houses) names[id] = house.name;
  }
  return names;
}

}  // namespace

// Retries a failed read first, then either answers inside this call or waits for the houses.
// During the wait `container` is held by bare pointer, so it must outlive the wait.
void readBrokerHouseNames(ProviderContainer& container, LifetimeToken owner,
                          std::function<void(const BrokerNames&)> done) {
  // Must come before the loading test: a failed state is not loading, so testing first would
  // answer at once with no names instead of waiting for the retry.
  container.notifier(brokerHousesProvider).ensureLoaded();
  if (!container.read(brokerHousesProvider).isLoading()) {
    done(houseNamesIn(container));
    return;
  }
  auto sub = std::make_shared<ProviderSubscription>();
  auto finish = std::make_shared<std::function<void(const BrokerNames&)>>(std::move(done));
  ProviderContainer* at = &container;
  *sub = container.listen(brokerHousesProvider,
                          [at, sub, finish, owner](const AsyncValue<std::vector<BrokerHouse>>& h) {
                            if (h.isLoading() || !*finish) return;
                            // Taking the callback out leaves `finish` empty, so a notification
                            // that comes before the posted close finds nothing to run, and `done`
                            // runs at most once.
                            auto ended = std::exchange(*finish, nullptr);
                            // The subscription closes after this call has returned.
                            postToMainLoop([sub] { sub->close(); });
                            if (owner.alive()) ended(houseNamesIn(*at));
                          });
}

// `true` keeps the active houses only. The rows are derived from the house list, which stays
// loaded, so they can be dropped when unused and rebuilt without another request.
const Provider<AsyncValue<std::vector<BrokerModel>>> brokersProvider(
    "brokersProvider",
    [](Ref& ref) {
      return fromHouses<std::vector<BrokerModel>>(
          ref.watch(brokerHousesProvider),
          [](const std::vector<BrokerHouse>& h) { return brokerRowsOf(h, true); });
    },
    {.autoDispose = true});

const Provider<AsyncValue<std::vector<BrokerModel>>> brokerListProvider(
    "brokerListProvider",
    [](Ref& ref) {
      return fromHouses<std::vector<BrokerModel>>(
          ref.watch(brokerHousesProvider),
          [](const std::vector<BrokerHouse>& h) { return brokerRowsOf(h, false); });
    },
    {.autoDispose = true});

// fetchTopBrokers reports through the response and not through an Outcome, so `success` is what
// splits the cases here. `state()` is read when the reply arrives, not when the fetch starts, so
// the choice rests on what is shown at that moment.
void TopBrokersNotifier::fetch(LifetimeToken owner,
                               std::function<void(Outcome<TopBrokersResponse>)> done) {
  ref()
      .read(accumulationDistributionRepositoryProvider)
      ->fetchTopBrokers(
          key_.limit, key_.timeframe, std::move(owner), [this, done](TopBrokersResponse r) {
            // With both sides shown, a reply that could not read them is a failed refresh: the
            // sides stay. With none, its sentence is what the screen shows.
            const TopBrokersResponse* shown = state().value();
            if (!r.success && shown != nullptr && shown->success) {
              return done(Outcome<TopBrokersResponse>::failure(std::make_exception_ptr(
                  std::runtime_error(r.error.value_or("top-brokers fetch failed")))));
            }
            done(Outcome<TopBrokersResponse>::success(std::move(r)));
          });
}

std::string TopBrokersKey::toString() const {
  // Indexed by the enum's numeric value, so the names must stay in the enum's order. A new
  // timeframe needs its name at the matching place, or the index picks a wrong name or runs past
  // the array.
  static constexpr const char* kNames[] = {"oneDay",     "threeDay", "oneWeek", "oneMonth",
                                           "threeMonth", "sixMonth", "oneYear"};
  return "limit: " + std::to_string(limit) + ", timeframe: AccDistTimeframe." +
         kNames[static_cast<int>(timeframe)];
}

const NotifierProviderFamily<TopBrokersNotifier, TopBrokersKey> topBrokersProvider(
    "topBrokersProvider");

BrokerHousesById brokerHousesByIdOf(const AsyncValue<std::vector<BrokerHouse>>& houses) {
  return houses.value() ? brokerHousesById(*houses.value()) : BrokerHousesById{};
}

AccDistResponse enrichAccDistWithBrokerNames(AccDistResponse response,
                                             const BrokerHousesById& houses) {
  for (AccDistEntry& e : response.entries) {
    if (!e.brokerName.empty()) continue;
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(e.brokerId.data(), e.brokerId.data() + e.brokerId.size(), n);
    // The whole text must be a number: "058" passes as 58, while "58A", an empty text or one too
    // large for 64 bits leaves the row as it is. brokerNumberOf keeps the same rule, so change the
    // two together.
    if (ec != std::errc() || end != e.brokerId.data() + e.brokerId.size()) continue;
    if (auto it = houses.find(n); it != houses.end()) e.brokerName = it->second.name;
  }
  return response;
}

}  // namespace veltaro

/*
 * Stores the signed-in user's trade plans as cloud documents and hands their price alerts to the
 * backend over HTTP. Document operations build a path from the user id first; when there is none,
 * the failure is posted to the main loop and the cloud is not called. Alert operations build their
 * URL from the plan id and judge the reply through statusOf and replyFailure. The two sides are
 * separate: saving or deleting a plan's document does not change its alerts, which need
 * putLevelAlerts or deleteLevelAlerts as well.
 */
#include "app/features/trading_journal/repositories/trading_journal_repository.h"

#include <algorithm>

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/http/reply_fields.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

constexpr const char* kAlertsPath = "/api/alerts/journal/";

// Wraps a plain text as an exception pointer, the form in which Outcome carries its errors.
std::exception_ptr failureOf(const std::string& message) {
  return std::make_exception_ptr(MessageException(message));
}

// Adapts a caller's Outcome callback to the status callback that the document store takes. The
// callback is moved into the returned function, so a method must be finished with its own copy
// before calling this.
std::function<void(CloudStatus)> statusTo(std::function<void(Outcome<void>)> done) {
  return [done = std::move(done)](CloudStatus status) {
    if (!status.ok()) return done(Outcome<void>::failure(failureOf(status.error().toString())));
    done(Outcome<void>::success());
  };
}

// The status of a reply, whether the client delivered it or failed with it; none without one.
std::optional<int> statusOf(const Outcome<HttpResponse>& reply, nlohmann::json* data) {
  if (reply.ok()) {
    if (data) *data = reply.value().data;
    return reply.value().statusCode;
  }
  // An exception pointer can only be inspected by rethrowing it. A failure that still carries a
  // response, such as a 404, gives its status and body here, so callers treat it like a delivered
  // reply.
  try {
    std::rethrow_exception(reply.error());
  } catch (const HttpFailure& failure) {
    if (failure.response()) {
      if (data) *data = failure.response()->data;
      return failure.response()->statusCode;
    }
  } catch (...) {
  }
  // Reached when the error is of another type or has no response; data is then left untouched.
  return std::nullopt;
}

// Without a status the reply must hold an error, because it is rethrown below. statusOf keeps this
// rule: it returns none only for a failed reply.
std::exception_ptr replyFailure(const Outcome<HttpResponse>& reply, const std::string& what,
                                std::optional<int> status) {
  // For example, status 500 gives "Could not sync the price alerts (status 500)".
  if (status) return failureOf(what + " (status " + std::to_string(*status) + ")");
  try {
    std::rethrow_exception(reply.error());
  } catch (const HttpFailure& failure) {
    return std::make_exception_ptr(AppException::fromHttpError(failure));
  } catch (...) {
    // Errors that are not HTTP failures reach the caller unconverted.
    return std::current_exception();
  }
}

nlohmann::json level(const std::string& key, const char* kind, double price,
                     const std::string& direction) {
  return {{"alertKey", key}, {"kind", kind}, {"price", price}, {"direction", direction}};
}

}  // namespace

nlohmann::json journalLevelsBody(const TradingJournalModel& plan) {
  // Starts as an explicit array because a default json value is null: a plan with no alerts on
  // must still send "levels" as an empty list.
  nlohmann::json levels = nlohmann::json::array();
  for (const BuyingEntry& e : plan.buyingEntries) {
    // An alert that is switched on but has a price of 0 is left out. Only entries send a stored
    // direction, since a buying price may be reached from either side.
    if (e.alert && e.price > 0)
      levels.push_back(level(e.alertKey, "entry", e.price, e.alertDirection));
  }
  for (const SellingTarget& t : plan.sellingTargets) {
    // Targets are watched from below and the two stops from above, so their directions are fixed.
    // A target at 120 goes out as kind "target", price 120, direction "above".
    if (t.alert && t.price > 0) levels.push_back(level(t.alertKey, "target", t.price, "above"));
  }
  if (plan.stopLossAlert && plan.stopLoss > 0) {
    // A plan has one stop loss and one trailing stop, so constant keys are enough; entries and
    // targets are lists and carry their own keys.
    levels.push_back(level(kStopLossAlertKey, "stopLoss", plan.stopLoss, "below"));
  }
  if (plan.trailingStopLossAlert && plan.trailingStopLoss > 0) {
    levels.push_back(level(kTrailingAlertKey, "trailingStopLoss", plan.trailingStopLoss, "below"));
  }
  return {{"symbol", plan.stockSymbol},
          {"stockName", plan.stockName},
          {"title", plan.title},
          {"levels", std::move(levels)}};
}

TradingJournalRepository::TradingJournalRepository(CloudServices services,
                                                   std::shared_ptr<VeltaroApiClient> client)
    : services_(std::move(services)), client_(std::move(client)) {}

// Checks both services as well as the user. A method that got a path from collection or document
// can therefore use services_.documents without testing it again.
std::optional<std::string> TradingJournalRepository::uid() const {
  if (!services_.auth || !services_.documents) return std::nullopt;
  auto user = services_.auth->currentUser();
  if (!user || user->uid.empty()) return std::nullopt;
  return user->uid;
}

std::optional<std::string> TradingJournalRepository::collection() const {
  auto user = uid();
  return user ? cloud_path::join({"users", *user, "trading_journals"}) : std::nullopt;
}

// Empty in two cases: nobody is signed in, or join makes no path from this id. Callers ask uid
// separately to tell the two apart.
std::optional<std::string> TradingJournalRepository::document(const std::string& id) const {
  auto user = uid();
  return user ? cloud_path::join({"users", *user, "trading_journals", id}) : std::nullopt;
}

void TradingJournalRepository::fetchJournals(
    std::function<void(Outcome<std::vector<TradingJournalModel>>)> done) {
  using Result = Outcome<std::vector<TradingJournalModel>>;
  auto path = collection();
  if (!path) {
    // Posted rather than called directly, to keep the rule that callbacks run on the main loop.
    postToMainLoop([done] { done(Result::failure(failureOf(kNotAuthenticated))); });
    return;
  }
  // The callback captures done but not this, so the answer does not depend on the repository still
  // being alive.
  services_.documents->query(Query::collection(*path), [done](CloudResult<QuerySnapshot> snap) {
    if (!snap.ok()) return done(Result::failure(failureOf(snap.error().toString())));
    std::vector<TradingJournalModel> plans;
    for (const DocumentSnapshot& doc : snap.value().docs) {
      // The try block sits inside the loop so that one malformed document costs only itself, not
      // the whole list.
      try {
        plans.push_back(TradingJournalModel::fromJson(doc.id, doc.data));
      } catch (const std::exception& e) {
        AppLogger::w("Skipped an unreadable journal " + doc.id + ": " + e.what());
      }
    }
    // Newest first; the stable sort keeps plans with the same update time in the order the query
    // returned them.
    std::stable_sort(plans.begin(), plans.end(), [](const auto& a, const auto& b) {
      return a.updatedAt.microsecondsSinceEpoch > b.updatedAt.microsecondsSinceEpoch;
    });
    done(Result::success(std::move(plans)));
  });
}

void TradingJournalRepository::getJournal(
    const std::string& id, std::function<void(Outcome<std::optional<TradingJournalModel>>)> done) {
  using Result = Outcome<std::optional<TradingJournalModel>>;
  // Despite its name this holds the user id, and it serves only to choose the error text when
  // document gives no path.
  auto path = uid();
  auto doc = document(id);
  if (!doc) {
    const char* why = path ? "Journal not found with ID: " : kNotAuthenticated;
    std::string text = path ? why + id : why;
    postToMainLoop([done, text] { done(Result::failure(failureOf(text))); });
    return;
  }
  services_.documents->get(*doc, [done](CloudResult<DocumentSnapshot> snap) {
    if (!snap.ok()) return done(Result::failure(failureOf(snap.error().toString())));
    // A missing document is a success with no plan, so callers must check the value as well as the
    // outcome.
    if (!snap.value().exists) return done(Result::success(std::nullopt));
    // Unlike the list, which skips an unreadable document, a single plan that cannot be parsed is
    // reported as a failure.
    try {
      done(Result::success(TradingJournalModel::fromJson(snap.value().id, snap.value().data)));
    } catch (...) {
      done(Result::failure(std::current_exception()));
    }
  });
}

void TradingJournalRepository::saveJournal(const TradingJournalModel& plan,
                                           std::function<void(Outcome<void>)> done) {
  auto path = uid();
  auto doc = document(plan.id);
  if (!doc) {
    std::string text = path ? "Journal not found with ID: " + plan.id : kNotAuthenticated;
    postToMainLoop([done, text] { done(Outcome<void>::failure(failureOf(text))); });
    return;
  }
  // Moving done is fine here because the branch that copies it has already returned.
  services_.documents->set(*doc, plan.toJson(), false, statusTo(std::move(done)));
}

void TradingJournalRepository::updateFields(const std::string& id, nlohmann::json fields,
                                            std::function<void(Outcome<void>)> done) {
  auto path = uid();
  auto doc = document(id);
  if (!doc) {
    std::string text = path ? "Journal not found with ID: " + id : kNotAuthenticated;
    postToMainLoop([done, text] { done(Outcome<void>::failure(failureOf(text))); });
    return;
  }
  services_.documents->update(*doc, std::move(fields), statusTo(std::move(done)));
}

// Removes the document alone; levels sent earlier stay on the backend until deleteLevelAlerts is
// called.
void TradingJournalRepository::deleteJournal(const std::string& id,
                                             std::function<void(Outcome<void>)> done) {
  auto path = uid();
  auto doc = document(id);
  if (!doc) {
    std::string text = path ? "Journal not found with ID: " + id : kNotAuthenticated;
    postToMainLoop([done, text] { done(Outcome<void>::failure(failureOf(text))); });
    return;
  }
  services_.documents->remove(*doc, statusTo(std::move(done)));
}

void TradingJournalRepository::putLevelAlerts(
    const TradingJournalModel& plan,
    std::function<void(Outcome<std::map<std::string, std::string>>)> done) {
  using Result = Outcome<std::map<std::string, std::string>>;
  // The id is encoded so that a character such as a slash cannot change the path. The body is
  // built before the request starts, so the callback does not need the plan.
  client_->put(kAlertsPath + encodePathSegment(plan.id), journalLevelsBody(plan),
               LifetimeToken::always(), [done](Outcome<HttpResponse> reply) {
                 nlohmann::json data;
                 const auto status = statusOf(reply, &data);
                 // An empty status compares unequal to both numbers, so a request that got no
                 // response also takes this branch.
                 if (status != 200 && status != 201) {
                   auto error = replyFailure(reply, "Could not sync the price alerts", status);
                   AppLogger::e("Error syncing journal alerts", error);
                   return done(Result::failure(error));
                 }
                 std::map<std::string, std::string> directions;
                 // A successful reply without a "levels" array gives an empty map, not an error.
                 if (const auto* levels = reply_fields::array(data, "levels")) {
                   for (const auto& l : *levels) {
                     const auto key = reply_fields::textOr(l, "alertKey");
                     const auto direction = reply_fields::textOr(l, "direction");
                     // Levels without a key are dropped, and if a key is repeated the last
                     // direction wins.
                     if (!key.empty()) directions[key] = direction;
                   }
                 }
                 done(Result::success(std::move(directions)));
               });
}

void TradingJournalRepository::deleteLevelAlerts(const std::string& journalId,
                                                 std::function<void(Outcome<void>)> done) {
  client_->del(kAlertsPath + encodePathSegment(journalId), LifetimeToken::always(),
               [done](Outcome<HttpResponse> reply) {
                 const auto status = statusOf(reply, nullptr);
                 // Accepting 404 makes the call repeatable: removing the same alerts twice
                 // succeeds both times.
                 if (status == 200 || status == 204 || status == 404) {
                   return done(Outcome<void>::success());
                 }
                 auto error = replyFailure(reply, "Could not remove the price alerts", status);
                 AppLogger::e("Error removing journal alerts", error);
                 done(Outcome<void>::failure(error));
               });
}

const Provider<std::shared_ptr<TradingJournalRepository>> tradingJournalRepositoryProvider(
    "tradingJournalRepositoryProvider", [](Ref& ref) {
      return std::make_shared<TradingJournalRepository>(ref.read(cloudServicesProvider),
                                                        ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro

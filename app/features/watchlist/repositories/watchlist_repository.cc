/*
 * Turns watchlist operations into REST calls and hands each result to the caller's callback as an
 * Outcome. A call builds its path and body, sends them through the shared client, and passes the
 * reply to `answer`, which runs the operation's reader and turns whatever it throws into a logged
 * failure. The readers check the status before they touch the JSON. Two operations are built from
 * others: getStockAlerts fans out over getWatchlists and getWatchlistItems, and
 * ensureWatchlistItem reads the items before it posts. The work continues after a method has
 * returned, so callbacks carry copies of what they need.
 */
#include "app/features/watchlist/repositories/watchlist_repository.h"

#include <stdexcept>
#include <type_traits>

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// Outside text goes into a path as one segment.
std::string listPath(const std::string& watchlistId) {
  // Without the encoding, a slash or question mark inside an id would split the path or start a
  // query.
  return "/api/watchlists/" + encodePathSegment(watchlistId);
}

std::string itemsPath(const std::string& watchlistId) {
  return listPath(watchlistId) + "/items";
}

// The reply's status unless it is one of `accepted`: then the status failure.
void expectStatus(const HttpResponse& response, std::initializer_list<int> accepted,
                  const char* prefix) {
  // Readers call this before parsing, so an error body is reported as text and not mistaken for a
  // malformed list or item.
  for (int status : accepted) {
    if (response.statusCode == status) return;
  }
  // Thrown inside a reader, this lands in the general catch of `answer`, not in the one for
  // HttpFailure.
  throw MessageException(prefix + response.text);
}

// Runs `read` on the reply. A transport failure becomes the AppException; any other failure
// is logged and, with a wrapping prefix, becomes a plain failure that names it.
template <typename T, typename Read>
void answer(Outcome<HttpResponse> reply, const char* logText, const char* wrapPrefix,
            const std::function<void(Outcome<T>)>& done, Read read) {
  // Declared outside the try so that both catch blocks feed the same logging and failure answer at
  // the end.
  std::exception_ptr error;
  try {
    // A void operation has no value to store or move, so it needs its own branch; for it `read` is
    // run just for the checks that may throw.
    if constexpr (std::is_void_v<T>) {
      // value() is called within the try so that a reply holding a transport failure ends up in
      // the catch blocks below.
      read(reply.value());
      done(Outcome<void>::success());
      return;
    } else {
      T value = read(reply.value());
      done(Outcome<T>::success(std::move(value)));
      return;
    }
  } catch (const HttpFailure& failure) {
    // This handler has to stand before the catch-all, which would otherwise take HttpFailure too
    // and lose the AppException that callers can tell apart.
    error = std::make_exception_ptr(AppException::fromHttpError(failure));
  } catch (...) {
    // With a null wrapPrefix the reader's exception reaches the caller unchanged, as in creating,
    // updating and deleting a list.
    error = std::current_exception();
    if (wrapPrefix != nullptr) {
      error = std::make_exception_ptr(MessageException(wrapPrefix + errorTextForm(error)));
    }
  }
  AppLogger::e(logText, error);
  done(Outcome<T>::failure(error));
}

// The pointer leads into `response` and is valid as long as that lives. Null means there is
// nothing to read, which callers turn into an empty list: {"items": null} and {} both give no
// entries, while {"items": 5} throws and fails the call.
const nlohmann::json* itemsOf(const HttpResponse& response) {
  if (!response.data.is_object()) return nullptr;
  auto it = response.data.find("items");
  if (it == response.data.end() || it->is_null()) return nullptr;
  if (!it->is_array()) throw std::invalid_argument("\"items\" is not a list");
  return &*it;
}

// Symbols match as the backend stores them: without surrounding spaces, in either case.
std::string symbolForm(const std::string& symbol) {
  // Used for comparing, not for sending: " ABC " and "abc" both become "abc".
  return asciiLower(trimmed(symbol));
}

}  // namespace

void WatchlistRepository::getWatchlists(LifetimeToken owner,
                                        Done<std::vector<Watchlist>> done) const {
  client_->get("/api/watchlists", owner, [done](Outcome<HttpResponse> reply) {
    answer<std::vector<Watchlist>>(std::move(reply), "Error fetching watchlists",
                                   "Failed to fetch watchlists: ", done,
                                   [](const HttpResponse& response) {
                                     // An exception from here or from fromJson leaves the reader
                                     // at once, so a partly filled vector is never delivered.
                                     expectStatus(response, {200}, "Failed to fetch watchlists: ");
                                     std::vector<Watchlist> lists;
                                     if (const nlohmann::json* items = itemsOf(response)) {
                                       for (const auto& item : *items)
                                         lists.push_back(Watchlist::fromJson(item));
                                     }
                                     return lists;
                                   });
  });
}

void WatchlistRepository::getWatchlistItems(const std::string& watchlistId, LifetimeToken owner,
                                            Done<std::vector<WatchlistItem>> done) const {
  client_->get(itemsPath(watchlistId), owner, [done](Outcome<HttpResponse> reply) {
    answer<std::vector<WatchlistItem>>(
        std::move(reply), "Error fetching watchlist items",
        "Failed to fetch watchlist items: ", done, [](const HttpResponse& response) {
          expectStatus(response, {200}, "Failed to fetch watchlist items: ");
          std::vector<WatchlistItem> list;
          if (const nlohmann::json* items = itemsOf(response)) {
            for (const auto& item : *items) {
              // The try sits inside the loop so that a bad entry costs just itself: of three items
              // with a malformed second one, the first and third are returned. A wrong status or
              // an "items" that is not a list still fails the whole call, since both are checked
              // outside it.
              try {
                list.push_back(WatchlistItem::fromJson(item));
              } catch (...) {
                AppLogger::w("Skipping malformed watchlist item", std::current_exception());
              }
            }
          }
          return list;
        });
  });
}

void WatchlistRepository::getStockAlerts(LifetimeToken owner,
                                         Done<std::vector<WatchlistItem>> done) const {
  // The single failure exit, used for the list request and the item requests alike. Those have
  // already logged their own error through `answer`; this adds the entry for the combined
  // operation.
  auto fail = [done](std::exception_ptr error) {
    try {
      // Rethrowing is how the type of a stored exception is found. An AppException falls into the
      // empty handler and stays as it is; other errors get this operation's prefix.
      std::rethrow_exception(error);
    } catch (const AppException&) {
    } catch (...) {
      error = std::make_exception_ptr(
          MessageException("Failed to fetch stock alerts: " + errorTextForm(error)));
    }
    AppLogger::e("Error fetching stock alerts", error);
    done(Outcome<std::vector<WatchlistItem>>::failure(error));
  };
  // The item requests start when the lists arrive, and the repository may be gone by then. The
  // copy shares ownership of the client and so keeps it usable.
  auto self = *this;
  getWatchlists(owner, [self, owner, done, fail](Outcome<std::vector<Watchlist>> lists) {
    if (!lists.ok()) return fail(lists.error());
    // Every list's items are asked for at once; the answer waits for all of them.
    struct Gather {
      // One slot for each list, filled by index, so the joined order follows the lists and not the
      // arrival of the replies.
      std::vector<std::vector<WatchlistItem>> perList;
      // Replies still outstanding. Answers come on the main loop, so a plain counter is enough.
      std::size_t pending = 0;
      // Set by a failed reply and overwritten by a later failed one. A single failure fails the
      // whole call, even if other lists were read.
      std::exception_ptr error;
    };
    auto gather = std::make_shared<Gather>();
    gather->perList.resize(lists.value().size());
    // The full count is set before the first request goes out, so an early reply can't bring it to
    // zero while others are still to be sent.
    gather->pending = lists.value().size();
    // Meant to run once, because it moves the items out of their slots.
    auto finish = [gather, done, fail] {
      if (gather->error) return fail(gather->error);
      std::vector<WatchlistItem> alerts;
      for (auto& items : gather->perList) {
        for (auto& item : items) {
          if (item.alertEnabled) alerts.push_back(std::move(item));
        }
      }
      done(Outcome<std::vector<WatchlistItem>>::success(std::move(alerts)));
    };
    // With no lists there would be no reply to count down, and `done` would never be called.
    if (gather->pending == 0) return finish();
    for (std::size_t i = 0; i < lists.value().size(); ++i) {
      self.getWatchlistItems(lists.value()[i].id, owner,
                             [gather, i, finish](Outcome<std::vector<WatchlistItem>> items) {
                               if (items.ok()) {
                                 gather->perList[i] = std::move(items).value();
                               } else {
                                 gather->error = items.error();
                               }
                               // Failures count down as well, or the call would hang. With two
                               // lists answering in reverse, slot 1 is filled and pending goes
                               // from 2 to 1, then slot 0 is filled, pending reaches 0 and finish
                               // joins slot 0 before slot 1.
                               if (--gather->pending == 0) finish();
                             });
    }
  });
}

void WatchlistRepository::addWatchlistItem(const WatchlistItem& item, LifetimeToken owner,
                                           Done<WatchlistItem> done) const {
  nlohmann::json body = {{"symbol", item.symbol}, {"stockName", item.stockName}};
  // An absent sector is left out of the body instead of being sent as null.
  if (item.sector) body["sector"] = *item.sector;
  body["isFavorite"] = item.isFavorite;
  client_->post(itemsPath(item.watchlistId), std::move(body), owner,
                [done](Outcome<HttpResponse> reply) {
                  answer<WatchlistItem>(
                      std::move(reply), "Error adding watchlist item",
                      "Failed to add watchlist item: ", done, [](const HttpResponse& response) {
                        expectStatus(response, {200, 201}, "Failed to add watchlist item: ");
                        // The check must come before the lookup: operator[] on a const JSON object
                        // requires the key to exist.
                        if (!response.data.is_object() || !response.data.contains("item")) {
                          throw MessageException("Add watchlist item: malformed response");
                        }
                        return WatchlistItem::fromJson(response.data["item"]);
                      });
                });
}

void WatchlistRepository::ensureWatchlistItem(const WatchlistItem& item, LifetimeToken owner,
                                              Done<WatchlistItem> done) const {
  // Copied for the same reason as in getStockAlerts: the post may follow after this object has
  // gone.
  auto self = *this;
  getWatchlistItems(item.watchlistId, owner,
                    [self, item, owner, done](Outcome<std::vector<WatchlistItem>> listed) {
                      // If the list can't be read, it is unknown whether the stock is on it, so
                      // nothing is posted.
                      if (!listed.ok())
                        return done(Outcome<WatchlistItem>::failure(listed.error()));
                      const std::string symbol = symbolForm(item.symbol);
                      for (const WatchlistItem& stored : listed.value()) {
                        // The first match ends the search. Both sides go through symbolForm, so a
                        // stored "ABC" answers a request for "abc".
                        if (symbolForm(stored.symbol) == symbol) {
                          return done(Outcome<WatchlistItem>::success(stored));
                        }
                      }
                      // `done` is handed on as it is, so the caller gets addWatchlistItem's answer
                      // and its failure texts.
                      self.addWatchlistItem(item, owner, done);
                    });
}

void WatchlistRepository::deleteWatchlistItem(const std::string& watchlistId,
                                              const std::string& symbol, LifetimeToken owner,
                                              Done<void> done) const {
  client_->del(itemsPath(watchlistId) + "/" + encodePathSegment(symbol), owner,
               [done](Outcome<HttpResponse> reply) {
                 answer<void>(
                     std::move(reply), "Error deleting watchlist item",
                     "Failed to delete watchlist item: ", done, [](const HttpResponse& response) {
                       // 404 is accepted because the wanted end state, the item not being there,
                       // is already reached; repeating a delete therefore succeeds.
                       expectStatus(response, {200, 404}, "Failed to delete watchlist item: ");
                     });
               });
}

void WatchlistRepository::createWatchlist(const std::string& name, LifetimeToken owner,
                                          Done<Watchlist> done) const {
  // `name` is copied into the callback, which runs after the caller's string may have gone. The
  // reader inside may refer to that copy, since `answer` runs it before returning.
  client_->post(
      "/api/watchlists", {{"name", name}}, owner, [done, name](Outcome<HttpResponse> reply) {
        answer<Watchlist>(std::move(reply), "Error creating watchlist", nullptr, done,
                          [&name](const HttpResponse& response) {
                            expectStatus(response, {200, 201}, "Failed to create watchlist: ");
                            if (!response.data.is_object() || !response.data.contains("item")) {
                              throw MessageException("Create watchlist: malformed response");
                            }
                            Watchlist created = Watchlist::fromJson(response.data["item"]);
                            // Logged after the parse, so a malformed reply leaves no entry
                            // claiming success.
                            AppLogger::i("Watchlist created: " + name);
                            return created;
                          });
      });
}

void WatchlistRepository::updateWatchlist(const std::string& id, std::optional<std::string> name,
                                          std::optional<bool> isDefault, LifetimeToken owner,
                                          Done<void> done) const {
  nlohmann::json body = nlohmann::json::object();
  // Only the given fields are sent: no name and isDefault true gives {"isDefault": true}, which
  // leaves the name out of the request.
  if (name) body["name"] = *name;
  if (isDefault) body["isDefault"] = *isDefault;
  if (body.empty()) {
    // Posted rather than called directly, so that `done` runs after this method has returned, as
    // it does for a real request, and is tied to `owner` in the same way.
    postToMainLoop(owner, [done] { done(Outcome<void>::success()); });
    return;
  }
  client_->patch(listPath(id), std::move(body), owner, [done](Outcome<HttpResponse> reply) {
    answer<void>(std::move(reply), "Error updating watchlist", nullptr, done,
                 [](const HttpResponse& response) {
                   expectStatus(response, {200}, "Failed to update watchlist: ");
                 });
  });
}

void WatchlistRepository::deleteWatchlist(const std::string& id, LifetimeToken owner,
                                          Done<void> done) const {
  client_->del(listPath(id), owner, [done, id](Outcome<HttpResponse> reply) {
    answer<void>(std::move(reply), "Error deleting watchlist", nullptr, done,
                 [&id](const HttpResponse& response) {
                   expectStatus(response, {200, 404}, "Failed to delete watchlist: ");
                   // The caller sees the same success for both statuses; the log is where they
                   // differ.
                   if (response.statusCode == 404) AppLogger::i("Watchlist already gone: " + id);
                 });
  });
}

void WatchlistRepository::toggleFavorite(const std::string& watchlistId, const std::string& symbol,
                                         bool isFavorite, LifetimeToken owner,
                                         Done<void> done) const {
  // `isFavorite` is the state to store. Nothing is flipped or read here, so the caller works out
  // the new value.
  client_->post(itemsPath(watchlistId), {{"symbol", symbol}, {"isFavorite", isFavorite}}, owner,
                [done](Outcome<HttpResponse> reply) {
                  answer<void>(std::move(reply), "Error toggling favorite",
                               "Failed to toggle favorite: ", done,
                               [](const HttpResponse& response) {
                                 expectStatus(response, {200, 201}, "Failed to toggle favorite: ");
                               });
                });
}

void WatchlistRepository::updateAlertSettings(const std::string& watchlistId,
                                              const std::string& symbol, bool enabled,
                                              AlertType alertType, std::optional<double> alertValue,
                                              LifetimeToken owner, Done<void> done) const {
  const std::string path = itemsPath(watchlistId) + "/" + encodePathSegment(symbol) + "/alert";
  // Shared by the delete and the put, which differ in accepted statuses and prefix. An
  // initializer_list does not own its elements: the braced list lives until the end of the calling
  // statement. Capturing it is valid because `answer` runs the reader at once; keeping it for
  // later work would leave it dangling.
  auto reply = [done](Outcome<HttpResponse> result, std::initializer_list<int> accepted,
                      const char* prefix) {
    answer<void>(std::move(result), "Error updating alert settings",
                 "Failed to update alert settings: ", done,
                 [accepted, prefix](const HttpResponse& response) {
                   expectStatus(response, accepted, prefix);
                 });
  };
  // Type none wins over `enabled`, so enabled with none also deletes the alert. The value is
  // ignored on this path.
  if (!enabled || alertType == AlertType::none) {
    client_->del(path, owner, [reply](Outcome<HttpResponse> result) {
      reply(std::move(result), {200, 404}, "Failed to disable alert: ");
    });
    return;
  }
  // Tests for presence, not for size: a threshold of 0 counts as a value and is sent.
  if (!alertValue) {
    auto error = std::make_exception_ptr(MessageException(
        "Failed to update alert settings: Exception: alertValue is required to enable an alert"));
    AppLogger::e("Error updating alert settings", error);
    // The failure is posted for the same reason as the empty update in updateWatchlist: callers
    // can count on `done` coming later.
    postToMainLoop(owner, [done, error] { done(Outcome<void>::failure(error)); });
    return;
  }
  nlohmann::json body = {{"alertType", alertTypeWire(alertType)}, {"alertValue", *alertValue}};
  client_->put(path, std::move(body), owner, [reply](Outcome<HttpResponse> result) {
    reply(std::move(result), {200}, "Failed to set alert: ");
  });
}

const Provider<std::shared_ptr<WatchlistRepository>> watchlistRepositoryProvider(
    "watchlistRepositoryProvider",
    [](Ref& ref) {
      // Operations already under way hold their own reference to the client, so they don't depend
      // on this instance staying alive.
      return std::make_shared<WatchlistRepository>(ref.watch(veltaroApiClientProvider));
    },
    {.autoDispose = true});

}  // namespace veltaro

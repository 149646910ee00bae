/*
 * Runs WatchlistRepository against two servers. The sample backend holds real state, so the first
 * test follows one list through reading, adding and removing, and tries it from a second account.
 * The scripted server returns fixed answers by method and path and records the requests, which
 * lets the other tests check both what is sent and how a reply is understood. The repository
 * answers through callbacks; wait() turns each into a returned Outcome. Failures fall into two
 * kinds that the tests keep apart: the operation's own wrapped message, and AppException.
 */
#include "app/features/watchlist/repositories/watchlist_repository.h"

#include <gtest/gtest.h>

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Starts a call with a callback that stores its Outcome, then pumps until that callback has run. T
// cannot be deduced from a lambda, so callers name it, as in wait<void>.
template <typename T>
Outcome<T> wait(const std::function<void(WatchlistRepository::Done<T>)>& call) {
  std::optional<Outcome<T>> result;
  call([&](Outcome<T> r) { result.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 15000));
  // A missing reply has already failed the expectation above. Returning a failure as well spares
  // the caller from reading an empty optional.
  if (!result) return Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("no reply")));
  return std::move(*result);
}

std::string textOf(const std::exception_ptr& error) {
  return errorTextForm(error);
}

using ScriptedAnswer = test::ScriptedServer::Answer;

// An exception_ptr does not show its type, so the error is thrown again and caught. Classes
// derived from AppException count too. The pointer must not be null, which rethrow_exception
// requires, so call this on the error of a failed Outcome.
bool isAppException(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppException&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The stand-in backend keeps each signed-in user's lists apart.
TEST(WatchlistRepositoryTest, AUserReadsAndChangesOnlyTheirOwnListsOnTheSampleBackend) {
  test::SampleBackend backend;
  // Clients built here share one base URL and differ in their token source alone, so any
  // difference in what ana and bo may do comes from who is signed in.
  auto clientFor = [&](std::shared_ptr<IdTokenSource> tokens) {
    return std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = backend.baseUrl()},
                                              std::move(tokens));
  };
  WatchlistRepository ana(
      clientFor(std::make_shared<test::FakeUserTokens>("ana", backend.idTokenKey())));
  WatchlistRepository bo(
      clientFor(std::make_shared<test::FakeUserTokens>("bo", backend.idTokenKey())));
  const auto always = LifetimeToken::always();

  // Ana has created nothing yet, but already has one default list.
  auto lists = wait<std::vector<Watchlist>>([&](auto done) { ana.getWatchlists(always, done); });
  ASSERT_EQ(lists.value().size(), 1u);
  // Copied out because its id is used in the calls below, including those made as the other user.
  const Watchlist mine = lists.value()[0];
  EXPECT_EQ(mine.name, "My Watchlist");
  EXPECT_TRUE(mine.isDefault);

  auto added = wait<WatchlistItem>([&](auto done) {
    // The symbol goes in as "pamc" and comes back as "PAMC". The price is not given here either,
    // yet the returned item has one.
    ana.addWatchlistItem({.watchlistId = mine.id, .symbol = "pamc", .stockName = "Pamc"}, always,
                         done);
  });
  ASSERT_TRUE(added.ok()) << textOf(added.error());
  EXPECT_EQ(added.value().key(), mine.id + "_PAMC");
  EXPECT_TRUE(added.value().lastTradedPrice.has_value());
  EXPECT_FALSE(added.value().alertEnabled);

  auto items = wait<std::vector<WatchlistItem>>(
      [&](auto done) { ana.getWatchlistItems(mine.id, always, done); });
  ASSERT_EQ(items.value().size(), 1u);
  EXPECT_EQ(items.value()[0].symbol, "PAMC");
  EXPECT_EQ(items.value()[0].stockName, "Pamc");
  // The new item has its alert off, so it is in the list but not among the alerts.
  EXPECT_TRUE(wait<std::vector<WatchlistItem>>([&](auto done) { ana.getStockAlerts(always, done); })
                  .value()
                  .empty());

  // Another account cannot read or change the list by naming its id.
  auto foreign = wait<std::vector<WatchlistItem>>(
      [&](auto done) { bo.getWatchlistItems(mine.id, always, done); });
  ASSERT_FALSE(foreign.ok());
  // The message is wrapped twice, once for the refused reply and once for the operation around it.
  // What follows is the server's own text, so just the start is compared.
  EXPECT_EQ(textOf(foreign.error())
                .rfind("Exception: Failed to fetch watchlist items: Exception: Failed to fetch "
                       "watchlist items: ",
                       0),
            0u);
  auto foreignAdd = wait<WatchlistItem>([&](auto done) {
    bo.addWatchlistItem({.watchlistId = mine.id, .symbol = "NICA"}, always, done);
  });
  EXPECT_FALSE(foreignAdd.ok());

  // Removing twice: the second finds nothing and still counts as done.
  for (int i = 0; i < 2; ++i) {
    auto removed =
        wait<void>([&](auto done) { ana.deleteWatchlistItem(mine.id, "PAMC", always, done); });
    EXPECT_TRUE(removed.ok()) << i;
  }
  EXPECT_TRUE(wait<std::vector<WatchlistItem>>(
                  [&](auto done) { ana.getWatchlistItems(mine.id, always, done); })
                  .value()
                  .empty());

  // Nobody signed in: refused, as the app's error.
  WatchlistRepository nobody(clientFor(signedOutTokenSource()));
  auto refused =
      wait<std::vector<Watchlist>>([&](auto done) { nobody.getWatchlists(always, done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(isAppException(refused.error()));
}

TEST(WatchlistRepositoryTest, RepliesAreReadAsTheBackendContractSays) {
  test::ScriptedServer server;
  WatchlistRepository repo(server.client());
  const auto always = LifetimeToken::always();
  // Sends a new request on each call, so a test can change the scripted answer and read again.
  auto getLists = [&] {
    return wait<std::vector<Watchlist>>([&](auto done) { repo.getWatchlists(always, done); });
  };

  // An empty body, an object without "items" and a null "items" all read as no lists, not as a
  // failure.
  for (const char* empty : {"", "{}", R"({"items": null})"}) {
    server.set("GET /api/watchlists", {200, empty});
    auto lists = getLists();
    ASSERT_TRUE(lists.ok()) << empty;
    EXPECT_TRUE(lists.value().empty()) << empty;
  }
  // One malformed list fails the whole read; one malformed item is skipped.
  server.set("GET /api/watchlists", {200, R"({"items": [{"id": "a", "name": "A"}, {"id": 2}]})"});
  // The second entry has a number for its id and no name. The valid list "A" is lost with it,
  // since a partial set of lists is not returned.
  EXPECT_FALSE(getLists().ok());
  // The id "w 1" has a space, which must be sent as %20 to match this route.
  server.set("GET /api/watchlists/w%201/items",
             {200, R"({"items": [{"watchlistId": "w 1", "symbol": "A"},
                                 {"watchlistId": "w 1", "symbol": "B", "alertType": "PRICEABOVE"},
                                 {"watchlistId": "w 1", "symbol": "C"}]})"});
  auto items = wait<std::vector<WatchlistItem>>(
      [&](auto done) { repo.getWatchlistItems("w 1", always, done); });
  // B is dropped because its alert type has the wrong case. A and C keep their order, so C moves
  // from index 2 to index 1.
  ASSERT_EQ(items.value().size(), 2u);
  EXPECT_EQ(items.value()[1].symbol, "C");

  // A status below 500 is the operation's failure, wrapped; 500 is the app's error.
  server.set("GET /api/watchlists", {400, R"({"message":"bad"})"});
  auto refused = getLists();
  // The reply body is quoted as it came; the "message" field is not taken out of it.
  EXPECT_EQ(
      textOf(refused.error()),
      R"(Exception: Failed to fetch watchlists: Exception: Failed to fetch watchlists: {"message":"bad"})");
  server.set("GET /api/watchlists", {500, R"({"message":"down"})"});
  EXPECT_TRUE(isAppException(getLists().error()));

  // The new item carries no alert and no prices; the sector only when there is one.
  server.set("POST /api/watchlists/w1/items", {201, R"({"item": {"watchlistId": "w1",
                                                        "symbol": "NICA"}})"});
  auto added = wait<WatchlistItem>([&](auto done) {
    repo.addWatchlistItem(
        {.watchlistId = "w1", .symbol = "NICA", .lastTradedPrice = 1, .alertEnabled = true}, always,
        done);
  });
  ASSERT_TRUE(added.ok());
  const auto body = nlohmann::json::parse(server.seen().back().body);
  // The price of 1 and the enabled alert passed in above are not sent. An empty stockName is sent
  // as "", while the empty sector has no key at all.
  EXPECT_EQ(body, (nlohmann::json{{"symbol", "NICA"}, {"stockName", ""}, {"isFavorite", false}}));
  // A success status is not enough: without an "item" in the body there is no record to hand back,
  // so the call fails.
  server.set("POST /api/watchlists/w1/items", {200, "{}"});
  auto malformed = wait<WatchlistItem>([&](auto done) {
    repo.addWatchlistItem({.watchlistId = "w1", .symbol = "NICA"}, always, done);
  });
  EXPECT_NE(textOf(malformed.error()).find("Add watchlist item: malformed response"),
            std::string::npos);

  // Symbols go into the path as one segment.
  server.set("DELETE /api/watchlists/w1/items/A%2FB", {404, "{}"});
  // Unescaped, the slash would split the symbol into two path segments and name another route. The
  // 404 counts as done, as the item is gone either way.
  EXPECT_TRUE(
      wait<void>([&](auto done) { repo.deleteWatchlistItem("w1", "A/B", always, done); }).ok());
  // A success result alone would not show which path was used, so the recorded request is checked
  // too.
  EXPECT_EQ(server.count("DELETE", "/api/watchlists/w1/items/A%2FB"), 1u);
}

// Each change: the request it sends (none when nothing may be sent) and how its answer reads.
TEST(WatchlistRepositoryTest, ChangesSendTheContractsRequestsAndSortTheirFailures) {
  using Call = std::function<void(WatchlistRepository&, WatchlistRepository::Done<void>)>;
  const auto always = LifetimeToken::always();
  // createWatchlist hands back a Watchlist where the other changes hand back nothing. This adapter
  // drops the list and passes any error through, so that one table can hold all the calls.
  auto create = [always](std::string name) -> Call {
    return [always, name](WatchlistRepository& r, WatchlistRepository::Done<void> done) {
      r.createWatchlist(name, always, [done](Outcome<Watchlist> w) {
        done(w.ok() ? Outcome<void>::success() : Outcome<void>::failure(w.error()));
      });
    };
  };
  // Captures by copy, because the returned call runs in the loop below, long after these
  // parameters have gone.
  auto alert = [always](bool on, AlertType type, std::optional<double> value) -> Call {
    return [=](WatchlistRepository& r, WatchlistRepository::Done<void> done) {
      r.updateAlertSettings("w1", "NABIL", on, type, value, always, done);
    };
  };
  const std::string alertPath = "/api/watchlists/w1/items/NABIL/alert";
  // One change and what must come of it. An empty route means that no request may be sent at all;
  // a missing body means that the body is not compared, not that it must be empty.
  struct Case {
    const char* name;
    Call call;
    std::string route;  // "METHOD path" answered, and expected as the one request
    ScriptedAnswer answer;
    std::optional<nlohmann::json> body;  // expected request body
    std::string failure;                 // expected text form; "" = success; "app" = AppException
  };
  const std::vector<Case> cases = {
      {"create",
       create("Swing"),
       "POST /api/watchlists",
       {201, R"({"item": {"id": "w9", "name": "Swing"}})"},
       nlohmann::json{{"name", "Swing"}},
       ""},
      {"create without item",
       create("Swing"),
       "POST /api/watchlists",
       {200, "{}"},
       std::nullopt,
       "Exception: Create watchlist: malformed response"},
      {"create refused (passing)",
       create("Swing"),
       "POST /api/watchlists",
       {409, "dup"},
       std::nullopt,
       "Exception: Failed to create watchlist: dup"},
      {"create on 500", create("Swing"), "POST /api/watchlists", {500, "{}"}, std::nullopt, "app"},
      {"rename",
       [&](auto& r, auto done) { r.updateWatchlist("w 1", "N", std::nullopt, always, done); },
       "PATCH /api/watchlists/w%201",
       {200, "{}"},
       nlohmann::json{{"name", "N"}},
       ""},
      {"make default",
       [&](auto& r, auto done) { r.updateWatchlist("w1", std::nullopt, true, always, done); },
       "PATCH /api/watchlists/w1",
       {200, "{}"},
       nlohmann::json{{"isDefault", true}},
       ""},
      {"update with nothing",
       [&](auto& r, auto done) {
         // With neither a name nor a default flag there is nothing to change, so the call succeeds
         // without reaching the server.
         r.updateWatchlist("w1", std::nullopt, std::nullopt, always, done);
       },
       "",
       {},
       std::nullopt,
       ""},
      {"delete gone",
       [&](auto& r, auto done) { r.deleteWatchlist("w1", always, done); },
       "DELETE /api/watchlists/w1",
       {404, "{}"},
       std::nullopt,
       ""},
      {"delete refused",
       [&](auto& r, auto done) { r.deleteWatchlist("w1", always, done); },
       "DELETE /api/watchlists/w1",
       {409, "busy"},
       std::nullopt,
       "Exception: Failed to delete watchlist: busy"},
      {"favourite",
       [&](auto& r, auto done) { r.toggleFavorite("w1", "NABIL", true, always, done); },
       "POST /api/watchlists/w1/items",
       {201, "{}"},
       nlohmann::json{{"symbol", "NABIL"}, {"isFavorite", true}},
       ""},
      {"favourite refused",
       [&](auto& r, auto done) { r.toggleFavorite("w1", "NABIL", false, always, done); },
       "POST /api/watchlists/w1/items",
       {422, "full"},
       std::nullopt,
       "Exception: Failed to toggle favorite: Exception: Failed to toggle favorite: full"},
      {"alert off, already gone",
       alert(false, AlertType::priceAbove, 5),
       "DELETE " + alertPath,
       {404, "{}"},
       std::nullopt,
       ""},
      {"alert on with type none",
       alert(true, AlertType::none, 5),
       "DELETE " + alertPath,
       {200, "{}"},
       std::nullopt,
       ""},
      {"alert on without value",
       alert(true, AlertType::priceAbove, std::nullopt),
       "",
       {},
       std::nullopt,
       "Exception: Failed to update alert settings: Exception: alertValue is required to enable "
       "an alert"},
      {"alert on",
       alert(true, AlertType::volumeChange, 10000),
       "PUT " + alertPath,
       {200, "{}"},
       nlohmann::json{{"alertType", "volumeChange"}, {"alertValue", 10000.0}},
       ""},
      {"alert refused",
       alert(true, AlertType::priceBelow, 450),
       "PUT " + alertPath,
       {422, "nope"},
       std::nullopt,
       "Exception: Failed to update alert settings: Exception: Failed to set alert: nope"},
      {"alert off refused",
       alert(false, AlertType::none, std::nullopt),
       "DELETE " + alertPath,
       {400, "bad"},
       std::nullopt,
       "Exception: Failed to update alert settings: Exception: Failed to disable alert: bad"},
      {"alert on 500",
       alert(true, AlertType::priceAbove, 1),
       "PUT " + alertPath,
       {503, "{}"},
       std::nullopt,
       "app"},
  };
  // A new server and repository for each case keep the recorded requests to that case's own, which
  // the exact count below relies on.
  for (const Case& c : cases) {
    test::ScriptedServer server;
    WatchlistRepository repo(server.client());
    if (!c.route.empty()) server.set(c.route, c.answer);
    auto result = wait<void>([&](auto done) { c.call(repo, done); });
    const auto seen = server.seen();
    if (c.route.empty()) {
      EXPECT_TRUE(seen.empty()) << c.name;
    } else {
      // Asserted, not just expected, since seen[0] is read next. A failure here ends the test, and
      // the remaining cases do not run.
      ASSERT_EQ(seen.size(), 1u) << c.name;
      // The recorded path is still escaped, so the rename case compares "w%201" and not "w 1".
      EXPECT_EQ(seen[0].method + " " + seen[0].path, c.route) << c.name;
      if (c.body) {
        // Both sides are compared as parsed JSON, so key order and spacing do not matter, and a
        // whole number equals the same real: 10000 matches 10000.0.
        EXPECT_EQ(nlohmann::json::parse(seen[0].body), *c.body) << c.name;
      }
    }
    if (c.failure.empty()) {
      // The error is read on failure alone, as a successful Outcome has none to show.
      EXPECT_TRUE(result.ok()) << c.name << ": " << (result.ok() ? "" : textOf(result.error()));
    } else if (c.failure == "app") {
      ASSERT_FALSE(result.ok()) << c.name;
      EXPECT_TRUE(isAppException(result.error())) << c.name;
    } else {
      ASSERT_FALSE(result.ok()) << c.name;
      // The whole text is compared, so the number of wrappings counts: a refused create is wrapped
      // once, a refused favourite twice.
      EXPECT_EQ(textOf(result.error()), c.failure) << c.name;
    }
  }
}

// Gathering reads the lists first and then the items of each. The alertEnabled flag alone decides:
// NICA has a type and a value but is off, so it is left out, while both NABIL items count without
// a type.
TEST(WatchlistRepositoryTest, StockAlertsGatherEveryListsItemsWithTheAlertOn) {
  test::ScriptedServer server;
  WatchlistRepository repo(server.client());
  server.set("GET /api/watchlists",
             {200, R"({"items": [{"id": "w1", "name": "A"}, {"id": "w2", "name": "B"}]})"});
  server.set("GET /api/watchlists/w1/items",
             {200, R"({"items": [{"watchlistId": "w1", "symbol": "NABIL", "alertEnabled": true},
                                 {"watchlistId": "w1", "symbol": "NICA", "alertEnabled": false,
                                  "alertType": "priceAbove", "alertValue": 500}]})",
              150});
  server.set(
      "GET /api/watchlists/w2/items",
      {200, R"({"items": [{"watchlistId": "w2", "symbol": "NABIL", "alertEnabled": true}]})"});
  auto alerts = wait<std::vector<WatchlistItem>>(
      [&](auto done) { repo.getStockAlerts(LifetimeToken::always(), done); });
  ASSERT_EQ(alerts.value().size(), 2u);
  // Results follow the order of the lists. The same symbol in two lists gives two alerts, told
  // apart by their keys.
  EXPECT_EQ(alerts.value()[0].key(), "w1_NABIL");
  EXPECT_EQ(alerts.value()[1].key(), "w2_NABIL");

  // One list that cannot be read fails the whole gathering; the alerts found in w1 are not
  // returned as a partial answer.
  server.set("GET /api/watchlists/w2/items", {409, "conflict"});
  auto failed = wait<std::vector<WatchlistItem>>(
      [&](auto done) { repo.getStockAlerts(LifetimeToken::always(), done); });
  EXPECT_EQ(textOf(failed.error()).rfind("Exception: Failed to fetch stock alerts: ", 0), 0u);
}

}  // namespace
}  // namespace veltaro

// The floor-sheet and bulk-deal reads over HTTP: a reply with a bad status, or a 200 whose body
// is not an object, fails as a plain failure that the notifiers keep in its text form; a failure
// of the client itself reaches them as the app's error of its kind, shown as its sentence.
#include <gtest/gtest.h>

#include <optional>

#include "app/core/errors/app_exception.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/brokers/repositories/bulk_transactions_repository.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Runs a table of cases, and each gets its own server and client. One request goes through the
// repository that matches the path, the callback keeps the error pointer, and the error is then
// checked twice: by the text a notifier would show, and by whether it can be caught as an
// AppException.
TEST(FloorSheetRepository, BadRepliesFailWithThePlainFailuresTextForm) {
  struct Case {
    const char* path;
    int status;
    const char* body;
    std::string error;
    // Left empty for replies that must fail with an exception that is not an AppException, which
    // is the case for 404, 400 and the 200 with a list body.
    std::optional<AppExceptionKind> kind = std::nullopt;
  };
  // The expected text for 500 and 502 comes from the function itself, so rewording the sentence
  // does not break these cases. The other three texts are literals and must match to the letter.
  const std::string serverSentence = appExceptionSentence(AppExceptionKind::server);
  for (const Case& c :
       {Case{"/api/floor-sheet", 404, R"({"message": "none"})",
             "Exception: Floor sheet fetch failed: status=404"},
        Case{"/api/floor-sheet", 200, "[]", "Exception: Floor sheet fetch failed: status=200"},
        Case{"/api/bulk-transactions", 400, "{}",
             "Exception: Bulk transactions fetch failed: status=400"},
        Case{"/api/floor-sheet", 500, "{}", serverSentence, AppExceptionKind::server},
        Case{"/api/bulk-transactions", 502, "{}", serverSentence, AppExceptionKind::server}}) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.status));
    test::LocalHttpServer server;
    // Capturing c by reference holds because the braced list behind the loop outlives each pass,
    // and the server is a local of the pass.
    server.routes().Get(c.path, [&c](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "application/json");
    });
    server.start();
    auto client = std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = server.url("")},
                                                     signedOutTokenSource());
    auto repo = std::make_shared<StockBrokerRepository>(client);
    auto bulk = std::make_shared<BulkTransactionsRepository>(client);
    std::exception_ptr error;
    bool done = false;
    // Compared as std::string, since == on two const char* would compare addresses and not text.
    if (std::string(c.path) == "/api/floor-sheet") {
      repo->fetchFloorSheet(floorSheetQuery(1, "NABIL", {}, std::nullopt), LifetimeToken::always(),
                            [&](Outcome<FloorSheetResult> o) {
                              if (!o.ok()) error = o.error();
                              done = true;
                            });
    } else {
      bulk->fetchBulkTransactions(1, 20, "NABIL", "", LifetimeToken::always(),
                                  [&](Outcome<BulkTransactionsResult> o) {
                                    if (!o.ok()) error = o.error();
                                    done = true;
                                  });
    }
    // The callbacks set done on success too, so a reply that is wrongly accepted ends the wait and
    // is caught by the null check on error, not by a timeout.
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    server.stop();
    ASSERT_TRUE(error);
    EXPECT_EQ(brokerLoadFailureText(error), c.error);
    std::optional<AppExceptionKind> kind;
    try {
      std::rethrow_exception(error);
    } catch (const AppException& e) {
      kind = e.kind();
    } catch (...) {
    }
    // Still empty when the rethrown error landed in catch (...), so comparing the optionals also
    // checks that plain failures are not AppExceptions.
    EXPECT_EQ(kind, c.kind);
  }
}

}  // namespace
}  // namespace veltaro

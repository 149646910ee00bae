// The 52-week list's reader and its five views.
#include "app/features/market/models/nepse_52_week.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <stdexcept>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

TEST(Nepse52Week, ReadsNumbersOfEitherKindAndRefusesWrongKinds) {
  // A date sent as a number is kept as its digits, and a fractional count is cut, not rounded: 2.9
  // gives 2. A null figure reads as absent, the same as a key left out.
  const auto r = parseNepse52WeekResponse(json::parse(R"({
      "asOfDate": 20261217, "count": 2.9,
      "entries": [{"symbol": "NABIL", "ltp": 500, "fiftyTwoWeekHigh": 520.5, "pctFromHigh": null},
                  {"symbol": "HDL", "companyName": "Himalayan"}]})"));
  EXPECT_EQ(r.asOfDate, "20261217");
  EXPECT_EQ(r.count, 2);
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].ltp, std::optional<double>(500));
  EXPECT_EQ(r.entries[0].fiftyTwoWeekHigh, std::optional<double>(520.5));
  EXPECT_EQ(r.entries[0].pctFromHigh, std::nullopt);
  EXPECT_EQ(r.entries[1].companyName, "Himalayan");
  // No top-level key is required: an empty object gives the default response.
  EXPECT_EQ(parseNepse52WeekResponse(json::object()), Nepse52WeekResponse{});
  // In turn: a price sent as text, an entry without a symbol, entries that are not an array, an
  // entry that is not an object, and a count sent as text. One bad entry refuses the whole reply.
  for (const char* bad :
       {R"({"entries": [{"symbol": "A", "ltp": "500"}]})", R"({"entries": [{"ltp": 5}]})",
        R"({"entries": {}})", R"({"entries": [3]})", R"({"count": "2"})"}) {
    EXPECT_THROW(parseNepse52WeekResponse(json::parse(bad)), std::invalid_argument) << bad;
  }
}

TEST(Nepse52Week, ViewsKeepTheBackendsOrder) {
  Nepse52WeekResponse r;
  // The figures sit on the edges of the views. Five percent is still near and 5.01 is not, so C
  // (-5) is near its high and E (-5.01) is not, while E (5) is near its low and F (5.01) is not.
  // C's NaN matches no low view.
  r.entries = {{.symbol = "A",
                .ltp = 100,
                .fiftyTwoWeekHigh = 100,
                .fiftyTwoWeekLow = 50,
                .pctFromHigh = 0,
                .pctFromLow = 100},
               {.symbol = "B",
                .ltp = 52,
                .fiftyTwoWeekHigh = 100,
                .fiftyTwoWeekLow = 52,
                .pctFromHigh = -48,
                .pctFromLow = 0},
               {.symbol = "C",
                .ltp = 96,
                .fiftyTwoWeekHigh = 100,
                .fiftyTwoWeekLow = 0,
                .pctFromHigh = -5,
                .pctFromLow = NAN},
               {.symbol = "D"},
               {.symbol = "E", .pctFromHigh = -5.01, .pctFromLow = 5},
               {.symbol = "F", .pctFromLow = 5.01}};
  // Joining the symbols lets one string comparison check both which entries are kept and their
  // order.
  auto symbols = [&](Nepse52WeekTab tab) {
    std::string out;
    for (const auto& e : Nepse52WeekFilter::filterFor(r, tab)) out += e.symbol;
    return out;
  };
  EXPECT_EQ(symbols(Nepse52WeekTab::all), "ABCDEF");
  EXPECT_EQ(symbols(Nepse52WeekTab::nearHigh), "AC");
  EXPECT_EQ(symbols(Nepse52WeekTab::nearLow), "BE");
  // D, E and F have neither a price nor a high. Two empty optionals compare equal in C++, so the
  // filter must ask for values first or these would be listed too.
  EXPECT_EQ(symbols(Nepse52WeekTab::highEqualsLtp), "A");
  EXPECT_EQ(symbols(Nepse52WeekTab::lowEqualsLtp), "B");  // a low of 0 never counts
}

// What the list's notifier makes of each kind of reply: no list yet is an empty list; a refusal or
// a body that is not an object is an error the page offers Retry for, never an empty list.
TEST(Nepse52WeekNotifier, NotFoundIsEmptyAndARefusalIsAnError) {
  // The server answers on its own thread, so the mutex guards status and body. All three are
  // declared before the server because its handler holds references to them and locals are
  // destroyed in reverse order.
  std::mutex mutex;
  int status = 200;
  std::string body;
  test::LocalHttpServer server;
  server.routes().Get("/api/market/52-week", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    res.status = status;
    res.set_content(body, "application/json");
  });
  server.start();
  ApiClientSettings settings;
  settings.baseUrl = server.url("");
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(client)});
  auto sub = container.listen(nepse52WeekProvider, [](const auto&) {});
  auto answer = [&](int code, std::string text) {
    {
      // The lock ends with this block, before the refresh: held during the wait below, it would
      // block the handler and the reply would never come.
      std::lock_guard lock(mutex);
      status = code;
      body = std::move(text);
    }
    container.notifier(nepse52WeekProvider).refresh();
    // The wait relies on refresh() having put the provider into loading; otherwise the state of
    // the previous reply would be returned.
    EXPECT_TRUE(test::pumpUntil([&] { return !container.read(nepse52WeekProvider).isLoading(); }));
    return container.read(nepse52WeekProvider);
  };
  const auto listed = answer(200, R"({"asOfDate":"2026-12-17","entries":[{"symbol":"NABIL"}]})");
  ASSERT_NE(listed.data(), nullptr);
  EXPECT_EQ(listed.data()->entries.size(), 1u);
  const auto none = answer(404, "{}");
  ASSERT_NE(none.data(), nullptr);
  EXPECT_EQ(*none.data(), Nepse52WeekResponse{});
  // The two errors arise at different points: 503 is refused for its status, while "[1]" comes
  // with a 200 and fails only when its body is read.
  for (const auto& [code, text] : {std::pair<int, std::string>{503, "{}"}, {200, "[1]"}}) {
    const auto refused = answer(code, text);
    ASSERT_TRUE(refused.isError()) << code << text;
    EXPECT_FALSE(refused.errorValue()->message.empty());
  }
}

}  // namespace
}  // namespace veltaro

// The transport refuses an address whose path has a "." or ".." segment, which the HTTP library
// would fold into another path: no feature can reach a path it did not name.
#include "app/core/platform/http/url_path.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <optional>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/http/http_transport.h"
#include "app/core/router/location_codec.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// A dot segment is a whole path segment equal to "." or "..": "A..B", "..." and ".hidden" contain
// dots but pass. Text after "?" or "#" is outside the path, and "%2E%2E" counts as ordinary
// characters because nothing is decoded before the comparison.
TEST(UrlPath, DotSegmentsAreFoundInThePathOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"https://h/api/stocks/../detail", true},
      {"https://h/api/stocks/./detail", true},
      {"https://h/api/stocks/..", true},
      {"https://h/..", true},
      {"/api/./x", true},
      {"https://h/api/stocks/%2E%2E/detail", false},
      {"https://h/api/stocks/%2E/detail", false},
      {"https://h/api/stocks/.../detail", false},
      {"https://h/api/stocks/A..B/detail", false},
      {"https://h/api/stocks/.hidden", false},
      {"https://h/api/x?next=../y", false},
      {"https://h/api/x#../y", false},
      {"https://h", false},
      {"https://h//api//x", false},
  };
  for (const auto& [url, dot] : cases) EXPECT_EQ(urlHasDotSegment(url), dot) << url;
  // The segment encoder never makes one.
  for (const char* value : {".", "..", "../..", "./", "A/B", "NABIL", "A%2F.."}) {
    // The encoded value sits between two slashes, so a ".." left as it was would form a segment of
    // its own and fail here.
    EXPECT_FALSE(urlHasDotSegment("https://h/api/stocks/" + encodePathSegment(value) + "/x"))
        << value;
  }
}

TEST(UrlPath, TheTransportRefusesADotSegmentBeforeConnecting) {
  test::LocalHttpServer server;
  // Atomic because the route handler runs on a server thread while the test body reads the count.
  std::atomic<int> requests{0};
  // The pattern matches any path, so a dotted address that had been folded into another one would
  // still be counted.
  server.routes().Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content("{}", "application/json");
  });
  server.start();
  ApiClientSettings settings;
  settings.baseUrl = server.url("");
  VeltaroApiClient client(settings, signedOutTokenSource());
  for (const char* path : {"/api/stocks/../detail", "/api/stocks/./detail", "/api/stocks/.."}) {
    std::optional<Outcome<HttpResponse>> out;
    Lifetime owner;
    client.get(path, owner.token(), [&](Outcome<HttpResponse> r) { out.emplace(std::move(r)); });
    ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10'000)) << path;
    EXPECT_FALSE(out->ok()) << path;
  }
  // An error alone could also come from a failed exchange; the zero count shows that none of the
  // three requests reached the server.
  EXPECT_EQ(requests.load(), 0);

  // The same transport still sends a path without one.
  std::optional<TransportResult> done;
  // The encoded form must get through. Its 200 and the count of 1 also prove that the server and
  // counter work, which gives the zero above its meaning.
  TransportRequest ok;
  ok.url = server.url("/api/stocks/%2E%2E/detail");
  TransportHandlers handlers;
  handlers.onDone = [&](TransportResult r) { done.emplace(std::move(r)); };
  HttpTransport::shared().send(ok, handlers);
  ASSERT_TRUE(test::pumpUntil([&] { return done.has_value(); }, 10'000));
  EXPECT_FALSE(done->error.has_value());
  EXPECT_EQ(done->status, 200);
  EXPECT_EQ(requests.load(), 1);

  TransportRequest dotted;
  dotted.url = server.url("/api/stocks/../detail");
  // Without the reset, done would still hold the previous result and the wait below would end at
  // once. The handlers can be reused because they capture done by reference.
  done.reset();
  HttpTransport::shared().send(dotted, handlers);
  ASSERT_TRUE(test::pumpUntil([&] { return done.has_value(); }, 10'000));
  ASSERT_TRUE(done->error.has_value());
  // The exact message tells a refusal from a network error, and the count stays at 1.
  EXPECT_EQ(done->error->message, kDotSegmentRefused);
  EXPECT_EQ(requests.load(), 1);
}

}  // namespace
}  // namespace veltaro

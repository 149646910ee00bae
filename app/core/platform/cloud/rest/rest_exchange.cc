/*
 * Carries out one HTTP exchange and reports it as a RestReply, either through the shared transport
 * with a callback or with curl on the calling thread. Both ways end in readBody, so callers see
 * the same JSON and the same refusals whichever they used. They also share a rule that callers
 * build on: when error is set, status is 0.
 */
#include "app/core/platform/cloud/rest/rest_exchange.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "app/core/platform/http/json_depth.h"
#include "app/core/platform/http/url_path.h"
#include "app/core/router/location_codec.h"

namespace veltaro {

namespace {

// Reads the body of a reply that came: the transport's decoding when it made one, else the one
// reply decoder. A body over its caps makes the reply a failure that says why.
void readBody(RestReply& reply, bool decoded, CloudJson json) {
  if (decoded) {
    reply.json = std::move(json);
    return;
  }
  ReplyJson read = decodeReplyJson(reply.body);
  if (!read.refused.empty()) {
    reply.error = TransportError{TransportError::Kind::other, std::move(read.refused)};
    // The status goes too, so a 200 whose body was refused keeps no sign of success. Clearing
    // alone would keep the memory of a large body, hence the shrink.
    reply.status = 0;
    reply.body.clear();
    reply.body.shrink_to_fit();
    return;
  }
  reply.json = std::move(read.value);
}

}  // namespace

void sendRest(RestRequest request, std::function<void(RestReply)> done) {
  TransportRequest t;
  t.method = std::move(request.method);
  t.url = std::move(request.url);
  t.headers = std::move(request.headers);
  // A request without a body names no content type, except for POST and PATCH, which are expected
  // to carry one. A DELETE with an empty body thus goes without.
  if (!request.body.empty() || t.method == "POST" || t.method == "PATCH") {
    t.headers.emplace_back("Content-Type", request.contentType);
  }
  t.body = std::move(request.body);
  t.connectTimeout = std::chrono::seconds(15);
  t.receiveTimeout = std::chrono::seconds(30);
  // Asks the transport to decode the JSON; the result says whether it did, and readBody decodes
  // the raw body if not.
  t.decodeJson = true;
  TransportHandlers handlers;
  handlers.onDone = [done = std::move(done)](TransportResult result) {
    RestReply reply;
    reply.error = std::move(result.error);
    reply.status = reply.error ? 0 : result.status;
    reply.body = std::move(result.body);
    if (!reply.error) readBody(reply, result.jsonDecoded, std::move(result.json));
    done(std::move(reply));
  };
  HttpTransport::shared().send(std::move(t), std::move(handlers));
}

namespace {

struct Collected {
  std::string body;
  bool tooLarge = false;
};

size_t collect(char* data, size_t size, size_t count, void* into) {
  auto* c = static_cast<Collected*>(into);
  // Tested before the append, so the body never grows past the cap: with a cap of 100, 90 bytes
  // held and 20 offered, 110 is too much and the 90 stay as they are.
  if (c->body.size() + size * count > kMaxReplyBytes) {
    c->tooLarge = true;
    return 0;  // stops the transfer: the rest of the body is never read
  }
  c->body.append(data, size * count);
  return size * count;
}

}  // namespace

RestReply sendRestAndWait(const RestRequest& request) {
  // The process-wide set-up runs once, before the first easy handle (the transport does the same).
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  RestReply reply;
  // By default curl folds such segments away, and the request would go to another path than the
  // one given.
  if (urlHasDotSegment(request.url)) {
    reply.error = TransportError{TransportError::Kind::other, kDotSegmentRefused};
    return reply;
  }
  std::unique_ptr<CURL, void (*)(CURL*)> curl(initialised ? curl_easy_init() : nullptr,
                                              curl_easy_cleanup);
  if (!curl) {
    reply.error = TransportError{TransportError::Kind::other, "no HTTP handle"};
    return reply;
  }
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  // Curl keeps only the pointer to this list, so it is freed after the transfer and not before.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for its timeouts, which would not work with transfers on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
  // Less than one byte a second for 30 seconds ends the transfer. There is no limit on the total
  // time, so a long reply that keeps moving is not cut off.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
  if (request.method != "GET") {
    // Curl does not copy the body; request must live until the transfer ends, which the blocking
    // call ensures. The explicit size lets the body contain zero bytes. This option alone would
    // mean POST, and the custom method above replaces that word.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  Collected collected;
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &collected);
  const CURLcode rc = curl_easy_perform(h);
  curl_slist_free_all(headers);
  // Comes before the test of rc: the stop made by collect reaches here as a write error, which
  // would otherwise be reported as a failed connection.
  if (collected.tooLarge) {
    reply.error = TransportError{TransportError::Kind::other, kReplyTooLarge};
    return reply;
  }
  if (rc != CURLE_OK) {
    reply.error =
        TransportError{rc == CURLE_OPERATION_TIMEDOUT ? TransportError::Kind::receiveTimeout
                                                      : TransportError::Kind::connection,
                       curl_easy_strerror(rc)};
    return reply;
  }
  // Curl writes a long here, so an int would not do. A 404 or 500 also arrives on this path, with
  // its body, because curl counts any complete reply as a success.
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);
  reply.body = std::move(collected.body);
  readBody(reply, false, nullptr);
  return reply;
}

std::string withApiKey(const std::string& url, std::string_view apiKey) {
  // An address ending in /a becomes /a?key=K, and one ending in /a?b=1 becomes /a?b=1&key=K.
  const char sep = url.find('?') == std::string::npos ? '?' : '&';
  return url + sep + "key=" + encodeQueryComponent(apiKey);
}

}  // namespace veltaro

#include "app/core/platform/cloud/rest/rest_exchange.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "app/core/router/location_codec.h"

namespace veltaro {

void sendRest(RestRequest request, std::function<void(RestReply)> done) {
  TransportRequest t;
  t.method = std::move(request.method);
  t.url = std::move(request.url);
  t.headers = std::move(request.headers);
  if (!request.body.empty() || t.method == "POST" || t.method == "PATCH") {
    t.headers.emplace_back("Content-Type", request.contentType);
  }
  t.body = std::move(request.body);
  t.connectTimeout = std::chrono::seconds(15);
  t.receiveTimeout = std::chrono::seconds(30);
  t.decodeJson = true;
  TransportHandlers handlers;
  handlers.onDone = [done = std::move(done)](TransportResult result) {
    RestReply reply;
    reply.error = std::move(result.error);
    reply.status = reply.error ? 0 : result.status;
    reply.body = std::move(result.body);
    if (result.jsonDecoded) {
      reply.json = std::move(result.json);
    } else if (!reply.body.empty()) {
      reply.json = CloudJson::parse(reply.body, nullptr, false);
      if (reply.json.is_discarded()) reply.json = nullptr;
    }
    done(std::move(reply));
  };
  HttpTransport::shared().send(std::move(t), std::move(handlers));
}

namespace {

size_t collect(char* data, size_t size, size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

}  // namespace

RestReply sendRestAndWait(const RestRequest& request) {
  // The process-wide set-up runs once, before the first easy handle (the transport does the same).
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  RestReply reply;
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
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
  if (request.method != "GET") {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
  const CURLcode rc = curl_easy_perform(h);
  curl_slist_free_all(headers);
  if (rc != CURLE_OK) {
    reply.error =
        TransportError{rc == CURLE_OPERATION_TIMEDOUT ? TransportError::Kind::receiveTimeout
                                                      : TransportError::Kind::connection,
                       curl_easy_strerror(rc)};
    reply.body.clear();
    return reply;
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);
  reply.json = CloudJson::parse(reply.body, nullptr, false);
  if (reply.json.is_discarded()) reply.json = nullptr;
  return reply;
}

std::string withApiKey(const std::string& url, std::string_view apiKey) {
  const char sep = url.find('?') == std::string::npos ? '?' : '&';
  return url + sep + "key=" + encodeQueryComponent(apiKey);
}

}  // namespace veltaro

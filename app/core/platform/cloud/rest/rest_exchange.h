#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/platform/http/http_transport.h"

namespace veltaro {

// One reply of a hosted cloud service: the HTTP status (0 when no reply came), the decoded JSON
// body (null when the body is not JSON) and the raw body. Every body goes through the one reply
// decoder (`decodeReplyJson`): a body larger than kMaxReplyBytes or nested deeper than
// kMaxJsonDepth is not kept and makes the reply a failure whose message says why.
struct RestReply {
  int status = 0;
  CloudJson json;
  std::string body;
  std::optional<TransportError> error;

  bool ok() const { return !error && status >= 200 && status < 300; }
};

// A request to a hosted cloud service over the app's transport; `done` runs once on the main
// loop. Connection 15 s, silence 30 s at most.
struct RestRequest {
  std::string method = "POST";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType = "application/json";
};
void sendRest(RestRequest request, std::function<void(RestReply)> done);

// The same exchange, waiting for the reply on the calling thread (never the main loop): for the
// reads of a transaction body, which runs on a thread of its own. The same caps, and the same
// refusal of an address with a "." or ".." path segment, as the transport's.
RestReply sendRestAndWait(const RestRequest& request);

// `origin` + `path` + "?key=<apiKey>" with the key encoded.
std::string withApiKey(const std::string& url, std::string_view apiKey);

}  // namespace veltaro

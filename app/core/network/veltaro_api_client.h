#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/http_failure.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/query_parameters.h"
#include "app/core/state/async.h"
#include "app/core/state/connection_state.h"
#include "app/core/state/provider.h"

namespace veltaro {

class HttpTransport;

// The backend's base URL: an origin without a trailing slash.
struct ApiConstant {
  static std::string baseUrl();
};

struct ApiClientSettings {
  std::string baseUrl = ApiConstant::baseUrl();
  std::chrono::milliseconds connectTimeout{30'000};
  std::chrono::milliseconds receiveTimeout{30'000};
  HttpTransport* transport = nullptr;  // null: the shared transport
  // Told of every answered call, of every call that reached no backend and of every read of
  // price data its callers say landed (none: nobody).
  std::weak_ptr<ConnectionMonitor> connection;
};

// The result of a request: the response when its status is accepted (below 500, other than
// 401 and 403), else an HttpFailure whose inner error is the AppException and whose message is
// that exception's sentence.
using HttpCallback = std::function<void(Outcome<HttpResponse>)>;

// The one client of the product's REST backend: base URL, JSON headers, time-outs, the bearer
// token (refreshed and retried once after a 401) and errors mapped to AppException. Callbacks run
// on the main loop and are dropped when `owner` has died by then. A request path is relative to
// the base URL and starts with one "/"; a path that could name another host (an absolute URL,
// "//host", "@host") fails as `unknown` without being sent, so the token never leaves the backend.
class VeltaroApiClient {
 public:
  VeltaroApiClient(ApiClientSettings settings, std::shared_ptr<IdTokenSource> tokens);
  // Cancels every request still running; their callbacks never run.
  ~VeltaroApiClient();
  VeltaroApiClient(const VeltaroApiClient&) = delete;
  VeltaroApiClient& operator=(const VeltaroApiClient&) = delete;

  const std::string& baseUrl() const;

  void get(const std::string& path, LifetimeToken owner, HttpCallback done,
           QueryParameters query = {});
  void post(const std::string& path, nlohmann::json body, LifetimeToken owner, HttpCallback done,
            QueryParameters query = {});
  void put(const std::string& path, nlohmann::json body, LifetimeToken owner, HttpCallback done,
           QueryParameters query = {});
  // A body whose keys go out in the order it holds them.
  void put(const std::string& path, const nlohmann::ordered_json& body, LifetimeToken owner,
           HttpCallback done, QueryParameters query = {});
  void patch(const std::string& path, nlohmann::json body, LifetimeToken owner, HttpCallback done,
             QueryParameters query = {});
  void del(const std::string& path, LifetimeToken owner, HttpCallback done,
           QueryParameters query = {});
  void send(HttpRequest request, LifetimeToken owner, HttpCallback done);

  // Called by the readers of price data (the stock list, the market summary, the index lists)
  // once a read has landed: the connection's "Last update" moves to now. Any other answer shows
  // only that the backend is there.
  void pricesRefreshed() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// The app's one REST client, kept alive for the life of the container.
extern const Provider<std::shared_ptr<VeltaroApiClient>> veltaroApiClientProvider;

}  // namespace veltaro

#include "app/core/network/veltaro_api_client.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "app/core/app_identity.h"
#include "app/core/errors/app_exception.h"
#include "app/core/network/sse_parser.h"
#include "app/core/platform/http/http_transport.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

constexpr const char* kAuthRetried = "__auth_retried";

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

void setHeader(std::map<std::string, std::string>& headers, const std::string& name,
               std::string value) {
  for (auto it = headers.begin(); it != headers.end();) {
    it = sameName(it->first, name) ? headers.erase(it) : std::next(it);
  }
  headers[name] = std::move(value);
}

bool isAccepted(int status) {
  return status > 0 && status < 500 && status != 401 && status != 403;
}

using Next = std::function<void(HttpFailure)>;
using Resolve = std::function<void(HttpResponse)>;

}  // namespace

std::string ApiConstant::baseUrl() {
  std::string url = backendBaseUrl();
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

struct VeltaroApiClient::Core : std::enable_shared_from_this<Core> {
  ApiClientSettings settings;
  std::shared_ptr<IdTokenSource> tokens;
  HttpTransport* transport = nullptr;
  std::set<HttpTransport::RequestId> inFlight;
  // Set when the client is destroyed: work still waiting on a token stops there.
  bool closed = false;

  // Runs a request through both interceptors; `done` gets the response or the mapped failure.
  void request(HttpRequest request, std::function<void(Outcome<HttpResponse>)> done) {
    if (!isBackendPath(request.path)) {
      // The bearer token only ever goes to the backend: a path naming another host is refused
      // before the token is read.
      auto refused = std::make_shared<HttpRequest>(std::move(request));
      postToMainLoop([self = shared_from_this(), refused, done] {
        if (self->closed) return;
        safeErrorOnError(
            HttpFailure(
                *refused, std::nullopt, HttpFailureType::unknown,
                std::make_exception_ptr(std::invalid_argument(
                    "request paths are relative to the backend; absolute URLs are refused")),
                "absolute URL refused"),
            [done](HttpFailure mapped) {
              done(Outcome<HttpResponse>::failure(std::make_exception_ptr(std::move(mapped))));
            });
      });
      return;
    }
    authOnRequest(std::move(request), [self = shared_from_this(), done](HttpRequest r) {
      self->dispatch(
          std::move(r),
          [self, done](HttpResponse response) {
            done(Outcome<HttpResponse>::success(std::move(response)));
          },
          [self, done](HttpFailure failure) { self->onError(std::move(failure), done); });
    });
  }

  void onError(HttpFailure failure, std::function<void(Outcome<HttpResponse>)> done) {
    auto self = shared_from_this();
    authOnError(
        std::move(failure),
        [done](HttpResponse response) {
          done(Outcome<HttpResponse>::success(std::move(response)));
        },
        [self, done](HttpFailure passed) {
          safeErrorOnError(std::move(passed), [done](HttpFailure mapped) {
            done(Outcome<HttpResponse>::failure(std::make_exception_ptr(std::move(mapped))));
          });
        });
  }

  // Bearer token, request step: the current token (no forced refresh); no user, no header.
  void authOnRequest(HttpRequest request, std::function<void(HttpRequest)> next) {
    std::weak_ptr<Core> weak = weak_from_this();
    auto boxed = std::make_shared<HttpRequest>(std::move(request));
    tokens->getIdToken(false, [weak, boxed, next](std::optional<std::string> token) {
      auto self = weak.lock();
      if (!self || self->closed) return;
      if (token && !token->empty()) setHeader(boxed->headers, "Authorization", "Bearer " + *token);
      next(std::move(*boxed));
    });
  }

  // Bearer token, error step: after a 401, refresh the token once and send the request again;
  // when that fails in any way, the first failure goes on.
  void authOnError(HttpFailure failure, Resolve resolve, Next next) {
    const auto& extra = failure.request().extra;
    bool retried = extra.is_object() && extra.contains(kAuthRetried) &&
                   extra[kAuthRetried].is_boolean() && extra[kAuthRetried].get<bool>();
    if (!failure.response() || failure.response()->statusCode != 401 || retried) {
      next(std::move(failure));
      return;
    }
    std::weak_ptr<Core> weak = weak_from_this();
    auto first = std::make_shared<HttpFailure>(std::move(failure));
    tokens->getIdToken(true, [weak, first, resolve, next](std::optional<std::string> token) {
      auto self = weak.lock();
      if (!self || self->closed) return;
      if (!token || token->empty()) {
        next(std::move(*first));
        return;
      }
      HttpRequest retry = first->request();
      setHeader(retry.headers, "Authorization", "Bearer " + *token);
      if (!retry.extra.is_object()) retry.extra = nlohmann::json::object();
      retry.extra[kAuthRetried] = true;
      self->request(std::move(retry), [first, resolve, next](Outcome<HttpResponse> outcome) {
        if (outcome.ok()) {
          resolve(std::move(outcome).value());
        } else {
          next(std::move(*first));
        }
      });
    });
  }

  // Error step: every failure carries its AppException and that exception's sentence.
  static void safeErrorOnError(HttpFailure failure, Next next) {
    AppException mapped = AppException::fromHttpError(failure);
    next(HttpFailure(failure.request(), failure.response(), failure.type(),
                     std::make_exception_ptr(mapped), mapped.message()));
  }

  // A path below the backend's origin: it starts with one "/" and names no other host.
  static bool isBackendPath(const std::string& path) {
    return path.size() >= 1 && path[0] == '/' && (path.size() == 1 || path[1] != '/') &&
           path.find('\\') == std::string::npos;
  }

  std::string urlOf(const HttpRequest& r) const {
    return withQuery(settings.baseUrl + r.path, r.queryParameters);
  }

  void dispatch(HttpRequest request, Resolve resolve, Next reject) {
    if (closed) return;
    TransportRequest t;
    t.method = httpMethodName(request.method);
    t.url = urlOf(request);
    std::map<std::string, std::string> headers = {{"Accept", "application/json"},
                                                  {"Content-Type", "application/json"}};
    for (const auto& [k, v] : request.headers) setHeader(headers, k, v);
    t.headers.assign(headers.begin(), headers.end());
    if (request.bodyText) {
      t.body = *request.bodyText;
    } else if (request.body) {
      t.body = request.body->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    t.connectTimeout = settings.connectTimeout;
    t.receiveTimeout = settings.receiveTimeout;
    t.followRedirects = request.method == HttpMethod::get;
    t.decodeJson = true;
    std::weak_ptr<Core> weak = weak_from_this();
    auto id = std::make_shared<HttpTransport::RequestId>(0);
    auto boxed = std::make_shared<HttpRequest>(std::move(request));
    TransportHandlers handlers;
    handlers.onDone = [weak, id, boxed, resolve, reject](TransportResult result) {
      auto self = weak.lock();
      if (!self || self->closed) return;
      self->inFlight.erase(*id);
      if (result.error) {
        reject(failureOf(*boxed, *result.error));
        return;
      }
      HttpResponse response;
      response.statusCode = result.status;
      response.headers = std::move(result.headers);
      response.data = result.jsonDecoded ? std::move(result.json)
                                         : nlohmann::json(decodeUtf8Lossy(result.body));
      response.text = std::move(result.body);
      if (isAccepted(response.statusCode)) {
        resolve(std::move(response));
      } else {
        reject(HttpFailure(*boxed, std::move(response), HttpFailureType::badResponse, nullptr,
                           "The request failed with status " + std::to_string(result.status)));
      }
    };
    *id = transport->send(std::move(t), std::move(handlers));
    inFlight.insert(*id);
  }

  static HttpFailure failureOf(const HttpRequest& request, const TransportError& e) {
    switch (e.kind) {
      case TransportError::Kind::connectTimeout:
        return HttpFailure(request, std::nullopt, HttpFailureType::connectionTimeout, nullptr,
                           e.message);
      case TransportError::Kind::receiveTimeout:
        return HttpFailure(request, std::nullopt, HttpFailureType::receiveTimeout, nullptr,
                           e.message);
      case TransportError::Kind::badCertificate:
        return HttpFailure(request, std::nullopt, HttpFailureType::badCertificate, nullptr,
                           e.message);
      case TransportError::Kind::connection:
        return HttpFailure(request, std::nullopt, HttpFailureType::connectionError,
                           std::make_exception_ptr(SocketException(e.message)), e.message);
      case TransportError::Kind::other:
        break;
    }
    return HttpFailure(request, std::nullopt, HttpFailureType::unknown,
                       std::make_exception_ptr(std::runtime_error(e.message)), e.message);
  }
};

VeltaroApiClient::VeltaroApiClient(ApiClientSettings settings,
                                   std::shared_ptr<IdTokenSource> tokens)
    : core_(std::make_shared<Core>()) {
  while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
  core_->transport = settings.transport ? settings.transport : &HttpTransport::shared();
  core_->settings = std::move(settings);
  core_->tokens = tokens ? std::move(tokens) : signedOutTokenSource();
}

VeltaroApiClient::~VeltaroApiClient() {
  core_->closed = true;
  for (auto id : core_->inFlight) core_->transport->cancel(id);
}

const std::string& VeltaroApiClient::baseUrl() const {
  return core_->settings.baseUrl;
}

namespace {
// Whether a failed call reached no backend: no reply at all, for want of a connection.
bool reachedNoBackend(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpFailure& f) {
    if (f.response()) return false;
    return f.type() == HttpFailureType::connectionError ||
           f.type() == HttpFailureType::connectionTimeout ||
           f.type() == HttpFailureType::receiveTimeout || f.type() == HttpFailureType::sendTimeout;
  } catch (...) {
  }
  return false;
}
}  // namespace

void VeltaroApiClient::send(HttpRequest request, LifetimeToken owner, HttpCallback done) {
  auto sent = std::make_shared<const HttpRequest>(request);
  core_->request(std::move(request), [connection = core_->settings.connection,
                                      owner = std::move(owner), done = std::move(done),
                                      sent](Outcome<HttpResponse> o) {
    // Whoever asked, the answer says whether the backend is there.
    if (auto monitor = connection.lock()) {
      if (o.ok()) {
        monitor->backendAnswered();
      } else if (reachedNoBackend(o.error())) {
        monitor->refreshUnreachable();
      }
    }
    if (!owner.alive()) return;
    // The edge of every reply handler: a reply that its reader could not take (a value of the
    // wrong kind, a missing member) reaches the caller as a failed reply, never as an exception
    // through the main loop.
    const bool answered = o.ok();
    const int status = answered ? o.value().statusCode : 0;
    try {
      done(std::move(o));
    } catch (const std::exception& e) {
      AppLogger::e(std::string("VeltaroApiClient: the reply to ") + sent->path +
                   " did not read: " + e.what());
      if (!answered || !owner.alive()) return;
      HttpFailure unread(*sent, std::nullopt, HttpFailureType::badResponse,
                         std::make_exception_ptr(AppException(AppExceptionKind::server, status)),
                         appExceptionSentence(AppExceptionKind::server));
      try {
        done(Outcome<HttpResponse>::failure(std::make_exception_ptr(std::move(unread))));
      } catch (const std::exception& again) {
        AppLogger::e(std::string("VeltaroApiClient: the failure of ") + sent->path +
                     " did not read either: " + again.what());
      }
    }
  });
}

void VeltaroApiClient::pricesRefreshed() const {
  if (auto monitor = core_->settings.connection.lock()) monitor->pricesRefreshed();
}

namespace {
HttpRequest makeRequest(HttpMethod method, const std::string& path,
                        std::optional<nlohmann::json> body, QueryParameters query) {
  HttpRequest r;
  r.method = method;
  r.path = path;
  r.body = std::move(body);
  r.queryParameters = std::move(query);
  return r;
}
}  // namespace

void VeltaroApiClient::get(const std::string& path, LifetimeToken owner, HttpCallback done,
                           QueryParameters query) {
  send(makeRequest(HttpMethod::get, path, std::nullopt, std::move(query)), std::move(owner),
       std::move(done));
}
void VeltaroApiClient::post(const std::string& path, nlohmann::json body, LifetimeToken owner,
                            HttpCallback done, QueryParameters query) {
  send(makeRequest(HttpMethod::post, path, std::move(body), std::move(query)), std::move(owner),
       std::move(done));
}
void VeltaroApiClient::put(const std::string& path, nlohmann::json body, LifetimeToken owner,
                           HttpCallback done, QueryParameters query) {
  send(makeRequest(HttpMethod::put, path, std::move(body), std::move(query)), std::move(owner),
       std::move(done));
}
void VeltaroApiClient::put(const std::string& path, const nlohmann::ordered_json& body,
                           LifetimeToken owner, HttpCallback done, QueryParameters query) {
  HttpRequest request = makeRequest(HttpMethod::put, path, nlohmann::json(body), std::move(query));
  request.bodyText = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  send(std::move(request), std::move(owner), std::move(done));
}
void VeltaroApiClient::patch(const std::string& path, nlohmann::json body, LifetimeToken owner,
                             HttpCallback done, QueryParameters query) {
  send(makeRequest(HttpMethod::patch, path, std::move(body), std::move(query)), std::move(owner),
       std::move(done));
}
void VeltaroApiClient::del(const std::string& path, LifetimeToken owner, HttpCallback done,
                           QueryParameters query) {
  send(makeRequest(HttpMethod::del, path, std::nullopt, std::move(query)), std::move(owner),
       std::move(done));
}

const Provider<std::shared_ptr<VeltaroApiClient>> veltaroApiClientProvider(
    "veltaroApiClientProvider", [](Ref& ref) {
      return std::make_shared<VeltaroApiClient>(
          ApiClientSettings{.connection = ref.notifier(connectionStateProvider).monitor()},
          ref.read(idTokenSourceProvider));
    });

}  // namespace veltaro

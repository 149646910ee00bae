#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/query_parameters.h"

namespace veltaro {

enum class HttpMethod { get, post, put, patch, del };

const char* httpMethodName(HttpMethod method);

// One request of the HTTP client. `path` is relative to the client's base URL unless it is a
// full http(s) address.
struct HttpRequest {
  HttpMethod method = HttpMethod::get;
  std::string path;
  QueryParameters queryParameters;
  std::optional<nlohmann::json> body;
  // The body written out by the caller, sent in place of `body`'s own writing (which sorts the
  // keys): a body whose keys go out in a given order.
  std::optional<std::string> bodyText;
  // Header names as sent; lookups by the client ignore case.
  std::map<std::string, std::string> headers;
  // Per-request flags read by the interceptors (an object).
  nlohmann::json extra = nlohmann::json::object();
};

// A reply that arrived with a status.
struct HttpResponse {
  int statusCode = 0;
  // Header names in lower case.
  std::map<std::string, std::string> headers;
  // The body as received.
  std::string text;
  // The body decoded from JSON when the reply is JSON, else the text as a JSON string.
  nlohmann::json data;
};

enum class HttpFailureType {
  connectionTimeout,
  sendTimeout,
  receiveTimeout,
  badCertificate,
  badResponse,
  cancel,
  connectionError,
  unknown,
};

// A failed request of the HTTP client: no reply, or a reply whose status is not accepted.
class HttpFailure : public std::exception {
 public:
  HttpFailure(HttpRequest request, std::optional<HttpResponse> response, HttpFailureType type,
              std::exception_ptr error = nullptr, std::string message = {})
      : request_(std::move(request)),
        response_(std::move(response)),
        type_(type),
        error_(std::move(error)),
        message_(std::move(message)) {}

  const HttpRequest& request() const { return request_; }
  const std::optional<HttpResponse>& response() const { return response_; }
  HttpFailureType type() const { return type_; }
  // The inner error, if any (after the client's error mapping: the AppException).
  const std::exception_ptr& error() const { return error_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  HttpRequest request_;
  std::optional<HttpResponse> response_;
  HttpFailureType type_;
  std::exception_ptr error_;
  std::string message_;
};

}  // namespace veltaro

#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

// One HTTP exchange as the transport sees it.
struct TransportRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Longest wait for the connection to open; zero leaves the system's limit.
  std::chrono::milliseconds connectTimeout{0};
  // Longest silence (no byte received) once connected; zero for none.
  std::chrono::milliseconds receiveTimeout{0};
  // Follow up to five redirects (http and https only).
  bool followRedirects = false;
  // Decode a JSON body on the IO thread into `TransportResult::json` (within the caps of
  // `decodeReplyJson`).
  bool decodeJson = false;
  // A streamed body read on the IO thread: called with each chunk as it arrives, in order; what
  // it returns is handed to `TransportHandlers::onRead` (nothing when it returns no value). It
  // lives on the IO thread from `send` on and is dropped there.
  std::function<std::any(std::string_view chunk)> readChunk;
};

struct TransportError {
  enum class Kind { connectTimeout, receiveTimeout, badCertificate, connection, other };
  Kind kind = Kind::other;
  std::string message;
};

struct TransportResult {
  // Set when no complete reply arrived.
  std::optional<TransportError> error;
  int status = 0;
  // Names in lower case; a repeated header keeps its last value.
  std::map<std::string, std::string> headers;
  // The whole body, unless the request was read as a stream. A whole body larger than
  // kMaxReplyBytes stops the transfer and fails it (`kReplyTooLarge`).
  std::string body;
  // With `decodeJson`, the decoded body when the reply says it is JSON and decodes; else null.
  nlohmann::json json;
  bool jsonDecoded = false;
};

// Handlers run on the main loop, in order: head, data chunks, done. With `onData` set the body
// is handed over as it arrives and `TransportResult::body` stays empty; with `onRead` (and the
// request's `readChunk`) what the IO thread read of it is handed over instead.
struct TransportHandlers {
  std::function<void(int status, const std::map<std::string, std::string>& headers)> onHead;
  std::function<void(std::string_view chunk)> onData;
  std::function<void(std::any& read)> onRead;
  std::function<void(TransportResult result)> onDone;
};

// libcurl's multi interface driven by one IO thread. An address whose path holds a "." or ".."
// segment is refused without a connection (`urlHasDotSegment`). Requests are started and cancelled
// from the main loop; their handlers are called back on the main loop. The IO thread and the
// main loop share only the hand-over queues, under their lock.
class HttpTransport {
 public:
  using RequestId = std::uint64_t;

  // The process-wide transport.
  static HttpTransport& shared();

  HttpTransport();
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Main loop only.
  RequestId send(TransportRequest request, TransportHandlers handlers);
  // Main loop only. No handler of the request runs after this returns.
  void cancel(RequestId id);

  struct Event;  // private to the implementation
  void drainEvents();

 private:
  struct Io;

  std::unordered_map<RequestId, std::shared_ptr<TransportHandlers>> handlers_;
  RequestId nextId_ = 1;
  std::unique_ptr<Io> io_;
};

}  // namespace veltaro

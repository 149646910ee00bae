/*
 * Runs HTTP requests with libcurl on one IO thread and delivers their results on the main loop.
 * send and cancel queue commands; the IO thread's run loop applies them, drives the transfers and
 * enforces silence limits. Curl's callbacks and finish post events to the Mailbox, and drainEvents
 * hands them to the handlers kept by request id. The handler table belongs to the main loop and
 * the transfer table to the IO thread, so only the two queues need locks. A whole reply arrives as
 * one done event; a stream sends head and chunk events before it.
 */
#include "app/core/platform/http/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>

#include "app/core/platform/http/json_depth.h"
#include "app/core/platform/http/url_path.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

using Clock = std::chrono::steady_clock;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 can be as plain char.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Line ends are stripped at the back only, which is enough to turn the bare "\r\n" that closes a
// header block into an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

// One step of a request on its way to the main loop; type says which fields count. head uses
// status and headers, data the raw bytes, read the value made by readChunk, done the result.
// Events are allocated on the IO side and freed by drainEvents, or by ~Io if they were not
// drained.
struct HttpTransport::Event {
  enum class Type { head, data, read, done };
  Type type = Type::done;
  RequestId id = 0;
  int status = 0;
  std::map<std::string, std::string> headers;
  std::string data;
  TransportResult result;
  std::any read;
};

// The hand-over queue from the IO thread to the main loop. Shared with the posted drain, so a
// drain that runs after the transport is gone finds `owner` null and does nothing.
struct Mailbox {
  // Guards events and drainPosted, which both threads touch.
  std::mutex mutex;
  std::deque<HttpTransport::Event*> events;  // owned
  bool drainPosted = false;
  HttpTransport* owner = nullptr;  // main loop only
};

struct HttpTransport::Io {
  // State of one running request. Curl holds raw pointers to it and to its error buffer, so it
  // lives on the heap at a fixed address until its easy handle is cleaned up.
  struct Transfer {
    RequestId id = 0;
    Io* io = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    bool streaming = false;
    bool decodeJson = false;
    std::function<std::any(std::string_view)> readChunk;
    std::string body;
    int status = 0;
    std::map<std::string, std::string> headers;
    bool headSent = false;
    bool connected = false;
    // Set when a whole body grew past kMaxReplyBytes and the transfer was stopped.
    bool tooLarge = false;
    Clock::time_point lastActivity;
    std::chrono::milliseconds receiveTimeout{0};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
      // The handle goes first, since it still refers to the header list.
      if (easy) curl_easy_cleanup(easy);
      if (headerList) curl_slist_free_all(headerList);
    }
  };

  struct Command {
    RequestId id = 0;
    std::optional<TransportRequest> start;  // none: cancel
    bool streaming = false;
  };

  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
  std::mutex commandMutex;
  std::deque<Command> commands;
  std::atomic<bool> stopping{false};
  CURLM* multi = nullptr;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers;  // IO thread only
  std::thread thread;

  Io() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The multi handle must exist before the thread starts, because run uses it at once.
    multi = curl_multi_init();
    thread = std::thread([this] { run(); });
  }

  ~Io() {
    // The flag is set before the wake-up, so the loop sees it when its poll returns. After the
    // join this thread may touch the transfers; they leave the multi handle before either is
    // cleaned up.
    stopping = true;
    curl_multi_wakeup(multi);
    thread.join();
    for (auto& [id, t] : transfers) curl_multi_remove_handle(multi, t->easy);
    transfers.clear();
    curl_multi_cleanup(multi);
    std::lock_guard lock(mailbox->mutex);
    for (auto* e : mailbox->events) delete e;
    mailbox->events.clear();
  }

  void enqueue(Command command) {
    {
      std::lock_guard lock(commandMutex);
      commands.push_back(std::move(command));
    }
    // Ends the loop's poll early, so the command does not wait out the sleep. curl_multi_wakeup
    // may be called from another thread, unlike the other multi calls.
    curl_multi_wakeup(multi);
  }

  void post(Event* event) {
    bool needPost = false;
    {
      std::lock_guard lock(mailbox->mutex);
      mailbox->events.push_back(event);
      // One posted drain serves all events queued before it runs: three quick posts make one
      // main-loop task. The flag changes under the same lock as the queue, so no event is left
      // without a drain to come.
      if (!mailbox->drainPosted) needPost = mailbox->drainPosted = true;
    }
    if (needPost) {
      postToMainLoop([box = mailbox] {
        if (box->owner) box->owner->drainEvents();
      });
    }
  }

  static size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(buffer, n);
    t->lastActivity = Clock::now();
    // A status line opens a new header block, as after a redirect or an interim reply, so the
    // headers of the block before are dropped. For "HTTP/1.1 200 OK" the three characters after
    // the first space give 200.
    if (line.rfind("HTTP/", 0) == 0) {
      auto space = line.find(' ');
      t->status = space == std::string_view::npos
                      ? 0
                      : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
      t->headers.clear();
    } else if (trim(line).empty()) {
      // A blank line ends the block. Interim 1xx replies are passed over, and headSent keeps a
      // stream to one head event, even if trailers follow the body.
      if (t->streaming && t->status >= 200 && !t->headSent) {
        t->headSent = true;
        auto* e = new Event{Event::Type::head, t->id, t->status, t->headers, {}, {}};
        t->io->post(e);
      }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      // Lower-cased names let finish look up "content-type" whatever case the server sent. A
      // repeated header keeps its last value.
      t->headers[lower(trim(line.substr(0, colon)))] = std::string(trim(line.substr(colon + 1)));
    }
    return n;
  }

  static size_t onBody(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    t->lastActivity = Clock::now();
    // readChunk runs here on the IO thread, not on the main loop, so it must not touch main-loop
    // state. An empty result means this chunk produced nothing to deliver, and no event is posted.
    if (t->streaming && t->readChunk) {
      std::any read;
      try {
        read = t->readChunk(std::string_view(buffer, n));
      } catch (...) {
        return 0;  // fails the transfer: nothing may unwind through libcurl
      }
      if (read.has_value()) {
        auto* e = new Event{Event::Type::read, t->id, 0, {}, {}, {}, std::move(read)};
        t->io->post(e);
      }
    } else if (t->streaming) {
      auto* e = new Event{Event::Type::data, t->id, 0, {}, std::string(buffer, n), {}};
      t->io->post(e);
    } else {
      // Checked before appending, so the buffer does not grow past the limit. Curl passes on
      // decompressed bytes, so the limit holds for the unpacked size.
      if (t->body.size() + n > kMaxReplyBytes) {
        t->tooLarge = true;
        t->body.clear();
        t->body.shrink_to_fit();
        return 0;  // stops the transfer: the rest of the body is never read
      }
      t->body.append(buffer, n);
    }
    return n;
  }

  // Curl calls this once a connection is ready and the request is about to go out. From then on
  // the silence limit applies, and a timeout counts as a receive timeout.
  static int onConnected(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
  }

  void start(RequestId id, TransportRequest r, bool streaming) {
    if (urlHasDotSegment(r.url)) {
      // Refused before any connection: the address would reach another path than it names.
      auto* e = new Event;
      e->type = Event::Type::done;
      e->id = id;
      e->result.error = TransportError{TransportError::Kind::other, kDotSegmentRefused};
      // No transfer exists for this id, but the caller still gets its onDone, through the main
      // loop like other results.
      post(e);
      return;
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->io = this;
    t->streaming = streaming;
    t->decodeJson = r.decodeJson;
    t->readChunk = std::move(r.readChunk);
    t->receiveTimeout = r.receiveTimeout;
    t->lastActivity = Clock::now();
    CURL* e = t->easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Keeps curl from using signals for timeouts, which would be unsafe in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Io::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Io::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Io::onConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    // Compressed bodies for whole replies only: a compressor on the server would hold back the
    // chunks of a stream.
    if (!streaming) curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (r.connectTimeout.count() > 0) {
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout.count()));
    }
    if (r.followRedirects) {
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
      curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    if (r.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      if (r.method == "POST" || !r.body.empty()) {
        // The size must be set before COPYPOSTFIELDS, or curl would measure the body as a C string
        // and cut it at the first zero byte. Curl copies the body because r ends with this
        // function.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
      }
      // Replaces only the method word: a PUT with a body is sent like a POST named PUT, and a
      // DELETE without one like a GET named DELETE.
      if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    for (const auto& [name, value] : r.headers) {
      t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    }
    // A header name with no value removes curl's own "Expect: 100-continue", which could delay
    // larger uploads while curl waits for the server's go-ahead.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    transfers.emplace(id, std::move(t));
    curl_multi_add_handle(multi, e);
  }

  void finish(Transfer& t, std::optional<TransportError> error) {
    auto* e = new Event;
    e->type = Event::Type::done;
    e->id = t.id;
    TransportResult& r = e->result;
    r.error = std::move(error);
    // Status, headers and body are filled in for completed transfers only; with an error they keep
    // their defaults. An HTTP 404 is a completed transfer here, with status 404 and no error.
    if (!r.error) {
      long code = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
      r.status = static_cast<int>(code);
      r.headers = std::move(t.headers);
      r.body = std::move(t.body);
      if (t.decodeJson) {
        auto type = r.headers.find("content-type");
        // A substring test, so "application/json; charset=utf-8" and "application/problem+json"
        // both match.
        if (type != r.headers.end() && lower(type->second).find("json") != std::string::npos) {
          ReplyJson decoded = decodeReplyJson(r.body);
          r.json = std::move(decoded.value);
          r.jsonDecoded = decoded.decoded;
        }
      }
    }
    post(e);
  }

  TransportError errorOf(const Transfer& t, CURLcode code) {
    // Comes first because stopping in onBody reaches curl as a plain write error, which would hide
    // the real reason.
    if (t.tooLarge) return TransportError{TransportError::Kind::other, kReplyTooLarge};
    TransportError err;
    err.message = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    switch (code) {
      case CURLE_OPERATION_TIMEDOUT:
        // Curl has one code for both timeouts; the connected flag tells them apart.
        err.kind = t.connected ? TransportError::Kind::receiveTimeout
                               : TransportError::Kind::connectTimeout;
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_ISSUER_ERROR:
      case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        err.kind = TransportError::Kind::badCertificate;
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
      case CURLE_COULDNT_CONNECT:
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_PARTIAL_FILE:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_HTTP2:
      case CURLE_HTTP2_STREAM:
        err.kind = TransportError::Kind::connection;
        break;
      default:
        err.kind = TransportError::Kind::other;
        break;
    }
    return err;
  }

  void remove(RequestId id) {
    auto it = transfers.find(id);
    // A cancel may arrive after the transfer finished and was removed; then there is nothing to
    // do.
    if (it == transfers.end()) return;
    curl_multi_remove_handle(multi, it->second->easy);
    transfers.erase(it);
  }

  void run() {
    while (!stopping) {
      std::deque<Command> batch;
      {
        std::lock_guard lock(commandMutex);
        // Taking the whole queue keeps the lock short. Commands run in order, so a start and its
        // cancel in one batch leave nothing for curl_multi_perform to send.
        batch.swap(commands);
      }
      for (auto& c : batch) {
        if (c.start) {
          start(c.id, std::move(*c.start), c.streaming);
        } else {
          remove(c.id);
        }
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Copied now, because the message is no longer valid once remove takes the handle out.
        // finish must also precede remove, which destroys the transfer.
        CURLcode code = msg->data.result;
        if (code == CURLE_OK) {
          finish(*t, std::nullopt);
        } else {
          finish(*t, errorOf(*t, code));
        }
        remove(t->id);
      }
      // Silence limits, measured from the connection or the last byte received. A connected
      // transfer is checked when its limit falls due (any byte wakes the loop and moves it on), one
      // still connecting every 50 ms, so a quiet stream costs no wake-ups between its events.
      auto now = Clock::now();
      // The longest sleep when no limit is nearer. With a 30000 ms limit and the last byte 29400
      // ms ago, due is 600 and the wait drops to 600 ms. Rounding up avoids waking just before the
      // limit, and the 1 ms floor avoids spinning.
      auto wait = std::chrono::milliseconds(1000);
      std::vector<RequestId> silent;
      for (auto& [id, t] : transfers) {
        if (t->receiveTimeout.count() <= 0) continue;
        if (!t->connected) {
          wait = std::min(wait, std::chrono::milliseconds(50));
        } else if (now >= t->lastActivity + t->receiveTimeout) {
          silent.push_back(id);
        } else {
          const auto due = std::chrono::ceil<std::chrono::milliseconds>(t->lastActivity +
                                                                        t->receiveTimeout - now);
          wait = std::min(wait, std::max(due, std::chrono::milliseconds(1)));
        }
      }
      // Handled after the scan, since remove erases from the map the loop above walks.
      for (RequestId id : silent) {
        auto& t = *transfers[id];
        finish(t, TransportError{
                      TransportError::Kind::receiveTimeout,
                      "no data received for " + std::to_string(t.receiveTimeout.count()) + " ms"});
        remove(id);
      }
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
  }
};

HttpTransport& HttpTransport::shared() {
  static HttpTransport transport;
  return transport;
}

HttpTransport::HttpTransport() : io_(std::make_unique<Io>()) {
  io_->mailbox->owner = this;
}

HttpTransport::~HttpTransport() {
  // Drains run on the main loop, so clearing owner there stops those already posted. reset makes
  // io_ null before it destroys Io, so the checks in send and cancel already hold while Io is torn
  // down.
  io_->mailbox->owner = nullptr;
  io_.reset();
  // The handlers still waiting may own clients that cancel their own requests as they go (a
  // repository's last reference held by a callback): they are let go of from a table of their
  // own, so such a cancel finds none in the transport's.
  auto waiting = std::move(handlers_);
  handlers_.clear();
  waiting.clear();
}

HttpTransport::RequestId HttpTransport::send(TransportRequest request, TransportHandlers handlers) {
  RequestId id = nextId_++;
  // While the transport ends (the IO side is gone first), a request sent goes nowhere.
  if (!io_) return id;
  // A chunk handler is what makes a request a stream; without one the body is gathered and
  // delivered in onDone.
  bool streaming = handlers.onData || handlers.onRead;
  handlers_.emplace(id, std::make_shared<TransportHandlers>(std::move(handlers)));
  io_->enqueue(Io::Command{id, std::move(request), streaming});
  return id;
}

void HttpTransport::cancel(RequestId id) {
  // While the transport ends, what its IO side frees may cancel other requests.
  if (handlers_.erase(id) == 0 || !io_) return;
  io_->enqueue(Io::Command{id, std::nullopt});
}

void HttpTransport::drainEvents() {
  std::deque<Event*> batch;
  {
    std::lock_guard lock(io_->mailbox->mutex);
    batch.swap(io_->mailbox->events);
    // Cleared in the same lock as the swap, so an event that arrives while the handlers run posts
    // a fresh drain.
    io_->mailbox->drainPosted = false;
  }
  for (Event* raw : batch) {
    std::unique_ptr<Event> e(raw);
    auto it = handlers_.find(e->id);
    if (it == handlers_.end()) continue;
    // Held here: a handler may cancel its own request (or start others) while it runs.
    std::shared_ptr<TransportHandlers> h = it->second;
    switch (e->type) {
      case Event::Type::head:
        if (h->onHead) h->onHead(e->status, e->headers);
        break;
      case Event::Type::data:
        if (h->onData) h->onData(e->data);
        break;
      case Event::Type::read:
        if (h->onRead) h->onRead(e->read);
        break;
      case Event::Type::done:
        // Erased before onDone runs, so cancelling this id inside the callback does nothing; h
        // keeps the handlers alive until it returns.
        handlers_.erase(it);
        if (h->onDone) h->onDone(std::move(e->result));
        break;
    }
  }
}

}  // namespace veltaro

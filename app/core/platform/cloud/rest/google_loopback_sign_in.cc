/*
 * Runs a Google sign-in through the system browser and hands the caller an ID token or an error.
 * googleLoopbackSignIn builds a Flow, binds its socket, starts the timer and opens the consent
 * page; the redirect then reaches read, which checks the state, answers the browser, closes the
 * socket and lets exchange trade the code for the token. Once the socket listens, the outcome goes
 * through finish. The socket's signal handler owns the Flow and close drops that hold, so code
 * that may close a flow keeps a shared_ptr of its own.
 */
#include "app/core/platform/cloud/rest/google_loopback_sign_in.h"

#include <gio/gio.h>
#include <sodium.h>

#include "app/core/platform/http/reply_fields.h"
#include "app/core/router/location_codec.h"
#include "app/core/state/main_loop.h"
#include "app/core/state/timer_source.h"

namespace veltaro {
namespace {

constexpr const char* kDonePage =
    "<!doctype html><meta charset=utf-8><title>Veltaro</title>"
    "<p style=\"font-family:sans-serif\">You are signed in. You can close this window and return "
    "to Veltaro.</p>";
constexpr const char* kFailedPage =
    "<!doctype html><meta charset=utf-8><title>Veltaro</title>"
    "<p style=\"font-family:sans-serif\">The sign-in did not finish. Return to Veltaro and try "
    "again.</p>";

// The output needs no escaping in a query. libsodium counts and writes a closing NUL, so the
// buffer is one longer than the text and is cut at the end: 24 bytes give a size of 33 and a text
// of 32 characters.
std::string base64Url(const unsigned char* bytes, std::size_t length) {
  const std::size_t size =
      sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  std::string out(size, '\0');
  sodium_bin2base64(out.data(), size, bytes, length, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(size - 1);
  return out;
}

// `bytes` is the amount of randomness, not the length of the text: 48 bytes become 64 characters.
// sodium_init must have succeeded before.
std::string randomText(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  return base64Url(raw.data(), raw.size());
}

// One sign-in in flight: the listening socket, the timer and what to call at the end.
struct Flow : std::enable_shared_from_this<Flow> {
  RestCloudConfig config;
  std::chrono::milliseconds timeout{};
  CloudCallback<std::string> done;
  // Owned by the flow; null again after close, which makes a second close do nothing.
  GSocketService* service = nullptr;
  // 0 until the handler is connected. Its closure holds a shared_ptr to this flow, a cycle that
  // lasts until close disconnects it.
  gulong incoming = 0;
  TimerSource::TimerId timer = 0;
  std::string state;
  std::string verifier;
  std::string redirectUri;
  bool finished = false;

  ~Flow() { close(); }

  // Disconnecting the handler deletes the shared_ptr it holds, which may be the last one, so the
  // caller must keep the flow alive through this call.
  void close() {
    if (timer != 0) TimerSource::app()->cancelTimer(timer);
    timer = 0;
    if (service != nullptr) {
      if (incoming != 0) g_signal_handler_disconnect(service, incoming);
      g_socket_service_stop(service);
      g_socket_listener_close(G_SOCKET_LISTENER(service));
      g_object_unref(service);
      service = nullptr;
    }
  }

  // Takes effect once: a later timeout or browser failure finds `finished` set and is dropped. The
  // socket and the timer go first, so nothing of this sign-in is still open when the callback
  // runs.
  void finish(CloudResult<std::string> result) {
    if (finished) return;
    finished = true;
    close();
    auto call = std::move(done);
    call(std::move(result));
  }

  void answer(GSocketConnection* connection, bool ok) {
    const std::string page = ok ? kDonePage : kFailedPage;
    const std::string reply = std::string(ok ? "HTTP/1.1 200 OK" : "HTTP/1.1 400 Bad Request") +
                              "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                              std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    // Write errors are not looked at: the sign-in depends on the code already received, not on
    // whether the page arrived.
    g_output_stream_write_all(out, reply.data(), reply.size(), nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
  }

  // The redirect address and the verifier must be the ones behind the consent page's request: the
  // service compares the address and hashes the verifier against the challenge.
  void exchange(const std::string& code) {
    RestRequest r;
    r.url = config.googleTokenOrigin + "/token";
    r.contentType = "application/x-www-form-urlencoded";
    r.body = "grant_type=authorization_code&code=" + encodeQueryComponent(code) +
             "&client_id=" + encodeQueryComponent(config.googleClientId) +
             "&redirect_uri=" + encodeQueryComponent(redirectUri) +
             "&code_verifier=" + encodeQueryComponent(verifier);
    if (!config.googleClientSecret.empty()) {
      r.body += "&client_secret=" + encodeQueryComponent(config.googleClientSecret);
    }
    // The socket is closed by now: the exchange holds the flow until it answers.
    sendRest(std::move(r), [self = shared_from_this()](RestReply reply) {
      const std::string idToken = reply.ok() ? reply_fields::textOr(reply.json, "id_token") : "";
      if (idToken.empty()) {
        return self->finish(
            CloudError{"invalid-credential", "Google did not confirm the sign-in."});
      }
      self->finish(idToken);
    });
  }

  // The browser's request: its first line is all that is read.
  void read(GSocketConnection* connection) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    GDataInputStream* data = g_data_input_stream_new(in);
    // The default ends a line at LF alone and would leave the CR of an HTTP line in the text.
    g_data_input_stream_set_newline_type(data, G_DATA_STREAM_NEWLINE_TYPE_ANY);
    // The signal lends the connection for the handler's run; this reference holds it until the
    // line has been read.
    g_object_ref(connection);
    struct Pending {
      // Weak, so a connection that sends nothing does not keep an ended flow alive.
      std::weak_ptr<Flow> flow;
      GSocketConnection* connection;
    };
    auto* pending = new Pending{weak_from_this(), connection};
    g_data_input_stream_read_line_async(
        data, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer user) {
          std::unique_ptr<Pending> p(static_cast<Pending*>(user));
          gsize length = 0;
          char* line = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), res,
                                                            &length, nullptr);
          // A closed or failed connection gives no line; the empty text then counts as a stray
          // request.
          std::string text = line != nullptr ? std::string(line, length) : std::string();
          g_free(line);
          auto self = p->flow.lock();
          if (self && !self->finished) {
            const auto query = readRedirectLine(text);
            const auto value = [&](const char* key) -> std::string {
              if (!query) return {};
              auto it = query->find(key);
              return it == query->end() ? std::string() : it->second;
            };
            // A request without this sign-in's state is answered and otherwise ignored.
            const bool ours = query && value("state") == self->state;
            const std::string code = ours ? value("code") : std::string();
            self->answer(p->connection, !code.empty());
            if (!code.empty()) {
              // Closing also cancels the timer, so the timeout covers the wait for the browser and
              // not the exchange. `self` keeps the flow until exchange takes its own reference.
              self->close();
              self->exchange(code);
            } else if (ours) {
              // The right state without a code, as when the user refuses consent and the redirect
              // carries an error instead.
              self->finish(CloudError{"popup-closed-by-user", "The sign-in was cancelled."});
            }
          } else {
            g_io_stream_close(G_IO_STREAM(p->connection), nullptr, nullptr);
          }
          g_object_unref(p->connection);
          g_object_unref(source);
        },
        pending);
  }
};

}  // namespace

// The target is what stands before the next space: "GET /?code=a&state=b HTTP/1.1" leaves
// "/?code=a&state=b". "GET /favicon.ico HTTP/1.1" gives nothing, since its target does not start
// with "/?".
std::optional<std::map<std::string, std::string>> readRedirectLine(std::string_view line) {
  if (line.substr(0, 4) != "GET ") return std::nullopt;
  line.remove_prefix(4);
  const std::size_t space = line.find(' ');
  const std::string_view target = line.substr(0, space);
  if (target.substr(0, 2) != "/?") return std::nullopt;
  auto parsed = parseLocation(target);
  if (!parsed || parsed->path != "/") return std::nullopt;
  return parsed->query;
}

// Encodes the 32 raw digest bytes, not their hex form, which gives 43 characters.
std::string pkceChallenge(std::string_view verifier) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()),
                     verifier.size());
  return base64Url(digest, sizeof digest);
}

ProviderTokenFlow googleLoopbackSignIn(const RestCloudConfig& config,
                                       GoogleLoopbackOptions options) {
  return [config, options](const std::string&, const std::vector<std::string>& scopes,
                           CloudCallback<std::string> done) {
    // sodium_init returns 1 when it has run before, so only a negative value is a failure. The
    // error is posted, so `done` does not run inside this call.
    if (sodium_init() < 0 || config.googleClientId.empty() || !options.openBrowser) {
      return postToMainLoop([done] {
        done(CloudError{"operation-not-allowed", "Google sign-in is not set up for this project."});
      });
    }
    auto flow = std::make_shared<Flow>();
    flow->config = config;
    flow->timeout = options.timeout;
    flow->done = done;
    flow->state = randomText(24);
    flow->verifier = randomText(48);
    flow->service = g_socket_service_new();
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system pick a free port; `bound` tells which one it took.
    GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    const gboolean listening =
        g_socket_listener_add_address(G_SOCKET_LISTENER(flow->service), any, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr);
    g_object_unref(any);
    g_object_unref(loopback);
    if (!listening || bound == nullptr) {
      flow->close();
      return postToMainLoop([done] {
        done(CloudError{"internal", "The sign-in could not wait for the browser."});
      });
    }
    const guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    flow->redirectUri = "http://127.0.0.1:" + std::to_string(port);

    // The flow lives as long as its socket waits; the handler holds it.
    auto* keep = new std::shared_ptr<Flow>(flow);
    // Disconnecting the handler runs the second function, which deletes `keep` and with it the
    // handler's hold on the flow.
    flow->incoming = g_signal_connect_data(
        flow->service, "incoming",
        G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*,
                       gpointer user) -> gboolean {
          (*static_cast<std::shared_ptr<Flow>*>(user))->read(connection);
          return TRUE;
        }),
        keep, [](gpointer user, GClosure*) { delete static_cast<std::shared_ptr<Flow>*>(user); },
        GConnectFlags(0));
    // Accepting starts before the browser opens, so the redirect finds a listener.
    g_socket_service_start(flow->service);

    // "openid" is what makes an ID token part of the answer.
    std::string scope = "openid email profile";
    for (const auto& s : scopes) scope += " " + s;
    const std::string url =
        config.googleAuthOrigin +
        buildLocation("/o/oauth2/v2/auth", {{"client_id", config.googleClientId},
                                            {"redirect_uri", flow->redirectUri},
                                            {"response_type", "code"},
                                            {"scope", scope},
                                            {"code_challenge", pkceChallenge(flow->verifier)},
                                            {"code_challenge_method", "S256"},
                                            {"state", flow->state}});
    std::weak_ptr<Flow> weak = flow;
    // Started before openBrowser, so a failure reported at once finds the timer and cancels it.
    flow->timer = TimerSource::app()->startTimer(flow->timeout, [weak] {
      if (auto f = weak.lock()) {
        // This timer has already fired; clearing its id keeps close from cancelling it.
        f->timer = 0;
        f->finish(
            CloudError{"popup-closed-by-user", "The sign-in was not finished in the browser."});
      }
    });
    // A true answer says only that the page was opened; the flow goes on waiting for the redirect.
    options.openBrowser(url, [weak](bool opened) {
      auto f = weak.lock();
      if (f && !opened) f->finish(CloudError{"internal", "The browser could not be opened."});
    });
  };
}

}  // namespace veltaro

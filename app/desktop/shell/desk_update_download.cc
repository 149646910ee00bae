/*
 * Fetches an update package over https into memory, checks it against a SHA-256 digest when one
 * was given, and saves it under a file name derived from the link. start() sends the request; its
 * handlers collect the body in a shared block, and the final handler passes that body to an async
 * job that hashes and writes it. The object holds the sole lasting reference to the block, so
 * dropping it on cancel or destruction turns late transport callbacks into no-ops. The done
 * callback receives either the saved path with a verified flag or an exception.
 */
#include "app/desktop/shell/desk_update_download.h"

#include <fcntl.h>
#include <glib.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "app/core/platform/http/http_transport.h"
#include "app/core/state/lifetime.h"

namespace veltaro {

namespace {

// Writes two lowercase digits per byte, high half first, so 0x0A becomes "0a". The lowercase form
// matters to deskSha256Matches, which lowers the other side before comparing.
std::string toHex(const unsigned char* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0xF];
  }
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string sha256Hex(const std::string& bytes) {
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return toHex(out, sizeof out);
}

}  // namespace

bool deskUpdateLinkIsSecure(const std::string& url) {
  return lower(url.substr(0, 8)) == "https://" && url.size() > 8;
}

std::string deskUpdateFileName(const std::string& url, const std::string& latest) {
  std::string path = url;
  // The scheme goes first so that its own slashes are not taken for the start of the path, and the
  // query and fragment go next because they may contain slashes too.
  if (auto scheme = path.find("://"); scheme != std::string::npos) path.erase(0, scheme + 3);
  if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
  std::string segment;
  if (auto slash = path.find('/'); slash != std::string::npos) {
    path.erase(0, slash);
    while (!path.empty() && path.back() == '/') path.pop_back();
    segment = path.substr(path.rfind('/') + 1);
  }
  // The search resumes after the inserted text; otherwise a version that itself contains "latest"
  // would be replaced again without end.
  for (auto at = segment.find("latest"); at != std::string::npos;
       at = segment.find("latest", at + latest.size())) {
    segment.replace(at, 6, latest);
  }
  std::string safe;
  for (char c : segment) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    safe += ok ? c : '_';
  }
  while (!safe.empty() && safe.front() == '.') safe.erase(0, 1);
  bool meaningful = false;
  for (char c : safe) meaningful = meaningful || std::isalnum(static_cast<unsigned char>(c));
  return meaningful ? safe : "Veltaro-update";
}

// Falls back to the temporary directory when no download folder is configured or the configured
// one does not exist. GLib owns both strings; the returned std::string is a copy.
std::string deskUpdateFolder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads != nullptr && g_file_test(downloads, G_FILE_TEST_IS_DIR)) return downloads;
  return g_get_tmp_dir();
}

// Hashes in 64 KiB pieces, so memory use does not grow with the file. Gives no value when the file
// cannot be opened.
std::optional<std::string> deskFileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  char buffer[64 * 1024];
  // The last, short read sets the stream's fail state but still delivers bytes, which is why
  // gcount() is tested as well. A 100 KiB file is hashed as 65536 and then 36864 bytes; the next
  // read yields none and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(buffer),
                              static_cast<unsigned long long>(in.gcount()));
  }
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, out);
  return toHex(out, sizeof out);
}

bool deskSha256Matches(const std::string& bytes, const std::string& digest) {
  return sha256Hex(bytes) == lower(digest);
}

// ---------------------------------------------------------------------------------------------

struct DeskUpdateDownload::Shared {
  std::string body;
  long long total = 0;
  Lifetime alive;
};

DeskUpdateDownload::DeskUpdateDownload(std::string url, std::string latest,
                                       std::optional<std::string> sha256, std::string folder)
    : url_(std::move(url)),
      latest_(std::move(latest)),
      sha256_(std::move(sha256)),
      folder_(std::move(folder)) {}

// Unlike cancel(), destruction does not call the done callback.
DeskUpdateDownload::~DeskUpdateDownload() {
  if (requestId_ != 0) HttpTransport::shared().cancel(requestId_);
  if (shared_) shared_->alive.end();
}

void DeskUpdateDownload::cancel() {
  if (requestId_ != 0) HttpTransport::shared().cancel(requestId_);
  requestId_ = 0;
  if (shared_) shared_->alive.end();
  shared_.reset();
  writing_ = false;
  // The callback runs last and from a local variable, so it may start a new download or delete
  // this object.
  if (auto done = std::move(done_)) {
    done(Outcome<Result>::failure(std::make_exception_ptr(Cancelled())));
  }
}

void DeskUpdateDownload::start(std::function<void(double)> progress,
                               std::function<void(Outcome<Result>)> done) {
  done_ = std::move(done);
  auto fail = [this](const std::string& why) {
    if (auto d = std::move(done_)) {
      d(Outcome<Result>::failure(std::make_exception_ptr(std::runtime_error(why))));
    }
  };
  // This failure is reported synchronously, before start() returns and before any request is sent.
  if (!deskUpdateLinkIsSecure(url_)) return fail("the update link is not https");
  shared_ = std::make_shared<Shared>();
  // The handlers hold a weak reference: a strong one would keep the block alive after cancel() and
  // let a late callback reach `this`.
  std::weak_ptr<Shared> weak = shared_;
  TransportRequest request;
  request.url = url_;
  request.followRedirects = true;
  request.connectTimeout = std::chrono::seconds(20);
  request.receiveTimeout = std::chrono::seconds(60);
  TransportHandlers handlers;
  handlers.onHead = [weak](int, const std::map<std::string, std::string>& headers) {
    auto s = weak.lock();
    if (!s) return;
    // Without a length, or with one that does not parse, total stays 0 and onData reports no
    // progress.
    if (auto it = headers.find("content-length"); it != headers.end()) {
      try {
        s->total = std::stoll(it->second);
      } catch (...) {
        s->total = 0;
      }
    }
  };
  handlers.onData = [weak, progress](std::string_view chunk) {
    auto s = weak.lock();
    if (!s) return;
    s->body.append(chunk);
    if (s->total > 0 && progress) {
      // Clamped because the body can grow past the announced length; 5 MB received of 20 MB
      // reports 0.25.
      progress(std::min(1.0, static_cast<double>(s->body.size()) / static_cast<double>(s->total)));
    }
  };
  handlers.onDone = [this, weak](TransportResult result) {
    auto s = weak.lock();
    if (!s) return;
    requestId_ = 0;
    auto d = std::move(done_);
    if (!d) return;
    // A transport error takes precedence over the status, and a status other than 200 counts as
    // failure, including other success codes such as 204.
    if (result.error || result.status != 200) {
      const std::string why = result.error ? result.error->message
                                           : "the server answered " + std::to_string(result.status);
      d(Outcome<Result>::failure(std::make_exception_ptr(std::runtime_error(why))));
      return;
    }
    writing_ = true;
    const std::string name = deskUpdateFileName(url_, latest_);
    const std::string path = folder_ + "/" + name;
    const auto digest = sha256_;
    // The body is moved into the job rather than copied, and path and digest are captured by value
    // so the job does not read this object's members.
    runAsync(
        s->alive.token(),
        [body = std::move(s->body), path, digest]() -> Result {
          // A digest that does not match throws below, so a returned true means the bytes were
          // checked and matched; false means no digest was supplied.
          const bool verified = digest.has_value();
          if (digest && !deskSha256Matches(body, *digest)) {
            throw std::runtime_error("the package does not match its published digest");
          }
          // Written next to its final name, then moved into place whole.
          const std::string part = path + ".part";
          ::unlink(part.c_str());
          // O_EXCL makes the open fail if the name exists again after the unlink, so the bytes go
          // into a file created here.
          const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          if (fd < 0) throw std::runtime_error("cannot create " + part);
          std::size_t written = 0;
          while (written < body.size()) {
            // write() may accept fewer bytes than asked, so the loop continues from the count
            // already written.
            const ssize_t n = ::write(fd, body.data() + written, body.size() - written);
            if (n <= 0) {
              ::close(fd);
              ::unlink(part.c_str());
              throw std::runtime_error("cannot write " + part);
            }
            written += static_cast<std::size_t>(n);
          }
          // The data is flushed before the rename, so the final name does not appear ahead of its
          // contents. The part file sits in the same folder, which lets rename() replace an
          // earlier download in one step.
          if (::fsync(fd) != 0 || ::close(fd) != 0 ||
              std::rename(part.c_str(), path.c_str()) != 0) {
            ::unlink(part.c_str());
            throw std::runtime_error("cannot save " + path);
          }
          return Result{path, verified};
        },
        [this, d](Outcome<Result> outcome) {
          writing_ = false;
          d(std::move(outcome));
        });
  };
  requestId_ = HttpTransport::shared().send(std::move(request), std::move(handlers));
}

}  // namespace veltaro

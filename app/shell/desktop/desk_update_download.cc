#include "app/shell/desktop/desk_update_download.h"

#include <fcntl.h>
#include <glib.h>
#include <sodium.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "app/core/platform/http/http_transport.h"
#include "app/core/state/lifetime.h"

namespace veltaro {

namespace {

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
  if (auto scheme = path.find("://"); scheme != std::string::npos) path.erase(0, scheme + 3);
  if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
  std::string segment;
  if (auto slash = path.find('/'); slash != std::string::npos) {
    path.erase(0, slash);
    while (!path.empty() && path.back() == '/') path.pop_back();
    segment = path.substr(path.rfind('/') + 1);
  }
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

std::string deskUpdateFolder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads != nullptr && g_file_test(downloads, G_FILE_TEST_IS_DIR)) return downloads;
  return g_get_tmp_dir();
}

std::optional<std::string> deskFileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  char buffer[64 * 1024];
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

namespace {

// `name` with " (n)" before its extension ("a.tar.gz" counts ".gz" as the extension).
std::string numberedName(const std::string& name, int n) {
  if (n == 0) return name;
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  return stem + " (" + std::to_string(n) + ")" + extension;
}

// Moves `from` to `to` unless `to` exists; false (errno EEXIST) when it does.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a hard link is refused just the same over a taken name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

std::string deskSaveUpdatePackage(const std::string& bytes, const std::string& folder,
                                  const std::string& name) {
  std::string temp = folder + "/.veltaro-update-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot create a file in " + folder);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      throw std::runtime_error("cannot write the update package");
    }
    written += static_cast<std::size_t>(n);
  }
  ::fchmod(fd, 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot write the update package");
  }
  for (int n = 0; n < 1000; ++n) {
    const std::string path = folder + "/" + numberedName(name, n);
    if (moveWithoutReplacing(temp, path)) return path;
    if (errno != EEXIST) break;
  }
  ::unlink(temp.c_str());
  throw std::runtime_error("cannot save " + name + " in " + folder);
}

// ---------------------------------------------------------------------------------------------

bool DeskUpdateBody::announce(const std::map<std::string, std::string>& headers) {
  if (refused_) return false;
  if (auto it = headers.find("content-length"); it != headers.end()) {
    try {
      total_ = std::stoll(it->second);
    } catch (...) {
      total_ = 0;
    }
  }
  if (total_ > 0 && static_cast<unsigned long long>(total_) > maxBytes_) return refuse();
  return true;
}

bool DeskUpdateBody::append(std::string_view chunk) {
  if (refused_) return false;
  if (chunk.size() > maxBytes_ - bytes_.size()) return refuse();
  bytes_.append(chunk);
  return true;
}

bool DeskUpdateBody::refuse() {
  refused_ = true;
  std::string().swap(bytes_);
  return false;
}

struct DeskUpdateDownload::Shared {
  explicit Shared(std::size_t maxBytes) : body(maxBytes) {}
  DeskUpdateBody body;
  Lifetime alive;
};

DeskUpdateDownload::DeskUpdateDownload(std::string url, std::string latest,
                                       std::optional<std::string> sha256, std::string folder,
                                       std::size_t maxBytes)
    : url_(std::move(url)),
      latest_(std::move(latest)),
      sha256_(std::move(sha256)),
      folder_(std::move(folder)),
      maxBytes_(maxBytes) {}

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
  if (!deskUpdateLinkIsSecure(url_)) return fail("the update link is not https");
  shared_ = std::make_shared<Shared>(maxBytes_);
  std::weak_ptr<Shared> weak = shared_;
  TransportRequest request;
  request.url = url_;
  request.followRedirects = true;
  request.connectTimeout = std::chrono::seconds(20);
  request.receiveTimeout = std::chrono::seconds(60);
  TransportHandlers handlers;
  // A download that grows past the cap fails once the transport is told to stop.
  auto refuse = [this, weak] {
    auto s = weak.lock();
    if (!s) return;
    postToMainLoop(s->alive.token(), [this] {
      if (requestId_ != 0) HttpTransport::shared().cancel(requestId_);
      requestId_ = 0;
      if (auto d = std::move(done_)) {
        d(Outcome<Result>::failure(std::make_exception_ptr(
            std::runtime_error("the update package is larger than allowed"))));
      }
    });
  };
  handlers.onHead = [weak, refuse](int, const std::map<std::string, std::string>& headers) {
    auto s = weak.lock();
    if (s && !s->body.refused() && !s->body.announce(headers)) refuse();
  };
  handlers.onData = [weak, progress, refuse](std::string_view chunk) {
    auto s = weak.lock();
    if (!s || s->body.refused()) return;
    if (!s->body.append(chunk)) return refuse();
    const long long total = s->body.total();
    if (total > 0 && progress) {
      progress(
          std::min(1.0, static_cast<double>(s->body.bytes().size()) / static_cast<double>(total)));
    }
  };
  handlers.onDone = [this, weak](TransportResult result) {
    auto s = weak.lock();
    if (!s || s->body.refused()) return;
    requestId_ = 0;
    auto d = std::move(done_);
    if (!d) return;
    if (result.error || result.status != 200) {
      const std::string why = result.error ? result.error->message
                                           : "the server answered " + std::to_string(result.status);
      d(Outcome<Result>::failure(std::make_exception_ptr(std::runtime_error(why))));
      return;
    }
    writing_ = true;
    const std::string name = deskUpdateFileName(url_, latest_);
    const auto digest = sha256_;
    runAsync(
        s->alive.token(),
        [body = std::move(s->body.bytes()), folder = folder_, name, digest]() -> Result {
          const bool verified = digest.has_value();
          if (digest && !deskSha256Matches(body, *digest)) {
            throw std::runtime_error("the package does not match its published digest");
          }
          return Result{deskSaveUpdatePackage(body, folder, name), verified};
        },
        [this, d](Outcome<Result> outcome) {
          writing_ = false;
          d(std::move(outcome));
        });
  };
  requestId_ = HttpTransport::shared().send(std::move(request), std::move(handlers));
}

}  // namespace veltaro

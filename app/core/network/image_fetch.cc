/*
 * Turns a picture's address into its bytes or an ImageFetchError. The address is first classified:
 * a refused one posts its failure to the main loop, a local file is read on a worker, and a web
 * address goes through the HTTP transport, which gathers chunks until the reply ends. Both reading
 * paths check the size cap and the leading bytes before success. The callbacks share one State
 * with the ImageFetch handle, and each outcome leaves through its finish(), which lets the
 * caller's callback run at most once.
 */
#include "app/core/network/image_fetch.h"

#include <glib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/platform/http/http_transport.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// The one list of allowed folders, kept on the main loop; the worker gets a copy of it.
std::vector<std::string>& localFolders() {
  static std::vector<std::string> folders;
  return folders;
}

// The local path of a file:// address, none when it is not one or names no plain path.
std::optional<std::string> localPathOf(std::string_view address) {
  if (asciiLower(address.substr(0, 7)) != "file://") return std::nullopt;
  std::string uri(address);
  gchar* host = nullptr;
  gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
  const bool remoteHost = host != nullptr && *host != '\0' && std::string_view(host) != "localhost";
  g_free(host);
  if (path == nullptr) return std::nullopt;
  std::string out = path;
  g_free(path);
  if (remoteHost) return std::nullopt;
  return out;
}

bool hasDotSegment(std::string_view path) {
  std::size_t start = 0;
  // Uses <= so that the piece after a last slash is looked at too. "/a/../b" is caught by its ".."
  // piece, while "/a/..b" passes because only whole segments count.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(start, end - start);
    if (seg == "." || seg == "..") return true;
    start = end + 1;
  }
  return false;
}

bool inside(std::string_view path, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // The slash after the folder's name must be there: "/pics" holds "/pics/a.png" but not
  // "/pics2/a.png". The size test leaves out the folder itself and "/pics/".
  return path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
}

// Resolves links and dot segments to an absolute path; none when the path does not exist or cannot
// be resolved.
std::optional<std::string> realPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// Runs on a worker: the bytes of `file`, checked to lie (after following links) inside one of
// `folders` and to be no larger than the cap.
std::string readLocalImage(const std::string& file, const std::vector<std::string>& folders) {
  auto real = realPath(file);
  if (!real) throw ImageFetchError("The picture file is missing");
  // Both sides are resolved, since an allowed folder may itself be reached through a link and
  // would then not match the file's real path. A folder that cannot be resolved allows nothing.
  const bool allowed = std::any_of(folders.begin(), folders.end(), [&](const std::string& f) {
    auto realFolder = realPath(f);
    return realFolder && inside(*real, *realFolder);
  });
  if (!allowed) throw ImageFetchError("The picture file lies outside the app's folders");
  // Opens the resolved path that was just checked, and closes the file on every way out, the
  // throws included.
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(real->c_str(), "rb"), &std::fclose);
  if (!in) throw ImageFetchError("The picture file cannot be read");
  std::string bytes;
  char chunk[16384];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) {
    bytes.append(chunk, n);
    // Checked after each chunk, so an oversized file stops the reading at most 16384 bytes past
    // the cap. A file of exactly kMaxImageBytes passes.
    if (bytes.size() > kMaxImageBytes) throw ImageFetchError("The picture is too large");
  }
  // fread gives 0 at the end of the file and on an error alike; only ferror tells a cut-off read
  // from a whole one.
  if (std::ferror(in.get())) throw ImageFetchError("The picture file cannot be read");
  return bytes;
}

std::exception_ptr failure(const char* reason) {
  return std::make_exception_ptr(ImageFetchError(reason));
}

}  // namespace

std::optional<ImageType> sniffImageType(std::string_view b) {
  auto starts = [&](std::string_view magic, std::size_t at = 0) {
    return b.size() >= at + magic.size() && b.substr(at, magic.size()) == magic;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return ImageType::png;
  if (starts("\xff\xd8\xff")) return ImageType::jpeg;
  // A WebP file starts with "RIFF", four bytes of size, then "WEBP" at offset 8, so at least 12
  // bytes are needed.
  if (starts("RIFF") && starts("WEBP", 8)) return ImageType::webp;
  if (starts("GIF87a") || starts("GIF89a")) return ImageType::gif;
  return std::nullopt;
}

ImageAddressKind classifyImageAddress(std::string_view address) {
  if (address.empty() || address.size() > 4096) return ImageAddressKind::refused;
  // A local file address is settled here and never tried as a web one. This check goes by the
  // path's text alone; links are followed later, on the worker.
  if (auto path = localPathOf(address)) {
    if (hasDotSegment(*path)) return ImageAddressKind::refused;
    for (const std::string& folder : localFolders()) {
      if (inside(*path, folder)) return ImageAddressKind::localFile;
    }
    return ImageAddressKind::refused;
  }
  const std::string text(address);
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return ImageAddressKind::refused;
  const std::string scheme = asciiLower(g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "");
  const char* host = g_uri_get_host(uri);
  // The host belongs to the parsed address, so it must be tested before the unref.
  const bool web = (scheme == "http" || scheme == "https") && host != nullptr && *host != '\0';
  g_uri_unref(uri);
  return web ? ImageAddressKind::web : ImageAddressKind::refused;
}

void allowLocalImageFolder(const std::string& dir) {
  // A relative or empty folder is ignored without an error.
  if (dir.empty() || dir.front() != '/') return;
  auto& folders = localFolders();
  if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
}

// Owned jointly by the handle and the callbacks, so a late callback still finds it after the
// handle is gone.
struct ImageFetch::State {
  Done done;
  HttpTransport* transport = nullptr;
  HttpTransport::RequestId request = 0;
  std::string bytes;
  Lifetime alive;

  void cancelRequest() {
    // Request 0 stands for none in flight, which makes a second cancel do nothing.
    if (request != 0 && transport != nullptr) transport->cancel(request);
    request = 0;
  }
  void finish(Outcome<std::string> outcome) {
    cancelRequest();
    // Taken out before the call: later handlers then see no callback, and the callback may destroy
    // the ImageFetch without destroying itself while it runs.
    Done d = std::move(done);
    done = nullptr;
    if (d) d(std::move(outcome));
  }
  void fail(const char* reason) { finish(Outcome<std::string>::failure(failure(reason))); }
};

ImageFetch::ImageFetch() : state_(std::make_shared<State>()) {}

ImageFetch::~ImageFetch() {
  // Cleared before cancelling, so that a handler that still runs finds nobody to tell.
  state_->done = nullptr;
  state_->cancelRequest();
  state_->alive.end();
}

std::unique_ptr<ImageFetch> ImageFetch::start(const std::string& address, Done done,
                                              HttpTransport* transport) {
  std::unique_ptr<ImageFetch> fetch(new ImageFetch());
  auto state = fetch->state_;
  state->done = std::move(done);
  switch (classifyImageAddress(address)) {
    case ImageAddressKind::refused:
      postToMainLoop(state->alive.token(),
                     [state] { state->fail("The picture's address is not allowed"); });
      break;
    case ImageAddressKind::localFile:
      // Dereferencing the path is sound because the address is classed as a local file only when
      // localPathOf gave one.
      runAsync(
          state->alive.token(),
          [file = *localPathOf(address), folders = localFolders()] {
            return readLocalImage(file, folders);
          },
          [state](Outcome<std::string> read) {
            if (read.ok() && !sniffImageType(read.value())) {
              return state->fail("The file is not a PNG, JPEG, WebP or GIF picture");
            }
            state->finish(std::move(read));
          });
      break;
    case ImageAddressKind::web: {
      // A transport passed in is kept as a plain pointer and must outlive the request.
      state->transport = transport != nullptr ? transport : &HttpTransport::shared();
      TransportRequest request;
      request.url = address;
      request.headers = {{"Accept", "image/png,image/jpeg,image/webp,image/gif"}};
      request.connectTimeout = std::chrono::seconds(10);
      request.receiveTimeout = std::chrono::seconds(20);
      request.followRedirects = true;
      TransportHandlers handlers;
      handlers.onData = [state](std::string_view chunk) {
        // Chunks that come after a failure are dropped.
        if (!state->done) return;
        if (state->bytes.size() + chunk.size() > kMaxImageBytes) {
          state->bytes.clear();
          return state->fail("The picture is too large");
        }
        state->bytes.append(chunk);
      };
      handlers.onDone = [state](TransportResult result) {
        // The request has ended by itself; forgetting it first keeps finish() from cancelling it.
        state->request = 0;
        if (!state->done) return;
        if (result.error) return state->fail("The picture could not be downloaded");
        if (result.status != 200) return state->fail("The server did not send the picture");
        if (!sniffImageType(state->bytes)) {
          return state->fail("The reply is not a PNG, JPEG, WebP or GIF picture");
        }
        std::string bytes = std::move(state->bytes);
        state->finish(Outcome<std::string>::success(std::move(bytes)));
      };
      state->request = state->transport->send(std::move(request), std::move(handlers));
      break;
    }
  }
  return fetch;
}

}  // namespace veltaro

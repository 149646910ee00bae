#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/state/async.h"

namespace veltaro {

// The file name an update package is saved under: the link's last path segment with every
// "latest" replaced by the version, reduced to a safe base name (letters, digits, ".", "-",
// "_"; no leading dot); "Veltaro-update" when nothing usable is left.
std::string deskUpdateFileName(const std::string& url, const std::string& latest);
// Whether the link is an https link (the only kind downloaded).
bool deskUpdateLinkIsSecure(const std::string& url);
// The folder packages are saved in: the user's Downloads folder, else the temporary folder.
std::string deskUpdateFolder();
// The SHA-256 of a file as lower-case hexadecimal; none when it cannot be read.
std::optional<std::string> deskFileSha256(const std::string& path);
// Whether `digest` (hexadecimal, any case) is the SHA-256 of `bytes`.
bool deskSha256Matches(const std::string& bytes, const std::string& digest);

// The largest update package downloaded; a bigger one fails the download.
inline constexpr std::size_t kDeskUpdateMaxBytes = std::size_t{512} << 20;

// The body of a package download as it arrives, held to a size cap: once the announced length
// or the bytes received pass the cap it is refused, its bytes are dropped and nothing more is
// taken.
class DeskUpdateBody {
 public:
  explicit DeskUpdateBody(std::size_t maxBytes) : maxBytes_(maxBytes) {}
  // The reply's headers (names in lower case); false when the announced length is too large.
  bool announce(const std::map<std::string, std::string>& headers);
  // One more chunk; false when the body would pass the cap.
  bool append(std::string_view chunk);
  // The announced length, 0 when unknown.
  long long total() const { return total_; }
  std::string& bytes() { return bytes_; }
  bool refused() const { return refused_; }

 private:
  bool refuse();
  std::size_t maxBytes_;
  long long total_ = 0;
  std::string bytes_;
  bool refused_ = false;
};

// Saves `bytes` in `folder` under `name`, or, when a file of that name is there already, under
// "<stem> (1)<extension>", "<stem> (2)<extension>"...; never replaces an existing file. Written
// to a private temporary file first and moved into place whole. Returns the saved path; throws
// when nothing could be saved.
std::string deskSaveUpdatePackage(const std::string& bytes, const std::string& folder,
                                  const std::string& name);

// Downloads an update package over https into `folder`, writes it there under its safe name
// only once its SHA-256 matches the published digest (when one is published), and reports the
// saved path. A package announced or received larger than `maxBytes` fails the download. Work
// off the main loop; callbacks on it. Destroying or cancelling stops it.
class DeskUpdateDownload {
 public:
  struct Result {
    std::string path;
    bool verified = false;  // a published digest matched
  };
  // Thrown into `done` when the download was cancelled.
  struct Cancelled : std::exception {
    const char* what() const noexcept override { return "download cancelled"; }
  };

  DeskUpdateDownload(std::string url, std::string latest, std::optional<std::string> sha256,
                     std::string folder, std::size_t maxBytes = kDeskUpdateMaxBytes);
  ~DeskUpdateDownload();
  DeskUpdateDownload(const DeskUpdateDownload&) = delete;
  DeskUpdateDownload& operator=(const DeskUpdateDownload&) = delete;

  // `progress` gets received / total whenever the total is known.
  void start(std::function<void(double)> progress, std::function<void(Outcome<Result>)> done);
  void cancel();
  bool running() const { return requestId_ != 0 || writing_; }

 private:
  struct Shared;
  std::string url_;
  std::string latest_;
  std::optional<std::string> sha256_;
  std::string folder_;
  std::size_t maxBytes_;
  std::uint64_t requestId_ = 0;
  bool writing_ = false;
  std::shared_ptr<Shared> shared_;
  std::function<void(Outcome<Result>)> done_;
};

}  // namespace veltaro

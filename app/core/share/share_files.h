#pragma once

// Files of shared images: written into a private per-user folder (0700) as 0600 files created
// exclusively, and removed once the share is done.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltaro {

class ShareFileError : public std::runtime_error {
 public:
  ShareFileError(const std::string& message, std::string path)
      : std::runtime_error(message), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The private folder for share images under `base` (default: the user's runtime folder, else
// the user's cache folder), created 0700. Fails when it cannot be made private (a folder that
// is a link, owned by someone else, or open to others).
std::string shareImageDir(const std::string& base = {});

// Writes the PNG bytes to a new file "veltaro_share_<ms since epoch>.png" in `dir` (created
// exclusively, 0600) and returns its path. Throws ShareFileError.
std::string writeShareImage(const std::string& dir, const std::vector<std::uint8_t>& png,
                            std::int64_t epochMs);

// Removes share images in `dir` older than `maxAgeSeconds` (left behind by a crash).
void removeStaleShareImages(const std::string& dir, std::int64_t nowEpochSeconds,
                            std::int64_t maxAgeSeconds);

// The given file when it exists; otherwise the file `capture` yields, when that exists; else
// ShareFileError "Share image was not written" with the path.
std::string ensureShareableFile(const std::optional<std::string>& file,
                                const std::function<std::string()>& capture);

// "https://veltaro.app/" -> "veltaro.app"
std::string displaySiteAddress(const std::string& url);

// The share sheet's subject: the subtitle (or the brand) + " — " + the brand.
std::string shareSubject(const std::string& subtitle, const std::string& brandName);

}  // namespace veltaro

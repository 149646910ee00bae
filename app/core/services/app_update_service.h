// Newer versions of the app. The phone-store check knows no store on this platform and always
// finds nothing; the desktop check reads the version manifest the product publishes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

// The running app's version.
const char* installedAppVersion();

struct AppUpdateInfo {
  std::string installedVersion;
  std::string storeVersion;
  std::string storeUrl;
  std::string versionToSkip;
  bool critical = false;
  bool operator==(const AppUpdateInfo&) const = default;
};

// What the app-store lookup reports.
struct StoreLookupResult {
  std::string storeVersion;
  std::string installedVersion;
  std::string listingUrl;
  bool belowMinimum = false;
};

class StoreLookup {
 public:
  virtual ~StoreLookup() = default;
  virtual StoreLookupResult lookup() = 0;  // throws on failure
  virtual void openStore() = 0;            // throws on failure
};

// Store versions: "+…" and "-…" suffixes dropped, numeric pieces compared; texts without any
// numeric piece compare as "newer when different".
bool isStoreVersionNewer(const std::string& store, const std::string& installed);

class AppUpdateService {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static AppUpdateService& instance();
  AppUpdateService(std::shared_ptr<StoreLookup> lookup, Clock now);

  bool isStale() const;
  // The remembered update, the check in flight, or a new check; `done` runs on the main loop.
  void checkForUpdate(std::function<void(std::optional<AppUpdateInfo>)> done, bool force = false);
  std::optional<std::string> skippedVersion() const;
  void skipVersion(const std::string& version);
  // Opens the store; true.
  bool startUpdate(const AppUpdateInfo& info);

 private:
  std::optional<AppUpdateInfo> runCheck();

  std::shared_ptr<StoreLookup> lookup_;
  Clock now_;
  std::optional<AppUpdateInfo> remembered_;
  std::optional<std::chrono::steady_clock::time_point> lastCheck_;
  std::vector<std::function<void(std::optional<AppUpdateInfo>)>> inFlight_;
  bool checking_ = false;
};

struct DesktopUpdateInfo {
  std::string current;
  std::string latest;
  std::string notes;
  std::string url;
  // The package's SHA-256 as the manifest publishes it ("linuxSha256"; hexadecimal), or none.
  std::optional<std::string> sha256;
  bool operator==(const DesktopUpdateInfo&) const = default;
};

// Desktop versions: digits of each "." piece compared, missing pieces as 0.
bool isDesktopVersionNewer(const std::string& latest, const std::string& installed);
// The update a manifest names for this installed version, or none (logged). Only an https
// download link is accepted. Throws for a manifest that is not an object or has mistyped members.
std::optional<DesktopUpdateInfo> desktopUpdateFromManifest(const std::string& installed,
                                                           const nlohmann::json& manifest);

class DesktopUpdateService {
 public:
  // Downloads the manifest at the address and returns its body; throws on any failure. Runs on
  // a worker.
  using ManifestFetch = std::function<std::string(const std::string& url)>;

  static DesktopUpdateService& instance();
  // `fetch` null: an https GET with the service's own time-outs.
  explicit DesktopUpdateService(std::string manifestUrl, ManifestFetch fetch = nullptr);
  // A newer Linux package, or none; never fails. `done` runs once, on the main loop.
  void checkForUpdate(std::function<void(std::optional<DesktopUpdateInfo>)> done);

 private:
  std::string manifestUrl_;
  ManifestFetch fetch_;
};

}  // namespace veltaro

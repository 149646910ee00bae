/*
 * Looks for a newer app version in two independent ways, each with its own version comparison. The
 * store check runs a StoreLookup from a posted task, remembers an update it finds and answers all
 * callers waiting at that moment with one result. The desktop check downloads a JSON manifest on a
 * worker, then reads, validates and compares it before calling back. In both, a failed check is
 * logged and reaches the caller as no update. The version a user chose to skip is stored here, but
 * neither check consults it, so callers must compare it themselves.
 */
#include "app/core/services/app_update_service.h"

#include <curl/curl.h>

#include <cctype>
#include <stdexcept>

#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/async.h"

#ifndef VELTARO_APP_VERSION
// Used only when the build does not define the version itself. Both the desktop comparison and
// installedAppVersion depend on it.
#define VELTARO_APP_VERSION "0.1.0"
#endif

namespace veltaro {

namespace {

constexpr const char* kSkippedVersionKey = "app_update_skipped_version";
// The version manifest in the cloud project's storage bucket, as a public download.
constexpr const char* kManifestUrl =
    "https://firebasestorage.googleapis.com/v0/b/calmire.appspot.com/o/"
    "downloads%2Fversion.json?alt=media";

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Blank text gives an empty string; past this point a non-blank character exists, so the search
  // from the end cannot miss.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Gives the leading numeric pieces and stops at the first that is not a number: "2.10.1-beta+7"
// becomes 2, 10, 1 and "1.x.3" becomes just 1. The result is empty when the first piece is already
// not numeric.
std::vector<long long> storePieces(std::string v) {
  v = trim(v);
  if (auto p = v.find('+'); p != std::string::npos) v.resize(p);
  if (auto p = v.find('-'); p != std::string::npos) v.resize(p);
  std::vector<long long> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = v.find('.', start);
    const std::string piece =
        trim(v.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    // Eighteen digits always fit a long long, so the conversion below cannot overflow; a longer
    // piece ends the list.
    if (piece.empty() || piece.size() > 18) break;
    bool numeric = true;
    for (char c : piece) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
    if (!numeric) break;
    out.push_back(std::stoll(piece));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

int compareLists(const std::vector<long long>& a, const std::vector<long long>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const long long x = i < a.size() ? a[i] : 0;
    const long long y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Unlike storePieces, this does not stop at odd pieces: it keeps the digits of each one, so
// "1.4b.2" becomes 1, 4, 2. A piece without digits counts as 0, which keeps later pieces in
// position, and empty text gives a single 0. Digits after the eighteenth are ignored to stay
// within range.
std::vector<long long> desktopPieces(const std::string& v) {
  std::vector<long long> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = v.find('.', start);
    std::string digits;
    for (char c : v.substr(start, dot == std::string::npos ? std::string::npos : dot - start)) {
      if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 18) digits += c;
    }
    out.push_back(digits.empty() ? 0 : std::stoll(digits));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

// Text of a manifest member: none when absent or null, an error when of another type.
std::optional<std::string> member(const nlohmann::json& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw std::runtime_error(std::string("manifest member ") + key + " is not text");
  return it->get<std::string>();
}

// The empty result sends runCheck into its "no version" branch, so the shared service finds no
// update without treating that as a failure.
class NoStoreLookup final : public StoreLookup {
 public:
  StoreLookupResult lookup() override { return {}; }
  void openStore() override { throw std::runtime_error("no app store on this platform"); }
};

// libcurl's write callback: returning less than it was given aborts the transfer, which
// fetchManifest then throws as an error. The size is tested before appending, so the body can pass
// 1,048,576 bytes by one chunk before the next is refused.
size_t collect(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  if (body->size() > 1 << 20) return 0;  // a manifest is small
  body->append(data, size * count);
  return size * count;
}

}  // namespace

const char* installedAppVersion() {
  return VELTARO_APP_VERSION;
}

bool isStoreVersionNewer(const std::string& store, const std::string& installed) {
  const auto a = storePieces(store);
  const auto b = storePieces(installed);
  // Without numbers on one side there is no order to go by, so a different text counts as newer;
  // surrounding blanks make no difference.
  if (a.empty() || b.empty()) return trim(store) != trim(installed);
  return compareLists(a, b) > 0;
}

bool isDesktopVersionNewer(const std::string& latest, const std::string& installed) {
  return compareLists(desktopPieces(latest), desktopPieces(installed)) > 0;
}

// --- AppUpdateService ---------------------------------------------------------------------------

AppUpdateService& AppUpdateService::instance() {
  // Allocated once and not destroyed, so a posted check that still holds its pointer stays valid
  // through shutdown.
  static AppUpdateService* const service = new AppUpdateService(
      std::make_shared<NoStoreLookup>(), [] { return std::chrono::steady_clock::now(); });
  return *service;
}

AppUpdateService::AppUpdateService(std::shared_ptr<StoreLookup> lookup, Clock now)
    : lookup_(std::move(lookup)), now_(std::move(now)) {}

bool AppUpdateService::isStale() const {
  // True before the first check and once more than 21,600 seconds (6 hours) have passed; at
  // exactly 6 hours it is still false.
  return !lastCheck_ || now_() - *lastCheck_ > std::chrono::seconds(21600);
}

std::optional<AppUpdateInfo> AppUpdateService::runCheck() {
  // Set before the lookup, so a failed check also counts as recent and isStale does not ask for an
  // immediate retry.
  lastCheck_ = now_();
  try {
    const StoreLookupResult r = lookup_->lookup();
    // No answer is not the same as being up to date: here, and on an exception, the remembered
    // update is kept. Only a successful comparison clears or replaces it.
    if (r.storeVersion.empty() || r.installedVersion.empty()) {
      AppLogger::i("AppUpdateService: store lookup returned no version (store=" + r.storeVersion +
                   " installed=" + r.installedVersion + ")");
      return std::nullopt;
    }
    if (!isStoreVersionNewer(r.storeVersion, r.installedVersion)) {
      remembered_.reset();
      return std::nullopt;
    }
    AppUpdateInfo info{r.installedVersion, r.storeVersion, r.listingUrl, r.storeVersion,
                       r.belowMinimum};
    AppLogger::i("AppUpdateService: update available " + r.installedVersion + " -> " +
                 r.storeVersion + " (critical=" + (r.belowMinimum ? "true" : "false") + ")");
    remembered_ = info;
    return info;
  } catch (...) {
    AppLogger::w("AppUpdateService: update check failed", std::current_exception());
    return std::nullopt;
  }
}

void AppUpdateService::checkForUpdate(std::function<void(std::optional<AppUpdateInfo>)> done,
                                      bool force) {
  // The remembered answer is posted as well, rather than given inside this call. Forcing skips it
  // but still joins a check that is already waiting to run.
  if (!force && remembered_) {
    postToMainLoop([done = std::move(done), info = remembered_] { done(info); });
    return;
  }
  inFlight_.push_back(std::move(done));
  if (checking_) return;  // joins the check in flight
  checking_ = true;
  // The task holds a plain pointer to this service, so the service must outlive it.
  postToMainLoop([this] {
    std::optional<AppUpdateInfo> result = runCheck();
    // The flag and the list are reset before the callbacks run. A callback may therefore ask for
    // another check: its request goes into the fresh list and starts a new task instead of
    // changing the list being walked.
    checking_ = false;
    auto waiting = std::move(inFlight_);
    inFlight_.clear();
    for (auto& fn : waiting) fn(result);
  });
}

std::optional<std::string> AppUpdateService::skippedVersion() const {
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (!box) {
    AppLogger::w("AppUpdateService: cache_metadata unavailable");
    return std::nullopt;
  }
  // A missing entry and one that is not text both read as nothing skipped.
  auto v = box->get(kSkippedVersionKey);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

void AppUpdateService::skipVersion(const std::string& version) {
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (!box) {
    AppLogger::w("AppUpdateService: cache_metadata unavailable");
    return;
  }
  // There is one key, so skipping a version replaces the one skipped before.
  box->put(kSkippedVersionKey, version);
}

bool AppUpdateService::startUpdate(const AppUpdateInfo& info) {
  (void)info;
  // Only phone stores have listings; on this platform there is never one to open.
  if (remembered_ && !remembered_->storeUrl.empty()) {
    AppLogger::w("AppUpdateService: failed to open store link",
                 std::make_exception_ptr(std::runtime_error("no store on this platform")));
  }
  try {
    lookup_->openStore();
  } catch (...) {
    AppLogger::w("AppUpdateService: failed to open store", std::current_exception());
  }
  return true;
}

// --- DesktopUpdateService -----------------------------------------------------------------------

std::optional<DesktopUpdateInfo> desktopUpdateFromManifest(const std::string& installed,
                                                           const nlohmann::json& manifest) {
  if (!manifest.is_object()) throw std::runtime_error("version manifest is not a JSON object");
  // The Linux version takes precedence; the general "version" is read only when it is absent, null
  // or blank. A member of another type throws instead of falling back.
  std::optional<std::string> version = member(manifest, "linuxVersion");
  if (version) version = trim(*version);
  if (!version || version->empty()) {
    version = member(manifest, "version");
    if (version) version = trim(*version);
  }
  std::optional<std::string> url = member(manifest, "linuxUrl");
  if (url) url = trim(*url);
  // A manifest without a Linux link simply offers nothing for this platform, so this is not
  // logged.
  if (!version || version->empty() || !url || url->empty()) return std::nullopt;
  // The package is downloaded and run: accept only a secure link.
  if (!url->starts_with("https://")) {
    AppLogger::w("Desktop update: the manifest's download link is not https; ignored");
    return std::nullopt;
  }
  // Reduces the version to its comparable part: "v1.3.0+42" loses the "v", then "+42", leaving
  // "1.3.0". The second trim covers blanks those cuts expose, and a text such as "v" or "+42" ends
  // up empty and gives no update.
  std::string latest = trim(*version);
  if (!latest.empty() && (latest[0] == 'v' || latest[0] == 'V')) latest.erase(0, 1);
  if (auto p = latest.find('+'); p != std::string::npos) latest.resize(p);
  latest = trim(latest);
  if (latest.empty()) return std::nullopt;
  // Equal versions, and a manifest older than the installed app, both end here.
  if (!isDesktopVersionNewer(latest, installed)) {
    AppLogger::i("Desktop update: up to date (" + installed + " >= " + latest + ")");
    return std::nullopt;
  }
  AppLogger::i("Desktop update available: " + installed + " -> " + latest);
  std::string notes = trim(member(manifest, "notes").value_or(""));
  std::optional<std::string> sha256 = member(manifest, "linuxSha256");
  if (sha256) sha256 = trim(*sha256);
  // Blank counts as not published, so readers of the record see either some text or none.
  if (sha256 && sha256->empty()) sha256.reset();
  return DesktopUpdateInfo{installed, latest, notes, *url, sha256};
}

DesktopUpdateService& DesktopUpdateService::instance() {
  static DesktopUpdateService* const service = new DesktopUpdateService(kManifestUrl);
  return *service;
}

namespace {

// Blocks until the transfer ends, so it belongs on a worker. Any failure is thrown, and the handle
// and header list are released before the first throw that can follow the transfer.
std::string fetchManifest(const std::string& url) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) throw std::runtime_error("HTTP client unavailable");
  std::string body;
  struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects are followed, so the https restriction has to be set for their targets too, not just
  // for the first address.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 8L);
  // Receive time-out: give up when nothing arrives for 8 seconds.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 8L);
  // Stops libcurl from using signals for its time-outs, which is needed when it runs outside the
  // main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // Must be read before the handle is cleaned up. The header list likewise has to live until the
  // transfer is over.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) throw std::runtime_error(curl_easy_strerror(rc));
  // libcurl reports a finished transfer as success whatever the HTTP status, so without this test
  // the body of a 404 page would be parsed as a manifest.
  if (status < 200 || status >= 300) {
    throw std::runtime_error("manifest request failed: status=" + std::to_string(status));
  }
  return body;
}

// The fetched manifest read into a record; every failure is logged and gives none.
std::optional<DesktopUpdateInfo> desktopUpdateFromReply(const Outcome<std::string>& reply) {
  try {
    // Read inside the try, so a failed download ends in the same log entry as malformed JSON or a
    // mistyped member.
    const std::string& body = reply.value();
    if (body.empty()) return std::nullopt;
    return desktopUpdateFromManifest(installedAppVersion(), nlohmann::json::parse(body));
  } catch (...) {
    AppLogger::e("Desktop update check failed", std::current_exception());
    return std::nullopt;
  }
}

}  // namespace

DesktopUpdateService::DesktopUpdateService(std::string manifestUrl, ManifestFetch fetch)
    : manifestUrl_(std::move(manifestUrl)),
      fetch_(fetch ? std::move(fetch) : ManifestFetch(fetchManifest)) {}

void DesktopUpdateService::checkForUpdate(
    std::function<void(std::optional<DesktopUpdateInfo>)> done) {
  // The worker gets copies of the address and the fetch function, so it does not touch this object
  // and the service may be destroyed while a check is running.
  runAsync(
      LifetimeToken::always(), [url = manifestUrl_, fetch = fetch_] { return fetch(url); },
      [done = std::move(done)](Outcome<std::string> r) {
        // Only the reading is guarded: the caller's callback runs once, whatever it does.
        done(desktopUpdateFromReply(r));
      });
}

}  // namespace veltaro

#pragma once

// The way to the backend every class scanner takes: GET of its list and of its scan, a 200
// object read into the scanner's records, and every failure turned into one sentence in the
// scanner's own exception type (the backend's code through the scanner's table, else "<tool>
// could not load right now (<status>).", else the app's sentence for a transport failure, which
// is also logged as "<prefix>: <path> failed").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/core/network/scanner_request.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/features/class_scans/models/class_scan.h"

namespace veltaro {

class VeltaroApiClient;

namespace class_scan {

struct ScanEndpoints {
  std::string listPath;
  std::string scanPath;
  // The sentences of a 200 reply that is no object.
  std::string listNotAnObject;
  std::string scanNotAnObject;
};

// The scanner's wording with `notAnObject` for the request asked.
ScannerWording wordingFor(const ScannerWording& base, const std::string& notAnObject);

// GET `path` and read a 200 object with `T::fromJson`.
template <typename T>
void getRecord(VeltaroApiClient& client, const std::string& path, QueryParameters params,
               ScannerWording wording, LifetimeToken owner, std::function<void(Outcome<T>)> done) {
  scannerGet(client, path, std::move(params), wording, std::move(owner),
             [done = std::move(done)](Outcome<Json> r) {
               if (!r.ok()) return done(Outcome<T>::failure(r.error()));
               done(Outcome<T>::success(T::fromJson(r.value())));
             });
}

template <typename Discovery, typename Query, typename Result>
class ClassScanRepository {
 public:
  ClassScanRepository(std::shared_ptr<VeltaroApiClient> client, ScannerWording wording,
                      ScanEndpoints endpoints)
      : client_(std::move(client)),
        wording_(std::move(wording)),
        endpoints_(std::move(endpoints)) {}
  virtual ~ClassScanRepository() = default;

  virtual void fetchDiscovery(LifetimeToken owner, std::function<void(Outcome<Discovery>)> done) {
    getRecord<Discovery>(*client_, endpoints_.listPath, {},
                         wordingFor(wording_, endpoints_.listNotAnObject), std::move(owner),
                         std::move(done));
  }
  virtual void scan(const Query& query, LifetimeToken owner,
                    std::function<void(Outcome<Result>)> done) {
    getRecord<Result>(*client_, endpoints_.scanPath, query.toQueryParameters(),
                      wordingFor(wording_, endpoints_.scanNotAnObject), std::move(owner),
                      std::move(done));
  }

 private:
  std::shared_ptr<VeltaroApiClient> client_;
  ScannerWording wording_;
  ScanEndpoints endpoints_;
};

// The codes the four scanners share, and the scanner's own last one ("invalid_band" or
// "invalid_trend") with its sentence.
std::map<std::string, std::string> friendlyCodes(const std::string& ownCode,
                                                 const std::string& ownSentence);

// The wording of a scanner whose failures are `Exception` and whose sentence for another status
// starts `couldNotLoad`.
template <typename Exception>
ScannerWording scannerWording(std::string logPrefix, std::string couldNotLoad,
                              std::map<std::string, std::string> friendly) {
  return ScannerWording{
      .logPrefix = std::move(logPrefix),
      .couldNotLoad = std::move(couldNotLoad),
      .friendly = std::move(friendly),
      .fail = [](const std::string& m) { return std::make_exception_ptr(Exception(m)); },
      .trimMessages = true,
  };
}

}  // namespace class_scan
}  // namespace veltaro

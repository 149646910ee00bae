#pragma once

// One GET of a scanner or chart endpoint whose failures become a sentence ready to show: the
// backend's message (its error codes turned into fixed sentences, any other text as it came),
// else the tool's "could not load" sentence with the status, else the app's sentence for a
// transport failure.

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/http_failure.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"

namespace veltaro {

class VeltaroApiClient;

struct ScannerWording {
  // "PriceChart", "RsiFilter", ...: transport failures are logged as prefix + ": " + path +
  // " failed".
  std::string logPrefix;
  // The sentence for a 200 reply whose body is not a JSON object.
  std::string notAnObject;
  // The sentence for another status without a message: couldNotLoad + status + ").".
  std::string couldNotLoad;
  // When set, the sentence for a 404, replied or carried by a transport failure; it comes before
  // any message the body carries.
  std::optional<std::string> notFound;
  // Backend codes (compared trimmed) and their sentences.
  std::map<std::string, std::string> friendly;
  // Wraps a sentence in the tool's own exception type.
  std::function<std::exception_ptr(const std::string&)> fail;
  // Whether only an object body can carry a message (a text body then carries none), and whether
  // a message that is no known code is shown trimmed (else as it came).
  bool objectBodiesOnly = false;
  bool trimMessages = false;
};

// The message a failure body carries: an object's "message" (or, when that is absent or null,
// its "error") when it is a non-blank text, else a non-blank text body; through the friendly
// table. None when the body gives nothing.
std::optional<std::string> scannerBodyMessage(const nlohmann::json& body,
                                              const std::map<std::string, std::string>& friendly,
                                              bool objectBodiesOnly = false,
                                              bool trimMessages = false);

// GET `path`; `done` gets the 200 reply's JSON object, or the failure as wording.fail(sentence).
// A failure of the client is logged as wording.logPrefix + ": " + path + " failed"; a reply with
// another status is not logged, and an error that is no failure of the client is handed on
// unchanged.
void scannerGet(VeltaroApiClient& client, const std::string& path, QueryParameters query,
                const ScannerWording& wording, LifetimeToken owner,
                std::function<void(Outcome<nlohmann::json>)> done);

// The same, handing over the whole 200 reply (its object in `data`, the body as sent in `text`).
void scannerGetReply(VeltaroApiClient& client, const std::string& path, QueryParameters query,
                     const ScannerWording& wording, LifetimeToken owner,
                     std::function<void(Outcome<HttpResponse>)> done);

// The symbol as one path segment: trimmed, upper-cased and percent-encoded.
std::string symbolSegment(const std::string& symbol);

}  // namespace veltaro

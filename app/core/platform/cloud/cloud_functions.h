#pragma once

#include <chrono>
#include <string>

#include "app/core/platform/cloud/cloud_result.h"
#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

// Callable functions: `call("list_meroshare_banks", {...})` posts {"data": ...} with the signed-in
// account's ID token and answers with the reply's "result".
class CloudFunctions {
 public:
  virtual ~CloudFunctions() = default;
  virtual void call(const std::string& name, const CloudJson& data,
                    CloudCallback<CloudJson> done) = 0;

  struct CallOptions {
    // No answer within this long fails the call with "deadline-exceeded".
    std::chrono::milliseconds timeout{60'000};
    // The data holds a user's login: it is sent only to an https or loopback address.
    bool carriesLogin = false;
  };
  // A call with its own time-out; by default the plain call. A client that hands calls on to
  // another must override this and pass the options along: dropped, the call runs on the default
  // time-out and a login goes out unguarded.
  virtual void callWith(const std::string& name, const CloudJson& data, const CallOptions& options,
                        CloudCallback<CloudJson> done) {
    (void)options;
    call(name, data, std::move(done));
  }
  // The same call with data whose keys go out in the order they were put in, where a peer reads
  // them in that order. A client that does not post over the wire may take them as a plain value;
  // one that hands calls on to another must override this too, or the order is lost on the way.
  virtual void callInOrder(const std::string& name, const nlohmann::ordered_json& data,
                           const CallOptions& options, CloudCallback<CloudJson> done) {
    callWith(name, CloudJson(data), options, std::move(done));
  }
};

// True for an "https://" address, or an "http://" one whose host is 127.0.0.1, [::1] or
// localhost: the only places a login may be sent.
bool isLoginSafeUrl(const std::string& url);

}  // namespace veltaro

#pragma once

#include <memory>
#include <string>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/platform/cloud/embedded_documents.h"
#include "app/core/platform/cloud/embedded_store.h"

namespace veltaro {

// The embedded cloud's own callable functions. They run beside the document store with its full
// rights, for the verified caller, and answer only what they are for, never a document:
//   "check_email_in_use" {"email": text} -> {"taken": bool}: whether a `users` document other
//   than the caller's own holds exactly that address (signed-in callers only).
// A name it does not hold goes on to `next` (the backend's functions) with the caller's options
// (time-out, login guard) unchanged, or answers "not-found" without one.
class EmbeddedFunctions : public CloudFunctions,
                          public std::enable_shared_from_this<EmbeddedFunctions> {
 public:
  static constexpr const char* kCheckEmailInUse = "check_email_in_use";

  EmbeddedFunctions(std::shared_ptr<EmbeddedStore> store, AuthContextSource who,
                    std::shared_ptr<CloudFunctions> next);

  void call(const std::string& name, const CloudJson& data, CloudCallback<CloudJson> done) override;
  void callWith(const std::string& name, const CloudJson& data, const CallOptions& options,
                CloudCallback<CloudJson> done) override;
  void callInOrder(const std::string& name, const nlohmann::ordered_json& data,
                   const CallOptions& options, CloudCallback<CloudJson> done) override;

 private:
  void checkEmailInUse(const CloudJson& data, CloudCallback<CloudJson> done);

  std::shared_ptr<EmbeddedStore> store_;
  AuthContextSource who_;
  std::shared_ptr<CloudFunctions> next_;
};

}  // namespace veltaro

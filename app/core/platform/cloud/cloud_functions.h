#pragma once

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
};

}  // namespace veltaro

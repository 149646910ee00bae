#pragma once

#include <memory>

#include "app/core/platform/cloud/cloud_auth.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/cloud_files.h"
#include "app/core/platform/cloud/cloud_functions.h"

namespace veltaro {

// The cloud services the features use. Which implementation stands behind them is decided once,
// at start-up; nothing above this folder knows.
struct CloudServices {
  std::shared_ptr<CloudAuth> auth;
  std::shared_ptr<CloudDocuments> documents;
  std::shared_ptr<CloudFiles> files;
  std::shared_ptr<CloudFunctions> functions;
  bool operator==(const CloudServices&) const = default;
};

}  // namespace veltaro

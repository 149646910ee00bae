#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_result.h"

namespace veltaro {

struct CloudFileMetadata {
  std::string path;
  std::string contentType;
  std::string cacheControl;
  std::int64_t size = 0;

  bool operator==(const CloudFileMetadata&) const = default;
};

// File storage: bytes at a path such as `users/<uid>/profile/avatar.jpg`. Answers on the main
// loop; a missing file is the error "object-not-found".
class CloudFiles {
 public:
  virtual ~CloudFiles() = default;

  virtual void putData(const std::string& path, std::vector<std::uint8_t> bytes,
                       const std::string& contentType, const std::string& cacheControl,
                       CloudCallback<CloudFileMetadata> done) = 0;
  virtual void getDownloadUrl(const std::string& path, CloudCallback<std::string> done) = 0;
  virtual void remove(const std::string& path, CloudStatusCallback done) = 0;
};

}  // namespace veltaro

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_auth.h"
#include "app/core/platform/cloud/cloud_files.h"
#include "app/core/platform/cloud/rest/rest_cloud_config.h"
#include "app/core/platform/cloud/rest/rest_exchange.h"

namespace veltaro {

// Files of a hosted project's storage bucket over the storage service's JSON interface, as the
// signed-in account: an upload carries its content type and cache control as metadata; a download
// address is the object's media address with its download token, so an image fetch needs no
// sign-in. A missing object is "object-not-found", a refusal "unauthorized".
class RestCloudFiles : public CloudFiles {
 public:
  RestCloudFiles(RestCloudConfig config, std::shared_ptr<CloudAuth> auth);

  void putData(const std::string& path, std::vector<std::uint8_t> bytes,
               const std::string& contentType, const std::string& cacheControl,
               CloudCallback<CloudFileMetadata> done) override;
  void getDownloadUrl(const std::string& path, CloudCallback<std::string> done) override;
  void remove(const std::string& path, CloudStatusCallback done) override;

  // The object's address: origin, bucket and the whole path as one encoded segment.
  std::string objectUrl(const std::string& path) const;

 private:
  void send(RestRequest request, std::function<void(RestReply)> done);

  RestCloudConfig config_;
  std::shared_ptr<CloudAuth> auth_;
};

// The app's error for a failed storage reply.
CloudError storageErrorOf(const RestReply& reply);

}  // namespace veltaro

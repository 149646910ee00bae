#pragma once

#include <memory>
#include <string>

#include "app/core/platform/cloud/cloud_files.h"
#include "app/core/platform/cloud/embedded_documents.h"
#include "app/core/platform/cloud/embedded_store.h"

namespace veltaro {

// File storage of the embedded cloud: files under `rootDir` (created 0700), their metadata in
// the store. A download URL is the stored file's file:// URL.
class EmbeddedFiles : public CloudFiles, public std::enable_shared_from_this<EmbeddedFiles> {
 public:
  EmbeddedFiles(std::shared_ptr<EmbeddedStore> store, AuthContextSource who, std::string rootDir);

  void putData(const std::string& path, std::vector<std::uint8_t> bytes,
               const std::string& contentType, const std::string& cacheControl,
               CloudCallback<CloudFileMetadata> done) override;
  void getDownloadUrl(const std::string& path, CloudCallback<std::string> done) override;
  void remove(const std::string& path, CloudStatusCallback done) override;

 private:
  std::shared_ptr<EmbeddedStore> store_;
  AuthContextSource who_;
  std::string root_;
};

}  // namespace veltaro

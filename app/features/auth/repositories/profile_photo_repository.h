#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_files.h"
#include "app/core/state/async.h"

namespace veltaro {

// A chosen photo: its bytes and its extension ("jpg", "png" or "webp").
struct PickedProfilePhoto {
  std::vector<std::uint8_t> bytes;
  std::string extension;

  bool operator==(const PickedProfilePhoto&) const = default;
};

// A photo that cannot be used, with the sentence shown to the person.
class ProfilePhotoException : public std::runtime_error {
 public:
  explicit ProfilePhotoException(const std::string& message) : std::runtime_error(message) {}
};

// A file the person chose: its name and its contents (none when they could not be read).
struct PickedFile {
  std::string name;
  std::optional<std::vector<std::uint8_t>> bytes;
};
// Lets the person choose one image file; answers nothing when they cancel.
using ImageFilePicker =
    std::function<void(std::function<void(Outcome<std::optional<PickedFile>>)>)>;

// Picks a profile photo and stores it in file storage under the user's folder.
class ProfilePhotoRepository {
 public:
  static constexpr std::size_t kMaxBytes = 5242880;

  ProfilePhotoRepository(std::shared_ptr<CloudFiles> files, ImageFilePicker picker)
      : files_(std::move(files)), picker_(std::move(picker)) {}

  // A photo, nothing when none was chosen, or ProfilePhotoException for an unreadable, empty,
  // too large or non-image file.
  void pickProfilePhoto(std::function<void(Outcome<std::optional<PickedProfilePhoto>>)> done);
  // Stores the photo at the user's avatar path and answers with its download address; storage
  // failures reach the caller as they are (CloudError text in a std::runtime_error).
  void uploadProfilePhoto(const PickedProfilePhoto& photo, const std::string& uid,
                          std::function<void(Outcome<std::string>)> done);

  static std::string normalizedExtension(const std::string& name);
  static std::string contentTypeFor(const std::string& extension);
  static std::string storagePathFor(const std::string& extension, const std::string& uid);
  // "jpg", "png" or "webp" by the file's signature; none for anything else.
  static std::optional<std::string> detectImageType(const std::vector<std::uint8_t>& bytes);

 private:
  std::shared_ptr<CloudFiles> files_;
  ImageFilePicker picker_;
};

// Errors of a storage call, carrying the service's error.
class CloudOperationError : public std::runtime_error {
 public:
  explicit CloudOperationError(CloudError error)
      : std::runtime_error(error.toString()), error_(std::move(error)) {}
  const CloudError& error() const { return error_; }

 private:
  CloudError error_;
};

}  // namespace veltaro

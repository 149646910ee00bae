/*
 * Takes a picked image through size and signature checks to a stored file and its download
 * address. The two steps meet in PickedProfilePhoto: picking sets its extension from the leading
 * bytes, and uploading derives both the storage path and the content type from that extension, so
 * the two agree. Results come back through callbacks, and a failure at one step ends the chain.
 */
#include "app/features/auth/repositories/profile_photo_repository.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace veltaro {

namespace {

constexpr const char* kUnreadable = "Could not read the selected photo.";
constexpr const char* kTooLarge = "Choose a photo smaller than 5 MB.";
constexpr const char* kNotAnImage = "Choose a JPG, PNG or WebP photo.";

bool startsWith(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* signature,
                std::size_t length) {
  // The size test runs first so that memcmp never reads past the end of a short file.
  return bytes.size() >= at + length && std::memcmp(bytes.data() + at, signature, length) == 0;
}

}  // namespace

// A name without a dot is taken whole, which lets a bare "png" pass through unchanged. "Me.PNG"
// gives "png", while "jpeg", "heic" and an empty name fall to "jpg".
std::string ProfilePhotoRepository::normalizedExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  const std::string part = dot == std::string::npos ? name : name.substr(dot + 1);
  std::string cleaned;
  for (char c : part) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) cleaned += lower;
  }
  if (cleaned == "png") return "png";
  if (cleaned == "webp") return "webp";
  return "jpg";
}

std::string ProfilePhotoRepository::contentTypeFor(const std::string& extension) {
  const std::string e = normalizedExtension(extension);
  if (e == "png") return "image/png";
  if (e == "webp") return "image/webp";
  return "image/jpeg";
}

std::string ProfilePhotoRepository::storagePathFor(const std::string& extension,
                                                   const std::string& uid) {
  return "users/" + uid + "/profile/avatar." + normalizedExtension(extension);
}

std::optional<std::string> ProfilePhotoRepository::detectImageType(
    const std::vector<std::uint8_t>& bytes) {
  if (startsWith(bytes, 0, "\xFF\xD8\xFF", 3)) return "jpg";
  if (startsWith(bytes, 0, "\x89PNG\r\n\x1A\n", 8)) return "png";
  // A WebP file is a RIFF container: bytes 4 to 7 hold a length and are skipped, and the tag at
  // byte 8 tells it from other RIFF files such as WAV.
  if (startsWith(bytes, 0, "RIFF", 4) && startsWith(bytes, 8, "WEBP", 4)) return "webp";
  return std::nullopt;
}

void ProfilePhotoRepository::pickProfilePhoto(
    std::function<void(Outcome<std::optional<PickedProfilePhoto>>)> done) {
  using Result = Outcome<std::optional<PickedProfilePhoto>>;
  auto fail = [done](const char* message) {
    done(Result::failure(std::make_exception_ptr(ProfilePhotoException(message))));
  };
  picker_([done, fail](Outcome<std::optional<PickedFile>> picked) {
    if (!picked.ok()) {
      fail(kUnreadable);
      return;
    }
    // A cancelled pick is a success without a photo, so callers can tell it from an error.
    if (!picked.value()) {
      done(Result::success(std::nullopt));
      return;
    }
    const PickedFile& file = *picked.value();
    if (!file.bytes || file.bytes->empty()) {
      fail(kUnreadable);
      return;
    }
    // Exactly 5242880 bytes (5 * 1024 * 1024) still passes.
    if (file.bytes->size() > kMaxBytes) {
      fail(kTooLarge);
      return;
    }
    // The stored type follows what the bytes are, not what the name claims.
    auto type = detectImageType(*file.bytes);
    if (!type) {
      fail(kNotAnImage);
      return;
    }
    done(Result::success(PickedProfilePhoto{*file.bytes, *type}));
  });
}

void ProfilePhotoRepository::uploadProfilePhoto(const PickedProfilePhoto& photo,
                                                const std::string& uid,
                                                std::function<void(Outcome<std::string>)> done) {
  const std::string path = storagePathFor(photo.extension, uid);
  // The callback holds its own share of the storage object, because it still needs it to ask for
  // the address and this repository may be gone by then.
  auto files = files_;
  files->putData(path, photo.bytes, contentTypeFor(photo.extension), "public,max-age=86400",
                 [files, path, done](CloudResult<CloudFileMetadata> put) {
                   if (!put.ok()) {
                     done(Outcome<std::string>::failure(
                         std::make_exception_ptr(CloudOperationError(put.error()))));
                     return;
                   }
                   // By now the photo is stored, so a failure here reports an error although the
                   // upload itself took effect.
                   files->getDownloadUrl(path, [done](CloudResult<std::string> url) {
                     if (!url.ok()) {
                       done(Outcome<std::string>::failure(
                           std::make_exception_ptr(CloudOperationError(url.error()))));
                       return;
                     }
                     done(Outcome<std::string>::success(url.value()));
                   });
                 });
}

}  // namespace veltaro

// Fetching the bytes of a picture named by an address (a profile photo), for the image views of
// the UI library to decode. Only web addresses (http, https) and files inside folders the app
// keeps its own pictures in are read; only PNG, JPEG, WebP and GIF bytes are accepted, and no
// more than kMaxImageBytes of them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/core/state/async.h"

namespace veltaro {

class HttpTransport;

inline constexpr std::size_t kMaxImageBytes = 8 * 1024 * 1024;

enum class ImageType { png, jpeg, webp, gif };

// The type of picture `bytes` start with; none for anything else.
std::optional<ImageType> sniffImageType(std::string_view bytes);

// What an address is to the image fetcher.
enum class ImageAddressKind { web, localFile, refused };

// A web address with a host, a file:// address of a file inside an allowed folder, or refused.
ImageAddressKind classifyImageAddress(std::string_view address);

// Lets file:// addresses of files inside `dir` be read (the embedded cloud's file storage, whose
// download addresses are file addresses). Main loop only.
void allowLocalImageFolder(const std::string& dir);

// Why a picture could not be fetched; what() is a short English reason for the log.
class ImageFetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One fetch in flight. Destroying it cancels the fetch: `done` is then never called.
class ImageFetch {
 public:
  using Done = std::function<void(Outcome<std::string> bytes)>;

  // Starts fetching `address`; `done` runs on the main loop with the bytes or an
  // ImageFetchError. A refused address fails on the next main-loop turn, never synchronously.
  static std::unique_ptr<ImageFetch> start(const std::string& address, Done done,
                                           HttpTransport* transport = nullptr);
  ~ImageFetch();
  ImageFetch(const ImageFetch&) = delete;
  ImageFetch& operator=(const ImageFetch&) = delete;

  struct State;

 private:
  ImageFetch();
  std::shared_ptr<State> state_;
};

}  // namespace veltaro

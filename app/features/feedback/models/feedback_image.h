#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltaro {

// A screenshot ready to send: JPEG bytes and the extension of its storage path ("jpg").
struct FeedbackImage {
  std::vector<std::uint8_t> bytes;
  std::string extension = "jpg";

  bool operator==(const FeedbackImage&) const = default;
};

inline constexpr const char* kFeedbackImageUnreadable = "Could not open that picture.";
inline constexpr const char* kFeedbackImageTooBig = "That picture is too big to send.";

// A picture that cannot be used, with the sentence shown to the person.
class FeedbackImageException : public std::runtime_error {
 public:
  explicit FeedbackImageException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace veltaro

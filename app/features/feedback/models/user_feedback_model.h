#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

enum class UserFeedbackType { feedback, featureRequest };
enum class UserFeedbackStatus { open, done, closed };
// Where the feedback flow was opened.
enum class FeedbackSource { page, prompt, shake };
// How the feedback prompt sheet ended.
enum class FeedbackPromptResult { submitted, skipped };

// Stored names ("featureRequest"), readers (unknown names: `feedback`, `open`, no source) and the
// text forms ("UserFeedbackStatus.open").
std::string toName(UserFeedbackType value);
std::string toName(UserFeedbackStatus value);
std::string toName(FeedbackSource value);
std::string toName(FeedbackPromptResult value);
UserFeedbackType userFeedbackTypeFromString(const std::string& name);
UserFeedbackStatus userFeedbackStatusFromString(const std::string& name);
std::optional<FeedbackSource> feedbackSourceFromString(const std::string& name);
std::string toString(UserFeedbackType value);
std::string toString(UserFeedbackStatus value);
std::string toString(FeedbackSource value);
std::string toString(FeedbackPromptResult value);

// What the feedback flow reports after a send.
struct FeedbackSubmission {
  bool hasImage = false;
  bool hasText = false;
  int rating = 0;

  bool operator==(const FeedbackSubmission&) const = default;
};

// One piece of user feedback: one document of the collection `feedback`.
struct UserFeedbackModel {
  using TimePoint = std::chrono::system_clock::time_point;

  std::string id;  // the document's id, never stored inside it
  std::string userId;
  std::string userEmail;
  std::string userName;
  UserFeedbackType type = UserFeedbackType::feedback;
  std::string title;
  std::string message;
  UserFeedbackStatus status = UserFeedbackStatus::open;
  TimePoint createdAt{};
  TimePoint updatedAt{};
  std::optional<std::string> adminNote;
  std::optional<TimePoint> resolvedAt;
  std::optional<std::string> appVersion;
  std::optional<std::string> platform;
  std::optional<CloudJson> engagement;  // an object
  std::optional<int> rating;
  std::optional<std::string> screen;
  std::optional<FeedbackSource> source;
  std::optional<std::string> imageUrl;
  std::optional<std::string> imagePath;

  bool operator==(const UserFeedbackModel&) const = default;

  // Reads a stored document leniently: nothing in it makes the read fail.
  static UserFeedbackModel fromFirestoreData(const std::string& id, const CloudJson& data,
                                             TimePoint now = std::chrono::system_clock::now());
  // The document form: the fixed keys always, each optional key only when it has a value.
  CloudJson toFirestore() const;
};

// The first `n` UTF-16 code units of `text` (never splitting a character's pair).
std::string cutUtf16(const std::string& text, std::size_t n);

}  // namespace veltaro

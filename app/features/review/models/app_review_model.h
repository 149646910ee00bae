#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

// A user's star rating of the app: one document of `app_reviews`. The app only reads them.
struct AppReviewModel {
  using TimePoint = std::chrono::system_clock::time_point;

  std::string id;
  std::string userId;
  std::string userEmail;
  int rating = 0;
  std::vector<std::string> tags;
  std::optional<std::string> feedback;
  std::string appVersion;
  std::string platform;
  bool isNativeReview = false;
  TimePoint createdAt{};

  bool operator==(const AppReviewModel&) const = default;
  // Over every field, the tags element by element in order; equal records hash alike.
  std::size_t hash() const;

  // Reads a document's data with its id (the id wins over any "id" in the data). A missing
  // required key or a value of the wrong type throws std::invalid_argument naming the key.
  static AppReviewModel fromFirestore(const std::string& documentId, const CloudJson& data);
  static AppReviewModel fromJson(const CloudJson& json);
  // The same keys in the same order; `createdAt` as ISO-8601 text.
  nlohmann::ordered_json toJson() const;
  std::string toString() const;
};

}  // namespace veltaro

template <>
struct std::hash<veltaro::AppReviewModel> {
  std::size_t operator()(const veltaro::AppReviewModel& m) const { return m.hash(); }
};

#pragma once

// One education article of the `education` collection: a short text on market basics that an
// administrator wrote, shown to every user grouped by its category.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

inline constexpr const char* kEducationCollection = "education";

struct EducationArticle {
  std::string id;
  std::string title;
  std::string content;
  std::string category;
  std::string imageUrl;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::int64_t order = 0;
  bool isPublished = true;

  bool operator==(const EducationArticle&) const = default;

  // Each key is type-checked: `id`, `title`, `content`, `category` and `createdAt` (ISO-8601
  // text) are required; a missing `imageUrl` is empty, `order` any number cut to a whole one
  // (0 when missing), `isPublished` true when missing. Throws std::invalid_argument naming the
  // key that does not read.
  static EducationArticle fromJson(const CloudJson& json);
  // The document's data with its id, its cloud time stamps as local ISO-8601 text.
  static EducationArticle fromDocument(const DocumentSnapshot& document);
  CloudJson toJson() const;
  // "EducationArticle(id: a1, title: ..., isPublished: true)": the nine fields in order, dates
  // as ISO-8601 text, a missing update time as null.
  std::string toString() const;
};

// The articles by category: groups in the order each category first occurs, articles in list
// order within a group.
struct EducationGroup {
  std::string category;
  std::vector<EducationArticle> articles;
};
std::vector<EducationGroup> groupByCategory(const std::vector<EducationArticle>& articles);

// "Jan 05, 2025": the calendar day of the date-time (local unless it is a UTC value).
std::string educationDate(const DateTime& date);

}  // namespace veltaro

#pragma once

// A curated market news item: a headline and body, its effect on the market with a rating, the
// sectors and stocks it touches, and an optional link to the source. Documents at
// premium_content/nepse_news/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class ImpactType { positive, negative, neutral };

// "positive", "negative", "neutral".
const char* impactTypeName(ImpactType type);
// The value named by `text` ignoring letter case; `neutral` for an empty text or no match.
ImpactType impactTypeFromString(const std::string& text);
// "Positive", "Negative", "Neutral".
const char* impactTypeLabel(ImpactType type);

struct NepseNewsModel {
  std::string id;
  std::string title;
  std::string content;
  std::string marketImpact;
  ImpactType impactType = ImpactType::neutral;
  std::vector<std::string> affectedSectors;
  std::vector<std::string> affectedStocks;
  std::optional<std::string> sourceUrl;
  DateTime publishedDate;
  bool isPublished = false;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::string createdBy;

  bool operator==(const NepseNewsModel&) const = default;
  std::size_t hash() const;
  // "NepseNewsModel(id: ..., ...)".
  std::string toString() const;

  // Strict; `impactType` must be exactly a value's name (missing or null: neutral).
  static NepseNewsModel fromJson(const CloudJson& json);
  // Any stored rating text reads as a rating (`impactTypeFromString`).
  static NepseNewsModel fromFirestore(const DocumentSnapshot& document);
  CloudJson toJson() const;
  CloudJson toFirestore() const;

  // "Jan 5, 2025".
  std::string publishedDateDisplay() const;
};

}  // namespace veltaro

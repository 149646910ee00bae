/*
 * Converts education articles between cloud documents, JSON and their C++ form, and groups them by
 * category. A document is first turned into a map and then read by fromJson, so both sources meet
 * the same checks. toJson writes the same keys that fromJson reads.
 */
#include "app/features/trade_tools/models/education_article.h"

#include <stdexcept>

#include "app/core/utils/strict_fields.h"
#include "app/features/research/models/premium_fields.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

EducationArticle EducationArticle::fromJson(const CloudJson& j) {
  using namespace premium_fields;
  using namespace strict_fields;
  // Tested first so that an array, a text or null is reported as such, before any key is looked
  // up.
  if (!j.is_object()) throw std::invalid_argument("EducationArticle: not a map");
  EducationArticle a;
  a.id = requiredText(j, "id");
  a.title = requiredText(j, "title");
  a.content = requiredText(j, "content");
  a.category = requiredText(j, "category");
  a.imageUrl = optionalText(j, "imageUrl");
  a.createdAt = requiredIsoDate(j, "createdAt", "EducationArticle");
  a.updatedAt = optionalIsoDate(j, "updatedAt", "EducationArticle");
  a.order = optionalWhole(j, "order");
  a.isPublished = flagOr(j, "isPublished", true, "EducationArticle");
  return a;
}

EducationArticle EducationArticle::fromDocument(const DocumentSnapshot& document) {
  return fromJson(premium_fields::documentMap(document, {"createdAt", "updatedAt"}));
}

CloudJson EducationArticle::toJson() const {
  CloudJson j = CloudJson::object();
  j["id"] = id;
  j["title"] = title;
  j["content"] = content;
  j["category"] = category;
  j["imageUrl"] = imageUrl;
  j["createdAt"] = storedWallText(createdAt);
  // A missing update time is written as null; the key itself stays in the object.
  j["updatedAt"] = updatedAt ? CloudJson(storedWallText(*updatedAt)) : CloudJson(nullptr);
  j["order"] = order;
  j["isPublished"] = isPublished;
  return j;
}

std::string EducationArticle::toString() const {
  return "EducationArticle(id: " + id + ", title: " + title + ", content: " + content +
         ", category: " + category + ", imageUrl: " + imageUrl +
         ", createdAt: " + createdAt.toIso8601() +
         ", updatedAt: " + (updatedAt ? updatedAt->toIso8601() : "null") +
         ", order: " + std::to_string(order) +
         ", isPublished: " + (isPublished ? "true" : "false") + ")";
}

// Takes the list as it comes: neither `order` nor `isPublished` is looked at, so sorting or
// filtering has to happen before the call.
std::vector<EducationGroup> groupByCategory(const std::vector<EducationArticle>& articles) {
  std::vector<EducationGroup> groups;
  for (const auto& a : articles) {
    EducationGroup* group = nullptr;
    for (auto& g : groups) {
      if (g.category == a.category) group = &g;
    }
    // `group` is used only within this pass of the loop, because a later emplace_back may move the
    // groups and leave the pointer dangling.
    if (group == nullptr) group = &groups.emplace_back(EducationGroup{a.category, {}});
    group->articles.push_back(a);
  }
  return groups;
}

std::string educationDate(const DateTime& date) {
  return journalDate(date, JournalDatePattern::dayMonthYear);
}

}  // namespace veltaro

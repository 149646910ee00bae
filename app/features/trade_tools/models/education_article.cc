#include "app/features/trade_tools/models/education_article.h"

#include <stdexcept>

#include "app/features/premium_content/models/premium_fields.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

namespace {

[[noreturn]] void fail(const char* key, const char* expected) {
  throw std::invalid_argument(std::string("EducationArticle: '") + key + "' is not " + expected);
}

const CloudJson* present(const CloudJson& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<DateTime> isoDate(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) fail(key, "a date text");
  try {
    return parseDateTimeText(v->get<std::string>());
  } catch (const std::invalid_argument&) {
    fail(key, "a date text");
  }
}

}  // namespace

EducationArticle EducationArticle::fromJson(const CloudJson& j) {
  using namespace premium_fields;
  if (!j.is_object()) throw std::invalid_argument("EducationArticle: not a map");
  EducationArticle a;
  a.id = requiredText(j, "id");
  a.title = requiredText(j, "title");
  a.content = requiredText(j, "content");
  a.category = requiredText(j, "category");
  a.imageUrl = optionalText(j, "imageUrl");
  const auto created = isoDate(j, "createdAt");
  if (!created) fail("createdAt", "present");
  a.createdAt = *created;
  a.updatedAt = isoDate(j, "updatedAt");
  a.order = optionalWhole(j, "order");
  if (const CloudJson* v = present(j, "isPublished")) {
    if (!v->is_boolean()) fail("isPublished", "yes or no");
    a.isPublished = v->get<bool>();
  }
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
  j["createdAt"] = createdAt.toIso8601();
  j["updatedAt"] = updatedAt ? CloudJson(updatedAt->toIso8601()) : CloudJson(nullptr);
  j["order"] = order;
  j["isPublished"] = isPublished;
  return j;
}

std::vector<EducationGroup> groupByCategory(const std::vector<EducationArticle>& articles) {
  std::vector<EducationGroup> groups;
  for (const auto& a : articles) {
    EducationGroup* group = nullptr;
    for (auto& g : groups) {
      if (g.category == a.category) group = &g;
    }
    if (group == nullptr) group = &groups.emplace_back(EducationGroup{a.category, {}});
    group->articles.push_back(a);
  }
  return groups;
}

std::string educationDate(const DateTime& date) {
  return journalDate(date, JournalDatePattern::dayMonthYear);
}

}  // namespace veltaro

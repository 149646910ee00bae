/*
 * Turns market news items into JSON and cloud documents and back, and maps their rating between
 * enumeration, stored name and label. A cloud document is first prepared, with its timestamps made
 * text and its rating made an exact name, and then goes through the same strict reader as JSON.
 * Writing runs the other way: the cloud form is the JSON map with its dates replaced. The rating
 * conversions share one list of names, whose positions stand for the enumeration's values.
 */
#include "app/features/research/models/nepse_news_model.h"

#include "app/core/models/record_semantics.h"

#include <algorithm>
#include <cctype>

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

namespace {
// The order must follow `ImpactType`, because indexes into this list are cast to the enumeration
// and back. As a macro, the braces can fill an array as well as an `initializer_list` argument.
#define VELTARO_IMPACT_NAMES \
  { "positive", "negative", "neutral" }
// Position of "neutral" in the list above; it has to move with that name.
constexpr std::size_t kNeutralImpact = 2;
}  // namespace

const char* impactTypeName(ImpactType type) {
  static const char* kNames[] = VELTARO_IMPACT_NAMES;
  return kNames[static_cast<std::size_t>(type)];
}

ImpactType impactTypeFromString(const std::string& text) {
  // "NEGATIVE" matches index 1 and gives `negative`; "mixed" matches nothing and gives index 2,
  // `neutral`.
  return static_cast<ImpactType>(enumIndexOf(text, VELTARO_IMPACT_NAMES, kNeutralImpact));
}

const char* impactTypeLabel(ImpactType type) {
  switch (type) {
    case ImpactType::positive:
      return "Positive";
    case ImpactType::negative:
      return "Negative";
    case ImpactType::neutral:
      // Leaves the switch for the shared return, which also covers a value outside the
      // enumeration.
      break;
  }
  return "Neutral";
}

NepseNewsModel NepseNewsModel::fromJson(const CloudJson& j) {
  NepseNewsModel m;
  m.id = requiredText(j, "id");
  m.title = requiredText(j, "title");
  m.content = requiredText(j, "content");
  m.marketImpact = requiredText(j, "marketImpact");
  m.impactType =
      static_cast<ImpactType>(requiredEnum(j, "impactType", VELTARO_IMPACT_NAMES, kNeutralImpact));
  m.affectedSectors = textList(j, "affectedSectors");
  m.affectedStocks = textList(j, "affectedStocks");
  m.sourceUrl = nullableText(j, "sourceUrl");
  m.publishedDate = requiredDate(j, "publishedDate");
  m.isPublished = optionalFlag(j, "isPublished");
  m.createdAt = requiredDate(j, "createdAt");
  // An unreadable update date becomes none, while an unreadable `createdAt` above rejects the
  // whole item.
  m.updatedAt = lenientDate(j, "updatedAt");
  m.createdBy = requiredText(j, "createdBy");
  return m;
}

NepseNewsModel NepseNewsModel::fromFirestore(const DocumentSnapshot& document) {
  CloudJson map = documentMap(document, {"publishedDate", "createdAt", "updatedAt"});
  // Has to come before `fromJson`, which compares names exactly: a stored "Positive" would throw
  // there. A rating that is not text is left as it is and still throws.
  normaliseEnum(map, "impactType", VELTARO_IMPACT_NAMES, kNeutralImpact);
  return fromJson(map);
}

CloudJson NepseNewsModel::toJson() const {
  return {{"id", id},
          {"title", title},
          {"content", content},
          {"marketImpact", marketImpact},
          {"impactType", impactTypeName(impactType)},
          {"affectedSectors", affectedSectors},
          {"affectedStocks", affectedStocks},
          {"sourceUrl", sourceUrl ? CloudJson(*sourceUrl) : CloudJson()},
          {"publishedDate", isoText(publishedDate)},
          {"isPublished", isPublished},
          {"createdAt", isoText(createdAt)},
          {"updatedAt", dateValue(updatedAt)},
          {"createdBy", createdBy}};
}

CloudJson NepseNewsModel::toFirestore() const {
  // A date left out of this list would be stored in the form `toJson` gave it, not as a timestamp.
  return documentFields(
      toJson(),
      {{"publishedDate", publishedDate}, {"createdAt", createdAt}, {"updatedAt", updatedAt}});
}

std::string NepseNewsModel::publishedDateDisplay() const {
  return dateDisplay(publishedDate);
}

#undef VELTARO_IMPACT_NAMES

// In a record's text form: "ImpactType.<name>".
static std::string recordEnumText(ImpactType v) {
  return std::string("ImpactType.") + impactTypeName(v);
}

namespace {

constexpr auto kNepseNewsModelFields = [](auto&& f, auto&... r) {
  f("id", r.id...);
  f("title", r.title...);
  f("content", r.content...);
  f("marketImpact", r.marketImpact...);
  f("impactType", r.impactType...);
  f("affectedSectors", r.affectedSectors...);
  f("affectedStocks", r.affectedStocks...);
  f("sourceUrl", r.sourceUrl...);
  f("publishedDate", r.publishedDate...);
  f("isPublished", r.isPublished...);
  f("createdAt", r.createdAt...);
  f("updatedAt", r.updatedAt...);
  f("createdBy", r.createdBy...);
};

}  // namespace

VELTARO_RECORD_HASH_AND_TEXT(NepseNewsModel, kNepseNewsModelFields)

}  // namespace veltaro

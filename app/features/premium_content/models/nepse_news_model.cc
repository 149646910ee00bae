/*
 * Turns news records into JSON and cloud documents and back, and judges whether a text is a usable
 * web link. A cloud read passes through documentMap and normaliseEnum and then through the same
 * strict fromJson as plain JSON; a cloud write starts from toJson and supplies the dates again as
 * date values. The impact is a name in storage and an enum in memory, so one name list serves both
 * directions.
 */
#include "app/features/premium_content/models/nepse_news_model.h"

#include <algorithm>
#include <cctype>

#include "app/features/premium_content/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

namespace {
// The position of a name is the numeric value of its ImpactType, because the conversions cast
// between index and enum. Reordering the list or the enum alone would change the meaning of stored
// records.
#define VELTARO_IMPACT_NAMES \
  { "positive", "negative", "neutral" }
constexpr std::size_t kNeutralImpact = 2;
}  // namespace

const char* impactTypeName(ImpactType type) {
  static const char* kNames[] = VELTARO_IMPACT_NAMES;
  return kNames[static_cast<std::size_t>(type)];
}

ImpactType impactTypeFromString(const std::string& text) {
  return static_cast<ImpactType>(enumIndexOf(text, VELTARO_IMPACT_NAMES, kNeutralImpact));
}

const char* impactTypeLabel(ImpactType type) {
  switch (type) {
    case ImpactType::positive:
      return "Positive";
    case ImpactType::negative:
      return "Negative";
    case ImpactType::neutral:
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
  // The one date read leniently: an unreadable update time gives none, while a bad publication or
  // creation date makes the read throw.
  m.updatedAt = lenientDate(j, "updatedAt");
  m.createdBy = requiredText(j, "createdBy");
  return m;
}

NepseNewsModel NepseNewsModel::fromFirestore(const DocumentSnapshot& document) {
  CloudJson map = documentMap(document, {"publishedDate", "createdAt", "updatedAt"});
  // Has to run before fromJson, which reads impactType through requiredEnum.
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
  return documentFields(
      toJson(),
      {{"publishedDate", publishedDate}, {"createdAt", createdAt}, {"updatedAt", updatedAt}});
}

std::string NepseNewsModel::publishedDateDisplay() const {
  return dateDisplay(publishedDate);
}

// Accepts http and https in any letter case and ignores surrounding whitespace. A blank text is
// refused because the two trims then meet or cross.
bool isWebLink(const std::string& url) {
  auto begin =
      std::find_if_not(url.begin(), url.end(), [](unsigned char c) { return std::isspace(c); });
  auto end = std::find_if_not(url.rbegin(), url.rend(), [](unsigned char c) {
               return std::isspace(c);
             }).base();
  if (begin >= end) return false;
  std::string text(begin, end);
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else {
    return false;
  }
  const std::size_t hostEnd = text.find_first_of("/?#", rest);
  const std::string host =
      text.substr(rest, hostEnd == std::string::npos ? std::string::npos : hostEnd - rest);
  // Searches the host part alone for an at sign, so one in the path is accepted.
  if (host.empty() || host.find('@') != std::string::npos) return false;
  return std::none_of(text.begin(), text.end(),
                      [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); });
}

#undef VELTARO_IMPACT_NAMES

}  // namespace veltaro

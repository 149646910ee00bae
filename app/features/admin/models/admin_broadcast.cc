/*
 * Works out which tool a broadcast's button opens and builds both the document to send and the
 * data for its preview. effectiveToolKey makes the choice; the picker text and the preview take
 * its result as an argument, while broadcastDocument calls it again on the draft.
 */
#include "app/features/admin/models/admin_broadcast.h"

#include "app/core/utils/text.h"

namespace veltaro {

std::optional<std::string> effectiveToolKey(const std::optional<std::string>& picked,
                                            const std::string& title, const std::string& message) {
  // A picked key wins over the text and is returned as it is, without a look-up.
  if (picked) return picked;
  const ServiceItem* tool = FeatureLinks::firstIn(title + " " + message);
  if (tool == nullptr) return std::nullopt;
  // The text search yields a tool, not its key, so the links are searched backwards for it. Tools
  // are compared by address, and the first link to the tool gives the key.
  for (const auto& link : FeatureLinks::all()) {
    if (link.service == tool) return link.key;
  }
  return std::nullopt;
}

std::string toolPickerText(const std::optional<std::string>& picked,
                           const std::optional<std::string>& effective) {
  const ServiceItem* tool = FeatureLinks::resolve(effective);
  if (tool == nullptr) return "No button";
  return picked ? tool->title : tool->title + " (from text)";
}

std::vector<FeatureLink> toolChoices(const std::string& search) {
  const std::string key = asciiLower(trimmed(search));
  std::vector<FeatureLink> out;
  // A search of blanks alone leaves an empty key, which is found in every link's key, so the full
  // list is returned.
  for (const auto& link : FeatureLinks::all()) {
    if (search.empty() || link.service->matchesSearch(search) ||
        link.key.find(key) != std::string::npos) {
      out.push_back(link);
    }
  }
  return out;
}

std::string broadcastText(const std::string& typed) {
  return FeatureLinks::humanize(trimmed(typed));
}

CloudJson broadcastDocument(const BroadcastDraft& draft, const std::string& sentBy) {
  CloudJson doc = CloudJson::object();
  doc["title"] = broadcastText(draft.title);
  doc["body"] = broadcastText(draft.message);
  // The key is sought in the draft as typed, because the title and body stored above have had
  // their tool keys replaced by titles.
  if (auto key = effectiveToolKey(draft.pickedKey, draft.title, draft.message)) {
    doc["feature"] = *key;
  }
  doc["saveToDatabase"] = draft.saveToCentre;
  doc["createdAt"] = FieldValue::serverTimestamp();
  doc["sentBy"] = sentBy;
  return doc;
}

CloudJson broadcastPreviewData(const std::optional<std::string>& effectiveKey) {
  CloudJson data = CloudJson::object();
  if (effectiveKey) data["feature"] = *effectiveKey;
  return data;
}

}  // namespace veltaro

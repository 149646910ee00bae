#pragma once

// The broadcast composer's decisions: the tool a notification's button opens (picked, or named
// by a key in the text), the texts as recipients read them and the document a send adds.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/features/services/feature_links.h"

namespace veltaro {

inline constexpr const char* kBroadcastCollection = "broadcast_notifications";

// The picked key, else the link key of the first tool named in "<title> <message>", else none.
std::optional<std::string> effectiveToolKey(const std::optional<std::string>& picked,
                                            const std::string& title, const std::string& message);

// The picker card's text: "No button", the picked tool's title, or its title and " (from text)".
std::string toolPickerText(const std::optional<std::string>& picked,
                           const std::optional<std::string>& effective);

// The chooser's rows for a search text: every tool whose title or keywords match, or whose key
// contains the trimmed, lower-cased text.
std::vector<FeatureLink> toolChoices(const std::string& search);

struct BroadcastDraft {
  std::string title;
  std::string message;
  std::optional<std::string> pickedKey;
  bool saveToCentre = true;
};

// The texts sent: trimmed, tool keys replaced by the tools' titles.
std::string broadcastText(const std::string& typed);

// The fields of the document a send adds (its `createdAt` the server's time); `feature` only
// when a tool is named.
CloudJson broadcastDocument(const BroadcastDraft& draft, const std::string& sentBy);

// The notification data the preview draws links with: empty, or "feature" set.
CloudJson broadcastPreviewData(const std::optional<std::string>& effectiveKey);

}  // namespace veltaro

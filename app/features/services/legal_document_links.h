#pragma once

// Opens the terms and conditions or the privacy policy in the default browser.

#include <functional>
#include <string>

#include "app/core/services/remote_config_service.h"

typedef struct _VeltaroMessenger VeltaroMessenger;

namespace veltaro {

// Opens the document's configured address outside the app; `done` runs once the attempt is
// over. Never fails towards the caller: an empty address does nothing, an address that is not a
// URL or that could not be opened is only logged.
void openLegalDocument(LegalDocument document, std::function<void()> done = {});

// The same for an address as configured (`messenger` null: the app's own).
void openLegalDocumentUrl(const std::string& configured, std::function<void()> done = {},
                          VeltaroMessenger* messenger = nullptr);

}  // namespace veltaro

/*
 * Checks a configured address and hands it to the platform's URL launcher channel. Each path ends
 * in the same finish step, whether the address is empty, malformed or passed on, so the caller's
 * callback runs in all three cases. For a launched address that happens only when the channel
 * answers.
 */
#include "app/features/services/legal_document_links.h"

#include <glib.h>

#include "app/core/platform/platform_channel.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

std::string trimSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// GLib accepts only absolute URIs here, so an address without a scheme is rejected. After the
// unref the pointer is merely compared with null.
bool parsesAsUri(const std::string& text) {
  GError* error = nullptr;
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_PARSE_RELAXED, &error);
  if (uri) g_uri_unref(uri);
  if (error) g_error_free(error);
  return uri != nullptr;
}

}  // namespace

void openLegalDocument(LegalDocument document, std::function<void()> done) {
  openLegalDocumentUrl(legalDocumentUrl(document), std::move(done));
}

void openLegalDocumentUrl(const std::string& configured, std::function<void()> done,
                          VeltaroMessenger* messenger) {
  // Allows an empty callback, and is copied into the channel's reply handler, which may run after
  // this function has returned.
  auto finish = [done = std::move(done)] {
    if (done) done();
  };
  const std::string url = trimSpaces(configured);
  if (url.empty()) {
    finish();
    return;
  }
  if (!parsesAsUri(url)) {
    AppLogger::e("Legal link is not a valid URL: " + url);
    finish();
    return;
  }
  MethodChannel("veltaro/url_launcher", messenger)
      .invoke("launch", {{"url", url}}, [url, finish](Outcome<nlohmann::json> result) {
        // A launcher that answers "not opened" is not reported; only a failed call is.
        if (!result.ok()) AppLogger::e("Could not open legal link " + url, result.error());
        finish();
      });
}

}  // namespace veltaro

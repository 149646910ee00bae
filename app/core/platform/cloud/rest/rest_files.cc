/*
 * Uploads, deletes and finds the download address of files in one storage bucket over HTTP. Each
 * operation checks the path, builds a RestRequest and passes it to send, which adds the account's
 * token if there is one. Failed replies go through storageErrorOf, so the three operations give
 * the same codes for the same status. The reply handlers capture what they need by value and never
 * the service, so a reply that comes after it is gone is still delivered.
 */
#include "app/core/platform/cloud/rest/rest_files.h"

#include <sodium.h>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/platform/http/reply_fields.h"
#include "app/core/router/location_codec.h"
#include "app/core/state/main_loop.h"

namespace veltaro {
namespace {

CloudError badPath(const std::string& path) {
  return CloudError{"invalid-argument", "Not a valid file path: " + path};
}

// Makes the line that separates the parts of an upload. It must not occur in the file's own bytes;
// nothing searches them for it, so this rests on 12 random bytes, written as 24 hex digits after
// the prefix. A byte 0xaf gives "a" from its high half and "f" from its low half.
std::string boundary() {
  // Sodium has to be set up before its random bytes are used. The call gives 0 the first time and
  // 1 if it was done elsewhere, so both count as ready.
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  unsigned char raw[12];
  randombytes_buf(raw, sizeof raw);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "veltaro-";
  for (unsigned char b : raw) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// The size can come as text or as a number, since 64-bit values are often written as strings in
// JSON; both become text for the caller to parse.
std::string sizeText(const CloudJson& j) {
  if (j.is_object() && j.contains("size")) {
    if (j["size"].is_string()) return j["size"].get<std::string>();
    if (j["size"].is_number_integer()) return std::to_string(j["size"].get<std::int64_t>());
  }
  return "0";
}

}  // namespace

CloudError storageErrorOf(const RestReply& reply) {
  // Comes first because without a reply there is no status to sort by.
  if (reply.error || reply.status == 0) {
    return CloudError{"retry-limit-exceeded", "The file service could not be reached."};
  }
  switch (reply.status) {
    case 401:
      return CloudError{"unauthenticated", "Sign in to use this file."};
    case 403:
      return CloudError{"unauthorized", "This account may not use the file at this path."};
    case 404:
      return CloudError{"object-not-found", "No file exists at this path."};
    case 413:
      return CloudError{"quota-exceeded", "The file is too large for the storage."};
    default:
      break;
  }
  // A range, so it stands outside the switch: 503 gives "unavailable", while a status without a
  // case, such as 409, falls through to "unknown" with its number in the message.
  if (reply.status >= 500) return CloudError{"unavailable", "The file service is not answering."};
  return CloudError{"unknown", "The file service refused the request (HTTP " +
                                   std::to_string(reply.status) + ")."};
}

RestCloudFiles::RestCloudFiles(RestCloudConfig config, std::shared_ptr<CloudAuth> auth)
    : config_(std::move(config)), auth_(std::move(auth)) {}

// The whole path is encoded as a single segment, because the service addresses a file by one name.
// Document paths differ: there each segment is encoded by itself.
std::string RestCloudFiles::objectUrl(const std::string& path) const {
  return config_.storageOrigin + "/v0/b/" + encodePathSegment(config_.storageBucket) + "/o/" +
         encodePathSegment(path);
}

void RestCloudFiles::send(RestRequest request, std::function<void(RestReply)> done) {
  auto go = [request = std::move(request),
             done = std::move(done)](CloudResult<std::string> token) mutable {
    // The scheme word here is "Firebase", not the "Bearer" that the document requests use.
    if (token) request.headers.emplace_back("Authorization", "Firebase " + token.value());
    sendRest(std::move(request), std::move(done));
  };
  // Signed out is passed on as a failed token, so one closure serves both cases. The error itself
  // is never shown; it only leaves the header out.
  if (!auth_ || !auth_->currentUser()) return go(CloudError{"no-current-user", ""});
  auth_->getIdToken(false, std::move(go));
}

void RestCloudFiles::putData(const std::string& path, std::vector<std::uint8_t> bytes,
                             const std::string& contentType, const std::string& cacheControl,
                             CloudCallback<CloudFileMetadata> done) {
  if (!cloud_path::split(path)) return postToMainLoop([done, path] { done(badPath(path)); });
  CloudJson metadata{{"name", path}, {"contentType", contentType}};
  if (!cacheControl.empty()) metadata["cacheControl"] = cacheControl;
  const std::string mark = boundary();
  // The body has two parts: the metadata as JSON, then the file's bytes under their own content
  // type. Each part opens with "--" and the mark, and the last mark also ends in "--" to close the
  // body. The blank line after each part's headers is required, as it tells where the content
  // begins.
  std::string body = "--" + mark + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" +
                     metadata.dump() + "\r\n--" + mark + "\r\nContent-Type: " + contentType +
                     "\r\n\r\n";
  // Appended with its length, so zero bytes in the file do not end it early. The body is a second
  // copy of the file in memory.
  body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  body += "\r\n--" + mark + "--";
  RestRequest r;
  r.url = config_.storageOrigin + "/v0/b/" + encodePathSegment(config_.storageBucket) +
          "/o?name=" + encodeQueryComponent(path);
  // The mark must be the same one as in the body, or the service could not find the parts.
  r.contentType = "multipart/related; boundary=" + mark;
  r.headers.emplace_back("X-Goog-Upload-Protocol", "multipart");
  r.body = std::move(body);
  const auto size = static_cast<std::int64_t>(bytes.size());
  send(std::move(r), [done, path, contentType, cacheControl, size](RestReply reply) {
    if (!reply.ok()) return done(storageErrorOf(reply));
    // Starts from what was sent, which is the answer if the reply is no JSON object. In an object,
    // a missing content type or cache control also falls back to the sent one.
    CloudFileMetadata meta{path, contentType, cacheControl, size};
    if (reply.json.is_object()) {
      meta.contentType = reply_fields::textOr(reply.json, "contentType", contentType);
      meta.cacheControl = reply_fields::textOr(reply.json, "cacheControl", cacheControl);
      meta.size = std::strtoll(sizeText(reply.json).c_str(), nullptr, 10);
    }
    done(meta);
  });
}

// Takes a request first, because the address needs a token that only the file's metadata holds.
// The rest of the address is built beforehand, for the handler to complete.
void RestCloudFiles::getDownloadUrl(const std::string& path, CloudCallback<std::string> done) {
  if (!cloud_path::split(path)) return postToMainLoop([done, path] { done(badPath(path)); });
  RestRequest r;
  r.method = "GET";
  r.url = objectUrl(path);
  const std::string media = objectUrl(path) + "?alt=media&token=";
  send(std::move(r), [done, media](RestReply reply) {
    if (!reply.ok()) return done(storageErrorOf(reply));
    std::string tokens = reply_fields::textOr(reply.json, "downloadTokens");
    // A file can have several tokens, separated by commas, and the first one is used: "a,b" gives
    // "a". Without a comma the text is kept whole, and with no token at all the caller gets an
    // error instead of an address that ends in an empty token.
    const std::size_t comma = tokens.find(',');
    if (comma != std::string::npos) tokens.resize(comma);
    if (tokens.empty()) {
      return done(CloudError{"no-download-url", "This file has no download address."});
    }
    done(media + encodeQueryComponent(tokens));
  });
}

// Deleting a file that does not exist is reported as "object-not-found", since a 404 is an error
// like the others here.
void RestCloudFiles::remove(const std::string& path, CloudStatusCallback done) {
  if (!cloud_path::split(path)) return postToMainLoop([done, path] { done(badPath(path)); });
  RestRequest r;
  r.method = "DELETE";
  r.url = objectUrl(path);
  send(std::move(r), [done](RestReply reply) {
    if (!reply.ok()) return done(storageErrorOf(reply));
    done(CloudDone{});
  });
}

}  // namespace veltaro

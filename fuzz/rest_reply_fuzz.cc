// The hosted cloud's reply readers: any body goes through the one reply decoder and the document
// readers without a crash; a decoded document never names a path with a "." or ".." segment, and
// no text given to the path-segment encoder makes an address whose path has one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/core/platform/cloud/rest/document_wire.h"
#include "app/core/platform/http/json_depth.h"
#include "app/core/platform/http/url_path.h"
#include "app/core/router/location_codec.h"

namespace {

void print(const nlohmann::json& value) {
  (void)value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace wire = veltaro::document_wire;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const veltaro::ReplyJson read = veltaro::decodeReplyJson(text);
  if (!read.refused.empty() && read.decoded) std::abort();
  if (read.decoded) {
    const wire::DatabaseNames db{"demo"};
    if (auto doc = wire::decodeDocument(db, read.value); doc.ok()) {
      if (veltaro::urlHasDotSegment("/" + doc.value().path)) std::abort();
      print(doc.value().data);
    }
    if (auto query = wire::decodeQueryReply(db, read.value); query.ok()) {
      for (const auto& d : query.value().docs) {
        if (veltaro::urlHasDotSegment("/" + d.path)) std::abort();
      }
    }
    (void)wire::decodeCountReply(read.value);
    print(wire::decodeValue(read.value));
    const veltaro::CloudError error = wire::errorOf(200, read.value);
    if (error.code.empty() || error.message.empty()) std::abort();
  }

  const std::string segment = veltaro::encodePathSegment(text);
  if (segment.find('/') != std::string::npos) std::abort();
  if (veltaro::urlHasDotSegment("https://backend.test/api/stocks/" + segment + "/detail")) {
    std::abort();
  }
  return 0;
}

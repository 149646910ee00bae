// The lenient ApiError reader: never throws, and what it reads survives a round trip.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/errors/api_error.h"
#include "app/core/platform/http/json_depth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!veltaro::jsonNestingWithin(text)) return 0;
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;
  auto error = veltaro::ApiError::fromJson(json);
  (void)error.toString();
  if (veltaro::ApiError::fromJson(error.toJson()) != error) std::abort();
  return 0;
}

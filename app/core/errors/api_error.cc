#include "app/core/errors/api_error.h"

#include <cstdint>
#include <functional>

namespace veltaro {

std::string ApiError::toString() const {
  std::string out = "ApiError(code: " + code + ", message: " + message + ", statusCode: ";
  out += statusCode ? std::to_string(*statusCode) : "null";
  out += ", details: ";
  out += details ? details->dump() : "null";
  out += ")";
  return out;
}

nlohmann::json ApiError::toJson() const {
  return {{"code", code},
          {"message", message},
          {"statusCode", statusCode ? nlohmann::json(*statusCode) : nlohmann::json()},
          {"details", details ? *details : nlohmann::json()}};
}

ApiError ApiError::fromJson(const nlohmann::json& json) {
  ApiError e;
  if (!json.is_object()) return e;
  if (auto it = json.find("code"); it != json.end() && it->is_string()) e.code = *it;
  if (auto it = json.find("message"); it != json.end() && it->is_string()) e.message = *it;
  if (auto it = json.find("statusCode"); it != json.end()) {
    if (it->is_number_unsigned()) {
      if (it->get<std::uint64_t>() <= INT32_MAX)
        e.statusCode = static_cast<int>(it->get<std::uint64_t>());
    } else if (it->is_number_integer()) {
      auto v = it->get<std::int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX) e.statusCode = static_cast<int>(v);
    }
  }
  if (auto it = json.find("details"); it != json.end() && !it->is_null()) e.details = *it;
  return e;
}

}  // namespace veltaro

std::size_t std::hash<veltaro::ApiError>::operator()(const veltaro::ApiError& e) const noexcept {
  std::size_t h = std::hash<std::string>{}(e.code);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(e.message));
  mix(e.statusCode ? std::hash<int>{}(*e.statusCode) : 0x51ed);
  mix(e.details ? std::hash<nlohmann::json>{}(*e.details) : 0x7a11);
  return h;
}

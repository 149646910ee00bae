#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltaro {

// The error record carried by a failed load state.
struct ApiError {
  std::string code;
  std::string message;
  std::optional<int> statusCode;
  std::optional<nlohmann::json> details;

  bool operator==(const ApiError&) const = default;

  // "ApiError(code: ..., message: ..., statusCode: ..., details: ...)"; absent values are "null".
  std::string toString() const;
  nlohmann::json toJson() const;
  // Lenient: a missing or mistyped field falls back to empty text or none.
  static ApiError fromJson(const nlohmann::json& json);
};

}  // namespace veltaro

template <>
struct std::hash<veltaro::ApiError> {
  std::size_t operator()(const veltaro::ApiError& e) const noexcept;
};

// Small helpers shared by the native plug-ins for reading a call's JSON arguments and answering.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "veltaro/engine/messenger.h"

namespace veltaro::plugins {

// The call's arguments; an object, or null when they are absent or not valid JSON.
inline nlohmann::json call_args(VeltaroMethodCall* call) {
  auto args = nlohmann::json::parse(veltaro_method_call_get_args_json(call), nullptr, false);
  return args.is_discarded() ? nlohmann::json() : args;
}

// A string argument, or nothing when it is missing or not a string.
inline std::optional<std::string> string_arg(const nlohmann::json& args, const char* name) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

inline void respond(VeltaroMethodCall* call, const nlohmann::json& result) {
  veltaro_method_call_respond_success(call, result.dump().c_str());
}

inline void respond_error(VeltaroMethodCall* call, const char* code, const std::string& message) {
  veltaro_method_call_respond_error(call, code, message.c_str(), nullptr);
}

inline bool is_method(VeltaroMethodCall* call, const char* name) {
  return std::string(veltaro_method_call_get_method(call)) == name;
}

}  // namespace veltaro::plugins

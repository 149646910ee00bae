#pragma once

#include <string>
#include <string_view>

namespace veltaro {

// Hides personal data and secrets in text bound for a log line, a crash report or a log file:
// e-mail addresses, phone numbers, bearer tokens, signed tokens (JWT) and the values of
// password, PIN, token and secret fields (key=value, key: value and JSON "key": "value").
std::string redactLogText(std::string_view text);

}  // namespace veltaro

/*
 * Stateless helpers for input fields and tabs that go through text by UTF-8 code point rather than
 * by byte.
 */
#include "app/core/widgets_logic/text_controller.h"

#include <glib.h>

#include <cmath>

namespace veltaro {

std::string withoutWhitespace(const std::string& text) {
  std::string out;
  const char* p = text.c_str();
  const char* end = p + text.size();
  // The GLib stepping calls below need valid UTF-8, so other text is filtered byte by byte and
  // loses only ASCII white space.
  if (!g_utf8_validate(p, static_cast<gssize>(text.size()), nullptr)) {
    for (char c : text) {
      if (!g_ascii_isspace(c)) out += c;
    }
    return out;
  }
  while (p < end) {
    gunichar c = g_utf8_get_char(p);
    const char* next = g_utf8_next_char(p);
    if (!g_unichar_isspace(c)) out.append(p, next);
    p = next;
  }
  return out;
}

int multilineMinLines(std::optional<double> lines) {
  // NaN or an infinity cannot be cast to int, so both give 3 like an absent value; 0.5 truncates
  // to 0 and is raised to 1.
  if (!lines || !std::isfinite(*lines)) return 3;
  return std::max(1, static_cast<int>(std::trunc(*lines)));
}

std::optional<std::string> runValidators(
    const std::vector<std::function<std::optional<std::string>(const std::string&)>>& validators,
    const std::string& text) {
  for (const auto& v : validators) {
    // Calling an empty std::function throws, so such entries are passed over.
    if (!v) continue;
    if (auto message = v(text)) return message;
  }
  return std::nullopt;
}

double tabUnderlineWidth(const std::string& label, bool starred) {
  auto chars = static_cast<double>(g_utf8_strlen(label.c_str(), static_cast<gssize>(label.size())));
  return 8 * chars + (starred ? 18 : 0);
}

}  // namespace veltaro

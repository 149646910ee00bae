#include "app/core/services/log_redaction.h"

#include <glib.h>

#include <vector>

namespace veltaro {

namespace {

struct Rule {
  GRegex* pattern;  // compiled once, kept for the process
  const char* replacement;
};

GRegex* compile(const char* pattern) {
  return g_regex_new(pattern, static_cast<GRegexCompileFlags>(G_REGEX_CASELESS | G_REGEX_OPTIMIZE),
                     static_cast<GRegexMatchFlags>(0), nullptr);
}

const std::vector<Rule>& rules() {
  // Kept for the life of the process (never destroyed, so the compiled patterns stay reachable).
  static const std::vector<Rule>* const all = [] {
    std::vector<Rule> r;
    // Secret fields first, so that their values are hidden whatever they look like.
    r.push_back({compile(R"re(("(?:password|passwd|pin|mpin|otp|token|id_?token|refresh_?token|)re"
                         R"re(access_?token|api_?key|secret|authorization)"\s*:\s*")[^"]*")re"),
                 "\\1[redacted]\""});
    r.push_back({compile(R"re(\b((?:password|passwd|pin|mpin|otp|token|id_?token|refresh_?token|)re"
                         R"re(access_?token|api_?key|secret)\s*[=:]\s*)[^\s,;&"']+)re"),
                 "\\1[redacted]"});
    r.push_back({compile(R"re(\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]+)re"), "\\1 [redacted]"});
    r.push_back(
        {compile(R"re(\beyJ[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]*)re"), "[token]"});
    // Every address the sign-in form takes: labels with underscores, a last part of digits.
    r.push_back(
        {compile(R"re([A-Za-z0-9._%+-]+@(?:[A-Za-z0-9_-]+\.)+[A-Za-z0-9_-]{2,})re"), "[email]"});
    // Phone numbers: international (+ and 9 to 14 digits, blanks or dashes between) and Nepali
    // mobiles (98/97 and eight digits, optionally after 977).
    r.push_back({compile(R"re(\+\d[\d -]{7,16}\d)re"), "[phone]"});
    r.push_back({compile(R"re(\b(?:977[- ]?)?9[678]\d{8}\b)re"), "[phone]"});
    return new std::vector<Rule>(std::move(r));
  }();
  return *all;
}

}  // namespace

std::string redactLogText(std::string_view text) {
  std::string out(text);
  // Most lines hold none of these: skip the expressions when no sign of one is present.
  bool digitsRun = false;
  int run = 0;
  for (char c : out) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run >= 9) digitsRun = true;
  }
  const bool maybe = digitsRun || out.find_first_of("@=:+") != std::string::npos ||
                     out.find("eyJ") != std::string::npos || out.find("earer") != std::string::npos;
  if (!maybe) return out;
  for (const Rule& rule : rules()) {
    if (rule.pattern == nullptr) continue;
    gchar* replaced = g_regex_replace(rule.pattern, out.c_str(), static_cast<gssize>(out.size()), 0,
                                      rule.replacement, static_cast<GRegexMatchFlags>(0), nullptr);
    if (replaced != nullptr) {
      out = replaced;
      g_free(replaced);
    }
  }
  return out;
}

}  // namespace veltaro

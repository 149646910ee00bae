#include "app/core/services/log_redaction.h"

#include <glib.h>

#include <vector>

namespace veltaro {

namespace {

// What a line holds that some rule needs in order to match, found in one pass over it. A rule
// whose sign is missing cannot match, so most lines (a class name, a colon, words and figures)
// skip the expressions altogether.
struct Signs {
  bool secretName = false;  // a secret field's name may be in it ("pin", "token", ...)
  bool quote = false;
  bool assignment = false;   // '=' or ':'
  bool scheme = false;       // "bearer" or "basic"
  bool signedToken = false;  // "eyj"
  bool at = false;
  bool plusDigit = false;  // '+' and a digit
  bool tenDigits = false;  // ten digits in a row
};

bool contains(const std::string& lowered, const char* word) {
  return lowered.find(word) != std::string::npos;
}

Signs signsOf(std::string_view text) {
  Signs s;
  std::string lowered;
  lowered.reserve(text.size());
  bool nonAscii = false;
  int run = 0;
  char previous = '\0';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    nonAscii = nonAscii || u >= 0x80;
    const bool digit = c >= '0' && c <= '9';
    run = digit ? run + 1 : 0;
    s.tenDigits = s.tenDigits || run >= 10;
    s.plusDigit = s.plusDigit || (previous == '+' && digit);
    s.quote = s.quote || c == '"';
    s.assignment = s.assignment || c == '=' || c == ':';
    s.at = s.at || c == '@';
    lowered.push_back(u >= 'A' && u <= 'Z' ? static_cast<char>(u + ('a' - 'A')) : c);
    previous = c;
  }
  // The expressions ignore case in UTF-8, where a few letters beyond ASCII match ASCII ones
  // (the Kelvin sign a 'k'): a line with such bytes is given to every word rule.
  s.secretName = nonAscii || contains(lowered, "passw") || contains(lowered, "pin") ||
                 contains(lowered, "otp") || contains(lowered, "token") ||
                 contains(lowered, "api") || contains(lowered, "secret") ||
                 contains(lowered, "authorization");
  s.scheme = nonAscii || contains(lowered, "bearer") || contains(lowered, "basic");
  s.signedToken = nonAscii || contains(lowered, "eyj");
  return s;
}

struct Rule {
  GRegex* pattern;  // compiled once, kept for the process
  const char* replacement;
  bool (*mayMatch)(const Signs&);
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
                 "\\1[redacted]\"", [](const Signs& s) { return s.secretName && s.quote; }});
    r.push_back({compile(R"re(\b((?:password|passwd|pin|mpin|otp|token|id_?token|refresh_?token|)re"
                         R"re(access_?token|api_?key|secret)\s*[=:]\s*)[^\s,;&"']+)re"),
                 "\\1[redacted]", [](const Signs& s) { return s.secretName && s.assignment; }});
    r.push_back({compile(R"re(\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]+)re"), "\\1 [redacted]",
                 [](const Signs& s) { return s.scheme; }});
    r.push_back({compile(R"re(\beyJ[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]*)re"),
                 "[token]", [](const Signs& s) { return s.signedToken; }});
    // Every address the sign-in form takes: labels with underscores, a last part of digits.
    r.push_back({compile(R"re([A-Za-z0-9._%+-]+@(?:[A-Za-z0-9_-]+\.)+[A-Za-z0-9_-]{2,})re"),
                 "[email]", [](const Signs& s) { return s.at; }});
    // Phone numbers: international (+ and 9 to 14 digits, blanks or dashes between) and Nepali
    // mobiles (98/97 and eight digits, optionally after 977).
    r.push_back({compile(R"re(\+\d[\d -]{7,16}\d)re"), "[phone]",
                 [](const Signs& s) { return s.plusDigit; }});
    r.push_back({compile(R"re(\b(?:977[- ]?)?9[678]\d{8}\b)re"), "[phone]",
                 [](const Signs& s) { return s.tenDigits; }});
    return new std::vector<Rule>(std::move(r));
  }();
  return *all;
}

}  // namespace

std::string redactLogText(std::string_view text) {
  std::string out(text);
  // The signs are read from the line as given: what a rule puts in ("[redacted]", "[email]", ...)
  // holds no sign a later rule needs.
  const Signs signs = signsOf(text);
  for (const Rule& rule : rules()) {
    if (rule.pattern == nullptr || !rule.mayMatch(signs)) continue;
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

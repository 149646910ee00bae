/*
 * Builds display strings from numbers and labels without keeping any state. The number formats
 * take fixed-decimal text from `plainFixed` and add sign, commas or "%" around it; the label
 * functions work on a copy and change letter case byte by byte.
 */
#include "app/features/smc/utils/smc_format.h"
#include "app/core/utils/plain_number.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

namespace veltaro {

std::string smcFmt(std::optional<double> value) {
  if (!value || *value == 0 || !std::isfinite(*value)) return "\u2014";
  std::string text = plainFixed(*value, 2);
  if (std::fabs(*value) < 1000) return text;
  const std::size_t start = text[0] == '-' ? 1 : 0;
  const std::size_t point = text.find('.');
  std::string out = text.substr(0, start);
  const std::string digits = text.substr(start, point - start);
  // A comma goes in wherever a multiple of three digits is left: "1234567" gets one at i = 1 (six
  // left) and i = 4 (three left). `i > 0` stops "123456" from starting with one.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + text.substr(point);
}

std::string smcSignedPct(double value) {
  const std::string text = plainFixed(std::fabs(value), 1) + "%";
  if (value > 0) return "+" + text;
  if (value < 0) return "\u2212" + text;
  return text;
}

std::string smcPct(double value, int decimals) {
  return plainFixed(value, decimals) + "%";
}

std::string smcDeskSentence(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // Two spaces in a row push an empty word, so joining restores the original spacing.
    if (c == ' ') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  words.push_back(word);
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string w = words[i];
    if (i > 0) {
      bool restLower = true;
      for (std::size_t k = 1; k < w.size(); ++k) {
        if (std::isupper(static_cast<unsigned char>(w[k]))) restLower = false;
      }
      // "BOS" is lowered for its length although it is all capitals.
      if (w.size() < 4 || restLower) {
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      out += ' ';
    }
    out += w;
  }
  return out;
}

std::string smcTitleCase(const std::string& text) {
  if (text.empty()) return text;
  std::string out = text;
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace veltaro

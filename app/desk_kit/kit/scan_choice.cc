/*
 * Maps between a choice list's row values and the choice they stand for, with the empty text as
 * the one marker of no choice in all three functions.
 */
#include "app/desk_kit/kit/scan_choice.h"

namespace veltaro {

std::optional<std::string> scanChoice(const std::string& value) {
  if (value.empty()) return std::nullopt;
  return value;
}

std::vector<std::string> scanSectorRow(const std::vector<std::string>& sectors) {
  std::vector<std::string> out{""};
  out.insert(out.end(), sectors.begin(), sectors.end());
  return out;
}

std::string scanSectorRowLabel(const std::string& value) {
  return value.empty() ? std::string("All sectors") : value;
}

}  // namespace veltaro

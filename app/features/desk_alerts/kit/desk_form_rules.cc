/*
 * Reduces typed text to its digits and at most one point, and falls back to the previous text when
 * a second point turns up.
 */
#include "app/features/desk_alerts/kit/desk_form_rules.h"

namespace veltaro {

std::string deskFormNumberFilter(const std::string& typed, bool decimal,
                                 const std::string& previous) {
  std::string kept;
  int points = 0;
  for (char c : typed) {
    if (c >= '0' && c <= '9') {
      kept += c;
    } else if (decimal && c == '.') {
      // The previous text is filtered as well, with an empty fallback of its own, so the recursion
      // ends at the latest on an empty string.
      if (++points > 1) return deskFormNumberFilter(previous, decimal);
      kept += c;
    }
  }
  return kept;
}

}  // namespace veltaro

#include "app/features/desk_alerts/kit/desk_form_rules.h"

namespace veltaro {

std::string deskFormNumberFilter(const std::string& typed, bool decimal) {
  std::string kept;
  for (char c : typed) {
    if ((c >= '0' && c <= '9') || (decimal && c == '.')) kept += c;
  }
  return kept;
}

}  // namespace veltaro

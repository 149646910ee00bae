#include "app/core/state/app_state.h"
#include "app/core/utils/plain_number.h"

#include <cstdio>
#include <cstdlib>

namespace veltaro::detail {

std::string doubleText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest text that reads back as the same double; whole numbers keep a ".0".
  std::string text;
  for (int precision = 1; precision <= 17; ++precision) {
    text = plainGeneral(value, precision);
    if (plainParse(text) == value) break;
  }
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

}  // namespace veltaro::detail

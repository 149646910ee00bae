/*
 * Turns the display allotted through CTest's resource group variables into a DISPLAY value. The
 * first group whose kind is exactly "display" decides: if its entry is missing or does not parse,
 * DISPLAY is left alone and no later group is tried.
 */
#include "tests/support/test_display.h"

#include <cstdlib>
#include <string>

namespace veltaro::test {

namespace {

const char* env(const std::string& name) {
  return std::getenv(name.c_str());
}

}  // namespace

void useAllocatedDisplay() {
  static bool done = false;
  if (done) return;
  // Set before the work, so an attempt that finds no display is not repeated either.
  done = true;
  const char* count = env("CTEST_RESOURCE_GROUP_COUNT");
  if (count == nullptr) return;
  const int groups = std::atoi(count);
  for (int i = 0; i < groups; ++i) {
    const std::string prefix = "CTEST_RESOURCE_GROUP_" + std::to_string(i);
    const char* kind = env(prefix);
    if (kind == nullptr || std::string(kind) != "display") continue;
    // "id:d99,slots:1" names display :99.
    const char* given = env(prefix + "_DISPLAY");
    if (given == nullptr) return;
    const std::string text = given;
    const auto start = text.find("id:d");
    if (start == std::string::npos) return;
    // For "id:d99,slots:1" start is 0 and end is 6, so two characters from offset 4 give "99";
    // without a comma the rest of the text is taken.
    const auto end = text.find(',', start);
    const std::string number =
        text.substr(start + 4, end == std::string::npos ? end : end - start - 4);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return;
  }
}

}  // namespace veltaro::test

// A page that uses the header's constant: beside the shadowing page its name means two things.
#include "tests/unity_plan/colors.h"

namespace app {

int f_page() {
  return kGreen;
}

}  // namespace app

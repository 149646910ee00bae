// Cards that draw with the helper the header brings into their namespace.
#include "tests/unity_plan/paint.h"

namespace app::art {

int i_cards() {
  return rect(2);
}

}  // namespace app::art

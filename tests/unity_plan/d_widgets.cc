// The header's function, defined out of line: not a helper of this file's own.
#include "tests/unity_plan/widgets.h"

namespace ui {

Widget* spinner(int size) {
  static Widget w;
  return size > 0 ? &w : nullptr;
}

}  // namespace ui

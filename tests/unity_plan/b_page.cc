// A page with a helper of its own named like the header's function.
#include "tests/unity_plan/widgets.h"

namespace app {
namespace {

ui::Widget* spinner() {
  return ui::spinner(28);
}

}  // namespace

ui::Widget* b_page() {
  return spinner();
}

}  // namespace app

// A page whose helpers are named like no one else's.
#include "tests/unity_plan/widgets.h"

namespace app {
namespace {

int rows() {
  return 3;
}

}  // namespace

int c_page() {
  return rows();
}

}  // namespace app

// A page whose own constant shadows the header's inside its anonymous namespace.
#include "tests/unity_plan/colors.h"

namespace app {
namespace {

constexpr int kGreen = 1;

int shade() {
  return kGreen;
}

}  // namespace

int e_page() {
  return shade();
}

}  // namespace app

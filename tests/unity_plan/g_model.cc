// A model that brings the readers' namespace into its own: the rest of a batch sees them too.
#include "tests/unity_plan/fields.h"

namespace app {

using namespace fields;

int g_model() {
  return text();
}

}  // namespace app

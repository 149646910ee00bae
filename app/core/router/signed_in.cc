#include "app/core/router/signed_in.h"

namespace veltaro {

bool cloudUserSignedIn() {
  return false;
}

}  // namespace veltaro

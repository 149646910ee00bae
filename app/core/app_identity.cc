#include "app/core/app_identity.h"

namespace veltaro {

const char* backendBaseUrl() { return VELTARO_BACKEND_URL; }

}  // namespace veltaro

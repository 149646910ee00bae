#pragma once

#include <string>

namespace veltaro {

// A random (version 4) UUID in its 36-character lower-case text form.
std::string uuidV4();

}  // namespace veltaro

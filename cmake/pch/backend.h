// The sample backend's common headers, compiled once per target (the JSON value type's members
// come from app/core/models/json_instance.cc, which the backend compiles too).
#include "cmake/pch/std.h"

#include <httplib.h>

// The backend tests' common headers, compiled once per program.
#include "cmake/pch/backend.h"

#include <gtest/gtest.h>

// The test programs' common headers, compiled once per program.
#include "cmake/pch/std.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The screen tests' common headers, compiled once per program.
#include "cmake/pch/ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

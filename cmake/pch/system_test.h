// The system tests' common headers, compiled once per program (GoogleTest brings the standard
// library's; the tests read no JSON, so the JSON headers stay out).
#include <gtest/gtest.h>

#pragma once

#include <gtest/gtest.h>

#include <clocale>

namespace veltaro::test {

// A test run under a decimal-comma locale ("1,5"), as GTK sets the process's number format from
// the environment; the C locale is put back after it.
class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates it";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

}  // namespace veltaro::test

#pragma once

// Picks a stock in the stock search sheet that is open: types `query` into its field and taps the
// first result whose title starts with `titlePrefix` ("VBIN - ").
#include <string>

#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

bool pickInStockSearch(UiTester& t, const std::string& query, const std::string& titlePrefix);

}  // namespace veltaro::test

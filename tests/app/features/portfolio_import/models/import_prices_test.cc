#include "app/features/portfolio_import/models/import_prices.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// The price step: a typed text counts only as a number above 0.
TEST(ImportPriceDraft, OnlyNumbersAboveZeroCountAsPrices) {
  ImportPriceDraft draft;
  EXPECT_TRUE(draft.prices().empty());
  draft.setText("ADBL", "rs. 1,200.50");
  draft.setText("API", "abc");
  draft.setText("HIDCL", "0");
  draft.setText("NICA", "1e400");
  draft.setText("UPPER", "-5");
  draft.setText("SHIVM", "310");
  EXPECT_EQ(draft.prices(), (std::map<std::string, double>{{"ADBL", 1200.5}, {"SHIVM", 310}}));
  EXPECT_EQ(draft.text("ADBL"), "rs. 1,200.50");
  EXPECT_EQ(draft.text("NONE"), "");
}

}  // namespace
}  // namespace veltaro

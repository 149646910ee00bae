#include "app/features/portfolio_import/models/import_prices.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

PortfolioImportEntry entry(const std::string& symbol, double price) {
  return PortfolioImportEntry{symbol, 10, price, price, PortfolioImportFormat::meroShareTxnHistory};
}

// The price step: a typed text counts only as a number above 0, and never replaces a price the
// file gives.
TEST(ImportPriceDraft, TypedPricesFillOnlyTheStocksWithoutOne) {
  PortfolioImportPreview preview;
  preview.entries = {entry("ADBL", 0), entry("API", 0),   entry("HIDCL", 0), entry("NABIL", 500),
                     entry("NICA", 0), entry("UPPER", 0), entry("SHIVM", 0)};
  ImportPriceDraft draft;
  EXPECT_EQ(draft.pricedCount(preview), 1u);
  draft.setText("ADBL", "Rs. 1,200.50");
  draft.setText("API", "abc");
  draft.setText("HIDCL", "0");
  draft.setText("NABIL", "900");
  draft.setText("NICA", "1e400");
  draft.setText("UPPER", "-5");
  draft.setText("SHIVM", "310");
  EXPECT_EQ(draft.pricedCount(preview), 3u);
  const PortfolioImportPreview out = draft.applied(preview);
  ASSERT_EQ(out.entries.size(), preview.entries.size());
  const double expected[] = {1200.5, 0, 0, 500, 0, 0, 310};
  for (std::size_t i = 0; i < out.entries.size(); ++i) {
    EXPECT_DOUBLE_EQ(out.entries[i].price, expected[i]) << out.entries[i].symbol;
  }
  EXPECT_EQ(draft.text("ADBL"), "Rs. 1,200.50");
  EXPECT_EQ(draft.text("NONE"), "");
}

}  // namespace
}  // namespace veltaro
